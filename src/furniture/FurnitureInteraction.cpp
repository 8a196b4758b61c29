#include "furniture/FurnitureInteraction.h"

#include <cmath>

#include "furniture/Furniture.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "player/HoldController.h"
#include "player/InteractionController.h"
#include "kit/SoundController.h"
#include "kit/NotificationController.h"

namespace tb {

namespace {
void Play(AudioName name) {
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(name);
}
// How far above the piece the search for the floor under it starts, and how far down it looks.
constexpr float FLOOR_SEARCH_UP = 1.f;
constexpr float FLOOR_SEARCH_DOWN = 4.f;
}  // namespace

float FurnitureInteraction::SnapYaw(float a) {
  if (a >= 45.f && a < 135.f) return 90.f;
  if (a >= 135.f && a < 225.f) return 180.f;
  if (a >= 225.f && a < 315.f) return -90.f;
  return 0.f;
}

void FurnitureInteraction::Awake() {
  if (furniturePlaceableLayer == 0)
    furniturePlaceableLayer = world().layers().Mask({LayerNames::Default, LayerNames::Floor, LayerNames::Wall,
                                                     LayerNames::Furniture, LayerNames::Interactable, LayerNames::Box});
}

void FurnitureInteraction::Start() {
  if (!mainCameraTransform && InteractionController::Instance) mainCameraTransform = InteractionController::Instance->mainCameraTransform;
  // Idle until a piece is picked up; quietly, as nothing has started.
  Component::SetEnabled(false);
}

IInteractable* FurnitureInteraction::GetInteractionObject() const { return furniture; }

void FurnitureInteraction::SetInteractionObject(IInteractable* interactable) {
  furniture = dynamic_cast<Furniture*>(interactable);
  if (furniture) {
    float yaw = std::fmod(EulerFromQuat(furniture->transform().Rotation()).y, 360.f);
    if (yaw < 0.f) yaw += 360.f;
    placingYaw = SnapYaw(yaw);
  }
  Play(AudioName::Interact);
}

void FurnitureInteraction::Update() {
  if (!furniture) return;
  PhysicsSystem* physics = world().GetSystem<PhysicsSystem>();
  const Transform* cam = mainCameraTransform ? mainCameraTransform : &transform();
  std::optional<RaycastHit> hit;
  if (physics) {
    Vec3 dir = cam->Forward();
    const float len = glm::length(dir);
    dir = len > 1e-5f ? dir / len : Vec3(0.f);
    hit = physics->Raycast(cam->Position(), dir, raycastDistance, furniturePlaceableLayer, QueryTriggers::Ignore);
  }
  SetCurrentTrashBin(hit && hit->gameObject ? hit->gameObject->GetComponentInParent<IRecycleTarget>() : nullptr);
}

void FurnitureInteraction::SetCurrentTrashBin(IRecycleTarget* bin) {
  if (bin == currentTrashBin) return;
  if (currentTrashBin) currentTrashBin->StopInteraction();
  currentTrashBin = bin;
  if (currentTrashBin) currentTrashBin->StartInteraction();
}

void FurnitureInteraction::RotateFurniture() {
  if (!furniture) return;
  placingYaw = std::fmod(placingYaw + 90.f, 360.f);
}

void FurnitureInteraction::PlaceFurniture() {
  if (!furniture) return;
  PhysicsSystem* physics = world().GetSystem<PhysicsSystem>();
  if (!physics) return;
  const Vec3 from = furniture->transform().Position() + Axis::Up * FLOOR_SEARCH_UP;
  const LayerMask floorMask = world().layers().Mask({LayerNames::Floor});
  auto floor = physics->Raycast(from, -Axis::Up, FLOOR_SEARCH_UP + FLOOR_SEARCH_DOWN, floorMask, QueryTriggers::Ignore);
  // No floor under the piece: it stays in hand.
  if (!floor || !floor->gameObject || !floor->gameObject->CompareTag(TAG_FLOOR)) return;
  Furniture* piece = furniture;
  if (HoldController::Instance) HoldController::Instance->DropItem();
  Transform& t = piece->transform();
  world().tweens().Move(t, floor->point, PLACE_TIME).OnComplete([] { Play(AudioName::PlaceObject); });
  world().tweens().RotateLocal(t, QuatFromYaw(placingYaw), PLACE_TIME);
  piece->EnableColliders(false);
  if (Rigidbody* body = piece->GetRigidbody()) body->SetKinematic(true);
  End();
}

void FurnitureInteraction::ThrowFurniture() {
  if (!furniture) return;
  HoldController* hold = HoldController::Instance;
  if (hold && hold->IsHolding() && !hold->ThrowItem()) {
    if (NotificationController::Instance) NotificationController::Instance->DisplayMessage(CANT_THROW_MESSAGE, Colors::Red);
    return;
  }
  Furniture* piece = furniture;
  if (currentTrashBin) {
    piece->gameObject().SetLayer(0);
    world().tweens().Move(piece->transform(), currentTrashBin->DiscardPosition(), THROW_TO_BIN_TIME).SetEase(Ease::OutSine);
    SetCurrentTrashBin(nullptr);
  }
  piece->EnableColliders(true);
  End();
}

void FurnitureInteraction::End() {
  furniture = nullptr;
  SetCurrentTrashBin(nullptr);
  if (InteractionController::Instance)
    InteractionController::Instance->InteractionEnd(this);
  else
    SetEnabled(false);
}

}  // namespace tb
