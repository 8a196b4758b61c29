// Furniture models: the displays (shelves, fridges, freezers) with their slot anchors, and the
// decorative pieces, by the catalogue's "model" names.
//
//   FurnitureAnchors a = BuildFurnitureModel(*piece, "shelf_small", library);
//   a.slots[0].productArea   // parent of the slot's units: display-grid positions are local to it
//
// A piece stands with its pivot on the floor at the centre of its footprint, its front (the side
// customers use) towards +Z. Displays get one slot per entry of the catalogue's "slots" list in
// that order (left to right within a height, then upwards); each slot is an object "Slot<i>" at the
// centre of its product volume with children "ProductArea" (on the board), "Highlight" (a plate on
// the board for an empty slot's outline), "PriceTag" (on the board's front edge) and "SetPriceView"
// (where the pricing camera stands, looking along its -Z at the slot). Animated pieces have their door(s) under "Door" / "DoorL", "DoorR" and an Animation on
// the root with "Open" and "Close". The solid parts are listed as boxes for colliders and the
// walkers' obstacle; nothing here adds physics or game components.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Enums.h"
#include "platform/core/Math.h"

namespace tb {

class Animation;
class GameObject;
class ModelLibrary;
class TextMesh;
class Transform;

// The tag at the front of a slot: a price face and an empty face, with world texts.
struct PriceTagParts {
  GameObject* root = nullptr;
  GameObject* productInfo = nullptr;  // the face shown while the slot holds products
  GameObject* noProduct = nullptr;    // the face shown while it is empty
  TextMesh* priceText = nullptr;
  TextMesh* countText = nullptr;
};

struct SlotAnchors {
  DisplayHeight height = DisplayHeight::MID;
  Transform* slot = nullptr;          // centre of the product volume
  Vec3 volumeSize{0.f};               // the product volume: slot width, clear height, depth
  Bounds target;                      // the box to aim at (slot-local): the volume out to the front
  Transform* productArea = nullptr;   // centre of the volume's floor
  GameObject* highlight = nullptr;    // "Highlight": a thin plate on the floor, what an empty slot outlines
  Transform* setPriceView = nullptr;  // the pricing camera's pose
  PriceTagParts priceTag;
};

struct FurnitureAnchors {
  std::string model;
  FurnitureType furnitureType = FurnitureType::Shelf;
  bool display = false;                // has slots
  bool animated = false;               // has a door and the "Open" / "Close" clips
  std::vector<SlotAnchors> slots;
  Transform* purchasePosition = nullptr;  // floor point where walkers stand to use the slots
  std::vector<Transform*> doors;
  Animation* doorAnimation = nullptr;
  std::vector<Bounds> colliders;       // the solid parts (local boxes)
  Bounds bounds;                       // the whole piece (local)
};

// Every model name with a builder.
std::span<const std::string_view> FurnitureModelNames();
bool HasFurnitureModel(std::string_view model);
// The display kind a model is built for (shelves Shelf, fridges Fridge, freezers Freezer).
FurnitureType FurnitureTypeOfModel(std::string_view model);

// Builds `model` under `root`. An unknown name builds a plain crate (no slots).
FurnitureAnchors BuildFurnitureModel(GameObject& root, std::string_view model, ModelLibrary& library);

// The price tag alone, under `parent` at its origin facing +Z.
PriceTagParts BuildPriceTag(GameObject& parent, ModelLibrary& library);

// Seconds the door clips take.
inline constexpr float kDoorSeconds = 0.35f;

}  // namespace tb
