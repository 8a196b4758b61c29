/*
 * Keeps a list of timed animations and delayed calls and moves them forward once per Tick. The
 * factory methods build a Tween record, Add gives it an id and stores it, and the returned
 * TweenBuilder looks the record up by that id for each setting. Tick spends the delay, captures
 * the start value, then eases the progress and writes it to the target or hands it to a callback.
 * Ending a tween only marks it dead; records are erased outside the Tick loop, so callbacks may
 * add or cancel tweens while it runs.
 */
#include "platform/core/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace tb {

// Maps clamped progress to eased progress. The result may leave [0, 1] for the Back curves: InBack
// at 0.5 gives about -0.088, so targets can briefly pass their start or end value.
float EaseValue(Ease ease, float t) {
  t = Clamp01(t);
  constexpr float kPi = 3.14159265358979f;
  constexpr float c1 = 1.70158f;
  constexpr float c2 = c1 * 1.525f;
  // Being c1 + 1 makes InBack end at c3 - c1 = 1 and OutBack start at 1 - c3 + c1 = 0.
  constexpr float c3 = c1 + 1.f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.f - std::cos(t * kPi / 2.f);
    case Ease::OutSine: return std::sin(t * kPi / 2.f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.f) / 2.f;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.f - (1.f - t) * (1.f - t);
    // The two halves meet at 0.5; t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) / 2.f;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.f - std::pow(1.f - t, 3.f);
    case Ease::InOutCubic: return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) / 2.f;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: return 1.f + c3 * std::pow(t - 1.f, 3.f) + c1 * std::pow(t - 1.f, 2.f);
    case Ease::InOutBack:
      return t < 0.5f ? (std::pow(2.f * t, 2.f) * ((c2 + 1.f) * 2.f * t - c2)) / 2.f
                      : (std::pow(2.f * t - 2.f, 2.f) * ((c2 + 1.f) * (t * 2.f - 2.f) + c2) + 2.f) / 2.f;
  }
  return t;
}

struct TweenScheduler::Tween {
  enum class Kind { Delay, Value, Move, MoveLocal, RotateLocal, ScaleLocal, Alpha };
  int id = 0;
  Kind kind = Kind::Delay;
  float duration = 0.f;
  float delay = 0.f;
  float elapsed = 0.f;
  bool started = false;
  bool dead = false;
  Ease ease = Ease::Linear;
  bool realTime = false;
  bool pingPong = false;
  bool forward = true;
  int repeat = 0;  // further runs after this one; -1 endless
  // Only compared by address in CancelTarget, never dereferenced.
  const void* target = nullptr;
  // Borrowed, like value below: the tween has to be cancelled before the pointee goes away.
  Transform* transform = nullptr;
  float* value = nullptr;
  bool hasFrom = false;
  float fromF = 0.f, toF = 0.f;
  Vec3 fromV{0.f}, toV{0.f};
  Quat fromQ{1.f, 0.f, 0.f, 0.f}, toQ{1.f, 0.f, 0.f, 0.f};
  std::function<void(float)> onUpdate;
  std::function<void()> onComplete;

  // Reads the start value once. A value given through SetFrom sets hasFrom and so wins over the
  // current one.
  void CaptureFrom() {
    if (hasFrom) return;
    switch (kind) {
      case Kind::Move: fromV = transform->Position(); break;
      case Kind::MoveLocal: fromV = transform->localPosition; break;
      case Kind::ScaleLocal: fromV = transform->localScale; break;
      case Kind::RotateLocal: fromQ = transform->localRotation; break;
      case Kind::Alpha: fromF = *value; break;
      default: break;
    }
    hasFrom = true;
  }

  void Apply(float progress) {
    const float e = EaseValue(ease, progress);
    switch (kind) {
      case Kind::Delay: break;
      case Kind::Value: {
        const float v = Lerp(fromF, toF, e);
        if (onUpdate) onUpdate(v);
        // Value tweens pass the interpolated number to onUpdate; the other kinds pass eased
        // progress, after the target has been written.
        return;
      }
      case Kind::Move: transform->SetPosition(glm::mix(fromV, toV, e)); break;
      case Kind::MoveLocal: transform->localPosition = glm::mix(fromV, toV, e); break;
      case Kind::ScaleLocal: transform->localScale = glm::mix(fromV, toV, e); break;
      case Kind::RotateLocal: transform->localRotation = glm::slerp(fromQ, toQ, e); break;
      case Kind::Alpha: *value = Lerp(fromF, toF, e); break;
    }
    if (onUpdate) onUpdate(e);
  }
};

