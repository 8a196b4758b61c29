// The catalogue: every definition the game is authored with, read from assets/catalogue.json.
//
//   Catalogue catalogue;
//   std::string error;
//   if (!LoadCatalogue(path, catalogue, error)) { print error; exit non-zero; }
//
// The file is validated as it is read; a broken one is refused with one message that names the
// file, the entry and the field (and the JSON path), e.g.
//   catalogue.json: products[2] (ID 7 "Corn Flakes"): field "minPrice": 4.5 is above maxPrice 3 (at /products/2/minPrice)
// The schema and every rule are described in docs/catalogue.md.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/Definitions.h"

namespace tb {

class Catalogue {
 public:
  Catalogue() = default;
  // Licences point into `products`: moving keeps those pointers valid, copying would not.
  Catalogue(Catalogue&&) = default;
  Catalogue& operator=(Catalogue&&) = default;
  Catalogue(const Catalogue&) = delete;
  Catalogue& operator=(const Catalogue&) = delete;

  std::vector<ProductSO> products;
  std::vector<FurnitureSO> furniture;
  std::vector<LicenseSO> licenses;
  std::vector<int> defaultLicenses;  // licence ids owned from the start of a new game
  std::vector<SectionSO> sections;
  float baseDailyRent = 10.f;
  std::vector<ObjectiveSO> objectives;
  LightPresetSO lightPreset;
  std::vector<MusicTrack> music;
};

// Objectives the step logic needs at least.
inline constexpr int kRequiredObjectiveCount = 26;

// The type each of the first objectives must have (1-based step -> type).
ObjectiveType RequiredObjectiveType(int step);

// Reads and validates a catalogue file. On failure `out` is left unchanged and `error` says why.
// Never throws.
bool LoadCatalogue(const std::filesystem::path& file, Catalogue& out, std::string& error);

// The same from text already in memory; `fileName` names it in messages.
bool ParseCatalogue(std::string_view text, std::string_view fileName, Catalogue& out, std::string& error);

// "#RRGGBB" or "#RRGGBBAA" -> colour; false (and `out` untouched) for anything else.
bool ParseHexColor(std::string_view text, Color& out);

}  // namespace tb
