// Inside the physics module: the records behind colliders and bodies, and the Bullet world.
// Only the module's .cpp files include this header.
//
// Every collider in physics lives in one "node" (a Bullet collision object):
//   - a body node: the btRigidBody of a Rigidbody, whose shape is the compound of the solid
//     colliders attached to it (or the single shape when there is one without offset);
//   - a standalone node: one collider on its own, posed from its transform. Static colliders,
//     triggers (also those of bodies) and meshes are standalone, so a trigger never pushes and can
//     report exactly the collider it overlaps.
// Contacts and trigger overlaps are tracked per pair of nodes. Records are found by ids that are
// never reused, so a callback that destroys something leaves no dangling pointer behind.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btMotionState.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace tb {
class PhysicsSystem;
}

namespace tb::detail {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline bool Finite(float v) { return std::isfinite(v); }
inline bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(const Quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// A position and rotation in the world.
struct Pose {
  Vec3 position{0.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
  bool operator==(const Pose& o) const { return position == o.position && rotation == o.rotation; }
  bool operator!=(const Pose& o) const { return !(*this == o); }
};
Pose ReadPose(const Transform& t);
btTransform ToBt(const Pose& p);
Pose FromBt(const btTransform& t);

// The pose Bullet reads for kinematic bodies (so it can work out how fast they move).
struct BodyMotionState : btMotionState {
  btTransform pose = btTransform::getIdentity();
  void getWorldTransform(btTransform& out) const override { out = pose; }
  void setWorldTransform(const btTransform& in) override { pose = in; }
};

// Gives access to the predictive contacts of continuous collision, which are not real contacts.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  const btAlignedObjectArray<btPersistentManifold*>& predictiveManifolds() const { return m_predictiveManifolds; }

 protected:
  // Bullet damps and predicts the motion of every body, asleep or not; a sleeping body has no
  // velocity (Bullet clears it each step while it sleeps) and is not moved by the step, and the
  // prediction is worked out afresh in the step it wakes, so only bodies awake are predicted.
  void predictUnconstraintMotion(btScalar timeStep) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
      body->applyDamping(timeStep);
      body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
  }
};

struct PhysicsImpl;
struct BodyRec;
struct ColliderRec;

class Dispatcher : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* config, PhysicsImpl& impl) : btCollisionDispatcher(config), impl_(impl) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

 private:
  PhysicsImpl& impl_;
};

class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

enum class RecState { Off, Pending, On };

struct Node {
  std::uint32_t id = 0;
  bool isBody = false;
  btCollisionObject* object = nullptr;  // owned by the BodyRec or the ColliderRec
  BodyRec* owner = nullptr;             // the body it moves with; null for static colliders
  ColliderRec* single = nullptr;        // standalone nodes: their collider
  LayerMask layers = 0;                 // layers of its colliders
  bool trigger = false;
  bool inWorld = false;
  bool Dynamic() const;
};

