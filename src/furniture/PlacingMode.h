// PlacingMode: the placement ghost of a furniture piece, a translucent copy of it that follows the
// player's aim over the floor while the piece is carried, green where the piece may stand and red
// where it may not.
//
// The ghost is a child object of its piece, inactive except while the piece is carried. It is made
// on the first pick-up from the piece's own meshes (products on its slots are left out) with one
// translucent material of its own, and a trigger box a little inside the piece's solid colliders:
// anything solid that overlaps that box, other than the floor, the player and the piece itself,
// makes the ghost red; so does an aim that is not on a floor.
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace tb {

class BoxCollider;
class Collider;
class Furniture;
class MeshRenderer;

class PlacingMode : public Component {
 public:
  static constexpr const char* TAG_FLOOR = "Floor";
  static constexpr const char* TAG_PLAYER = "Player";
  static constexpr Color GREEN_COLOR{0.f, 1.f, 0.f, 0.61f};
  static constexpr Color RED_COLOR{1.f, 0.f, 0.f, 0.61f};
  // How far the trigger box stays inside the piece's colliders on every side, so that a piece may
  // stand flush against a wall or beside another piece without counting as overlapping it.
  static constexpr float INSET = 0.03f;

  // Makes the ghost of `piece` as an inactive child of it (its meshes, material and trigger box).
  static PlacingMode* BuildFor(Furniture& piece);

  std::vector<MeshRenderer*> rendererArray;
  std::unordered_set<Collider*> colliderHashSet;  // what overlaps the ghost now
  bool placedOnCorrectSurface = false;

  bool CanBePlaced() const { return colliderHashSet.empty() && placedOnCorrectSurface; }
  void SetPlacedOnCorrectSurface(bool value);
  // The colour of the tint now.
  const Color& CurrentColor() const;
  Furniture* GetFurniture() const { return owner_; }
  BoxCollider* Trigger() const { return trigger_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  // Whether `other` never counts against the ghost: the floor, the player, the piece itself,
  // other trigger volumes.
  bool Ignored(const Collider& other) const;
  void RefreshTint();

  Furniture* owner_ = nullptr;
  BoxCollider* trigger_ = nullptr;
  MaterialPtr material_;
};

}  // namespace tb
