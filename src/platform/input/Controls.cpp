/*
 * Turns each frame's touch list into a stick value, a look drag and one tracked world press. Each
 * control claims a finger only on the frame it begins, outside the widgets, and then follows it by
 * id. The joystick has to be updated first, because its finger id is passed to the other two as
 * claimedFinger so that they leave it alone. The look area and the world touch do not exclude each
 * other, so one finger can drive both.
 */
#include "platform/input/Controls.h"

#include <algorithm>
#include <cmath>

namespace tb {

namespace {

const Touch* Find(const std::vector<Touch>& touches, int fingerId) {
  for (const Touch& t : touches)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

Vec2 ClampLength(Vec2 v, float maxLength) {
  const float len = glm::length(v);
  if (!(len > maxLength)) return v;  // also keeps a NaN out of the division below
  return v * (maxLength / len);
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

// --- FloatingJoystick ---------------------------------------------------------------------------

void FloatingJoystick::Release() {
  fingerId_ = -1;
  value_ = Vec2(0.f);
  knob_ = center_;
}

void FloatingJoystick::SetEnabled(bool enabled) {
  if (!enabled) Release();
  enabled_ = enabled;
}

Vec2 FloatingJoystick::ValueForOffset(Vec2 offsetPixels) const {
  if (!(radiusPixels_ > 0.f) || !Finite(offsetPixels)) return Vec2(0.f);
  // Screen y points down; the stick's forward is up.
  Vec2 raw = ClampLength(Vec2(offsetPixels.x, -offsetPixels.y) / radiusPixels_, 1.f);
  const float m = glm::length(raw);
  const float dz = std::clamp(deadZone, 0.f, 0.99f);
  if (m <= dz || m <= 0.f) return Vec2(0.f);
  // The remaining travel is stretched to 0..1, so the value starts from zero at the edge of the
  // dead zone. With a dead zone of 0.1, an offset of 0.55 of the radius gives (0.55 - 0.1) / 0.9 =
  // 0.5.
  return raw / m * ((m - dz) / (1.f - dz));
}

void FloatingJoystick::Update(const std::vector<Touch>& touches, Vec2 screenSize, Vec2 externalValue) {
  radiusPixels_ = std::max(1.f, radiusFraction * std::min(screenSize.x, screenSize.y));
  if (!enabled_) {
    fingerId_ = -1;
    value_ = Vec2(0.f);
    return;
  }

  if (fingerId_ >= 0) {
    const Touch* t = Find(touches, fingerId_);
    if (!t || IsTouchFinished(t->phase)) Release();
  }
  // Only a Began touch is accepted, so a finger let go by Release() cannot reclaim the stick by
  // staying down. After a lift, another finger that begins on this same frame can take over at
  // once.
  if (fingerId_ < 0) {
    for (const Touch& t : touches) {
      if (t.phase != TouchPhase::Began || t.overUI || t.position.x >= screenSize.x * 0.5f) continue;
      fingerId_ = t.fingerId;
      center_ = t.position;
      break;
    }
  }

  if (fingerId_ >= 0) {
    const Touch* t = Find(touches, fingerId_);
    const Vec2 offset = t->position - center_;
    knob_ = center_ + ClampLength(offset, radiusPixels_);
    value_ = ValueForOffset(offset);
  } else {
    knob_ = center_;
    value_ = Finite(externalValue) ? ClampLength(externalValue, 1.f) : Vec2(0.f);
  }
}

// --- LookArea -----------------------------------------------------------------------------------

void LookArea::Cancel() {
  if (fingerId_ >= 0) canceledFinger_ = fingerId_;
  fingerId_ = -1;
  delta_ = Vec2(0.f);
}

void LookArea::SetEnabled(bool enabled) {
  if (!enabled) Cancel();
  enabled_ = enabled;
}

void LookArea::Update(const std::vector<Touch>& touches, Vec2 screenSize, int claimedFinger, Vec2 extraDelta) {
  delta_ = Vec2(0.f);
  // The block ends as soon as that finger is finished or missing, because ids are reused and a new
  // finger with the same id must be accepted. This runs before the enabled check, so it also
  // happens while disabled.
  if (canceledFinger_ >= 0) {
    const Touch* t = Find(touches, canceledFinger_);
    if (!t || IsTouchFinished(t->phase)) canceledFinger_ = -1;
  }
  if (!enabled_) {
    fingerId_ = -1;
    return;
  }

  if (fingerId_ >= 0 && !Find(touches, fingerId_)) fingerId_ = -1;
  if (fingerId_ < 0) {
    for (const Touch& t : touches) {
      if (t.phase != TouchPhase::Began || t.overUI || t.fingerId == claimedFinger ||
          t.fingerId == canceledFinger_ || t.position.x < screenSize.x * 0.5f)
        continue;
      fingerId_ = t.fingerId;
      break;
    }
  }
  if (fingerId_ >= 0) {
    const Touch* t = Find(touches, fingerId_);
    // The frame a finger is lifted still carries its last movement.
    if (Finite(t->deltaPosition)) delta_ += t->deltaPosition;
    if (IsTouchFinished(t->phase)) fingerId_ = -1;
  }
  if (Finite(extraDelta)) delta_ += extraDelta;
}

// --- WorldTouch ---------------------------------------------------------------------------------

void WorldTouch::Update(const std::vector<Touch>& touches, int claimedFinger, double gameTime) {
  began_ = false;
  ended_ = false;

  if (held_) {
    const Touch* t = Find(touches, current_.fingerId);
    if (!t || IsTouchFinished(t->phase)) {
      // The finished press is copied out first, because a new finger may begin on this same frame
      // and overwrite current_; Began() and Ended() then each report their own press. A touch that
      // vanished without an end phase keeps its last known position and counts as canceled.
      last_ = current_;
      if (t) last_.position = t->position;
      last_.endTime = gameTime;
      last_.canceled = !t || t->phase == TouchPhase::Canceled;
      held_ = false;
      ended_ = true;
    } else {
      current_.position = t->position;
    }
  }
  if (!held_) {
    for (const Touch& t : touches) {
      if (t.phase != TouchPhase::Began || t.overUI || t.fingerId == claimedFinger) continue;
      current_ = WorldPress{};
      current_.fingerId = t.fingerId;
      current_.startPosition = t.startPosition;
      current_.position = t.position;
      current_.startTime = t.startGameTime;
      current_.startRealTime = t.startTime;
      held_ = true;
      began_ = true;
      break;
    }
  }
}

}  // namespace tb
