/*
 * Keeps a texture's pixels on the CPU, either held from the start or produced on demand by a
 * stored painter, and builds simple procedural images. Reads go through image(), which runs the
 * painter when the pixels are absent, while ReleasePixels drops them and relies on that same path
 * to bring them back. Images from the constructor, SetPixels or a painter pass through Valid
 * first, so the renderer gets at least one pixel.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tb {

namespace {
std::uint64_t NextTextureUid() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

Color Sample(const std::vector<std::pair<float, Color>>& stops, float t) {
  if (stops.empty()) return Colors::White;
  if (t <= stops.front().first) return stops.front().second;
  if (t >= stops.back().first) return stops.back().second;
  for (std::size_t i = 1; i < stops.size(); ++i)
    if (t <= stops[i].first) {
      const float span = stops[i].first - stops[i - 1].first;
      const float k = span > 1e-6f ? (t - stops[i - 1].first) / span : 1.f;
      return glm::mix(stops[i - 1].second, stops[i].second, k);
    }
  return stops.back().second;
}

// A valid image: a missing or broken one becomes a single white pixel.
Image Valid(Image img) {
  if (img.Empty()) return Image(1, 1, Colors::White);
  // Cuts or pads the buffer to four bytes per pixel, so its length agrees with the stated size.
  img.pixels.resize(std::size_t(img.width) * img.height * 4);
  return img;
}
}  // namespace

Texture::Texture(Image image) : image_(Valid(std::move(image))), uid_(NextTextureUid()) {}

TexturePtr Texture::Deferred(std::function<Image()> paint) {
  auto t = std::make_shared<Texture>(Image(1, 1, Colors::White));
  t->paint_ = std::move(paint);
  // The constructor marks its image as painted, so the placeholder is emptied and the flag cleared
  // by hand.
  t->painted_ = false;
  t->image_ = Image();
  return t;
}

TexturePtr Texture::Deferred(std::function<Image()> paint, int width, int height) {
  TexturePtr t = Deferred(std::move(paint));
  if (width > 0 && height > 0) {
    t->knownWidth_ = width;
    t->knownHeight_ = height;
  }
  return t;
}

const Image& Texture::image() const {
  if (!painted_) {
    // Set before the painter runs, so a painter that reads this same texture gets the empty image
    // instead of recursing.
    painted_ = true;
    // The first paint comes before any release and does not pin the pixels; a paint after one
    // does.
    if (released_) keepPixels_ = true;
    image_ = Valid(paint_ ? paint_() : Image());
    knownWidth_ = image_.width;
    knownHeight_ = image_.height;
  }
  return image_;
}

int Texture::width() const { return painted_ || knownWidth_ <= 0 ? image().width : knownWidth_; }
int Texture::height() const { return painted_ || knownHeight_ <= 0 ? image().height : knownHeight_; }

bool Texture::ReleasePixels() {
  if (!paint_ || keepPixels_ || !painted_) return false;
  // The size is noted before the image goes, so width() and height() still answer without
  // repainting.
  knownWidth_ = image_.width;
  knownHeight_ = image_.height;
  image_ = Image();
  painted_ = false;
  released_ = true;
  return true;
}

bool Texture::ReleasePixels(std::function<Image()> readBack) {
  if (paint_) return ReleasePixels();
  if (!readBack || keepPixels_ || !painted_) return false;
  // The read-back becomes the painter, which makes the texture repaintable from here on. The
  // checks above come first so that a refused release leaves no painter behind.
  paint_ = std::move(readBack);
  return ReleasePixels();
}

TexturePtr Texture::Create(int width, int height, const std::uint8_t* rgba) {
  Image img(std::max(width, 0), std::max(height, 0));
  if (rgba && !img.Empty()) std::copy(rgba, rgba + img.pixels.size(), img.pixels.begin());
  return std::make_shared<Texture>(std::move(img));
}

TexturePtr Texture::FromImage(Image image) { return std::make_shared<Texture>(std::move(image)); }

void Texture::SetPixels(Image image) {
  // With the old painter still in place, a release and a later read would bring the old picture
  // back.
  paint_ = nullptr;
  painted_ = true;
  image_ = Valid(std::move(image));
  MarkChanged();
}

TexturePtr Texture::SolidColor(const Color& c) { return FromImage(Image(1, 1, c)); }

TexturePtr Texture::VerticalGradient(std::vector<std::pair<float, Color>> stops, int height) {
  height = std::clamp(height, 2, 4096);
  std::sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Image img(4, height);
  for (int y = 0; y < height; ++y) {
    // Samples at row centres: with 256 rows, row 0 is at about 0.998 and row 255 at about 0.002.
    const float t = 1.f - (float(y) + 0.5f) / float(height);  // row 0 is the top
    const Color c = Sample(stops, t);
    for (int x = 0; x < 4; ++x) img.Set(x, y, c);
  }
  auto tex = FromImage(std::move(img));
  // Repeating would let linear filtering blend the top row with the bottom one.
  tex->wrap = TextureWrap::Clamp;
  tex->mipmaps = false;
  return tex;
}

TexturePtr Texture::SkyGradient(const Color& zenith, const Color& horizon, const Color& ground,
                                const Color& glow, int height) {
  // Heights map elevation: 0 straight down, 0.5 the horizon, 1 straight up.
  std::vector<std::pair<float, Color>> stops = {
      {0.f, ground}, {0.46f, ground}, {0.5f, horizon}, {0.62f, glm::mix(horizon, zenith, 0.55f)}, {1.f, zenith}};
  if (glow.a > 0.f) {
    // The glow's alpha is its strength: 0.25 gives a band of three quarters horizon and one
    // quarter glow.
    const Color band = glm::mix(horizon, Color(Vec3(glow), 1.f), glow.a);
    stops = {{0.f, ground}, {0.46f, ground}, {0.5f, band}, {0.55f, glm::mix(band, horizon, 0.5f)},
             {0.66f, glm::mix(horizon, zenith, 0.6f)}, {1.f, zenith}};
  }
  return VerticalGradient(std::move(stops), height);
}

TexturePtr Texture::Checker(const Color& a, const Color& b, int cells, int size) {
  size = std::clamp(size, 2, 4096);
  // No more cells than pixels, so each cell is at least one pixel wide.
  cells = std::clamp(cells, 1, size);
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) img.Set(x, y, ((x * cells / size + y * cells / size) % 2) ? b : a);
  auto tex = FromImage(std::move(img));
  tex->filter = TextureFilter::Nearest;
  return tex;
}

}  // namespace tb
