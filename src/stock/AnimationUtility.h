// AnimationUtility: the placement arc, the short hop a product makes onto its place on a slot, in
// a box or on a checkout counter.
//
//   AnimationUtility::PlaceAlongArc(product->transform(), *slot->productAreaTransform,
//                                   grid.GetPositionFromIndex(i), QuatFromEuler(grid.productRotation),
//                                   Vec3(grid.scaleMultiplier));
//
// The object is re-parented to the destination first (keeping where it is in the world); then, over
// PLACEMENT_TIME seconds of game time, its local position moves in a straight line to the target
// plus a lift of EvaluateAnimationCurve(t) along +Y, its rotation turns along the shortest way and
// its scale changes linearly. The curve is 0 at both ends, so the product lands exactly on its place.
// Without an AnimationUtility in the world the lift is 0 (the product slides).
#pragma once

#include "core/Definitions.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

class Transform;

class AnimationUtility : public SingletonComponent<AnimationUtility> {
 public:
  static constexpr float PLACEMENT_TIME = 0.3f;

  // The arc's shape over progress 0..1 (a hump, 0 at both ends) and its height in metres.
  Curve animationCurve{{{0.f, 0.f}, {0.5f, 1.f}, {1.f, 0.f}}};
  float curveMultiplier = 0.12f;

  // Height of the arc at progress x.
  float EvaluateAnimationCurve(float x) const;

  // Starts the arc of `object` onto the local pose (p1, r1, s1) under `parent` and returns the
  // tween's id. Any earlier arc of the object is cancelled first (it ends where it was).
  static int PlaceAlongArc(Transform& object, Transform& parent, const Vec3& p1, const Quat& r1, const Vec3& s1,
                           float duration = PLACEMENT_TIME);
  // The same from a chosen local start pose (the checkout's items grow from nothing).
  static int PlaceAlongArc(Transform& object, Transform& parent, const Vec3& p0, const Quat& r0, const Vec3& s0,
                           const Vec3& p1, const Quat& r1, const Vec3& s1, float duration = PLACEMENT_TIME);
  // Places the object on the local pose at once, without an arc (restoring, filling a box).
  static void PlaceAt(Transform& object, Transform& parent, const Vec3& p1, const Quat& r1, const Vec3& s1);
  // Local pose of grid position `index`: position, rotation and uniform scale.
  static void PlaceOnGrid(Transform& object, Transform& parent, const GridLayout& grid, int index, bool arc);
};

}  // namespace tb
