// AppRatingManager: the rating prompt's moments and the first rating's reward.
//
// The prompt (RateUsUI) is offered when the tutorial ends, at the end of days 3, 6, 9 ... and, by
// the loading screen, 2 s after loading a game that is not new; never once the player has rated.
// "Rate" asks the platform's in-app review for a flow and launches it; where there is none (a
// desktop) the game's page in the app market is opened instead, through the address opener. The
// first rating is rewarded once: three boxes of one random product delivered like an order, and
// $100. Opening the page from the settings neither counts as a rating nor rewards.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/services/ReviewService.h"

namespace tb {

class Screen;

class AppRatingManager : public SingletonComponent<AppRatingManager> {
 public:
  static constexpr const char* THANK_YOU = "Thank you for rating us!";
  static constexpr int RATING_DAY_INTERVAL = 3;
  static constexpr int REWARD_BOX_COUNT = 3;
  static constexpr float REWARD_CASH = 100.f;

  Screen* rateUsUI = nullptr;  // set by the scene; may stay unset

  // Saved; once set it is never cleared.
  bool HasRated() const;
  void SetHasRated(bool rated);

  // The prompt's rate button.
  void RateUs();
  // Opens the game's page in the app market; with `giveRatingReward`, a first rating is rewarded.
  void DirectlyOpen(bool giveRatingReward);
  // Shows the prompt unless the player has rated.
  void OfferPrompt();

  void Start() override;
  void OnDestroy() override;

 private:
  void Request(bool force, std::function<void()> then);
  void Launch();
  void GrantRatingReward();

  ReviewService* review_ = nullptr;
  std::optional<ReviewInfo> reviewInfo;
  int requestRoutine_ = 0;  // bumped to stop the running request (its answer is then ignored)
  int launchRoutine_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<Subscription> subscriptions_;
};

}  // namespace tb