// Triangle arrays of a mesh collider, scaled; the shape points into them.
struct MeshData {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct ColliderRec {
  Collider* collider = nullptr;
  const Transform* transform = nullptr;  // the collider's (an object keeps its transform)
  std::uint32_t id = 0;
  RecState state = RecState::Off;
  BodyRec* body = nullptr;  // the body it is attached to (when On)
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<MeshData> mesh;
  Vec3 shapeScale{0.f};                   // the scale the shape was built with
  btTransform local = btTransform::getIdentity();  // compound children: pose in the body's frame
  std::vector<const Transform*> chain;    // ancestors when attached, to notice re-parenting
  // Standalone colliders.
  std::unique_ptr<btCollisionObject> object;
  Node node;
  Pose pose;           // the object pose last applied
  bool moved = false;  // moved since the last step
  // Its transform as read at this transform version (0: read it at the next sync).
  std::uint64_t synced = 0;
  bool activeSet = false;  // standalones: the activation state last given (only we change it)
  long onSlot = -1;       // in PhysicsImpl::standalonesOn, or -1
  long pendingSlot = -1;  // in PhysicsImpl::pendingColliders, or -1
  bool Standalone() const { return object != nullptr; }
  bool Solid() const { return !collider->isTrigger() && collider->shape() != Collider::Shape::Mesh; }
};

struct BodyRec {
  Rigidbody* rb = nullptr;
  const Transform* transform = nullptr;  // the body's (an object keeps its transform)
  std::uint32_t id = 0;
  RecState state = RecState::Off;
  std::unique_ptr<btRigidBody> rigid;
  BodyMotionState motion;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  Node node;
  std::vector<ColliderRec*> solids;    // compound children, in order
  std::vector<ColliderRec*> attached;  // standalone colliders that move with it
  bool ownOnly = true;                 // every one of them is on the body's own object
  bool dirty = false;                  // shape to rebuild
  // Its transforms (its own, its colliders') as read at this transform version (0: read them at
  // the next sync).
  std::uint64_t synced = 0;
  long onSlot = -1;       // in PhysicsImpl::bodiesOn, or -1
  long pendingSlot = -1;  // in PhysicsImpl::pendingBodies, or -1
  Pose written;                        // the transform pose last written or read
  Pose prev, curr;                     // the last two step poses (interpolation)
  Vec3 preStepVelocity{0.f};
  bool wasActive = true;
  Pose spawn, rest;
  bool hasRest = false;
  int rescues = 0;
  double rescueWindowStart = -1e9;
  bool restCheck = false;  // asked to sleep at the next step if something holds it up
  bool Dynamic() const { return !rb->isKinematic(); }
};

// A pair of nodes that touch or overlap.
struct PairState {
  std::uint32_t nodeA = 0, nodeB = 0;  // nodeA < nodeB
  std::uint32_t colA = 0, colB = 0;    // the colliders reported for each side
  bool trigger = false;
  std::uint64_t lastSeen = 0;
};

enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter };

struct PendingEvent {
  EventKind kind;
  std::uint64_t pair = 0;
  std::uint32_t colA = 0, colB = 0;
  Vec3 point{0.f}, normalOnA{0.f};  // normal pointing from B towards A
  Vec3 velA{0.f}, velB{0.f};
};

// Exits of a removal: delivered at once (user code removed something) or queued (the system
// found the change while walking its own lists). Either way only after the bookkeeping is done.
enum class ExitMode { Now, Queue };

struct PhysicsImpl {
  explicit PhysicsImpl(World& world, PhysicsSystem& system);
  ~PhysicsImpl();

  World& world;
  PhysicsSystem& system;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<Dispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<DynamicsWorld> dynamics;
  PairFilter pairFilter;
  Subscription layerSubscription;

  Vec3 gravity{0.f, -9.81f, 0.f};
  float killPlane = -50.f;

  std::uint32_t nextId = 0;
  std::unordered_map<std::uint32_t, std::unique_ptr<ColliderRec>> colliders;  // registered ones, by id
  std::unordered_map<std::uint32_t, std::unique_ptr<BodyRec>> bodies;
  // Each record knows its slot in these lists, so taking one out is O(1): it leaves a null
  // (skipped by every walk) and the gaps are closed, keeping the order, once they are many.
  std::vector<BodyRec*> bodiesOn;             // in the world, in order of entry
  std::vector<ColliderRec*> standalonesOn;    // standalone colliders in the world, in order of entry
  std::vector<BodyRec*> pendingBodies;
  std::vector<ColliderRec*> pendingColliders;
  std::size_t deadBodiesOn = 0, deadStandalonesOn = 0;
  bool bodiesDirty = false;  // a body in the world has its shape to rebuild
  int collidersOn = 0;

  std::unordered_map<std::uint64_t, PairState> pairs;
  std::vector<PendingEvent> events;
  std::vector<std::uint32_t> rescued;  // body ids
  std::vector<std::uint32_t> restChecks;  // body ids to put to sleep if supported at the next step
  std::uint64_t stepCount = 0;
  bool posesDirty = true;
  double accumulator = 0.0;  // mirrors the world's fixed-step accumulator for interpolation
  int dispatchDepth = 0;

