// Contacts and triggers: which pairs may touch, what touched in the last step, and delivering the
// callbacks to the objects' components after it.
#include <algorithm>
#include <bit>
#include <limits>

#include "platform/physics/PhysicsImpl.h"
#include "platform/physics/PhysicsSystem.h"

namespace tb::detail {

namespace {

// A new pair counts once its shapes are this close (metres; negative is overlap). Bullet keeps
// points a little apart in its contact cache, so a pair already touching stays so up to kStay.
constexpr float kEnterDistance = 0.001f;
// The gap between the two limits stops a pair from flickering: at 0.015 m a tracked pair is kept,
// but a new one is not started.
constexpr float kStayDistance = 0.02f;

// Sorting the ids gives a pair one key whichever way round Bullet lists it: (7, 3) and (3, 7) both
// become 3 in the high half and 7 in the low half.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (std::uint64_t(a) << 32) | b;
}

}  // namespace

// The check made at each step, after PairFilter has let the pair through. Layers are tested here,
// so a changed collision matrix or layer takes effect without new broadphase pairs. Objects
// without a Node fall back to Bullet's own rule.
bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  if (!a->isActive() && !b->isActive()) return false;
  const Node* na = PhysicsImpl::NodeOf(a);
  const Node* nb = PhysicsImpl::NodeOf(b);
  if (!na || !nb) return btCollisionDispatcher::needsCollision(a, b);
  return impl_.PairAllowed(*na, *nb);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* pa, btBroadphaseProxy* pb) const {
  const Node* a = PhysicsImpl::NodeOf(static_cast<const btCollisionObject*>(pa->m_clientObject));
  const Node* b = PhysicsImpl::NodeOf(static_cast<const btCollisionObject*>(pb->m_clientObject));
  if (!a || !b) return true;
  // What never changes while both stay in the world; layers are checked at every step instead,
  // so a layer change needs no new pairs.
  if (a->owner && a->owner == b->owner) return false;
  if (a->isBody && a->layers == 0) return false;  // a body without solid colliders
  if (b->isBody && b->layers == 0) return false;
  // Two nodes that are both not dynamic matter only if one of them is a trigger.
  return a->trigger || b->trigger || a->Dynamic() || b->Dynamic();
}

bool PhysicsImpl::LayersCollide(LayerMask a, LayerMask b) const {
  const Layers& layers = world.layers();
  // Each round takes the lowest set bit of `a` as a layer index and then clears it: 0b1010 tests
  // layer 1, then layer 3. An empty mask collides with nothing.
  for (; a != 0; a &= a - 1)
    if (layers.CollisionMask(std::countr_zero(a)) & b) return true;
  return false;
}

// Also used by ScanContacts, so a manifold whose pair is no longer allowed is not counted as a
// touch.
bool PhysicsImpl::PairAllowed(const Node& a, const Node& b) const {
  if (a.owner && a.owner == b.owner) return false;
  if (!a.trigger && !b.trigger && !a.Dynamic() && !b.Dynamic()) return false;
  return LayersCollide(a.layers, b.layers);
}

ColliderRec* PhysicsImpl::ColliderOf(const Node& node, int childIndex) const {
  if (!node.isBody) return node.single;
  const BodyRec* body = node.owner;
  if (!body || body->solids.empty()) return nullptr;
  // The index names a child only while the body's current shape is the compound. With a single
  // shape, or an index out of range, the first solid collider stands for the body.
  if (body->compound && body->rigid->getCollisionShape() == body->compound.get() && childIndex >= 0 &&
      childIndex < int(body->solids.size()))
    return body->solids[std::size_t(childIndex)];
  return body->solids.front();
}

Vec3 PhysicsImpl::NodeVelocity(const Node& n) const {
  if (!n.isBody || !n.owner) return Vec3(0.f);
  // Contacts are scanned after the step, when the solver has already altered a dynamic body's
  // velocity; the value saved before the step shows how fast it really arrived.
  return n.owner->Dynamic() ? n.owner->preStepVelocity : FromBt(n.owner->rigid->getLinearVelocity());
}

