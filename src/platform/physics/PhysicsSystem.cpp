// The physics system's life: the Bullet world, registration of colliders and bodies, and the
// structural changes (which node each collider lives in). Poses and stepping are in
// PhysicsStep.cpp, contacts and callbacks in PhysicsContacts.cpp, queries in PhysicsQueries.cpp.
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>

#include "platform/physics/PhysicsImpl.h"

namespace tb {

namespace detail {

namespace {

// Bodies slower than this (m/s, rad/s) for two seconds fall asleep.
constexpr float kSleepLinear = 0.15f;
constexpr float kSleepAngular = 0.2f;

// Removes the first match and keeps the order of the rest, which matters for solids: ApplyMaterial
// takes the body's material from the front one. An item that is not in the list changes nothing.
template <class T>
void EraseOne(std::vector<T*>& v, T* item) {
  auto it = std::find(v.begin(), v.end(), item);
  if (it != v.end()) v.erase(it);
}

// The comparison is exact, so a rotation that is off by a rounding error does not count as
// identity and RebuildBody then goes through a compound shape.
bool IsIdentity(const btTransform& t) {
  return t.getOrigin().isZero() && t.getBasis() == btMatrix3x3::getIdentity();
}

}  // namespace

Pose ReadPose(const Transform& t) { return Pose{t.Position(), t.Rotation()}; }

// A rotation that is zero, nearly zero or not finite becomes the identity, since normalizing it
// would give Bullet NaNs. The position passes through unchecked, so callers test it with Finite
// first.
btTransform ToBt(const Pose& p) {
  Quat q = p.rotation;
  const float len2 = glm::dot(q, q);
  // Written as a negated "greater than" so that a NaN length, for which every comparison is false,
  // also ends up here.
  if (!(len2 > 1e-12f) || !std::isfinite(len2)) q = Quat(1.f, 0.f, 0.f, 0.f);
  return btTransform(ToBt(glm::normalize(q)), ToBt(p.position));
}

Pose FromBt(const btTransform& t) { return Pose{FromBt(t.getOrigin()), FromBt(t.getRotation())}; }

bool Node::Dynamic() const { return isBody && owner && owner->Dynamic(); }

PhysicsImpl* PhysicsOf(World& world) {
  auto* system = world.GetSystem<PhysicsSystem>();
  return system ? &system->impl() : nullptr;
}

PhysicsImpl::PhysicsImpl(World& w, PhysicsSystem& s) : world(w), system(s) {
  config = std::make_unique<btDefaultCollisionConfiguration>();
  // Bullet keeps raw pointers between these parts, so each is built after the ones it is given,
  // and the destructor releases them in the opposite order.
  dispatcher = std::make_unique<Dispatcher>(config.get(), *this);
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  dynamics->setGravity(ToBt(gravity));
  dynamics->setForceUpdateAllAabbs(false);  // sleeping and static things keep their boxes
  dynamics->getPairCache()->setOverlapFilterCallback(&pairFilter);
  layerSubscription = world.OnLayerChanged.Scoped([this](GameObject& go) { LayerChanged(go); });
}

PhysicsImpl::~PhysicsImpl() {
  // Dropped first so that no layer change can call into a half-destroyed object.
  layerSubscription.Reset();
  // Take everything out of the Bullet world before it goes, and let the components forget us.
  for (ColliderRec* rec : standalonesOn)
    if (rec && rec->object) dynamics->removeCollisionObject(rec->object.get());
  for (BodyRec* body : bodiesOn)
    if (body && body->node.inWorld) dynamics->removeRigidBody(body->rigid.get());
  // The components outlive this object, so their back pointers are cleared while the records that
  // lead to them still exist.
  for (auto& [id, rec] : colliders) {
    rec->collider->physics_ = nullptr;
    rec->collider->rec_ = nullptr;
  }
  for (auto& [id, rec] : bodies) {
    rec->rb->physics_ = nullptr;
    rec->rb->rec_ = nullptr;
  }
  // The records own the collision objects and shapes. They can go now because everything in the
  // Bullet world was removed above.
  colliders.clear();
  bodies.clear();
  dynamics.reset();
  solver.reset();
  broadphase.reset();
  dispatcher.reset();
  config.reset();
}

// ---- Registration ------------------------------------------------------------------------------

ColliderRec* PhysicsImpl::Register(Collider& c) {
  // The map owns the record through a unique_ptr, so the raw pointer handed out stays valid until
  // Forget erases the id. Registering alone does nothing in Bullet: Enable queues the record and
  // Flush places it.
  auto rec = std::make_unique<ColliderRec>();
  rec->collider = &c;
  rec->transform = &c.transform();
  rec->id = ++nextId;
  rec->node.single = rec.get();
  ColliderRec* raw = rec.get();
  colliders.emplace(raw->id, std::move(rec));
  return raw;
}

BodyRec* PhysicsImpl::Register(Rigidbody& rb) {
  auto rec = std::make_unique<BodyRec>();
  rec->rb = &rb;
  rec->transform = &rb.transform();
  // Colliders, bodies and nodes draw from the same counter, so an id given to one is not handed to
  // another.
  rec->id = ++nextId;
  rec->node.isBody = true;
  rec->node.owner = rec.get();
  BodyRec* raw = rec.get();
  bodies.emplace(raw->id, std::move(rec));
  return raw;
}

// Takes the record out of pairs, the Bullet world and the lists before freeing it. The id is
// copied first because the record is gone once the map erases it.
void PhysicsImpl::Forget(ColliderRec* rec) {
  if (!rec) return;
  const std::uint32_t id = rec->id;
  Disable(rec, ExitMode::Now);
  // Disable clears the queue only for a Pending record, so this makes sure that no pointer to the
  // freed record stays in the pending list.
  RemovePending(rec);
  colliders.erase(id);
}

void PhysicsImpl::Forget(BodyRec* rec) {
  if (!rec) return;
  const std::uint32_t id = rec->id;
  Disable(rec, ExitMode::Now);
  RemovePending(rec);
  std::erase(rescued, id);
  bodies.erase(id);
}

// Only moves Off to Pending; a second call does nothing. The collider gets its place in Attach, at
// the next Flush, when its owning body can be determined.
void PhysicsImpl::Enable(ColliderRec* rec) {
  if (!rec || rec->state != RecState::Off) return;
  rec->state = RecState::Pending;
  AddPending(rec);
}

// A Pending collider merely leaves the queue, since nothing was built for it. An On collider is
// detached, and its exit events go out only after the structure is consistent again.
void PhysicsImpl::Disable(ColliderRec* rec, ExitMode mode) {
  if (!rec) return;
  if (rec->state == RecState::Pending) {
    RemovePending(rec);
    rec->state = RecState::Off;
  } else if (rec->state == RecState::On) {
    std::vector<PendingEvent> exits;
    Detach(rec, exits);
    Emit(exits, mode);
  }
}

void PhysicsImpl::Enable(BodyRec* rec) {
  if (!rec || rec->state != RecState::Off) return;
  rec->state = RecState::Pending;
  AddPending(rec);
}

// Takes the body out of the world and releases its colliders, which are queued again if still
// enabled. The btRigidBody itself is kept, so Flush can reuse it with the same node id when the
// body comes back.
void PhysicsImpl::Disable(BodyRec* body, ExitMode mode) {
  if (!body) return;
  if (body->state == RecState::Pending) {
    RemovePending(body);
    body->state = RecState::Off;
    return;
  }
  if (body->state != RecState::On) return;
  // Flush starts a body with these stored velocities, so clearing them makes a re-enabled body
  // start from rest.
  body->rb->velocity_ = Vec3(0.f);
  body->rb->angularVelocity_ = Vec3(0.f);
  // With the state Off, Detach skips RebuildBody, which would otherwise run once for every solid,
  // and FindOwner passes this body over when its colliders look for a new place.
  body->state = RecState::Off;  // its colliders leave without rebuilding it
  std::vector<PendingEvent> exits;
  TakePairs(body->node.id, 0, exits);
  // A copy, because Detach erases from solids and attached while this loop runs.
  std::vector<ColliderRec*> members = body->solids;
  members.insert(members.end(), body->attached.begin(), body->attached.end());
  for (ColliderRec* rec : members) {
    Detach(rec, exits);
    // Still enabled: it finds its new place (static, or an outer body) at the next flush.
    if (rec->collider->IsActiveAndEnabled() && !rec->collider->gameObject().destroyed()) Enable(rec);
  }
  RemoveBodyFromWorld(body);
  RemoveOn(body);
  // The rigid body must stop pointing at the compound before the compound is freed. The empty
  // shape lives as long as the record.
  body->rigid->setCollisionShape(body->empty.get());
  body->compound.reset();
  Emit(exits, mode);
}

// Picks up the components that existed before the physics system did. Those that already have a
// physics_ are skipped, so nothing is registered twice. The order of the two loops is not
// critical, as Flush handles bodies before colliders.
void PhysicsImpl::Adopt() {
  for (Rigidbody* rb : world.FindAll<Rigidbody>()) {
    if (rb->physics_) continue;
    rb->physics_ = this;
    rb->rec_ = Register(*rb);
    Enable(rb->rec_);
  }
  for (Collider* c : world.FindAll<Collider>()) {
    if (c->physics_) continue;
    c->physics_ = this;
    c->rec_ = Register(*c);
    Enable(c->rec_);
  }
}

// There are three cases: a collider with its own object swaps the shape in place, a solid of a
// body has the whole body rebuilt, and one that has neither goes through the queue again. A
// collider that is not On needs nothing, as its shape is built when it is attached.
void PhysicsImpl::ShapeChanged(ColliderRec* rec) {
  if (!rec || rec->state != RecState::On) return;
  rec->shapeScale = Vec3(-1.f);  // forces a rebuild
  rec->synced = 0;
  if (rec->Standalone()) {
    // The object leaves the world while its shape changes and is added again afterwards, so Bullet
    // does not keep a box or contacts from the old shape.
    dynamics->removeCollisionObject(rec->object.get());
    // Also tells RemoveStandalone, in the failing branch below, not to remove the object a second
    // time.
    rec->node.inWorld = false;
    const Vec3 scale = rec->collider->transform().LossyScale();
    if (BuildShape(rec, scale)) {
      rec->object->setCollisionShape(rec->shape.get());
      rec->object->setWorldTransform(ToBt(rec->pose) * btTransform(btQuaternion::getIdentity(),
                                                                    ToBt(rec->collider->center() * scale)));
      dynamics->addCollisionObject(rec->object.get(), -1, -1);
      rec->node.inWorld = true;
      rec->moved = true;
    } else {
      RemoveStandalone(rec);  // a mesh left without triangles: in physics, but nothing to touch
      if (rec->body) {
        EraseOne(rec->body->attached, rec);
        NoteMembers(rec->body);
      }
    }
  } else if (rec->body && rec->Solid()) {
    RebuildBody(rec->body);
  } else {
    // A mesh that had no triangles: try again as a fresh collider.
    std::vector<PendingEvent> exits;
    Detach(rec, exits);
    Enable(rec);
    Emit(exits, ExitMode::Now);
  }
}

// Collision flags and placement are settled when a collider is attached, so it is detached and
// queued again. During Detach node.trigger still holds the old value, so RemoveStandalone wakes
// the neighbours according to what the collider was.
void PhysicsImpl::TriggerChanged(ColliderRec* rec) {
  if (!rec || rec->state != RecState::On) return;
  std::vector<PendingEvent> exits;
  Detach(rec, exits);
  Enable(rec);
  Emit(exits, ExitMode::Now);
}

// A standalone collider has its own material. Solids of a body share one, so changing any solid
// other than the first leaves the body as it was.
void PhysicsImpl::MaterialChanged(ColliderRec* rec) {
  if (!rec || rec->state != RecState::On) return;
  if (rec->Standalone()) {
    rec->object->setFriction(rec->collider->friction());
    rec->object->setRestitution(rec->collider->bounciness());
  } else if (rec->body) {
    ApplyMaterial(rec->body);
  }
}

void PhysicsImpl::BodySettingsChanged(BodyRec* body) {
  if (body && body->state == RecState::On) ApplyBodySettings(body);
}

// The body is out of the world while its mass and flags change, so that Bullet registers it as its
// new kind when it is added back. It starts at the transform's pose, with no velocity and no
// leftover forces.
void PhysicsImpl::KinematicChanged(BodyRec* body) {
  if (!body || body->state != RecState::On) return;
  btRigidBody* rigid = body->rigid.get();
  if (body->node.inWorld) dynamics->removeRigidBody(rigid);
  body->node.inWorld = false;
  const Pose now = ReadPose(body->rb->transform());
  // A transform with NaN or infinity is ignored in favour of the last pose Bullet had.
  const Pose pose = Finite(now.position) && Finite(now.rotation) ? now : FromBt(rigid->getWorldTransform());
  const btTransform tr = ToBt(pose);
  rigid->setLinearVelocity(btVector3(0, 0, 0));
  rigid->setAngularVelocity(btVector3(0, 0, 0));
  rigid->clearForces();
  rigid->setWorldTransform(tr);
  rigid->setInterpolationWorldTransform(tr);
  body->motion.pose = tr;
  body->written = pose;
  // Both ends of the step get the same pose, so nothing is left of the movement before the switch.
  body->prev = body->curr = pose;
  body->synced = 0;
  ApplyBodySettings(body);
  dynamics->addRigidBody(rigid, -1, -1);
  body->node.inWorld = true;
  rigid->activate(true);
}

void PhysicsImpl::LayerChanged(GameObject& go) {
  for (Collider* c : go.GetComponents<Collider>()) {
    ColliderRec* rec = c->rec_;
    if (!rec || c->physics_ != this || rec->state != RecState::On) continue;
    if (rec->Standalone()) {
      rec->node.layers = Layers::Bit(go.layer());
      rec->moved = true;  // look at its overlaps again in the next step
    } else if (BodyRec* body = rec->body) {
      // The mask is built anew from all solids, so the bit of the old layer disappears unless
      // another solid still uses it. Solids on layers 2 and 5 give a mask with both bits.
      LayerMask layers = 0;
      for (ColliderRec* s : body->solids) layers |= Layers::Bit(s->collider->gameObject().layer());
      body->node.layers = layers;
      body->rigid->activate(true);
    }
  }
}

// ---- Structure ---------------------------------------------------------------------------------

BodyRec* PhysicsImpl::FindOwner(const Collider& c) const {
  // The walk starts at the collider's own object and goes up, so the nearest body wins. Bodies
  // that are not On, or belong to another physics world, are passed over, which lets a collider
  // fall through to an outer body or become static.
  for (const Transform* t = &c.transform(); t; t = t->Parent()) {
    for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>())
      if (rb->physics_ == this && rb->rec_ && rb->rec_->state == RecState::On) return rb->rec_;
  }
  return nullptr;
}

// Lists the ancestors from the direct parent up to the root, without the transform itself, in the
// order ChainMatches walks them.
std::vector<const Transform*> PhysicsImpl::ChainOf(const Transform& t) {
  std::vector<const Transform*> chain;
  for (const Transform* p = t.Parent(); p; p = p->Parent()) chain.push_back(p);
  return chain;
}

// Stored pointers are only compared, not followed, so an ancestor destroyed in the meantime does
// no harm here.
bool PhysicsImpl::ChainMatches(const Transform& t, const std::vector<const Transform*>& chain) {
  std::size_t i = 0;
  for (const Transform* p = t.Parent(); p; p = p->Parent(), ++i)
    if (i >= chain.size() || chain[i] != p) return false;
  // Catches a chain that became shorter: with A, B stored and only A left, the loop ends with i at
  // 1 while the size is 2.
  return i == chain.size();
}

// The slot is remembered so that RemoveOn needs no search.
void PhysicsImpl::AddOn(BodyRec* body) {
  body->onSlot = long(bodiesOn.size());
  bodiesOn.push_back(body);
}

// Leaves a null in the slot instead of erasing it, so the other slots stay right and a loop over
// the list is not disturbed. Every reader of the list must therefore skip nulls; CompactOn closes
// the gaps later.
void PhysicsImpl::RemoveOn(BodyRec* body) {
  if (body->onSlot < 0) return;
  bodiesOn[std::size_t(body->onSlot)] = nullptr;
  body->onSlot = -1;
  ++deadBodiesOn;
}

void PhysicsImpl::AddOn(ColliderRec* rec) {
  rec->onSlot = long(standalonesOn.size());
  standalonesOn.push_back(rec);
}

void PhysicsImpl::RemoveOn(ColliderRec* rec) {
  if (rec->onSlot < 0) return;
  standalonesOn[std::size_t(rec->onSlot)] = nullptr;
  rec->onSlot = -1;
  ++deadStandalonesOn;
}

// A slot of zero or more means the body is already queued, so it cannot be in the list twice.
void PhysicsImpl::AddPending(BodyRec* body) {
  if (body->pendingSlot >= 0) return;
  body->pendingSlot = long(pendingBodies.size());
  pendingBodies.push_back(body);
}

// Nulls the entry rather than erasing it, which keeps the other pending slots valid. Flush skips
// the nulls.
void PhysicsImpl::RemovePending(BodyRec* body) {
  if (body->pendingSlot < 0) return;
  pendingBodies[std::size_t(body->pendingSlot)] = nullptr;
  body->pendingSlot = -1;
}

void PhysicsImpl::AddPending(ColliderRec* rec) {
  if (rec->pendingSlot >= 0) return;
  rec->pendingSlot = long(pendingColliders.size());
  pendingColliders.push_back(rec);
}

void PhysicsImpl::RemovePending(ColliderRec* rec) {
  if (rec->pendingSlot < 0) return;
  pendingColliders[std::size_t(rec->pendingSlot)] = nullptr;
  rec->pendingSlot = -1;
}

namespace {

template <class T>
void CloseGaps(std::vector<T*>& list, std::size_t& dead) {
  if (dead == 0) return;
  std::erase(list, nullptr);
  // Every survivor may have moved forward, so all slots are written again; a stale one would make
  // RemoveOn clear someone else's entry.
  for (std::size_t i = 0; i < list.size(); ++i) list[i]->onSlot = long(i);
  dead = 0;
}

}  // namespace

void PhysicsImpl::CompactOn() {
  // Compacts only when there are more than 32 gaps and they fill over half the list: 40 gaps in 70
  // slots are closed (80 > 70), 40 in 100 are left. This keeps the cost of compacting small
  // against the removals that caused it.
  if (deadBodiesOn > 32 && 2 * deadBodiesOn > bodiesOn.size()) CloseGaps(bodiesOn, deadBodiesOn);
  if (deadStandalonesOn > 32 && 2 * deadStandalonesOn > standalonesOn.size()) CloseGaps(standalonesOn, deadStandalonesOn);
}

// Applies all queued changes: bodies first, then colliders, then one rebuild for each body whose
// solids changed. A body that gains five colliders in one flush is thus built once for them, not
// five times.
void PhysicsImpl::Flush() {
  CompactOn();
  // Handling one round can queue more work, so it repeats, but for at most eight rounds. Whatever
  // is left waits in the lists for the next flush.
  for (int guard = 0; guard < 8 && (!pendingBodies.empty() || !pendingColliders.empty()); ++guard) {
    std::vector<BodyRec*> newBodies;
    // Swapped out so that anything queued during the loop goes to a fresh list instead of growing
    // the one being walked.
    newBodies.swap(pendingBodies);
    // The slots referred to the list just swapped away. All are reset before any body is handled,
    // otherwise RemovePending could clear a wrong entry in the new list or AddPending refuse a
    // body.
    for (BodyRec* body : newBodies)
      if (body) body->pendingSlot = -1;
    for (BodyRec* body : newBodies) {
      if (!body || body->state != RecState::Pending) continue;
      Rigidbody& rb = *body->rb;
      // Happens on the first enabling only; later ones reuse the rigid body. The user pointer
      // leads from the Bullet object back to its Node.
      if (!body->rigid) {
        body->empty = std::make_unique<btEmptyShape>();
        btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), &body->motion, body->empty.get());
        body->rigid = std::make_unique<btRigidBody>(info);
        body->rigid->setUserPointer(&body->node);
        body->node.id = ++nextId;
        body->node.object = body->rigid.get();
      }
      Pose pose = ReadPose(rb.transform());
      if (!Finite(pose.position) || !Finite(pose.rotation)) pose = Pose{};
      const btTransform tr = ToBt(pose);
      body->motion.pose = tr;
      body->rigid->setWorldTransform(tr);
      body->rigid->setInterpolationWorldTransform(tr);
      body->rigid->setLinearVelocity(rb.isKinematic() ? btVector3(0, 0, 0) : ToBt(rb.velocity_));
      body->rigid->setAngularVelocity(rb.isKinematic() ? btVector3(0, 0, 0) : ToBt(rb.angularVelocity_));
      body->rigid->clearForces();
      body->written = body->prev = body->curr = body->spawn = pose;
      body->hasRest = false;
      body->rescues = 0;
      body->wasActive = true;
      body->state = RecState::On;
      // The body is On but not yet in the Bullet world. RebuildBody adds it at the end of the
      // flush, when its colliders have been attached.
      body->dirty = true;
      bodiesDirty = true;
      body->synced = 0;
      AddOn(body);
      // Colliders below it that lived elsewhere (static, or in an outer body) move into it.
      for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) {
        ColliderRec* rec = c->rec_;
        if (!rec || c->physics_ != this || rec->state != RecState::On || rec->body == body) continue;
        // A collider below a nearer inner body stays with that body.
        if (FindOwner(*c) != body) continue;
        std::vector<PendingEvent> exits;
        Detach(rec, exits);
        Enable(rec);
        Emit(exits, ExitMode::Queue);
      }
    }
    // Comes after the bodies, so FindOwner already sees the new ones as On, and the colliders they
    // have just pulled in are placed in this same round.
    std::vector<ColliderRec*> newColliders;
    newColliders.swap(pendingColliders);
    for (ColliderRec* rec : newColliders)
      if (rec) rec->pendingSlot = -1;
    for (ColliderRec* rec : newColliders)
      if (rec && rec->state == RecState::Pending) Attach(rec, FindOwner(*rec->collider));
  }
  if (!bodiesDirty) return;
  bodiesDirty = false;
  for (std::size_t i = 0; i < bodiesOn.size(); ++i)
    if (BodyRec* body = bodiesOn[i]; body && body->dirty) RebuildBody(body);
}

