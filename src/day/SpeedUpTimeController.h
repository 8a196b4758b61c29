// SpeedUpTimeController: doubles the speed of the whole game for a while, for a rewarded ad.
//
// The HUD's speed-up button asks AdsManager for an ad whose reward is SpeedUpTime(): the time
// scale becomes 2 for `speedUpTimer` real seconds (the countdown runs on real time, whatever the
// scale), shown on the stop button as "Stop! (12s)". The stop button ends it at once. The buttons
// are drawn under the day display (DayInfoUI); this component keeps which one is shown.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace tb {

class SpeedUpTimeController : public SingletonComponent<SpeedUpTimeController> {
 public:
  static constexpr const char* SPEED_UP_LABEL = "Speed Up";
  static constexpr const char* STOP_LABEL = "Stop";
  static constexpr float SPED_UP_TIME_SCALE = 2.f;

  // Real seconds a speed-up lasts (set by the scene).
  float speedUpTimer = 60.f;

  bool IsTimeSpedUp() const { return isTimeSpedUp; }
  // Real seconds left of the speed-up (0 when not sped up).
  float SpeedUpCounter() const { return isTimeSpedUp ? speedUpCounter : 0.f; }
  // "Stop! ({0}s)" with the seconds left rounded up.
  const std::string& SpedUpCounterText() const { return spedUpCounterText; }
  bool SpeedUpButtonShown() const { return speedUpTimeButton; }
  bool StopButtonShown() const { return stopSpedUpTimeButton; }

  // The speed-up button: asks for a rewarded ad whose reward is SpeedUpTime(). False when no ad
  // was ready (nothing happens).
  bool RequestSpeedUp();
  void SpeedUpTime();
  void StopSpedUpTime();

  void Start() override;
  void Update() override;

 private:
  void UpdateCounterText();

  bool isTimeSpedUp = false;
  float speedUpCounter = 0.f;
  std::string spedUpCounterText;
  bool speedUpTimeButton = true;
  bool stopSpedUpTimeButton = false;
};

}  // namespace tb
