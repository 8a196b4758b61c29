/*
 * Samples the tracks of one current clip into the transforms below the object. Play, CrossFade and
 * JumpToEnd set up the same shared state: the clip, the time into it, the playing flag and the
 * pose held for a fade. LateUpdate advances that state and hands it to Apply, which writes the
 * local values. When nothing plays, LateUpdate puts its own callback to rest, so a method that
 * starts a clip has to wake it again.
 */
#include "platform/animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace tb {

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip) {
  if (!clip) return;
  for (auto& c : clips_)
    if (c->name() == clip->name()) {
      // A clip replaced while it is current goes on from the same time with the new tracks. This
      // has to come before the move below, which empties `clip`.
      if (current_ == c) current_ = clip;
      c = std::move(clip);
      return;
    }
  clips_.push_back(std::move(clip));
}

// The result points into clips_, so it holds only until the next AddClip.
const std::shared_ptr<const AnimationClip>* Animation::Find(std::string_view name) const {
  for (const auto& c : clips_)
    if (c->name() == name) return &c;
  return nullptr;
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
  const auto* c = Find(name);
  return c ? c->get() : nullptr;
}

Transform* Animation::Resolve(const std::string& path) const {
  return path.empty() ? &transform() : transform().Find(path);
}

bool Animation::Play(std::string_view name) {
  const auto* c = Find(name);
  if (!c) return false;
  current_ = *c;
  time_ = 0.f;
  playing_ = true;
  RestCallbacks(kLateUpdateCall, false);
  from_.clear();
  fade_ = fadeElapsed_ = 0.f;
  Apply(*current_, 0.f, 1.f);
  return true;
}

bool Animation::CrossFade(std::string_view name, float seconds) {
  const auto* c = Find(name);
  if (!c) return false;
  if (!std::isfinite(seconds) || seconds <= 0.f) return Play(name);
  // Hold what the target clip moves, as it is now, and blend away from it.
  from_.clear();
  for (const AnimationTrack& t : (*c)->tracks()) {
    Transform* tr = Resolve(t.path);
    if (!tr) continue;
    const Vec3 v = t.property == TrackProperty::Scale ? tr->localScale : tr->localPosition;
    from_.push_back({tr, t.property, v, tr->localRotation});
  }
  current_ = *c;
  time_ = 0.f;
  playing_ = true;
  RestCallbacks(kLateUpdateCall, false);
  // Nothing is applied yet: the transforms keep their pose until LateUpdate takes the first
  // blended step.
  fade_ = seconds;
  fadeElapsed_ = 0.f;
  return true;
}

bool Animation::JumpToEnd(std::string_view name) {
  const auto* c = Find(name);
  if (!c) return false;
  current_ = *c;
  time_ = current_->length();
  playing_ = false;
  from_.clear();
  fade_ = fadeElapsed_ = 0.f;
  Apply(*current_, time_, 1.f);
  return true;
}

// Leaves the playing state alone, so while a clip plays the next LateUpdate writes over whatever
// transforms the two share.
bool Animation::Sample(std::string_view name, float time) {
  const auto* c = Find(name);
  if (!c) return false;
  Apply(**c, std::isfinite(time) ? time : 0.f, 1.f);
  return true;
}

void Animation::Stop() {
  playing_ = false;
  from_.clear();
  fade_ = fadeElapsed_ = 0.f;
}

bool Animation::IsPlaying(std::string_view name) const { return playing_ && current_ && current_->name() == name; }

float Animation::Length(std::string_view name) const {
  const AnimationClip* c = GetClip(name);
  return c ? c->length() : 0.f;
}

const std::string& Animation::currentClip() const {
  static const std::string none;
  return current_ ? current_->name() : none;
}

void Animation::Apply(const AnimationClip& clip, float time, float weight) {
  for (const AnimationTrack& t : clip.tracks()) {
    Transform* tr = Resolve(t.path);
    if (!tr) continue;
    // Outside a fade, or for a transform that had no value held when the fade began, the clip's
    // value is taken whole.
    const Held* held = nullptr;
    if (weight < 1.f)
      for (const Held& h : from_)
        if (h.transform == tr && h.property == t.property) held = &h;
    switch (t.property) {
      case TrackProperty::Position: {
        const Vec3 v = t.SampleVector(time);
        tr->localPosition = held ? glm::mix(held->vector, v, weight) : v;
        break;
      }
      case TrackProperty::Scale: {
        const Vec3 v = t.SampleVector(time);
        tr->localScale = held ? glm::mix(held->vector, v, weight) : v;
        break;
      }
      case TrackProperty::Rotation: {
        const Quat q = t.SampleRotation(time);
        tr->localRotation = held ? glm::normalize(glm::slerp(held->rotation, q, weight)) : q;
        break;
      }
    }
  }
}

void Animation::LateUpdate() {
  if (!playing_ || !current_) {
    RestCallbacks(kLateUpdateCall, true);  // until told to play
    return;
  }
  const float dt = world().time().deltaTime * (std::isfinite(speed) ? std::max(0.f, speed) : 0.f);
  time_ += dt;
  const float length = current_->length();
  // A 2 s loop at 1.9 s that advances by 0.3 s wraps to 0.2 s. A loop of length 0 fails this test,
  // because fmod by 0 gives no number, and ends at once in the branch below.
  if (current_->wrap() == WrapMode::Loop && length > 0.f) {
    time_ = std::fmod(time_, length);
  } else if (time_ >= length) {
    time_ = length;
    playing_ = false;
  }
  float weight = 1.f;
  if (fade_ > 0.f) {
    fadeElapsed_ += dt;
    // 0.05 s into a 0.2 s fade, u is 0.25 and the weight about 0.156, so the blend starts and ends
    // gently.
    const float u = std::min(1.f, fadeElapsed_ / fade_);
    weight = u * u * (3.f - 2.f * u);
    if (u >= 1.f) {
      from_.clear();
      fade_ = 0.f;
    }
  }
  // Ending during a fade lands on the clip's own last frame.
  if (!playing_) weight = 1.f;
  Apply(*current_, time_, weight);
  if (!playing_) from_.clear();
}

}  // namespace tb