// A solid under a body becomes part of that body's shape, built later by RebuildBody. Everything
// else gets a collision object of its own, including non-solid colliders under a body, which are
// listed in attached.
void PhysicsImpl::Attach(ColliderRec* rec, BodyRec* body) {
  rec->state = RecState::On;
  rec->body = body;
  rec->chain = ChainOf(rec->collider->transform());
  ++collidersOn;
  if (body) body->synced = 0;
  if (body && rec->Solid()) {
    body->solids.push_back(rec);
    NoteMembers(body);
    body->dirty = true;
    bodiesDirty = true;
  } else {
    MakeStandalone(rec);
    if (body) {
      body->attached.push_back(rec);
      NoteMembers(body);
    }
  }
}

void PhysicsImpl::Detach(ColliderRec* rec, std::vector<PendingEvent>& exits) {
  if (rec->state != RecState::On) return;
  // A standalone collider's pairs are looked up by its own node. One inside a body shares the
  // body's node, so zero is passed and the collider id has to tell its pairs apart.
  TakePairs(rec->Standalone() ? rec->node.id : 0, rec->id, exits);
  BodyRec* body = rec->body;
  if (body) body->synced = 0;
  if (rec->Standalone()) {
    RemoveStandalone(rec);
    if (body) {
      EraseOne(body->attached, rec);
      NoteMembers(body);
    }
  } else if (body) {
    EraseOne(body->solids, rec);
    NoteMembers(body);
    // Done at once, because the body's shape still points at this collider's shape. When Disable
    // is taking the body down the state is Off, and Disable swaps the shape itself.
    if (body->state == RecState::On) RebuildBody(body);
  }
  rec->body = nullptr;
  rec->state = RecState::Off;
  --collidersOn;
}

