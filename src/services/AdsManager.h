// AdsManager: every rewarded ad the game offers goes through here.
//
//   if (!AdsManager::Instance->ShowRewardedAd([] { MoneyController::Instance->UpdateMoney(50.f); }))
//     ...;  // no ad was ready: one is being loaded now
//
// The reward action runs once, on the main loop, when the ad that was shown with it closes,
// whatever the provider reports about how it was watched. Failures to load or show, and every
// close, start the next load. Application pause and resume are passed on to the provider.
//
// One ad at a time: while an ad is showing, further requests return false and do not disturb the
// reward of the ad being watched.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace tb {

class RewardedAdProvider;

class AdsManager : public SingletonComponent<AdsManager> {
 public:
  // Uses the PlatformServices system of the world (its provider and application key).
  AdsManager() = default;
  // Uses this provider, which must outlive the manager.
  AdsManager(RewardedAdProvider& provider, std::string applicationKey);

  // True when an ad is shown; `callBack` (may be empty) then runs when it closes. False when none
  // is ready: nothing runs and a new ad is requested.
  bool ShowRewardedAd(std::function<void()> callBack);

  bool IsShowingAd() const { return showing_; }
  bool HasProvider() const { return provider_ != nullptr; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;

 private:
  void Load();
  void Closed();

  RewardedAdProvider* provider_ = nullptr;
  std::string applicationKey_;
  std::function<void()> rewardCallback;
  bool showing_ = false;
  Subscription initialized_, failedToLoad_, failedToShow_, closed_;
};

}  // namespace tb
