// Maths types shared by the whole game: GLM vectors and quaternions, and colours.
// Convention: right-handed, +Y up, forward is -Z, right is +X. Angles in the API are degrees.
#pragma once

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace tb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA, components 0..1.
using Color = glm::vec4;

namespace Colors {
inline constexpr Color Red{1.f, 0.f, 0.f, 1.f};
inline constexpr Color Green{0.f, 1.f, 0.f, 1.f};
inline constexpr Color White{1.f, 1.f, 1.f, 1.f};
inline constexpr Color Black{0.f, 0.f, 0.f, 1.f};
inline constexpr Color Clear{0.f, 0.f, 0.f, 0.f};
inline constexpr Color Yellow{1.f, 0.92f, 0.016f, 1.f};
}  // namespace Colors

namespace Axis {
inline constexpr Vec3 Up{0.f, 1.f, 0.f};
inline constexpr Vec3 Forward{0.f, 0.f, -1.f};
inline constexpr Vec3 Right{1.f, 0.f, 0.f};
}  // namespace Axis

// Rotation from Euler angles in degrees, applied yaw (Y), then pitch (X), then roll (Z).
Quat QuatFromEuler(const Vec3& degrees);
// Rotation of `degrees` about the world up axis.
Quat QuatFromYaw(float degrees);
// The inverse of QuatFromEuler: (pitch, yaw, roll) in degrees.
Vec3 EulerFromQuat(const Quat& q);

// An axis-aligned box.
struct Bounds {
  Vec3 min{0.f};
  Vec3 max{0.f};
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Size() const { return max - min; }
  bool Empty() const { return max.x < min.x || max.y < min.y || max.z < min.z; }
};

inline float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace tb
