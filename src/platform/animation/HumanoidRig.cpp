/*
 * Computes the walkers' poses as joint angles from time and walking speed, and wires them into an
 * animator state machine. A pose function returns Angles, built from sines or blended between key
 * poses by Keys and Mix, and Write turns them into joint rotations and a hip height.
 * MakeHumanoidController wraps these functions as states and takes the timed states' lengths from
 * kTimings. BuildHumanoidRig creates the matching joint objects from the same name table. The pose
 * functions keep nothing between calls, so one controller can serve many walkers.
 */
#include "platform/animation/HumanoidRig.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace tb {

namespace {

using J = HumanoidJoint;
std::size_t I(J j) { return static_cast<std::size_t>(j); }

// Indexed by HumanoidJoint, so the order must follow the enum. The rig names its objects and the
// controller lists its joints from this table.
constexpr const char* kJointNames[kHumanoidJointCount] = {
    "Hips",       "Torso",      "Head",   "UpperArm.L", "ForeArm.L", "Hand.L",     "UpperArm.R", "ForeArm.R",
    "Hand.R",     "UpperLeg.L", "LowerLeg.L", "Foot.L", "UpperLeg.R", "LowerLeg.R", "Foot.R"};

// The walkers' timed states. The picking and gesture times are the ones the walkers wait for.
constexpr HumanoidTiming kTimings[] = {
    {"EnterLow", 1.25f},  {"EnterMid", 0.95f},  {"EnterHigh", 1.16f}, {"RepeatLow", 0.6f},
    {"RepeatMid", 0.85f}, {"RepeatHigh", 1.1f}, {"ExitLow", 1.03f},   {"ExitMid", 0.43f},
    {"ExitHigh", 0.58f},  {"Cheer", 2.43f},     {"Angry", 2.04f},     {"Look", 3.42f},
    {"Give", 1.23f},      {"Scan", 0.81f},      {"Bow", 2.74f},       {"Talk", 2.0f},
    {"Throw", 0.6f},
};

constexpr float kPi = 3.14159265f;
constexpr float kTau = 2.f * kPi;
float Rad(float degrees) { return degrees * kPi / 180.f; }
float Smooth(float u) {
  u = std::clamp(u, 0.f, 1.f);
  return u * u * (3.f - 2.f * u);
}
// 0 -> 1 over `in` seconds, 1 -> 0 over the last `out` seconds of `length`.
float Envelope(float t, float length, float in, float out) {
  // Both ramps are clamped, so the product is 0 at or beyond either end. With length 2.43, in 0.3
  // and out 0.4, t = 0.15 gives 0.5 * 1 and t = 2.23 gives 1 * 0.5.
  return Smooth(t / in) * Smooth((length - t) / out);
}

// ---- The pose as joint angles (degrees) --------------------------------------------------------

struct Arm {
  float pitch = 0.f;  // forward swing
  float roll = 5.f;   // out to the side
  float yaw = 0.f;    // twist
  float elbow = 10.f; // bend
  float wrist = 0.f;
};
struct Leg {
  float pitch = 0.f;  // thigh forward
  float roll = 0.f;   // out to the side
  float knee = 0.f;   // bend
  float ankle = 0.f;  // toes up (the foot is otherwise kept level)
};
struct Angles {
  float rise = 0.f;  // metres above where the legs put the hips (tiptoe, hops)
  float hipsYaw = 0.f, hipsRoll = 0.f;
  float torsoPitch = 0.f, torsoYaw = 0.f, torsoRoll = 0.f;  // pitch: lean forward
  float headPitch = 0.f, headYaw = 0.f, headRoll = 0.f;     // pitch: look down
  Arm armL, armR;
  Leg legL, legR;
};
// Mix treats Angles as a flat array of floats, so every member, nested ones included, has to be a
// float.
static_assert(std::is_trivially_copyable_v<Angles> && sizeof(Angles) % sizeof(float) == 0);
constexpr std::size_t kAngleCount = sizeof(Angles) / sizeof(float);

// Blends each angle linearly: w = 0 gives a, w = 1 gives b. A new float field in Angles is blended
// without a change here.
Angles Mix(const Angles& a, const Angles& b, float w) {
  float fa[kAngleCount], fb[kAngleCount];
  std::memcpy(fa, &a, sizeof a);
  std::memcpy(fb, &b, sizeof b);
  for (std::size_t i = 0; i < kAngleCount; ++i) fa[i] += (fb[i] - fa[i]) * w;
  Angles out;
  std::memcpy(&out, fa, sizeof out);
  return out;
}

struct Key {
  float at;  // 0..1 of the state's duration
  Angles pose;
};
// Smoothly through the keys at normalised time u.
Angles Keys(std::initializer_list<Key> keys, float u) {
  // The list needs at least one key and must be sorted by `at`. Outside its range the first or
  // last pose holds.
  const Key* prev = keys.begin();
  if (u <= prev->at) return prev->pose;
  for (const Key* k = keys.begin() + 1; k != keys.end(); ++k) {
    // The easing starts anew in each segment, so the motion comes to rest at every key, and two
    // neighbouring keys with equal poses make a hold. Between keys at 0.65 and 1, u = 0.825 is
    // halfway and gets weight 0.5.
    if (u <= k->at) return Mix(prev->pose, k->pose, Smooth((u - prev->at) / std::max(1e-4f, k->at - prev->at)));
    prev = k;
  }
  return prev->pose;
}

// With limbs hanging along -Y and the body facing -Z, a positive turn about X swings a limb
// forward but tips the upright torso and head back, which is why Write negates their pitch. A
// positive turn about Y goes to the left.
Quat Rx(float d) { return glm::angleAxis(Rad(d), Vec3(1.f, 0.f, 0.f)); }
Quat Ry(float d) { return glm::angleAxis(Rad(d), Vec3(0.f, 1.f, 0.f)); }
Quat Rz(float d) { return glm::angleAxis(Rad(d), Vec3(0.f, 0.f, 1.f)); }

// Writes the angles onto the joints. The hips sink as far as the longer leg needs, so the feet stay
// on the floor whatever the legs do.
void Write(const Angles& a, std::span<JointPose> pose) {
  // The angles go on top of what the span holds, so it must arrive with the rest pose; writing
  // twice would add them twice. A span that is too short is left untouched.
  if (pose.size() < kHumanoidJointCount) return;
  auto& p = pose;
  // Bone lengths are read from the joints' own offsets, so one controller fits rigs of different
  // sizes. The left leg stands for both, as they are built alike.
  const float upper = glm::length(p[I(J::LowerLegL)].position);
  const float lower = glm::length(p[I(J::FootL)].position);
  auto reach = [&](const Leg& l) {
    // Height from hip to ankle. The knee folds backwards, so the shin's angle to the vertical is
    // the thigh's pitch minus the knee bend.
    return upper * std::cos(Rad(l.pitch)) * std::cos(Rad(l.roll)) + lower * std::cos(Rad(l.pitch - l.knee));
  };
  // The leg that reaches further sets the height. Crouching with pitch 75, knee 105 and roll 6 on
  // bones of 0.44 and 0.42 m leaves a reach of about 0.48 m, so the hips drop about 0.38 m.
  const float drop = upper + lower - std::max(reach(a.legL), reach(a.legR));
  p[I(J::Hips)].position.y += a.rise - drop;
  p[I(J::Hips)].rotation = p[I(J::Hips)].rotation * Ry(a.hipsYaw) * Rz(a.hipsRoll);
  p[I(J::Torso)].rotation = p[I(J::Torso)].rotation * Ry(a.torsoYaw) * Rx(-a.torsoPitch) * Rz(a.torsoRoll);
  p[I(J::Head)].rotation = p[I(J::Head)].rotation * Ry(a.headYaw) * Rx(-a.headPitch) * Rz(a.headRoll);

  auto arm = [&](const Arm& m, J upperJ, J foreJ, J handJ, float side) {
    // The rightmost turn acts first: twist about the limb's own axis, then the swing, then the
    // roll. `side` mirrors roll and yaw, so the same positive angles serve both arms.
    p[I(upperJ)].rotation = p[I(upperJ)].rotation * Rz(side * m.roll) * Rx(m.pitch) * Ry(side * m.yaw);
    p[I(foreJ)].rotation = p[I(foreJ)].rotation * Rx(m.elbow);
    p[I(handJ)].rotation = p[I(handJ)].rotation * Rx(m.wrist);
  };
  arm(a.armL, J::UpperArmL, J::ForeArmL, J::HandL, -1.f);
  arm(a.armR, J::UpperArmR, J::ForeArmR, J::HandR, 1.f);

  auto leg = [&](const Leg& l, J upperJ, J lowerJ, J footJ, float side) {
    p[I(upperJ)].rotation = p[I(upperJ)].rotation * Rz(side * l.roll) * Rx(l.pitch);
    p[I(lowerJ)].rotation = p[I(lowerJ)].rotation * Rx(-l.knee);
    // Level with the floor, then the ankle's own angle.
    p[I(footJ)].rotation = p[I(footJ)].rotation * Rx(l.knee - l.pitch + l.ankle);
  };
  leg(a.legL, J::UpperLegL, J::LowerLegL, J::FootL, -1.f);
  leg(a.legR, J::UpperLegR, J::LowerLegR, J::FootR, 1.f);
}

// ---- Poses ----------------------------------------------------------------------------------------

Angles Stand() { return {}; }

// Adds to the pose, so a torso pitch or arm pitch assigned after this call would wipe out the
// breathing. One breath takes 4 seconds.
void Breathe(Angles& a, float t) {
  const float b = std::sin(kTau * t / 4.f);
  a.torsoPitch += 1.5f * b;
  a.armL.pitch += 1.5f * b;
  a.armR.pitch += 1.5f * b;
}

Angles Idle1(float t) {
  Angles a = Stand();
  Breathe(a, t);
  a.headYaw = 6.f * std::sin(kTau * t / 7.f);
  a.headPitch = 2.f * std::sin(kTau * t / 5.f);
  return a;
}

Angles Idle2(float t) {
  Angles a = Stand();
  Breathe(a, t);
  a.hipsRoll = 3.f;
  a.torsoRoll = -2.f;
  // The right leg stays almost straight and so remains the longer one, which makes it set the hip
  // height in Write.
  a.legL.pitch = 8.f;
  a.legL.knee = 16.f;
  a.legR.roll = 2.f;
  a.armL.roll = 9.f;
  a.headYaw = 25.f * std::sin(kTau * t / 6.f);
  return a;
}

Arm CarryArm() {
  Arm m;
  m.pitch = 50.f;
  m.roll = 10.f;
  m.elbow = 45.f;
  return m;
}

// One stride cycle takes a second at the walk speed the cycle is drawn for.
Angles Walk(float t, float speed) {
  // At 1.3 m/s this is 1; at 2.6 m/s it is held at 1.5, so beyond the limits the step size no
  // longer follows the speed.
  const float stride = std::clamp(speed / kHumanoidWalkSpeed, 0.4f, 1.5f);
  const float phi = kTau * t;
  const float s = std::sin(phi);
  const float swing = 24.f * stride;
  const float kneeLift = 20.f + 30.f * stride;
  Angles a = Stand();
  a.legL.pitch = swing * s;
  // The cosine is positive while this thigh swings forward, so the knee lifts the foot then and
  // stays at 5 degrees on the way back. At stride 1 it peaks at 5 + 50 = 55 degrees. The max is
  // needed because std::pow of a negative base to the power 1.5 is NaN.
  a.legL.knee = 5.f + kneeLift * std::pow(std::max(0.f, std::cos(phi)), 1.5f);
  a.legR.pitch = -swing * s;
  a.legR.knee = 5.f + kneeLift * std::pow(std::max(0.f, -std::cos(phi)), 1.5f);
  a.armL.pitch = -0.7f * swing * s;
  a.armR.pitch = 0.7f * swing * s;
  a.armL.elbow = 15.f + 10.f * std::max(0.f, -s);
  a.armR.elbow = 15.f + 10.f * std::max(0.f, s);
  // The torso hangs from the hips, so the turns add up: at stride 1 the extremes of 5 and -4 leave
  // the shoulders turned by just 1 degree.
  a.torsoYaw = 5.f * stride * s;
  a.hipsYaw = -4.f * stride * s;
  a.torsoPitch = 4.f;
  a.headPitch = -2.f;
  return a;
}

Angles CarryWalk(float t, float speed) {
  Angles a = Walk(t, speed);
  a.armL = a.armR = CarryArm();
  // Twice the stride frequency gives one bob per step. It is added after the arms are replaced, or
  // it would be lost.
  const float bob = 2.f * std::sin(2.f * kTau * t);
  a.armL.pitch += bob;
  a.armR.pitch += bob;
  a.torsoYaw *= 0.4f;
  a.torsoPitch = -2.f;
  return a;
}

Angles CarryIdle(float t) {
  Angles a = Idle1(t);
  a.armL = a.armR = CarryArm();
  return a;
}

enum class Height { Low, Mid, High };

// Arm stretched out to the shelf.
Angles Reach(Height h) {
  Angles a = Stand();
  switch (h) {
    case Height::Low:
      a.legL.pitch = a.legR.pitch = 75.f;
      a.legL.knee = a.legR.knee = 105.f;
      a.legL.roll = a.legR.roll = 6.f;
      a.torsoPitch = 40.f;
      a.headPitch = 15.f;
      // The braces follow Arm's field order: pitch, roll, yaw, elbow, wrist. Reordering those
      // fields would change these poses without a compile error.
      a.armR = {70.f, 8.f, 0.f, 5.f, 10.f};
      a.armL = {40.f, 8.f, 0.f, 40.f, 0.f};
      break;
    case Height::Mid:
      a.torsoPitch = 12.f;
      a.headPitch = 5.f;
      a.legL.pitch = 10.f;
      a.legL.knee = 5.f;
      a.armR = {85.f, 5.f, 0.f, 5.f, 0.f};
      break;
    case Height::High:
      // Write keeps the feet level, so tiptoe takes two settings: the ankles point the toes down
      // and rise lifts the body.
      a.rise = 0.05f;
      a.legL.ankle = a.legR.ankle = -15.f;
      a.torsoPitch = -6.f;
      a.headPitch = -30.f;
      a.armR = {165.f, 10.f, 0.f, 8.f, 0.f};
      break;
  }
  return a;
}

// Holding what was taken, still at the shelf's height.
Angles Ready(Height h) {
  // Starting from Reach keeps whatever the cases leave alone, such as the crouched legs at Low;
  // High has to undo its tiptoe explicitly.
  Angles a = Reach(h);
  switch (h) {
    case Height::Low:
      a.torsoPitch = 25.f;
      a.armR = {40.f, 8.f, 0.f, 75.f, 0.f};
      break;
    case Height::Mid:
      a.torsoPitch = 5.f;
      a.armR = {35.f, 8.f, 0.f, 85.f, 0.f};
      break;
    case Height::High:
      a.rise = 0.f;
      a.legL.ankle = a.legR.ankle = 0.f;
      a.torsoPitch = 0.f;
      a.headPitch = -10.f;
      a.armR = {60.f, 8.f, 0.f, 95.f, 0.f};
      break;
  }
  return a;
}

Angles Enter(Height h, float u) {
  // Reach appears twice to hold the arm out: in EnterLow's 1.25 s that lasts from 0.625 s to about
  // 0.81 s. Ending in Ready lets Repeat and Exit, which begin there, follow without a jump.
  return Keys({{0.f, Stand()}, {0.5f, Reach(h)}, {0.65f, Reach(h)}, {1.f, Ready(h)}}, u);
}
Angles Repeat(Height h, float u) {
  return Keys({{0.f, Ready(h)}, {0.45f, Reach(h)}, {0.6f, Reach(h)}, {1.f, Ready(h)}}, u);
}
Angles Exit(Height h, float u) { return Keys({{0.f, Ready(h)}, {1.f, Stand()}}, u); }

Angles GiveOut() {
  Angles a = Stand();
  a.torsoPitch = 6.f;
  a.armR = {65.f, 5.f, 0.f, 25.f, -10.f};
  return a;
}

Angles Cheer(float t, float length) {
  const float e = Envelope(t, length, 0.3f, 0.4f);
  // The absolute value folds both halves of the sine upwards, so 0.8 cycles a second make 1.6
  // pumps a second.
  const float pump = std::abs(std::sin(kTau * 0.8f * t));
  Angles up = Stand();
  up.armL = up.armR = {160.f - 20.f * pump, 25.f, 0.f, 25.f, 0.f};
  up.headPitch = -12.f;
  up.rise = 0.05f * pump;
  up.legL.ankle = up.legR.ankle = -10.f * pump;
  return Mix(Stand(), up, e);
}

Angles Angry(float t, float length) {
  const float e = Envelope(t, length, 0.25f, 0.35f);
  Angles a = Stand();
  a.armL = a.armR = {-10.f, 40.f, 0.f, 100.f, 0.f};  // hands on the hips
  a.torsoPitch = -4.f;
  a.headYaw = 22.f * std::sin(kTau * 2.f * t);
  a.headPitch = 6.f;
  return Mix(Stand(), a, e);
}

Angles Look(float t, float length) {
  Angles chin = Stand();
  chin.armR = {30.f, 10.f, 0.f, 130.f, 0.f};
  chin.headPitch = 5.f;
  Angles left = chin, right = chin;
  left.headYaw = 45.f;
  left.torsoYaw = 10.f;
  right.headYaw = -45.f;
  right.torsoYaw = -10.f;
  // Key times are shares of the state: over 3.42 s the left look is held from about 1.20 s to 1.54
  // s.
  return Keys({{0.f, Stand()}, {0.12f, chin}, {0.35f, left}, {0.45f, left}, {0.7f, right}, {0.8f, right},
               {1.f, Stand()}},
              t / length);
}

Angles Talk(float t, float length) {
  const float e = Envelope(t, length, 0.25f, 0.3f);
  Angles a = Stand();
  a.armR = {35.f + 15.f * std::sin(kTau * 1.3f * t), 10.f, 0.f, 70.f, 0.f};
  a.armL = {25.f + 12.f * std::sin(kTau * 1.1f * t + 1.f), 10.f, 0.f, 60.f, 0.f};
  a.headPitch = 5.f * std::sin(kTau * 1.7f * t);
  return Mix(Stand(), a, e);
}

Angles Scan(float u) {
  Angles a = Stand();
  a.torsoPitch = 10.f;
  a.armR = {45.f, 8.f, 0.f, 55.f, 0.f};
  a.armL = {40.f, 8.f, 0.f, 60.f, 0.f};
  Angles pick = a, past = a;
  pick.torsoYaw = 25.f;
  past.torsoYaw = -15.f;
  return Keys({{0.f, Stand()}, {0.35f, pick}, {0.7f, past}, {1.f, Stand()}}, u);
}

Angles Bow(float u) {
  Angles down = Stand();
  down.torsoPitch = 50.f;
  down.headPitch = 10.f;
  down.armL.pitch = down.armR.pitch = 15.f;
  return Keys({{0.f, Stand()}, {0.3f, down}, {0.65f, down}, {1.f, Stand()}}, u);
}

Angles Throw(float u) {
  Angles carry = Stand();
  carry.armL = carry.armR = CarryArm();
  Angles out = Stand();
  out.armL = out.armR = {110.f, 5.f, 0.f, 0.f, 0.f};
  out.torsoPitch = -5.f;
  // Begins in the carrying pose to follow on from the carry states. Over 0.6 s the arms are fully
  // out after 0.21 s.
  return Keys({{0.f, carry}, {0.35f, out}, {1.f, Stand()}}, u);
}

// From any state into `name` when the trigger of the same name is set.
AnimatorTransition OnTrigger(const char* name, float crossFade, bool canRestart) {
  AnimatorTransition t;
  t.to = name;
  t.trigger = name;
  t.crossFade = crossFade;
  t.canRestart = canRestart;
  return t;
}

}  // namespace

