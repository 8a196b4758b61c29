// The HUD's shared look: where the corner groups sit, the dark chips the counters and the day
// display are drawn on, the money format every screen uses ("$12.50"), and the HUD's own icons
// (energy, store level, bank, ads, the day's results), one picture for each meaning.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/ui/Ui.h"

namespace tb::hud {

// What a HUD icon stands for. Each has its own picture (painted in the game's icon set); without
// pictures (headless) each is drawn as its stand-in glyph.
enum class Icon { Energy, StoreLevel, Bank, Ad, DayResults, Count };

// The pictures of the HUD's icons, set by the game's assembly (on the screens' object).
class Icons : public SingletonComponent<Icons> {
 public:
  std::array<ui::Sprite, std::size_t(Icon::Count)> sprites{};
  const ui::Sprite& Get(Icon icon) const { return sprites[std::size_t(icon)]; }
};

// The picture of `icon`, or an empty sprite when there is none.
ui::Sprite IconSprite(Icon icon);
// The glyph drawn for `icon` when it has no picture.
ui::Glyph StandInGlyph(Icon icon);
// Draws `icon` in `place`, tinted `color` (the pictures are white).
void DrawIcon(ui::Ui& ui, Icon icon, const ui::Place& place, Color color);
// Puts `icon` on a button's face, left of its label.
void SetButtonIcon(ui::ButtonStyle& style, Icon icon);

// Distance of the HUD from the screen's edges, reference units.
inline constexpr float kEdge = 32.f;
inline constexpr float kGap = 16.f;
// The top-left group: two counters side by side, the buttons under them.
inline constexpr float kChipHeight = 92.f;
inline constexpr float kCashChipWidth = 330.f;
inline constexpr float kRoundButton = 128.f;  // 48 dp and more
// The top-right column: the day display, the speed-up and the day-summary buttons.
inline constexpr float kRightColumnWidth = 420.f;
inline constexpr float kDayInfoHeight = 124.f;
inline constexpr float kRightButtonHeight = 112.f;  // with the gap, rows 48 dp apart

// Cards over the HUD (the summary, the settings) start this far down, below the notifications.
inline constexpr float kModalTop = 200.f;

// Sort orders of the HUD's layers (higher draws on top).
inline constexpr int kHudOrder = 100;
inline constexpr int kOverlayOrder = 110;
inline constexpr int kSummaryOrder = 600;

// A dark rounded chip over the 3D view, the parent of what is drawn next.
ui::Ui::Scope Chip(ui::Ui& ui, std::string_view id, const ui::Place& place, float alpha = 1.f);
// A coloured disc with a short text or glyph in it (the "$" of the cash counter).
void Badge(ui::Ui& ui, const ui::Place& place, Color color, std::string_view text, ui::Glyph glyph = ui::Glyph::None);
// A coloured disc with a HUD icon in it (the energy counter's bolt).
void Badge(ui::Ui& ui, const ui::Place& place, Color color, Icon icon);

// A button whose face shows `text` while scripts and the button list know it by `name` (for
// buttons whose text changes: "Stop! (12s)", "REFUND $10.00"). The face shows no glyph.
bool NamedButton(ui::Ui& ui, std::string_view name, std::string_view text, const ui::Place& place,
                 const ui::ButtonStyle& style = {});

// Where the top-right column's rows sit (row 0 is the day display).
ui::Place RightColumn(float top, float height);

}  // namespace tb::hud
