/*
 * Advances the game minute in ticks while the store is open, and derives the sky, the sun and the
 * day's events from it. Update feeds scaled frame time to TimeStep, which on a tick checks the
 * sky, then the day end, then raises OnTick; LightingStep follows on every running frame. Two
 * clocks are kept in step: currentTime moves in whole ticks and drives events, dayLightTime moves
 * every frame and drives light. A day end stops the clock until StartNewDay or ContinueNight
 * clears dayEnded.
 */
#include "day/DayNightManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Catalogue.h"
#include "core/Definitions.h"
#include "core/IDManager.h"
#include "core/SaveController.h"
#include "day/SpeedUpTimeController.h"
#include "day/StoreStatus.h"
#include "day/StoreStatusSign.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"
#include "platform/script/ScriptRegistry.h"
#include "player/InteractionController.h"
#include "kit/FaderUI.h"
#include "kit/SoundController.h"

namespace tb {

namespace {
// A world without a StoreStatus counts as closed, so its clock stands still.
bool StoreOpen() { return StoreStatus::Instance && StoreStatus::Instance->IsOpen(); }
}  // namespace

// Reads the same place SetCurrentDay writes: the save when there is one, otherwise detachedDay_.
// The two must choose alike, or a day that was set would not be read back.
int DayNightManager::CurrentDay() const {
  return SaveController::Instance ? SaveController::Instance->Progression.CurrentDay : detachedDay_;
}

void DayNightManager::SetCurrentDay(int day) {
  if (SaveController::Instance)
    SaveController::Instance->Progression.CurrentDay = day;
  else
    detachedDay_ = day;
}

// Negative minutes become 0. Both clocks are set together, or the light would show another hour
// than the display.
void DayNightManager::SetCurrentTime(int minutes) {
  currentTime = std::max(0, minutes);
  dayLightTime = float(currentTime);
}

namespace {
// Lamps burn from the evening to the next morning.
bool LampsOn(int minute) {
  return minute >= DayNightManager::EVENING_TIME || minute < DayNightManager::STARTING_TIME;
}
}  // namespace

// The lamp state is taken before the clock moves, so an event is raised only when the jump changes
// it: 600 to 1100 raises OnEvening, while 1100 to 100 raises nothing because lamps burn at both.
// No day end is checked here; a jump to 1440 or later ends the day on the next tick.
void DayNightManager::JumpToTime(int minutes) {
  const bool lampsBefore = LampsOn(currentTime);
  SetCurrentTime(minutes);
  tickCounter = 0.f;
  ShowSkyOf(currentTime);
  LightingStep();
  if (LampsOn(currentTime) != lampsBefore) {
    if (LampsOn(currentTime))
      OnEvening.Raise();
    else
      OnMorning.Raise();
  }
  OnTick.Raise();
}

void DayNightManager::ShowSkyOf(int minute) {
  // A blend or turn still running would overwrite the values set below on its next step. The
  // handles go back to -1 because SkyBlending and later cancels read them.
  if (skyTween_ >= 0) world().tweens().Cancel(skyTween_);
  if (sunTween_ >= 0) world().tweens().Cancel(sunTween_);
  skyTween_ = sunTween_ = -1;
  SkySet set = Night();
  if (minute >= SUNRISE_TIME && minute < STARTING_TIME)
    set = Sunrise();
  else if (minute >= STARTING_TIME && minute < EVENING_TIME)
    set = Day();
  else if (minute >= EVENING_TIME && minute < NIGHT_TIME)
    set = Sunset();
  const bool night = minute < SUNRISE_TIME || minute >= NIGHT_TIME;
  sunDirection = night ? NIGHT_SUN_DIRECTION : DAY_SUN_DIRECTION;
  if (skyboxMaterial) {
    // Both slots get the same texture, so the sky looks right at any blend value.
    skyboxMaterial->SetTexture("_Texture1", set.texture);
    skyboxMaterial->SetTexture("_Texture2", set.texture);
    skyboxMaterial->SetFloat("_Blend", 0.f);
  }
  SetAmbient(set.ambient);
  if (directionalLight) directionalLight->color = set.light;
}

void DayNightManager::Awake() {
  if (!dayNightPreset && IDManager::Instance && IDManager::Instance->catalogue())
    dayNightPreset = &IDManager::Instance->catalogue()->lightPreset;
}

void DayNightManager::Start() {
  // A second try, for a catalogue that was not there yet at Awake.
  if (!dayNightPreset && IDManager::Instance && IDManager::Instance->catalogue())
    dayNightPreset = &IDManager::Instance->catalogue()->lightPreset;
  if (!faderUI) faderUI = FaderUI::Instance;
  // Each new day starts a new piece of music.
  musicAtDayEnd_ = OnCurrentDayEnded.Scoped([] {
    if (SoundController::Instance) SoundController::Instance->PlayRandomMusicClip();
  });

  RenderSystem* render = world().GetSystem<RenderSystem>();
  if (!skyboxMaterial && render) skyboxMaterial = render->settings().sky;
  // Reached when neither the scene nor the renderer has a sky. The new material is handed to the
  // renderer only if there is a night texture to show; otherwise it stays private and the blend
  // still runs on it.
  if (!skyboxMaterial) {
    skyboxMaterial = std::make_shared<SkyMaterial>();
    if (render && skyboxNight) render->settings().sky = skyboxMaterial;
  }
  if (render && !render->settings().sun && directionalLight) render->settings().sun = directionalLight;

  // Before the first morning the sky is the night's.
  skyboxMaterial->SetTexture("_Texture1", skyboxNight);
  skyboxMaterial->SetTexture("_Texture2", skyboxSunrise);
  skyboxMaterial->SetFloat("_Blend", 0.f);
  SetAmbient(nightAmbientColor);
  if (directionalLight) directionalLight->color = nightLightColor;

  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    auto clockJson = [this] {
      const SpeedUpTimeController* speed = SpeedUpTimeController::Instance;
      return nlohmann::json{{"currentTime", currentTime},
                            {"displayTime", GetDisplayTime()},
                            {"day", CurrentDay()},
                            {"dayEnded", dayEnded},
                            {"storeOpen", StoreOpen()},
                            {"timeScale", world().time().timeScale},
                            {"spedUp", speed && speed->IsTimeSpedUp()},
                            {"spedUpSecondsLeft", speed ? speed->SpeedUpCounter() : 0.f}};
    };
    script_.push_back(reg->RegisterQuery("clock", [clockJson](const auto&) { return clockJson(); }));
    script_.push_back(reg->RegisterQuery("time", [this](const auto&) { return nlohmann::json(currentTime); }));
    script_.push_back(reg->RegisterQuery("day", [this](const auto&) { return nlohmann::json(CurrentDay()); }));
    script_.push_back(reg->RegisterQuery("storeOpen", [](const auto&) { return nlohmann::json(StoreOpen()); }));
    // Operates the store sign as a tap on it would (through the interaction controller when the
    // player is there, so its highlight and events behave as in play).
    script_.push_back(reg->RegisterAction("operateSign", [this](ActionContext& ctx) {
      if (!storeStatusSign) return ctx.Fail("there is no store sign");
      // If the player is in the middle of another interaction, the sign is operated directly and
      // the controller's current target is left alone.
      if (InteractionController* ic = InteractionController::Instance; ic && !ic->InInteraction()) {
        ic->SetInteractable(storeStatusSign);
        ic->Interact();
      } else {
        storeStatusSign->Interact();
      }
      return ActionStatus::Done;
    }));
    script_.push_back(reg->RegisterAction("setTime", [this](ActionContext& ctx) {
      if (ctx.args.empty()) return ctx.Fail("setTime needs a minute");
      char* end = nullptr;
      const long minutes = std::strtol(ctx.args[0].c_str(), &end, 10);
      // Trailing text such as "90m" is refused, and the upper bound keeps the cast to int within
      // range.
      if (!end || *end || minutes < 0 || minutes > 100000) return ctx.Fail("setTime: not a minute: " + ctx.args[0]);
      JumpToTime(int(minutes));
      return ActionStatus::Done;
    }));
  }
}

