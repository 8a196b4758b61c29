// PhysicsSystem: the rigid-body simulation on Bullet, as a WorldSystem.
//
// Add it to the world before the objects that use it (`world.AddSystem<PhysicsSystem>(world)`);
// colliders and bodies that already exist are picked up when it is made.
//
// Every fixed step (50 Hz, called by the world after the components' FixedUpdate):
//   1. structural changes are applied (new colliders and bodies, re-parenting, shape changes);
//   2. poses are read from the transforms (kinematic bodies, static colliders, and dynamic bodies
//      moved by hand);
//   3. the simulation advances by exactly one step of the given length;
//   4. dynamic bodies write their poses into their transforms;
//   5. contact and trigger callbacks collected during the step are delivered.
// Callbacks are delivered after the step, never from inside it, so disabling, pooling,
// destroying or re-layering objects inside one is safe. A trigger pair reports one enter and one
// exit; the exit also comes when either collider is disabled, pooled or destroyed (then at once).
// OnCollisionEnter fires once when two solid colliders start touching (at least one of them on
// a dynamic body), for the components of both objects.
//
// Queries see the colliders' poses as of the last step, or as of the first query after frame or
// step code ran; call SyncTransforms() after moving objects by hand when a query in the same frame
// must see the move. Layer changes, enabling and disabling are seen at once. Queries that find
// nothing answer none or an empty list. Rays that start inside a convex collider do not hit it.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace tb {

namespace detail {
struct PhysicsImpl;
}  // namespace detail

class PhysicsSystem : public WorldSystem {
 public:
  explicit PhysicsSystem(World& world);
  PhysicsSystem();  // for World::Current()
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // The current world's physics, or null.
  static PhysicsSystem* Current();

  void FrameBegin(World&) override;
  void FixedStep(World&, float dt) override;
  void FrameEnd(World&) override;

  // World gravity, metres per second squared (default 9.81 down).
  Vec3 gravity() const;
  void SetGravity(const Vec3& gravity);

  // Dynamic bodies below this height are rescued (see Rigidbody.h). Default -50.
  float killPlaneHeight() const;
  void SetKillPlaneHeight(float y);
  // Raised after a fallen body was put back or frozen.
  Event<Rigidbody&> OnBodyRescued;

  // The nearest collider of `mask` along the ray within maxDistance. A direction shorter than
  // 1e-5 or a non-positive distance finds nothing.
  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                    LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  // Every collider along the ray (each once, at its nearest hit), nearest first.
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                     LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  // The first collider a sphere of `radius` meets when swept along the ray. `point` is the contact
  // point; `distance` is how far the sphere's centre travelled. Colliders that already overlap the
  // sphere at the start are reported at distance 0.
  std::optional<RaycastHit> SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                       LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  // Colliders of `mask` that overlap or touch the sphere / box, each once.
  std::vector<Collider*> OverlapSphere(const Vec3& centre, float radius, LayerMask mask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Collide);
  std::vector<Collider*> OverlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation,
                                    LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  // Whether any collider of `mask` (other than those of the same body) touches `collider` now;
  // false when the collider is not in physics.
  bool IsTouching(const Collider& collider, LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  // The colliders that touch it, each once.
  std::vector<Collider*> TouchingColliders(const Collider& collider, LayerMask mask = kAllLayers,
                                           QueryTriggers triggers = QueryTriggers::Ignore);

  // Reads every pose from the transforms now (see the header comment).
  void SyncTransforms();

  // Counts for tests and diagnostics.
  int BodyCount() const;         // rigid bodies in the simulation
  int AwakeBodyCount() const;    // of which not sleeping
  int ColliderCount() const;     // colliders in the simulation

  detail::PhysicsImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<detail::PhysicsImpl> impl_;
};

// The same queries on the current world's physics; they find nothing when there is none.
namespace Physics {
std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                  LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                   LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
std::optional<RaycastHit> SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                     LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
std::vector<Collider*> OverlapSphere(const Vec3& centre, float radius, LayerMask mask = kAllLayers,
                                     QueryTriggers triggers = QueryTriggers::Collide);
std::vector<Collider*> OverlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation,
                                  LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
bool IsTouching(const Collider& collider, LayerMask mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
}  // namespace Physics

}  // namespace tb
