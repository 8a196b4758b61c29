// Rewarded advertisements: the interface the game asks for ads through, and the built-in provider.
//
// A provider never raises a notification from inside a call: everything it reports is queued and
// raised from Tick(), which PlatformServices runs at the start of every frame, so handlers always
// run on the main loop.
//
// HouseAdProvider is the game's own "ad": a short full-screen break for the game.
//   normal      ready loadSeconds (real time) after a load request; a shown break can be closed
//               after closeDelaySeconds, and closes by itself after unattendedCloseSeconds when no
//               screen presents it (headless runs)
//   never       never ready: every load fails after loadSeconds (reaches every "not ready" path)
//   instant     always ready; a shown break closes at once (tests and automation)
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"

namespace tb {

enum class AdMode { Normal, NeverReady, Instant };

// "normal", "never", "instant".
std::string_view AdModeName(AdMode mode);
std::optional<AdMode> AdModeFromName(std::string_view name);

class RewardedAdProvider {
 public:
  virtual ~RewardedAdProvider() = default;

  virtual void Initialize(const std::string& applicationKey) = 0;
  virtual bool IsInitialized() const = 0;
  // Asks for a rewarded ad; OnRewardedAdLoaded or OnRewardedAdFailedToLoad follows.
  virtual void LoadRewardedAd() = 0;
  virtual bool IsRewardedAdReady() const = 0;
  // Shows the ready ad; OnRewardedAdClosed (or OnRewardedAdFailedToShow) follows.
  virtual void ShowRewardedAd() = 0;
  virtual void SetPaused(bool paused) = 0;
  // Advances timers and raises the queued notifications.
  virtual void Tick(float realDeltaSeconds) = 0;

  Event<> OnInitialized;
  Event<> OnRewardedAdLoaded;
  Event<> OnRewardedAdFailedToLoad;
  Event<> OnRewardedAdFailedToShow;
  Event<> OnRewardedAdClosed;
};

struct HouseAdTimings {
  float loadSeconds = 1.5f;
  float closeDelaySeconds = 5.f;
  float unattendedCloseSeconds = 5.f;
};

class HouseAdProvider : public RewardedAdProvider {
 public:
  explicit HouseAdProvider(AdMode mode = AdMode::Normal, HouseAdTimings timings = {});

  void Initialize(const std::string& applicationKey) override;
  bool IsInitialized() const override { return initialized_; }
  void LoadRewardedAd() override;
  bool IsRewardedAdReady() const override;
  void ShowRewardedAd() override;
  void SetPaused(bool paused) override { paused_ = paused; }
  void Tick(float realDeltaSeconds) override;

  // The break, for the screen that presents it.
  bool IsShowing() const { return showing_; }
  float SecondsUntilClosable() const;
  bool CanClose() const { return showing_ && SecondsUntilClosable() <= 0.f; }
  // Ends the break once it may be closed; false (and nothing happens) before that.
  bool Close();
  // While a screen presents the break, it stays until Close(); otherwise it ends by itself.
  void SetPresented(bool presented) { presented_ = presented; }

  AdMode mode() const { return mode_; }
  void SetMode(AdMode mode) { mode_ = mode; }
  bool IsPaused() const { return paused_; }
  bool IsLoading() const { return loading_; }
  const std::string& applicationKey() const { return applicationKey_; }
  int loadRequests() const { return loadRequests_; }
  int shownCount() const { return shownCount_; }

 private:
  enum class Note { Initialized, Loaded, FailedToLoad, FailedToShow, Closed };
  void EndBreak();

  AdMode mode_;
  HouseAdTimings timings_;
  std::string applicationKey_;
  std::vector<Note> queue_;
  bool initialized_ = false;
  bool paused_ = false;
  bool loading_ = false;
  bool ready_ = false;
  bool showing_ = false;
  bool presented_ = false;
  float loadLeft_ = 0.f;
  float breakElapsed_ = 0.f;
  int loadRequests_ = 0;
  int shownCount_ = 0;
};

}  // namespace tb