// The registered handlers capture this, so their subscriptions are dropped with the component.
void DayNightManager::OnDestroy() {
  script_.clear();
}

void DayNightManager::Update() {
  if (dayEnded || !StoreOpen()) return;
  TimeStep(world().time().deltaTime);
  LightingStep();
}

void DayNightManager::TimeStep(float dt) {
  // A NaN added to the counters would stay in them for good, so a bad frame time counts as 0.
  if (!std::isfinite(dt) || dt < 0.f) dt = 0.f;
  tickCounter += dt;
  dayLightTime += dt * float(timeMultiplier);
  // With frames of 0.3 s and a tickTimer of 1, the fourth frame brings the counter to 1.2: one
  // tick follows and counting restarts from 0. A long frame also gives a single tick.
  if (tickCounter > tickTimer) {
    tickCounter = 0.f;
    currentTime += timeMultiplier;
    // The sky is checked before the day end because DayEndCheck may put the clock back to 0.
    SkyCheck();
    DayEndCheck();
    OnTick.Raise();
  }
}

// The clock and day counter are changed before the sign and the event, so listeners to either
// already see minute 0 of the new day. The sign is operated only when the store is open, since
// operating it toggles the state.
void DayNightManager::DayEndCheck() {
  if (currentTime < ENDING_TIME) return;
  currentTime = 0;
  dayLightTime = 0.f;
  SetCurrentDay(CurrentDay() + 1);
  if (StoreOpen()) OperateSign();
  dayEnded = true;
  OnCurrentDayEnded.Raise();
}

