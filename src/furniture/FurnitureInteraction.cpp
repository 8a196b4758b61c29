/*
 * Runs the carrying of a piece through its placement ghost. SetInteractionObject takes the piece,
 * detaches the ghost and turns it to a right angle. Update then casts a ray along the camera's
 * view, which decides where the ghost moves, whether it is on the floor and which bin is aimed at.
 * RotateFurniture changes only the ghost's yaw. PlaceFurniture and ThrowFurniture release the
 * piece and finish through End, which clears the shared carrying state before the event is raised.
 */
#include "furniture/FurnitureInteraction.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "furniture/Furniture.h"
#include "furniture/PlacingMode.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/script/ScriptRegistry.h"
#include "player/HoldController.h"
#include "player/InteractionController.h"
#include "kit/SoundController.h"
#include "kit/NotificationController.h"

namespace tb {

namespace {
void Play(AudioName name) {
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(name);
}

// A yaw in degrees wrapped into [0, 360).
float Wrap360(float degrees) {
  float a = std::fmod(degrees, 360.f);
  if (a < 0.f) a += 360.f;
  // A tiny negative remainder plus 360 can round to exactly 360 in float, which would leave the
  // range, so it becomes 0. An ordinary -30 gives 330.
  return a >= 360.f ? 0.f : a;
}

nlohmann::json Json(const Vec3& v) { return {v.x, v.y, v.z}; }
}  // namespace

// Angles from 315 up to 360 join those below 45 in the final return, and a boundary belongs to the
// upper quarter: 44 gives 0, 45 gives 90 and 270 gives -90.
float FurnitureInteraction::SnapYaw(float a) {
  if (a >= 45.f && a < 135.f) return 90.f;
  if (a >= 135.f && a < 225.f) return 180.f;
  if (a >= 225.f && a < 315.f) return -90.f;
  return 0.f;
}

// targetYaw_ keeps growing with the taps, so it is wrapped first: five taps from 0 make 450, which
// wraps to 90, while SnapYaw alone would give 0.
float FurnitureInteraction::PlacingYaw() const { return SnapYaw(Wrap360(targetYaw_)); }

void FurnitureInteraction::Awake() {
  if (furniturePlaceableLayer == 0)
    furniturePlaceableLayer = world().layers().Mask({LayerNames::Default, LayerNames::Floor, LayerNames::Wall,
                                                     LayerNames::Furniture, LayerNames::Interactable, LayerNames::Box});
}

void FurnitureInteraction::Start() {
  if (!mainCameraTransform && InteractionController::Instance) mainCameraTransform = InteractionController::Instance->mainCameraTransform;
  // Idle until a piece is picked up; quietly, as nothing has started.
  Component::SetEnabled(false);

  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    // What the player is carrying and how its ghost stands.
    script_.push_back(reg->RegisterQuery("placing", [this](const std::vector<std::string>&) {
      nlohmann::json out;
      out["carrying"] = furniture != nullptr;
      if (!furniture) return out;
      out["piece"] = furniture->gameObject().name;
      out["furnitureID"] = furniture->furnitureID;
      out["trashBin"] = currentTrashBin != nullptr;
      if (const PlacingMode* ghost = furniturePlacingMode) {
        nlohmann::json overlaps = nlohmann::json::array();
        for (const Collider* c : ghost->colliderHashSet) overlaps.push_back(c->gameObject().name);
        out["ghost"] = {{"position", Json(ghost->transform().Position())},
                        {"yaw", PlacingYaw()},
                        {"turn", EulerFromQuat(ghost->transform().Rotation()).y},
                        {"color", ghost->CanBePlaced() ? "green" : "red"},
                        {"onFloor", ghost->placedOnCorrectSurface},
                        {"overlaps", overlaps}};
        if (const BoxCollider* trigger = ghost->Trigger())
          if (const auto b = trigger->WorldBounds()) out["ghost"]["bounds"] = {Json(b->min), Json(b->max)};
      }
      return out;
    }));
  }
}

void FurnitureInteraction::OnDestroy() { script_.clear(); }

IInteractable* FurnitureInteraction::GetInteractionObject() const { return furniture; }

