// Camera: a viewpoint the player can see through.
//
// The view is the camera most recently activated: enabling a camera (or activating its object)
// puts it on top of the view stack, disabling it removes it and the view returns to the camera
// below. A higher `priority` stays on top of lower ones whatever the order. Each switch blends
// position, rotation and field of view over `blendTime` seconds of real time (0 cuts at once);
// switches made before the world's first frame cut straight to the new view.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

enum class CameraClear { Sky, SolidColor };

class Camera : public Component {
 public:
  Camera() = default;
  explicit Camera(float fieldOfView) : fieldOfView(fieldOfView) {}

  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.05f;
  float farClip = 300.f;
  CameraClear clear = CameraClear::Sky;  // the sky when the scene has one, else the colour
  Color clearColor{0.32f, 0.45f, 0.62f, 1.f};
  int priority = 0;
  float blendTime = 0.25f;   // seconds to blend into this camera (and back out of it)

  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix(float aspect) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  std::uint64_t activation_ = 0;  // order of activation, for the view stack
  bool registered_ = false;
};

}  // namespace tb
