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

// The width left for a purchase row's names: between the picture and the right-hand group.
float NameWidth(const ui::Ui& ui);
// Draws a purchase row's right-hand group; returns -1 / +1 for the stepper, 2 for the add button.
// With `locked` the add button gives way to a lock.
int PurchaseControls(ui::Ui& ui, std::string_view key, std::string_view priceCaption, std::string_view priceText,
                     std::string_view amountText, std::string_view totalText, bool locked = false);

// The current container's size in reference units.
Vec2 Size(const ui::Ui& ui);
// The smallest canvas the computer's screens are laid out on, reference units.
inline constexpr Vec2 kDesktopMin{1920.f, 1080.f};
// A transparent frame over the whole window that the computer's screens are drawn in: on a canvas
// smaller than kDesktopMin (a large UI scale) its tabs, rows and bars would not fit, so there the
// frame is a kDesktopMin-sized canvas of the window's shape, shown as large as the window lets.
ui::Ui::Scope DesktopFrame(ui::Ui& ui);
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
