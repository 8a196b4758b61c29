/*
 * Moves an object onto a local pose under a new parent, either at once or along a tweened arc.
 * PlaceOnGrid turns a grid index into such a pose and chooses between the two. Both ways first
 * cancel the tweens aimed at the object, so an earlier arc cannot go on writing over the new pose.
 */
#include "stock/AnimationUtility.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace tb {

float AnimationUtility::EvaluateAnimationCurve(float x) const { return animationCurve.Evaluate(x) * curveMultiplier; }

int AnimationUtility::PlaceAlongArc(Transform& object, Transform& parent, const Vec3& p1, const Quat& r1, const Vec3& s1,
                                    float duration) {
  World& world = object.gameObject().world();
  world.tweens().CancelTarget(&object);
  // The parent changes before the start pose is read: the local values must already be relative to
  // the new parent, or the object would jump as the arc begins.
  object.SetParent(&parent, true);
  return PlaceAlongArc(object, parent, object.localPosition, object.localRotation, object.localScale, p1, r1, s1, duration);
}

int AnimationUtility::PlaceAlongArc(Transform& object, Transform& parent, const Vec3& p0, const Quat& r0, const Vec3& s0,
                                    const Vec3& p1, const Quat& r1, const Vec3& s1, float duration) {
  World& world = object.gameObject().world();
  world.tweens().CancelTarget(&object);
  // Skipped when the parent is already right, as it is when the shorter overload calls this one.
  if (object.Parent() != &parent) object.SetParent(&parent, true);
  Transform* t = &object;
  auto apply = [t, p0, r0, s0, p1, r1, s1](float progress) {
    const float c = Clamp01(progress);
    // The lift comes on top of the straight line. With the default curve and multiplier, progress
    // 0.5 gives the midpoint raised by 1 * 0.12 = 0.12.
    const float lift = AnimationUtility::Instance ? AnimationUtility::Instance->EvaluateAnimationCurve(progress) : 0.f;
    t->localPosition = p0 + (p1 - p0) * c + Axis::Up * lift;
    t->localRotation = glm::slerp(r0, r1, c);
    t->localScale = s0 + (s1 - s0) * c;
  };
  // Sets the start pose immediately, so the object is not seen in its old pose before the tween's
  // first step.
  apply(0.f);
  // Written as a negated comparison so that NaN also lands here, with zero and negative durations.
  // The object goes straight to its end pose and no tween is made.
  if (!(duration > 0.f)) {
    apply(1.f);
    return 0;
  }
  // The target is what CancelTarget looks for later. The final apply puts the object on the exact
  // end pose.
  return world.tweens().Value(0.f, 1.f, duration, apply).SetTarget(&object).OnComplete([apply] { apply(1.f); });
}

void AnimationUtility::PlaceAt(Transform& object, Transform& parent, const Vec3& p1, const Quat& r1, const Vec3& s1) {
  object.gameObject().world().tweens().CancelTarget(&object);
  // The world pose need not be kept, since all three local values are overwritten next.
  object.SetParent(&parent, false);
  object.localPosition = p1;
  object.localRotation = r1;
  object.localScale = s1;
}

void AnimationUtility::PlaceOnGrid(Transform& object, Transform& parent, const GridLayout& grid, int index, bool arc) {
  const Vec3 p = grid.GetPositionFromIndex(index);
  const Quat r = QuatFromEuler(grid.productRotation);
  const Vec3 s(grid.scaleMultiplier);
  if (arc)
    PlaceAlongArc(object, parent, p, r, s);
  else
    PlaceAt(object, parent, p, r, s);
}

}  // namespace tb
