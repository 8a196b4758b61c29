// HoldController: carries a box or a piece of furniture in front of the player.
//
//   HoldController::Instance->PickUpItem(box->transform(), positionOffset, rotationOffset, 10.f);
//   if (!HoldController::Instance->ThrowItem()) { /* refused: a wall ahead or no room; still held */ }
//   HoldController::Instance->DropItem();   // let go where it is, frozen (a piece set in place)
//
// A picked-up object leaves physics (its body turns kinematic, its box colliders become triggers),
// hangs on the holder (an anchor in front of the camera) and eases into its carry pose at
// `swapSpeed` per second, swaying against the look (at most swayScale × swapClamp to either side).
// The holder's animator gets "Walking" while the player moves. Every frame's work runs in
// LateUpdate so the object follows the camera of this frame.
//
// A held object never sinks into what stands in front of the camera (a shelf board, a wall, a
// counter): rays from the camera to the corners of its box colliders find the nearest surface,
// and the object is pulled in towards the camera until it is `clearance` in front of it (never
// nearer the camera than `minViewDistance`). It eases back out at the carry speed when the way
// is clear. The pull is drawn only: the carry pose (and the sway) go on under it.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"

namespace tb {

class Animator;
class BoxCollider;
class Transform;

class HoldController : public SingletonComponent<HoldController> {
 public:
  static constexpr const char* ANIMATOR_WALKING = "Walking";
  // Squared speed from which the player counts as walking.
  static constexpr float WALKING_SQR_SPEED = 0.1f;

  // Tuning, set by the scene.
  Transform* holderTransform = nullptr;  // the object's own transform when left unset
  float swayScale = 0.02f;
  float swapClamp = 5.f;
  float swapRotationSpeed = 1.f;
  Animator* holderAnimator = nullptr;  // the holder's Animator when left unset (may be none)
  float forwardThrowForce = 4.f;
  float upwardThrowForce = 1.5f;
  float raycastDistance = 1.2f;
  float overlapCastDistance = 0.3f;
  LayerMask interactionLayer = 0;  // filled at start when 0: Default, Wall, Box, Furniture, Interactable
  Transform* mainCamTransform = nullptr;  // the player's camera when left unset
  float clearance = 0.03f;        // metres kept between a held object and a surface in front of it
  float minViewDistance = 0.15f;  // the pull stops with the object's nearest corner this far ahead

  // Starts carrying `itemToHold` with the carry pose relative to the holder and the easing rate.
  void PickUpItem(Transform& itemToHold, const Vec3& positionOffset, const Vec3& rotationOffset, float swapSpeed);
  // Throws the held object when there is room; false (and the Error sound) otherwise.
  bool ThrowItem();
  // Lets go of the held object where it is, without throwing; its body stays kinematic.
  void DropItem();

  Transform* HeldTransform() const { return heldTransform; }
  bool IsHolding() const { return heldTransform != nullptr; }
  bool IsWalking() const { return isWalking; }
  const Vec3& HeldPositionOffset() const { return heldPositionOffset; }
  const Vec3& HeldRotationOffset() const { return heldRotationOffset; }
  float SwapSpeed() const { return swapSpeed; }
  Vec3 ZRotationAxis() const { return zRotationAxis; }
  Vec3 XRotationAxis() const { return xRotationAxis; }
  // How far the held object is pulled in towards the camera now (metres; 0 when nothing is near).
  float PullIn() const { return pullIn_; }
  // The carry position (relative to the holder) before the pull.
  const Vec3& CarryPosition() const { return carryPosition_; }

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  // Gives the held object's box colliders back their own trigger setting and forgets the object.
  void Release();
  bool HeldAlive() const;
  // Puts the held object back at its carry position (the pull undone).
  void Unpull();
  // How far the held object must come towards the camera to clear what is in front of it.
  float NeededPull(const Transform& cam, const Vec3& towardsCamera);

  float swapSpeed = 10.f;
  Transform* heldTransform = nullptr;
  std::vector<BoxCollider*> heldColliderArray;  // the ones made triggers by the pick-up
  bool isWalking = false;
  Vec3 heldPositionOffset{0.f};
  Vec3 heldRotationOffset{0.f};
  Vec3 zRotationAxis{0.f, 0.f, -1.f};
  Vec3 xRotationAxis{-1.f, 0.f, 0.f};
  Vec3 carryPosition_{0.f};  // the eased carry position, before the pull
  Vec3 writtenPosition_{0.f};  // the local position written last frame (a change from outside is taken up)
  float pullIn_ = 0.f;
  int heldWatch_ = -1;  // stays active while the held object lives
  std::vector<Subscription> script_;  // script queries and actions
};

}  // namespace tb
