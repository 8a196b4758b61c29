/*
 * Moves a physics body from the joystick and turns the camera from the look input, with the work
 * split between two clocks. Update reads the raw input and works out the direction of travel from
 * `inputSmooth`, which FixedUpdate eases; FixedUpdate then turns that direction into a velocity.
 * The view's angles live in the camera rig, and ApplyCamera copies them to the camera, so a
 * rotation set on the camera alone is overwritten at the next frame. While a computer or checkout
 * is in use, `lookBlocked_` keeps new look drags from starting.
 */
#include "player/PlayerController.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/script/ScriptRegistry.h"
#include "player/InteractionController.h"
#include "kit/SoundController.h"

namespace tb {

namespace {

// The whole text must be one finite number. A leading plus is skipped because from_chars does not
// accept it: "+1.5" gives 1.5, while "1.5m", an empty text and "inf" are refused.
bool ParseFloat(const std::string& text, float& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && ptr == last && std::isfinite(out);
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// --- Life cycle ---------------------------------------------------------------------------------

void PlayerController::Awake() {
  rigidBody = gameObject().GetComponent<Rigidbody>();
  // The body's speed is set every physics step; friction against the floor would only eat it.
  for (CapsuleCollider* c : gameObject().GetComponents<CapsuleCollider>()) c->SetFriction(0.f);
  if (!mainCamTransform) {
    const Camera* cam = gameObject().GetComponentInChildren<Camera>(true);
    mainCamTransform = cam ? &cam->transform() : &transform();
  }
  // The view's flattened right vector, turned a quarter to the left, is its flattened forward.
  forwardRotation = QuatFromYaw(90.f);
}

void PlayerController::Start() {
  // The lookup and the friction are repeated here so that a body or capsule added after Awake is
  // covered too.
  if (!rigidBody) rigidBody = gameObject().GetComponent<Rigidbody>();
  for (CapsuleCollider* c : gameObject().GetComponents<CapsuleCollider>()) c->SetFriction(0.f);
  if (InputSystem* in = Input_()) movementJoystick = &in->Joystick();
  SubscribeToInteractions();
  // The view starts facing the way the camera was placed.
  const Vec3 euler = EulerFromQuat(mainCamTransform->Rotation());
  // The rig takes yaw first, then pitch. Without this the ApplyCamera call below would replace the
  // placed direction with the rig's own angles.
  playerVCam.SetAngles(euler.y, euler.x);
  ApplyCamera();

  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    script_.push_back(reg->RegisterQuery("player", [this](const std::vector<std::string>&) {
      const Vec3 p = transform().Position();
      return nlohmann::json{{"x", p.x}, {"y", p.y}, {"z", p.z}, {"yaw", Yaw()}, {"pitch", Pitch()}};
    }));
    // teleport NAME | teleport X Z [YAW [PITCH]]
    script_.push_back(reg->RegisterAction("teleport", [this](ActionContext& ctx) {
      const auto& a = ctx.args;
      // A single argument is taken as an object's name, even when it looks like a number.
      if (a.size() == 1) {
        GameObject* point = world().Find(a[0]);
        if (!point) return ctx.Fail("teleport: no object named \"" + a[0] + "\"");
        SetPositionAndRotation(point->transform.Position(), EulerFromQuat(point->transform.Rotation()));
        return ActionStatus::Done;
      }
      if (a.size() < 2 || a.size() > 4) return ctx.Fail("teleport: expected NAME or X Z [YAW [PITCH]]");
      // Yaw and pitch start from the current view, so arguments left out keep it.
      float values[4] = {0.f, 0.f, Yaw(), Pitch()};
      for (std::size_t i = 0; i < a.size(); ++i)
        if (!ParseFloat(a[i], values[i])) return ctx.Fail("teleport: \"" + a[i] + "\" is not a number");
      const Vec3 p = transform().Position();
      // The height is kept, and the arguments are reordered: "teleport 3 -2 90" goes to x 3, z -2
      // with yaw 90 and the present pitch.
      SetPositionAndRotation({values[0], p.y, values[1]}, {values[3], values[2], 0.f});
      return ActionStatus::Done;
    }));
  }
}

void PlayerController::OnDestroy() {
  subscriptions_.clear();
  script_.clear();
}

void PlayerController::SubscribeToInteractions() {
  // The flag is set only once a controller is found, so a call made too early can be repeated, and
  // a second successful call cannot subscribe twice.
  if (interactionsHooked_ || !InteractionController::Instance) return;
  interactionsHooked_ = true;
  for (Interaction* interaction : InteractionController::Instance->gameObject().GetComponents<Interaction>()) {
    const InteractionType kind = interaction->GetInteractionType();
    if (kind != InteractionType::Computer && kind != InteractionType::Checkout) continue;
    subscriptions_.push_back(interaction->OnInteractionStarted.Scoped([this] {
      StopRotateCam();
      if (InputSystem* in = Input_()) in->Look().Cancel();
      // Forgotten here so that the next ReadLookArea does not take the old finger for one just
      // lifted.
      lookAreaFinger_ = -1;
      lookBlocked_ = true;
    }));
    subscriptions_.push_back(interaction->OnInteractionEnd.Scoped([this] { lookBlocked_ = false; }));
  }
}

InputSystem* PlayerController::Input_() const { return world().GetSystem<InputSystem>(); }

// --- Every frame --------------------------------------------------------------------------------

void PlayerController::Update() {
  const float dt = world().time().deltaTime;
  // The share of the remaining distance covered in one step. With the default 10 and a frame of
  // 0.02 s it is 0.2; the clamp stops long frames from overshooting the target.
  const float c = Clamp01(inputMovementSmooth * dt);

  // 1. The joystick.
  if (movementJoystick) {
    input.x = movementJoystick->Horizontal();
    input.z = movementJoystick->Vertical();
  }
  input.y = 0.f;
  // A bad joystick value would otherwise stay in the smoothed input and spread to the velocity.
  if (!Finite(input)) input = Vec3(0.f);

  // 2. The direction of travel, along the floor from the view.
  if (glm::length(input) > 0.01f) {
    // The right vector is used because looking up or down turns the view about it and leaves it
    // level, whereas the forward vector would shorten once flattened.
    const Vec3 r = mainCamTransform->Right();
    const Vec3 f{r.x, 0.f, r.z};
    moveDirection = f * inputSmooth.x + (forwardRotation * f) * inputSmooth.z;
  } else {
    moveDirection += (Vec3(0.f) - moveDirection) * c;
  }

  // 3. The look.
  if (InputSystem* in = Input_()) ReadLookArea(*in);
  ApplyCamera();
}

void PlayerController::ReadLookArea(InputSystem& in) {
  const LookArea& look = in.Look();
  // A finger the look area took this frame starts the drag.
  if (!lookBlocked_ && look.FingerId() >= 0)
    if (const Touch* t = in.FindTouch(look.FingerId()); t && t->phase == TouchPhase::Began) StartRotateCam(t->position);

  // What the look area adds besides its finger: the captured mouse and a controller's stick.
  // (The look area counts its finger's movement, also on the frame that finger is lifted.)
  Vec2 extra = look.Delta();
  int areaFinger = look.FingerId();
  // On the frame of the lift the look area no longer names its finger, so last frame's is used to
  // subtract the movement. This must run before `lookAreaFinger_` is updated.
  if (areaFinger < 0 && lookAreaFinger_ >= 0)
    if (const Touch* t = in.FindTouch(lookAreaFinger_); t && IsTouchFinished(t->phase)) areaFinger = lookAreaFinger_;
  if (const Touch* t = areaFinger >= 0 ? in.FindTouch(areaFinger) : nullptr) extra -= t->deltaPosition;
  lookAreaFinger_ = look.FingerId();
  if (lookBlocked_ || !std::isfinite(extra.x) || !std::isfinite(extra.y)) extra = Vec2(0.f);

  // A drag that found no finger when it began has nothing to follow: it ends at once.
  if (canRotateCam && touchFingerId < 0) canRotateCam = false;

  Vec2 pixels{0.f};
  bool looking = false;
  const Touch* finger = canRotateCam ? in.FindTouch(touchFingerId) : nullptr;
  if (finger) {
    pixels += finger->deltaPosition;
    looking = true;
  }
  if (extra != Vec2(0.f)) {
    pixels += extra;
    looking = true;
  }
  if (looking) {
    ApplyLook(pixels);
  } else {
    playerVCam.ClearInput();
    if (!canRotateCam) touchDeltaPos = Vec2(0.f);
  }
  // The frame the look finger is lifted still turns the view; then the drag ends.
  if (finger && IsTouchFinished(finger->phase)) StopRotateCam();
}

// The rig returns the movement scaled by the sensitivity, which is kept for GetTouchDeltaPos. The
// event carries the frame's time, so listeners can add up how long the player looked.
void PlayerController::ApplyLook(Vec2 deltaPixels) {
  const Vec2 d = playerVCam.ApplyLook(deltaPixels, cameraRotateSensitivity);
  touchDeltaPos = d;
  OnLookedAround.Raise(world().time().deltaTime);
}

void PlayerController::ApplyCamera() {
  if (mainCamTransform) mainCamTransform->SetRotation(playerVCam.Rotation());
}

// --- Every physics step -------------------------------------------------------------------------

void PlayerController::FixedUpdate() {
  const float dt = world().time().deltaTime;
  const float c = Clamp01(inputMovementSmooth * dt);
  smoothMoveSpeed += (moveSpeed - smoothMoveSpeed) * c;
  // A stick pushed fully from rest gives 0.2, then 0.36, then 0.488 at a share of 0.2 per step.
  inputSmooth += (input - inputSmooth) * c;

  const float inputLength = glm::length(input);
  if (SoundController* sound = SoundController::Instance) {
    // The sound needs more input than the movement does: at 0.05 the body moves with the walking
    // sound paused.
    if (inputLength < 0.1f)
      sound->PauseWalkAudioSource();
    else
      sound->UnpauseWalkAudioSource();
  }

  if (!rigidBody) return;
  if (const PhysicsSystem* physics = world().GetSystem<PhysicsSystem>())
    rigidBody->AddForce(physics->gravity() * GRAVITY_MULTIPLIER, ForceMode::Acceleration);

  // Returning here also skips OnMovedAround, so standing still does not count as walking.
  if (inputLength <= 0.01f) {
    rigidBody->SetVelocity(Vec3(0.f));
    return;
  }

  moveDirection.y = 0.f;
  moveDirection.x = glm::clamp(moveDirection.x, -1.f, 1.f);
  moveDirection.z = glm::clamp(moveDirection.z, -1.f, 1.f);
  // Keeps diagonals from being faster: (1, 0, 1) becomes about (0.71, 0, 0.71). Shorter directions
  // are left alone, so a half-pushed stick walks slowly.
  if (glm::length(moveDirection) > 1.f) moveDirection = glm::normalize(moveDirection);
  // The vertical speed is passed through, so walking does not cancel a fall.
  rigidBody->SetVelocity({smoothMoveSpeed * moveDirection.x, rigidBody->velocity().y, smoothMoveSpeed * moveDirection.z});

  OnMovedAround.Raise(dt);
}

// --- The look drag and placing the player -------------------------------------------------------

void PlayerController::StartRotateCam(Vec2 pointerPosition) {
  if (canRotateCam) return;
  // Set before a finger is found; when the loop below finds none, ReadLookArea ends the drag in
  // the same frame.
  canRotateCam = true;
  const InputSystem* in = Input_();
  if (!in) return;
  const float half = in->ScreenSize().x * 0.5f;
  for (const Touch& t : in->Touches()) {
    // The position must match exactly, which works because ReadLookArea passes the touch's own
    // position. On a screen 1920 pixels wide, only touches from x 960 onwards qualify.
    if (t.phase == TouchPhase::Began && t.position.x >= half && t.position == pointerPosition) {
      touchFingerId = t.fingerId;
      break;
    }
  }
}

void PlayerController::StopRotateCam() {
  const InputSystem* in = Input_();
  if (touchFingerId < 0 || !in || !in->FindTouch(touchFingerId)) return;
  canRotateCam = false;
  touchFingerId = -1;
  playerVCam.ClearInput();
  touchDeltaPos = Vec2(0.f);
}

void PlayerController::SetPositionAndRotation(const Vec3& position, const Vec3& eulerAngles) {
  // One bad number refuses the whole move, so position and angles never change separately.
  if (!Finite(position) || !Finite(eulerAngles)) return;
  transform().SetPosition(position);
  // The body stands upright: only its heading follows; the view takes both angles.
  transform().SetRotation(QuatFromYaw(eulerAngles.y));
  // The rig must take the angles too, or the next ApplyCamera would turn the view back.
  playerVCam.yaw.SetValue(eulerAngles.y);
  playerVCam.pitch.SetValue(eulerAngles.x);
  ApplyCamera();
  // Comes last, so that physics queries see the new place without waiting for a step.
  if (PhysicsSystem* physics = world().GetSystem<PhysicsSystem>()) physics->SyncTransforms();
}

float PlayerController::GetRigidbodySqrMagnitude() const {
  if (!rigidBody) return 0.f;
  const Vec3 v = rigidBody->velocity();
  return glm::dot(v, v);
}

void PlayerController::SetCameraRotateSensitivity(float setting) {
  // A setting of 0.5 becomes 0.05 per pixel; a value that is not finite leaves the old one in
  // place.
  if (std::isfinite(setting)) cameraRotateSensitivity = setting / 10.f;
}

}  // namespace tb