// Toggles the store between open and closed, so callers check StoreOpen() first. Without a sign in
// the scene the status is flipped directly.
void DayNightManager::OperateSign() {
  if (storeStatusSign) {
    // A turn still running (the player tapped it a moment ago) would make the sign refuse.
    storeStatusSign->FinishTurn();
    storeStatusSign->Interact();
  } else if (StoreStatus* status = StoreStatus::Instance) {
    status->SetIsOpen(!status->IsOpen());
  }
}

// Compares for equality, so a change happens only when the clock lands exactly on its minute.
// Steps of 5 from 360 reach 1020 after 132 ticks; another timeMultiplier must still hit these
// values.
void DayNightManager::SkyCheck() {
  switch (currentTime) {
    case SUNRISE_TIME:
      BlendSky(Night(), Sunrise());
      TurnSun(NIGHT_SUN_DIRECTION, DAY_SUN_DIRECTION);
      break;
    case STARTING_TIME:
      BlendSky(Sunrise(), Day());
      if (sunTween_ >= 0) world().tweens().Cancel(sunTween_);
      sunTween_ = -1;
      // StartNewDay goes from 0 straight to 360 and skips the turn at 180, so the sun is put in
      // its day direction here. A turn still running is cancelled first, or it would move the sun
      // away again.
      sunDirection = DAY_SUN_DIRECTION;
      OnMorning.Raise();
      break;
    case EVENING_TIME:
      BlendSky(Day(), Sunset());
      OnEvening.Raise();
      break;
    case NIGHT_TIME:
      BlendSky(Sunset(), Night());
      TurnSun(DAY_SUN_DIRECTION, NIGHT_SUN_DIRECTION);
      break;
    default:
      break;
  }
}

// Starts from the given set, not from what is on screen, and replaces a running blend. The
// callbacks hold copies of the material and both sets, so they stay valid after this call returns.
void DayNightManager::BlendSky(const SkySet& from, const SkySet& to) {
  if (skyTween_ >= 0) world().tweens().Cancel(skyTween_);
  std::shared_ptr<SkyMaterial> sky = skyboxMaterial;
  if (sky) {
    sky->SetTexture("_Texture1", from.texture);
    sky->SetTexture("_Texture2", to.texture);
    sky->SetFloat("_Blend", 0.f);
  }
  skyTween_ = world()
                  .tweens()
                  .Value(0.f, 1.f, SKY_BLEND_TIME,
                         [this, sky, from, to](float v) {
                           if (sky) sky->SetFloat("_Blend", v);
                           const float t = Clamp01(v);
                           SetAmbient(glm::mix(from.ambient, to.ambient, t));
                           if (directionalLight) directionalLight->color = glm::mix(from.light, to.light, t);
                         })
                  .SetTarget(this)
                  .OnComplete([this, sky, to] {
                    // _Blend stays at 1 here, so filling the first slot with the target changes
                    // nothing visible; the next blend resets it to 0.
                    if (sky) sky->SetTexture("_Texture1", to.texture);
                    skyTween_ = -1;
                  });
}

