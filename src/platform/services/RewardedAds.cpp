/*
 * Simulates one ad with flags and two timers: a load counts down to ready, showing uses that up,
 * and closing ends the break. Outcomes go as notes into one queue, which Tick() raises as events
 * in order after moving the timers. While paused, timers and delivery both stand still, and the
 * notes wait for the first unpaused tick.
 */
#include "platform/services/RewardedAds.h"

#include <algorithm>
#include <cmath>

namespace tb {

std::string_view AdModeName(AdMode mode) {
  switch (mode) {
    case AdMode::Normal: return "normal";
    case AdMode::NeverReady: return "never";
    case AdMode::Instant: return "instant";
  }
  return "normal";
}

std::optional<AdMode> AdModeFromName(std::string_view name) {
  // Searching through AdModeName keeps both directions in step; the match is exact, so "Normal"
  // gives none.
  for (AdMode m : {AdMode::Normal, AdMode::NeverReady, AdMode::Instant})
    if (AdModeName(m) == name) return m;
  return std::nullopt;
}

HouseAdProvider::HouseAdProvider(AdMode mode, HouseAdTimings timings) : mode_(mode), timings_(timings) {}

void HouseAdProvider::Initialize(const std::string& applicationKey) {
  // A repeated call still replaces the key but is not announced again.
  applicationKey_ = applicationKey;
  if (initialized_) return;
  initialized_ = true;
  queue_.push_back(Note::Initialized);
}

void HouseAdProvider::LoadRewardedAd() {
  ++loadRequests_;
  if (mode_ == AdMode::Instant) {
    ready_ = true;
    loading_ = false;
    queue_.push_back(Note::Loaded);
    return;
  }
  // A request during a load joins it without restarting the countdown; with an ad already ready,
  // no note is queued.
  if (loading_ || ready_) return;
  loading_ = true;
  loadLeft_ = timings_.loadSeconds;
}

bool HouseAdProvider::IsRewardedAdReady() const {
  switch (mode_) {
    case AdMode::Instant: return !showing_;
    case AdMode::NeverReady: return false;
    case AdMode::Normal: return ready_ && !showing_;
  }
  return false;
}

void HouseAdProvider::ShowRewardedAd() {
  if (!IsRewardedAdReady()) {
    queue_.push_back(Note::FailedToShow);
    return;
  }
  ready_ = false;
  showing_ = true;
  breakElapsed_ = 0.f;
  ++shownCount_;
  if (mode_ == AdMode::Instant) EndBreak();
}

float HouseAdProvider::SecondsUntilClosable() const {
  if (!showing_) return 0.f;
  return std::max(0.f, timings_.closeDelaySeconds - breakElapsed_);
}

bool HouseAdProvider::Close() {
  if (!CanClose()) return false;
  EndBreak();
  return true;
}

void HouseAdProvider::EndBreak() {
  showing_ = false;
  queue_.push_back(Note::Closed);
}

void HouseAdProvider::Tick(float dt) {
  if (paused_) return;
  // A NaN, infinite or negative step counts as zero, so timers hold but queued notes still go out.
  if (!std::isfinite(dt) || dt < 0.f) dt = 0.f;
  if (loading_) {
    loadLeft_ -= dt;
    if (loadLeft_ <= 0.f) {
      loading_ = false;
      if (mode_ == AdMode::NeverReady) {
        queue_.push_back(Note::FailedToLoad);
      } else {
        ready_ = true;
        queue_.push_back(Note::Loaded);
      }
    }
  }
  if (showing_) {
    breakElapsed_ += dt;
    // Ending the break before the queue is swapped lets Closed go out in this same tick.
    if (!presented_ && breakElapsed_ >= timings_.unattendedCloseSeconds) EndBreak();
  }
  // What handlers cause now is reported at the next tick.
  std::vector<Note> notes;
  notes.swap(queue_);
  for (Note n : notes) {
    switch (n) {
      case Note::Initialized: OnInitialized.Raise(); break;
      case Note::Loaded: OnRewardedAdLoaded.Raise(); break;
      case Note::FailedToLoad: OnRewardedAdFailedToLoad.Raise(); break;
      case Note::FailedToShow: OnRewardedAdFailedToShow.Raise(); break;
      case Note::Closed: OnRewardedAdClosed.Raise(); break;
    }
  }
}

}  // namespace tb
