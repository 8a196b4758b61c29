// Image: RGBA8 pixels in memory, rows top to bottom. Screenshots, read-backs and procedural
// textures are images; PNG writing goes through stb_image_write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace tb {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, row 0 at the top

  Image() = default;
  Image(int w, int h, const Color& fill = Colors::Clear);

  bool Empty() const { return width <= 0 || height <= 0 || pixels.size() < std::size_t(width) * height * 4; }
  // Pixel as 0..1 floats; outside the image gives transparent black.
  Color At(int x, int y) const;
  void Set(int x, int y, const Color& c);
  // Writes a PNG; false (with the reason in `error`) when the image is empty or the file fails.
  bool WritePng(const std::string& path, std::string* error = nullptr) const;
  // Flips the rows (OpenGL reads bottom-up).
  void FlipVertically();
};

}  // namespace tb
