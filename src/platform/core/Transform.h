// Transform: where an object is, relative to its parent, and the hierarchy of objects.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace tb {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // Local pose, relative to the parent (or the world when there is none).
  Vec3 localPosition{0.f};
  Quat localRotation{1.f, 0.f, 0.f, 0.f};
  Vec3 localScale{1.f};

  // World pose.
  Vec3 Position() const;
  void SetPosition(const Vec3& world);
  Quat Rotation() const;
  void SetRotation(const Quat& world);
  void SetPositionAndRotation(const Vec3& world, const Quat& rot);
  Vec3 LossyScale() const;

  Mat4 LocalMatrix() const;
  Mat4 LocalToWorld() const;
  Mat4 WorldToLocal() const;

  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const;  // rotation only
  Vec3 InverseTransformDirection(const Vec3& world) const;

  Vec3 Forward() const;  // -Z of this object in the world
  Vec3 Right() const;
  Vec3 Up() const;

  // Turns the object so its forward points at `target`.
  void LookAt(const Vec3& target, const Vec3& up = Axis::Up);
  // Local Euler angles in degrees (pitch X, yaw Y, roll Z).
  Vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const Vec3& degrees);

  // Hierarchy. With keepWorldPose the object stays where it is in the world.
  Transform* Parent() const { return parent_; }
  void SetParent(Transform* parent, bool keepWorldPose = true);
  const std::vector<Transform*>& Children() const { return children_; }
  std::size_t ChildCount() const { return children_.size(); }
  Transform* GetChild(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  // Depth-first search of the descendants by object name; "a/b" walks a path of direct children.
  Transform* Find(std::string_view name) const;
  bool IsChildOf(const Transform& ancestor) const;
  Transform& Root();

 private:
  friend class World;
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace tb
