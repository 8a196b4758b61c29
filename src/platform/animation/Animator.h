// Animator: a state machine of poses over a rig of joints, driven by named triggers and parameters.
//
//   auto controller = std::make_shared<AnimatorController>();
//   controller->joints = {"Holder"};
//   controller->AddState(AnimatorState::Untimed("Idle", idlePose));
//   controller->AddState(AnimatorState::Untimed("Walk", bobPose));
//   controller->AddTransition(AnimatorTransition::When("Idle", "Walk", AnimatorCondition::If("Walking")));
//   controller->AddTransition(AnimatorTransition::When("Walk", "Idle", AnimatorCondition::IfNot("Walking")));
//   animator->SetController(controller);
//   animator->SetBool("Walking", true);
//   animator->SetTrigger("Pick");                  // a trigger is used once, by the next update
//
// A state's pose is a function of the time spent in it (scaled by a float parameter when the state
// names one, e.g. a walk whose pace follows "Speed"). A timed state has a duration: when it is up the
// state moves on to its `next` state, or, without one, holds its last pose. Every change of state
// blends from the pose the joints had into the new one over the transition's cross fade. Each update
// (LateUpdate, scaled game time) first takes the first transition whose trigger and conditions hold,
// then drops every trigger set so far: a trigger no transition wanted is not kept for later.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

class Animator;

// One joint's local pose.
struct JointPose {
  Vec3 position{0.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
};

// Fills `pose` (one entry per controller joint, handed in as the rig's rest pose) for `time` seconds
// into the state. `animator` gives the parameters.
using PoseFunction = std::function<void(float time, const Animator& animator, std::span<JointPose> pose)>;

struct AnimatorState {
  std::string name;
  PoseFunction pose;           // none: the rest pose
  float duration = 0.f;        // seconds; 0 for a state that lasts until left
  std::string next;            // a timed state's follower when its time is up ("" holds the last pose)
  std::string speedParameter;  // a float parameter its time runs faster or slower by ("" none)
  float speedScale = 1.f;      // time rate = parameter × speedScale (1 without a parameter)

  static AnimatorState Untimed(std::string name, PoseFunction pose);
  static AnimatorState Timed(std::string name, PoseFunction pose, float duration, std::string next = "");
};

struct AnimatorCondition {
  enum class Kind { IfTrue, IfFalse, Greater, Less };
  std::string parameter;
  Kind kind = Kind::IfTrue;
  float threshold = 0.f;

  static AnimatorCondition If(std::string bool_) { return {std::move(bool_), Kind::IfTrue, 0.f}; }
  static AnimatorCondition IfNot(std::string bool_) { return {std::move(bool_), Kind::IfFalse, 0.f}; }
  static AnimatorCondition Above(std::string float_, float v) { return {std::move(float_), Kind::Greater, v}; }
  static AnimatorCondition Below(std::string float_, float v) { return {std::move(float_), Kind::Less, v}; }
};

struct AnimatorTransition {
  std::string from;     // "" from any state
  std::string to;
  std::string trigger;  // "" when only the conditions count
  std::vector<AnimatorCondition> conditions;
  float crossFade = 0.2f;   // seconds of blending into `to`
  bool canRestart = false;  // may enter `to` while already in it (starting it over)

  // `from` ("" any) into `to` on the trigger.
  static AnimatorTransition OnTrigger(std::string from, std::string to, std::string trigger, float crossFade = 0.2f);
  // `from` ("" any) into `to` while the condition holds.
  static AnimatorTransition When(std::string from, std::string to, AnimatorCondition condition, float crossFade = 0.2f);
};

class AnimatorController {
 public:
  std::vector<std::string> joints;  // paths from the animated object ("" is the object itself)
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string entry;                // the state it starts in; the first state when empty
  std::map<std::string, float, std::less<>> floatDefaults;
  std::map<std::string, bool, std::less<>> boolDefaults;
  float endCrossFade = 0.2f;        // blend when a timed state moves on to its `next`

  AnimatorController& AddState(AnimatorState state);
  AnimatorController& AddTransition(AnimatorTransition transition);
  const AnimatorState* FindState(std::string_view name) const;
  // The state's duration in seconds; 0 for an untimed or unknown state.
  float Duration(std::string_view name) const;
  int JointIndex(std::string_view path) const;
};

class Animator : public Component {
 public:
  float speed = 1.f;  // multiplies the game time the states advance by

  // Binds the controller's joints below this object (their present poses become the rest pose)
  // and enters the entry state.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return controller_.get(); }
  // Binds the joints again (after the rig below was rebuilt).
  void Rebind();

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;

  // Goes to a state at once (blending over `crossFade` seconds); false for an unknown state.
  bool Play(std::string_view state, float crossFade = 0.f);

  const std::string& currentState() const;
  bool IsInState(std::string_view name) const { return currentState() == name; }
  // Seconds into the current state (at its own rate), and that over its duration (0 untimed).
  float stateTime() const { return time_; }
  float normalizedTime() const;
  // The state's duration in seconds (0 for an untimed or unknown state).
  float Duration(std::string_view state) const;
  bool inTransition() const { return fade_ > 0.f; }

  // Joint `i` of the controller, or nullptr when it was not found below this object.
  Transform* Joint(std::size_t i) const { return i < joints_.size() ? joints_[i] : nullptr; }

  // Coming back into use (a walker taken from the pool) starts over in the entry state, with no
  // trigger left over; parameters keep their values.
  void OnEnable() override;
  void LateUpdate() override;

 private:
  const AnimatorState* State() const;
  void Enter(int state, float crossFade);
  bool Holds(const AnimatorTransition& t) const;
  void Pose(std::vector<JointPose>& out) const;
  void ApplyPose();

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Transform*> joints_;
  std::vector<JointPose> rest_;
  std::vector<JointPose> from_;     // the pose a blend starts from
  mutable std::vector<JointPose> scratch_;
  int state_ = -1;  // index into the controller's states
  float time_ = 0.f;
  float fade_ = 0.f;
  float fadeElapsed_ = 0.f;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, bool, std::less<>> bools_;
  std::vector<std::string> triggers_;
};

}  // namespace tb
