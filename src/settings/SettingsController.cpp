/*
 * Keeps the player's settings in the save data and pushes them to the renderer, frame limiter,
 * sound, player and UI. Nothing is cached: getters and setters go through settings(), which falls
 * back to a private container when there is no SaveController. A setter first writes the stored
 * value and then, where another system must be told, calls the matching apply method, which reads
 * it back. Start measures the screen, derives the render sizes, applies everything once and
 * registers the script hooks. The links at the end go through the platform's address opener.
 */
#include "settings/SettingsController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/SaveController.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/script/ScriptRegistry.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/UISystem.h"
#include "player/PlayerController.h"
#include "kit/SoundController.h"

namespace tb {

namespace {

// Indexed by the stored level, so the order must follow the enums in the header and the count must
// equal kLevels.
constexpr const char* kLevelNames[] = {"Low", "Medium", "High", "Ultra"};
constexpr int kLevels = 4;
// A stored frame rate outside this range cannot be meant: it is applied as 60.
constexpr int kMinFrameRate = 1;
constexpr int kMaxFrameRate = 1000;

// Keeps a damaged save from indexing past kLevelNames: a stored 7 reads as 3 (Ultra), a stored -1
// as 0 (Low).
int ClampLevel(int v) { return std::clamp(v, 0, kLevels - 1); }

// Rounded to the nearest whole number, halves to the even neighbour.
int Scaled(int size, double factor) { return int(std::nearbyint(double(size) * factor)); }

}  // namespace

// Looked up on every call, so a change of SaveController is picked up at once; don't keep the
// reference. detached_ is mutable because this const method hands it out for writing.
SettingsContainer& SettingsController::settings() const {
  return SaveController::Instance ? SaveController::Instance->Settings : detached_;
}

float SettingsController::Sensitivity() const { return settings().Sensitivity; }
std::string SettingsController::Quality() const { return kLevelNames[ClampLevel(settings().GraphicQuality)]; }
// The stored number, not the one in force: a stored 0 is returned as 0 here while AppliedFrameRate
// gives 60.
int SettingsController::FrameRate() const { return settings().TargetFrameRate; }
std::string SettingsController::Resolution() const { return kLevelNames[ClampLevel(settings().ScreenResolution)]; }
bool SettingsController::Music() const { return settings().Music; }
bool SettingsController::Sound() const { return settings().Sound; }
bool SettingsController::ColorBlindPriceBand() const { return settings().ColorBlindPriceBand; }

// Clamps before rounding, so a huge factor ends at 150 and cannot overflow the integer. For
// example 1.26 gives 126, then 12.6 steps, rounded to 13, so 130.
int SettingsController::UiScalePercent(float factor) {
  if (!std::isfinite(factor)) return 100;
  const float percent = std::clamp(factor * 100.f, float(UI_SCALE_MIN_PERCENT), float(UI_SCALE_MAX_PERCENT));
  return int(std::lround(percent / float(UI_SCALE_STEP_PERCENT))) * UI_SCALE_STEP_PERCENT;
}

float SettingsController::UiScale() const { return float(UiScalePercent(settings().UiScale)) / 100.f; }
std::string SettingsController::UiScaleText() const { return std::to_string(UiScalePercent(settings().UiScale)) + " %"; }

// Stores the snapped factor, not the one passed in, so the save holds a whole step after any
// change made here.
void SettingsController::SetUiScale(float factor) {
  settings().UiScale = float(UiScalePercent(factor)) / 100.f;
  ApplyUiScale();
}

// Steps from the snapped percentage, not the raw value: a stored 1.26 counts as 130 and goes down
// to 120. At 80 the request for 70 is clamped back to 80.
void SettingsController::UiScaleDown() { SetUiScale(float(UiScalePercent(settings().UiScale) - UI_SCALE_STEP_PERCENT) / 100.f); }
void SettingsController::UiScaleUp() { SetUiScale(float(UiScalePercent(settings().UiScale) + UI_SCALE_STEP_PERCENT) / 100.f); }

void SettingsController::ApplyUiScale() {
  if (UISystem* ui = world().GetSystem<UISystem>()) ui->SetUserScale(UiScale());
}

// The render sizes must be filled in before SetScreenResolution runs below, since it only picks
// among them. They are not measured again later, so a window resized afterwards keeps the shares
// of its starting size.
void SettingsController::Start() {
  // The screen the game started on: the window's pixels, or the headless screen's.
  glm::ivec2 size{0};
  RenderSystem* render = world().GetSystem<RenderSystem>();
  if (render && render->window())
    size = render->window()->DrawableSize();
  else if (render)
    size = glm::ivec2(render->ScreenSize());
  else if (const InputSystem* input = world().GetSystem<InputSystem>())
    size = glm::ivec2(input->ScreenSize());
  // One bad dimension replaces both, so the render size is never derived from zero. With 1280x720,
  // High is 1088x612, Medium 768x432 and Low 512x288.
  if (size.x <= 0 || size.y <= 0) size = {1280, 720};
  maxScreenWidth = size.x;
  maxScreenHeight = size.y;
  highScreenWidth = Scaled(size.x, 0.85);
  highScreenHeight = Scaled(size.y, 0.85);
  midScreenWidth = Scaled(size.x, 0.6);
  midScreenHeight = Scaled(size.y, 0.6);
  lowScreenWidth = Scaled(size.x, 0.4);
  lowScreenHeight = Scaled(size.y, 0.4);

  SetGraphicsQuality();
  SetScreenResolution();
  SetTargetFrameRate();
  ApplyMusic();
  ApplySound();
  ApplySensitivity();
  ApplyUiScale();

  // The callbacks capture this, so their handles are kept in script_ and released in OnDestroy.
  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    script_.push_back(reg->RegisterQuery("settings", [this](const auto&) {
      return nlohmann::json{{"sensitivity", Sensitivity()},     {"quality", Quality()},
                            {"frameRate", FrameRate()},         {"resolution", Resolution()},
                            {"music", Music()},                 {"sound", Sound()},
                            {"renderWidth", appliedWidth_},     {"renderHeight", appliedHeight_},
                            {"appliedFrameRate", appliedFrameRate_}, {"colorBlindPriceBand", ColorBlindPriceBand()},
                            {"uiScale", UiScale()}};
    }));
    // Sets the UI scale as the settings screen's arrows would, straight to a value (0.8 .. 1.5).
    script_.push_back(reg->RegisterAction("uiScale", [this](ActionContext& ctx) -> ActionStatus {
      // The finite check is needed because NaN would pass both range comparisons. The 1e-4 of
      // slack lets the end values through despite float rounding; SetUiScale then snaps the
      // result, so 1.26 becomes 1.3.
      float v = 0.f;
      if (ctx.args.size() != 1 || std::sscanf(ctx.args[0].c_str(), "%f", &v) != 1 || !std::isfinite(v) || v < 0.8f - 1e-4f ||
          v > 1.5f + 1e-4f)
        return ctx.Fail("uiScale needs one factor from 0.8 to 1.5");
      SetUiScale(v);
      return ActionStatus::Done;
    }));
  }
}

