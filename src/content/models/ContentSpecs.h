// ContentSpecs: the sizes the models are built to, read from the catalogue file.
//
// Besides the definitions the catalogue loader reads, assets/catalogue.json carries the measures
// the models must honour: the cardboard box of every BoxSize ("boxSizes": outer and inner size,
// wall thickness) and the product area of one display slot per display kind ("displaySlots":
// width, depth and clear height), and for each furniture piece the heights of its slots in order
// ("slots"). Missing or malformed entries keep the built-in defaults (the same numbers the file
// ships with) and are reported in `warnings`; reading never throws.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Enums.h"
#include "platform/core/Math.h"

namespace tb {

struct BoxSizeSpec {
  Vec3 outer{0.2f};
  Vec3 inner{0.19f};
  float wall = 0.005f;
};

struct SlotSpec {
  float width = 0.8f;   // along the display's front (x)
  float depth = 0.4f;   // front to back (z)
  float height = 0.38f; // clear height above the board (y)
};

struct ContentSpecs {
  std::array<BoxSizeSpec, 6> boxes;  // by BoxSize value
  std::array<SlotSpec, 3> slots;     // by FurnitureType value
  // Slot heights per furniture model name ("shelf_large" -> LOW, LOW, MID, MID, HIGH, HIGH).
  std::map<std::string, std::vector<DisplayHeight>, std::less<>> furnitureSlots;
  std::vector<std::string> warnings;

  const BoxSizeSpec& Box(BoxSize size) const;
  const SlotSpec& Slot(FurnitureType type) const;

  // The measures the catalogue ships with.
  static ContentSpecs Defaults();
};

// Reads the specs from the catalogue's JSON text; entries that are missing or broken keep their
// defaults and add a warning. False only when the text is not JSON at all (defaults are kept).
bool ParseContentSpecs(std::string_view json, ContentSpecs& out, std::string& error);
bool LoadContentSpecs(const std::filesystem::path& catalogueFile, ContentSpecs& out, std::string& error);

}  // namespace tb
