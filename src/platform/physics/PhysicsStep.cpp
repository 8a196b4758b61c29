// The physics step: reading poses from transforms, advancing Bullet by one fixed step, writing
// dynamic bodies back, the kill plane and interpolation.
#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsImpl.h"
#include "platform/physics/PhysicsSystem.h"

namespace tb {

namespace detail {

namespace {

// A body that falls this many times within the window is frozen where it was put back.
constexpr int kRescuesBeforeFreeze = 3;
constexpr double kRescueWindow = 10.0;

btTransform StandaloneTransform(const ColliderRec& rec, const Vec3& scale) {
  return ToBt(rec.pose) * btTransform(btQuaternion::getIdentity(), ToBt(rec.collider->center() * scale));
}

}  // namespace

void PhysicsImpl::Prepare() {
  Flush();
  if (posesDirty) SyncPoses(false);
}

// Only what moved is read again: a record remembers the transform version it last read, and a
// transform whose world pose may have changed (its own local pose, an ancestor's, its parent) has a
// newer one.
void PhysicsImpl::SyncPoses(bool forStep) {
  std::vector<ColliderRec*> reparented;
  for (std::size_t i = 0; i < bodiesOn.size(); ++i)
    if (BodyRec* body = bodiesOn[i]) SyncBody(body, forStep, reparented);
  for (std::size_t i = 0; i < standalonesOn.size(); ++i)
    if (ColliderRec* rec = standalonesOn[i]) SyncStandalone(rec, forStep, reparented);
  if (!reparented.empty()) {
    std::vector<PendingEvent> exits;
    for (ColliderRec* rec : reparented) {
      if (rec->state != RecState::On) continue;
      Detach(rec, exits);
      Enable(rec);
    }
    Emit(exits, ExitMode::Queue);
    Flush();
    // The moved colliders start from their current pose.
    for (ColliderRec* rec : reparented)
      if (rec->state == RecState::On && rec->Standalone()) rec->moved = true;
  }
  posesDirty = false;
}

namespace {

bool ChangedSince(const ColliderRec* rec, std::uint64_t version) { return rec->transform->Version() > version; }

// Whether a transform of the body (its own, or one of its colliders') changed since it was read.
bool BodyMoved(const BodyRec& body) {
  const std::uint64_t v = body.synced;
  if (v == 0 || body.transform->Version() > v) return true;
  if (body.ownOnly) return false;  // their transform is the body's
  for (const ColliderRec* rec : body.solids)
    if (ChangedSince(rec, v)) return true;
  for (const ColliderRec* rec : body.attached)
    if (ChangedSince(rec, v)) return true;
  return false;
}

}  // namespace

void PhysicsImpl::SyncBody(BodyRec* body, bool forStep, std::vector<ColliderRec*>& reparented) {
  if (!BodyMoved(*body)) return;
  // Reading writes no transform, so everything up to now has been seen once this is done.
  const std::uint64_t seen = Transform::LatestVersion();
  btRigidBody* rigid = body->rigid.get();
  const Transform& t = *body->transform;
  const Pose now = ReadPose(t);
  if (Finite(now.position) && Finite(now.rotation) && now != body->written) {
    if (body->Dynamic()) {
      Teleport(body, now);  // moved by hand
    } else {
      // Kinematic: Bullet works out its velocity from the last step's pose to this one.
      body->written = now;
      const btTransform tr = ToBt(now);
      body->motion.pose = tr;
      rigid->setWorldTransform(tr);
      rigid->activate(true);
      if (body->node.inWorld) dynamics->updateSingleAabb(rigid);
    }
  }
  bool rebuild = false, outOfPlace = false;
  for (std::size_t index = 0; index < body->solids.size(); ++index) {
    ColliderRec* rec = body->solids[index];
    if (!ChainMatches(rec->collider->transform(), rec->chain)) {
      reparented.push_back(rec);
      outOfPlace = true;
      continue;
    }
    btTransform local;
    Vec3 scale;
    ComputeChildPose(*rec, *body, local, scale);
    if (scale != rec->shapeScale) {
      rebuild = true;
    } else if (!(local == rec->local)) {
      rec->local = local;
      if (body->compound && rigid->getCollisionShape() == body->compound.get()) {
        body->compound->updateChildTransform(int(index), local, true);
        rigid->activate(true);
        if (body->node.inWorld) dynamics->updateSingleAabb(rigid);
      } else {
        rebuild = true;
      }
    }
  }
  for (ColliderRec* rec : body->attached)
    if (!ChainMatches(rec->collider->transform(), rec->chain)) {
      reparented.push_back(rec);
      outOfPlace = true;
    }
  if (rebuild) RebuildBody(body);
  // A collider that left stays out of place until it is moved, so the body is read again.
  body->synced = outOfPlace || rebuild ? 0 : seen;
  (void)forStep;
}

void PhysicsImpl::SyncStandalone(ColliderRec* rec, bool forStep, std::vector<ColliderRec*>& reparented) {
  const Transform& t = *rec->transform;
  btCollisionObject* obj = rec->object.get();
  if (rec->synced == 0 || t.Version() > rec->synced) {
    if (!ChainMatches(t, rec->chain)) {
      reparented.push_back(rec);
      return;
    }
    const std::uint64_t seen = Transform::LatestVersion();
    ReadStandalone(rec, t);
    obj = rec->object.get();
    rec->synced = seen;
  }
  if (forStep && obj) {
    // A standalone collider takes part in the step's contact search while it moves (by hand or
    // with its awake body); otherwise its pairs keep what they found when it last moved.
    // Bullet never changes the state of a static or kinematic object itself, so it is what we
    // set last: only a change is written.
    const bool active = rec->moved || (rec->body && rec->body->rigid->isActive());
    if (active != rec->activeSet) {
      obj->setActivationState(active ? ACTIVE_TAG : ISLAND_SLEEPING);
      rec->activeSet = active;
    }
    rec->moved = false;
  }
}

void PhysicsImpl::ReadStandalone(ColliderRec* rec, const Transform& t) {
  btCollisionObject* obj = rec->object.get();
  const Pose now = ReadPose(t);
  const Vec3 scale = t.LossyScale();
  if (Finite(now.position) && Finite(now.rotation) && Finite(scale)) {
    if (scale != rec->shapeScale) {
      rec->pose = now;
      ShapeChanged(rec);  // rebuilds at the new scale, in place
      obj = rec->object.get();
    } else if (now != rec->pose) {
      btVector3 oldMin, oldMax;
      obj->getCollisionShape()->getAabb(obj->getWorldTransform(), oldMin, oldMax);
      rec->pose = now;
      obj->setWorldTransform(StandaloneTransform(*rec, scale));
      dynamics->updateSingleAabb(obj);
      rec->moved = true;
      if (!rec->node.trigger) {
        btVector3 newMin, newMax;
        obj->getCollisionShape()->getAabb(obj->getWorldTransform(), newMin, newMax);
        oldMin.setMin(newMin);
        oldMax.setMax(newMax);
        WakeAround(oldMin, oldMax);
      }
    }
  }
}

void PhysicsImpl::Teleport(BodyRec* body, const Pose& pose) {
  btRigidBody* rigid = body->rigid.get();
  const btTransform tr = ToBt(pose);
  rigid->setWorldTransform(tr);
  rigid->setInterpolationWorldTransform(tr);
  body->motion.pose = tr;
  if (body->node.inWorld) dynamics->updateSingleAabb(rigid);
  rigid->activate(true);
  body->written = pose;
  body->prev = body->curr = pose;
  body->synced = 0;
}

void PhysicsImpl::WritePose(BodyRec* body, const Pose& pose) {
  Transform& t = body->rb->transform();
  if (!t.Parent()) {
    t.localPosition = pose.position;
    t.localRotation = pose.rotation;
  } else {
    t.SetPositionAndRotation(pose.position, pose.rotation);
  }
  body->written = ReadPose(t);
}

void PhysicsImpl::Rescue(BodyRec* body) {
  btRigidBody* rigid = body->rigid.get();
  const double now = world.time().fixedTime;
  if (now - body->rescueWindowStart > kRescueWindow) {
    body->rescueWindowStart = now;
    body->rescues = 0;
  }
  ++body->rescues;
  const auto safe = [this](const Pose& p) {
    return Finite(p.position) && Finite(p.rotation) && p.position.y > killPlane;
  };
  Pose target = body->hasRest && safe(body->rest) ? body->rest : body->spawn;
  if (!safe(target)) target = Pose{Vec3(0.f, killPlane + 1.f, 0.f), Quat(1.f, 0.f, 0.f, 0.f)};
  rigid->setLinearVelocity(btVector3(0, 0, 0));
  rigid->setAngularVelocity(btVector3(0, 0, 0));
  rigid->clearForces();
  WritePose(body, target);
  Teleport(body, body->written);
  if (body->rescues >= kRescuesBeforeFreeze) body->rb->SetKinematic(true);
  rescued.push_back(body->id);
}

namespace {

// A body this close above a surface rests on it.
constexpr float kRestGap = 0.01f;
// A contact holds a body up when its push is within about 45 degrees of straight up.
constexpr float kSupportUp = 0.7f;

struct SupportTest : btCollisionWorld::ContactResultCallback {
  SupportTest(const PhysicsImpl& impl, const btCollisionObject* self) : impl(impl), self(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ContactResultCallback::needsCollision(proxy)) return false;
    const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (other == self || !other->hasContactResponse()) return false;
    const Node* a = PhysicsImpl::NodeOf(self);
    const Node* b = PhysicsImpl::NodeOf(other);
    return a && b && !b->trigger && impl.PairAllowed(*a, *b);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() > 0.f) return 0;
    // Which side the normal is given for depends on how Bullet paired the shapes, so the contact's
    // place decides: a near-vertical push below the body's centre holds it up.
    const float below = self->getWorldTransform().getOrigin().y() -
                        0.5f * (cp.getPositionWorldOnA().y() + cp.getPositionWorldOnB().y());
    if (std::abs(cp.m_normalWorldOnB.y()) > kSupportUp && below > 0.f) supported = true;
    return 0;
  }
  const PhysicsImpl& impl;
  const btCollisionObject* self;
  bool supported = false;
};

}  // namespace

