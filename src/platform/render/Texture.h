// Texture: an RGBA8 image the renderer can sample. The renderer uploads the pixels the first time
// the texture is used and again after SetPixels / MarkChanged.
// A deferred texture paints its pixels only when they are first asked for. Once uploaded, its CPU
// copy is let go (ReleasePixels) and painted again only if something reads it later; a texture
// that is read that way keeps its pixels from then on.
// Pixels are authored (sRGB) colours. Procedural helpers make the gradients and patterns the
// store uses (sky sets, labels) without any image files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/render/Image.h"

namespace tb {

enum class TextureFilter { Nearest, Linear };
enum class TextureWrap { Repeat, Clamp };

class Texture;
using TexturePtr = std::shared_ptr<Texture>;

class Texture {
 public:
  explicit Texture(Image image);
  // `rgba` holds width * height * 4 bytes, top row first; nullptr gives transparent black.
  static TexturePtr Create(int width, int height, const std::uint8_t* rgba = nullptr);
  static TexturePtr FromImage(Image image);
  // A texture painted the first time its pixels are asked for (by the renderer's upload, say):
  // without a renderer, procedural surfaces cost nothing.
  static TexturePtr Deferred(std::function<Image()> paint);
  // The same, when the painted size is known: width() and height() answer without painting.
  static TexturePtr Deferred(std::function<Image()> paint, int width, int height);

  // A 1 × 1 texture of one colour.
  static TexturePtr SolidColor(const Color& c);
  // A vertical gradient: `stops` are (height 0..1 from the bottom, colour), in any order.
  static TexturePtr VerticalGradient(std::vector<std::pair<float, Color>> stops, int height = 256);
  // A sky for the sky material: ground colour below the horizon, `horizon` at it, `zenith` above,
  // with an optional soft glow band just above the horizon.
  static TexturePtr SkyGradient(const Color& zenith, const Color& horizon, const Color& ground,
                                const Color& glow = Colors::Clear, int height = 256);
  // A checker pattern of `cells` × `cells` squares (for tests and placeholder surfaces).
  static TexturePtr Checker(const Color& a, const Color& b, int cells = 8, int size = 64);

  const Image& image() const;
  int width() const;
  int height() const;
  // Whether the pixels exist yet (false until a deferred texture is first used, and again after
  // ReleasePixels).
  bool Painted() const { return painted_; }
  // Whether the pixels can be painted again (a deferred texture), so that they may be let go.
  bool Repaintable() const { return static_cast<bool>(paint_); }
  // Lets go of the CPU copy of a repaintable texture (after its upload); false when it keeps them
  // (not repaintable, or read again after an earlier release).
  bool ReleasePixels();
  // The same for any texture, given a way to read the pixels back (the renderer's GPU copy): a
  // repaintable one is painted again as ever, another is read back through `readBack` the first
  // time its pixels are asked for after this, and keeps them from then on.
  bool ReleasePixels(std::function<Image()> readBack);
  void SetPixels(Image image);
  void MarkChanged() { ++version_; }

  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Repeat;
  bool mipmaps = true;

  std::uint64_t uid() const { return uid_; }
  std::uint64_t version() const { return version_; }

 private:
  mutable Image image_;
  std::function<Image()> paint_;  // a deferred texture's painter (none once SetPixels replaced it)
  mutable bool painted_ = true;
  mutable bool keepPixels_ = false;  // painted again after a release: read on the CPU, keep them
  mutable bool released_ = false;
  mutable int knownWidth_ = 0, knownHeight_ = 0;  // the size before painting, when known
  std::uint64_t uid_;
  std::uint64_t version_ = 1;
};

}  // namespace tb
