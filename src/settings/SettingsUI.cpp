#include "settings/SettingsUI.h"

#include <cmath>
#include <cstdio>

#include "platform/ui/Ui.h"
#include "settings/SettingsController.h"
#include "kit/HudStyle.h"

namespace tb {

namespace {

SettingsController* Controller() { return SettingsController::Instance; }

// "{0:0.0}": one decimal, halves away from zero (0.25 shows as 0.3).
std::string OneDecimal(float v) {
  if (!std::isfinite(v)) return "0.0";
  const double tenths = std::round(double(v) * 10.0);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", tenths / 10.0 == 0.0 ? 0.0 : tenths / 10.0);
  return buf;
}

// Two columns of rows, every control 48 dp (126 units) tall or more.
constexpr float kCardWidth = 1760.f;
constexpr float kCardHeight = 860.f;
constexpr float kRowHeight = 136.f;
constexpr float kFirstRow = -146.f;
constexpr float kControl = 110.f;
constexpr float kColumnX[2] = {-440.f, 440.f};  // the columns' centres
constexpr float kColumnWidth = 820.f;
constexpr float kLabelX = -250.f;   // from a column's centre
constexpr float kControlX = 155.f;

}  // namespace

SettingsUI::SettingsUI() {
  SetSortOrder(SORT_ORDER);
}

void SettingsUI::Start() {
  Sync();
  SetVisibleImmediate(false);
}

void SettingsUI::Sync() {
  const SettingsController* c = Controller();
  if (!c) return;
  sliderValue_ = c->Sensitivity();
  sliderAmountText = OneDecimal(sliderValue_);
  graphicQualityText = c->Quality();
  frameRateText = std::to_string(c->FrameRate()) + " FPS";
  screenResolutionText = c->Resolution();
  uiScaleText = c->UiScaleText();
  musicOn_ = c->Music();
  soundOn_ = c->Sound();
  colorBlindOn_ = c->ColorBlindPriceBand();
}

void SettingsUI::OnSensitivityChanged(float value) {
  if (SettingsController* c = Controller()) c->SetSensitivity(value);
  sliderValue_ = value;
  sliderAmountText = OneDecimal(value);
}

void SettingsUI::QualityLeft() {
  if (SettingsController* c = Controller()) c->ToggleGraphicQualityLeft();
  Sync();
}

void SettingsUI::QualityRight() {
  if (SettingsController* c = Controller()) c->ToggleGraphicQualityRight();
  Sync();
}

void SettingsUI::FrameRate() {
  if (SettingsController* c = Controller()) c->ToggleTargetFrameRate();
  Sync();
}

void SettingsUI::ResolutionLeft() {
  if (SettingsController* c = Controller()) c->ToggleScreenResolutionLeft();
  Sync();
}

void SettingsUI::ResolutionRight() {
  if (SettingsController* c = Controller()) c->ToggleScreenResolutionRight();
  Sync();
}

void SettingsUI::Music() {
  if (SettingsController* c = Controller()) c->ToggleMusic();
  Sync();
}

void SettingsUI::Sound() {
  if (SettingsController* c = Controller()) c->ToggleSound();
  Sync();
}

void SettingsUI::ColorBlind() {
  if (SettingsController* c = Controller()) c->ToggleColorBlindPriceBand();
  Sync();
}

void SettingsUI::UiScaleDown() {
  if (SettingsController* c = Controller()) c->UiScaleDown();
  Sync();
}

void SettingsUI::UiScaleUp() {
  if (SettingsController* c = Controller()) c->UiScaleUp();
  Sync();
}

void SettingsUI::OnGUI(ui::Ui& ui) {
  using namespace ui;
  ui.Scrim();
  // Below the notifications' strip, so a message never covers the title.
  auto card = ui.Panel("SettingsCard", {Anchor::Top, {0.f, -hud::kModalTop}, {kCardWidth, kCardHeight}});
  ui.Text("Settings", {Anchor::Top, {0.f, -26.f}, {800.f, 80.f}}, TextStyle::Title());
  ButtonStyle back = ButtonStyle::Secondary();
  back.radius = -1.f;
  if (ui.IconButton(BACK_LABEL, Glyph::Close, {Anchor::TopRight, {-24.f, -12.f}, {kControl, kControl}}, back)) Hide();
  if (onStores) {
    ButtonStyle stores = ButtonStyle::Info();
    stores.textSize = TextSize::Body;
    if (ui.Button(STORES_LABEL, {Anchor::TopLeft, {24.f, -12.f}, {260.f, kControl}}, stores)) onStores();
  }

  int row = 0, column = 0;
  auto rowY = [&](int r) { return kFirstRow - float(r) * kRowHeight; };
  auto at = [&](float x, float width, float height) {
    return Place{Anchor::Top, {kColumnX[column] + x, rowY(row) - (kRowHeight - 8.f - height) * 0.5f}, {width, height}};
  };
  auto label = [&](const char* text) {
    if (row % 2 == 0) ui.Solid({Anchor::Top, {kColumnX[column], rowY(row)}, {kColumnWidth, kRowHeight - 8.f}}, Palette::PanelAlt, 20.f);
    ui.Text(text, at(kLabelX, 290.f, kRowHeight - 30.f), TextStyle::Of(TextSize::Large, Palette::Ink, Align::Left, true));
  };
  auto arrows = [&](const char* leftName, const char* rightName, const std::string& value, void (SettingsUI::*onLeft)(),
                    void (SettingsUI::*onRight)()) {
    ButtonStyle arrow = ButtonStyle::Info();
    arrow.radius = -1.f;
    if (ui.IconButton(leftName, Glyph::Left, at(kControlX - 185.f, kControl, kControl), arrow)) (this->*onLeft)();
    ui.Text(value, at(kControlX, 240.f, kControl), TextStyle::Of(TextSize::Large, Palette::Ink, Align::Center, true));
    if (ui.IconButton(rightName, Glyph::Right, at(kControlX + 185.f, kControl, kControl), arrow)) (this->*onRight)();
  };
  auto onOff = [&](const char* onName, const char* offName, bool on, void (SettingsUI::*toggle)()) {
    ButtonStyle style = on ? ButtonStyle::Primary() : ButtonStyle::Colored(Palette::Disabled, Palette::Ink);
    style.radius = -1.f;
    if (hud::NamedButton(ui, on ? onName : offName, on ? "ON" : "OFF", at(kControlX, 300.f, kControl), style)) (this->*toggle)();
  };

  label("Sensitivity");
  {
    float value = sliderValue_;
    if (ui.Slider("Sensitivity", value, SENSITIVITY_MIN, SENSITIVITY_MAX, at(kControlX - 50.f, 370.f, kControl)))
      OnSensitivityChanged(value);
    ui.Text(sliderAmountText, at(kControlX + 190.f, 100.f, kControl), TextStyle::Of(TextSize::Large, Palette::Ink, Align::Center, true));
  }
  ++row;
  label("Graphics");
  arrows(QUALITY_LEFT, QUALITY_RIGHT, graphicQualityText, &SettingsUI::QualityLeft, &SettingsUI::QualityRight);
  ++row;
  label("Frame Rate");
  arrows(FRAME_RATE_LEFT, FRAME_RATE_RIGHT, frameRateText, &SettingsUI::FrameRate, &SettingsUI::FrameRate);
  ++row;
  label("Resolution");
  arrows(RESOLUTION_LEFT, RESOLUTION_RIGHT, screenResolutionText, &SettingsUI::ResolutionLeft, &SettingsUI::ResolutionRight);
  column = 1;
  row = 0;
  label("UI Scale");
  arrows(UI_SCALE_DOWN, UI_SCALE_UP, uiScaleText, &SettingsUI::UiScaleDown, &SettingsUI::UiScaleUp);
  ++row;
  label("Music");
  onOff(MUSIC_ON, MUSIC_OFF, musicOn_, &SettingsUI::Music);
  ++row;
  label("Sound");
  onOff(SOUND_ON, SOUND_OFF, soundOn_, &SettingsUI::Sound);
  ++row;
  label("Colour-blind prices");
  onOff(COLOR_BLIND_ON, COLOR_BLIND_OFF, colorBlindOn_, &SettingsUI::ColorBlind);

  // The links.
  const char* links[] = {TERMS_LABEL, PRIVACY_LABEL, EMAIL_LABEL, RATE_LABEL};
  const float width = 400.f, gap = 24.f;
  for (int i = 0; i < 4; ++i) {
    const float x = (float(i) - 1.5f) * (width + gap);
    ButtonStyle style = i == 3 ? ButtonStyle::Accent() : ButtonStyle::Colored(Palette::PanelAlt, Palette::Ink);
    style.textSize = TextSize::Small;
    if (!ui.Button(links[i], {Anchor::Bottom, {x, 30.f}, {width, kControl}}, style)) continue;
    SettingsController* c = Controller();
    if (!c) continue;
    switch (i) {
      case 0: c->TermsOfService(); break;
      case 1:
        if (privacyUI)
          privacyUI->Show();
        else
          c->PrivacyPolicy();
        break;
      case 2: c->Email(); break;
      default: c->RateUs(); break;
    }
  }
}

}  // namespace tb