  // Registration, from the components.
  ColliderRec* Register(Collider& c);
  BodyRec* Register(Rigidbody& rb);
  void Forget(ColliderRec* rec);
  void Forget(BodyRec* rec);
  void Enable(ColliderRec* rec);
  void Disable(ColliderRec* rec, ExitMode mode);
  void Enable(BodyRec* rec);
  void Disable(BodyRec* rec, ExitMode mode);
  void ShapeChanged(ColliderRec* rec);
  void TriggerChanged(ColliderRec* rec);
  void MaterialChanged(ColliderRec* rec);
  void BodySettingsChanged(BodyRec* rec);
  void KinematicChanged(BodyRec* rec);
  void LayerChanged(GameObject& go);
  void Adopt();

  // The lists above.
  void AddOn(BodyRec* body);
  void RemoveOn(BodyRec* body);
  void AddOn(ColliderRec* rec);
  void RemoveOn(ColliderRec* rec);
  void AddPending(BodyRec* body);
  void RemovePending(BodyRec* body);
  void AddPending(ColliderRec* rec);
  void RemovePending(ColliderRec* rec);
  void CompactOn();  // closes the gaps; only where no walk of the lists is running

  // Structure.
  void Flush();
  BodyRec* FindOwner(const Collider& c) const;
  void Attach(ColliderRec* rec, BodyRec* body);
  // Takes the collider out of its node; the trigger exits this ends are added to `exits`.
  void Detach(ColliderRec* rec, std::vector<PendingEvent>& exits);
  void MakeStandalone(ColliderRec* rec);
  static void NoteMembers(BodyRec* body);  // after its solids or attached colliders changed
  void RemoveStandalone(ColliderRec* rec);
  void RebuildBody(BodyRec* body);
  void RemoveBodyFromWorld(BodyRec* body);
  void ApplyBodySettings(BodyRec* body);
  void ApplyMaterial(BodyRec* body);
  bool BuildShape(ColliderRec* rec, const Vec3& scale);
  void ComputeChildPose(const ColliderRec& rec, const BodyRec& body, btTransform& local, Vec3& scale) const;
  static std::vector<const Transform*> ChainOf(const Transform& t);
  static bool ChainMatches(const Transform& t, const std::vector<const Transform*>& chain);

  // Poses.
  void Prepare();  // before a query
  void SyncPoses(bool forStep);
  void SyncBody(BodyRec* body, bool forStep, std::vector<ColliderRec*>& reparented);
  void SyncStandalone(ColliderRec* rec, bool forStep, std::vector<ColliderRec*>& reparented);
  void ReadStandalone(ColliderRec* rec, const Transform& t);  // its transform changed: pose, scale
  void Teleport(BodyRec* body, const Pose& pose);
  void WritePose(BodyRec* body, const Pose& pose);
  void Rescue(BodyRec* body);
  void PostStep();
  void Interpolate();
  void WakeAround(const btVector3& min, const btVector3& max);
  void RequestRestCheck(BodyRec* body);
  void RunRestChecks();           // before a step: the bodies asked for that rest on something sleep
  bool Supported(BodyRec* body);  // something under it holds it up (a contact pushing it upwards)

  // Contacts and callbacks.
  bool PairAllowed(const Node& a, const Node& b) const;
  bool LayersCollide(LayerMask a, LayerMask b) const;
  static Node* NodeOf(const btCollisionObject* o) { return o ? static_cast<Node*>(o->getUserPointer()) : nullptr; }
  ColliderRec* ColliderOf(const Node& node, int childIndex) const;
  ColliderRec* FindCollider(std::uint32_t id) const;
  BodyRec* FindBody(std::uint32_t id) const;
  void ScanContacts();
  // Ends the pairs of a node or a collider, adding the trigger exits to `exits`.
  void TakePairs(std::uint32_t nodeId, std::uint32_t colliderId, std::vector<PendingEvent>& exits);
  // Delivers exits now or queues them. Callers touch no record after delivering: a callback
  // may have destroyed it.
  void Emit(std::vector<PendingEvent>& exits, ExitMode mode);
  void DispatchEvents();
  void Deliver(const PendingEvent& e);
  template <class F>
  void DeliverToColliderObjects(std::uint32_t colliderId, F&& call);

  // Velocity of a body node (zero for static nodes).
  Vec3 NodeVelocity(const Node& n) const;
};

// Helpers for the components.
PhysicsImpl* PhysicsOf(World& world);

}  // namespace tb::detail
