// SettingsController: the player's six settings and the four links of the settings screen.
//
// The values live in SaveController's SettingsContainer and are read and written there on every
// access; every change takes effect at once, and all of them are applied again at every start:
//   quality      the renderer's level 0..3 (Low, Medium, High, Ultra)
//   resolution   the scene is drawn at a share of the screen it started on: Low 40 %, Medium 60 %,
//                High 85 % (rounded, halves to even), Ultra all of it
//   frame rate   the frame cap (60 or 30; a stored other value is applied as it is)
//   music, sound passed to the SoundController
//   sensitivity  the look sensitivity in settings units (the player turns by value / 10 per pixel)
//   price band   the colour-blind palette of the price band, read by the screens as they draw
//   UI scale     the size of every screen, 80 % to 150 % in steps of 10 % (UISystem::SetUserScale);
//                a stored value out of range or off the steps is applied as the nearest step
// The links (terms, privacy, a support e-mail, the game's page in the app market) are opened with
// the platform's address opener; their addresses come from the service settings.
#pragma once

#include <string>
#include <vector>

#include "core/SaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace tb {

class FrameLimiter;

class SettingsController : public SingletonComponent<SettingsController> {
 public:
  enum class GraphicQuality { Low = 0, Medium = 1, High = 2, Ultra = 3 };
  enum class ScreenResolution { Low = 0, Medium = 1, High = 2, Ultra = 3 };

  static constexpr float HIGH_SCREEN_FACTOR = 0.85f;
  static constexpr float MID_SCREEN_FACTOR = 0.6f;
  static constexpr float LOW_SCREEN_FACTOR = 0.4f;
  static constexpr const char* EMAIL_SUBJECT = "Tillbrook";
  static constexpr const char* EMAIL_BODY = "** Give your feedback here **";

  // The app's frame cap, when there is one (set by the app).
  FrameLimiter* frameLimiter = nullptr;

  float Sensitivity() const;
  // "Low", "Medium", "High" or "Ultra".
  std::string Quality() const;
  int FrameRate() const;
  std::string Resolution() const;
  bool Music() const;
  bool Sound() const;
  // The price band in its colour-blind palette (blue and orange in place of green and red).
  bool ColorBlindPriceBand() const;
  // The UI scale as a factor (0.8 .. 1.5), and as the screen shows it ("100 %").
  float UiScale() const;
  std::string UiScaleText() const;

  void SetSensitivity(float value);
  void ToggleGraphicQualityLeft();
  void ToggleGraphicQualityRight();
  void ToggleScreenResolutionLeft();
  void ToggleScreenResolutionRight();
  void ToggleTargetFrameRate();
  void ToggleMusic();
  void ToggleSound();
  void ToggleColorBlindPriceBand();
  // One step (10 %) smaller or larger, stopping at 80 % and 150 %.
  void UiScaleDown();
  void UiScaleUp();
  void SetUiScale(float factor);

  // Apply the stored values.
  void SetGraphicsQuality();
  void SetScreenResolution();
  void SetTargetFrameRate();
  void ApplyUiScale();

  static constexpr int UI_SCALE_MIN_PERCENT = 80;
  static constexpr int UI_SCALE_MAX_PERCENT = 150;
  static constexpr int UI_SCALE_STEP_PERCENT = 10;
  // The step nearest to `factor` (1 for a value that is not a number).
  static int UiScalePercent(float factor);

  // The links; false when the address could not be handed over.
  bool TermsOfService();
  bool PrivacyPolicy();
  bool Email();
  bool RateUs();
  // "mailto:ADDRESS?subject=...&body=..." with spaces as "%20".
  static std::string EmailLink(const std::string& address);
  // URL form encoding (a space becomes "+"), then every "+" becomes "%20".
  static std::string EscapeForMail(const std::string& text);

  // The screen sizes of the four resolutions (pixels), from the size at start.
  int maxScreenWidth = 0, maxScreenHeight = 0;
  int highScreenWidth = 0, highScreenHeight = 0;
  int midScreenWidth = 0, midScreenHeight = 0;
  int lowScreenWidth = 0, lowScreenHeight = 0;
  // What was applied last: the render size and the frame cap.
  int AppliedWidth() const { return appliedWidth_; }
  int AppliedHeight() const { return appliedHeight_; }
  int AppliedFrameRate() const { return appliedFrameRate_; }

  Event<> OnScreenResolutionChanged;

  void Start() override;
  void OnDestroy() override;

 private:
  SettingsContainer& settings() const;
  void ApplySensitivity();
  void ApplySound();
  void ApplyMusic();
  bool OpenAddress(const std::string& address);

  mutable SettingsContainer detached_;  // used only when there is no saved game
  int appliedWidth_ = 0, appliedHeight_ = 0;
  int appliedFrameRate_ = 0;
  std::vector<Subscription> script_;  // script queries and actions
};

}  // namespace tb
