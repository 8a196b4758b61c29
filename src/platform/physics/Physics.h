// Physics: the small records that bodies, colliders and queries share.
//
// Index of the physics module:
//   Physics.h        query results, contact records, force modes (this file)
//   Collider.h       BoxCollider, SphereCollider, CapsuleCollider, MeshCollider
//   Rigidbody.h      dynamic and kinematic bodies
//   PhysicsSystem.h  the simulation (a WorldSystem): stepping, callbacks, rays and overlaps
#pragma once

#include "platform/core/Layers.h"
#include "platform/core/Math.h"

namespace tb {

class Collider;
class GameObject;
class Rigidbody;

// Whether a query sees trigger colliders.
enum class QueryTriggers { Ignore, Collide };

// How Rigidbody::AddForce changes a body's motion.
enum class ForceMode {
  Force,           // newtons, spread over the next physics step (heavier bodies move less)
  Impulse,         // newton-seconds, applied at once (heavier bodies move less)
  VelocityChange,  // metres per second, added at once whatever the mass
  Acceleration,    // metres per second squared over the next physics step, whatever the mass
};

// One collider hit by a ray or a sphere cast.
struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;  // the collider's object
  Rigidbody* rigidbody = nullptr;    // the body the collider moves with; null for static colliders
  Vec3 point{0.f};                   // where the ray met the surface (the sphere's centre for casts: see SphereCast)
  Vec3 normal{0.f};                  // surface normal there, unit length
  float distance = 0.f;              // along the ray from its origin
};

// What OnCollisionEnter receives. The pointers are good for the duration of the callback only.
struct Collision {
  Collider* collider = nullptr;       // the other collider
  GameObject* gameObject = nullptr;   // the other collider's object
  Rigidbody* rigidbody = nullptr;     // the other collider's body; null when it is static
  Collider* thisCollider = nullptr;   // our collider that was touched
  Vec3 point{0.f};                    // a contact point in the world
  Vec3 normal{0.f};                   // unit normal, pointing from the other collider towards ours
  Vec3 relativeVelocity{0.f};         // the other body's velocity minus ours, just before they met
};

// Bounds (an axis-aligned box) lives in platform/core/Math.h.

}  // namespace tb
