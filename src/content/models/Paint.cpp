/*
 * Draws shapes, text and pictures into 8-bit RGBA images, with no state kept between calls. The
 * fill functions first clip their rectangle to a span of whole pixels, then work out a colour or
 * coverage for each pixel and pass it to Blend, so later calls lie over earlier ones. Text takes
 * its glyph quads from the font's layout and derives coverage from the distance field in the font
 * atlas. Grain and Blit change pixels directly, without blending.
 */
#include "content/models/Paint.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Font.h"
#include "platform/render/TextMesh.h"

namespace tb::Paint {

namespace {

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.f)); }

// Pixels covered by the rectangle, clipped to the image.
struct Span {
  // x1 and y1 are one past the last pixel, so equal ends mean an empty span.
  int x0, y0, x1, y1;
};
Span Clip(const Image& img, const Rect& r) {
  // Written as !(w > 0) so that NaN is refused along with zero and negative sizes.
  if (!(r.w > 0.f) || !(r.h > 0.f) || !std::isfinite(r.x) || !std::isfinite(r.y)) return {0, 0, 0, 0};
  if (!std::isfinite(r.w) || !std::isfinite(r.h)) return {0, 0, 0, 0};
  // Clamped in floating point first: far-off rectangles must not overflow the conversion.
  auto clampTo = [](float v, int hi) { return int(std::clamp(v, 0.f, float(hi))); };
  // Rounds outwards so partly covered pixels are included: x = 2.3 with w = 1.5 gives 2 to 4, that
  // is pixels 2 and 3.
  const int x0 = clampTo(std::floor(r.x), img.width), y0 = clampTo(std::floor(r.y), img.height);
  const int x1 = clampTo(std::ceil(r.x + r.w), img.width), y1 = clampTo(std::ceil(r.y + r.h), img.height);
  return {x0, y0, std::max(x0, x1), std::max(y0, y1)};
}

// Smoothstep from 0 at e0 to 1 at e1. The two must differ; Text keeps them at least 6 apart.
float Smooth(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.f - 2.f * t);
}

// Bilinear sample of the font's distance field (0..255), atlas uv with v = 0 at the first row.
float SampleAtlas(const Font& font, Vec2 uv) {
  const int w = font.atlasWidth(), h = font.atlasHeight();
  const auto& a = font.atlas();
  // Texel centres lie at half positions, hence the -0.5. At uv 0 this gives -0.5, so the left
  // neighbour is -1, which `at` clamps to the edge texel.
  const float fx = uv.x * float(w) - 0.5f, fy = uv.y * float(h) - 0.5f;
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const float tx = fx - float(x0), ty = fy - float(y0);
  auto at = [&](int x, int y) -> float {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return float(a[std::size_t(y) * std::size_t(w) + std::size_t(x)]);
  };
  const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
  const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
  return top + (bottom - top) * ty;
}

}  // namespace

float Luminance(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Yellow (1, 1, 0) has luminance 0.93 and gets dark ink; pure red has 0.21 and gets white.
Color Contrasting(const Color& bg) { return Luminance(bg) > 0.55f ? Color(0.12f, 0.12f, 0.14f, 1.f) : Colors::White; }

Color Mix(const Color& a, const Color& b, float t) { return a + (b - a) * Clamp01(t); }

Color Shade(const Color& c, float f) {
  // Up to 1 the factor multiplies; above 1 the excess is the share of white mixed in. A channel of
  // 0.5 becomes 0.25 at factor 0.5 and 0.65 at 1.3, and factors from 2 up give plain white. Alpha
  // is kept.
  if (f <= 1.f) return Color(Vec3(c) * std::max(f, 0.f), c.a);
  return Color(glm::mix(Vec3(c), Vec3(1.f), Clamp01(f - 1.f)), c.a);
}

void Blend(Image& img, int x, int y, const Color& c, float coverage) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height || img.Empty()) return;
  const float a = Clamp01(c.a * coverage);
  if (a <= 0.f) return;
  std::uint8_t* p = &img.pixels[(std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4];
  const float da = float(p[3]) / 255.f;
  // Source-over with colours not premultiplied, hence the division by the resulting alpha. White
  // at half coverage on a clear pixel gives alpha 0.5 and a colour of 0.5 / 0.5 = 1, so edges on
  // clear images stay white instead of turning grey.
  const float oa = a + da * (1.f - a);
  for (int i = 0; i < 3; ++i) {
    const float d = float(p[i]) / 255.f;
    const float o = oa > 0.f ? (c[i] * a + d * da * (1.f - a)) / oa : 0.f;
    p[i] = ToByte(o);
  }
  p[3] = ToByte(oa);
}

