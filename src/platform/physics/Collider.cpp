/*
 * Validates and stores the shape and surface parameters of colliders and reports changes to
 * PhysicsImpl once a record exists. OnEnable registers that record the first time and reuses it
 * afterwards; OnDisable keeps it, and Detach gives it up. Setters called earlier only store their
 * values. Queries bring pending changes up to date before they read the record.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/physics/PhysicsImpl.h"

namespace tb {

namespace {
// Zero passes as well as positive values; negative, NaN and infinite ones are refused.
bool FinitePositive(float v) { return std::isfinite(v) && v >= 0.f; }
}  // namespace

Collider::Collider(Shape shape) : shape_(shape) {}

Collider::~Collider() { Detach(); }

// Runs from both OnDestroy and the destructor; clearing the pointers makes the second call do
// nothing.
void Collider::Detach() {
  if (physics_ && rec_) physics_->Forget(rec_);
  physics_ = nullptr;
  rec_ = nullptr;
}

void Collider::OnEnable() {
  if (!physics_) {
    physics_ = detail::PhysicsOf(world());
    if (physics_) rec_ = physics_->Register(*this);
  }
  if (physics_) physics_->Enable(rec_);
}

void Collider::OnDisable() {
  // With ExitMode::Now, trigger exits are delivered during this call, so user callbacks may run
  // before it returns.
  if (physics_) physics_->Disable(rec_, detail::ExitMode::Now);
}

void Collider::OnDestroy() { Detach(); }

void Collider::ShapeChanged() {
  if (physics_) physics_->ShapeChanged(rec_);
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  if (physics_) physics_->TriggerChanged(rec_);
}

void Collider::SetCenter(const Vec3& center) {
  // An unchanged centre returns early because ShapeChanged would cause a needless shape rebuild.
  if (!detail::Finite(center) || center == center_) return;
  center_ = center;
  ShapeChanged();
}

void Collider::SetFriction(float friction) {
  if (!FinitePositive(friction)) return;
  friction_ = friction;
  if (physics_) physics_->MaterialChanged(rec_);
}

void Collider::SetBounciness(float bounciness) {
  if (!std::isfinite(bounciness)) return;
  // Clamped rather than refused: 1.5 is stored as 1 and -0.2 as 0.
  bounciness_ = bounciness < 0.f ? 0.f : (bounciness > 1.f ? 1.f : bounciness);
  if (physics_) physics_->MaterialChanged(rec_);
}

Rigidbody* Collider::attachedRigidbody() const {
  // A collider may still be Pending after it was enabled; without the flush it would look as if it
  // had no body.
  if (physics_ && rec_ && rec_->state == detail::RecState::Pending) physics_->Flush();
  return rec_ && rec_->state == detail::RecState::On && rec_->body ? rec_->body->rb : nullptr;
}

bool Collider::inPhysics() const {
  if (physics_ && rec_ && rec_->state == detail::RecState::Pending) physics_->Flush();
  return rec_ && rec_->state == detail::RecState::On;
}

std::optional<Bounds> Collider::WorldBounds() const {
  if (!physics_ || !rec_) return std::nullopt;
  physics_->Prepare();
  const detail::ColliderRec* rec = rec_;
  if (!rec || rec->state != detail::RecState::On || !rec->shape) return std::nullopt;
  btTransform pose;
  // A standalone collider has its own Bullet object. A compound child has only an offset in its
  // body's frame, so the two poses are multiplied: an unrotated body at x = 10 with a child at x =
  // 2 gives 12.
  if (rec->Standalone())
    pose = rec->object->getWorldTransform();
  else if (rec->body)
    pose = rec->body->rigid->getWorldTransform() * rec->local;
  else
    return std::nullopt;
  btVector3 mn, mx;
  rec->shape->getAabb(pose, mn, mx);
  return Bounds{detail::FromBt(mn), detail::FromBt(mx)};
}

BoxCollider::BoxCollider(const Vec3& size, const Vec3& center) : Collider(Shape::Box), size_(glm::abs(size)) {
  if (!detail::Finite(size_)) size_ = Vec3(1.f);
  if (detail::Finite(center)) SetCenter(center);
}

void BoxCollider::SetSize(const Vec3& size) {
  const Vec3 s = glm::abs(size);
  if (!detail::Finite(s) || s == size_) return;
  size_ = s;
  ShapeChanged();
}

SphereCollider::SphereCollider(float radius, const Vec3& center)
    : Collider(Shape::Sphere), radius_(FinitePositive(radius) ? radius : 0.5f) {
  if (detail::Finite(center)) SetCenter(center);
}

void SphereCollider::SetRadius(float radius) {
  if (!FinitePositive(radius) || radius == radius_) return;
  radius_ = radius;
  ShapeChanged();
}

CapsuleCollider::CapsuleCollider(float radius, float height, const Vec3& center)
    : Collider(Shape::Capsule),
      radius_(FinitePositive(radius) ? radius : 0.5f),
      height_(FinitePositive(height) ? height : 2.f) {
  if (detail::Finite(center)) SetCenter(center);
}

void CapsuleCollider::SetRadius(float radius) {
  if (!FinitePositive(radius) || radius == radius_) return;
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (!FinitePositive(height) || height == height_) return;
  height_ = height;
  ShapeChanged();
}

MeshCollider::MeshCollider(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices)
    : Collider(Shape::Mesh), vertices_(std::move(vertices)), indices_(std::move(indices)) {}

// Unlike the other setters this does not compare with the old data, so each call asks for a
// rebuild.
void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  ShapeChanged();
}

}  // namespace tb