void SettingsController::OnDestroy() {
  script_.clear();
}

// --- Applying ---------------------------------------------------------------------------------

void SettingsController::SetGraphicsQuality() {
  if (RenderSystem* render = world().GetSystem<RenderSystem>()) render->SetQualityLevel(ClampLevel(settings().GraphicQuality));
}

// Needs the sizes from Start; before that they are all 0. The clamped level always matches one of
// the four cases, and Ultra keeps the full size set at the top.
void SettingsController::SetScreenResolution() {
  int w = maxScreenWidth, h = maxScreenHeight;
  switch (static_cast<ScreenResolution>(ClampLevel(settings().ScreenResolution))) {
    case ScreenResolution::Low:
      w = lowScreenWidth, h = lowScreenHeight;
      break;
    case ScreenResolution::Medium:
      w = midScreenWidth, h = midScreenHeight;
      break;
    case ScreenResolution::High:
      w = highScreenWidth, h = highScreenHeight;
      break;
    case ScreenResolution::Ultra:
      break;
  }
  // Recorded even without a renderer, so the script query still reports a size. The event comes
  // last so that listeners find the new size already in place, and it is raised on every call,
  // including the one from Start and when the size is unchanged.
  appliedWidth_ = w;
  appliedHeight_ = h;
  if (RenderSystem* render = world().GetSystem<RenderSystem>()) render->SetRenderSize(w, h);
  OnScreenResolutionChanged.Raise();
}

// The stored value is left alone when it is out of range: a stored 5000 runs at 60 but stays 5000
// in the save. A value such as 144 is within range and is used as it is.
void SettingsController::SetTargetFrameRate() {
  int fps = settings().TargetFrameRate;
  if (fps < kMinFrameRate || fps > kMaxFrameRate) fps = 60;
  appliedFrameRate_ = fps;
  if (frameLimiter) frameLimiter->SetTargetFrameRate(fps);
}

void SettingsController::ApplyMusic() {
  if (SoundController::Instance) SoundController::Instance->SetMusicAudio(settings().Music);
}