TweenBuilder& TweenBuilder::SetEase(Ease e) {
  if (auto* t = s_->Find(id_)) t->ease = e;
  return *this;
}
TweenBuilder& TweenBuilder::SetDelay(float seconds) {
  if (auto* t = s_->Find(id_)) t->delay = seconds;
  return *this;
}
// An Alpha tween also writes the value at once, so it already shows during a delay; the vector and
// rotation overloads leave the transform alone until the first Apply.
TweenBuilder& TweenBuilder::SetFrom(float from) {
  if (auto* t = s_->Find(id_)) {
    t->fromF = from;
    t->hasFrom = true;
    if (t->kind == TweenScheduler::Tween::Kind::Alpha && t->value) *t->value = from;
  }
  return *this;
}
TweenBuilder& TweenBuilder::SetFrom(const Vec3& from) {
  if (auto* t = s_->Find(id_)) {
    t->fromV = from;
    t->hasFrom = true;
  }
  return *this;
}
TweenBuilder& TweenBuilder::SetFrom(const Quat& from) {
  if (auto* t = s_->Find(id_)) {
    t->fromQ = from;
    t->hasFrom = true;
  }
  return *this;
}
TweenBuilder& TweenBuilder::SetLoopPingPong() {
  if (auto* t = s_->Find(id_)) {
    t->pingPong = true;
    t->repeat = -1;
  }
  return *this;
}
// Counts runs after the first, so 2 plays three times. Called after SetLoopPingPong it keeps the
// ping-pong: a count of 1 goes there and back once, then completes at the start value.
TweenBuilder& TweenBuilder::SetRepeat(int count) {
  if (auto* t = s_->Find(id_)) t->repeat = count;
  return *this;
}
TweenBuilder& TweenBuilder::SetRealTime(bool realTime) {
  if (auto* t = s_->Find(id_)) t->realTime = realTime;
  return *this;
}
// Replaces the target the factory set, so CancelTarget with the old pointer no longer finds this
// tween.
TweenBuilder& TweenBuilder::SetTarget(const void* target) {
  if (auto* t = s_->Find(id_)) t->target = target;
  return *this;
}
TweenBuilder& TweenBuilder::OnUpdate(std::function<void(float)> onUpdate) {
  if (auto* t = s_->Find(id_)) t->onUpdate = std::move(onUpdate);
  return *this;
}
TweenBuilder& TweenBuilder::OnComplete(std::function<void()> onComplete) {
  if (auto* t = s_->Find(id_)) t->onComplete = std::move(onComplete);
  return *this;
}

// Defined here because the header only declares Tween, and destroying the unique_ptr list needs
// the complete type.
TweenScheduler::TweenScheduler() = default;
TweenScheduler::~TweenScheduler() = default;

// A dead tween can stay in the map until Tick ends, so it is treated as absent here.
TweenScheduler::Tween* TweenScheduler::Find(int id) const {
  auto it = byId_.find(id);
  return it == byId_.end() || it->second->dead ? nullptr : it->second;
}

TweenBuilder TweenScheduler::Add(std::unique_ptr<Tween> t) {
  t->id = ++nextId_;
  const int id = t->id;
  // The raw pointer stays valid when tweens_ grows, since the record itself lives on the heap.
  byId_[id] = t.get();
  tweens_.push_back(std::move(t));
  return TweenBuilder(this, id);
}

TweenBuilder TweenScheduler::DelayedCall(float seconds, std::function<void()> fn) {
  auto t = std::make_unique<Tween>();
  t->kind = Tween::Kind::Delay;
  t->duration = seconds;
  t->onComplete = std::move(fn);
  return Add(std::move(t));
}

TweenBuilder TweenScheduler::Value(float from, float to, float duration, std::function<void(float)> onUpdate) {
  auto t = std::make_unique<Tween>();
  t->kind = Tween::Kind::Value;
  t->fromF = from;
  t->toF = to;
  t->hasFrom = true;
  t->duration = duration;
  t->onUpdate = std::move(onUpdate);
  return Add(std::move(t));
}

namespace {
// A template because Tween is private to the scheduler: the member functions supply the type,
// which this free function could not name.
template <class T>
std::unique_ptr<T> TransformTween(typename T::Kind kind, Transform& tr, float duration) {
  auto t = std::make_unique<T>();
  t->kind = kind;
  t->transform = &tr;
  t->target = &tr;
  t->duration = duration;
  return t;
}
}  // namespace

TweenBuilder TweenScheduler::Move(Transform& tr, const Vec3& to, float duration) {
  auto t = TransformTween<Tween>(Tween::Kind::Move, tr, duration);
  t->toV = to;
  return Add(std::move(t));
}
TweenBuilder TweenScheduler::MoveLocal(Transform& tr, const Vec3& to, float duration) {
  auto t = TransformTween<Tween>(Tween::Kind::MoveLocal, tr, duration);
  t->toV = to;
  return Add(std::move(t));
}
TweenBuilder TweenScheduler::RotateLocal(Transform& tr, const Quat& to, float duration) {
  auto t = TransformTween<Tween>(Tween::Kind::RotateLocal, tr, duration);
  t->toQ = to;
  return Add(std::move(t));
}
TweenBuilder TweenScheduler::ScaleLocal(Transform& tr, const Vec3& to, float duration) {
  auto t = TransformTween<Tween>(Tween::Kind::ScaleLocal, tr, duration);
  t->toV = to;
  return Add(std::move(t));
}
// World::DestroyNow cancels by component, transform and object pointer, not by the float's
// address, so SetTarget must name the owner for the tween to end with it.
TweenBuilder TweenScheduler::Alpha(float& value, float to, float duration) {
  auto t = std::make_unique<Tween>();
  t->kind = Tween::Kind::Alpha;
  t->value = &value;
  t->target = &value;
  t->toF = to;
  t->duration = duration;
  return Add(std::move(t));
}