// ownOnly holds while every member collider sits on the body's own transform, and also when there
// are none. It is computed afresh after each change of the lists.
void PhysicsImpl::NoteMembers(BodyRec* body) {
  body->ownOnly = true;
  for (const ColliderRec* rec : body->solids) body->ownOnly = body->ownOnly && rec->transform == body->transform;
  for (const ColliderRec* rec : body->attached) body->ownOnly = body->ownOnly && rec->transform == body->transform;
}

// Gives the collider its own object in the Bullet world. rec->body must be set before, as the node
// takes its owner from it. If no shape can be built, the collider stays On without an object.
void PhysicsImpl::MakeStandalone(ColliderRec* rec) {
  const Transform& t = rec->collider->transform();
  const Vec3 scale = t.LossyScale();
  rec->shapeScale = Vec3(-1.f);
  if (!BuildShape(rec, scale)) return;  // an empty mesh: in physics, but nothing to touch
  rec->object = std::make_unique<btCollisionObject>();
  btCollisionObject* obj = rec->object.get();
  obj->setCollisionShape(rec->shape.get());
  obj->setUserPointer(&rec->node);
  const bool trigger = rec->collider->isTrigger();
  // A trigger reports overlaps but pushes nothing away.
  int flags = trigger ? (btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE)
                      : btCollisionObject::CF_STATIC_OBJECT;
  obj->setCollisionFlags(flags);
  obj->setFriction(rec->collider->friction());
  obj->setRestitution(rec->collider->bounciness());
  Node& node = rec->node;
  node.id = ++nextId;
  node.isBody = false;
  node.object = obj;
  node.owner = rec->body;
  node.single = rec;
  node.layers = Layers::Bit(rec->collider->gameObject().layer());
  node.trigger = trigger;
  Pose pose = ReadPose(t);
  if (!Finite(pose.position) || !Finite(pose.rotation)) pose = Pose{};
  rec->pose = pose;
  // The centre is scaled and then applied in the collider's rotated frame: a centre of (0, 1, 0)
  // at scale 2 puts the shape 2 units along the collider's own up axis.
  obj->setWorldTransform(ToBt(pose) * btTransform(btQuaternion::getIdentity(), ToBt(rec->collider->center() * scale)));
  obj->setActivationState(ACTIVE_TAG);
  rec->activeSet = true;
  dynamics->addCollisionObject(obj, -1, -1);
  node.inWorld = true;
  rec->moved = true;
  rec->synced = 0;
  AddOn(rec);
  // A sleeping body would not notice a new obstacle in its place. Triggers exert no force, so they
  // wake nobody.
  if (!trigger) {
    btVector3 mn, mx;
    obj->getCollisionShape()->getAabb(obj->getWorldTransform(), mn, mx);
    WakeAround(mn, mx);
  }
}

