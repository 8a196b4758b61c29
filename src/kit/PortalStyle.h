// The look of the computer's order portal, shared by its screens and rows: the monitor's colours,
// the row card, and the small pieces rows are made of (a stepper, a price block, an icon).
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/Ui.h"

namespace tb::portal {

// Sort orders of the computer's screens (above the HUD, below notifications).
inline constexpr int kPortalOrder = 300;
inline constexpr int kCartOrder = 310;
inline constexpr int kCanvasOrder = 320;
inline constexpr int kLeaveOrder = 330;
inline constexpr int kDeliveryPanelOrder = 105;

// The monitor's desktop and the cards on it.
inline constexpr Color kDesktop = ui::Rgb(0x15202E);
inline constexpr Color kDesktopTop = ui::Rgb(0x1B2A3F);
inline constexpr Color kCard = ui::Rgb(0xF7F5F0);
inline constexpr Color kRow = ui::Rgb(0xFFFFFF);
inline constexpr Color kRowLocked = ui::Rgb(0xE4E6EA);

inline constexpr float kRowHeight = 150.f;
inline constexpr float kStepperWidth = 270.f;
// A purchase row's right-hand group: price, stepper, total and the add button, with their gaps.
inline constexpr float kPriceWidth = 180.f;
inline constexpr float kTotalWidth = 180.f;
inline constexpr float kAddWidth = 230.f;
inline constexpr float kRowRightGroup = 20.f + kAddWidth + 24.f + kTotalWidth + 16.f + kStepperWidth + 16.f + kPriceWidth;

// The width left for a purchase row's names in its head (the current container): between the
// picture and the right-hand group, or, on a wrapped row, to the head's right end.
float NameWidth(const ui::Ui& ui, bool wrapped = false);
// Draws a purchase row's right-hand group at the right end of the current container, narrowed
// to fit it when it is a wrapped row's strip; returns -1 / +1 for the stepper, 2 for the add
// button. With `locked` the add button gives way to a lock.
int PurchaseControls(ui::Ui& ui, std::string_view key, std::string_view priceCaption, std::string_view priceText,
                     std::string_view amountText, std::string_view totalText, bool locked = false);

// The current container's size in reference units.
Vec2 Size(const ui::Ui& ui);
// The canvas the computer's screens have their roomy look on.
inline constexpr Vec2 kDesktopWide{1920.f, 1080.f};
// A transparent frame over the whole window that the computer's screens are drawn in. They are
// laid out on the real canvas, so they grow with the UI scale like every other screen; what a
// canvas smaller than the reference 1920 x 1080 cannot hold side by side goes on two lines.
ui::Ui::Scope DesktopFrame(ui::Ui& ui);

// Where the desktop's pieces go for the canvas it has (canvas units, y down). A canvas of the
// reference size or more keeps the roomy look; a narrower one has a narrower tab column, a lower
// one shorter tab buttons, so the four tabs and the open tab's panel always fit.
struct DesktopLayout {
  Vec2 canvas{1920.f, 1080.f};
  bool roomy = true;
  float headerHeight = 120.f;
  // The tab buttons down the left side: their size, the gap between them, the first one's top.
  float tabWidth = 220.f;
  float tabHeight = 150.f;
  float tabGap = 24.f;
  float tabTop = 160.f;
  // The open tab's panel.
  ui::Rect panel;
  // A Place for the panel (drawn straight in the frame), moved `offsetX` to the right.
  ui::Place PanelPlace(float offsetX = 0.f) const;
};
DesktopLayout DesktopFor(Vec2 canvas);

// A purchase row's two parts: its head (the picture and the names) and its controls (price,
// stepper, buttons). A row wide enough keeps them on one line, the controls at the right end over
// the whole row; a narrower one would squeeze its names, so it takes two lines, the controls in a
// strip under the head.
inline constexpr float kMinNameWidth = 300.f;
inline constexpr float kRowHeadHeight = 136.f;
// The right-hand groups of the management rows: level needed, price, buy button.
inline constexpr float kLicenseRowRight = 700.f;
inline constexpr float kSectionRowRight = 760.f;
inline constexpr float kServiceRowRight = 700.f;
// The strips under a wrapped row's head: a purchase row's controls, a management row's.
inline constexpr float kControlsStrip = 108.f;
inline constexpr float kBuyStrip = 128.f;
// Whether a row this wide (reference units) takes two lines for a right-hand group this wide.
bool RowWraps(float rowWidth, float rightGroup);
// The height of such a row: kRowHeight on one line, the head and the strip on two.
float RowHeightFor(float rowWidth, float rightGroup, float strip = kControlsStrip);
// The width of the rows of a scroll list drawn with Place::Fill(inset) in the current container.
float ListRowWidth(const ui::Ui& ui, float inset, float padding);
struct RowParts {
  bool wrapped = false;
  ui::Place head = ui::Place::Fill();
  ui::Place controls = ui::Place::Fill();
};
// The parts of the row that is the current container (two lines when it is taller than kRowHeight).
RowParts RowPartsFor(const ui::Ui& ui);

// A white row card filling the current container.
void RowCard(ui::Ui& ui, bool locked = false);
// A row's picture: `icon` on a light tile, or, when there is no icon (headless, or none made), a
// square swatch of `color` with the first letters of `label`.
void Swatch(ui::Ui& ui, const ui::Place& place, Color color, std::string_view label, const ui::Sprite& icon = {});
// Two stacked texts: a small muted caption over a bold value.
void Caption(ui::Ui& ui, const ui::Place& place, std::string_view caption, std::string_view value,
             Color valueColor = ui::Palette::Ink, ui::Align align = ui::Align::Center);
// "-" amount "+": returns -1 or +1 when a side was pressed, else 0. `key` names the buttons:
// "-##<key>" and "+##<key>".
int Stepper(ui::Ui& ui, const ui::Place& place, std::string_view key, std::string_view amountText);
// A purchase row's right end: the buy button `label` while `buyShown` (pressable when
// `buyInteractable`), else an "Owned" badge when `owned`. True when the button was pressed.
bool BuyOrOwned(ui::Ui& ui, std::string_view label, bool buyShown, bool buyInteractable, bool owned);

}  // namespace tb::portal
