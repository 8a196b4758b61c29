// Private to the ui module: the shapes, glyphs and texts the widgets are drawn from.
#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/UiContext.h"

namespace tb::ui::detail {

float ClampRadius(const Rect& r, float radius);
void FillRound(ImDrawList* dl, const Rect& r, Color color, float alpha, float radius, ImDrawFlags flags = 0);
// A soft shadow under `r`, spread and offset in pixels.
void SoftShadow(ImDrawList* dl, const Rect& r, float radius, float alpha, float spread, float offsetY);
void DrawGlyph(ImDrawList* dl, Glyph glyph, Vec2 center, float size, Color color, float alpha);
void DrawSprite(ImDrawList* dl, const Sprite& sprite, const Rect& r, Color tint, float alpha, bool preserveAspect, float radius = 0.f);

// Where tagged text lands once fitted into `r`: the pixel size it is drawn at, the rectangle its
// lines cover and whether they stay inside `r`. None for an empty text or when no font is loaded.
struct TextExtent {
  float px = 0.f;
  Rect ink;
  bool fits = true;
};
std::optional<TextExtent> MeasureRichText(Context& ctx, std::string_view text, const Rect& r, const TextStyle& style);

// Lays out and draws tagged text in `r` (nothing when there is no draw list). Layouts are kept
// from frame to frame in ctx.texts.
void DrawRichText(Context& ctx, std::string_view text, const Rect& r, const TextStyle& style, float alpha);
// The width of plain text in the font for (bold, pixel size).
float TextWidth(Context& ctx, std::string_view text, bool bold, float pixelSize);

Color Shade(const Color& c, float factor);  // darker (factor < 1) or lighter (> 1) in RGB
Color MixColor(const Color& a, const Color& b, float t);

}  // namespace tb::ui::detail
