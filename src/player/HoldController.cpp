/*
 * Keeps one object hung on the holder from PickUpItem until ThrowItem or DropItem, and poses it in
 * each LateUpdate. An endless delayed call targeted at the object is its life sign: HeldAlive asks
 * whether that call is still active, because heldTransform alone may point at something destroyed.
 * Two positions are kept apart: carryPosition_ is eased and swayed, and the pull found by
 * NeededPull is added on top of it for drawing. Letting go runs in a fixed order: Unpull,
 * unparent, Release.
 */
#include "player/HoldController.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <nlohmann/json.hpp>

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/script/ScriptRegistry.h"
#include "player/PlayerController.h"
#include "kit/SoundController.h"

namespace tb {

namespace {

bool InHierarchy(const Collider* c, const Transform* root) {
  if (!c || !root) return false;
  const Transform& t = c->transform();
  return &t == root || t.IsChildOf(*root);
}

void PlaySound(AudioName name) {
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(name);
}

}  // namespace

void HoldController::Awake() {
  if (!holderTransform) holderTransform = &transform();
}

void HoldController::Start() {
  if (!holderAnimator && holderTransform) holderAnimator = holderTransform->gameObject().GetComponent<Animator>();
  if (!mainCamTransform && PlayerController::Instance) mainCamTransform = PlayerController::Instance->mainCamTransform;
  if (interactionLayer == 0)
    interactionLayer = world().layers().Mask(
        {LayerNames::Default, LayerNames::Wall, LayerNames::Box, LayerNames::Furniture, LayerNames::Interactable});
  isWalking = false;
  if (holderAnimator) holderAnimator->SetBool(ANIMATOR_WALKING, false);

  // The query answers with the held object's name, or a JSON null when nothing living is held.
  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    script_.push_back(reg->RegisterQuery("held", [this](const std::vector<std::string>&) {
      if (!HeldAlive()) return nlohmann::json();
      return nlohmann::json(heldTransform->gameObject().name);
    }));
  }
}

void HoldController::OnDestroy() {
  if (heldWatch_ >= 0) world().tweens().Cancel(heldWatch_);
  heldWatch_ = -1;
  // The query's lambda captures this object, so it must not outlive it.
  script_.clear();
}

// IsHolding tests just the pointer, so after the object is destroyed it stays true until
// LateUpdate or another call clears it; this test turns false as soon as the watch is cancelled.
bool HoldController::HeldAlive() const {
  return heldTransform && heldWatch_ >= 0 && world().tweens().IsActive(heldWatch_);
}

void HoldController::PickUpItem(Transform& itemToHold, const Vec3& positionOffset, const Vec3& rotationOffset,
                                float newSwapSpeed) {
  // Hanging the holder, or one of its ancestors, on the holder would make a loop in the hierarchy.
  if (holderTransform && (&itemToHold == holderTransform || holderTransform->IsChildOf(itemToHold))) return;
  if (HeldAlive() && heldTransform != &itemToHold) DropItem();
  // Clears a pointer left by a destroyed object. Otherwise a new object at the same address would
  // pass for already held and get neither a watch nor its colliders switched.
  if (!HeldAlive()) Release();

  heldPositionOffset = positionOffset;
  heldRotationOffset = rotationOffset;
  swapSpeed = std::isfinite(newSwapSpeed) ? newSwapSpeed : 0.f;

  // The sway axes are turned back by the yaw offset, so that once targetRotation applies that
  // offset, a piece carried sideways still tilts about the holder's axes.
  const Quat ry = QuatFromYaw(-rotationOffset.y);
  zRotationAxis = ry * Vec3(0.f, 0.f, -1.f);
  xRotationAxis = ry * Vec3(-1.f, 0.f, 0.f);

  const bool alreadyHeld = heldTransform == &itemToHold;
  heldTransform = &itemToHold;
  if (!alreadyHeld) {
    // An endless wait the world cancels when the held object is destroyed.
    heldWatch_ = world().tweens().DelayedCall(1e9f, [] {}).SetTarget(&itemToHold.gameObject());
  }
  if (Rigidbody* rb = itemToHold.gameObject().GetComponent<Rigidbody>()) {
    if (!rb->isKinematic()) {
      rb->SetVelocity(Vec3(0.f));
      rb->SetKinematic(true);
    }
    rb->SetInterpolate(false);
  }
  // Picking up the held object again only changes its pose settings. Collecting again would find
  // its boxes already triggers, skip them and leave the list empty, so Release could not make them
  // solid.
  if (!alreadyHeld) {
    heldColliderArray.clear();
    for (BoxCollider* c : itemToHold.gameObject().GetComponentsInChildren<BoxCollider>(true)) {
      if (c->isTrigger()) continue;  // already a trigger: left as it is, now and when let go
      c->SetTrigger(true);
      heldColliderArray.push_back(c);
    }
  }
  if (holderTransform) itemToHold.SetParent(holderTransform, true);
  // Read after the reparenting, so it is relative to the holder; the easing starts from here
  // rather than jumping to the carry pose.
  carryPosition_ = writtenPosition_ = itemToHold.localPosition;
  pullIn_ = 0.f;
}

