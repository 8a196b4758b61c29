#include "platform/core/Math.h"

namespace tb {

Quat QuatFromEuler(const Vec3& degrees) {
  const Quat yaw = glm::angleAxis(glm::radians(degrees.y), Axis::Up);
  const Quat pitch = glm::angleAxis(glm::radians(degrees.x), Axis::Right);
  const Quat roll = glm::angleAxis(glm::radians(degrees.z), Vec3(0.f, 0.f, 1.f));
  return glm::normalize(yaw * pitch * roll);
}

Quat QuatFromYaw(float degrees) { return glm::angleAxis(glm::radians(degrees), Axis::Up); }

Vec3 EulerFromQuat(const Quat& qIn) {
  // Inverse of yaw * pitch * roll (Y, then X, then Z).
  const Quat q = glm::normalize(qIn);
  const Mat4 m = glm::mat4_cast(q);
  float yaw, pitch, roll;
  // m = Ry * Rx * Rz; m[2][1] is row 1 of column 2 = -sin(pitch).
  const float sp = -m[2][1];
  pitch = std::asin(glm::clamp(sp, -1.f, 1.f));
  if (std::abs(sp) < 0.9999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0.f;
  }
  return glm::degrees(Vec3(pitch, yaw, roll));
}

}  // namespace tb
