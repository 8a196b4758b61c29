/*
 * Draws the HUD's recurring pieces: a call takes the frame's Ui and a Place, draws at once and
 * keeps nothing for the next frame. Icon lookups go through IconSprite, which reads the shared
 * Icons component; DrawIcon and SetButtonIcon test the texture it returns and turn to StandInGlyph
 * when there is none, so callers need no check of their own.
 */
#include "kit/HudStyle.h"

#include <cmath>
#include <algorithm>
#include <cstdio>

namespace tb::hud {

ui::Ui::Scope Chip(ui::Ui& ui, std::string_view id, const ui::Place& place, float alpha) {
  ui::PanelStyle style = ui::PanelStyle::Hud();
  style.radius = 30.f;
  style.alpha = alpha;
  return ui.Panel(id, place, style);
}

void Badge(ui::Ui& ui, const ui::Place& place, Color color, std::string_view text, ui::Glyph glyph) {
  auto group = ui.Group(text.empty() ? std::string_view("badge") : text, place);
  ui.Solid(ui::Place::Fill(), color, -1.f);
  const float size = std::min(place.size.x, place.size.y);
  // A glyph wins over the text, which then only names the group.
  if (glyph != ui::Glyph::None) {
    ui.Icon(glyph, {ui::Anchor::Center, {0.f, 0.f}, {size * 0.56f, size * 0.56f}}, ui::Palette::InkLight);
    return;
  }
  ui.Text(text, ui::Place::Fill(), ui::TextStyle::Of(size * 0.6f, ui::Palette::InkLight, ui::Align::Center, true));
}

bool NamedButton(ui::Ui& ui, std::string_view name, std::string_view text, const ui::Place& place,
                 const ui::ButtonStyle& style) {
  // The real button is drawn under `name` with an empty face and `text` is laid over it, so a
  // changing text leaves the button's identity alone.
  ui::ButtonStyle hidden = style;
  hidden.showLabel = false;
  hidden.glyph = ui::Glyph::None;  // the face shows the text alone
  hidden.icon = {};
  const bool pressed = ui.Button(name, place, hidden);
  const float height = place.size.y;
  ui::TextStyle ts = ui::TextStyle::Of(std::min(height * 0.4f, 46.f), style.interactable ? style.text : ui::Palette::DisabledInk,
                                       ui::Align::Center, true);
  ui::Place label = place;
  label.size.x -= 2.f * std::min(height * 0.3f, 30.f);
  label.size.y -= height * 0.1f;
  // Keep the label centred on the button's face (the face stands a little above the lip).
  const ui::Rect r = ui.Resolve(place);
  const ui::Rect l = ui.Resolve(label);
  const float s = ui.Scale() > 0.f ? ui.Scale() : 1.f;
  // Shrinking the label's box moves its centre when the place hangs from an edge or corner, so the
  // difference is added back. Dividing by the scale turns resolved pixels into units, and y
  // changes sign because a Place counts up while a Rect counts down.
  label.position += Vec2((r.Center().x - l.Center().x) / s, -((r.Center().y - height * 0.04f * s) - l.Center().y) / s);
  ui.Text(text, label, ts);
  return pressed;
}

ui::Sprite IconSprite(Icon icon) {
  // Count is the array's length, not an entry: looking it up would read past the end.
  if (icon == Icon::Count || !Icons::Instance) return {};
  return Icons::Instance->Get(icon);
}

ui::Glyph StandInGlyph(Icon icon) {
  switch (icon) {
    case Icon::Energy: return ui::Glyph::Star;
    case Icon::StoreLevel: return ui::Glyph::Up;
    case Icon::Bank: return ui::Glyph::Lock;
    case Icon::Ad: return ui::Glyph::Right;
    case Icon::DayResults: return ui::Glyph::Menu;
    case Icon::Count: break;
  }
  return ui::Glyph::None;
}

void DrawIcon(ui::Ui& ui, Icon icon, const ui::Place& place, Color color) {
  const ui::Sprite sprite = IconSprite(icon);
  if (sprite.texture != 0)
    ui.Image(sprite, place, color);
  else
    ui.Icon(StandInGlyph(icon), place, color);
}

void SetButtonIcon(ui::ButtonStyle& style, Icon icon) {
  const ui::Sprite sprite = IconSprite(icon);
  if (sprite.texture != 0) {
    style.icon = sprite;
    // Clears a glyph the style already carried, so that the picture replaces it.
    style.glyph = ui::Glyph::None;
  } else {
    style.glyph = StandInGlyph(icon);
  }
}

void Badge(ui::Ui& ui, const ui::Place& place, Color color, Icon icon) {
  auto group = ui.Group("badge", place);
  ui.Solid(ui::Place::Fill(), color, -1.f);
  const float size = std::min(place.size.x, place.size.y);
  DrawIcon(ui, icon, {ui::Anchor::Center, {0.f, 0.f}, {size * 0.62f, size * 0.62f}}, ui::Palette::InkLight);
}

// Offsets count up and right from the anchor, so both are negative to move inward: top 172 gives
// (-32, -172).
ui::Place RightColumn(float top, float height) {
  return {ui::Anchor::TopRight, {-kEdge, -top}, {kRightColumnWidth, height}};
}

}  // namespace tb::hud
