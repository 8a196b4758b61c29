// TrashBin: recycles boxes and loose furniture that land in it. A box raises the lid, shrinks into
// the bin and is discarded with whatever it holds; a piece of furniture is taken only while it is
// loose (thrown, not placed). Both show "Item recycled".
//
// The bin's solid collider stands on the "Interactable" layer, where a held box or piece aims at
// it; boxes carry the "Box" tag and pieces the "Furniture" tag.
#pragma once

#include <unordered_set>

#include "interaction/Interaction.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

class GameObject;
class Outline;
class Transform;

class TrashBin : public Component, public IRecycleTarget {
 public:
  static constexpr const char* TAG_BOX = "Box";
  static constexpr const char* TAG_FURNITURE = "Furniture";
  static constexpr const char* RECYCLED_MESSAGE = "Item recycled";
  static constexpr float CAP_OPEN_HEIGHT = 1.f;
  static constexpr float CAP_CLOSED_HEIGHT = 0.78f;

  // Set by whoever builds the bin.
  Outline* outline = nullptr;
  Transform* discardPositionTransform = nullptr;  // above the opening; the bin itself when unset
  Transform* trashPositionTransform = nullptr;    // inside; the bin itself when unset
  Transform* capTransform = nullptr;              // the lid (may be none)

  // Where a thrown box or piece is sent.
  Vec3 DiscardPosition() const override;
  void StartInteraction() override;
  void StopInteraction() override;
  bool OutlineOn() const;
  // Objects being recycled now.
  bool IsRecycling(const GameObject* object) const { return recycling_.count(object) != 0; }

  void Awake() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  void RecycleBox(GameObject& object);
  void RecycleFurniture(GameObject& object);
  std::unordered_set<const GameObject*> recycling_;
};

}  // namespace tb
