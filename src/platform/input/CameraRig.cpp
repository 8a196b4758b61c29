/*
 * Turns look input into two stored angles, one wrapped and one clamped, and builds rotations from
 * them. ApplyLook puts the scaled drag into both axes and calls Apply on each; SetAngles goes
 * through the same Apply, with zero input, just to bring the angles into range. The rotations are
 * computed from the stored angles on demand, so there is no cached rotation to refresh.
 */
#include "platform/input/CameraRig.h"

#include <cmath>

#include "platform/core/Transform.h"

namespace tb {

void LookAxis::SetValue(float degrees) {
  if (!std::isfinite(degrees)) return;
  value = degrees;
  const float saved = inputValue;
  inputValue = 0.f;  // only bring the angle into range
  Apply();
  inputValue = saved;
}

void LookAxis::Apply() {
  float step = std::isfinite(inputValue) && std::isfinite(speed) ? inputValue * speed : 0.f;
  // Dragging right turns right (yaw decreases); dragging up (negative y) looks up.
  if (!invert) step = -step;
  float v = value + step;
  if (!std::isfinite(v)) v = 0.f;
  if (wrap) {
    const float span = maxValue - minValue;
    if (span > 0.f) {
      // fmod keeps the sign of its first operand, so a negative remainder is moved up by one span.
      // With -180..180, 190 becomes 370, then 10, then -170, while -190 becomes -10, then 350,
      // then 170.
      v = std::fmod(v - minValue, span);
      if (v < 0.f) v += span;
      v += minValue;
    }
  } else if (minValue <= maxValue) {
    v = std::fmin(std::fmax(v, minValue), maxValue);
  }
  value = v;
}

CameraRig::CameraRig() {
  yaw.wrap = true;
  yaw.minValue = -180.f;
  yaw.maxValue = 180.f;
  pitch.minValue = -80.f;
  pitch.maxValue = 80.f;
}

Vec2 CameraRig::ApplyLook(Vec2 deltaPixels, float sensitivity) {
  Vec2 input = deltaPixels * sensitivity;
  if (!std::isfinite(input.x) || !std::isfinite(input.y)) input = Vec2(0.f);
  yaw.inputValue = input.x;
  pitch.inputValue = input.y;
  yaw.Apply();
  pitch.Apply();
  return input;
}

void CameraRig::ClearInput() {
  yaw.inputValue = 0.f;
  pitch.inputValue = 0.f;
}

void CameraRig::SetAngles(float yawDegrees, float pitchDegrees) {
  yaw.SetValue(yawDegrees);
  pitch.SetValue(pitchDegrees);
}

Quat CameraRig::YawRotation() const { return glm::angleAxis(glm::radians(yaw.value), Axis::Up); }

Quat CameraRig::Rotation() const {
  return YawRotation() * glm::angleAxis(glm::radians(pitch.value), Axis::Right);
}

Vec3 CameraRig::Forward() const { return Rotation() * Axis::Forward; }

void CameraRig::ApplyTo(Transform& transform) const { transform.localRotation = Rotation(); }

}  // namespace tb
