// StoreLevelController: the store's level and the experience gathered towards the next one.
//
// Experience comes from sales (100 each) and from every box or furniture piece a delivery brings.
// Reaching the threshold (level x 1000) raises the level by one, starts the new level at 0
// experience (the excess is dropped) and pays a bonus of 100 cash. Both values live in the saved
// game (ProgressionContainer.StoreLevel / StoreExperience) and are read there on every access.
// The controller listens for what earns experience (the player's and the cashiers' sales, every
// delivered piece) and tells the customers when the level rises (more of them come at once).
//
//   StoreLevelController::Instance->UpdateStoreExperience(100);
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace tb {

class StoreLevelController : public SingletonComponent<StoreLevelController> {
 public:
  static constexpr int StoreLevelExperienceThresholdMultiplier = 1000;
  static constexpr float LEVEL_UP_BONUS = 100.f;

  // Raised after every gain, with the amount gained (after OnStoreLevelUpdated on a level-up).
  Event<int> OnStoreExperienceUpdated;
  // Raised at a level-up.
  Event<> OnStoreLevelUpdated;

  int StoreLevel() const;
  void SetStoreLevel(int level);
  // Experience within the current level.
  int StoreExperience() const;
  void SetStoreExperience(int experience);
  // Experience needed to leave the current level: StoreLevel x 1000.
  int StoreLevelExperienceThreshold() const;

  // Adds experience; at the threshold the level rises (at most one level per call). 0 does nothing.
  void UpdateStoreExperience(int amount);
  // StoreExperience / threshold, 0..1.
  float GetStoreExperienceNormalized() const;

  // Experience of one delivered box or piece at the current level: max(50, 10 x level).
  int DeliveryExperience() const;

  void Start() override;
  void OnDestroy() override;

 private:
  int detachedLevel_ = 1;       // used only when there is no saved game
  int detachedExperience_ = 0;
  std::vector<Subscription> script_;
  std::vector<Subscription> subscriptions_;  // sales and deliveries
};

}  // namespace tb