void HoldController::LateUpdate() {
  if (!heldTransform) return;
  // The object was destroyed while held: forget it without touching it or its colliders.
  if (!HeldAlive()) {
    heldTransform = nullptr;
    heldColliderArray.clear();
    heldWatch_ = -1;
    return;
  }
  const PlayerController* player = PlayerController::Instance;
  const float dt = world().time().deltaTime;

  // Sway against the look.
  Vec2 d = player ? player->GetTouchDeltaPos() : Vec2(0.f);
  if (!std::isfinite(d.x) || !std::isfinite(d.y)) d = Vec2(0.f);
  // The absolute value keeps the lower bound of std::clamp below the upper one even if swapClamp
  // is negative.
  const float clampBy = std::fabs(swapClamp);
  // With swayScale 0.02 and swapClamp 5, a look delta of (8, 3) shifts the target by -0.1 along x
  // and 0.06 along z. The rotation below uses the unclamped delta.
  const Vec3 targetPosition =
      heldPositionOffset + swayScale * Vec3(std::clamp(-d.x, -clampBy, clampBy), 0.f, std::clamp(d.y, -clampBy, clampBy));
  const Quat targetRotation = QuatFromEuler(heldRotationOffset) *
                              glm::angleAxis(glm::radians(d.x * swapRotationSpeed), zRotationAxis) *
                              glm::angleAxis(glm::radians(d.y * swapRotationSpeed), xRotationAxis);
  // The share of the remaining gap closed this frame: at speed 10 and 1/60 s it is about 0.17, and
  // from 0.1 s upwards the target is reached in one step.
  const float c = Clamp01(swapSpeed * dt);
  Transform& held = *heldTransform;
  // An unchanged position still contains last frame's pull, so the easing goes on from
  // carryPosition_ instead; starting from the drawn position would feed the pull into the carry
  // pose.
  if (held.localPosition != writtenPosition_) carryPosition_ = held.localPosition;  // moved from outside
  carryPosition_ += (targetPosition - carryPosition_) * c;
  held.localPosition = carryPosition_;
  held.localRotation = glm::normalize(glm::slerp(held.localRotation, targetRotation, c));

  // Clear of what is in front of the camera: pulled in at once, easing back out.
  const Transform* cam = mainCamTransform ? mainCamTransform : (player ? player->mainCamTransform : nullptr);
  if (cam && held.Parent()) {
    Vec3 towards = cam->Position() - held.Position();
    const float len = glm::length(towards);
    towards = len > 1e-5f ? towards / len : Vec3(0.f);
    const float needed = len > 1e-5f ? NeededPull(*cam, towards) : 0.f;
    // With c at 0.17, a pull of 0.3 that is no longer needed falls to about 0.25 this frame, while
    // a larger need is taken at once so the object does not sink in first.
    pullIn_ = needed >= pullIn_ ? needed : pullIn_ + (needed - pullIn_) * c;
    if (pullIn_ > 1e-5f) held.SetPosition(held.Position() + towards * pullIn_);
  } else {
    pullIn_ = 0.f;
  }
  // Read back after SetPosition, since the exact comparison next frame needs the local value
  // actually stored.
  writtenPosition_ = held.localPosition;

  // The holder walks while the player does.
  const float sqrSpeed = player ? player->GetRigidbodySqrMagnitude() : 0.f;
  // The animator is told only when the state changes. The threshold of 0.1 is squared, so walking
  // starts at a speed of about 0.32.
  if (!isWalking && sqrSpeed >= WALKING_SQR_SPEED) {
    isWalking = true;
    if (holderAnimator) holderAnimator->SetBool(ANIMATOR_WALKING, true);
  } else if (isWalking && sqrSpeed < WALKING_SQR_SPEED) {
    isWalking = false;
    if (holderAnimator) holderAnimator->SetBool(ANIMATOR_WALKING, false);
  }
}