void FillRect(Image& img, const Rect& r, const Color& c) {
  const Span s = Clip(img, r);
  for (int y = s.y0; y < s.y1; ++y)
    for (int x = s.x0; x < s.x1; ++x) {
      // Partial coverage at fractional edges keeps thin lines even.
      const float cx = std::min(float(x + 1), r.x + r.w) - std::max(float(x), r.x);
      // The overlap in each direction is measured, then multiplied: a rectangle from x 2.3 to 3.8
      // covers 0.7 of column 2 and 0.8 of column 3.
      const float cy = std::min(float(y + 1), r.y + r.h) - std::max(float(y), r.y);
      Blend(img, x, y, c, Clamp01(cx) * Clamp01(cy));
    }
}

void FillRoundedRect(Image& img, const Rect& r, float radius, const Color& c) {
  const Span s = Clip(img, r);
  radius = std::clamp(radius, 0.f, std::min(r.w, r.h) * 0.5f);
  for (int y = s.y0; y < s.y1; ++y)
    for (int x = s.x0; x < s.x1; ++x) {
      const float px = float(x) + 0.5f, py = float(y) + 0.5f;
      // qx and qy tell how far the pixel centre lies beyond the inner rectangle, which is the
      // outline shrunk by the radius. Both are 0 inside it; in a corner they form the vector from
      // the centre of the arc.
      const float qx = std::max(std::abs(px - (r.x + r.w * 0.5f)) - (r.w * 0.5f - radius), 0.f);
      const float qy = std::max(std::abs(py - (r.y + r.h * 0.5f)) - (r.h * 0.5f - radius), 0.f);
      const float d = std::sqrt(qx * qx + qy * qy) - radius;
      // Signed distance to the rounded edge; half a pixel of smoothing.
      const float edgeX = std::min(px - r.x, r.x + r.w - px), edgeY = std::min(py - r.y, r.y + r.h - py);
      // Small radii need the distance to the nearest side: with radius 0, d would be 0 all over
      // the inside and fill it at half strength.
      const float cover = radius > 0.5f ? Clamp01(0.5f - d) : Clamp01(std::min(edgeX, edgeY) + 0.5f);
      Blend(img, x, y, c, cover);
    }
}

void FillCircle(Image& img, const Vec2& centre, float radius, const Color& c) {
  // A square whose radius is half its side has no straight parts left, so the rounded rectangle is
  // a circle.
  FillRoundedRect(img, {centre.x - radius, centre.y - radius, radius * 2.f, radius * 2.f}, radius, c);
}

void FillGradient(Image& img, const Rect& r, const Color& top, const Color& bottom) {
  const Span s = Clip(img, r);
  for (int y = s.y0; y < s.y1; ++y) {
    // Measured at the row's centre: 100 pixels high, the first row gets 0.005 and the last 0.995.
    // A height of 1 or less takes the top colour.
    const float t = r.h > 1.f ? (float(y) + 0.5f - r.y) / r.h : 0.f;
    const Color c = Mix(top, bottom, t);
    for (int x = s.x0; x < s.x1; ++x) Blend(img, x, y, c);
  }
}

