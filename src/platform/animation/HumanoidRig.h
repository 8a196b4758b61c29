// The walkers' body: a simple humanoid rig of joint transforms and the poses it moves through.
//
//   HumanoidRig rig = BuildHumanoidRig(*customer);        // joints below the walker's object
//   auto* animator = customer->AddComponent<Animator>();
//   animator->SetController(MakeHumanoidController());    // share one controller between walkers
//   animator->SetTrigger("EnterLow");                     // wait animator->Duration("EnterLow") s
//
// The walker's object stands at the feet and faces -Z. Every joint's rest rotation is the identity;
// limbs hang from their joint along -Y (arms, legs) and the feet point along -Z, so meshes are
// built hanging below each joint. The hands (HandL, HandR) are where held things go.
//
// States (each also a trigger of the same name, from any state):
//   untimed   Idle1, Idle2, Walk (its pace follows the float "Speed", in m/s), CarryIdle, CarryWalk
//   picking   EnterLow/Mid/High, RepeatLow/Mid/High (end in the held pose at that height),
//             ExitLow/Mid/High (back to standing, then Idle1)
//   gestures  Give (holds the hand out), Cheer, Angry, Look, Talk, Scan, Bow, Throw (then Idle1)
// The timed states last exactly HumanoidTimings() says; walker code waits for those durations.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string_view>

namespace tb {

class AnimatorController;
class GameObject;
class Transform;

enum class HumanoidJoint {
  Hips, Torso, Head,
  UpperArmL, ForeArmL, HandL,
  UpperArmR, ForeArmR, HandR,
  UpperLegL, LowerLegL, FootL,
  UpperLegR, LowerLegR, FootR,
  Count
};
inline constexpr std::size_t kHumanoidJointCount = static_cast<std::size_t>(HumanoidJoint::Count);

// The joint's object name ("Hips", "UpperArm.L", ...).
const char* HumanoidJointName(HumanoidJoint joint);

// Bone lengths and offsets in metres.
struct HumanoidDimensions {
  float upperLeg = 0.44f, lowerLeg = 0.42f, ankleHeight = 0.06f, footLength = 0.24f;
  float hipWidth = 0.20f;       // between the leg joints
  float waist = 0.08f;          // hips joint to torso joint
  float torsoLength = 0.50f;    // torso joint to the neck (the head joint)
  float shoulderHeight = 0.44f; // torso joint to the shoulders
  float shoulderWidth = 0.38f;  // between the arm joints
  float upperArm = 0.29f, foreArm = 0.26f, hand = 0.08f;
  float headSize = 0.22f;

  float hipHeight() const { return upperLeg + lowerLeg + ankleHeight; }
  // Proportions of an adult `meters` tall.
  static HumanoidDimensions ForHeight(float meters);
};

struct HumanoidRig {
  std::array<Transform*, kHumanoidJointCount> joints{};
  HumanoidDimensions size;
  Transform* joint(HumanoidJoint j) const { return joints[static_cast<std::size_t>(j)]; }
};

// Creates the joint objects below `root` (which stays at the feet) and returns them.
HumanoidRig BuildHumanoidRig(GameObject& root, const HumanoidDimensions& size = HumanoidDimensions::ForHeight(1.75f));

// The walkers' state machine over the rig's joints, with every state above. Build one and share it.
std::shared_ptr<AnimatorController> MakeHumanoidController();

// The pace the walk cycle is drawn for (the "Speed" it starts with), m/s.
inline constexpr float kHumanoidWalkSpeed = 1.3f;

struct HumanoidTiming {
  const char* state;
  float seconds;
};
// Every timed state and its duration.
std::span<const HumanoidTiming> HumanoidTimings();
// The duration of a timed state, 0 for any other name.
float HumanoidDuration(std::string_view state);

}  // namespace tb
