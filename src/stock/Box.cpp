/*
 * Runs a product box: its contents, its lid, being picked up and its return to the pool. The
 * BoxData record holds the count, product, lid state and pose, while productList holds the visible
 * units. Opening creates the units from the record, and closing gives them back once the lid's
 * delay has passed. AddProduct and RemoveProduct change record and list together. Lid requests are
 * ignored while inAnimation is set, and ResetBox brings everything back to an empty box for reuse.
 */
#include "stock/Box.h"

#include <algorithm>

#include "core/Definitions.h"
#include "platform/animation/Animation.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Outline.h"
#include "player/HoldController.h"
#include "stock/AnimationUtility.h"
#include "stock/BoxManager.h"
#include "stock/Product.h"

namespace tb {

// --- Life cycle ---------------------------------------------------------------------------------

void Box::Awake() {
  // Each reference is looked up only when it is not already set, so one assigned beforehand wins.
  if (!outline) outline = gameObject().GetComponentInChildren<Outline>(true);
  if (!boxRb) boxRb = gameObject().GetComponent<Rigidbody>();
  if (!boxCollider) boxCollider = gameObject().GetComponent<BoxCollider>();
  if (!boxAnimation) boxAnimation = gameObject().GetComponentInChildren<Animation>(true);
  if (!productAreaTransform) productAreaTransform = &transform();
  if (outline) outline->SetEnabled(false);
  // Remembered so that ResetBox can undo any scaling done while the box was in use.
  templateScale_ = transform().localScale;
  if (!record_.Bound()) Data().boxSize = boxSize;
  ReadAnimationLengths();
}

void Box::Start() { ReadAnimationLengths(); }

void Box::OnDestroy() {
  // The delayed lid call holds `this`, so it must not fire after the box is gone.
  CancelLidWait();
  if (BoxManager* manager = BoxManager::Instance) std::erase(manager->boxList, this);
}

// Copies the box's pose into its record whenever it moves. The record is also compared with the
// pose last written, so a record that was replaced or cleared gets the pose again even if the box
// has stood still.
void Box::FixedUpdate() {
  BoxData& record = Data();
  const std::uint64_t version = transform().Version();
  if (version == poseVersion_ && record.pos == posePosition_ && record.rot == poseRotation_) return;
  record.pos = transform().Position();
  record.rot = transform().Rotation();
  poseVersion_ = version;
  posePosition_ = record.pos;
  poseRotation_ = record.rot;
}

void Box::ReadAnimationLengths() {
  if (!boxAnimation) return;
  openAnimationLength = boxAnimation->Length(ANIMATION_OPEN);
  closeAnimationLength = boxAnimation->Length(ANIMATION_CLOSE);
}

// --- IInteractable ------------------------------------------------------------------------------

void Box::StartInteraction() {
  if (outline) outline->SetEnabled(true);
}

void Box::StopInteraction() {
  if (outline) outline->SetEnabled(false);
}

bool Box::Interact() {
  if (giftBox) {
    giftBox = false;
    // A gift box is left out of the manager's list by Setup and joins it here, when first picked
    // up. Clearing the flag makes this happen once.
    if (BoxManager::Instance) BoxManager::Instance->AddBox(this);
  }
  if (HoldController::Instance) HoldController::Instance->PickUpItem(transform(), positionOffset, rotationOffset, PICK_UP_SPEED);
  isPicked = true;
  return true;
}

// --- State --------------------------------------------------------------------------------------

const ProductSO* Box::GetProduct() const {
  const BoxData& record = GetBoxData();
  return record.productID == -1 ? nullptr : record.Product();
}

// An empty box is never full, and otherwise the product's grid sets the limit: with 12 places, 11
// units give false and 12 give true.
bool Box::IsFull() const {
  const BoxData& record = GetBoxData();
  if (record.productID == -1) return false;
  const ProductSO* product = record.Product();
  if (!product) return true;  // a product the catalogue no longer has takes nothing more
  return record.productCount >= product->gridLayoutInBox.productCount;
}

// Brings a loaded record into a consistent state. The count is kept between 0 and the product's
// capacity, so 30 units on a grid of 12 become 12. Then a count of 0 and a productID of -1 are
// made to imply each other: 5 units without a product become 0. The capacity limit is skipped for
// a product that cannot be found.
void Box::SanitiseRecord() {
  BoxData& record = Data();
  record.boxSize = boxSize;
  record.productCount = std::max(0, record.productCount);
  if (const ProductSO* product = GetProduct()) record.productCount = std::min(record.productCount, std::max(0, product->gridLayoutInBox.productCount));
  if (record.productCount == 0) record.productID = -1;
  if (record.productID == -1) record.productCount = 0;
}

void Box::SetBoxData(BoxData& record) {
  BoxManager* manager = BoxManager::Instance;
  // A record that belongs to the manager's own store is taken over by its index, while one from
  // elsewhere is copied. The box's own record needs neither.
  const int index = manager ? manager->Records().IndexOf(&record) : -1;
  if (index >= 0)
    manager->Records().Adopt(record_, index);
  else if (&record != &Data())
    Data() = record;
  SanitiseRecord();
  // Comes after the clean-up because Open creates one unit for each product the record counts.
  if (Data().isOpen) Open();
}

void Box::Setup(const ProductSO* product, bool isGift) {
  BoxData& record = Data();
  // A product fills the box to its grid's capacity; a capacity of 0 leaves it empty with productID
  // -1. Without a product the count and ID already in the record stay.
  if (product) {
    record.productCount = std::max(0, product->gridLayoutInBox.productCount);
    record.productID = record.productCount > 0 ? product->ID : -1;
  }
  record.boxSize = boxSize;
  giftBox = isGift;
  if (!giftBox && BoxManager::Instance) BoxManager::Instance->AddBox(this);
}

// --- Lid ----------------------------------------------------------------------------------------

void Box::Open() {
  // A request made while the lid is moving is dropped, not queued.
  if (inAnimation) return;
  inAnimation = true;
  Data().isOpen = true;
  // The units are placed before the lid starts to move, so the contents are there as it opens.
  SpawnUnits();
  if (boxAnimation) boxAnimation->Play(ANIMATION_OPEN);
  ReadAnimationLengths();
  CancelLidWait();
  // The wait lasts as long as the opening clip. Its id is forgotten when it fires, so
  // CancelLidWait does not later cancel a finished call.
  lidWait_ = world().tweens().DelayedCall(openAnimationLength, [this] {
    lidWait_ = -1;
    inAnimation = false;
  }).SetTarget(this);
}

void Box::Close() {
  if (inAnimation) return;
  inAnimation = true;
  // The record says closed as soon as the lid starts moving; inAnimation covers the time until it
  // has shut.
  Data().isOpen = false;
  if (boxAnimation) boxAnimation->Play(ANIMATION_CLOSE);
  ReadAnimationLengths();
  CancelLidWait();
  lidWait_ = world().tweens().DelayedCall(closeAnimationLength, [this] {
    lidWait_ = -1;
    inAnimation = false;
    // The units go back only now, so they do not vanish while the box can still be seen into.
    ReturnUnits();
  }).SetTarget(this);
}

void Box::CancelLidWait() {
  if (lidWait_ >= 0) world().tweens().Cancel(lidWait_);
  lidWait_ = -1;
}

void Box::SpawnUnits() {
  // Clears units left from before, so opening again cannot show the contents twice.
  ReturnUnits();
  const ProductSO* product = GetProduct();
  if (!product) return;
  const int count = GetProductCount();
  productList.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Product* unit = SpawnProduct(*product, *productAreaTransform);
    // A unit that could not be made leaves its place empty; the others keep the places given by
    // their own index.
    if (!unit) continue;
    unit->StopInteraction();
    AnimationUtility::PlaceOnGrid(unit->transform(), *productAreaTransform, product->gridLayoutInBox, i, false);
    productList.push_back(unit);
  }
}

