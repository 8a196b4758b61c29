// NavmeshManager: keeps the walkable surface in step with the furniture layout. It builds the
// surface once at start, rebuilds it at once when the player picks up a piece of furniture, and
// again 0.3 s after the piece is put down, so that walkers' paths follow the new layout (walkers
// whose way was blocked walk on by themselves once a rebuild opens it).
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace tb {

class Interaction;

class NavmeshManager : public SingletonComponent<NavmeshManager> {
 public:
  static constexpr float REBUILD_DELAY = 0.3f;

  // The furniture interaction to follow; the player's furniture interaction when left unset.
  Interaction* furnitureInteraction = nullptr;

  // Brings the walkable surface up to date now.
  void BuildNavmesh();
  // How many rebuilds have run (for tests and diagnostics).
  int BuildCount() const { return buildCount_; }

  void Start() override;
  void OnDestroy() override;

 private:
  std::vector<Subscription> subscriptions_;
  int delayedBuild_ = -1;
  int buildCount_ = 0;
};

}  // namespace tb
