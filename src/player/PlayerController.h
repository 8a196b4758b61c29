// PlayerController: the first-person body, its movement and the look.
//
// The player's object carries a Rigidbody (rotation frozen), a CapsuleCollider and this component;
// the camera is a child at eye height (`mainCamTransform`). The floating joystick moves the body,
// smoothed and aligned with the view; a drag that starts on the right half of the screen turns the
// view through the camera rig, scaled by the sensitivity setting (setting / 10 per pixel: with the
// default 0.25 a finger moving 20 pixels in a frame gives a look input of 0.5).
//
// Every frame: read the joystick, steer `moveDirection` from the smoothed input (or let it fade),
// and turn the view from the look finger's movement. Every physics step: ease the speed and the
// input, pause or resume the walking sound, pull the body down with 4.5 × gravity, and set its
// horizontal velocity (zero while the joystick rests). Looking and walking are announced with the
// time they took (frame time and physics time respectively); the tutorial counts them.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/input/CameraRig.h"

namespace tb {

class FloatingJoystick;
class InputSystem;
class Rigidbody;
class Transform;

class PlayerController : public SingletonComponent<PlayerController> {
 public:
  static constexpr float GRAVITY_MULTIPLIER = 4.5f;

  // A frame of looking (the look finger turned the view) and a physics step of walking (the body
  // was given a velocity), each with its time in seconds.
  Event<float> OnLookedAround;
  Event<float> OnMovedAround;

  // Tuning, set by the scene.
  float moveSpeed = 3.5f;
  float inputMovementSmooth = 10.f;
  // The camera; the first Camera below the player (or the player itself) when left unset.
  Transform* mainCamTransform = nullptr;

  // The look area: a pointer went down at `pointerPosition` (window pixels).
  void StartRotateCam(Vec2 pointerPosition);
  // The look area: the pointer went up. Also called when the computer or checkout starts.
  void StopRotateCam();
  // Puts the player at `position`, facing `eulerAngles` (degrees: x pitch, y yaw) at once.
  void SetPositionAndRotation(const Vec3& position, const Vec3& eulerAngles);

  Rigidbody* GetRigidbody() const { return rigidBody; }
  float GetRigidbodySqrMagnitude() const;
  // The look drag's movement in the last frame, times the sensitivity (window pixels, y down).
  Vec2 GetTouchDeltaPos() const { return touchDeltaPos; }

  // Sensitivity in settings units (per-pixel sensitivity × 10).
  float CameraRotateSensitivity() const { return cameraRotateSensitivity * 10.f; }
  void SetCameraRotateSensitivity(float setting);

  // The camera rig and its look axes (yaw, pitch).
  CameraRig& PlayerVCam() { return playerVCam; }
  const CameraRig& PlayerVCam() const { return playerVCam; }
  float Yaw() const { return playerVCam.yaw.value; }
  float Pitch() const { return playerVCam.pitch.value; }

  // State, for the screens, scripts and tests.
  Vec3 Input() const { return input; }
  Vec3 InputSmooth() const { return inputSmooth; }
  Vec3 MoveDirection() const { return moveDirection; }
  float SmoothMoveSpeed() const { return smoothMoveSpeed; }
  bool CanRotateCam() const { return canRotateCam; }
  int TouchFingerId() const { return touchFingerId; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  InputSystem* Input_() const;
  void ReadLookArea(InputSystem& in);
  void ApplyLook(Vec2 deltaPixels);
  void ApplyCamera();
  void SubscribeToInteractions();

  FloatingJoystick* movementJoystick = nullptr;
  Vec3 input{0.f};
  float smoothMoveSpeed = 0.f;
  Vec3 moveDirection{0.f};
  Rigidbody* rigidBody = nullptr;
  Vec3 inputSmooth{0.f};
  Quat forwardRotation{1.f, 0.f, 0.f, 0.f};
  CameraRig playerVCam;
  float cameraRotateSensitivity = 0.03f;
  bool canRotateCam = false;
  int touchFingerId = -1;
  Vec2 touchDeltaPos{0.f};

  bool lookBlocked_ = false;  // the computer or a checkout is in use
  int lookAreaFinger_ = -1;   // the look area's finger last frame
  bool interactionsHooked_ = false;
  std::vector<Subscription> subscriptions_;
  std::vector<Subscription> script_;  // script queries and actions
};

}  // namespace tb
