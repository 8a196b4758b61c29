// Steering: walks the player like a thumb and a finger would — look drags turn the view towards
// the next corner of a navigation path, the joystick pushes forward — until the body stands within
// a radius of the goal. It only queues scripted input (InputSystem::Scripted()); it never moves the
// body or the camera itself.
//
//   Steering steer(world);
//   steer.SetGoal(world.Find("DeliveryPoint")->transform.Position());
//   every frame, before the input system reads:  if (steer.Step() != SteerStatus::Walking) ...
//
// Also: Face(point) turns the view (yaw and pitch) towards a point with drags only, for aiming the
// centre of the view at something before a tap.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace tb {

class InputSystem;
class PlayerController;
class World;

enum class SteerStatus {
  Idle,     // no goal
  Walking,  // on the way
  Arrived,  // within the radius of the goal
  Failed,   // no path, or no progress after several new paths (see Error())
};

struct SteerSettings {
  float arriveRadius = 0.6f;   // metres, measured along the floor
  float cornerRadius = 0.35f;  // a corner nearer than this counts as passed
  float turnInPlace = 55.f;    // degrees: past this the body stops and turns first
  float aimTolerance = 3.f;    // degrees of yaw error left alone while walking
  float stuckSeconds = 1.5f;   // game seconds without getting 0.1 m nearer: a new path
  int stuckFrames = 60;        // ... and at least this many frames
  int maxReplans = 4;          // new paths before giving up
  float timeoutSeconds = 90.f; // a walk never lasts longer than this
};

class Steering {
 public:
  explicit Steering(World& world, SteerSettings settings = {});

  // A new goal: a path is planned from where the player stands on the next Step.
  void SetGoal(const Vec3& goal);
  // Lets go of the joystick and forgets the goal.
  void Stop();
  // Queues this frame's input. Call once a frame before the input system's FrameBegin.
  SteerStatus Step();

  SteerStatus Status() const { return status_; }
  const std::string& Error() const { return error_; }
  const std::vector<Vec3>& Path() const { return path_; }
  std::optional<Vec3> Goal() const { return goal_; }

  // Queues drags that turn the view towards `point` (yaw and pitch). True once the view points
  // within `toleranceDegrees` of it and no drag is still queued.
  bool Face(const Vec3& point, float toleranceDegrees = 2.f);
  // Queues one drag that turns the view by these angles (degrees: positive yaw turns left,
  // positive pitch looks up). False when no look drag can be made (no player, fingers busy).
  bool Turn(float yawDegrees, float pitchDegrees);

  // Angles and positions of the player, for callers and tests.
  static PlayerController* Player();
  static Vec3 PlayerPosition();
  static Vec3 EyePosition();
  // The yaw (degrees) that faces along `direction` on the floor (forward is -Z, positive turns left).
  static float YawTowards(const Vec3& direction);
  // `a - b` brought into -180..180.
  static float AngleDelta(float a, float b);

 private:
  InputSystem* Input() const;
  bool Replan();
  void Push(float forward);

  World& world_;
  SteerSettings settings_;
  SteerStatus status_ = SteerStatus::Idle;
  std::string error_;
  std::optional<Vec3> goal_;
  std::vector<Vec3> path_;
  std::size_t corner_ = 0;
  bool needsPlan_ = false;
  int replans_ = 0;
  double started_ = 0.0;
  double lastProgressTime_ = 0.0;
  int framesSinceProgress_ = 0;
  float bestDistance_ = 0.f;
};

}  // namespace tb
