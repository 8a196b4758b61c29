// GiftManager: once the tutorial is over, every `giftBoxSpawnTimer` seconds without a gift, a full box of a random product
// appears at the gift spot with a countdown label (GiftBoxIndicator). The player takes it for a
// rewarded ad (the interaction controller asks for it); once taken it is an ordinary box and is
// saved. When the countdown runs out first, the box vanishes. One gift at a time: the next one is
// counted only from the moment the previous one was taken or vanished. Nothing here is saved, so
// after a restart the wait starts from 0 and an untaken gift is gone.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace tb {

class Box;
class GiftBoxIndicator;
class Transform;

class GiftManager : public SingletonComponent<GiftManager> {
 public:
  static constexpr const char* GIFT_APPEARED = "A gift box has appeared!";

  GiftBoxIndicator* giftBoxIndicator = nullptr;  // set by the scene
  Transform* giftBoxSpawnTransform = nullptr;    // set by the scene
  float giftBoxSpawnTimer = 45.f;
  float giftBoxRemainderTimer = 90.f;

  // The gift is over (taken or vanished): counting towards the next one resumes.
  void RemoveGiftBox();

  bool GiftSpawned() const { return giftSpawned; }
  // Counting towards gifts: once the tutorial is over (its own box is the one to take).
  bool Counting() const;
  float GiftSpawnCounter() const { return giftSpawnCounter; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SpawnGift();

  float giftSpawnCounter = 0.f;
  bool giftSpawned = false;
  std::vector<Subscription> script_;
};

}  // namespace tb
