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
  const Vec2 canvas = glm::max(hud::Canvas(ui), Vec2(1.f));
  const float grow = std::max({1.f, kDesktopMin.x / canvas.x, kDesktopMin.y / canvas.y});
  // On a canvas of the reference size or more the frame is the window itself.
  if (grow <= 1.001f) return ui.Panel("DesktopFrame", Place::Fill(), frame);
  return ui.Panel("DesktopFrame", {Anchor::Center, {0.f, 0.f}, canvas * grow}, frame);
}

Vec2 Size(const Ui& ui) {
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
  for (char c : label) {
    if (initials.size() >= 2) break;
    if (std::isalpha(static_cast<unsigned char>(c))) initials.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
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
  if (ui.IconButton("-##" + std::string(key), Glyph::Minus, {Anchor::Left, {6.f, 0.f}, {h, h}}, side)) result = -1;
  if (ui.IconButton("+##" + std::string(key), Glyph::Plus, {Anchor::Right, {-6.f, 0.f}, {h, h}}, side)) result = +1;
  ui.Text(amountText, {Anchor::Center, {0.f, 0.f}, {100.f, 70.f}}, TextStyle::Of(TextSize::Large, Palette::Ink, Align::Center, true));
  return result;
}

float NameWidth(const Ui& ui) {
  const Vec2 size = Size(ui);
  return std::max(160.f, size.x - size.y - 6.f - kRowRightGroup - 24.f);
}

int PurchaseControls(Ui& ui, std::string_view key, std::string_view priceCaption, std::string_view priceText,
                     std::string_view amountText, std::string_view totalText, bool locked) {
  int result = 0;
  float x = -20.f;
  const std::string k(key);
  if (!locked) {
    ButtonStyle add = ButtonStyle::Primary().Silent();
    add.glyph = Glyph::Cart;
    if (ui.Button("Add##" + k, {Anchor::Right, {x, 0.f}, {kAddWidth, 96.f}}, add)) result = 2;
  } else {
    auto lock = ui.Group("Lock", {Anchor::Right, {x, 0.f}, {kAddWidth, 96.f}});
    ui.Solid(Place::Fill(), Palette::Disabled, 24.f);
    ui.Icon(Glyph::Lock, {Anchor::Left, {22.f, 0.f}, {44.f, 44.f}}, Palette::InkMuted);
    ui.Text("Locked", {Anchor::Right, {-20.f, 0.f}, {140.f, 60.f}}, TextStyle::Of(TextSize::Body, Palette::InkMuted, Align::Center, true));
  }
  x -= kAddWidth + 24.f;
  Caption(ui, {Anchor::Right, {x, 0.f}, {kTotalWidth, 100.f}}, "Total", totalText);
  x -= kTotalWidth + 16.f;
  const int step = Stepper(ui, {Anchor::Right, {x, 0.f}, {kStepperWidth, 96.f}}, key, amountText);
  if (step != 0) result = step;
  x -= kStepperWidth + 16.f;
  Caption(ui, {Anchor::Right, {x, 0.f}, {kPriceWidth, 100.f}}, priceCaption, priceText);
  return result;
}

bool BuyOrOwned(Ui& ui, std::string_view label, bool buyShown, bool buyInteractable, bool owned) {
  const Place place{Anchor::Right, {-24.f, 0.f}, {220.f, 96.f}};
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
