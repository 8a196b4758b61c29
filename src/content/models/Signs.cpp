/*
 * Turns a text and a style into a cached, textured material. SignMaterial limits the aspect, looks
 * the result up by Key, and otherwise clones a library material and gives it a deferred texture.
 * The painter runs later, with its own copy of the text and style but a plain pointer to the
 * library, which must still be alive then.
 */
#include "content/models/Signs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/models/ModelLibrary.h"
#include "content/models/Paint.h"
#include "platform/render/Font.h"
#include "platform/render/Texture.h"

namespace tb {

namespace {
std::string Key(std::string_view text, float aspect, const SignStyle& s) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "sign:%.3f:%d:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%d:%.2f:", aspect, s.pixelHeight,
                s.background.r, s.background.g, s.background.b, s.ink.r, s.ink.g, s.ink.b, s.border.a, s.outline,
                int(s.glow), s.margin);
  // The text is joined on outside the fixed buffer, so a long one is not cut short.
  return std::string(buf) + std::string(text);
}
}  // namespace

MaterialPtr SignMaterial(ModelLibrary& library, std::string_view text, float aspect, const SignStyle& style) {
  // Limited before the key is made, so aspects of 20 and 30 both become 16 and share a material.
  aspect = std::isfinite(aspect) ? std::clamp(aspect, 0.1f, 16.f) : 1.f;
  return library.CachedMaterial(Key(text, aspect, style), [&] {
    auto mat = library.Material(style.glow ? MaterialKind::Glow : MaterialKind::Solid)->Clone();
    // Painted when the sign is first drawn.
    auto tex = Texture::Deferred([text = std::string(text), aspect, style, lib = &library] {
      const int h = std::clamp(style.pixelHeight, 16, 512);
      // Height 128 at aspect 2.5 gives 320; height 512 at aspect 16 would give 8192 and stops at
      // 2048.
      const int w = std::clamp(int(std::lround(float(h) * aspect)), 16, 2048);
      Image img(w, h, style.background);
      const float fw = float(w), fh = float(h);
      if (style.border.a > 0.f) {
        const float inset = fh * 0.05f;
        Paint::FillRoundedRect(img, {inset, inset, fw - 2.f * inset, fh - 2.f * inset}, fh * 0.1f, style.border);
        // Leaves a ring of the border colour one inset wide, 6.4 pixels at height 128.
        Paint::FillRoundedRect(img, {inset * 2.f, inset * 2.f, fw - 4.f * inset, fh - 4.f * inset}, fh * 0.08f,
                               style.background);
      }
      if (const Font* font = lib->LabelFont()) {
        const float m = fh * style.margin;
        Paint::Text(img, *font, text, {m, m, fw - 2.f * m, fh - 2.f * m}, style.ink,
                    {.outline = style.outline, .outlineColor = style.outlineColor});
      }
      return img;
    });
    tex->wrap = TextureWrap::Clamp;
    mat->texture = tex;
    mat->doubleSided = false;
    return mat;
  });
}

}  // namespace tb
