/*
 * Places units on a grid and samples keyed values by linear blending. Both Evaluate methods handle
 * an empty key list first, because the Locate helper they share reads the first and last key
 * unconditionally.
 */
#include "core/Definitions.h"

#include <algorithm>
#include <cmath>

namespace tb {

Vec3 GridLayout::GetPositionFromIndex(int index) const {
  const int X = std::max(1, dimension.x);
  const int Y = std::max(1, dimension.y);
  const int i = std::max(0, index);
  // With 3 columns and 2 rows, index 7 gives column 7 % 3 = 1, row (7 / 3) % 2 = 0 and layer 7 / 6
  // = 1.
  return {offset.x - spacing.x * static_cast<float>(X - 1) * 0.5f + spacing.x * static_cast<float>(i % X),
          offset.y + spacing.y * static_cast<float>(i / (X * Y)),
          offset.z - spacing.z * static_cast<float>(Y - 1) * 0.5f + spacing.z * static_cast<float>((i / X) % Y)};
}

namespace {

// Keys sorted by t; returns the pair around t and the blend between them.
template <class Key>
float Locate(const std::vector<Key>& keys, float t, std::size_t& lower, std::size_t& upper) {
  if (std::isnan(t) || t <= keys.front().t) {
    lower = upper = 0;
    return 0.f;
  }
  if (t >= keys.back().t) {
    lower = upper = keys.size() - 1;
    return 0.f;
  }
  // The early returns leave t between the first and last key, so with sorted keys the result is
  // neither begin nor end and upper - 1 is valid. Keys at 0.2 and 0.6 with t = 0.3 blend by 0.25.
  const auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.t; });
  upper = static_cast<std::size_t>(it - keys.begin());
  lower = upper - 1;
  const float span = keys[upper].t - keys[lower].t;
  return span > 0.f ? (t - keys[lower].t) / span : 1.f;
}

}  // namespace

Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return Color(1.f);
  std::size_t a = 0, b = 0;
  const float f = Locate(keys, t, a, b);
  return keys[a].color + (keys[b].color - keys[a].color) * f;
}

float Curve::Evaluate(float t) const {
  if (keys.empty()) return 1.f;
  std::size_t a = 0, b = 0;
  const float f = Locate(keys, t, a, b);
  return keys[a].value + (keys[b].value - keys[a].value) * f;
}

}  // namespace tb