void PhysicsImpl::RemoveStandalone(ColliderRec* rec) {
  if (!rec->object) return;
  btCollisionObject* obj = rec->object.get();
  btVector3 mn, mx;
  // The box is read while the object still exists, as it is needed for waking after the object is
  // gone.
  obj->getCollisionShape()->getAabb(obj->getWorldTransform(), mn, mx);
  if (rec->node.inWorld) dynamics->removeCollisionObject(obj);
  rec->node.inWorld = false;
  RemoveOn(rec);
  rec->object.reset();
  if (!rec->node.trigger) WakeAround(mn, mx);  // whatever rested on it falls
}

void PhysicsImpl::RemoveBodyFromWorld(BodyRec* body) {
  if (!body->node.inWorld) return;
  btVector3 mn, mx;
  body->rigid->getAabb(mn, mx);
  dynamics->removeRigidBody(body->rigid.get());
  body->node.inWorld = false;
  WakeAround(mn, mx);
}

// Gives the collider's pose relative to the body, and the scale to be built into its shape, since
// Bullet transforms carry no scale. Values that are not finite are replaced by a scale of one or
// an identity pose.
void PhysicsImpl::ComputeChildPose(const ColliderRec& rec, const BodyRec& body, btTransform& local, Vec3& scale) const {
  const Transform& ct = rec.collider->transform();
  const Transform& bt = *body.transform;
  // On the same transform the rotation is exactly identity. Without the matrix inverse there is no
  // rounding, so with a zero centre IsIdentity succeeds and RebuildBody can do without a compound.
  if (&ct == &bt) {
    scale = bt.LossyScale();
    if (!Finite(scale)) scale = Vec3(1.f);
    local.setIdentity();
    local.setOrigin(ToBt(rec.collider->center() * scale));
    return;
  }
  // Position and rotation only. The body's scale thereby stays in rel and reaches the shape: a
  // body at scale 2 with a child at 1.5 gives columns of length 3.
  const Mat4 bodyFrame = glm::translate(Mat4(1.f), bt.Position()) * glm::mat4_cast(bt.Rotation());
  const Mat4 rel = glm::inverse(bodyFrame) * ct.LocalToWorld();
  const Vec3 c0(rel[0]), c1(rel[1]), c2(rel[2]);
  scale = Vec3(glm::length(c0), glm::length(c1), glm::length(c2));
  if (!Finite(scale)) scale = Vec3(1.f);
  Quat q(1.f, 0.f, 0.f, 0.f);
  // A nearly flat axis cannot be divided by its length, so such a collider keeps the identity
  // rotation.
  if (scale.x > 1e-8f && scale.y > 1e-8f && scale.z > 1e-8f)
    q = glm::normalize(glm::quat_cast(glm::mat3(c0 / scale.x, c1 / scale.y, c2 / scale.z)));
  const Vec3 origin = Vec3(rel[3]) + q * (rec.collider->center() * scale);
  if (!Finite(origin) || !Finite(q)) {
    local.setIdentity();
    return;
  }
  local = btTransform(ToBt(q), ToBt(origin));
}

