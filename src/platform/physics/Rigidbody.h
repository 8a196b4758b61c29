// Rigidbody: makes an object and the colliders under it one body that physics moves.
//
// Dynamic bodies fall, collide and drive their object's transform after every physics step;
// moving such an object's transform by hand teleports the body (its velocity is kept).
// Kinematic bodies are never moved by physics: they follow their transform (also when it is
// parented under something that moves, such as the player's hands) and push dynamic bodies out
// of the way. A body switches between the two at any time.
//
// With interpolation on, the transform shows the body between its last two physics steps, so
// motion looks smooth at any frame rate; without it the transform jumps at each step.
//
// A dynamic body that falls below the kill plane (PhysicsSystem::killPlaneHeight) is put back,
// still, where it last came to rest, or where it entered physics if it never rested; one that
// keeps falling (three times within ten seconds) is frozen there as kinematic. Either way
// PhysicsSystem::OnBodyRescued is raised.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/physics/Physics.h"

namespace tb {

namespace detail {
struct PhysicsImpl;
struct BodyRec;
}  // namespace detail

class Rigidbody : public Component {
 public:
  explicit Rigidbody(float mass = 1.f, bool isKinematic = false);
  ~Rigidbody() override;

  // Kilograms. Values that are not positive and finite are ignored.
  float mass() const { return mass_; }
  void SetMass(float mass);

  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);

  // Metres per second. A kinematic body reports how fast its transform moved it in the last step
  // and ignores the setter. The setters ignore non-finite values.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& velocity);
  // Radians per second about each world axis.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& velocity);

  // Pushes the body (see ForceMode). Ignored for kinematic bodies, bodies out of physics and
  // non-finite values.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

  bool interpolate() const { return interpolate_; }
  void SetInterpolate(bool interpolate);

  // Rotation locks about the world axes. The player's body freezes all three and never tips.
  void SetFreezeRotation(bool freeze) { SetRotationLocks(freeze, freeze, freeze); }
  void SetRotationLocks(bool x, bool y, bool z);
  bool rotationLockedX() const { return lockX_; }
  bool rotationLockedY() const { return lockY_; }
  bool rotationLockedZ() const { return lockZ_; }

  // Gravity: on or off, and a factor on the world's gravity.
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);

  // Drag slows the body by v / (1 + drag * dt) every step; zero means none. Negative values count as zero.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);

  // A sleeping body costs nothing until something touches or moves it.
  bool IsSleeping() const;
  void Sleep();
  void WakeUp();
  // Puts the body to sleep at the next physics step if it rests on something then (a surface
  // under it holds it up); otherwise it stays awake and falls. For bodies put back where they once
  // came to rest (a loaded game), so a restored stack stays as it was left until something touches
  // it, pushes it or takes away what holds it up.
  void SleepIfSupported();

  // Where physics has the body after the last step (the transform may show an interpolated pose).
  Vec3 position() const;
  Quat rotation() const;

  // True while the body is in the physics world.
  bool inPhysics() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct detail::PhysicsImpl;
  void Detach();

  float mass_;
  bool isKinematic_;
  bool interpolate_ = false;
  bool lockX_ = false, lockY_ = false, lockZ_ = false;
  bool useGravity_ = true;
  float gravityScale_ = 1.f;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  // Velocities kept while the body is out of physics, applied when it enters.
  Vec3 velocity_{0.f};
  Vec3 angularVelocity_{0.f};
  bool restCheckOnEnable_ = false;
  detail::PhysicsImpl* physics_ = nullptr;
  detail::BodyRec* rec_ = nullptr;
};

}  // namespace tb
