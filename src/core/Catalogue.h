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

// The largest sizes the game is built to hold; a catalogue beyond any of them is refused (see
// docs/catalogue.md). Every product of sizes below them fits an int many times over.
struct CatalogueLimits {
  static constexpr int MaxGridSide = 32;        // a grid's columns, rows and layers, each
  static constexpr int MaxBoxUnits = 100;       // gridLayoutInBox.productCount: units in one box
  static constexpr int MaxSlotCapacity = 200;   // gridLayoutInDisplay.productCount: units on one slot
  static constexpr int MaxSlotsPerPiece = 32;   // entries of a furniture piece's "slots"
  static constexpr int MaxListEntries = 10000;  // entries of any list of the catalogue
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

// A furniture model the game cannot do without, and the kind of fitting that needs it.
struct RequiredFurnitureModel {
  std::string model;    // FurnitureSO::model
  std::string fitting;  // "display", "furniture piece"
};

// Refuses a catalogue without a furniture entry of each of `models` (the store's own fittings),
// with a message of the same form as LoadCatalogue's, naming the model and its fitting, e.g.
//   catalogue.json: furniture: no entry has model "freezer", which the store's own freezer display needs (at /furniture)
// A display's entry must also hold products. `fileName` names the file as it was loaded.
bool CheckFurnitureModels(const Catalogue& catalogue, std::string_view fileName,
                          const std::vector<RequiredFurnitureModel>& models, std::string& error);

// "#RRGGBB" or "#RRGGBBAA" -> colour; false (and `out` untouched) for anything else.
bool ParseHexColor(std::string_view text, Color& out);

}  // namespace tb
