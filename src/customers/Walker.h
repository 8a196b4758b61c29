// Walker: what every figure walking the store (customers, restockers, cashiers) does alike: it
// turns smoothly towards its walk, tells its animator how fast it goes, and plays named animation
// triggers, remembering the last one (for tests and scripts).
//
//   WalkerFigure figure;                   // one per walker
//   figure.Trigger(animator, "Walk");      // LastTrigger() == "Walk"
//   figure.TriggerIdle(animator, random);  // "Idle1" or "Idle2", even chance
//   WalkerFigure::TurnTowardsVelocity(transform, agent, animator, deltaTime);
#pragma once

#include <string>

#include "platform/core/Math.h"

namespace tb {

class Animator;
class NavMeshAgent;
class Random;
class Transform;

namespace walker {
// Distance on the floor, height left out.
float HorizontalDistance(const Vec3& a, const Vec3& b);
// The rotation whose forward (-Z) points along (x, z).
Quat LookRotation(float x, float z);
}  // namespace walker

class WalkerFigure {
 public:
  static constexpr float TURN_SPEED = 5.f;  // slerp factor per second towards the walk

  void Trigger(Animator* animator, const char* name);
  void TriggerIdle(Animator* animator, Random& random);
  const std::string& LastTrigger() const { return lastTrigger_; }

  // Sets the animator's "Speed" to the agent's speed on the floor and, while the agent moves,
  // turns `transform` towards its velocity by TURN_SPEED x deltaTime. No agent: nothing.
  static void TurnTowardsVelocity(Transform& transform, const NavMeshAgent* agent, Animator* animator, float deltaTime);

 private:
  std::string lastTrigger_;
};

}  // namespace tb
