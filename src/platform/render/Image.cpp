/*
 * Turns float colours into the four bytes per pixel that an image stores, reads them back as
 * floats, and saves the buffer as a PNG. The constructor sizes and fills the buffer. The pixel
 * accessors, the flip and the writer test Empty() first, because the public size and pixel fields
 * can be changed separately.
 */
#include "platform/render/Image.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace tb {

namespace {
std::uint8_t ToByte(float v) { return std::uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
}  // namespace

Image::Image(int w, int h, const Color& fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
  pixels.resize(std::size_t(width) * height * 4);
  const std::uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
  for (std::size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], px, 4);
}

Color Image::At(int x, int y) const {
  if (Empty() || x < 0 || y < 0 || x >= width || y >= height) return Colors::Clear;
  // Widening y before multiplying keeps the offset out of int arithmetic. With width 10, pixel (3,
  // 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
  return Color(p[0], p[1], p[2], p[3]) / 255.f;
}

void Image::Set(int x, int y, const Color& c) {
  if (Empty() || x < 0 || y < 0 || x >= width || y >= height) return;
  std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

void Image::FlipVertically() {
  if (Empty()) return;
  const std::size_t row = std::size_t(width) * 4;
  std::vector<std::uint8_t> tmp(row);
  // Stopping at half the height swaps each pair once; an odd middle row stays where it is.
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = &pixels[std::size_t(y) * row];
    std::uint8_t* b = &pixels[std::size_t(height - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

bool Image::WritePng(const std::string& path, std::string* error) const {
  if (Empty()) {
    if (error) *error = "no image to write";
    return false;
  }
  if (path.empty()) {
    if (error) *error = "no file name given";
    return false;
  }
  // Clearing errno keeps a reason left by an earlier call out of the message below.
  errno = 0;
  if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) {
    if (error) *error = "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
  }
  return true;
}

}  // namespace tb
