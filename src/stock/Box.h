// Box: a cardboard box lying in the store, carried, opened, filled and emptied, thrown, recycled.
//
// Its state lives in its saved record (BoxData: product id, count, lid, size, pose), kept in the
// BoxManager's saved list while the box is registered. A closed box holds no unit objects, only the
// count; the units are spawned on the box grid when it opens and returned when it closes. Requests
// to open or close while the lid moves are ignored.
//
// Every box enters the game through BoxGenerator::SpawnBox followed by Setup (a new box) or
// SetBoxData (a saved one). Gift boxes stay out of the save until they are first picked up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Enums.h"
#include "core/SaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "interaction/Interaction.h"
#include "core/SavedRecord.h"

namespace tb {

class Animation;
class BoxCollider;
class Outline;
class Product;
class Rigidbody;
class Transform;
struct ProductSO;

class Box : public Component, public IInteractable {
 public:
  Box() { record_.owner = this; }

  static constexpr const char* interactionText = "Tap to pick up";
  static constexpr const char* ANIMATION_OPEN = "Open";
  static constexpr const char* ANIMATION_CLOSE = "Close";
  static constexpr const char* LAYER_NAME = "Box";
  static constexpr const char* TAG = "Box";
  // How fast a picked-up box settles into the hands.
  static constexpr float PICK_UP_SPEED = 10.f;

  // Set by the box template (each found on the object when left unset, where that makes sense).
  Outline* outline = nullptr;
  Rigidbody* boxRb = nullptr;
  Vec3 positionOffset{0.f, -0.25f, -0.55f};  // in the hands
  Vec3 rotationOffset{0.f};                  // in the hands, Euler degrees
  BoxCollider* boxCollider = nullptr;
  Animation* boxAnimation = nullptr;
  Transform* productAreaTransform = nullptr;  // the box itself when unset
  BoxSize boxSize = BoxSize::_15x15x15;

  // --- IInteractable ----------------------------------------------------------------------------
  InteractionType GetInteractionType() const override { return InteractionType::Box; }
  void StartInteraction() override;
  void StopInteraction() override;
  // Picks the box up (a gift box joins the save now); the box interaction takes over.
  bool Interact() override;
  std::string GetInteractionText() const override { return interactionText; }
  bool HoldToInteract() const override { return false; }
  bool IsAnimatable() const override { return false; }

  // --- State ------------------------------------------------------------------------------------
  bool IsPicked() const { return isPicked; }
  void SetIsPicked(bool picked) { isPicked = picked; }
  bool MarkedForPicking() const { return markedForPicking; }
  void SetMarkedForPicking(bool marked) { markedForPicking = marked; }
  // A gift that has not been picked up yet.
  bool IsGiftBox() const { return giftBox; }
  bool NeedsRewardedAd() const override { return giftBox; }
  bool IsOpen() const { return GetBoxData().isOpen; }
  // The held product's definition; null when empty.
  const ProductSO* GetProduct() const;
  int ProductID() const { return GetBoxData().productID; }
  BoxSize GetBoxSize() const { return boxSize; }
  // The lid is moving.
  bool InAnimation() const { return inAnimation; }
  // Registered with the BoxManager (its record is in the save).
  bool IsRegistered() const { return record_.Bound(); }

  const BoxData& GetBoxData() const { return record_.Get(); }
  // Restores a saved record: an entry of the BoxManager's saved list becomes the box's record (the
  // box is then registered), any other record is copied. A box saved open opens again.
  void SetBoxData(BoxData& record);

  // Prepares a freshly spawned box: full of `product` (or empty for null); not a gift: registered.
  void Setup(const ProductSO* product, bool giftBox);

  // Lid animations.
  void Open();
  void Close();

  // Puts a unit (taken from a slot) on the next box position along the placement arc. The caller
  // checks size, kind and room.
  void AddProduct(Product* productToAdd);
  // Takes the unit added last; null when empty. An emptied box forgets its product.
  Product* RemoveProduct();
  bool IsEmpty() const { return GetBoxData().productCount <= 0; }
  // False when empty; else the count has reached the product's box capacity.
  bool IsFull() const;
  int GetProductCount() const { return GetBoxData().productCount; }
  // The unit objects shown in the open box, in box-grid order.
  const std::vector<Product*>& ProductList() const { return productList; }

  // Leaves the save and goes back to the pool (lid shut, units returned). Nothing when inactive.
  void Discard();
  // A fresh empty record, collider on, still body, no reservations, on the "Box" layer.
  void ResetBox();
  void SetDefaultLayer();

  float OpenAnimationLength() const { return openAnimationLength; }
  float CloseAnimationLength() const { return closeAnimationLength; }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  friend class BoxManager;
  BoxData& Data() { return record_.Get(); }
  void ReadAnimationLengths();
  void SpawnUnits();
  void ReturnUnits();
  void CancelLidWait();
  // Keeps a restored record within what the box can hold.
  void SanitiseRecord();

  BoundRecord<BoxData> record_;
  // The transform version and the pose last written into the record: a box that has not moved
  // since, whose record still holds that pose, has nothing to write.
  std::uint64_t poseVersion_ = 0;
  Vec3 posePosition_{0.f};
  Quat poseRotation_{1.f, 0.f, 0.f, 0.f};
  std::vector<Product*> productList;
  bool inAnimation = false;
  float openAnimationLength = 0.f;
  float closeAnimationLength = 0.f;
  bool giftBox = false;
  bool isPicked = false;
  bool markedForPicking = false;
  Vec3 templateScale_{1.f};
  int lidWait_ = -1;
};

}  // namespace tb