void PhysicsImpl::RequestRestCheck(BodyRec* body) {
  if (!body || body->restCheck) return;
  body->restCheck = true;
  restChecks.push_back(body->id);
}

bool PhysicsImpl::Supported(BodyRec* body) {
  // Tested a little lower than it lies, so what it rests on overlaps it (a contact test finds
  // shapes that only touch unreliably) and what rests on it does not.
  btRigidBody* rigid = body->rigid.get();
  const btTransform pose = rigid->getWorldTransform();
  btTransform lowered = pose;
  lowered.getOrigin() -= btVector3(0, kRestGap, 0);
  rigid->setWorldTransform(lowered);
  SupportTest test(*this, rigid);
  dynamics->contactTest(rigid, test);
  rigid->setWorldTransform(pose);
  return test.supported;
}

void PhysicsImpl::RunRestChecks() {
  if (restChecks.empty()) return;
  std::vector<std::uint32_t> ids;
  ids.swap(restChecks);
  // Judged all at once before any falls asleep, so the order of the list changes nothing.
  std::vector<BodyRec*> resting;
  for (std::uint32_t id : ids) {
    BodyRec* body = FindBody(id);
    if (!body) continue;
    body->restCheck = false;
    if (body->state != RecState::On || !body->Dynamic() || !body->node.inWorld || body->solids.empty()) continue;
    if (Supported(body)) resting.push_back(body);
  }
  for (BodyRec* body : resting) {
    btRigidBody* rigid = body->rigid.get();
    rigid->setLinearVelocity(btVector3(0, 0, 0));
    rigid->setAngularVelocity(btVector3(0, 0, 0));
    rigid->clearForces();
    rigid->setActivationState(ISLAND_SLEEPING);
  }
}

