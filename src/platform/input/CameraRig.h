// The first-person camera rig: a yaw axis and a pitch axis turned by look input.
//
// Look input is the drag in pixels times the sensitivity (per pixel): with the default setting 0.25
// the sensitivity is 0.025, so a finger moving 20 pixels in a frame gives an input of 0.5. Each axis
// turns its angle by input x speed (degrees per unit of input) that frame. Dragging right turns the
// view right, dragging up looks up; `invert` flips an axis.
// Angles follow the engine's convention: yaw about +Y (positive turns left), pitch about +X
// (positive looks up).
#pragma once

#include "platform/core/Math.h"

namespace tb {

class Transform;

struct LookAxis {
  float value = 0.f;       // degrees
  float inputValue = 0.f;  // this frame's input
  float speed = 3.f;       // degrees per unit of input
  float minValue = -180.f;
  float maxValue = 180.f;
  bool wrap = false;       // yaw wraps around; pitch is clamped
  bool invert = false;

  // Turns `value` by this frame's input and keeps it in range.
  void Apply();
  void SetValue(float degrees);
};

class CameraRig {
 public:
  CameraRig();

  // The sensitivity per pixel for a sensitivity setting (the settings screen's number).
  static float SensitivityFromSetting(float setting) { return setting / 10.f; }

  LookAxis yaw;
  LookAxis pitch;

  // Sets both axes' input to deltaPixels x sensitivity, turns the view, and returns that input.
  Vec2 ApplyLook(Vec2 deltaPixels, float sensitivity);
  // No look this frame: both inputs become zero.
  void ClearInput();
  // Faces the given direction at once (degrees).
  void SetAngles(float yawDegrees, float pitchDegrees);

  // Yaw about +Y, then pitch about the turned +X.
  Quat Rotation() const;
  Quat YawRotation() const;
  Vec3 Forward() const;
  // Writes the rotation into the transform's local rotation (pitch and yaw on one object).
  void ApplyTo(Transform& transform) const;
};

}  // namespace tb
