// Transform: where an object is, relative to its parent, and the hierarchy of objects.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace tb {

class GameObject;
class Transform;

// A part of a local pose (position, rotation or scale) that tells its transform when it is
// assigned, so the transform knows its world pose may have changed. Read it as the plain value.
// Assign it as a whole (`=`, `+=`, `-=`, `*=`): writing one coordinate alone
// (`localPosition.x = 1.f`) is not noticed. A copy is a plain value that belongs to no transform.
template <class T>
class LocalPart : public T {
 public:
  LocalPart(const T& value, Transform* owner) : T(value), owner_(owner) {}
  LocalPart(const LocalPart& other) : T(other), owner_(nullptr) {}
  LocalPart& operator=(const T& value) {
    if (!(static_cast<const T&>(*this) == value)) {
      T::operator=(value);
      Changed();
    }
    return *this;
  }
  LocalPart& operator=(const LocalPart& other) { return *this = static_cast<const T&>(other); }
  template <class U>
  LocalPart& operator+=(const U& v) { return *this = T(static_cast<const T&>(*this) + v); }
  template <class U>
  LocalPart& operator-=(const U& v) { return *this = T(static_cast<const T&>(*this) - v); }
  template <class U>
  LocalPart& operator*=(const U& v) { return *this = T(static_cast<const T&>(*this) * v); }
  const T& value() const { return *this; }

 private:
  inline void Changed();
  Transform* owner_;
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // Local pose, relative to the parent (or the world when there is none).
  LocalPart<Vec3> localPosition{Vec3(0.f), this};
  LocalPart<Quat> localRotation{Quat(1.f, 0.f, 0.f, 0.f), this};
  LocalPart<Vec3> localScale{Vec3(1.f), this};

  // Changes whenever the world pose (position, rotation or scale) may have changed: a local pose
  // of this transform or of an ancestor was assigned, or the parent changed. Versions only grow
  // and are unique across transforms, so "changed since v" is `Version() > v`.
  std::uint64_t Version() const {
    readUpTo_ = latestVersion_;
    return version_;
  }
  // The newest version any transform has had (a stamp for "everything seen up to now").
  static std::uint64_t LatestVersion() {
    readUpTo_ = latestVersion_;
    return latestVersion_;
  }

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
  template <class T>
  friend class LocalPart;
  // A new version for this transform and everything below it.
  void Touch();

  static inline std::uint64_t latestVersion_ = 0;
  // The newest version when a version was last read. A transform newer than that has changed since
  // anyone last looked, and so has everything below it (Touch renumbers the children too, except
  // those newer already, whose branches are newer in turn), so touching it again tells no one
  // anything new: a skeleton posed joint by joint renumbers each branch once between reads.
  static inline std::uint64_t readUpTo_ = 0;
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint64_t version_ = ++latestVersion_;
};

template <class T>
void LocalPart<T>::Changed() {
  if (owner_) owner_->Touch();
}

// `v += t.localPosition` and the like on plain values (GLM's own operators would take the part
// for a scalar).
inline Vec3& operator+=(Vec3& a, const LocalPart<Vec3>& b) { return a += b.value(); }
inline Vec3& operator-=(Vec3& a, const LocalPart<Vec3>& b) { return a -= b.value(); }
inline Vec3& operator*=(Vec3& a, const LocalPart<Vec3>& b) { return a *= b.value(); }
inline Vec3& operator/=(Vec3& a, const LocalPart<Vec3>& b) { return a /= b.value(); }
inline Quat& operator*=(Quat& a, const LocalPart<Quat>& b) { return a *= b.value(); }

}  // namespace tb
