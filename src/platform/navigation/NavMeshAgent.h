// NavMeshAgent: moves its object over the walkable surface to a destination.
//
// The navigation system steps every enabled agent once per frame, after the components' Update
// (so a destination set in Update is acted on in the same frame), and writes the agent's position
// and facing to its transform. Agents steer around each other.
//
//   agent->SetDestination(slotPosition);   // plans a path; false if the point is far off the surface
//   agent->isStopped = true;               // brakes and stands; the path is kept
//   agent->isStopped = false;              // walks on along it
//   if (agent->pathStatus() == NavMeshPathStatus::Partial) ...   // the way is blocked
//
// While the path is partial, `destination()` is the end of the path (the nearest reachable point):
// a walker that checks its distance to the destination finds itself arrived there and can see that
// it is blocked. When the surface is rebuilt and the way opens, the path is planned again, becomes
// complete and the agent walks on.
//
// A disabled agent (component disabled, object inactive or back in its pool) leaves the simulation
// and forgets its path; enabled again it enters at its transform's position, snapped to the surface.
// Moving the transform of an enabled agent by hand moves the agent there (its path is planned again).
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/navigation/NavigationTypes.h"

namespace tb {

class NavigationSystem;
namespace navdetail {
struct AgentRecord;
}

class NavMeshAgent : public Component {
 public:
  // Movement settings, read every frame.
  float speed = 3.5f;             // top speed, metres per second
  float acceleration = 8.f;       // metres per second squared, speeding up and braking
  float angularSpeed = 120.f;     // how fast the transform turns towards the way it moves, degrees/s
  float stoppingDistance = 0.f;   // comes to a halt this far (along the path) before the destination
  float radius = 0.3f;            // for steering around other agents
  float height = 1.8f;
  bool autoBraking = true;        // brake so as to stop at the destination rather than overshoot it
  bool isStopped = false;         // brakes and stands still; the path is kept for resuming
  bool updatePosition = true;     // write the simulated position to the transform
  bool updateRotation = true;     // turn the transform towards the velocity

  // Plans a path to the point of the surface nearest `point` (looked for within the placement
  // extents, then three times as far). False when no surface is near; the current path is kept.
  bool SetDestination(const Vec3& point);
  // Forgets the path; the agent brakes and stands.
  void ResetPath();
  // Moves the agent to the point of the surface nearest `point` at once, without a path.
  bool Warp(const Vec3& point);

  // Where the agent is heading: the surface point nearest the requested one, or the end of the path
  // while it is partial. The agent's own position when it has no path.
  Vec3 destination() const;
  Vec3 velocity() const { return velocity_; }
  // Distance along the path to `destination()`; infinite while the path is being planned, 0 without
  // a path.
  float remainingDistance() const;
  bool pathPending() const { return pathPending_; }
  bool hasPath() const { return hasPath_; }
  NavMeshPathStatus pathStatus() const { return pathStatus_; }
  // The corners of the current path, from the agent's position to `destination()`.
  NavMeshPath path() const;
  // Whether the agent stands on the surface (false until it has been placed, or when buried).
  bool isOnNavMesh() const { return onNavMesh_; }
  // The simulated position (what is written to the transform when updatePosition is on).
  Vec3 nextPosition() const { return nextPosition_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;
  NavigationSystem* system_ = nullptr;
  navdetail::AgentRecord* record_ = nullptr;
  // Written by the system after every step.
  Vec3 velocity_{0.f};
  Vec3 nextPosition_{0.f};
  bool pathPending_ = false;
  bool hasPath_ = false;
  bool onNavMesh_ = false;
  NavMeshPathStatus pathStatus_ = NavMeshPathStatus::Complete;
};

}  // namespace tb
