/*
 * Lays out the order portal's desktop and draws the parts its rows are built from. DesktopFor
 * turns a canvas size into rectangles, and PanelPlace turns the panel's into a Place. For a row,
 * RowHeightFor picks one line or two from the width, and RowPartsFor, called inside the finished
 * row, reads that choice back from the height, so the row must be created with the height
 * RowHeightFor gave. The drawing functions measure the current container through Size and report
 * presses only by their return values; changing amounts is left to the caller.
 */
#include "kit/PortalStyle.h"

#include <algorithm>
#include <cctype>

#include "kit/HudLayout.h"
#include "kit/HudStyle.h"

namespace tb::portal {

using namespace ui;

Ui::Scope DesktopFrame(Ui& ui) {
  PanelStyle frame;
  frame.background = Color(0.f);
  frame.shadow = false;
  return ui.Panel("DesktopFrame", Place::Fill(), frame);
}

// With Anchor::Fill the size is a difference from the parent's, and the position is the offset
// between the two centres, y up. On 1920 x 1080 the panel is 1560 x 900 at (320, 140), which gives
// position (140, -50) and size (-360, -180).
Place DesktopLayout::PanelPlace(float offsetX) const {
  const Vec2 centre = panel.Center() - canvas * 0.5f;
  return {Anchor::Fill, {centre.x + offsetX, -centre.y}, panel.Size() - canvas};
}

DesktopLayout DesktopFor(Vec2 canvas) {
  DesktopLayout l;
  l.canvas = glm::max(canvas, Vec2(1.f));
  // The one unit of slack keeps a canvas that rounding left just under 1920 x 1080 roomy.
  l.roomy = canvas.x >= kDesktopWide.x - 1.f && canvas.y >= kDesktopWide.y - 1.f;
  // A narrower column leaves the rows more of a narrow canvas.
  if (canvas.x < kDesktopWide.x - 1.f) l.tabWidth = 170.f;
  // Four buttons from the first one's top to 40 above the bottom; shorter ones when that is too low.
  const float room = canvas.y - l.tabTop - 40.f;
  // At a height of 1080 the room is 880 and the buttons need 672, so they keep their size. At 720
  // the room is 520: the gap drops to 16 and the height becomes (520 - 48) / 4 = 118.
  if (4.f * l.tabHeight + 3.f * l.tabGap > room) {
    l.tabGap = 16.f;
    l.tabHeight = std::clamp((room - 3.f * l.tabGap) * 0.25f, 96.f, 150.f);
  }
  // Right of the open tab's button (which slides out to x = 65), under the header.
  const float left = 65.f + l.tabWidth + 35.f;
  const float top = l.headerHeight + 20.f;
  const float right = l.roomy ? 40.f : 32.f;
  const float bottom = l.roomy ? 40.f : 24.f;
  // A 1280 x 720 canvas gets a panel of 978 x 556 at (270, 140). The lower limit of 1 keeps a tiny
  // canvas from producing a negative size.
  l.panel = Rect::FromPosSize({left, top}, {std::max(1.f, canvas.x - left - right), std::max(1.f, canvas.y - top - bottom)});
  return l;
}

// What is left for the names after the square picture (as wide as kRowHeight), the gaps and the
// right-hand group. With the purchase group's 936 units, a row of 1416 leaves exactly 300 and
// stays on one line; anything narrower wraps.
bool RowWraps(float rowWidth, float rightGroup) { return rowWidth - kRowHeight - 6.f - rightGroup - 24.f < kMinNameWidth; }

float RowHeightFor(float rowWidth, float rightGroup, float strip) {
  return RowWraps(rowWidth, rightGroup) ? kRowHeadHeight + strip : kRowHeight;
}

float ListRowWidth(const Ui& ui, float inset, float padding) { return Size(ui).x - 2.f * inset - 2.f * padding; }

RowParts RowPartsFor(const Ui& ui) {
  RowParts parts;
  const Vec2 size = Size(ui);
  // Half a unit absorbs rounding from the pixel conversion in Size. A one-line row returns the
  // defaults, where head and controls both fill the whole row.
  if (size.y <= kRowHeight + 0.5f) return parts;
  parts.wrapped = true;
  parts.head = {Anchor::Top, {0.f, 0.f}, {size.x, kRowHeadHeight}};
  parts.controls = {Anchor::Bottom, {0.f, 0.f}, {size.x, size.y - kRowHeadHeight}};
  return parts;
}

Vec2 Size(const Ui& ui) {
  // CurrentRect is in pixels; a scale of zero or less counts as 1 to avoid a bad division.
  const float scale = ui.Scale() > 0.f ? ui.Scale() : 1.f;
  return ui.CurrentRect().Size() / scale;
}

void RowCard(Ui& ui, bool locked) { ui.Solid(Place::Fill(), locked ? kRowLocked : kRow, 26.f); }

void Swatch(Ui& ui, const Place& place, Color color, std::string_view label, const Sprite& icon) {
  auto g = ui.Group("Swatch", place);
  if (icon.texture != 0) {
    ui.Solid(Place::Fill(), Palette::PanelAlt, 22.f);
    ui.Image(icon, Place::Fill(4.f));
    return;
  }
  ui.Solid(Place::Fill(), color, 22.f);
  std::string initials;
  // Takes the first two letters of the whole label, not one per word, and skips digits and spaces:
  // "Green Tea" gives "GR". The unsigned char casts matter because isalpha and toupper are
  // undefined for negative values.
  for (char c : label) {
    if (initials.size() >= 2) break;
    if (std::isalpha(static_cast<unsigned char>(c))) initials.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  // The channels add up to 3 for white; above 2.2 the tile is bright enough to need dark ink.
  const bool light = color.r + color.g + color.b > 2.2f;
  TextStyle style = TextStyle::Of(TextSize::Large, light ? Palette::Ink : Palette::InkLight, Align::Center, true);
  ui.Text(initials, Place::Fill(8.f), style);
}

void Caption(Ui& ui, const Place& place, std::string_view caption, std::string_view value, Color valueColor, Align align) {
  auto g = ui.Group(caption, place);
  const Vec2 size = Size(ui);
  ui.Text(caption, {Anchor::Top, {0.f, 0.f}, {size.x, size.y * 0.4f}}, TextStyle::Of(TextSize::Small, Palette::InkMuted, align));
  ui.Text(value, {Anchor::Bottom, {0.f, 0.f}, {size.x, size.y * 0.6f}}, TextStyle::Of(TextSize::Large, valueColor, align, true));
}

int Stepper(Ui& ui, const Place& place, std::string_view key, std::string_view amountText) {
  auto g = ui.Group(std::string("Stepper##") + std::string(key), place);
  ui.Solid(Place::Fill(), Palette::PanelAlt, -1.f);
  int result = 0;
  ButtonStyle side = ButtonStyle::Info().Silent();
  side.radius = -1.f;
  const float h = 84.f;
  // `key` keeps the button names of different rows apart. Both sides are drawn on each call,
  // whichever was pressed.
  if (ui.IconButton("-##" + std::string(key), Glyph::Minus, {Anchor::Left, {6.f, 0.f}, {h, h}}, side)) result = -1;
  if (ui.IconButton("+##" + std::string(key), Glyph::Plus, {Anchor::Right, {-6.f, 0.f}, {h, h}}, side)) result = +1;
  ui.Text(amountText, {Anchor::Center, {0.f, 0.f}, {100.f, 70.f}}, TextStyle::Of(TextSize::Large, Palette::Ink, Align::Center, true));
  return result;
}

float NameWidth(const Ui& ui, bool wrapped) {
  // The picture is square, so the container's height stands for its width; on a wrapped row the
  // container must be the head, not the whole row.
  const Vec2 size = Size(ui);
  if (wrapped) return std::max(160.f, size.x - size.y - 6.f - 24.f);
  return std::max(160.f, size.x - size.y - 6.f - kRowRightGroup - 24.f);
}

int PurchaseControls(Ui& ui, std::string_view key, std::string_view priceCaption, std::string_view priceText,
                     std::string_view amountText, std::string_view totalText, bool locked) {
  int result = 0;
  // The group's full widths where the container holds them (every one-line row); in a narrower
  // strip the price and total columns give way first, then the add button and the stepper.
  float priceW = kPriceWidth, totalW = kTotalWidth, addW = kAddWidth, stepperW = kStepperWidth;
  // How far the full group, plus 24 units of margin at its left, exceeds the container; negative
  // when there is room to spare.
  float over = kRowRightGroup + 24.f - Size(ui).x;
  // Takes what is still missing from one column, down to its least width, and leaves the rest to
  // the next call, so the call order is the order of sacrifice. In a container 860 wide 100 units
  // are missing: price and total give 40 each, the add button 20, the stepper nothing.
  auto give = [&over](float& width, float least) {
    const float d = std::clamp(over, 0.f, width - least);
    width -= d;
    over -= d;
  };
  give(priceW, 140.f);
  give(totalW, 140.f);
  give(addW, 190.f);
  give(stepperW, 240.f);
  // x walks left from the container's right end, each piece moving it by its own width and a gap,
  // so narrowed columns close up without holes.
  float x = -20.f;
  const std::string k(key);
  if (!locked) {
    ButtonStyle add = ButtonStyle::Primary().Silent();
    add.glyph = Glyph::Cart;
    if (ui.Button("Add##" + k, {Anchor::Right, {x, 0.f}, {addW, 96.f}}, add)) result = 2;
  } else {
    auto lock = ui.Group("Lock", {Anchor::Right, {x, 0.f}, {addW, 96.f}});
    ui.Solid(Place::Fill(), Palette::Disabled, 24.f);
    ui.Icon(Glyph::Lock, {Anchor::Left, {22.f, 0.f}, {44.f, 44.f}}, Palette::InkMuted);
    ui.Text("Locked", {Anchor::Right, {-20.f, 0.f}, {addW - 90.f, 60.f}}, TextStyle::Of(TextSize::Body, Palette::InkMuted, Align::Center, true));
  }
  x -= addW + 24.f;
  Caption(ui, {Anchor::Right, {x, 0.f}, {totalW, 100.f}}, "Total", totalText);
  x -= totalW + 16.f;
  const int step = Stepper(ui, {Anchor::Right, {x, 0.f}, {stepperW, 96.f}}, key, amountText);
  // A stepper press replaces an add press from the same call, since only one result can be
  // returned.
  if (step != 0) result = step;
  x -= stepperW + 16.f;
  Caption(ui, {Anchor::Right, {x, 0.f}, {priceW, 100.f}}, priceCaption, priceText);
  return result;
}

bool BuyOrOwned(Ui& ui, std::string_view label, bool buyShown, bool buyInteractable, bool owned) {
  const Place place{Anchor::Right, {-24.f, 0.f}, {220.f, 96.f}};
  // A shown buy button takes precedence over `owned`; with neither set, nothing is drawn and the
  // result is false.
  if (buyShown) return ui.Button(label, place, ButtonStyle::Primary().Silent().Interactable(buyInteractable));
  if (owned) {
    auto badge = ui.Group("Owned", place);
    ui.Solid(Place::Fill(), Rgb(0xE3F3DD), 24.f);
    ui.Icon(Glyph::Check, {Anchor::Left, {24.f, 0.f}, {40.f, 40.f}}, Palette::Primary);
    ui.Text("Owned", {Anchor::Right, {-24.f, 0.f}, {130.f, 60.f}}, TextStyle::Of(TextSize::Body, Palette::Primary, Align::Center, true));
  }
  return false;
}

}  // namespace tb::portal
