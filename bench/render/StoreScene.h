// A store-sized scene for measuring the renderer: a floor and walls, 40 displays holding 2,000
// products of eight kinds, price tags, 20 walker-like figures and the ceiling lamps.
#pragma once

#include <vector>

#include "platform/core/World.h"

namespace tb::bench {

struct StoreScene {
  int products = 0;
  int displays = 0;
  int walkers = 0;
  int tags = 0;
  int lamps = 0;
  std::vector<Transform*> legs;
  std::vector<Transform*> walkerRoots;
};

// Builds the scene into `world` (which must already have its RenderSystem) with the player's
// camera at the entrance looking down the aisles. Deterministic.
StoreScene BuildStoreScene(World& world);

// Moves the walkers a little along their aisles (animated parts, like the real figures).
void AnimateStoreScene(StoreScene& scene, float time);

}  // namespace tb::bench
