// Paint: drawing into images on the CPU, for the store's labels, signs, price cards, front pages
// and the icons made without a renderer.
//
//   Image img(256, 128, Colors::White);
//   Paint::FillRoundedRect(img, {8, 8, 240, 112}, 12.f, accent);
//   Paint::Text(img, *font, "SOUP", {16, 20, 224, 80}, Colors::White, {.outline = 0.25f});
//
// Rectangles are (x, y, width, height) in pixels, y down. Everything is clipped to the image, and
// empty or odd rectangles draw nothing.
#pragma once

#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/Image.h"

namespace tb {

class Font;

namespace Paint {

struct Rect {
  float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
};

struct TextStyle {
  float outline = 0.f;          // outline width as a fraction of the line height; 0 none
  Color outlineColor = Colors::Black;
  float maxLineHeight = 0.f;    // pixels; 0: as large as fits
  bool alignLeft = false;       // left instead of centred
};

// Alpha-blends `c` over the pixel.
void Blend(Image& img, int x, int y, const Color& c, float coverage = 1.f);
void FillRect(Image& img, const Rect& r, const Color& c);
void FillRoundedRect(Image& img, const Rect& r, float radius, const Color& c);
void FillCircle(Image& img, const Vec2& centre, float radius, const Color& c);
// A vertical gradient from `top` to `bottom` over the rectangle.
void FillGradient(Image& img, const Rect& r, const Color& top, const Color& bottom);
// Light, even speckle over the rectangle (card, paper, cardboard), `amount` 0..1.
void Grain(Image& img, const Rect& r, float amount, std::uint32_t seed);

// Pastes `src` resampled (bilinear) into the rectangle x, y, w, h of `dst`, replacing its pixels.
void Blit(Image& dst, const Image& src, int x, int y, int w, int h);

// Text (one or more lines) scaled to fit the rectangle and centred in it. Returns the scale used
// (pixels per line), 0 when nothing was drawn.
float Text(Image& img, const Font& font, std::string_view text, const Rect& r, const Color& color,
           const TextStyle& style = {});

// The colour (dark ink or white) that reads best on `background`.
Color Contrasting(const Color& background);
// Relative luminance of an authored colour, 0..1.
float Luminance(const Color& c);
Color Mix(const Color& a, const Color& b, float t);
Color Shade(const Color& c, float factor);  // factor < 1 darker, > 1 lighter (towards white)

}  // namespace Paint
}  // namespace tb
