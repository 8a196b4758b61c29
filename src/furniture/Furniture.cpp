/*
 * Keeps a piece's colliders and saved record in step as it is picked up, put down, thrown and
 * discarded. FindParts gathers the components the other methods rely on. Interact hands the piece
 * to the HoldController and calls DisableColliders; EnableColliders later ends the carry as either
 * thrown or placed. Both write isThrown into the record and pass the matching availability to a
 * display. Discard takes the piece out of the manager, resets it and returns it to the pool for
 * reuse.
 */
#include "furniture/Furniture.h"

#include "furniture/FurnitureManager.h"
#include "furniture/PlacingMode.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Outline.h"
#include "player/HoldController.h"

namespace tb {

// --- Life cycle ---------------------------------------------------------------------------------

void Furniture::FindParts() {
  if (!outline) outline = gameObject().GetComponentInChildren<Outline>(true);
  if (!furnitureRb) furnitureRb = gameObject().GetComponent<Rigidbody>();
  // Filled only while empty, so calling FindParts again from Start adds no collider twice.
  if (colliderArray.empty()) {
    // The piece's solid colliders; trigger volumes (slots, the placement ghost) are not its body.
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true))
      if (!c->isTrigger()) colliderArray.push_back(c);
  }
  if (!display_) display_ = gameObject().GetComponent<IFurnitureDisplay>();
  if (display_) isDisplayFurniture = true;
}

void Furniture::Awake() {
  FindParts();
  if (outline) outline->SetEnabled(false);
  // Must be read before anything scales the piece, as ResetPiece restores this value.
  templateScale_ = transform().localScale;
}

void Furniture::Start() { FindParts(); }

void Furniture::FixedUpdate() {
  // A display's pose is kept in its display record instead.
  if (display_ || !hasRecord_) return;
  FurnitureData& record = record_.Get();
  record.pos = transform().Position();
  record.rot = transform().Rotation();
}

// --- IInteractable ------------------------------------------------------------------------------

void Furniture::StartInteraction() {
  if (outline) outline->SetEnabled(true);
}

void Furniture::StopInteraction() {
  if (outline) outline->SetEnabled(false);
}

bool Furniture::Interact() {
  if (HoldController::Instance) HoldController::Instance->PickUpItem(transform(), positionOffset, rotationOffset, PICK_UP_SPEED);
  DisableColliders();
  return true;
}

// --- Record -------------------------------------------------------------------------------------

FurnitureData& Furniture::GetFurnitureData() {
  if (!hasRecord_) {
    FurnitureData record;
    record.furnitureID = furnitureID;
    record.isThrown = false;
    record.pos = transform().Position();
    record.rot = transform().Rotation();
    record_.Get() = record;
    hasRecord_ = true;
  }
  return record_.Get();
}

void Furniture::SetFurnitureData(const FurnitureData& record) {
  FurnitureManager* manager = FurnitureManager::Instance;
  // The search uses the address, so only a reference to the list's own entry is adopted; a record
  // held elsewhere gives -1 and is copied into the present one.
  const int index = manager ? manager->records_.IndexOf(&record) : -1;
  if (index >= 0)
    manager->records_.Adopt(record_, index);
  else if (&record != &record_.Get())
    record_.Get() = record;
  hasRecord_ = true;
  if (furnitureRb) furnitureRb->SetKinematic(!record_.Get().isThrown);
}

void Furniture::Setup() {
  // GetFurnitureData creates the record if there is none, so it exists and says loose before the
  // manager takes the piece in.
  GetFurnitureData().isThrown = true;
  if (furnitureRb) furnitureRb->SetKinematic(false);
  if (FurnitureManager::Instance) FurnitureManager::Instance->AddFurniture(*this);
}

void Furniture::DisableColliders() {
  for (Collider* c : colliderArray)
    if (c) c->SetEnabled(false);
  collidersEnabled_ = false;
  GetFurnitureData().isThrown = true;
  if (display_) display_->SetIsAvailable(false);
}

// The physics body is not touched here, so a caller that places a piece must make it kinematic
// itself, as PlaceFurniture does.
void Furniture::EnableColliders(bool isThrown) {
  for (Collider* c : colliderArray)
    if (c) c->SetEnabled(true);
  collidersEnabled_ = true;
  GetFurnitureData().isThrown = isThrown;
  if (display_) display_->SetIsAvailable(!isThrown);
}

PlacingMode* Furniture::GetPlacingMode() {
  if (!placingMode) placingMode = PlacingMode::BuildFor(*this);
  return placingMode;
}

// --- Leaving ------------------------------------------------------------------------------------

void Furniture::Discard() {
  // An inactive piece counts as already gone, which keeps it from being removed and pooled a
  // second time.
  if (!gameObject().activeInHierarchy()) return;
  if (FurnitureManager::Instance) FurnitureManager::Instance->RemoveFurniture(*this);
  if (display_) display_->PieceDiscarded();
  ResetPiece();
  world().pool().Return(&gameObject());
}

void Furniture::ResetPiece() {
  EnableColliders(true);
  if (furnitureRb) {
    furnitureRb->SetVelocity(Vec3(0.f));
    furnitureRb->SetAngularVelocity(Vec3(0.f));
  }
  Layers& layers = world().layers();
  // A negative number means the layer name is not defined yet, so it is defined on demand; if that
  // fails too, the piece keeps its layer. A throw into the bin has moved the piece to layer 0,
  // which is undone here.
  int layer = layers.NameToLayer(LAYER_NAME);
  if (layer < 0) layer = layers.Define(LAYER_NAME);
  if (layer >= 0) gameObject().SetLayer(layer);
  // Walkers go round it again wherever it is used next.
  if (auto* obstacle = gameObject().GetComponent<NavMeshObstacle>()) {
    // A delayed switch-on may still be pending from SetObstacle; it is dropped because the
    // obstacle is enabled at once here.
    world().tweens().CancelTarget(obstacle);
    obstacle->SetEnabled(true);
  }
  // The bin shrinks a piece to nothing: a reused one comes back at its template's size.
  world().tweens().CancelTarget(&transform());
  transform().localScale = templateScale_;
}

}  // namespace tb
