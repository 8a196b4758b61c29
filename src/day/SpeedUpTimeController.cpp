/*
 * Runs a timed speed-up by setting the world's time scale, which also speeds up the day clock.
 * RequestSpeedUp asks for the ad, its reward starts the countdown, and Update ends it.
 */
#include "day/SpeedUpTimeController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "services/AdsManager.h"

namespace tb {

bool SpeedUpTimeController::RequestSpeedUp() {
  if (isTimeSpedUp || !AdsManager::Instance) return false;
  // The reward comes later; it finds the controller again in case the world changed meanwhile.
  return AdsManager::Instance->ShowRewardedAd([] {
    if (SpeedUpTimeController::Instance) SpeedUpTimeController::Instance->SpeedUpTime();
  });
}

void SpeedUpTimeController::SpeedUpTime() {
  // A call during a speed-up restarts the full countdown. A duration that is not finite or not
  // positive becomes 0, so the next Update with elapsed time ends it.
  isTimeSpedUp = true;
  speedUpCounter = std::isfinite(speedUpTimer) && speedUpTimer > 0.f ? speedUpTimer : 0.f;
  UpdateCounterText();
  world().time().timeScale = SPED_UP_TIME_SCALE;
  speedUpTimeButton = false;
  stopSpedUpTimeButton = true;
}

void SpeedUpTimeController::StopSpedUpTime() {
  isTimeSpedUp = false;
  world().time().timeScale = 1.f;
  speedUpTimeButton = true;
  stopSpedUpTimeButton = false;
}

// Puts the time scale back to 1 and shows the speed-up button.
void SpeedUpTimeController::Start() { StopSpedUpTime(); }

void SpeedUpTimeController::Update() {
  if (!isTimeSpedUp) return;
  speedUpCounter -= world().time().unscaledDeltaTime;
  UpdateCounterText();
  if (speedUpCounter < 0.f) StopSpedUpTime();
}

void SpeedUpTimeController::UpdateCounterText() {
  // 11.2 seconds left shows as 12; a counter just below zero shows 0.
  const int seconds = int(std::ceil(std::max(0.f, speedUpCounter)));
  spedUpCounterText = "Stop! (" + std::to_string(seconds) + "s)";
}

}  // namespace tb