const char* HumanoidJointName(HumanoidJoint joint) {
  const auto i = static_cast<std::size_t>(joint);
  // Count and values outside the enum give the fallback; a negative one becomes a huge index and
  // fails the same test.
  return i < kHumanoidJointCount ? kJointNames[i] : "";
}

HumanoidDimensions HumanoidDimensions::ForHeight(float meters) {
  HumanoidDimensions d;
  if (!std::isfinite(meters) || meters <= 0.f) return d;
  // The default lengths belong to 1.75 m, so 1.40 m scales them by 0.8 and the hip height goes
  // from 0.92 to 0.736 m. A new length field must join the list below to be scaled.
  const float s = meters / 1.75f;
  for (float* f : {&d.upperLeg, &d.lowerLeg, &d.ankleHeight, &d.footLength, &d.hipWidth, &d.waist, &d.torsoLength,
                   &d.shoulderHeight, &d.shoulderWidth, &d.upperArm, &d.foreArm, &d.hand, &d.headSize})
    *f *= s;
  return d;
}

HumanoidRig BuildHumanoidRig(GameObject& root, const HumanoidDimensions& d) {
  HumanoidRig rig;
  rig.size = d;
  World& world = root.world();
  auto make = [&](J j, Transform* parent, Vec3 at) {
    // The rig keeps plain pointers and owns nothing, so it is usable only as long as the joint
    // objects live.
    Transform& t = world.CreateObject(kJointNames[I(j)], parent)->transform;
    t.localPosition = at;
    rig.joints[I(j)] = &t;
    return &t;
  };
  // Parents are made before their children, and each offset is relative to the parent. With the
  // default sizes the hips sit at 0.92 m, and the leg bones bring the foot joint down to 0.06 m,
  // the ankle height.
  Transform* hips = make(J::Hips, &root.transform, {0.f, d.hipHeight(), 0.f});
  Transform* torso = make(J::Torso, hips, {0.f, d.waist, 0.f});
  make(J::Head, torso, {0.f, d.torsoLength, 0.f});
  for (float side : {-1.f, 1.f}) {
    const bool left = side < 0.f;
    Transform* upper = make(left ? J::UpperArmL : J::UpperArmR, torso, {side * d.shoulderWidth / 2.f, d.shoulderHeight, 0.f});
    Transform* fore = make(left ? J::ForeArmL : J::ForeArmR, upper, {0.f, -d.upperArm, 0.f});
    make(left ? J::HandL : J::HandR, fore, {0.f, -d.foreArm, 0.f});
    Transform* thigh = make(left ? J::UpperLegL : J::UpperLegR, hips, {side * d.hipWidth / 2.f, 0.f, 0.f});
    Transform* shin = make(left ? J::LowerLegL : J::LowerLegR, thigh, {0.f, -d.upperLeg, 0.f});
    make(left ? J::FootL : J::FootR, shin, {0.f, -d.lowerLeg, 0.f});
  }
  return rig;
}