void Grain(Image& img, const Rect& r, float amount, std::uint32_t seed) {
  const Span s = Clip(img, r);
  // The added constant keeps seed 0 from giving a zero state, which the xorshift below could never
  // leave. The same seed over the same clipped area repeats the same speckle.
  std::uint32_t h = seed * 2654435761u + 12345u;
  for (int y = s.y0; y < s.y1; ++y)
    for (int x = s.x0; x < s.x1; ++x) {
      h ^= h << 13;
      h ^= h >> 17;
      h ^= h << 5;
      // Ranges over plus or minus half of `amount`: 0.1 shifts a channel by at most 0.05. One
      // value serves all three channels, so brightness varies rather than hue.
      const float n = (float(h & 0xFFFF) / 65535.f - 0.5f) * amount;
      std::uint8_t* p = &img.pixels[(std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4];
      for (int i = 0; i < 3; ++i) p[i] = ToByte(float(p[i]) / 255.f + n);
    }
}

void Blit(Image& dst, const Image& src, int x0, int y0, int w, int h) {
  if (src.Empty() || dst.Empty() || w <= 0 || h <= 0) return;
  auto at = [&](int px, int py) { return src.At(std::clamp(px, 0, src.width - 1), std::clamp(py, 0, src.height - 1)); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Maps pixel centres to pixel centres: shrinking 4 pixels to 2, x = 0 lands on 0.5, halfway
      // between source pixels 0 and 1.
      const float sx = (float(x) + 0.5f) * float(src.width) / float(w) - 0.5f;
      const float sy = (float(y) + 0.5f) * float(src.height) / float(h) - 0.5f;
      const int ix = int(std::floor(sx)), iy = int(std::floor(sy));
      const float tx = sx - float(ix), ty = sy - float(iy);
      const Color c = glm::mix(glm::mix(at(ix, iy), at(ix + 1, iy), tx), glm::mix(at(ix, iy + 1), at(ix + 1, iy + 1), tx), ty);
      dst.Set(x0 + x, y0 + y, c);
    }
}

float Text(Image& img, const Font& font, std::string_view text, const Rect& r, const Color& color,
           const TextStyle& style) {
  if (text.empty() || !(r.w > 1.f) || !(r.h > 1.f) || img.Empty() || font.atlas().empty()) return 0.f;
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w) || !std::isfinite(r.h)) return 0.f;
  // Nothing of a rectangle entirely off the image can show.
  if (r.x >= float(img.width) || r.y >= float(img.height) || r.x + r.w <= 0.f || r.y + r.h <= 0.f) return 0.f;
  const TextLayout layout = font.Layout(text, style.alignLeft ? TextAlignment::Left : TextAlignment::Center,
                                        TextVerticalAlignment::Middle);
  // Measured in line heights: text 4 wide and 1 high in a 224 by 80 rectangle scales by min(56,
  // 80) = 56, so the width decides.
  const Vec2 size = layout.max - layout.min;
  if (layout.quads.empty() || size.x <= 0.f || size.y <= 0.f) return 0.f;
  // Line units to pixels: as large as fits, capped by the style.
  float scale = std::min(r.w / size.x, r.h / size.y);
  if (style.maxLineHeight > 0.f) scale = std::min(scale, style.maxLineHeight);
  // Under half a pixel per line nothing would be legible; leaving here also keeps the divisions by
  // `scale` below within bounds.
  if (!(scale > 0.5f)) return 0.f;
  const Vec2 centre(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
  const Vec2 mid = (layout.min + layout.max) * 0.5f;
  const float leftX = r.x;
  // Layout y is up; image y is down.
  auto toImage = [&](Vec2 p) {
    const float x = style.alignLeft ? leftX + (p.x - layout.min.x) * scale : centre.x + (p.x - mid.x) * scale;
    return Vec2(x, centre.y - (p.y - mid.y) * scale);
  };
  // The field's value changes by about 21 per atlas pixel at the atlas's size (6-pixel reach);
  // one line is about 56 atlas pixels.
  const float atlasPerPixel = 56.f / scale;
  // Half the width of the edge blend, in field values, kept to about one image pixel in all: 11 at
  // 56 pixels per line, 22 at 28. The limits stop it vanishing on large text or swallowing the
  // field on tiny text.
  const float soft = std::clamp(11.f * atlasPerPixel, 3.f, 90.f);
  // The cap keeps the outline's threshold at 8 or more, above the field's zero. It is reached at
  // about 0.1 of a line, so a wider outline such as 0.25 looks the same.
  const float outlineReach = style.outline > 0.f ? std::min(style.outline * 56.f * 21.3f, 120.f) : 0.f;

  auto pass = [&](bool outlinePass) {
    for (const GlyphQuad& q : layout.quads) {
      const Vec2 a = toImage(q.min), b = toImage(q.max);  // a: bottom-left, b: top-right in image space
      const float grow = outlinePass ? outlineReach / 21.3f / atlasPerPixel : 0.f;
      auto clampTo = [](float v, int hi) { return int(std::clamp(v, 0.f, float(hi))); };
      const int x0 = clampTo(std::floor(std::min(a.x, b.x) - grow), img.width);
      const int x1 = clampTo(std::ceil(std::max(a.x, b.x) + grow), img.width);
      const int y0 = clampTo(std::floor(std::min(a.y, b.y) - grow), img.height);
      const int y1 = clampTo(std::ceil(std::max(a.y, b.y) + grow), img.height);
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          const float tx = (float(x) + 0.5f - a.x) / (b.x - a.x);
          // Image y runs down, so b.y is less than a.y and both differences are negative; ty still
          // goes from 0 at the glyph's bottom to 1 at its top.
          const float ty = (float(y) + 0.5f - a.y) / (b.y - a.y);
          if (tx < 0.f || tx > 1.f || ty < 0.f || ty > 1.f) {
            if (!outlinePass) continue;
          }
          const Vec2 uv(q.uvMin.x + (q.uvMax.x - q.uvMin.x) * Clamp01(tx), q.uvMin.y + (q.uvMax.y - q.uvMin.y) * Clamp01(ty));
          float d = SampleAtlas(font, uv);
          if (tx < 0.f || tx > 1.f || ty < 0.f || ty > 1.f) d = 0.f;
          // 128 marks the glyph's edge. A lower threshold takes in points further out: outline
          // 0.05 gives a reach of about 60 and an edge near 68.
          const float edge = outlinePass ? 128.f - outlineReach : 128.f;
          const float cover = Smooth(edge - soft, edge + soft, d);
          if (cover > 0.f) Blend(img, x, y, outlinePass ? style.outlineColor : color, cover);
        }
    }
  };
  // All outlines go down before any fill, so the outline of one letter cannot cover the face of
  // its neighbour.
  if (outlineReach > 0.f) pass(true);
  pass(false);
  return scale;
}

}  // namespace tb::Paint
