// Texture: an RGBA8 image the renderer can sample. The pixels stay on the CPU; the renderer
// uploads them the first time the texture is used and again after SetPixels / MarkChanged.
// A deferred texture paints its pixels only when they are first asked for.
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
  int width() const { return image().width; }
  int height() const { return image().height; }
  // Whether the pixels exist yet (false until a deferred texture is first used).
  bool Painted() const { return !paint_; }
  void SetPixels(Image image);
  void MarkChanged() { ++version_; }

  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Repeat;
  bool mipmaps = true;

  std::uint64_t uid() const { return uid_; }
  std::uint64_t version() const { return version_; }

 private:
  mutable Image image_;
  mutable std::function<Image()> paint_;  // set until a deferred texture is painted
  std::uint64_t uid_;
  std::uint64_t version_ = 1;
};

}  // namespace tb