// Works in two passes: the first refreshes known pairs and opens new ones from Bullet's manifolds,
// the second ends the pairs that were not refreshed in this step. Events are only queued here;
// DispatchEvents delivers them.
void PhysicsImpl::ScanContacts() {
  // Predictive contacts of continuous collision are guesses about the next step, not contacts.
  const auto& predictive = dynamics->predictiveManifolds();
  const int count = dispatcher->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    // findLinearSearch returns the array's size when the manifold is not in it.
    if (predictive.size() > 0 && predictive.findLinearSearch(m) < predictive.size()) continue;
    const Node* a = NodeOf(m->getBody0());
    const Node* b = NodeOf(m->getBody1());
    if (!a || !b || !PairAllowed(*a, *b)) continue;
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (int j = 0; j < points; ++j) {
      const float d = m->getContactPoint(j).getDistance();
      // Overlap is negative, so the smallest distance is the deepest point; it decides whether the
      // pair touches and supplies the event's data.
      if (d < bestDistance) {
        bestDistance = d;
        best = j;
      }
    }
    const std::uint64_t key = PairKey(a->id, b->id);
    auto it = pairs.find(key);
    if (it != pairs.end()) {
      // Beyond the stay distance lastSeen keeps its old value, and the second pass drops the pair
      // unless another manifold refreshes it.
      if (bestDistance <= kStayDistance) it->second.lastSeen = stepCount;
      continue;
    }
    if (bestDistance > kEnterDistance) continue;
    const btManifoldPoint& pt = m->getContactPoint(best);
    ColliderRec* ca = ColliderOf(*a, pt.m_index0);
    ColliderRec* cb = ColliderOf(*b, pt.m_index1);
    if (!ca || !cb) continue;
    PairState state;
    state.trigger = a->trigger || b->trigger;
    state.lastSeen = stepCount;
    // Stored with the lower node id first.
    const bool swap = a->id > b->id;
    state.nodeA = swap ? b->id : a->id;
    state.nodeB = swap ? a->id : b->id;
    state.colA = swap ? cb->id : ca->id;
    state.colB = swap ? ca->id : cb->id;
    pairs.emplace(key, state);
    PendingEvent e;
    e.kind = state.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter;
    e.pair = key;
    // The event keeps the manifold's order, since the normal and the velocities refer to it.
    // PairState is sorted by node id instead: with nodes 9 and 4, the event's colA comes from node
    // 9 but the state's from node 4.
    e.colA = ca->id;
    e.colB = cb->id;
    e.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
    e.normalOnA = FromBt(pt.m_normalWorldOnB);
    e.velA = NodeVelocity(*a);
    e.velB = NodeVelocity(*b);
    events.push_back(e);
  }
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->second.lastSeen == stepCount) {
      ++it;
      continue;
    }
    // Only triggers have an exit callback; a collision pair ends silently, and touching again
    // later raises a new enter.
    if (it->second.trigger) {
      PendingEvent e;
      e.kind = EventKind::TriggerExit;
      e.pair = it->first;
      e.colA = it->second.colA;
      e.colB = it->second.colB;
      events.push_back(e);
    }
    it = pairs.erase(it);
  }
}

// An id of 0 switches off its half of the test, so a caller can end pairs by node, by collider or
// by both. The pairs are erased here, before anyone hears of the exits.
void PhysicsImpl::TakePairs(std::uint32_t nodeId, std::uint32_t colliderId, std::vector<PendingEvent>& exits) {
  for (auto it = pairs.begin(); it != pairs.end();) {
    const PairState& p = it->second;
    const bool hit = (nodeId != 0 && (p.nodeA == nodeId || p.nodeB == nodeId)) ||
                     (colliderId != 0 && (p.colA == colliderId || p.colB == colliderId));
    if (!hit) {
      ++it;
      continue;
    }
    if (p.trigger) {
      PendingEvent e;
      e.kind = EventKind::TriggerExit;
      e.pair = it->first;
      e.colA = p.colA;
      e.colB = p.colB;
      exits.push_back(e);
    }
    it = pairs.erase(it);
  }
}

void PhysicsImpl::Emit(std::vector<PendingEvent>& exits, ExitMode mode) {
  if (exits.empty()) return;
  std::vector<PendingEvent> batch;
  // The exits move to a local list first, so callbacks run by Deliver cannot disturb the loop
  // through the caller's vector.
  batch.swap(exits);
  if (mode == ExitMode::Queue) {
    events.insert(events.end(), batch.begin(), batch.end());
  } else {
    for (const PendingEvent& e : batch) Deliver(e);
  }
}

