/*
 * Thin front for the navigation system: enabling registers the agent, disabling unregisters it,
 * and path requests and queries are forwarded through system_. While system_ is null, requests
 * return false or do nothing and queries give neutral results.
 */
#include "platform/navigation/NavMeshAgent.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavigationSystem.h"

namespace tb {

void NavMeshAgent::OnEnable() {
  if (NavigationSystem* nav = world().GetSystem<NavigationSystem>()) nav->Register(*this);
}

void NavMeshAgent::OnDisable() {
  if (system_) system_->Unregister(*this);
}

bool NavMeshAgent::SetDestination(const Vec3& point) { return system_ && system_->AgentSetDestination(*this, point); }

void NavMeshAgent::ResetPath() {
  if (system_) system_->AgentResetPath(*this);
}

bool NavMeshAgent::Warp(const Vec3& point) { return system_ && system_->AgentWarp(*this, point); }

Vec3 NavMeshAgent::destination() const {
  // Without a system the object counts as standing at its own destination, which matches the zero
  // from remainingDistance.
  return system_ ? system_->AgentDestination(*this) : transform().Position();
}

float NavMeshAgent::remainingDistance() const { return system_ ? system_->AgentRemainingDistance(*this) : 0.f; }

NavMeshPath NavMeshAgent::path() const { return system_ ? system_->AgentPath(*this) : NavMeshPath{}; }

}  // namespace tb
