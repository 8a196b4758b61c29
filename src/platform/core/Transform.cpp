/*
 * Stores only local poses and derives world values by walking up the parent chain on each call, so
 * deep hierarchies cost more to query. World setters convert into the parent's space and assign
 * the local parts, which in turn call Touch to renumber the branch. SetParent relinks both sides
 * of the hierarchy and then brings the object's active state in line with its new parent.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace tb {

Mat4 Transform::LocalMatrix() const {
  // Points are scaled first, then rotated, then translated; changing the multiplication order
  // would change every derived pose.
  Mat4 m = glm::translate(Mat4(1.f), localPosition);
  m *= glm::mat4_cast(localRotation);
  return glm::scale(m, localScale);
}

Mat4 Transform::LocalToWorld() const {
  Mat4 m = LocalMatrix();
  for (const Transform* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
  return m;
}

Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Transform::Position() const {
  // An object's own rotation and scale do not move its origin, so only the parent's matrix
  // applies. Under an unrotated parent at x = 10 with scale 2, local x = 1 lands at 12.
  return parent_ ? Vec3(parent_->LocalToWorld() * Vec4(localPosition, 1.f)) : localPosition.value();
}

void Transform::SetPosition(const Vec3& world) {
  localPosition = parent_ ? Vec3(parent_->WorldToLocal() * Vec4(world, 1.f)) : world;
}

Quat Transform::Rotation() const {
  Quat q = localRotation;
  for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation * q;
  return q;
}

void Transform::SetRotation(const Quat& world) {
  // Removes the parent's rotation from the left, the reverse of how Rotation() composes;
  // normalizing stops rounding errors from building up.
  localRotation = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * world) : world;
}

void Transform::SetPositionAndRotation(const Vec3& world, const Quat& rot) {
  SetPosition(world);
  SetRotation(rot);
}

Vec3 Transform::LossyScale() const {
  Vec3 s = localScale;
  // Multiplies scales axis by axis and ignores rotations between levels.
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale.value();
  return s;
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1.f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocal() * Vec4(world, 1.f)); }
Vec3 Transform::TransformDirection(const Vec3& local) const { return Rotation() * local; }
Vec3 Transform::InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }

Vec3 Transform::Forward() const { return Rotation() * Axis::Forward; }
Vec3 Transform::Right() const { return Rotation() * Axis::Right; }
Vec3 Transform::Up() const { return Rotation() * Axis::Up; }

void Transform::LookAt(const Vec3& target, const Vec3& up) {
  const Vec3 dir = target - Position();
  // A target at the object's own position gives no direction, so the rotation is left alone.
  if (glm::dot(dir, dir) < 1e-12f) return;
  Vec3 u = up;
  const Vec3 n = glm::normalize(dir);
  // When looking almost straight along up, the two vectors cannot define a sideways axis, so world
  // Z stands in.
  if (std::abs(glm::dot(n, glm::normalize(u))) > 0.9999f) u = Vec3(0.f, 0.f, 1.f);
  SetRotation(glm::quatLookAt(n, u));
}

Vec3 Transform::LocalEulerAngles() const { return EulerFromQuat(localRotation); }
void Transform::SetLocalEulerAngles(const Vec3& degrees) { localRotation = QuatFromEuler(degrees); }

void Transform::Touch() {
  if (version_ > readUpTo_) return;  // unread since it last changed, and so is its branch
  // With version_ 5 and both counters at 7, this assigns 8; another change before the next read
  // sees 8 > 7 and returns early.
  version_ = ++latestVersion_;
  for (Transform* c : children_) c->Touch();
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // World values must be read before relinking, because they depend on the old parent.
  const Vec3 pos = Position();
  const Quat rot = Rotation();
  const Vec3 scale = LossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  // Needed even when the local pose is kept, since a new parent changes the world pose.
  Touch();
  if (keepWorldPose) {
    SetPosition(pos);
    SetRotation(rot);
    const Vec3 ps = parent_ ? parent_->LossyScale() : Vec3(1.f);
    // World scale 2 under a parent of scale 4 becomes local 0.5. An axis where the parent's scale
    // is zero takes the world scale undivided.
    localScale = Vec3(ps.x != 0.f ? scale.x / ps.x : scale.x, ps.y != 0.f ? scale.y / ps.y : scale.y,
                      ps.z != 0.f ? scale.z / ps.z : scale.z);
  }
  owner_->RefreshActive(parent_ ? parent_->owner_->activeInHierarchy() : true);
}

Transform* Transform::Find(std::string_view name) const {
  const auto slash = name.find('/');
  if (slash != std::string_view::npos) {
    const std::string_view head = name.substr(0, slash);
    // Commits to the first child with the leading name; a later sibling of the same name is not
    // tried if the rest of the path fails.
    for (Transform* c : children_)
      if (c->owner_->name == head) return c->Find(name.substr(slash + 1));
    return nullptr;
  }
  // Direct children are checked before any deeper level, so a near match wins over one inside an
  // earlier sibling.
  for (Transform* c : children_)
    if (c->owner_->name == name) return c;
  for (Transform* c : children_)
    if (Transform* t = c->Find(name)) return t;
  return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  // The walk starts at this transform, so it counts as a child of itself.
  for (const Transform* p = this; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

}  // namespace tb