// Calls the components on the collider's own object, then those on its body's object if that is a
// different one. Each component is fetched by index and the size read again, because a callback
// may add or remove components.
template <class F>
void PhysicsImpl::DeliverToColliderObjects(std::uint32_t colliderId, F&& call) {
  ColliderRec* rec = FindCollider(colliderId);
  if (!rec) return;
  GameObject* go = &rec->collider->gameObject();
  // Copied now because the collider's record may be gone by the second loop, which must still be
  // able to tell whether the body exists.
  const std::uint32_t bodyId = rec->body ? rec->body->id : 0;
  GameObject* bodyGo = rec->body ? &rec->body->rb->gameObject() : nullptr;
  // A callback may destroy the object: the record's presence says it still exists.
  for (std::size_t i = 0; FindCollider(colliderId) && i < go->components().size(); ++i) {
    Component* c = go->components()[i].get();
    if (c->IsActiveAndEnabled()) call(*c);
  }
  if (!bodyGo || bodyGo == go) return;
  for (std::size_t i = 0; FindBody(bodyId) && i < bodyGo->components().size(); ++i) {
    Component* c = bodyGo->components()[i].get();
    if (c->IsActiveAndEnabled()) call(*c);
  }
}

void PhysicsImpl::Deliver(const PendingEvent& e) {
  // An enter still counts only while its pair does (a callback may have ended it since).
  const auto tracked = [&] {
    auto it = pairs.find(e.pair);
    if (it == pairs.end()) return false;
    const PairState& p = it->second;
    // Either order matches, since the state is sorted by node id and the event is not. Comparing
    // the colliders also rejects a pair that ended and began again under the same key with other
    // colliders.
    return (p.colA == e.colA && p.colB == e.colB) || (p.colA == e.colB && p.colB == e.colA);
  };
  switch (e.kind) {
    case EventKind::TriggerEnter:
      if (!tracked()) return;
      DeliverToColliderObjects(e.colA, [&](Component& c) {
        // Looked up for every component, as an earlier callback may have destroyed the other
        // collider.
        if (ColliderRec* other = FindCollider(e.colB)) c.OnTriggerEnter(*other->collider);
      });
      // Checked again because the first side's callbacks may have ended the pair; the second side
      // then gets no enter.
      if (!tracked()) return;
      DeliverToColliderObjects(e.colB, [&](Component& c) {
        if (ColliderRec* other = FindCollider(e.colA)) c.OnTriggerEnter(*other->collider);
      });
      break;
    case EventKind::TriggerExit:
      // Exits are not checked against `pairs`: their pair was erased when the event was made.
      DeliverToColliderObjects(e.colA, [&](Component& c) {
        if (ColliderRec* other = FindCollider(e.colB)) c.OnTriggerExit(*other->collider);
      });
      DeliverToColliderObjects(e.colB, [&](Component& c) {
        if (ColliderRec* other = FindCollider(e.colA)) c.OnTriggerExit(*other->collider);
      });
      break;
    case EventKind::CollisionEnter: {
      const auto send = [&](std::uint32_t self, std::uint32_t other, const Vec3& normal, const Vec3& relative) {
        DeliverToColliderObjects(self, [&](Component& c) {
          ColliderRec* me = FindCollider(self);
          ColliderRec* them = FindCollider(other);
          if (!me || !them) return;
          Collision col;
          col.collider = them->collider;
          col.gameObject = &them->collider->gameObject();
          col.rigidbody = them->body ? them->body->rb : nullptr;
          col.thisCollider = me->collider;
          col.point = e.point;
          col.normal = normal;
          col.relativeVelocity = relative;
          c.OnCollisionEnter(col);
        });
      };
      if (!tracked()) return;
      // Each side gets the normal pointing towards itself and the other's velocity minus its own.
      // If A rests and B moves at -3 along x, A receives -3 and B receives +3.
      send(e.colA, e.colB, e.normalOnA, e.velB - e.velA);
      if (!tracked()) return;
      send(e.colB, e.colA, -e.normalOnA, e.velA - e.velB);
      break;
    }
  }
}

void PhysicsImpl::DispatchEvents() {
  // A nested call leaves its events queued for the outer loop, which takes them up in its next
  // round.
  if (dispatchDepth > 0) return;
  ++dispatchDepth;
  // Callbacks may cause more events (a disabled collider's exits); those follow in later rounds.
  for (int round = 0; round < 4 && (!events.empty() || !rescued.empty()); ++round) {
    std::vector<PendingEvent> batch;
    // Callbacks then append to an empty queue instead of the list being walked. What remains after
    // four rounds waits for the next dispatch, so callbacks that keep triggering each other cannot
    // hold up the frame for ever.
    batch.swap(events);
    for (const PendingEvent& e : batch) Deliver(e);
    std::vector<std::uint32_t> bodiesRescued;
    bodiesRescued.swap(rescued);
    // Rescues are kept as ids and looked up here, because the callbacks just delivered may have
    // destroyed the body.
    for (std::uint32_t id : bodiesRescued)
      if (BodyRec* body = FindBody(id)) system.OnBodyRescued.Raise(*body->rb);
  }
  --dispatchDepth;
}

}  // namespace tb::detail
