// Rays, sphere casts, overlaps and contact tests. Every query filters by the colliders' current
// layers and trigger flags in its own callbacks, so Bullet's default group/mask filter never hides
// anything.
#include <algorithm>
#include <unordered_set>

#include "platform/physics/PhysicsImpl.h"
#include "platform/physics/PhysicsSystem.h"

namespace tb {

namespace detail {
namespace {

// Rays longer than this are cut (an "infinite" reach must not overflow Bullet's ray maths).
constexpr float kMaxQueryDistance = 10000.f;

// Decides what a query may see, in two passes. The callbacks call AcceptNode for each object
// Bullet's broadphase offers, then Resolve for each hit, to find the collider and test it again.
// Both exclusions default to null, which skips nothing.
struct Filter {
  const PhysicsImpl* impl = nullptr;
  LayerMask mask = kAllLayers;
  QueryTriggers triggers = QueryTriggers::Collide;
  const BodyRec* excludeBody = nullptr;             // colliders of this body are skipped
  const btCollisionObject* excludeObject = nullptr;  // and this object

  bool AcceptNode(const btCollisionObject* obj) const {
    if (obj == excludeObject) return false;
    const Node* n = PhysicsImpl::NodeOf(obj);
    // An object without a node, or whose node is not in the world, can't be matched to a collider.
    if (!n || !n->inWorld) return false;
    if (excludeBody && n->owner == excludeBody) return false;
    // A coarse test that looks at layers alone: it can let in a body for one child while another
    // child fails the mask or is an unwanted trigger. Resolve rejects such a child when it is hit.
    if (n->isBody) return (n->layers & mask) != 0;  // children are checked one by one
    return n->single && AcceptCollider(*n->single);
  }
  bool AcceptCollider(const ColliderRec& rec) const {
    if (triggers == QueryTriggers::Ignore && rec.collider->isTrigger()) return false;
    return (Layers::Bit(rec.collider->gameObject().layer()) & mask) != 0;
  }
  // The collider of a hit: the child of a compound body, or the node's own collider.
  ColliderRec* Resolve(const btCollisionObject* obj, int childIndex) const {
    const Node* n = PhysicsImpl::NodeOf(obj);
    if (!n) return nullptr;
    ColliderRec* rec = impl->ColliderOf(*n, childIndex);
    // Null tells the callback to ignore the hit, so a ray goes through a filtered child and can
    // still report something behind it.
    return rec && AcceptCollider(*rec) ? rec : nullptr;
  }
};

// The segment handed to Bullet, with the same line in our own types. dir is of unit length and
// length is the distance after the cut, so a hit fraction times length is a distance.
struct Ray {
  btVector3 from, to;
  Vec3 origin, dir;
  float length = 0.f;
};

// Gives nothing for input that makes no usable ray, and the callers turn that into an empty
// result.
std::optional<Ray> MakeRay(const Vec3& origin, const Vec3& direction, float maxDistance) {
  // Written as a negated comparison so that NaN is refused along with zero and negative distances.
  // Infinity passes here and is cut below.
  if (!Finite(origin) || !Finite(direction) || !(maxDistance > 0.f)) return std::nullopt;
  const float len = glm::length(direction);
  // A direction this short can't be normalised reliably.
  if (!(len > 1e-5f)) return std::nullopt;
  Ray r;
  r.origin = origin;
  r.dir = direction / len;
  // A reach of 50 stays 50, while infinity becomes 10000. Callers must work out distances from
  // this length, not from the one they passed in.
  r.length = std::min(maxDistance, kMaxQueryDistance);
  r.from = ToBt(origin);
  r.to = ToBt(origin + r.dir * r.length);
  return r;
}

RaycastHit MakeHit(ColliderRec& rec, const Vec3& point, const Vec3& normal, float distance) {
  RaycastHit hit;
  hit.collider = rec.collider;
  hit.gameObject = &rec.collider->gameObject();
  // Null for a collider that belongs to no body.
  hit.rigidbody = rec.body ? rec.body->rb : nullptr;
  hit.point = point;
  const float n = glm::length(normal);
  // Brings the normal to unit length. One too short to divide by becomes zero, so callers can
  // receive a zero normal.
  hit.normal = n > 1e-8f ? normal / n : Vec3(0.f);
  hit.distance = distance;
  return hit;
}

// Bullet reuses m_triangleIndex for the child number when it hits a convex child of a compound. A
// hit without shape info gives -1.
int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// Keeps the nearest accepted hit. The fraction starts at 1, the far end of the ray, and shrinks
// with each hit taken, which lets Bullet skip what lies farther away.
struct ClosestRay : btCollisionWorld::RayResultCallback {
  Filter filter;
  ColliderRec* best = nullptr;
  btVector3 normal{0, 0, 0};
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.AcceptNode(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    ColliderRec* rec = filter.Resolve(r.m_collisionObject, ChildIndex(r.m_localShapeInfo));
    // A rejected hit must leave the fraction alone, or a collider the filter hides would shorten
    // the ray and cover those behind it.
    if (!rec || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = rec;
    // Bullet may give the normal in the object's space, and then the object's rotation turns it
    // into a world normal.
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

// Collects one entry per collider and never lowers m_closestHitFraction, so the ray keeps its full
// length for the whole test.
struct AllRays : btCollisionWorld::RayResultCallback {
  Filter filter;
  struct Entry {
    ColliderRec* rec;
    float fraction;
    btVector3 normal;
  };
  std::vector<Entry> hits;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.AcceptNode(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    ColliderRec* rec = filter.Resolve(r.m_collisionObject, ChildIndex(r.m_localShapeInfo));
    if (!rec) return m_closestHitFraction;
    m_collisionObject = r.m_collisionObject;
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A mesh can be hit in several triangles. Only the nearest hit of a collider is kept:
    // fractions 0.6 and then 0.3 leave one entry at 0.3.
    for (Entry& e : hits)
      if (e.rec == rec) {
        if (r.m_hitFraction < e.fraction) e = Entry{rec, float(r.m_hitFraction), n};
        return m_closestHitFraction;
      }
    hits.push_back(Entry{rec, float(r.m_hitFraction), n});
    return m_closestHitFraction;  // keep going: every hit is wanted
  }
};

// The sweep counterpart of ClosestRay. It also keeps the contact point, which can't be derived
// from the path because the shape touches with its surface, not its centre.
struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
  Filter filter;
  ColliderRec* best = nullptr;
  btVector3 normal{0, 0, 0}, point{0, 0, 0};
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.AcceptNode(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    ColliderRec* rec = filter.Resolve(r.m_hitCollisionObject, ChildIndex(r.m_localShapeInfo));
    if (!rec || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    best = rec;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Despite the field's name, Bullet's world sweep gives this point in world space, so it is not
    // transformed.
    point = r.m_hitPointLocal;
    return r.m_hitFraction;
  }
};

// Gathers the colliders in contact with self. A pair can yield several contact points, so seen
// lets each collider into found once, in the order first met.
struct Overlaps : btCollisionWorld::ContactResultCallback {
  Filter filter;
  const btCollisionObject* self = nullptr;
  std::vector<ColliderRec*> found;
  std::unordered_set<const ColliderRec*> seen;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.AcceptNode(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet may pass the pair in either order, so the side that is not self has to be worked out
    // for each contact, and the child index taken from that same side.
    const bool selfFirst = w0->getCollisionObject() == self;
    const btCollisionObject* other = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    ColliderRec* rec = filter.Resolve(other, selfFirst ? index1 : index0);
    if (rec && seen.insert(rec).second) found.push_back(rec);
    return 0;
  }
};

std::vector<Collider*> ToColliders(const std::vector<ColliderRec*>& recs) {
  std::vector<Collider*> out;
  out.reserve(recs.size());
  for (ColliderRec* r : recs) out.push_back(r->collider);
  return out;
}

}  // namespace
}  // namespace detail

using detail::Filter;

std::optional<RaycastHit> PhysicsSystem::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 LayerMask mask, QueryTriggers triggers) {
  const auto ray = detail::MakeRay(origin, direction, maxDistance);
  // Unusable rays and an empty mask leave before Prepare, so they cost no pose sync.
  if (!ray || mask == 0) return std::nullopt;
  // Applies pending changes and, if poses are marked dirty, reads moved transforms. Without it the
  // ray would test colliders where they were before.
  impl_->Prepare();
  detail::ClosestRay cb;
  cb.filter = Filter{impl_.get(), mask, triggers};
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = -1;
  impl_->dynamics->rayTest(ray->from, ray->to, cb);
  if (!cb.best) return std::nullopt;
  // The fraction is relative to the cut ray: 0.25 of a length of 40 is a distance of 10.
  const float distance = float(cb.m_closestHitFraction) * ray->length;
  return detail::MakeHit(*cb.best, ray->origin + ray->dir * distance, detail::FromBt(cb.normal), distance);
}

std::vector<RaycastHit> PhysicsSystem::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                  LayerMask mask, QueryTriggers triggers) {
  std::vector<RaycastHit> out;
  const auto ray = detail::MakeRay(origin, direction, maxDistance);
  if (!ray || mask == 0) return out;
  impl_->Prepare();
  detail::AllRays cb;
  cb.filter = Filter{impl_.get(), mask, triggers};
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = -1;
  impl_->dynamics->rayTest(ray->from, ray->to, cb);
  // Hits arrive in the order Bullet visits objects, so they are sorted nearest first. The order of
  // equal fractions is not defined.
  std::sort(cb.hits.begin(), cb.hits.end(), [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
  for (const auto& h : cb.hits) {
    const float distance = h.fraction * ray->length;
    out.push_back(detail::MakeHit(*h.rec, ray->origin + ray->dir * distance, detail::FromBt(h.normal), distance));
  }
  return out;
}

std::optional<RaycastHit> PhysicsSystem::SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                    float maxDistance, LayerMask mask, QueryTriggers triggers) {
  const auto ray = detail::MakeRay(origin, direction, maxDistance);
  // The radius needs both tests: the comparison refuses NaN, zero and negatives, and isfinite
  // refuses infinity.
  if (!ray || mask == 0 || !(radius > 0.f) || !std::isfinite(radius)) return std::nullopt;
  impl_->Prepare();
  btSphereShape sphere(radius);
  detail::ClosestSweep cb;
  cb.filter = Filter{impl_.get(), mask, triggers};
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = -1;
  // Only the centre moves; a sphere needs no rotation.
  const btTransform from(btQuaternion::getIdentity(), ray->from), to(btQuaternion::getIdentity(), ray->to);
  impl_->dynamics->convexSweepTest(&sphere, from, to, cb);
  if (!cb.best) return std::nullopt;
  // This is how far the centre travels, not the distance to the hit point: a sphere of radius 1
  // cast straight at a wall 10 away stops at about 9.
  const float distance = float(cb.m_closestHitFraction) * ray->length;
  return detail::MakeHit(*cb.best, detail::FromBt(cb.point), detail::FromBt(cb.normal), distance);
}

namespace {

// Shared by OverlapSphere and OverlapBox, which check their input first. The shape is only
// borrowed and must outlive the call.
std::vector<Collider*> OverlapShape(detail::PhysicsImpl& impl, btCollisionShape& shape, const btTransform& pose,
                                    LayerMask mask, QueryTriggers triggers) {
  if (mask == 0) return {};
  impl.Prepare();
  // The probe is never added to the world, so it neither disturbs the simulation nor turns up in
  // its own results.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  detail::Overlaps cb;
  cb.filter = Filter{&impl, mask, triggers};
  cb.self = &probe;
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = -1;
  impl.dynamics->contactTest(&probe, cb);
  return detail::ToColliders(cb.found);
}

}  // namespace

std::vector<Collider*> PhysicsSystem::OverlapSphere(const Vec3& centre, float radius, LayerMask mask,
                                                    QueryTriggers triggers) {
  if (!detail::Finite(centre) || !(radius > 0.f) || !std::isfinite(radius)) return {};
  btSphereShape sphere(radius);
  return OverlapShape(*impl_, sphere, btTransform(btQuaternion::getIdentity(), detail::ToBt(centre)), mask, triggers);
}

std::vector<Collider*> PhysicsSystem::OverlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation,
                                                 LayerMask mask, QueryTriggers triggers) {
  // Negative half extents describe the same box as positive ones; zero is refused below.
  const Vec3 half = glm::abs(halfExtents);
  if (!detail::Finite(centre) || !detail::Finite(half) || !detail::Finite(rotation) || half.x <= 0.f ||
      half.y <= 0.f || half.z <= 0.f)
    return {};
  btBoxShape box(detail::ToBt(half));
  // The margin is a fifth of the smallest half extent, up to 0.04: a half extent of 0.1 gives
  // 0.02, and from 0.2 upwards the cap applies.
  box.setMargin(std::min(0.04f, 0.2f * std::min(half.x, std::min(half.y, half.z))));
  return OverlapShape(*impl_, box, detail::ToBt(detail::Pose{centre, rotation}), mask, triggers);
}

std::vector<Collider*> PhysicsSystem::TouchingColliders(const Collider& collider, LayerMask mask,
                                                        QueryTriggers triggers) {
  detail::ColliderRec* rec = collider.rec_;
  // A collider with no record, or one that belongs to another physics system, touches nothing
  // here.
  if (!rec || collider.physics_ != impl_.get() || mask == 0) return {};
  impl_->Prepare();
  rec = collider.rec_;  // preparing may have placed it
  if (!rec || rec->state != detail::RecState::On) return {};
  detail::Overlaps cb;
  // Leaves out the collider's own body, whose other parts may well overlap it. Without a body this
  // is null and excludes nothing.
  cb.filter = Filter{impl_.get(), mask, triggers, rec->body};
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = -1;
  if (rec->Standalone()) {
    cb.self = rec->object.get();
    cb.filter.excludeObject = rec->object.get();
    impl_->dynamics->contactTest(rec->object.get(), cb);
  } else if (rec->body && rec->shape) {
    // One child of a compound: test its own shape where it is.
    btCollisionObject probe;
    probe.setCollisionShape(rec->shape.get());
    // The child's place in the body comes first, then the body's pose: an unrotated body at x = 10
    // with a child at x = 2 puts the probe at x = 12.
    probe.setWorldTransform(rec->body->rigid->getWorldTransform() * rec->local);
    cb.self = &probe;
    impl_->dynamics->contactTest(&probe, cb);
  }
  return detail::ToColliders(cb.found);
}

bool PhysicsSystem::IsTouching(const Collider& collider, LayerMask mask, QueryTriggers triggers) {
  // Gathers the full list just to see whether it is empty, so it costs as much as
  // TouchingColliders.
  return !TouchingColliders(collider, mask, triggers).empty();
}

// ---- Static helpers on the current world --------------------------------------------------------

namespace Physics {

// Like the other helpers here, forwards to the current system and gives an empty result when there
// is none.
std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                                  QueryTriggers triggers) {
  PhysicsSystem* p = PhysicsSystem::Current();
  return p ? p->Raycast(origin, direction, maxDistance, mask, triggers) : std::nullopt;
}

std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                                   QueryTriggers triggers) {
  PhysicsSystem* p = PhysicsSystem::Current();
  return p ? p->RaycastAll(origin, direction, maxDistance, mask, triggers) : std::vector<RaycastHit>{};
}

std::optional<RaycastHit> SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                     LayerMask mask, QueryTriggers triggers) {
  PhysicsSystem* p = PhysicsSystem::Current();
  return p ? p->SphereCast(origin, radius, direction, maxDistance, mask, triggers) : std::nullopt;
}

std::vector<Collider*> OverlapSphere(const Vec3& centre, float radius, LayerMask mask, QueryTriggers triggers) {
  PhysicsSystem* p = PhysicsSystem::Current();
  return p ? p->OverlapSphere(centre, radius, mask, triggers) : std::vector<Collider*>{};
}

std::vector<Collider*> OverlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation, LayerMask mask,
                                  QueryTriggers triggers) {
  PhysicsSystem* p = PhysicsSystem::Current();
  return p ? p->OverlapBox(centre, halfExtents, rotation, mask, triggers) : std::vector<Collider*>{};
}

// Without a current system nothing counts as touching.
bool IsTouching(const Collider& collider, LayerMask mask, QueryTriggers triggers) {
  PhysicsSystem* p = PhysicsSystem::Current();
  return p && p->IsTouching(collider, mask, triggers);
}

}  // namespace Physics

}  // namespace tb