// Puts the body's solids together into one shape and enters the body in the world again. It also
// serves as the first entry for a new body, in which case there is no old place to wake.
void PhysicsImpl::RebuildBody(BodyRec* body) {
  btRigidBody* rigid = body->rigid.get();
  // Where it was: what rested on its old shape may have lost its support.
  const bool wasInWorld = body->node.inWorld;
  btVector3 oldMin, oldMax;
  if (wasInWorld) rigid->getAabb(oldMin, oldMax);
  if (body->node.inWorld) dynamics->removeRigidBody(rigid);
  body->node.inWorld = false;
  LayerMask layers = 0;
  for (ColliderRec* rec : body->solids) {
    btTransform local;
    Vec3 scale;
    ComputeChildPose(*rec, *body, local, scale);
    if (scale != rec->shapeScale || !rec->shape) BuildShape(rec, scale);
    rec->local = local;
    rec->chain = ChainOf(rec->collider->transform());
    layers |= Layers::Bit(rec->collider->gameObject().layer());
  }
  // Held until the function returns, because the rigid body points at the old compound until
  // setCollisionShape below.
  std::unique_ptr<btCompoundShape> old = std::move(body->compound);
  btCollisionShape* shape = body->empty.get();
  // A single solid that is not offset or turned is used directly, which spares the compound. With
  // no solids at all the empty shape remains.
  if (body->solids.size() == 1 && IsIdentity(body->solids[0]->local)) {
    shape = body->solids[0]->shape.get();
  } else if (!body->solids.empty()) {
    body->compound = std::make_unique<btCompoundShape>(true, int(body->solids.size()));
    for (ColliderRec* rec : body->solids) body->compound->addChildShape(rec->local, rec->shape.get());
    shape = body->compound.get();
  }
  rigid->setCollisionShape(shape);
  body->node.layers = layers;
  // Has to follow setCollisionShape, as inertia and the sweep sphere are computed from the new
  // shape, and to precede addRigidBody, so the body enters with its final mass and flags.
  ApplyBodySettings(body);
  dynamics->addRigidBody(rigid, -1, -1);
  body->node.inWorld = true;
  rigid->activate(true);
  body->dirty = false;
  body->synced = 0;
  if (wasInWorld) WakeAround(oldMin, oldMax);
}