void TweenScheduler::Finish(Tween& t) {
  // Marked dead before the callback, so cancelling this id from inside it does nothing.
  t.dead = true;
  if (t.onComplete) {
    // Moved to a local so the running callable survives if the callback causes this record to be
    // erased.
    auto fn = std::move(t.onComplete);
    t.onComplete = nullptr;
    fn();
  }
}

void TweenScheduler::Cancel(int id, bool complete) {
  Tween* t = Find(id);
  if (!t) return;
  if (complete) {
    if (t->kind != Tween::Kind::Delay) {
      // The tween may still be in its delay, with no start value captured yet.
      t->CaptureFrom();
      // A ping-pong on its way back is heading for the start value, so it jumps to 0.
      t->Apply(t->pingPong && !t->forward ? 0.f : 1.f);
    }
    Finish(*t);
  } else {
    t->dead = true;
  }
  // During Tick, erasing would shift the list under its index and free records still in use; its
  // final sweep does it instead.
  if (!ticking_) {
    byId_.erase(id);
    std::erase_if(tweens_, [](const auto& p) { return p->dead; });
  }
}

void TweenScheduler::CancelTarget(const void* target, bool complete) {
  // Tweens without a target hold null, so a null argument would otherwise match all of them.
  if (!target) return;
  // Ids are gathered first because Cancel can erase from tweens_ and run callbacks that add to it.
  std::vector<int> ids;
  for (const auto& t : tweens_)
    if (!t->dead && t->target == target) ids.push_back(t->id);
  for (int id : ids) Cancel(id, complete);
}

bool TweenScheduler::IsActive(int id) const { return Find(id) != nullptr; }

std::size_t TweenScheduler::ActiveCount() const {
  std::size_t n = 0;
  for (const auto& t : tweens_) n += t->dead ? 0 : 1;
  return n;
}

void TweenScheduler::Tick(float scaledDt, float realDt) {
  ticking_ = true;
  // Fixed up front, so tweens added by callbacks wait for the next Tick.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Tween* t = tweens_[i].get();
    if (t->dead) continue;
    float dt = t->realTime ? realDt : scaledDt;
    if (t->delay > 0.f) {
      t->delay -= dt;
      if (t->delay > 0.f) continue;
      // Time left after the delay counts toward the run: delay 0.1 with dt 0.25 leaves 0.15.
      dt = -t->delay;
      t->delay = 0.f;
    }
    if (!t->started) {
      t->started = true;
      if (t->kind != Tween::Kind::Delay) t->CaptureFrom();
    }
    t->elapsed += dt;
    const bool done = t->elapsed >= t->duration;
    // A zero duration never loops, which also keeps fmod below from dividing by zero.
    const bool loops = done && t->repeat != 0 && t->duration > 0.f;
    if (loops) {
      // Carry the overshoot into the next run (the way back, for a ping-pong).
      if (t->repeat > 0) --t->repeat;
      // With duration 0.5, reaching 0.6 starts the next run at 0.1.
      t->elapsed = std::fmod(t->elapsed - t->duration, t->duration);
      if (t->pingPong) t->forward = !t->forward;
    }
    if (t->kind != Tween::Kind::Delay) {
      const float p = t->duration > 0.f ? std::min(t->elapsed / t->duration, 1.f) : 1.f;
      // Going back feeds 1 - p to the ease, retracing the same curve: elapsed 0.5 of 2 gives 0.75.
      t->Apply(t->forward ? p : 1.f - p);
    }
    // onUpdate may have cancelled this tween, in which case it must not complete. A repeating
    // tween completes only after its last run.
    if (!done || loops || t->dead) continue;
    Finish(*t);
  }
  ticking_ = false;
  // The map goes first, since it reads the dead flag through pointers that tweens_ owns.
  for (auto it = byId_.begin(); it != byId_.end();)
    it = it->second->dead ? byId_.erase(it) : std::next(it);
  std::erase_if(tweens_, [](const auto& p) { return p->dead; });
}

// Drops everything without running completions. nextId_ is kept, so old ids are not handed out
// again.
void TweenScheduler::Clear() {
  tweens_.clear();
  byId_.clear();
}

}  // namespace tb
