/*
 * Draws the settings card and turns its clicks into calls on SettingsController. OnGUI copies the
 * controller's values into the screen's own texts and flags, picks one or two columns, sizes the
 * card and hands the rows to a scrolling list. The list calls back through RowSource into DrawRow,
 * which places entries and link buttons. Most handlers change the controller and then Sync again,
 * so what is drawn later in the same pass shows the new value. The row count and DrawRow both
 * depend on twoColumns_, so it must be settled before the list is drawn.
 */
#include "settings/SettingsUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/Ui.h"
#include "settings/SettingsController.h"
#include "kit/HudLayout.h"
#include "kit/HudStyle.h"

namespace tb {

namespace {

// Can be null, so callers check it; without a controller the screen still draws, with the values
// it last had.
SettingsController* Controller() { return SettingsController::Instance; }

// "{0:0.0}": one decimal, halves away from zero (0.25 shows as 0.3).
std::string OneDecimal(float v) {
  // Rounding by hand is needed because "%.1f" alone would turn an exact 0.25 into 0.2 on common
  // platforms; here 2.5 rounds to 3 and shows as 0.3.
  if (!std::isfinite(v)) return "0.0";
  const double tenths = std::round(double(v) * 10.0);
  char buf[32];
  // Catches negative zero: -0.04 rounds to -0 tenths, which would print as "-0.0".
  std::snprintf(buf, sizeof buf, "%.1f", tenths / 10.0 == 0.0 ? 0.0 : tenths / 10.0);
  return buf;
}

// The card: a header with the title, Back and Stores, then rows of settings, every control 48 dp
// (126 units) tall or more and the rows 48 dp apart. Two columns of entries where the canvas
// holds them with the margin, else one. All in canvas units.
constexpr float kWideCardWidth = 1660.f;
constexpr float kNarrowCardWidth = 960.f;
constexpr float kMargin = 40.f;  // kept free between the card and the window's edges
constexpr float kHeader = 140.f;
constexpr float kBottom = 24.f;
constexpr float kSide = 20.f;
constexpr float kRowHeight = 128.f;
constexpr float kRowGap = 8.f;
constexpr float kControl = 110.f;
// With kEntryWidth 780 the columns span -790..-10 and 10..790, which leaves 20 units between them
// and fits the 1620 units inside the wide card.
constexpr float kColumnX = 400.f;  // the entries' centres in two columns: -400 and +400
constexpr float kEntryWidth = 780.f;
// The label covers -380..-100. The arrow buttons, at 145 - 185 and 145 + 185 and 110 wide, cover
// -95..385, just inside the entry's half width of 390. Changing one of these numbers means
// checking the others.
constexpr float kLabelX = -240.f;  // from an entry's centre
constexpr float kLabelWidth = 280.f;
constexpr float kControlX = 145.f;
constexpr float kArrowX = 185.f;
// Four links take 4 * 380 + 3 * 20 = 1580 units of the wide card's 1620; two take 780 of the
// narrow card's 920.
constexpr float kLinkWidth = 380.f;
constexpr float kLinkGap = 20.f;
constexpr float kStoresWidth = 260.f;

}  // namespace

SettingsUI::SettingsUI() {
  SetSortOrder(SORT_ORDER);
}

void SettingsUI::Start() {
  Sync();
  SetVisibleImmediate(false);
}

// The fields are copies for drawing only; a change must go to the controller, or the next Sync
// overwrites it.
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

// Unlike the other handlers this doesn't Sync: it shows the slider's value directly. The next
// OnGUI reads back what the controller actually stored.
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

// Eight entries and four links: 4 + 1 rows in two columns, 8 + 2 in one. DrawRow splits the rows
// at the same places, so a new entry means changing both.
int SettingsUI::RowSource::RowCount() { return screen_.twoColumns_ ? 5 : 10; }
float SettingsUI::RowSource::RowHeight() { return kRowHeight; }
void SettingsUI::RowSource::DrawCell(ui::Ui& ui, ui::RecyclingScrollList::Cell&, int row) { screen_.DrawRow(ui, row); }

void SettingsUI::DrawRow(ui::Ui& ui, int row) {
  if (twoColumns_) {
    static constexpr Entry kLeft[] = {Entry::Sensitivity, Entry::Graphics, Entry::FrameRate, Entry::Resolution};
    static constexpr Entry kRight[] = {Entry::UiScale, Entry::Music, Entry::Sound, Entry::ColorBlind};
    // Must come before the array lookups, which hold only rows 0 to 3.
    if (row >= 4) return DrawLinks(ui, 0, 4);
    DrawEntry(ui, kLeft[row], -kColumnX, row % 2 == 0);
    DrawEntry(ui, kRight[row], kColumnX, row % 2 == 0);
    return;
  }
  // One column: the UI scale first.
  static constexpr Entry kOrder[] = {Entry::UiScale, Entry::Sensitivity, Entry::Graphics, Entry::FrameRate,
                                     Entry::Resolution, Entry::Music, Entry::Sound, Entry::ColorBlind};
  // Row 8 draws links 0 and 1, row 9 links 2 and 3.
  if (row >= 8) return DrawLinks(ui, (row - 8) * 2, 2);
  DrawEntry(ui, kOrder[row], 0.f, row % 2 == 0);
}

void SettingsUI::DrawEntry(ui::Ui& ui, Entry entry, float centreX, bool shaded) {
  using namespace ui;
  // Offsets are taken from the entry's centre, so the same code serves both columns and the single
  // one.
  auto at = [&](float x, float width, float height) { return Place{Anchor::Center, {centreX + x, 0.f}, {width, height}}; };
  // Also paints the shaded background, so each case calls it before drawing its controls.
  auto label = [&](const char* text) {
    if (shaded) ui.Solid(at(0.f, kEntryWidth, kRowHeight), Palette::PanelAlt, 20.f);
    ui.Text(text, at(kLabelX, kLabelWidth, kRowHeight - 30.f), TextStyle::Of(TextSize::Large, Palette::Ink, Align::Left, true));
  };
  auto arrows = [&](const char* leftName, const char* rightName, const std::string& value, void (SettingsUI::*onLeft)(),
                    void (SettingsUI::*onRight)()) {
    ButtonStyle arrow = ButtonStyle::Info();
    arrow.radius = -1.f;
    if (ui.IconButton(leftName, Glyph::Left, at(kControlX - kArrowX, kControl, kControl), arrow)) (this->*onLeft)();
    ui.Text(value, at(kControlX, 240.f, kControl), TextStyle::Of(TextSize::Large, Palette::Ink, Align::Center, true));
    if (ui.IconButton(rightName, Glyph::Right, at(kControlX + kArrowX, kControl, kControl), arrow)) (this->*onRight)();
  };
  // The button's name changes with its state, so a lookup by name must use the one for the current
  // state.
  auto onOff = [&](const char* onName, const char* offName, bool on, void (SettingsUI::*toggle)()) {
    ButtonStyle style = on ? ButtonStyle::Primary() : ButtonStyle::Colored(Palette::Disabled, Palette::Ink);
    style.radius = -1.f;
    if (hud::NamedButton(ui, on ? onName : offName, on ? "ON" : "OFF", at(kControlX, 300.f, kControl), style)) (this->*toggle)();
  };
  switch (entry) {
    case Entry::Sensitivity: {
      label("Sensitivity");
      // The slider gets a local copy; sliderValue_ changes only through the handler, which passes
      // the value to the controller too. The amount is drawn afterwards and so already shows the
      // new number.
      float value = sliderValue_;
      if (ui.Slider("Sensitivity", value, SENSITIVITY_MIN, SENSITIVITY_MAX, at(kControlX - 50.f, 370.f, kControl)))
        OnSensitivityChanged(value);
      ui.Text(sliderAmountText, at(kControlX + 190.f, 100.f, kControl), TextStyle::Of(TextSize::Large, Palette::Ink, Align::Center, true));
      break;
    }
    case Entry::Graphics:
      label("Graphics");
      arrows(QUALITY_LEFT, QUALITY_RIGHT, graphicQualityText, &SettingsUI::QualityLeft, &SettingsUI::QualityRight);
      break;
    case Entry::FrameRate:
      label("Frame Rate");
      // Both arrows share one handler because the toggle only switches between two rates.
      arrows(FRAME_RATE_LEFT, FRAME_RATE_RIGHT, frameRateText, &SettingsUI::FrameRate, &SettingsUI::FrameRate);
      break;
    case Entry::Resolution:
      label("Resolution");
      arrows(RESOLUTION_LEFT, RESOLUTION_RIGHT, screenResolutionText, &SettingsUI::ResolutionLeft, &SettingsUI::ResolutionRight);
      break;
    case Entry::UiScale:
      label("UI Scale");
      arrows(UI_SCALE_DOWN, UI_SCALE_UP, uiScaleText, &SettingsUI::UiScaleDown, &SettingsUI::UiScaleUp);
      break;
    case Entry::Music:
      label("Music");
      onOff(MUSIC_ON, MUSIC_OFF, musicOn_, &SettingsUI::Music);
      break;
    case Entry::Sound:
      label("Sound");
      onOff(SOUND_ON, SOUND_OFF, soundOn_, &SettingsUI::Sound);
      break;
    case Entry::ColorBlind:
      label("Colour-blind prices");
      onOff(COLOR_BLIND_ON, COLOR_BLIND_OFF, colorBlindOn_, &SettingsUI::ColorBlind);
      break;
    // Not in the entry tables; DrawLinks draws the links as rows of their own.
    case Entry::Links: break;
  }
}

void SettingsUI::DrawLinks(ui::Ui& ui, int first, int count) {
  using namespace ui;
  static constexpr const char* kLinks[] = {TERMS_LABEL, PRIVACY_LABEL, EMAIL_LABEL, RATE_LABEL};
  for (int k = 0; k < count; ++k) {
    // k is the place in this row, i the link in the whole list; the style and the action go by i.
    const int i = first + k;
    // Centres the row on 0: four links sit at -600, -200, 200 and 600, two at -200 and 200.
    const float x = (float(k) - float(count - 1) * 0.5f) * (kLinkWidth + kLinkGap);
    ButtonStyle style = i == 3 ? ButtonStyle::Accent() : ButtonStyle::Colored(Palette::PanelAlt, Palette::Ink);
    style.textSize = TextSize::Small;
    if (!ui.Button(kLinks[i], {Anchor::Center, {x, 0.f}, {kLinkWidth, kControl}}, style)) continue;
    SettingsController* c = Controller();
    if (!c) continue;
    switch (i) {
      case 0: c->TermsOfService(); break;
      // The game's own privacy screen is preferred when one is attached; otherwise the address is
      // opened.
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

void SettingsUI::OnGUI(ui::Ui& ui) {
  using namespace ui;
  // What is in force now, however it was set.
  Sync();
  ui.Scrim();

  const Vec2 canvas = hud::Canvas(ui);
  // Two columns need a canvas at least 1660 + 2 * 40 = 1740 units wide. This is checked on each
  // draw, so a new UI scale or window size can switch the layout while the screen is open.
  const bool two = canvas.x >= kWideCardWidth + 2.f * kMargin;
  if (two != twoColumns_) {
    // The rows change: start again from the top, where the UI scale is.
    twoColumns_ = two;
    list_.ReloadData();
    list_.SetScrollOffset(0.f);
  }
  list_.SetDataSource(&rows_);
  list_.padding = 0.f;
  list_.spacing = kRowGap;
  const int rows = rows_.RowCount();
  // Two columns need 5 * 128 + 4 * 8 = 672 units, one needs 10 * 128 + 9 * 8 = 1352.
  const float content = float(rows) * kRowHeight + float(rows - 1) * kRowGap;
  // Below the notifications' strip, so a message never covers the title, and clear of the bottom.
  const float room = canvas.y - hud::kModalTop - kMargin;
  // The card is as tall as its rows but no taller than the room, and the list scrolls the rest.
  // The outer max wins on a tiny canvas: 140 + 128 + 24 = 292 units keep the header and one row,
  // even if room is negative.
  const float height = std::max(kHeader + kRowHeight + kBottom, std::min(kHeader + content + kBottom, room));
  const float width = two ? kWideCardWidth : kNarrowCardWidth;
  auto card = ui.Panel("SettingsCard", {Anchor::Top, {0.f, -hud::kModalTop}, {width, height}});
  // The title between Stores and Back.
  const float titleWidth = std::min(800.f, width - 2.f * (24.f + kStoresWidth + 16.f));
  // The width keeps clear of a Stores button on both sides, whether or not one is drawn: 800 on
  // the wide card, 960 - 2 * 300 = 360 on the narrow one.
  ui.Text("Settings", {Anchor::Top, {0.f, -26.f}, {titleWidth, 80.f}}, TextStyle::Title());
  ButtonStyle back = ButtonStyle::Secondary();
  back.radius = -1.f;
  if (ui.IconButton(BACK_LABEL, Glyph::Close, {Anchor::TopRight, {-24.f, -12.f}, {kControl, kControl}}, back)) Hide();
  // The button appears only when a callback has been set, so the call below never meets an empty
  // function.
  if (onStores) {
    ButtonStyle stores = ButtonStyle::Info();
    stores.textSize = TextSize::Body;
    if (ui.Button(STORES_LABEL, {Anchor::TopLeft, {24.f, -12.f}, {kStoresWidth, kControl}}, stores)) onStores();
  }
  ui.ScrollList(list_, {Anchor::TopLeft, {kSide, -kHeader}, {width - 2.f * kSide, height - kHeader - kBottom}});
}

}  // namespace tb