void SettingsController::ApplySound() {
  if (SoundController::Instance) SoundController::Instance->SetSoundAudio(settings().Sound);
}

void SettingsController::ApplySensitivity() {
  if (PlayerController::Instance) PlayerController::Instance->SetCameraRotateSensitivity(settings().Sensitivity);
}

// --- Changing ---------------------------------------------------------------------------------

void SettingsController::SetSensitivity(float value) {
  // NaN or infinity would end up in the save and the camera, so it is dropped and the old value
  // stays. Negative values become 0; there is no upper limit here.
  if (!std::isfinite(value)) return;
  settings().Sensitivity = std::max(0.f, value);
  ApplySensitivity();
}

// Wraps round: left of Low is Ultra. The level is clamped first, so a stored 9 counts as 3 and
// moves to 2, in line with the name Quality() was showing.
void SettingsController::ToggleGraphicQualityLeft() {
  const int q = ClampLevel(settings().GraphicQuality);
  settings().GraphicQuality = q == 0 ? kLevels - 1 : q - 1;
  SetGraphicsQuality();
}

void SettingsController::ToggleGraphicQualityRight() {
  const int q = ClampLevel(settings().GraphicQuality);
  settings().GraphicQuality = q == kLevels - 1 ? 0 : q + 1;
  SetGraphicsQuality();
}

void SettingsController::ToggleScreenResolutionLeft() {
  const int r = ClampLevel(settings().ScreenResolution);
  settings().ScreenResolution = r == 0 ? kLevels - 1 : r - 1;
  SetScreenResolution();
}

void SettingsController::ToggleScreenResolutionRight() {
  const int r = ClampLevel(settings().ScreenResolution);
  settings().ScreenResolution = r == kLevels - 1 ? 0 : r + 1;
  SetScreenResolution();
}

// Any value but 60 goes to 60 first, so a stored 144 needs two presses to reach 30.
void SettingsController::ToggleTargetFrameRate() {
  settings().TargetFrameRate = settings().TargetFrameRate == 60 ? 30 : 60;
  SetTargetFrameRate();
}

void SettingsController::ToggleMusic() {
  settings().Music = !settings().Music;
  ApplyMusic();
}

void SettingsController::ToggleSound() {
  settings().Sound = !settings().Sound;
  ApplySound();
}

// There is no apply step: nothing is pushed to another system, and readers ask
// ColorBlindPriceBand().
void SettingsController::ToggleColorBlindPriceBand() { settings().ColorBlindPriceBand = !settings().ColorBlindPriceBand; }

// --- Links ------------------------------------------------------------------------------------

std::string SettingsController::EscapeForMail(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Read as unsigned so that c >> 4 stays within 0..15 for UTF-8 bytes above 127; a signed char
  // could give a negative index into kHex.
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                       c == '.' || c == '!' || c == '*' || c == '(' || c == ')';
    if (plain) {
      out += char(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  // Mail programs read "+" literally: spaces go as "%20".
  std::string spaced;
  // A plus sign in the text has already become "%2B" above, so each "+" found here stands for a
  // space and can be replaced without loss.
  for (char c : out) {
    if (c == '+')
      spaced += "%20";
    else
      spaced += c;
  }
  return spaced;
}

// Only the subject and body are escaped; the address goes in as given. EMAIL_BODY comes out as
// "**%20Give%20your%20feedback%20here%20**".
std::string SettingsController::EmailLink(const std::string& address) {
  return "mailto:" + address + "?subject=" + EscapeForMail(EMAIL_SUBJECT) + "&body=" + EscapeForMail(EMAIL_BODY);
}

// The links all end here. False means either that there are no platform services or that the
// opener did not take the address.
bool SettingsController::OpenAddress(const std::string& address) {
  PlatformServices* services = world().GetSystem<PlatformServices>();
  return services && services->addresses().Open(address);
}

bool SettingsController::TermsOfService() {
  const PlatformServices* services = world().GetSystem<PlatformServices>();
  return services && OpenAddress(services->settings().termsAddress);
}

bool SettingsController::PrivacyPolicy() {
  const PlatformServices* services = world().GetSystem<PlatformServices>();
  return services && OpenAddress(services->settings().privacyAddress);
}

bool SettingsController::Email() {
  const PlatformServices* services = world().GetSystem<PlatformServices>();
  return services && OpenAddress(EmailLink(services->settings().supportEmail));
}

bool SettingsController::RateUs() {
  const PlatformServices* services = world().GetSystem<PlatformServices>();
  return services && OpenAddress(services->AppMarketPage());
}

}  // namespace tb