std::span<const HumanoidTiming> HumanoidTimings() { return kTimings; }

float HumanoidDuration(std::string_view state) {
  for (const HumanoidTiming& t : kTimings)
    if (state == t.state) return t.seconds;
  return 0.f;
}

std::shared_ptr<AnimatorController> MakeHumanoidController() {
  auto c = std::make_shared<AnimatorController>();
  // This sets the joint order that Write relies on when it indexes the pose span by HumanoidJoint.
  for (const char* name : kJointNames) c->joints.emplace_back(name);
  c->entry = "Idle1";
  c->floatDefaults["Speed"] = kHumanoidWalkSpeed;
  c->endCrossFade = 0.25f;

  auto pose = [](auto fn) {
    return [fn](float t, const Animator& anim, std::span<JointPose> out) { Write(fn(t, anim), out); };
  };
  auto untimed = [&](const char* name, auto fn, std::string speedParameter = "") {
    AnimatorState s;
    s.name = name;
    s.pose = pose(fn);
    if (!speedParameter.empty()) {
      s.speedParameter = std::move(speedParameter);
      // Multiplied by "Speed" this gives the pace: 1.3 m/s yields 1, or one stride cycle a second.
      s.speedScale = 1.f / kHumanoidWalkSpeed;
    }
    c->AddState(std::move(s));
    c->AddTransition(OnTrigger(name, 0.25f, false));
  };
  auto timed = [&](const char* name, auto fn, const char* next) {
    // The name must be listed in kTimings; otherwise the length is 0, and the pose functions
    // divide by it.
    const float length = HumanoidDuration(name);
    AnimatorState s;
    s.name = name;
    s.duration = length;
    s.next = next;
    s.pose = pose([fn, length](float t, const Animator&) { return fn(t, length); });
    c->AddState(std::move(s));
    c->AddTransition(OnTrigger(name, 0.15f, true));
  };

  untimed("Idle1", [](float t, const Animator&) { return Idle1(t); });
  untimed("Idle2", [](float t, const Animator&) { return Idle2(t); });
  untimed("Walk", [](float t, const Animator& a) { return Walk(t, a.GetFloat("Speed")); }, "Speed");
  untimed("CarryIdle", [](float t, const Animator&) { return CarryIdle(t); });
  untimed("CarryWalk", [](float t, const Animator& a) { return CarryWalk(t, a.GetFloat("Speed")); }, "Speed");

  const struct {
    Height h;
    const char* enter;
    const char* repeat;
    const char* exit;
  } heights[] = {{Height::Low, "EnterLow", "RepeatLow", "ExitLow"},
                 {Height::Mid, "EnterMid", "RepeatMid", "ExitMid"},
                 {Height::High, "EnterHigh", "RepeatHigh", "ExitHigh"}};
  for (const auto& k : heights) {
    // The closures capture this copy by value because they outlive the `heights` table.
    const Height h = k.h;
    timed(k.enter, [h](float t, float len) { return Enter(h, t / len); }, "");
    timed(k.repeat, [h](float t, float len) { return Repeat(h, t / len); }, "");
    timed(k.exit, [h](float t, float len) { return Exit(h, t / len); }, "Idle1");
  }
  // The last key lies at 0.45, about 0.55 s in; from there Keys holds the hand out.
  timed("Give", [](float t, float len) { return Keys({{0.f, Stand()}, {0.45f, GiveOut()}}, t / len); }, "");
  timed("Cheer", [](float t, float len) { return Cheer(t, len); }, "Idle1");
  timed("Angry", [](float t, float len) { return Angry(t, len); }, "Idle1");
  timed("Look", [](float t, float len) { return Look(t, len); }, "Idle1");
  timed("Talk", [](float t, float len) { return Talk(t, len); }, "Idle1");
  timed("Scan", [](float t, float len) { return Scan(t / len); }, "Idle1");
  timed("Bow", [](float t, float len) { return Bow(t / len); }, "Idle1");
  timed("Throw", [](float t, float len) { return Throw(t / len); }, "Idle1");
  return c;
}

}  // namespace tb