void PhysicsImpl::PostStep() {
  for (std::size_t i = 0; i < bodiesOn.size(); ++i) {
    BodyRec* body = bodiesOn[i];
    if (!body || !body->Dynamic() || !body->node.inWorld) continue;
    const bool active = body->rigid->isActive();
    if (active || body->wasActive) {
      const Pose p = FromBt(body->rigid->getWorldTransform());
      if (!Finite(p.position) || !Finite(p.rotation) || p.position.y < killPlane) {
        Rescue(body);
        body->wasActive = true;
        continue;
      }
      body->prev = body->curr;
      body->curr = p;
      WritePose(body, p);
      if (!active) {
        body->rest = p;
        body->hasRest = true;
      }
    } else {
      body->prev = body->curr;
    }
    body->wasActive = active;
  }
}

void PhysicsImpl::Interpolate() {
  const float dt = world.time().fixedDeltaTime;
  const float alpha = dt > 0.f ? std::clamp(float(accumulator / dt), 0.f, 1.f) : 1.f;
  for (BodyRec* body : bodiesOn) {
    if (!body || body->prev == body->curr || !body->Dynamic() || !body->rb->interpolate()) continue;
    const Pose p{glm::mix(body->prev.position, body->curr.position, alpha),
                 glm::slerp(body->prev.rotation, body->curr.rotation, alpha)};
    WritePose(body, p);
  }
}

}  // namespace detail

void PhysicsSystem::FrameBegin(World& world) {
  impl_->accumulator += world.time().deltaTime;
  impl_->posesDirty = true;
}

void PhysicsSystem::FixedStep(World&, float dt) {
  detail::PhysicsImpl& p = *impl_;
  p.accumulator = std::max(0.0, p.accumulator - dt);
  if (!(dt > 0.f) || !std::isfinite(dt)) return;
  p.Flush();
  p.SyncPoses(true);
  p.RunRestChecks();
  for (detail::BodyRec* body : p.bodiesOn) {
    if (!body || !body->Dynamic()) continue;
    btRigidBody* rigid = body->rigid.get();
    const Rigidbody& rb = *body->rb;
    if (rigid->isActive() && (rb.drag() > 0.f || rb.angularDrag() > 0.f)) {
      rigid->setLinearVelocity(rigid->getLinearVelocity() * (1.f / (1.f + dt * rb.drag())));
      rigid->setAngularVelocity(rigid->getAngularVelocity() * (1.f / (1.f + dt * rb.angularDrag())));
    }
    body->preStepVelocity = detail::FromBt(rigid->getLinearVelocity());
  }
  // Exactly one step of dt: no sub-stepping at Bullet's own rate.
  p.dynamics->stepSimulation(dt, 0, dt);
  ++p.stepCount;
  p.PostStep();
  p.ScanContacts();
  p.posesDirty = true;
  p.DispatchEvents();
}

void PhysicsSystem::FrameEnd(World& world) {
  const double step = world.time().fixedDeltaTime;
  impl_->accumulator = std::clamp(impl_->accumulator, 0.0, step > 0.0 ? step : 0.0);
  impl_->Interpolate();
  impl_->posesDirty = true;
}

}  // namespace tb
