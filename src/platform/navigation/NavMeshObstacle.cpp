/*
 * Registers the obstacle with the world's navigation system when enabled, and unregisters it when
 * disabled if system_ is set.
 */
#include "platform/navigation/NavMeshObstacle.h"

#include "platform/core/World.h"
#include "platform/navigation/NavigationSystem.h"

namespace tb {

void NavMeshObstacle::OnEnable() {
  if (NavigationSystem* nav = world().GetSystem<NavigationSystem>()) nav->Register(*this);
}

void NavMeshObstacle::OnDisable() {
  if (system_) system_->Unregister(*this);
}

}  // namespace tb
