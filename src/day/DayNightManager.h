// DayNightManager: the day clock, and the sky and sun that follow it.
//
// The clock counts game minutes. A day runs from STARTING_TIME (360, shown as 06:00) to
// ENDING_TIME (1440, shown as 24:00), and the clock only moves while the store is open and the day
// has not ended. Every `tickTimer` seconds of scaled frame time (strictly more than it; the excess
// is dropped) one tick adds `timeMultiplier` minutes, then:
//   sky check     at 180 night -> sunrise, 360 sunrise -> day (+ OnMorning), 1020 day -> sunset
//                 (+ OnEvening), 1200 sunset -> night; each blend takes 5 s
//   day end       at 1440: the clock goes to 0 (midnight), CurrentDay rises, the store sign is
//                 operated if the store is open (closing it), DayEnded is set, OnCurrentDayEnded
//   OnTick        after every tick, also the one that ends the day (which sees minute 0)
// Every running frame the sun's intensity and elevation follow `dayLightTime`, a smooth copy of
// the clock. StartNewDay() fades to black and begins the morning at 360; ContinueNight() lets the
// clock run on through the night with the store open.
//
// Only CurrentDay is saved (ProgressionContainer.CurrentDay); the minute is 0 until the first day
// is started by the loading screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace tb {

class FaderUI;
class Light;
class SkyMaterial;
class StoreStatusSign;
class Texture;
struct LightPresetSO;

class DayNightManager : public SingletonComponent<DayNightManager> {
 public:
  static constexpr int STARTING_TIME = 360;
  static constexpr int ENDING_TIME = 1440;
  // Minutes of the sky changes.
  static constexpr int SUNRISE_TIME = 180;
  static constexpr int EVENING_TIME = 1020;
  static constexpr int NIGHT_TIME = 1200;
  static constexpr float SKY_BLEND_TIME = 5.f;
  static constexpr float SUN_TURN_TIME = 5.f;
  static constexpr float DAY_SUN_DIRECTION = -56.2f;
  static constexpr float NIGHT_SUN_DIRECTION = -83.3f;
  // The sun's elevation while the day has ended (degrees).
  static constexpr float DAY_ENDED_ELEVATION = 153.2f;
  // The fader's black moment, after which a new morning begins.
  static constexpr float NEW_DAY_DELAY = 1.f;

  // Set by the scene. The sky material is the render system's sky when left unset (or a private
  // one when there is no renderer, so the blend can still be followed).
  Light* directionalLight = nullptr;
  const LightPresetSO* dayNightPreset = nullptr;  // the catalogue's preset when left unset
  float sunDirection = -40.f;                     // the sun's yaw, degrees
  int timeMultiplier = 5;
  float dayLightTime = 0.f;
  std::shared_ptr<Texture> skyboxNight;
  Color nightAmbientColor{0.08f, 0.1f, 0.18f, 1.f};
  Color nightLightColor{0.35f, 0.42f, 0.65f, 1.f};
  std::shared_ptr<Texture> skyboxDay;
  Color dayAmbientColor{0.52f, 0.55f, 0.62f, 1.f};
  Color dayLightColor{1.f, 0.96f, 0.88f, 1.f};
  std::shared_ptr<Texture> skyboxSunset;
  Color sunsetAmbientColor{0.45f, 0.34f, 0.32f, 1.f};
  Color sunsetLightColor{1.f, 0.62f, 0.4f, 1.f};
  std::shared_ptr<Texture> skyboxSunrise;
  Color sunriseAmbientColor{0.4f, 0.36f, 0.42f, 1.f};
  Color sunriseLightColor{1.f, 0.78f, 0.6f, 1.f};
  std::shared_ptr<SkyMaterial> skyboxMaterial;
  StoreStatusSign* storeStatusSign = nullptr;
  FaderUI* faderUI = nullptr;
  float tickTimer = 1.f;

  // The clock in game minutes.
  int CurrentTime() const { return currentTime; }
  // Puts the clock at `minutes` (and the light's clock with it) without ticking: for scenes,
  // tests and scripts that start somewhere in the day.
  void SetCurrentTime(int minutes);
  // Puts the clock at `minutes` as a jump the player sees at once (the script's setTime): the sky,
  // ambient and sun show that time of day without a blend, the lamps follow when the jump crosses
  // the evening or the morning, and OnTick is raised so the HUD and the day summary catch up.
  // Whether the clock then runs is unchanged: it still only moves while the store is open.
  void JumpToTime(int minutes);
  // The day has ended and the player has not yet chosen a new morning or the night.
  bool DayEnded() const { return dayEnded; }
  void SetDayEnded(bool ended) { dayEnded = ended; }
  // The day counter, saved in ProgressionContainer.CurrentDay.
  int CurrentDay() const;
  void SetCurrentDay(int day);

  // Fades to black and, at the black moment, begins the morning at STARTING_TIME.
  void StartNewDay();
  // Lets the clock run on after a day end, opening the store if it is closed.
  void ContinueNight();
  // A new morning is waiting for the fader's black moment.
  bool NewDayPending() const { return newDayCall_ >= 0; }

  // "06:00" for 360, "21:30" for 1290, "24:00" for 1440.
  std::string GetDisplayTime() const;
  static std::string FormatTime(int minutes);
  // currentTime / ENDING_TIME (the HUD's day fill).
  float GetTimeNormalized() const;
  // The HUD fill's colour at dayLightTime / ENDING_TIME.
  Color EvaluateDayFillColor() const;

  // What the sky and the scene's lighting show now.
  std::shared_ptr<SkyMaterial> Sky() const { return skyboxMaterial; }
  Color AmbientColor() const { return ambientColor_; }
  // Elevation (degrees) given to the sun by the last lighting step.
  float SunElevation() const { return sunElevation_; }
  bool SkyBlending() const { return skyTween_ >= 0; }

  Event<> OnTick;
  Event<> OnCurrentDayEnded;
  Event<> OnMorning;
  Event<> OnEvening;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Subscription musicAtDayEnd_;  // a new piece of music for each new day
  struct SkySet {
    std::shared_ptr<Texture> texture;
    Color ambient;
    Color light;
  };

  void TimeStep(float dt);
  void LightingStep();
  void SkyCheck();
  void DayEndCheck();
  void BlendSky(const SkySet& from, const SkySet& to);
  void TurnSun(float from, float to);
  void SetAmbient(const Color& c);
  void ShowSkyOf(int minute);
  void OperateSign();
  SkySet Night() const { return {skyboxNight, nightAmbientColor, nightLightColor}; }
  SkySet Day() const { return {skyboxDay, dayAmbientColor, dayLightColor}; }
  SkySet Sunset() const { return {skyboxSunset, sunsetAmbientColor, sunsetLightColor}; }
  SkySet Sunrise() const { return {skyboxSunrise, sunriseAmbientColor, sunriseLightColor}; }

  float tickCounter = 0.f;
  int currentTime = 0;
  bool dayEnded = false;
  Color ambientColor_{1.f};
  float sunElevation_ = 0.f;
  int skyTween_ = -1;
  int sunTween_ = -1;
  int newDayCall_ = -1;
  int detachedDay_ = 0;  // the day counter when there is no saved game
  std::vector<Subscription> script_;  // script queries and actions
};

}  // namespace tb