// Expects the object to stand at its carry pose, as LateUpdate has just placed it, and returns the
// whole pull from there, not an addition to the current one.
float HoldController::NeededPull(const Transform& cam, const Vec3& towardsCamera) {
  PhysicsSystem* physics = world().GetSystem<PhysicsSystem>();
  if (!physics || heldColliderArray.empty()) return 0.f;
  const Vec3 eye = cam.Position();
  const Vec3 forward = cam.Forward();
  const Transform* playerRoot = PlayerController::Instance ? &PlayerController::Instance->transform() : nullptr;
  // The corners and centres of the held object's boxes, where they are drawn now.
  std::vector<Vec3> points;
  for (const BoxCollider* box : heldColliderArray) {
    const Transform& t = box->transform();
    const Vec3 half = box->size() * 0.5f;
    points.push_back(t.TransformPoint(box->center()));
    // The three bits of i pick the signs: i = 5 gives +x, -y, +z.
    for (int i = 0; i < 8; ++i)
      points.push_back(t.TransformPoint(box->center() + Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z)));
  }
  // The pull can go no further than bringing the nearest point to minViewDistance ahead.
  float nearest = 1e9f;
  for (const Vec3& p : points) nearest = std::min(nearest, glm::dot(p - eye, forward));
  const float along = std::max(glm::dot(towardsCamera, -forward), 0.2f);
  // Each metre of pull brings the object `along` metres nearer in depth. With the nearest point at
  // 0.55, a minimum of 0.15 and `along` 0.8, the limit is 0.5; an object already too near gets 0.
  // The floor of 0.2 keeps the division bounded.
  const float most = std::max(0.f, (nearest - minViewDistance) / along);

  // A few rounds: each pull moves the corners off their old rays.
  float pull = 0.f;
  for (int round = 0; round < 3; ++round) {
    float more = 0.f;
    for (const Vec3& at : points) {
      const Vec3 p = at + towardsCamera * pull;
      Vec3 dir = p - eye;
      const float dist = glm::length(dir);
      if (dist < 1e-4f) continue;
      dir /= dist;
      // The ray runs past the point by the clearance, so a surface just behind it counts too.
      const float reach = dist + clearance;
      std::optional<RaycastHit> first = physics->Raycast(eye, dir, reach, interactionLayer, QueryTriggers::Ignore);
      if (!first) continue;
      auto own = [&](const RaycastHit& hit) { return InHierarchy(hit.collider, heldTransform) || InHierarchy(hit.collider, playerRoot); };
      // The nearest hit may be the held object or the player; only then is the costlier query made
      // to look past it.
      if (own(*first)) {
        first.reset();
        for (const RaycastHit& hit : physics->RaycastAll(eye, dir, reach, interactionLayer, QueryTriggers::Ignore))
          if (!own(hit)) {
            first = hit;
            break;
          }
        if (!first) continue;
      }
      // Coming in along `towardsCamera` shortens this corner's ray by about its cosine to it.
      const float cosine = std::max(glm::dot(-dir, towardsCamera), 0.2f);
      // The worst point decides. One at distance 1 with a surface at 0.9 and clearance 0.03 needs
      // 0.13 along its own ray, and more when the pull runs at an angle to it.
      more = std::max(more, (reach - first->distance) / cosine);
    }
    if (more <= 1e-4f) break;
    pull = std::min(pull + more, most);
    if (pull >= most) break;
  }
  return pull;
}