void Box::ReturnUnits() {
  for (Product* unit : productList) ReturnProduct(unit);
  productList.clear();
}

// --- Contents -----------------------------------------------------------------------------------

void Box::AddProduct(Product* productToAdd) {
  if (!productToAdd || !productToAdd->GetProductSO()) return;
  const ProductSO& product = *productToAdd->GetProductSO();
  BoxData& record = Data();
  // The old count is the next free place: with 3 units inside, the new one goes to index 3 and the
  // count becomes 4.
  const int i = std::max(0, record.productCount);
  // The first unit decides what the box holds. Later units are not compared with it, nor is the
  // capacity checked, so callers must settle both before adding.
  if (record.productCount <= 0) record.productID = product.ID;
  AnimationUtility::PlaceOnGrid(productToAdd->transform(), *productAreaTransform, product.gridLayoutInBox, i, true);
  record.productCount = i + 1;
  productList.push_back(productToAdd);
}

Product* Box::RemoveProduct() {
  BoxData& record = Data();
  // A closed box has no unit objects to hand out: it keeps its count.
  if (record.productCount <= 0 || productList.empty()) return nullptr;
  // Taken from the end, so the remaining units keep their places without a gap. The caller takes
  // charge of the returned unit.
  Product* unit = productList.back();
  productList.pop_back();
  record.productCount -= 1;
  // Taking the last unit also clears the product, which lets the box be filled with a different
  // one.
  if (record.productCount <= 0) {
    record.productCount = 0;
    record.productID = -1;
  }
  return unit;
}

// --- Leaving ------------------------------------------------------------------------------------

void Box::Discard() {
  // An inactive box is left alone, so a second Discard does not return the same object to the pool
  // again.
  if (!gameObject().activeInHierarchy()) return;
  if (BoxManager::Instance) BoxManager::Instance->RemoveBox(this);
  // Skips the closing clip, because the object goes to the pool now and must not come back with
  // its lid up.
  if (IsOpen() || inAnimation) {
    if (boxAnimation) boxAnimation->JumpToEnd(ANIMATION_CLOSE);
  }
  ReturnUnits();
  ResetBox();
  world().pool().Return(&gameObject());
}

void Box::ResetBox() {
  CancelLidWait();
  inAnimation = false;
  ReturnUnits();
  // Wipes the contents, lid state and pose. The size belongs to the box itself and is written
  // back.
  Data() = BoxData{};
  Data().boxSize = boxSize;
  giftBox = false;
  if (boxCollider) boxCollider->SetEnabled(true);
  // Stops any leftover motion, so a reused box does not start out drifting or spinning.
  if (boxRb) {
    boxRb->SetVelocity(Vec3(0.f));
    boxRb->SetAngularVelocity(Vec3(0.f));
  }
  isPicked = false;
  markedForPicking = false;
  // Running tweens are cancelled before the scale is restored, or one of them could change it
  // again.
  world().tweens().CancelTarget(&transform());
  transform().localScale = templateScale_;
  SetDefaultLayer();
}

void Box::SetDefaultLayer() {
  Layers& layers = world().layers();
  // A negative number means the layer has no definition yet, so it is defined on first use. If
  // that fails too, the object keeps the layer it has.
  int layer = layers.NameToLayer(LAYER_NAME);
  if (layer < 0) layer = layers.Define(LAYER_NAME);
  if (layer >= 0) gameObject().SetLayer(layer);
}

}  // namespace tb
