/*
 * Checks the walking figure's joint tree and its animation states by running a small world frame
 * by frame and reading joint positions back. Most tests build a Walker, set a trigger or play a
 * state, advance the world by whole frames, then look at the state's name, its time or where hands
 * and feet are. A trigger takes effect in the next step, so at least one step must come between
 * setting it and checking the state. The last test goes through the object pool instead, to see
 * that a reused figure keeps nothing of its former life.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/animation/HumanoidRig.h"
#include "platform/core/World.h"

using namespace tb;

namespace {

constexpr float kDt = 1.f / 60.f;

// Rounds to whole frames: 0.3 s becomes 18 steps. Cutting off instead could lose a frame when the
// division lands just below a whole number.
void Advance(World& w, float seconds) {
  const int frames = static_cast<int>(std::lround(seconds / kDt));
  for (int i = 0; i < frames; ++i) w.Step(kDt);
}

struct Walker {
  Walker() {
    body = world.CreateObject("Customer");
    // Away from the origin and turned by 90 degrees, so a mix-up of world and local axes would
    // show in the measurements. The height stays 0, which lets Y be read as height above the
    // floor.
    body->transform.localPosition = {3.f, 0.f, -2.f};
    body->transform.localRotation = QuatFromYaw(90.f);
    // The rig comes before the controller so that the joints are already there to be found by
    // name.
    rig = BuildHumanoidRig(*body);
    animator = body->AddComponent<Animator>();
    animator->SetController(MakeHumanoidController());
    world.Start();
  }
  float Y(HumanoidJoint j) const { return rig.joint(j)->Position().y; }
  float LowerFoot() const { return std::min(Y(HumanoidJoint::FootL), Y(HumanoidJoint::FootR)); }
  // How far in front of the walker a joint is.
  float Ahead(HumanoidJoint j) const {
    // Projects the offset onto the facing direction, so sideways distance drops out and a joint
    // behind the walker gives a negative value.
    return glm::dot(rig.joint(j)->Position() - body->transform.Position(), body->transform.Forward());
  }
  World world;
  GameObject* body = nullptr;
  HumanoidRig rig;
  Animator* animator = nullptr;
};

}  // namespace

TEST(HumanoidRig, BuildsTheJointTreeBelowTheWalker) {
  World world;
  GameObject* root = world.CreateObject("Walker");
  const HumanoidRig rig = BuildHumanoidRig(*root, HumanoidDimensions::ForHeight(1.6f));
  for (std::size_t i = 0; i < kHumanoidJointCount; ++i) {
    ASSERT_NE(rig.joints[i], nullptr);
    EXPECT_EQ(rig.joints[i]->gameObject().name, HumanoidJointName(static_cast<HumanoidJoint>(i)));
    // IsChildOf accepts deeper descendants too: the right hand passes for the root here and for
    // the torso below.
    EXPECT_TRUE(rig.joints[i]->IsChildOf(root->transform));
  }
  EXPECT_EQ(root->transform.Find("Hand.R"), rig.joint(HumanoidJoint::HandR));
  EXPECT_TRUE(rig.joint(HumanoidJoint::HandR)->IsChildOf(*rig.joint(HumanoidJoint::Torso)));
  EXPECT_TRUE(rig.joint(HumanoidJoint::FootL)->IsChildOf(*rig.joint(HumanoidJoint::Hips)));
  // The root stands at the origin, so world heights can be compared directly with the rig's own
  // sizes.
  EXPECT_NEAR(rig.joint(HumanoidJoint::Hips)->Position().y, rig.size.hipHeight(), 1e-5f);
  EXPECT_NEAR(rig.joint(HumanoidJoint::FootR)->Position().y, rig.size.ankleHeight, 1e-5f);
  EXPECT_LT(rig.size.upperLeg, HumanoidDimensions{}.upperLeg);  // shorter than the default 1.75 m
  // The left limbs are on the left (-X), the right ones on the right.
  EXPECT_LT(rig.joint(HumanoidJoint::UpperArmL)->Position().x, 0.f);
  EXPECT_GT(rig.joint(HumanoidJoint::UpperLegR)->Position().x, 0.f);
}

TEST(HumanoidAnimator, TimedStatesLastTheDurationsTheWalkersWaitFor) {
  struct Case {
    const char* state;
    float seconds;
    const char* after;  // the state it is in once its time is up
  };
  // The Enter, Repeat and Give states name themselves as what follows: they hold their last pose
  // until another trigger comes. The others return to Idle1 by themselves.
  const Case cases[] = {
      {"EnterLow", 1.25f, "EnterLow"},   {"EnterMid", 0.95f, "EnterMid"},   {"EnterHigh", 1.16f, "EnterHigh"},
      {"RepeatLow", 0.6f, "RepeatLow"},  {"RepeatMid", 0.85f, "RepeatMid"}, {"RepeatHigh", 1.1f, "RepeatHigh"},
      {"ExitLow", 1.03f, "Idle1"},       {"ExitMid", 0.43f, "Idle1"},       {"ExitHigh", 0.58f, "Idle1"},
      {"Cheer", 2.43f, "Idle1"},         {"Angry", 2.04f, "Idle1"},         {"Look", 3.42f, "Idle1"},
      {"Scan", 0.81f, "Idle1"},          {"Give", 1.23f, "Give"},           {"Bow", 2.74f, "Idle1"},
  };
  for (const Case& c : cases) {
    Walker w;
    EXPECT_FLOAT_EQ(w.animator->Duration(c.state), c.seconds) << c.state;
    // The duration is available from the controller and from a free function, and the two must
    // agree.
    EXPECT_FLOAT_EQ(HumanoidDuration(c.state), c.seconds) << c.state;
    w.animator->SetTrigger(c.state);
    w.world.Step(kDt);
    EXPECT_EQ(w.animator->currentState(), c.state);
    // Stops about two frames before the end, and the next advance goes about one frame past it.
    // For EnterMid, 0.95 s is 57 frames: the checks fall at frames 55 and 58.
    Advance(w.world, c.seconds - 3 * kDt);
    EXPECT_EQ(w.animator->currentState(), c.state) << "left too early";
    Advance(w.world, 3 * kDt);
    EXPECT_EQ(w.animator->currentState(), c.after) << c.state;
  }
}

TEST(HumanoidAnimator, PickingRunsEnterRepeatExitAndLoopsNeverRestart) {
  Walker w;
  w.animator->SetTrigger("Walk");
  Advance(w.world, 0.3f);
  w.animator->SetTrigger("Walk");  // already walking: goes on
  w.world.Step(kDt);
  // Nineteen frames have run, about 0.317 s. A restart would have put the time back to almost
  // nothing.
  EXPECT_GT(w.animator->stateTime(), 0.3f);

  w.animator->SetTrigger("EnterMid");
  // Longer than EnterMid's 0.95 s, so the repeat starts from the held pose.
  Advance(w.world, 1.f);
  w.animator->SetTrigger("RepeatMid");
  // Stops inside the 0.85 s repeat, so the next trigger has to restart a state that is still
  // running.
  Advance(w.world, 0.5f);
  w.animator->SetTrigger("RepeatMid");  // a third unit: the repeat starts over
  w.world.Step(kDt);
  EXPECT_EQ(w.animator->currentState(), "RepeatMid");
  EXPECT_LT(w.animator->stateTime(), 0.05f);
  w.animator->SetTrigger("ExitMid");
  Advance(w.world, 0.5f);
  EXPECT_EQ(w.animator->currentState(), "Idle1");
}

TEST(HumanoidAnimator, FeetStayOnTheFloorInEveryPose) {
  const char* states[] = {"Idle1", "Idle2", "Walk", "CarryWalk", "EnterLow", "EnterMid", "Bow", "Cheer"};
  for (const char* state : states) {
    Walker w;
    w.animator->Play(state);
    for (int i = 0; i < 12; ++i) {
      Advance(w.world, 0.1f);
      // The foot joint sits at the ankle, so a foot flat on the floor reads ankleHeight, not 0.
      const float floor = w.rig.size.ankleHeight;
      // Hops and tiptoes lift a little; nothing sinks into the floor.
      EXPECT_GT(w.LowerFoot(), floor - 0.01f) << state << " at " << w.animator->stateTime();
      EXPECT_LT(w.LowerFoot(), floor + 0.07f) << state << " at " << w.animator->stateTime();
    }
  }
}

TEST(HumanoidAnimator, ReachesMatchTheShelfHeights) {
  // The hand at the moment of the grab, for each height.
  auto handAtGrab = [](const char* enter, float* ahead) {
    Walker w;
    w.animator->SetTrigger(enter);
    // The grab is taken at 58% of the reach, about 0.73 s into EnterLow's 1.25 s. Moving that
    // moment in the poses means changing this fraction as well.
    Advance(w.world, 0.58f * HumanoidDuration(enter));
    *ahead = w.Ahead(HumanoidJoint::HandR);
    return w.Y(HumanoidJoint::HandR);
  };
  float aheadLow, aheadMid, aheadHigh;
  const float low = handAtGrab("EnterLow", &aheadLow);
  const float mid = handAtGrab("EnterMid", &aheadMid);
  const float high = handAtGrab("EnterHigh", &aheadHigh);
  EXPECT_LT(low, 0.6f);
  EXPECT_GT(mid, 1.1f);
  EXPECT_LT(mid, 1.6f);
  EXPECT_GT(high, 1.9f);
  EXPECT_GT(aheadLow, 0.2f);  // in front of the walker, where the shelf is
  EXPECT_GT(aheadMid, 0.4f);

  Walker standing;
  standing.world.Step(kDt);
  EXPECT_LT(standing.Y(HumanoidJoint::HandR), 1.f);  // arms hang at rest
  // Taken as an absolute value because a hanging hand may be slightly behind the body as well as
  // in front.
  EXPECT_LT(std::abs(standing.Ahead(HumanoidJoint::HandR)), 0.15f);
}

TEST(HumanoidAnimator, WalkPaceFollowsSpeed) {
  Walker slow, fast;
  // The slow walker keeps the default speed, and the 2:1 comparison below relies on that being the
  // normal walking pace.
  fast.animator->SetFloat("Speed", 2.f * kHumanoidWalkSpeed);
  for (Walker* w : {&slow, &fast}) w->animator->SetTrigger("Walk");
  Advance(slow.world, 0.5f);
  Advance(fast.world, 0.5f);
  EXPECT_NEAR(fast.animator->stateTime(), 2.f * slow.animator->stateTime(), 1e-3f);
  // The legs swing: the feet take turns in front.
  Walker w;
  w.animator->SetTrigger("Walk");
  // Both start at the far end of the opposite side, so the first samples replace them.
  float maxLead = -1.f, minLead = 1.f;
  for (int i = 0; i < 60; ++i) {
    w.world.Step(kDt);
    // Positive while the left foot leads. Over one second it must pass 0.2 both ways, which a
    // figure dragging one foot would not manage.
    const float lead = w.Ahead(HumanoidJoint::FootL) - w.Ahead(HumanoidJoint::FootR);
    maxLead = std::max(maxLead, lead);
    minLead = std::min(minLead, lead);
  }
  EXPECT_GT(maxLead, 0.2f);
  EXPECT_LT(minLead, -0.2f);
}

TEST(HumanoidAnimator, APooledWalkerStartsOverStanding) {
  World world;
  const Prefab customer{"Customer", [](GameObject& go) {
                          BuildHumanoidRig(go);
                          go.AddComponent<Animator>()->SetController(MakeHumanoidController());
                        }};
  GameObject* a = world.pool().Spawn(customer, Vec3(0.f), Quat(1.f, 0.f, 0.f, 0.f));
  auto* animator = a->GetComponent<Animator>();
  world.Start();
  animator->SetTrigger("EnterLow");
  Advance(world, 0.6f);
  // No step follows before the return, so the trigger is still pending when the walker goes back
  // to the pool.
  animator->SetTrigger("Cheer");  // set but never seen: the walker goes back first
  world.pool().Return(a);
  GameObject* b = world.pool().Spawn(customer, Vec3(0.f), Quat(1.f, 0.f, 0.f, 0.f));
  // The pool must hand back the same object, or the checks below would be looking at a walker that
  // is not the one in use.
  ASSERT_EQ(a, b);
  EXPECT_EQ(animator->currentState(), "Idle1");
  // The state is already reset at spawn. This step shows that the pending Cheer was dropped too,
  // as it would fire now.
  world.Step(kDt);
  EXPECT_EQ(animator->currentState(), "Idle1");
  const Transform* hips = animator->Joint(static_cast<std::size_t>(HumanoidJoint::Hips));
  // Resetting the state's name is not enough: the hips, lowered by the low reach, must be back at
  // standing height for the default 1.75 m figure.
  EXPECT_NEAR(hips->localPosition.y, HumanoidDimensions::ForHeight(1.75f).hipHeight(), 0.01f);  // not crouching
}