// Writes all settings of the component to Bullet, so it can be called again after any change. It
// needs the current collision shape to be set already.
void PhysicsImpl::ApplyBodySettings(BodyRec* body) {
  btRigidBody& r = *body->rigid;
  const Rigidbody& rb = *body->rb;
  const bool kinematic = rb.isKinematic();
  btCollisionShape* shape = r.getCollisionShape();
  if (kinematic) {
    r.setMassProps(0, btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    // Without solids the inertia stays zero, which Bullet treats as unturnable: the body can fall
    // but contacts and torques do not spin it.
    if (shape && !body->solids.empty()) shape->calculateLocalInertia(rb.mass(), inertia);
    r.setMassProps(rb.mass(), inertia);
  }
  // setMassProps marks a massless body static; ours are dynamic or kinematic, never static.
  int flags = r.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  r.setCollisionFlags(flags);
  r.updateInertiaTensor();
  // Keeps the world's setGravity from overwriting the body's own value, which includes useGravity
  // and gravityScale. SetGravity therefore has to visit each body.
  r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  const bool gravityOn = !kinematic && rb.useGravity();
  r.setGravity(gravityOn ? ToBt(gravity * rb.gravityScale()) : btVector3(0, 0, 0));
  r.setAngularFactor(btVector3(rb.rotationLockedX() ? 0.f : 1.f, rb.rotationLockedY() ? 0.f : 1.f,
                               rb.rotationLockedZ() ? 0.f : 1.f));
  r.setDamping(0, 0);  // drag is applied by the system, the way the game defines it
  r.setSleepingThresholds(kSleepLinear, kSleepAngular);
  if (!kinematic && shape && !body->solids.empty()) {
    // Continuous collision for fast throws: a sphere inside the body sweeps its motion.
    btVector3 mn, mx;
    shape->getAabb(btTransform::getIdentity(), mn, mx);
    const btVector3 half = (mx - mn) * 0.5f;
    // Taken from the thinnest side: a box of 1 x 0.2 x 0.4 has a smallest half of 0.1, so sweeping
    // starts at 0.05 of motion per step with a radius of 0.04. The lower bound keeps a flat shape
    // from getting zero, which would switch it off.
    const float smallest = std::max(0.005f, float(std::min(half.x(), std::min(half.y(), half.z()))));
    r.setCcdMotionThreshold(smallest * 0.5f);
    r.setCcdSweptSphereRadius(smallest * 0.4f);
  } else {
    // A threshold of zero turns continuous collision off.
    r.setCcdMotionThreshold(0);
  }
  ApplyMaterial(body);
}

// Bullet has one friction and one restitution per body, so the first solid decides for all of
// them. A body without solids gets 0.5 and 0.
void PhysicsImpl::ApplyMaterial(BodyRec* body) {
  float friction = 0.5f, bounciness = 0.f;
  if (!body->solids.empty()) {
    friction = body->solids.front()->collider->friction();
    bounciness = body->solids.front()->collider->bounciness();
  }
  body->rigid->setFriction(friction);
  body->rigid->setRestitution(bounciness);
}

// Wakes the dynamic bodies whose broadphase boxes touch the given box. Sleeping bodies do not
// react by themselves when a support disappears or an obstacle arrives.
void PhysicsImpl::WakeAround(const btVector3& min, const btVector3& max) {
  struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (auto* body = btRigidBody::upcast(obj); body && !body->isStaticOrKinematicObject()) body->activate(true);
      return true;
    }
  } waker;
  // Resting bodies may hover slightly above their support, so the box grows by 0.05 on each side;
  // a gap of 0.03 is still found.
  const btVector3 pad(0.05f, 0.05f, 0.05f);
  broadphase->aabbTest(min - pad, max + pad, waker);
}

