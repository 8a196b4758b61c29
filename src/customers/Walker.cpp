/*
 * Feeds a walking figure's animator and turns its body along its velocity. The turning keeps no
 * state of its own; the triggers share one remembered name, stored even when there is no animator.
 */
#include "customers/Walker.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"

namespace tb {

namespace walker {
float HorizontalDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
// (0, -1) gives yaw 0 and (1, 0) gives -90 degrees.
Quat LookRotation(float x, float z) { return QuatFromYaw(glm::degrees(std::atan2(-x, -z))); }
}  // namespace walker

void WalkerFigure::Trigger(Animator* animator, const char* name) {
  lastTrigger_ = name;
  if (animator) animator->SetTrigger(name);
}

void WalkerFigure::TriggerIdle(Animator* animator, Random& random) { Trigger(animator, random.Range(0, 2) == 0 ? "Idle1" : "Idle2"); }

void WalkerFigure::TurnTowardsVelocity(Transform& transform, const NavMeshAgent* agent, Animator* animator, float deltaTime) {
  if (!agent) return;
  const Vec3 v = agent->velocity();
  const float speed = glm::length(Vec2(v.x, v.z));
  if (animator) animator->SetFloat("Speed", speed);
  // Speed is already set, so a halt still reaches the animator; a near-zero velocity has no usable
  // direction, so the facing stays.
  if (agent->isStopped || speed <= 1e-3f) return;
  // A 0.02 s step covers a tenth of the turn; the clamp prevents overshooting on long frames.
  const float t = std::clamp(TURN_SPEED * deltaTime, 0.f, 1.f);
  transform.SetRotation(glm::slerp(transform.Rotation(), walker::LookRotation(v.x, v.z), t));
}

}  // namespace tb
