#include "automation/Steering.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/navigation/NavigationSystem.h"
#include "player/PlayerController.h"

namespace tb {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = 180.f / kPi;

float FlatDistance(const Vec3& a, const Vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

bool Finite3(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

Steering::Steering(World& world, SteerSettings settings) : world_(world), settings_(settings) {}

PlayerController* Steering::Player() { return PlayerController::Instance; }

Vec3 Steering::PlayerPosition() {
  PlayerController* p = Player();
  return p ? p->gameObject().transform.Position() : Vec3(0.f);
}

Vec3 Steering::EyePosition() {
  PlayerController* p = Player();
  if (!p) return Vec3(0.f);
  return p->mainCamTransform ? p->mainCamTransform->Position() : p->gameObject().transform.Position();
}

float Steering::YawTowards(const Vec3& d) {
  // Forward at yaw y is (-sin y, 0, -cos y).
  return std::atan2(-d.x, -d.z) * kDeg;
}

float Steering::AngleDelta(float a, float b) {
  float d = std::fmod(a - b, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d < -180.f) d += 360.f;
  return d;
}

InputSystem* Steering::Input() const { return world_.GetSystem<InputSystem>(); }

void Steering::SetGoal(const Vec3& goal) {
  goal_ = goal;
  path_.clear();
  corner_ = 0;
  needsPlan_ = true;
  replans_ = 0;
  error_.clear();
  started_ = world_.time().time;
  lastProgressTime_ = started_;
  framesSinceProgress_ = 0;
  bestDistance_ = 1e9f;
  status_ = Finite3(goal) ? SteerStatus::Walking : SteerStatus::Failed;
  if (status_ == SteerStatus::Failed) error_ = "the goal is not a point";
}

void Steering::Stop() {
  goal_.reset();
  path_.clear();
  status_ = SteerStatus::Idle;
  if (InputSystem* in = Input()) in->Scripted().SetJoystick(Vec2(0.f), 0.f);
}

bool Steering::Replan() {
  NavigationSystem* nav = world_.GetSystem<NavigationSystem>();
  if (!nav) {
    error_ = "no walkable surface in this world";
    return false;
  }
  NavMeshPath p = nav->CalculatePath(PlayerPosition(), *goal_);
  if (p.status == NavMeshPathStatus::Invalid || p.corners.empty()) {
    error_ = "no path to the goal";
    return false;
  }
  path_ = std::move(p.corners);
  corner_ = path_.size() > 1 ? 1 : 0;  // corner 0 is where the player stands
  return true;
}

void Steering::Push(float forward) {
  if (InputSystem* in = Input()) in->Scripted().SetJoystick(Vec2(0.f, std::clamp(forward, 0.f, 1.f)), 0.05f);
}

SteerStatus Steering::Step() {
  if (status_ != SteerStatus::Walking) return status_;
  PlayerController* player = Player();
  InputSystem* in = Input();
  if (!player || !in) {
    error_ = !player ? "no player" : "no input";
    status_ = SteerStatus::Failed;
    return status_;
  }
  const Vec3 here = PlayerPosition();
  const double now = world_.time().time;

  // The goal itself, measured along the floor: arrived.
  const float toGoal = FlatDistance(here, *goal_);
  if (toGoal <= settings_.arriveRadius) {
    in->Scripted().SetJoystick(Vec2(0.f), 0.f);
    status_ = SteerStatus::Arrived;
    return status_;
  }
  if (now - started_ > settings_.timeoutSeconds) {
    in->Scripted().SetJoystick(Vec2(0.f), 0.f);
    error_ = "the walk took too long";
    status_ = SteerStatus::Failed;
    return status_;
  }

  // A screen that hides the joystick holds the walk: that is no lack of progress.
  if (!in->Joystick().Enabled()) {
    lastProgressTime_ = now;
    framesSinceProgress_ = 0;
    return status_;
  }
  // No progress for a while (a customer in the way, a box on the floor): a new path.
  // (Counted in frames too: with slow frames a turn of the view takes more game time.)
  ++framesSinceProgress_;
  if (toGoal < bestDistance_ - 0.1f) {
    bestDistance_ = toGoal;
    lastProgressTime_ = now;
    framesSinceProgress_ = 0;
  } else if (now - lastProgressTime_ > settings_.stuckSeconds && framesSinceProgress_ > settings_.stuckFrames) {
    if (++replans_ > settings_.maxReplans) {
      in->Scripted().SetJoystick(Vec2(0.f), 0.f);
      error_ = "stuck on the way";
      status_ = SteerStatus::Failed;
      return status_;
    }
    needsPlan_ = true;
    lastProgressTime_ = now;
    framesSinceProgress_ = 0;
    bestDistance_ = toGoal;
  }
  if (needsPlan_) {
    needsPlan_ = false;
    if (!Replan()) {
      in->Scripted().SetJoystick(Vec2(0.f), 0.f);
      status_ = SteerStatus::Failed;
      return status_;
    }
  }

  // The corner to make for: skip those already passed.
  while (corner_ + 1 < path_.size() && FlatDistance(here, path_[corner_]) < settings_.cornerRadius) ++corner_;
  Vec3 target = path_[corner_];
  if (corner_ + 1 == path_.size()) target = *goal_;  // the last stretch heads for the goal itself
  const Vec3 d = target - here;
  if (FlatDistance(target, here) < 1e-3f) {
    Push(0.3f);
    return status_;
  }
  const float error = AngleDelta(YawTowards(d), player->Yaw());

  // Turn with a drag when the view is off; walk while it is roughly on.
  if (std::fabs(error) > settings_.aimTolerance && in->Scripted().FingersIdle()) {
    const float pitchBack = -player->Pitch() * 0.5f;  // and bring the view level on the way
    Turn(error, std::fabs(player->Pitch()) > 10.f ? pitchBack : 0.f);
  }
  if (std::fabs(error) > settings_.turnInPlace) {
    in->Scripted().SetJoystick(Vec2(0.f), 0.f);
  } else {
    const float slow = std::clamp(toGoal / 1.5f, 0.35f, 1.f);
    Push(slow * std::clamp(std::cos(error / kDeg), 0.f, 1.f));
  }
  return status_;
}

bool Steering::Turn(float yawDegrees, float pitchDegrees) {
  PlayerController* player = Player();
  InputSystem* in = Input();
  if (!player || !in || !in->Scripted().FingersIdle()) return false;
  const CameraRig& rig = player->PlayerVCam();
  const float perPixel = CameraRig::SensitivityFromSetting(player->CameraRotateSensitivity());
  const float yawPerPixel = perPixel * rig.yaw.speed;
  const float pitchPerPixel = perPixel * rig.pitch.speed;
  if (!(yawPerPixel > 1e-6f) || !(pitchPerPixel > 1e-6f)) return false;
  // Dragging right turns right (yaw falls); dragging up looks up.
  Vec2 pixels{-yawDegrees / yawPerPixel, -pitchDegrees / pitchPerPixel};
  if (rig.yaw.invert) pixels.x = -pixels.x;
  if (rig.pitch.invert) pixels.y = -pixels.y;

  // One drag stays on the right half of the screen; a long turn takes several.
  const Vec2 screen = in->ScreenSize();
  const float maxX = screen.x * 0.38f, maxY = screen.y * 0.6f;
  pixels.x = std::clamp(pixels.x, -maxX, maxX);
  pixels.y = std::clamp(pixels.y, -maxY, maxY);
  Vec2 from{pixels.x >= 0.f ? screen.x * 0.56f : screen.x * 0.96f, pixels.y >= 0.f ? screen.y * 0.2f : screen.y * 0.8f};
  // Start where no widget lies.
  for (float y : {from.y, screen.y * 0.5f, screen.y * 0.35f, screen.y * 0.65f}) {
    if (!in->IsOverUi({from.x, y})) {
      from.y = y;
      break;
    }
  }
  const int frames = std::max(1, int(std::ceil(std::max(std::fabs(pixels.x), std::fabs(pixels.y)) / 60.f)));
  in->Scripted().Drag(from, pixels, frames);
  return true;
}

bool Steering::Face(const Vec3& point, float toleranceDegrees) {
  PlayerController* player = Player();
  InputSystem* in = Input();
  if (!player || !in) return false;
  if (!in->Scripted().FingersIdle()) return false;
  const Vec3 d = point - EyePosition();
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  const float yawError = AngleDelta(YawTowards(d), player->Yaw());
  const float pitch = std::atan2(d.y, std::max(flat, 1e-3f)) * kDeg;
  const float pitchError = pitch - player->Pitch();
  if (std::fabs(yawError) <= toleranceDegrees && std::fabs(pitchError) <= toleranceDegrees) return true;
  Turn(yawError, pitchError);
  return false;
}

}  // namespace tb