// Returns null for an id whose record has been forgotten, so a kept id can be checked where a kept
// pointer would dangle.
ColliderRec* PhysicsImpl::FindCollider(std::uint32_t id) const {
  auto it = colliders.find(id);
  return it == colliders.end() ? nullptr : it->second.get();
}

BodyRec* PhysicsImpl::FindBody(std::uint32_t id) const {
  auto it = bodies.find(id);
  return it == bodies.end() ? nullptr : it->second.get();
}

}  // namespace detail

// ---- PhysicsSystem -------------------------------------------------------------------------------

PhysicsSystem::PhysicsSystem(World& world) : impl_(std::make_unique<detail::PhysicsImpl>(world, *this)) {
  impl_->Adopt();
}

// Requires a current world, since the result is dereferenced without a check.
PhysicsSystem::PhysicsSystem() : PhysicsSystem(*World::Current()) {}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::Current() {
  World* w = World::Current();
  return w ? w->GetSystem<PhysicsSystem>() : nullptr;
}

Vec3 PhysicsSystem::gravity() const { return impl_->gravity; }

// Bodies ignore the world's gravity, so each gets its own value again and is woken, or a sleeping
// one would stay where it is. Those enabled later read the stored value in ApplyBodySettings. A
// value that is not finite is ignored.
void PhysicsSystem::SetGravity(const Vec3& g) {
  if (!detail::Finite(g)) return;
  impl_->gravity = g;
  impl_->dynamics->setGravity(detail::ToBt(g));
  for (detail::BodyRec* body : impl_->bodiesOn) {
    if (!body) continue;
    impl_->ApplyBodySettings(body);
    body->rigid->activate(true);
  }
}

float PhysicsSystem::killPlaneHeight() const { return impl_->killPlane; }
void PhysicsSystem::SetKillPlaneHeight(float y) {
  if (std::isfinite(y)) impl_->killPlane = y;
}

// The flush comes first, so that poses are synced for the colliders and bodies in their final
// places.
void PhysicsSystem::SyncTransforms() {
  impl_->Flush();
  impl_->SyncPoses(false);
}

// Gaps left by RemoveOn are subtracted: 10 slots with 3 gaps give 7.
int PhysicsSystem::BodyCount() const { return int(impl_->bodiesOn.size() - impl_->deadBodiesOn); }

int PhysicsSystem::AwakeBodyCount() const {
  int n = 0;
  for (const detail::BodyRec* body : impl_->bodiesOn) n += body && body->rigid->isActive() ? 1 : 0;
  return n;
}

// Includes colliders that are On without a shape, as Attach counts before it builds one.
int PhysicsSystem::ColliderCount() const { return impl_->collidersOn; }

}  // namespace tb
