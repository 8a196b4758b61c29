#include "platform/audio/Spatial.h"

#include <algorithm>
#include <cmath>

namespace tb {

namespace {
constexpr float kMinUsefulDistance = 0.01f;
// A sound hard to one side still reaches the other ear a little, as it does in a room.
constexpr float kPanReach = 0.85f;
}  // namespace

float DistanceGain(float distance, float minDistance, float maxDistance, Rolloff rolloff) {
  if (!std::isfinite(distance)) return 0.f;
  if (!std::isfinite(minDistance) || minDistance < kMinUsefulDistance) minDistance = kMinUsefulDistance;
  if (!std::isfinite(maxDistance) || maxDistance < minDistance) maxDistance = minDistance;
  distance = std::max(0.f, distance);
  if (distance <= minDistance) return 1.f;
  if (rolloff == Rolloff::Linear) {
    if (maxDistance <= minDistance || distance >= maxDistance) return 0.f;
    return 1.f - (distance - minDistance) / (maxDistance - minDistance);
  }
  return minDistance / std::min(distance, maxDistance);
}

float StereoPan(const Vec3& listenerPosition, const Quat& listenerRotation, const Vec3& sourcePosition) {
  const Vec3 offset = sourcePosition - listenerPosition;
  const float length = glm::length(offset);
  if (!std::isfinite(length) || length < 1e-4f) return 0.f;
  const Vec3 local = glm::inverse(listenerRotation) * offset;
  const float pan = local.x / length;
  return std::isfinite(pan) ? std::clamp(pan, -1.f, 1.f) : 0.f;
}

StereoGains PanGains(float pan) {
  if (!std::isfinite(pan)) pan = 0.f;
  pan = std::clamp(pan, -1.f, 1.f) * kPanReach;
  // Constant power, raised so the middle keeps both ears at full.
  constexpr float kQuarterPi = 0.78539816f;
  const float angle = (pan + 1.f) * kQuarterPi;
  const float root2 = std::sqrt(2.f);
  return {std::min(1.f, root2 * std::cos(angle)), std::min(1.f, root2 * std::sin(angle))};
}

}  // namespace tb