// Without a camera or physics the room checks are skipped and the throw goes ahead.
bool HoldController::ThrowItem() {
  if (!HeldAlive()) {
    Release();
    return false;
  }
  PhysicsSystem* physics = world().GetSystem<PhysicsSystem>();
  const Transform* cam = mainCamTransform ? mainCamTransform : (PlayerController::Instance ? PlayerController::Instance->mainCamTransform : nullptr);
  Vec3 forward = cam ? cam->Forward() : Axis::Forward;
  const float len = glm::length(forward);
  forward = len > 1e-5f ? forward / len : Vec3(0.f);

  // Throws start from the carry pose, not from where the pull draws the object.
  Unpull();
  bool refused = false;
  if (physics && cam) {
    // Unpull has just moved the object, so physics must take up the new pose before the queries.
    physics->SyncTransforms();
    // 1. A wall (or anything solid) ahead within reach. The held object itself does not count.
    for (const RaycastHit& hit :
         physics->RaycastAll(cam->Position(), forward, raycastDistance, interactionLayer, QueryTriggers::Ignore))
      if (!InHierarchy(hit.collider, heldTransform)) refused = true;
    // 2. Something touching the held object.
    if (!refused) {
      // The held object's whole layer is left out, so a neighbour on that layer does not refuse
      // the throw here, though the ray above still counts it.
      const LayerMask mask = interactionLayer & ~Layers::Bit(heldTransform->gameObject().layer());
      for (Collider* c : physics->OverlapSphere(heldTransform->Position(), overlapCastDistance, mask, QueryTriggers::Ignore))
        if (!InHierarchy(c, heldTransform)) refused = true;
    }
  }
  // A refused object stays held at its carry pose, and the next LateUpdate pulls it in again if
  // needed.
  if (refused) {
    PlaySound(AudioName::Error);
    return false;
  }

  // Kept as a reference because Release clears heldTransform. Release also comes before the body
  // turns dynamic, so its colliders are solid again by then.
  Transform& held = *heldTransform;
  held.SetParent(nullptr, true);
  Rigidbody* rb = held.gameObject().GetComponent<Rigidbody>();
  Release();
  if (rb) {
    rb->SetKinematic(false);
    rb->SetInterpolate(true);
    // An impulse is divided by the mass: with the default forces and a level view, a 2 kg box
    // leaves at 2 m/s forward and 0.75 m/s up.
    rb->AddForce(forward * forwardThrowForce + Vec3(0.f, 1.f, 0.f) * upwardThrowForce, ForceMode::Impulse);
    PlaySound(AudioName::Interact);
  }
  return true;
}

void HoldController::DropItem() {
  if (!HeldAlive()) {
    Release();
    return;
  }
  // Must come before the unparenting, as carryPosition_ is relative to the holder.
  Unpull();
  heldTransform->SetParent(nullptr, true);
  Release();
}

void HoldController::Unpull() {
  if (!heldTransform || pullIn_ <= 0.f) return;
  // writtenPosition_ is set as well, so LateUpdate does not take this for a move from outside.
  heldTransform->localPosition = writtenPosition_ = carryPosition_;
  pullIn_ = 0.f;
}

void HoldController::Release() {
  // Asked before the watch is cancelled below, since afterwards HeldAlive would be false and the
  // colliders would stay triggers.
  if (HeldAlive()) {
    // Only colliders still part of the object get their setting back (a product taken out of a
    // box keeps whatever its slot gave it).
    for (BoxCollider* c : heldTransform->gameObject().GetComponentsInChildren<BoxCollider>(true))
      if (std::find(heldColliderArray.begin(), heldColliderArray.end(), c) != heldColliderArray.end())
        c->SetTrigger(false);
  }
  if (heldWatch_ >= 0) world().tweens().Cancel(heldWatch_);
  heldWatch_ = -1;
  heldTransform = nullptr;
  heldColliderArray.clear();
}

}  // namespace tb
