/*
 * Ties surface builds to the furniture interaction's start and end events. Start looks the
 * interaction up unless one was set beforehand, subscribes, then makes the first build.
 * BuildNavmesh does nothing, and counts nothing, in a world without a NavigationSystem.
 */
#include "customers/NavmeshManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavigationSystem.h"
#include "interaction/Interaction.h"
#include "player/InteractionController.h"

namespace tb {

void NavmeshManager::Start() {
  if (!furnitureInteraction && InteractionController::Instance) {
    for (Interaction* interaction : InteractionController::Instance->gameObject().GetComponents<Interaction>())
      if (interaction && interaction->GetInteractionType() == InteractionType::Furniture) {
        furnitureInteraction = interaction;
        break;
      }
  }
  if (furnitureInteraction) {
    subscriptions_.push_back(furnitureInteraction->OnInteractionStarted.Scoped([this] { BuildNavmesh(); }));
    subscriptions_.push_back(furnitureInteraction->OnInteractionEnd.Scoped([this] {
      // A second end within the delay restarts the wait, so one build follows the last of them.
      if (delayedBuild_ >= 0) world().tweens().Cancel(delayedBuild_);
      delayedBuild_ = world().tweens().DelayedCall(REBUILD_DELAY, [this] {
        // -1 means nothing is pending; a later end then has no finished call to cancel.
        delayedBuild_ = -1;
        BuildNavmesh();
      }).SetTarget(this);
    }));
  }
  BuildNavmesh();
}

void NavmeshManager::OnDestroy() { subscriptions_.clear(); }

void NavmeshManager::BuildNavmesh() {
  NavigationSystem* nav = world().GetSystem<NavigationSystem>();
  if (!nav) return;
  if (nav->IsBuilt())
    nav->Rebuild();
  else
    nav->Build();
  ++buildCount_;
}

}  // namespace tb
