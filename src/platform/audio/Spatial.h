// How a placed sound is heard: loudness by distance and left/right balance from the listener.
#pragma once

#include "platform/core/Math.h"

namespace tb {

// How a placed sound fades with distance.
enum class Rolloff {
  Logarithmic,  // full up to minDistance, then minDistance / distance; no further fading past maxDistance
  Linear,       // full up to minDistance, falling in a straight line to silence at maxDistance
};

struct StereoGains {
  float left = 1.f;
  float right = 1.f;
};

// Gain in [0, 1] for a sound `distance` away. Nonsense settings (negative, NaN, max below min) are
// read as the nearest sensible ones.
float DistanceGain(float distance, float minDistance, float maxDistance, Rolloff rolloff);

// Where the source sits across the listener's ears: -1 fully left, 0 ahead, behind or on top, +1 fully
// right. The listener faces its -Z with +X to its right.
float StereoPan(const Vec3& listenerPosition, const Quat& listenerRotation, const Vec3& sourcePosition);

// Per-ear gains for a pan: both full in the middle, the far ear fading (never quite to silence)
// toward the sides.
StereoGains PanGains(float pan);

}  // namespace tb