void FurnitureInteraction::SetInteractionObject(IInteractable* interactable) {
  // An object that is not a Furniture gives null here, so all three pointers end up null and
  // Update does nothing.
  furniture = dynamic_cast<Furniture*>(interactable);
  furniturePlacingMode = furniture ? furniture->GetPlacingMode() : nullptr;
  placingModeTransform = furniturePlacingMode ? &furniturePlacingMode->transform() : nullptr;
  if (furniture) {
    // A piece picked up again while it was still gliding into place stops where it is.
    world().tweens().CancelTarget(&furniture->transform());
    SetObstacle(*furniture, false);
  }
  if (placingModeTransform) {
    // The ghost starts where the piece stands, upright and turned to the nearest right angle.
    placingModeTransform->SetParent(nullptr, true);
    // The yaw may be negative, so it is wrapped before snapping: -100 becomes 260 and snaps to
    // -90. Both yaws start equal, so the first turn begins at the angle that is shown.
    targetYaw_ = shownYaw_ = SnapYaw(Wrap360(EulerFromQuat(placingModeTransform->Rotation()).y));
    placingModeTransform->SetLocalEulerAngles(Vec3(0.f, targetYaw_, 0.f));
    furniturePlacingMode->gameObject().SetActive(true);
  } else if (furniture) {
    targetYaw_ = shownYaw_ = SnapYaw(Wrap360(EulerFromQuat(furniture->transform().Rotation()).y));
  }
  Play(AudioName::Interact);
}

void FurnitureInteraction::Update() {
  if (!furniture || !furniturePlacingMode) return;
  PhysicsSystem* physics = world().GetSystem<PhysicsSystem>();
  const Transform* cam = mainCameraTransform ? mainCameraTransform : &transform();
  Vec3 dir = cam->Forward();
  const float len = glm::length(dir);
  dir = len > 1e-5f ? dir / len : Axis::Forward;
  const Vec3 origin = cam->Position();
  std::optional<RaycastHit> hit;
  // Triggers are ignored so that the ray passes through the ghost's own trigger volume; the
  // carried piece's colliders were switched off in Furniture::Interact.
  if (physics) hit = physics->Raycast(origin, dir, raycastDistance, furniturePlaceableLayer, QueryTriggers::Ignore);
  Vec3 target;
  if (hit && hit->gameObject) {
    SetCurrentTrashBin(hit->gameObject->GetComponentInParent<IRecycleTarget>());
    furniturePlacingMode->SetPlacedOnCorrectSurface(hit->gameObject->CompareTag(TAG_FLOOR));
    target = hit->point;
  } else {
    SetCurrentTrashBin(nullptr);
    furniturePlacingMode->SetPlacedOnCorrectSurface(false);
    target = origin + dir * raycastDistance;
  }
  // The ghost covers a share of the remaining way: a speed of 15 and a frame of 0.02 s give 0.3 of
  // it. The clamp keeps a frame longer than 1/15 s from overshooting the target.
  const float t = Clamp01(moveSpeed * world().time().deltaTime);
  const Vec3 position = placingModeTransform->Position();
  placingModeTransform->SetPosition(position + (target - position) * t);
}

void FurnitureInteraction::SetCurrentTrashBin(IRecycleTarget* bin) {
  // Update calls this every frame while a piece is carried, so the bin's StartInteraction and
  // StopInteraction must run only when the aimed bin changes.
  if (bin == currentTrashBin) return;
  if (currentTrashBin) currentTrashBin->StopInteraction();
  currentTrashBin = bin;
  if (currentTrashBin) currentTrashBin->StartInteraction();
}

void FurnitureInteraction::RotateFurniture() {
  if (!furniture) return;
  // Each tap adds its own quarter turn to where the turns end, also while one is running.
  targetYaw_ += 90.f;
  // The replaced turn is dropped and the new one starts at shownYaw_: from 0, a second tap when
  // the ghost has reached 40 degrees runs from 40 to 180 without a jump.
  if (rotateTween_ >= 0) world().tweens().Cancel(rotateTween_);
  rotateTween_ = -1;
  if (!placingModeTransform) {
    shownYaw_ = targetYaw_;
    return;
  }
  Transform* ghost = placingModeTransform;
  rotateTween_ = world().tweens()
                     .Value(shownYaw_, targetYaw_, ROTATE_TIME,
                            [this, ghost](float yaw) {
                              shownYaw_ = yaw;
                              ghost->localRotation = QuatFromYaw(yaw);
                            })
                     .SetTarget(ghost);
}

