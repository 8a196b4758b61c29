/*
 * Runs a controller's states over a set of joints and writes the resulting pose into their
 * transforms. The current state is an index into the controller plus the time spent in it; Enter
 * switches it, restarts that time and, for a blend, records what the joints show. LateUpdate picks
 * a transition, drops the triggers, advances time and fade, and ends in ApplyPose, which gets the
 * target from Pose and mixes it with the recorded one. The joint, rest and blend lists are matched
 * by index, in the order of the controller's joints.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace tb {

AnimatorState AnimatorState::Untimed(std::string name, PoseFunction pose) {
  AnimatorState s;
  s.name = std::move(name);
  s.pose = std::move(pose);
  return s;
}

// A negative or non-finite duration becomes 0, which makes the state untimed, so its `next` is
// then not followed.
AnimatorState AnimatorState::Timed(std::string name, PoseFunction pose, float duration, std::string next) {
  AnimatorState s = Untimed(std::move(name), std::move(pose));
  s.duration = std::isfinite(duration) ? std::max(0.f, duration) : 0.f;
  s.next = std::move(next);
  return s;
}

AnimatorTransition AnimatorTransition::OnTrigger(std::string from, std::string to, std::string trigger,
                                                 float crossFade) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.trigger = std::move(trigger);
  t.crossFade = crossFade;
  return t;
}

AnimatorTransition AnimatorTransition::When(std::string from, std::string to, AnimatorCondition condition,
                                            float crossFade) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions.push_back(std::move(condition));
  t.crossFade = crossFade;
  return t;
}

AnimatorController& AnimatorController::AddState(AnimatorState state) {
  for (auto& s : states)
    if (s.name == state.name) {
      // Replacing in place keeps every state's index unchanged; appending would leave two states
      // of one name, and lookups would find the old one.
      s = std::move(state);
      return *this;
    }
  states.push_back(std::move(state));
  return *this;
}

AnimatorController& AnimatorController::AddTransition(AnimatorTransition transition) {
  transitions.push_back(std::move(transition));
  return *this;
}

const AnimatorState* AnimatorController::FindState(std::string_view name) const {
  for (const auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

float AnimatorController::Duration(std::string_view name) const {
  const AnimatorState* s = FindState(name);
  return s ? s->duration : 0.f;
}

int AnimatorController::JointIndex(std::string_view path) const {
  for (std::size_t i = 0; i < joints.size(); ++i)
    if (joints[i] == path) return static_cast<int>(i);
  return -1;
}

namespace {

int IndexOf(const AnimatorController& c, std::string_view name) {
  for (std::size_t i = 0; i < c.states.size(); ++i)
    if (c.states[i].name == name) return static_cast<int>(i);
  return -1;
}

float Smooth01(float u) {
  u = std::clamp(u, 0.f, 1.f);
  return u * u * (3.f - 2.f * u);
}

}  // namespace

// Defaults and joints must be in place before ApplyPose, because pose functions may read the
// parameters and start from the rest pose. A null controller lets the joints go as they stand.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  state_ = -1;
  time_ = 0.f;
  fade_ = fadeElapsed_ = 0.f;
  floats_.clear();
  bools_.clear();
  triggers_.clear();
  if (!controller_) {
    joints_.clear();
    rest_.clear();
    return;
  }
  for (const auto& [k, v] : controller_->floatDefaults) floats_[k] = v;
  for (const auto& [k, v] : controller_->boolDefaults) bools_[k] = v;
  Rebind();
  int entry = IndexOf(*controller_, controller_->entry);
  // An unknown entry name falls back to the first state. With no states at all the index stays -1
  // and the joints show the rest pose.
  if (entry < 0 && !controller_->states.empty()) entry = 0;
  Enter(entry, 0.f);
  ApplyPose();
}

// Takes the present transforms as the rest pose, so call it while the rig stands at rest; in the
// middle of an animation the animated pose would become the new base. A path that is not found
// keeps a null entry, so that indexes still match the controller's joints.
void Animator::Rebind() {
  joints_.clear();
  rest_.clear();
  if (!controller_) return;
  for (const std::string& path : controller_->joints) {
    Transform* t = path.empty() ? &transform() : transform().Find(path);
    joints_.push_back(t);
    rest_.push_back(t ? JointPose{t->localPosition, t->localRotation} : JointPose{});
  }
}

void Animator::SetTrigger(std::string_view name) {
  if (!IsTriggerSet(name)) triggers_.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) {
  std::erase_if(triggers_, [&](const std::string& t) { return t == name; });
}

bool Animator::IsTriggerSet(std::string_view name) const {
  return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

void Animator::SetBool(std::string_view name, bool value) {
  auto it = bools_.find(name);
  if (it == bools_.end())
    bools_.emplace(std::string(name), value);
  else
    it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::SetFloat(std::string_view name, float value) {
  // An infinite value used as a speed parameter would otherwise make the state's time infinite.
  if (!std::isfinite(value)) value = 0.f;
  auto it = floats_.find(name);
  if (it == floats_.end())
    floats_.emplace(std::string(name), value);
  else
    it->second = value;
}

float Animator::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.f : it->second;
}

const AnimatorState* Animator::State() const {
  if (!controller_ || state_ < 0 || state_ >= static_cast<int>(controller_->states.size())) return nullptr;
  return &controller_->states[static_cast<std::size_t>(state_)];
}

const std::string& Animator::currentState() const {
  static const std::string none;
  const AnimatorState* s = State();
  return s ? s->name : none;
}

float Animator::normalizedTime() const {
  const AnimatorState* s = State();
  // time_ runs on while a finished state holds its last pose, hence the cap: 3 s into a 2 s state
  // gives 1.
  return s && s->duration > 0.f ? std::min(1.f, time_ / s->duration) : 0.f;
}

float Animator::Duration(std::string_view state) const { return controller_ ? controller_->Duration(state) : 0.f; }

bool Animator::Play(std::string_view state, float crossFade) {
  if (!controller_) return false;
  const int i = IndexOf(*controller_, state);
  if (i < 0) return false;
  Enter(i, crossFade);
  return true;
}

// Writes no pose itself; the new state first shows at the next ApplyPose. A cross fade that is
// zero, negative or not finite cuts straight to it.
void Animator::Enter(int state, float crossFade) {
  state_ = state;
  time_ = 0.f;
  if (std::isfinite(crossFade) && crossFade > 0.f && !joints_.empty()) {
    // Blend away from exactly what the joints show now (mid-blend included).
    from_.resize(joints_.size());
    for (std::size_t i = 0; i < joints_.size(); ++i)
      from_[i] = joints_[i] ? JointPose{joints_[i]->localPosition, joints_[i]->localRotation} : rest_[i];
    fade_ = crossFade;
    fadeElapsed_ = 0.f;
  } else {
    fade_ = fadeElapsed_ = 0.f;
  }
}

// Every part that is set must agree. A transition with neither trigger nor conditions holds as
// soon as its `from` state is current.
bool Animator::Holds(const AnimatorTransition& t) const {
  if (!t.from.empty() && t.from != currentState()) return false;
  // Without this, a transition from any state whose condition stays true would restart its target
  // on every update.
  if (!t.canRestart && t.to == currentState()) return false;
  if (!t.trigger.empty() && !IsTriggerSet(t.trigger)) return false;
  for (const AnimatorCondition& c : t.conditions) {
    switch (c.kind) {
      case AnimatorCondition::Kind::IfTrue:
        if (!GetBool(c.parameter)) return false;
        break;
      case AnimatorCondition::Kind::IfFalse:
        if (GetBool(c.parameter)) return false;
        break;
      case AnimatorCondition::Kind::Greater:
        if (!(GetFloat(c.parameter) > c.threshold)) return false;
        break;
      case AnimatorCondition::Kind::Less:
        if (!(GetFloat(c.parameter) < c.threshold)) return false;
        break;
    }
  }
  return true;
}

void Animator::Pose(std::vector<JointPose>& out) const {
  // Starting from the rest pose means a joint the pose function leaves alone goes back to rest
  // instead of keeping what an earlier state gave it.
  out = rest_;
  const AnimatorState* s = State();
  if (!s || !s->pose) return;
  // A timed state that has run out holds its last pose.
  const float t = s->duration > 0.f ? std::min(time_, s->duration) : time_;
  s->pose(t, *this, out);
}

// Writes position and rotation of each joint that was found, so values set on a joint elsewhere
// last only until the next call. Scale is left alone.
void Animator::ApplyPose() {
  if (joints_.empty()) return;
  Pose(scratch_);
  const float w = fade_ > 0.f ? Smooth01(fadeElapsed_ / fade_) : 1.f;
  for (std::size_t i = 0; i < joints_.size(); ++i) {
    Transform* t = joints_[i];
    if (!t) continue;
    JointPose p = scratch_[i];
    if (w < 1.f && i < from_.size()) {
      p.position = glm::mix(from_[i].position, p.position, w);
      p.rotation = glm::slerp(from_[i].rotation, p.rotation, w);
    }
    t->localPosition = p.position;
    t->localRotation = glm::normalize(p.rotation);
  }
}

// Does nothing before a controller is set, since SetController enters the entry state itself.
// There is no blend, so the pose left from earlier use does not show through.
void Animator::OnEnable() {
  if (!controller_) return;
  triggers_.clear();
  int entry = IndexOf(*controller_, controller_->entry);
  if (entry < 0 && !controller_->states.empty()) entry = 0;
  Enter(entry, 0.f);
  ApplyPose();
}

void Animator::LateUpdate() {
  if (!controller_) return;
  // List order is priority, and at most one transition is taken per update. One whose target is
  // unknown is passed over, so it does not block a later match.
  for (const AnimatorTransition& t : controller_->transitions) {
    if (!Holds(t)) continue;
    const int to = IndexOf(*controller_, t.to);
    if (to < 0) continue;
    Enter(to, t.crossFade);
    break;
  }
  triggers_.clear();

  const float dt = world().time().deltaTime * (std::isfinite(speed) ? std::max(0.f, speed) : 0.f);
  if (const AnimatorState* s = State()) {
    float rate = 1.f;
    // A parameter of 1.5 with a scale of 0.5 gives a rate of 0.75, so a 0.02 s step adds 0.015 s.
    // A negative product stops the state's time rather than running it backwards.
    if (!s->speedParameter.empty()) rate = std::max(0.f, GetFloat(s->speedParameter) * s->speedScale);
    time_ += dt * rate;
    // Comes after the transitions, so one taken in this update wins over the ending state's
    // follower. The overshoot is dropped: a 0.5 s state that reaches 0.52 s starts its follower at
    // 0. A `next` that is unknown or names the state itself leaves the last pose held.
    if (s->duration > 0.f && time_ >= s->duration && !s->next.empty()) {
      const int next = IndexOf(*controller_, s->next);
      if (next >= 0 && next != state_) Enter(next, controller_->endCrossFade);
    }
  }
  // The fade advances by dt, not by the state's own rate, so a state whose speed parameter is 0
  // still blends in fully.
  if (fade_ > 0.f) {
    fadeElapsed_ += dt;
    if (fadeElapsed_ >= fade_) fade_ = fadeElapsed_ = 0.f;
  }
  ApplyPose();
}

}  // namespace tb