void DayNightManager::TurnSun(float from, float to) {
  if (sunTween_ >= 0) world().tweens().Cancel(sunTween_);
  sunTween_ = world()
                  .tweens()
                  .Value(from, to, SUN_TURN_TIME, [this](float v) { sunDirection = v; })
                  .SetTarget(this)
                  .OnComplete([this] { sunTween_ = -1; });
}

// The copy lets AmbientColor() answer even when there is no render system.
void DayNightManager::SetAmbient(const Color& c) {
  ambientColor_ = c;
  if (RenderSystem* render = world().GetSystem<RenderSystem>()) render->settings().ambientColor = c;
}

void DayNightManager::LightingStep() {
  if (!dayNightPreset || !directionalLight || !directionalLight->IsActiveAndEnabled()) return;
  const float t = dayLightTime / float(ENDING_TIME);
  directionalLight->intensity = dayNightPreset->DayLightIntensity.Evaluate(t);
  float elevation = DAY_ENDED_ELEVATION;
  // At 360, t is 0.25 and the elevation about 21 degrees; at 0 the formula gives -23.1, clamped to
  // 0. At 1440 it gives 153.2, equal to DAY_ENDED_ELEVATION, so the sun does not jump when the day
  // ends.
  if (!dayEnded) elevation = std::clamp(-23.1f + 176.3f * Clamp01(t), 0.f, 180.f);
  sunElevation_ = elevation;
  // An elevation of 90 points the light straight down; the yaw turns it about the vertical.
  directionalLight->transform().localRotation = QuatFromEuler({-elevation, -sunDirection, 0.f});
}

// Leaves the day counter alone, as DayEndCheck has already raised it. The clock then waits at 360
// until the store is opened.
void DayNightManager::StartNewDay() {
  if (newDayCall_ >= 0) return;  // a new morning is already on its way
  if (!faderUI) faderUI = FaderUI::Instance;
  if (faderUI) faderUI->Fade();
  newDayCall_ = world()
                    .tweens()
                    .DelayedCall(NEW_DAY_DELAY,
                                 [this] {
                                   newDayCall_ = -1;
                                   // Cleared before LightingStep, which would otherwise keep the
                                   // day-end elevation. SkyCheck then finds exactly 360, so it
                                   // starts the blend to day and raises OnMorning.
                                   dayEnded = false;
                                   currentTime = STARTING_TIME;
                                   dayLightTime = float(STARTING_TIME);
                                   LightingStep();
                                   SkyCheck();
                                   OnTick.Raise();
                                 })
                    .SetTarget(this);
}

// The clock goes on from the 0 set at the day end; Update does nothing while dayEnded is set, so
// it has to be cleared.
void DayNightManager::ContinueNight() {
  dayEnded = false;
  if (!StoreOpen()) OperateSign();
}

std::string DayNightManager::FormatTime(int minutes) {
  char buf[32];
  // Hours do not wrap at 24: 1500 gives "25:00".
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes / 60, minutes % 60);
  return buf;
}

std::string DayNightManager::GetDisplayTime() const { return FormatTime(currentTime); }

float DayNightManager::GetTimeNormalized() const { return float(currentTime) / float(ENDING_TIME); }

// Uses the smooth clock, so the colour also moves between ticks; white stands in when there is no
// preset.
Color DayNightManager::EvaluateDayFillColor() const {
  if (!dayNightPreset) return Colors::White;
  return dayNightPreset->DayFillColor.Evaluate(dayLightTime / float(ENDING_TIME));
}

}  // namespace tb
