// The catalogue's read-only definitions: products, furniture, licences, sections, objectives,
// the day's light preset and the music list. They come from assets/catalogue.json (see Catalogue.h
// and docs/catalogue.md), are never changed while the game runs and are never saved: the save file
// stores only their ids, which IDManager turns back into definitions.
//
// Visual templates and icons are filled in by the content code after loading: `product` /
// `furniture` point at the pool prefab that builds the object, `productIcon` is an icon handle
// (-1 until one is made). The authored model description travels along as plain data.
#pragma once

#include <string>
#include <vector>

#include "core/Enums.h"
#include "platform/core/Math.h"

namespace tb {

struct Prefab;

// Where the units of one product stand in a box or on a display slot.
struct GridLayout {
  int productCount = 0;      // number of positions used (a box's units, a slot's capacity)
  Vec3 productRotation{0.f}; // local Euler angles (degrees) of a placed product
  Vec3 offset{0.f};          // local centre of the first layer
  Vec3 spacing{0.f};         // distance between positions along x (columns), y (layers), z (rows)
  glm::ivec2 dimension{1, 1};// columns (X) and rows (Y) of one layer
  int layers = 1;            // layers along y the authored grid allows
  float scaleMultiplier = 1.f;

  // Local position of grid position `index`: a layer fills column by column along x, then row by
  // row along z, centred on `offset` in x and z; further layers stack upwards from `offset.y`.
  Vec3 GetPositionFromIndex(int index) const;
  // Positions the authored grid has room for: X * Y * layers.
  int Capacity() const { return dimension.x * dimension.y * layers; }
};

// How the content code should build a product's model (authored, free-form beyond these fields).
struct ProductModel {
  std::string shape;          // e.g. "cereal_box", "bottle", "can"
  Vec3 size{0.1f};            // metres
  Color color{1.f};
  Color accent{1.f};
  std::string label;
  // Any other authored keys: text values (colours stay as "#RRGGBB" text) and numbers or lists
  // of numbers, in file order.
  std::vector<std::pair<std::string, std::string>> extraText;
  std::vector<std::pair<std::string, std::vector<float>>> extraNumbers;
};

struct ProductSO {
  int ID = 0;
  const Prefab* product = nullptr;  // set by the content code
  std::string productType;
  std::string productName;
  int productIcon = -1;             // set by the content code
  float basePrice = 0.f;
  float minPrice = 0.f;
  float maxPrice = 0.f;
  float marketPrice = 0.f;
  GridLayout gridLayoutInBox;
  GridLayout gridLayoutInDisplay;
  BoxSize boxSize = BoxSize::_15x15x15;
  FurnitureType furnitureType = FurnitureType::Shelf;
  ProductModel model;
};

struct FurnitureSO {
  int ID = 0;
  const Prefab* furniture = nullptr;  // set by the content code
  std::string typeName;
  std::string furnitureName;
  int productIcon = -1;               // set by the content code
  float basePrice = 0.f;
  FurnitureType furnitureType = FurnitureType::Shelf;
  std::string model;                  // authored model name, e.g. "shelf_small"
  bool holdsProducts = false;         // a display with slots
};

struct LicenseSO {
  int ID = 0;
  std::string name;
  std::vector<const ProductSO*> products;  // products this licence makes orderable
  int requiredStoreLevel = 1;
  float cost = 0.f;
};

struct SectionSO {
  int ID = 0;
  std::string name;
  int requiredStoreLevel = 1;
  int requiredSectionID = -1;  // -1: none
  float cost = 0.f;
  float dailyRentCost = 0.f;
};

struct ObjectiveSO {
  std::string objective;  // title
  std::string info;       // description
  ObjectiveType type = ObjectiveType::Other;
  int count = 0;          // counted types only
  int energy = 0;
};

// A colour over 0..1, linear between its keys and held flat outside them.
struct Gradient {
  struct Key {
    float t = 0.f;
    Color color{1.f};
  };
  std::vector<Key> keys;  // sorted by t
  // White when there are no keys.
  Color Evaluate(float t) const;
};

// A number over 0..1, linear between its keys and held flat outside them.
struct Curve {
  struct Key {
    float t = 0.f;
    float value = 0.f;
  };
  std::vector<Key> keys;  // sorted by t
  // 1 when there are no keys.
  float Evaluate(float t) const;
};

// The sky and sun over the day fraction 0..1.
struct LightPresetSO {
  Gradient DayFillColor;
  Curve DayLightIntensity;
};

// One music track; the sound code synthesises it from these.
struct MusicTrack {
  std::string name;
  std::string style;
  float tempo = 100.f;
  std::string key;
};

}  // namespace tb
