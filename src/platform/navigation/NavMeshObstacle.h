// NavMeshObstacle: a box standing on the walkable surface (a shelf, a fridge, a counter) that walkers
// go around.
//
// With `carve` on, the box's footprint, widened by the walkers' radius, is cut out of the surface.
// The navigation system notices every change by itself: moving or turning the object, changing
// `center`, `size` or `carve`, and enabling or disabling the component or its object (a disabled
// obstacle is no obstacle). The tiles it covers are rebuilt over the next frames.
//
// A piece that moves by more than `carvingMoveThreshold` loses its hole while it is on the move
// (carried by the player) and is carved again where it has stood still for
// `carvingTimeToStationary` seconds of game time, unless `carveOnlyStationary` is off, in which
// case the hole follows it every frame. A piece enabled or added is carved at once.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

class NavigationSystem;

class NavMeshObstacle : public Component {
 public:
  NavMeshObstacle() = default;
  NavMeshObstacle(const Vec3& center, const Vec3& size) : center(center), size(size) {}

  Vec3 center{0.f};  // centre of the box, local space
  Vec3 size{1.f};    // full extents of the box, local space (scaled by the object's scale)
  bool carve = true; // cut the footprint out of the surface
  bool carveOnlyStationary = true;
  float carvingMoveThreshold = 0.1f;    // metres any corner must move before the hole follows
  float carvingTimeToStationary = 0.5f; // seconds standing still before a moved piece is carved

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationSystem;
  NavigationSystem* system_ = nullptr;
};

}  // namespace tb
