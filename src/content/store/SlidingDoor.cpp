/*
 * Moves two door leaves according to a periodic overlap test. Sense sets near_, Update turns that
 * into a target and steps openness_ towards it, and Apply places the leaves. Start has to run
 * first, as it records the shut positions that Apply adds to.
 */
#include "content/store/SlidingDoor.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"

namespace tb {

void SlidingDoor::Start() {
  if (leftLeaf) leftShut_ = leftLeaf->localPosition;
  if (rightLeaf) rightShut_ = rightLeaf->localPosition;
  Apply();
}

void SlidingDoor::Sense() {
  PhysicsSystem* physics = world().GetSystem<PhysicsSystem>();
  if (!physics) {
    near_ = true;  // nothing can tell us who is there: stand open
    return;
  }
  const LayerMask mask = world().layers().Mask({LayerNames::Player, LayerNames::Walker});
  const Vec3 centre = transform().TransformPoint({0.f, sensorHalfExtents.y, 0.f});
  // Shoppers carry trigger capsules: triggers count too.
  near_ = !physics->OverlapBox(centre, sensorHalfExtents, transform().Rotation(), mask, QueryTriggers::Collide).empty();
}

void SlidingDoor::Update() {
  const float dt = world().time().deltaTime;
  senseTimer_ -= dt;
  if (senseTimer_ <= 0.f) {
    senseTimer_ = 0.15f;
    Sense();
  }
  // Starts at 100, beyond the default holdOpen, so the door begins shut.
  sinceSeen_ = near_ ? 0.f : sinceSeen_ + dt;
  const float target = sinceSeen_ < holdOpen ? 1.f : 0.f;
  // Divides by travel to get a fraction: 1.6 m/s over 0.95 m opens fully in about 0.6 seconds.
  // Zero travel jumps straight to the target.
  const float step = travel > 0.f ? speed * dt / travel : 1.f;
  openness_ = target > openness_ ? std::min(target, openness_ + step) : std::max(target, openness_ - step);
  Apply();
}

void SlidingDoor::Apply() {
  // Eased so the leaves start and stop softly.
  const float t = openness_ * openness_ * (3.f - 2.f * openness_);
  if (leftLeaf) leftLeaf->localPosition = leftShut_ + Vec3(-travel * t, 0.f, 0.f);
  if (rightLeaf) rightLeaf->localPosition = rightShut_ + Vec3(travel * t, 0.f, 0.f);
}

}  // namespace tb
