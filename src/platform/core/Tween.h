// Tweens and delayed calls on the world's loop: every wait of the game goes through here.
//
//   int id = world.tweens().DelayedCall(2.f, [] { ... });
//   world.tweens().MoveLocal(t, {0, 1, 0}, 0.3f).SetEase(Ease::OutCubic).OnComplete([] { ... });
//   world.tweens().Cancel(id);              // drop: no further update, no completion
//   world.tweens().Cancel(id, true);        // complete: jump to the end value and complete
//
// Ids are positive integers, never reused within a world. Durations are scaled game time unless
// SetRealTime(true). A tween with a target (a Transform, a component, any pointer) is cancelled
// when CancelTarget(target) is called; the World does that when an object or component dies.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"

namespace tb {

class Transform;

enum class Ease { Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InBack, OutBack, InOutBack };

// Eased progress for t in [0, 1].
float EaseValue(Ease ease, float t);

class TweenScheduler;

// A handle for configuring a tween just made. Methods are no-ops once the tween is gone.
class TweenBuilder {
 public:
  TweenBuilder(TweenScheduler* s, int id) : s_(s), id_(id) {}
  TweenBuilder& SetEase(Ease e);
  TweenBuilder& SetDelay(float seconds);
  // Start from this value instead of the current one (scalar tweens; vectors use the others).
  TweenBuilder& SetFrom(float from);
  TweenBuilder& SetFrom(const Vec3& from);
  TweenBuilder& SetFrom(const Quat& from);
  // Endless ping-pong between the start and end values.
  TweenBuilder& SetLoopPingPong();
  // Repeat `count` times (-1 endless), restarting from the start value each time.
  TweenBuilder& SetRepeat(int count);
  TweenBuilder& SetRealTime(bool realTime = true);
  TweenBuilder& SetTarget(const void* target);
  TweenBuilder& OnUpdate(std::function<void(float)> onUpdate);
  TweenBuilder& OnComplete(std::function<void()> onComplete);
  int id() const { return id_; }
  operator int() const { return id_; }

 private:
  TweenScheduler* s_;
  int id_;
};

class TweenScheduler {
 public:
  TweenScheduler();
  ~TweenScheduler();

  // Calls fn after `seconds`.
  TweenBuilder DelayedCall(float seconds, std::function<void()> fn);
  // Calls onUpdate with values from `from` to `to` over `duration`.
  TweenBuilder Value(float from, float to, float duration, std::function<void(float)> onUpdate);
  // Transform tweens start from the value the transform has when the tween begins (after a delay).
  TweenBuilder Move(Transform& t, const Vec3& worldTo, float duration);
  TweenBuilder MoveLocal(Transform& t, const Vec3& localTo, float duration);
  TweenBuilder RotateLocal(Transform& t, const Quat& localTo, float duration);
  TweenBuilder ScaleLocal(Transform& t, const Vec3& localTo, float duration);
  // Tweens a float the caller owns (a fade group's alpha); pass the owner as target.
  TweenBuilder Alpha(float& value, float to, float duration);

  void Cancel(int id, bool complete = false);
  void CancelTarget(const void* target, bool complete = false);
  bool IsActive(int id) const;
  std::size_t ActiveCount() const;

  // Advances every tween: scaled ones by scaledDt, real-time ones by realDt.
  void Tick(float scaledDt, float realDt);
  void Clear();

 private:
  friend class TweenBuilder;
  struct Tween;
  Tween* Find(int id) const;
  TweenBuilder Add(std::unique_ptr<Tween> t);
  void Finish(Tween& t);

  int nextId_ = 0;
  std::vector<std::unique_ptr<Tween>> tweens_;
  std::unordered_map<int, Tween*> byId_;
  bool ticking_ = false;
};

}  // namespace tb