void FurnitureInteraction::PlaceFurniture() {
  if (!furniture || !furniturePlacingMode || !furniturePlacingMode->CanBePlaced()) return;
  Furniture* piece = furniture;
  if (HoldController::Instance) HoldController::Instance->DropItem();
  Transform& t = piece->transform();
  // The ghost's present position is used, even if it is still gliding toward the aimed point.
  const Vec3 to = placingModeTransform->Position();
  // The turn the ghost is on its way to, even when the player places mid-turn.
  const Quat turned = QuatFromYaw(PlacingYaw());
  world().tweens().Move(t, to, PLACE_TIME).OnComplete([] { Play(AudioName::PlaceObject); }).SetTarget(&t);
  world().tweens().RotateLocal(t, turned, PLACE_TIME).SetTarget(&t);
  piece->EnableColliders(false);
  // EnableColliders marks the record as placed but leaves the body alone; being kinematic keeps
  // physics from pulling at the piece during the glide and afterwards.
  if (Rigidbody* body = piece->GetRigidbody()) body->SetKinematic(true);
  SetObstacle(*piece, true, NAVIGATION_DELAY);
  End();
  OnFurniturePlaced.Raise(*piece);
}

void FurnitureInteraction::ThrowFurniture() {
  if (!furniture) return;
  HoldController* hold = HoldController::Instance;
  // A false from ThrowItem is a refusal: the method returns before it changes its own state, so
  // the piece stays carried and the player can try again.
  if (hold && hold->IsHolding() && !hold->ThrowItem()) {
    if (NotificationController::Instance) NotificationController::Instance->DisplayMessage(CANT_THROW_MESSAGE, Colors::Red);
    return;
  }
  Furniture* piece = furniture;
  // Noted before SetCurrentTrashBin(nullptr) clears the bin, as the choice about the obstacle
  // below still depends on it.
  const bool intoBin = currentTrashBin != nullptr;
  if (intoBin) {
    // Layer 0 takes the piece off the Furniture layer for its flight; ResetPiece puts it back.
    piece->gameObject().SetLayer(0);
    world().tweens().Move(piece->transform(), currentTrashBin->DiscardPosition(), THROW_TO_BIN_TIME).SetEase(Ease::OutSine);
    SetCurrentTrashBin(nullptr);
  }
  piece->EnableColliders(true);
  // A piece on its way into the bin leaves the floor for good.
  if (!intoBin) SetObstacle(*piece, true, NAVIGATION_DELAY);
  End();
  OnFurnitureThrown.Raise(*piece);
}

void FurnitureInteraction::End() {
  if (rotateTween_ >= 0) world().tweens().Cancel(rotateTween_);
  rotateTween_ = -1;
  // Must run while furniture is still set, since the ghost is hung back on it. The local pose is
  // cleared so that the ghost coincides with its piece at the next pick-up.
  if (furniturePlacingMode && furniture) {
    furniturePlacingMode->gameObject().SetActive(false);
    placingModeTransform->SetParent(&furniture->transform(), false);
    placingModeTransform->localPosition = Vec3(0.f);
    placingModeTransform->localRotation = Quat(1.f, 0.f, 0.f, 0.f);
    placingModeTransform->localScale = Vec3(1.f);
  }
  furniture = nullptr;
  furniturePlacingMode = nullptr;
  placingModeTransform = nullptr;
  SetCurrentTrashBin(nullptr);
  if (InteractionController::Instance)
    InteractionController::Instance->InteractionEnd(this);
  else
    SetEnabled(false);
}

void FurnitureInteraction::SetObstacle(Furniture& piece, bool obstacle, float delay) {
  NavMeshObstacle* carve = piece.gameObject().GetComponent<NavMeshObstacle>();
  if (!carve) return;
  TweenScheduler& tweens = world().tweens();
  // Without this, a piece picked up within 0.3 s of being placed would become an obstacle again
  // while it is carried.
  tweens.CancelTarget(carve);  // a pending one from an earlier placing
  if (!obstacle || delay <= 0.f) {
    carve->SetEnabled(obstacle);
    return;
  }
  tweens.DelayedCall(delay, [carve] { carve->SetEnabled(true); }).SetTarget(carve);
}

}  // namespace tb
