/*
 * Keeps each body setting in the component's own fields and passes it on to a record held by the
 * physics system, which owns the Bullet body. The first enable obtains the record, disabling
 * switches it off but keeps it, and destruction gives it up. Most accessors reach Bullet through
 * Live, which first places a record that is still pending. When there is no live body, velocities
 * are stored in the fields, poses come from the transform and forces are dropped.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/physics/PhysicsImpl.h"

namespace tb {

namespace {
// Velocity changes smaller than this do not wake a sleeping body.
constexpr float kWakeDelta = 1e-4f;
}  // namespace

Rigidbody::Rigidbody(float mass, bool isKinematic)
    : mass_(std::isfinite(mass) && mass > 0.f ? mass : 1.f), isKinematic_(isKinematic) {}

Rigidbody::~Rigidbody() { Detach(); }

// Called from both OnDestroy and the destructor; clearing the two pointers makes the second call
// do nothing.
void Rigidbody::Detach() {
  if (physics_ && rec_) physics_->Forget(rec_);
  physics_ = nullptr;
  rec_ = nullptr;
}

// The record is made once and reused by later enables. In a world without physics the pointer
// stays null and the lookup is repeated at the next enable.
void Rigidbody::OnEnable() {
  if (!physics_) {
    physics_ = detail::PhysicsOf(world());
    if (physics_) rec_ = physics_->Register(*this);
  }
  if (physics_) physics_->Enable(rec_);
  // Hands over a request that SleepIfSupported stored while there was no active record. The flag
  // is cleared first, so one request gives one check.
  if (physics_ && restCheckOnEnable_) {
    restCheckOnEnable_ = false;
    physics_->RequestRestCheck(rec_);
  }
}

void Rigidbody::OnDisable() {
  if (physics_) physics_->Disable(rec_, detail::ExitMode::Now);
}

void Rigidbody::OnDestroy() { Detach(); }

namespace {
// The Bullet body when it is in the world (placing a newly enabled one first).
btRigidBody* Live(detail::PhysicsImpl* physics, detail::BodyRec* rec) {
  if (!physics || !rec) return nullptr;
  // Flushing here lets code that runs right after enabling reach a real body instead of waiting
  // for the next step. The state is read again below because the flush may change it.
  if (rec->state == detail::RecState::Pending) physics->Flush();
  return rec->state == detail::RecState::On ? rec->rigid.get() : nullptr;
}
}  // namespace

bool Rigidbody::inPhysics() const { return Live(physics_, rec_) != nullptr; }

void Rigidbody::SetMass(float mass) {
  if (!std::isfinite(mass) || !(mass > 0.f) || mass == mass_) return;
  mass_ = mass;
  if (physics_) physics_->BodySettingsChanged(rec_);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  if (physics_) physics_->KinematicChanged(rec_);
}

Vec3 Rigidbody::velocity() const {
  if (btRigidBody* r = Live(physics_, rec_)) return detail::FromBt(r->getLinearVelocity());
  // Outside physics a dynamic body answers with the velocity waiting for its entry, while a
  // kinematic one answers zero.
  return isKinematic_ ? Vec3(0.f) : velocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  if (!detail::Finite(v)) return;
  btRigidBody* r = Live(physics_, rec_);
  if (!r) {
    velocity_ = v;
    return;
  }
  if (isKinematic_) return;
  const btVector3 nv = detail::ToBt(v);
  // Squared lengths are compared: a change of 0.00005 gives 2.5e-9, below the 1e-8 limit, so the
  // body sleeps on. Writing the same velocity every frame therefore does not keep it awake.
  if ((nv - r->getLinearVelocity()).length2() > kWakeDelta * kWakeDelta) r->activate(true);
  r->setLinearVelocity(nv);
}

Vec3 Rigidbody::angularVelocity() const {
  if (btRigidBody* r = Live(physics_, rec_)) return detail::FromBt(r->getAngularVelocity());
  return isKinematic_ ? Vec3(0.f) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& v) {
  if (!detail::Finite(v)) return;
  btRigidBody* r = Live(physics_, rec_);
  if (!r) {
    angularVelocity_ = v;
    return;
  }
  if (isKinematic_) return;
  // The angular factor removes spin about locked axes before the comparison, so a request that
  // lies wholly on a locked axis cannot wake a still body.
  const btVector3 nv = detail::ToBt(v) * r->getAngularFactor();
  if ((nv - r->getAngularVelocity()).length2() > kWakeDelta * kWakeDelta) r->activate(true);
  r->setAngularVelocity(nv);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (!detail::Finite(force) || isKinematic_) return;
  btRigidBody* r = Live(physics_, rec_);
  if (!r) return;
  const btVector3 f = detail::ToBt(force);
  // Leaves before the wake-up, so adding a zero force every frame lets the body sleep.
  if (f.isZero()) return;
  r->activate(true);
  switch (mode) {
    case ForceMode::Force: r->applyCentralForce(f); break;
    // Bullet divides a force by the mass, so multiplying first cancels it: 3 m/s² on a 2 kg body
    // is applied as 6 N.
    case ForceMode::Acceleration: r->applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: r->applyCentralImpulse(f); break;
    // Setting a velocity bypasses Bullet's linear factor, which its force and impulse calls apply
    // themselves, so it is applied by hand.
    case ForceMode::VelocityChange: r->setLinearVelocity(r->getLinearVelocity() + f * r->getLinearFactor()); break;
  }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (!detail::Finite(torque) || isKinematic_) return;
  btRigidBody* r = Live(physics_, rec_);
  if (!r) return;
  const btVector3 t = detail::ToBt(torque);
  if (t.isZero()) return;
  r->activate(true);
  const float dt = world().time().fixedDeltaTime;
  switch (mode) {
    case ForceMode::Force: r->applyTorque(t); break;
    case ForceMode::Impulse: r->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange:
      r->setAngularVelocity(r->getAngularVelocity() + t * r->getAngularFactor());
      break;
    case ForceMode::Acceleration:
      // Adds one fixed step's worth of spin directly, leaving inertia out: 10 rad/s² with a 0.02 s
      // step adds 0.2 rad/s. It is meant to be called once per fixed step.
      r->setAngularVelocity(r->getAngularVelocity() + t * dt * r->getAngularFactor());
      break;
  }
}

void Rigidbody::SetInterpolate(bool interpolate) {
  if (interpolate == interpolate_) return;
  interpolate_ = interpolate;
  if (rec_) rec_->prev = rec_->curr;  // start from where it is now
}

void Rigidbody::SetRotationLocks(bool x, bool y, bool z) {
  lockX_ = x;
  lockY_ = y;
  lockZ_ = z;
  if (btRigidBody* r = Live(physics_, rec_)) {
    // The settings go first so that the angular factor already reflects the new locks; the
    // multiplication then strips any spin left about an axis just locked.
    physics_->BodySettingsChanged(rec_);
    r->setAngularVelocity(r->getAngularVelocity() * r->getAngularFactor());
  }
}

void Rigidbody::SetUseGravity(bool use) {
  if (use == useGravity_) return;
  useGravity_ = use;
  if (btRigidBody* r = Live(physics_, rec_)) {
    physics_->BodySettingsChanged(rec_);
    // Bullet does not apply gravity to a sleeping body, so without this it would stay where it is
    // until something touched it.
    r->activate(true);
  }
}

void Rigidbody::SetGravityScale(float scale) {
  if (!std::isfinite(scale) || scale == gravityScale_) return;
  gravityScale_ = scale;
  if (btRigidBody* r = Live(physics_, rec_)) {
    physics_->BodySettingsChanged(rec_);
    r->activate(true);
  }
}

void Rigidbody::SetDrag(float drag) {
  if (std::isfinite(drag)) drag_ = drag > 0.f ? drag : 0.f;
}

void Rigidbody::SetAngularDrag(float drag) {
  if (std::isfinite(drag)) angularDrag_ = drag > 0.f ? drag : 0.f;
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* r = Live(physics_, rec_);
  return r && r->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
  btRigidBody* r = Live(physics_, rec_);
  if (!r) return;
  // Cleared so that the body does not resume its old motion when it is woken later.
  r->setLinearVelocity(btVector3(0, 0, 0));
  r->setAngularVelocity(btVector3(0, 0, 0));
  r->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (btRigidBody* r = Live(physics_, rec_)) r->activate(true);
}

void Rigidbody::SleepIfSupported() {
  if (isKinematic_) return;
  // A pending record can take the request directly; only a missing or switched-off one needs the
  // flag that OnEnable passes on.
  if (physics_ && rec_ && rec_->state != detail::RecState::Off) {
    physics_->RequestRestCheck(rec_);
  } else {
    restCheckOnEnable_ = true;  // asked before it entered physics
  }
}

Vec3 Rigidbody::position() const {
  if (btRigidBody* r = Live(physics_, rec_)) return detail::FromBt(r->getWorldTransform().getOrigin());
  return transform().Position();
}

Quat Rigidbody::rotation() const {
  if (btRigidBody* r = Live(physics_, rec_)) return detail::FromBt(r->getWorldTransform().getRotation());
  return transform().Rotation();
}

}  // namespace tb
