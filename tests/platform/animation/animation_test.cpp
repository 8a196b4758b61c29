#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/animation/Animation.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"

using namespace tb;

namespace {

constexpr float kDt = 1.f / 60.f;

void Advance(World& w, float seconds) {
  const int frames = static_cast<int>(std::lround(seconds / kDt));
  for (int i = 0; i < frames; ++i) w.Step(kDt);
}

float YawOf(const Quat& q) { return EulerFromQuat(q).y; }

// A box with a lid hinged at its back edge: "Open" lifts it to -100 degrees over 0.5 s.
struct BoxFixture {
  BoxFixture() {
    box = world.CreateObject("Box");
    lid = &world.CreateObject("Lid", &box->transform)->transform;
    anim = box->AddComponent<Animation>();
    auto open = std::make_shared<AnimationClip>("Open");
    open->AddRotationEuler("Lid", {{0.f, {0, 0, 0}}, {0.5f, {-100, 0, 0}}});
    auto close = std::make_shared<AnimationClip>("Close");
    close->AddRotationEuler("Lid", {{0.f, {-100, 0, 0}}, {0.5f, {0, 0, 0}}});
    anim->AddClip(open);
    anim->AddClip(close);
    world.Start();
  }
  // The lid turns about X only: its angle, signed.
  float LidPitch() const {
    const Quat q = lid->localRotation;
    return glm::degrees(2.f * std::atan2(q.x, q.w));
  }
  World world;
  GameObject* box = nullptr;
  Transform* lid = nullptr;
  Animation* anim = nullptr;
};

}  // namespace

TEST(AnimationClip, TracksInterpolateBetweenKeys) {
  AnimationClip clip("c");
  // Keys given out of order are put in time order.
  clip.AddPosition("", {{2.f, {4, 0, 0}}, {0.f, {0, 0, 0}}}, Interpolation::Linear);
  clip.AddPosition("", {{0.f, {0, 0, 0}}, {2.f, {4, 0, 0}}}, Interpolation::Smooth);
  clip.AddPosition("", {{0.f, {0, 0, 0}}, {1.f, {1, 0, 0}}, {2.f, {4, 0, 0}}}, Interpolation::Step);
  EXPECT_FLOAT_EQ(clip.length(), 2.f);
  const auto& lin = clip.tracks()[0];
  const auto& smooth = clip.tracks()[1];
  const auto& step = clip.tracks()[2];
  struct Case { const AnimationTrack* track; float t; float x; };
  const Case cases[] = {
      {&lin, -1.f, 0.f},  {&lin, 0.5f, 1.f},      {&lin, 1.f, 2.f},    {&lin, 3.f, 4.f},
      {&smooth, 0.5f, 4.f * 0.15625f},  {&smooth, 1.f, 2.f}, {&smooth, 2.f, 4.f},
      {&step, 0.99f, 0.f}, {&step, 1.5f, 1.f},    {&step, 2.f, 4.f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.track->SampleVector(c.t).x, c.x, 1e-5f) << c.t;
}

TEST(AnimationClip, RotationsTurnTheShortWayAndScaleDefaultsToOne) {
  AnimationClip clip("turn");
  clip.AddRotationEuler("", {{0.f, {0, 170, 0}}, {1.f, {0, -170, 0}}});  // 20 degrees across 180
  clip.AddScale("", {});
  EXPECT_NEAR(std::abs(YawOf(clip.tracks()[0].SampleRotation(0.5f))), 180.f, 0.5f);
  EXPECT_EQ(clip.tracks()[1].SampleVector(0.3f), Vec3(1.f));
  clip.SetLength(3.f);
  EXPECT_FLOAT_EQ(clip.length(), 3.f);
  clip.SetLength(NAN);
  EXPECT_FLOAT_EQ(clip.length(), 3.f);
}

TEST(Animation, PlaysOnGameTimeAndHoldsTheLastFrame) {
  BoxFixture f;
  ASSERT_TRUE(f.anim->Play("Open"));
  Advance(f.world, 0.25f);
  EXPECT_NEAR(f.LidPitch(), -50.f, 1.f);
  EXPECT_TRUE(f.anim->IsPlaying("Open"));
  EXPECT_FALSE(f.anim->IsPlaying("Close"));
  Advance(f.world, 0.25f);
  EXPECT_FALSE(f.anim->IsPlaying("Open"));
  EXPECT_NEAR(f.LidPitch(), -100.f, 0.01f);
  Advance(f.world, 1.f);
  EXPECT_NEAR(f.LidPitch(), -100.f, 0.01f);

  // Twice the game speed: half the real time (7.5 frames of 1/30 s game time are half the clip).
  f.world.time().timeScale = 2.f;
  f.anim->Play("Close");
  for (int i = 0; i < 7; ++i) f.world.Step(kDt);
  EXPECT_NEAR(f.LidPitch(), -100.f * (1.f - 7.f / 15.f), 0.1f);
  EXPECT_TRUE(f.anim->IsPlaying("Close"));
  for (int i = 0; i < 8; ++i) f.world.Step(kDt);
  EXPECT_NEAR(f.LidPitch(), 0.f, 0.01f);
  EXPECT_FALSE(f.anim->isPlaying());
}

TEST(Animation, JumpToEndShowsTheLastFrameAtOnce) {
  BoxFixture f;
  ASSERT_TRUE(f.anim->JumpToEnd("Open"));  // a box restored open
  EXPECT_NEAR(f.LidPitch(), -100.f, 0.01f);
  EXPECT_FALSE(f.anim->isPlaying());
  f.anim->Play("Close");
  Advance(f.world, 0.2f);
  f.anim->JumpToEnd("Close");  // mid-clip: straight to closed, nothing left playing
  EXPECT_NEAR(f.LidPitch(), 0.f, 0.01f);
  Advance(f.world, 0.5f);
  EXPECT_NEAR(f.LidPitch(), 0.f, 0.01f);
  EXPECT_FALSE(f.anim->isPlaying());
}

TEST(Animation, CrossFadeStartsFromThePresentPose) {
  BoxFixture f;
  f.anim->Play("Open");
  Advance(f.world, 0.25f);  // half open
  const float before = f.LidPitch();
  ASSERT_TRUE(f.anim->CrossFade("Close", 0.2f));
  f.world.Step(kDt);
  EXPECT_NEAR(f.LidPitch(), before, 8.f);  // no snap to the start of "Close"
  Advance(f.world, 0.5f);
  EXPECT_NEAR(f.LidPitch(), 0.f, 0.01f);
  EXPECT_FALSE(f.anim->isPlaying());
  EXPECT_EQ(f.anim->currentClip(), "Close");
}

// An animation that has stood idle plays on from the frame it is told to, also when the telling
// comes from a LateUpdate that runs before its own in that frame (by Play or by CrossFade).
struct Director : Component {
  Animation* anim = nullptr;
  std::string play;
  bool fade = false;
  void LateUpdate() override {
    if (play.empty() || !anim) return;
    if (fade)
      anim->CrossFade(play, 0.1f);
    else
      anim->Play(play);
    play.clear();
  }
};

TEST(Animation, AnIdleAnimationToldToPlayInAFrameMovesInThatFrame) {
  for (const bool fade : {false, true}) {
    World world;
    auto* director = world.CreateObject("Director")->AddComponent<Director>();  // earlier in the order
    GameObject* box = world.CreateObject("Box");
    Transform* lid = &world.CreateObject("Lid", &box->transform)->transform;
    auto* anim = box->AddComponent<Animation>();
    auto open = std::make_shared<AnimationClip>("Open");
    open->AddRotationEuler("Lid", {{0.f, {0, 0, 0}}, {0.5f, {-100, 0, 0}}});
    anim->AddClip(open);
    director->anim = anim;
    director->fade = fade;
    world.Start();
    Advance(world, 0.5f);  // idle
    director->play = "Open";
    world.Step(kDt);
    EXPECT_TRUE(anim->IsPlaying("Open")) << fade;
    EXPECT_LT(glm::degrees(2.f * std::atan2(lid->localRotation.x, lid->localRotation.w)), -0.1f) << fade;
    Advance(world, 0.6f);
    EXPECT_NEAR(glm::degrees(2.f * std::atan2(lid->localRotation.x, lid->localRotation.w)), -100.f, 0.01f) << fade;
  }
}

TEST(Animation, LoopsAndUnknownClips) {
  BoxFixture f;
  auto spin = std::make_shared<AnimationClip>("Spin", WrapMode::Loop);
  spin->AddPosition("Lid", {{0.f, {0, 0, 0}}, {1.f, {1, 0, 0}}});
  f.anim->AddClip(spin);
  f.anim->Play("Spin");
  Advance(f.world, 1.5f);
  EXPECT_TRUE(f.anim->IsPlaying("Spin"));
  EXPECT_NEAR(f.lid->localPosition.x, 0.5f, 0.02f);

  EXPECT_FALSE(f.anim->Play("Nope"));
  EXPECT_FALSE(f.anim->CrossFade("Nope", 0.3f));
  EXPECT_FALSE(f.anim->JumpToEnd("Nope"));
  EXPECT_FLOAT_EQ(f.anim->Length("Nope"), 0.f);
  EXPECT_FLOAT_EQ(f.anim->Length("Open"), 0.5f);
  EXPECT_TRUE(f.anim->IsPlaying("Spin"));  // untouched by the failed calls

  // A track whose path is missing below the object is skipped.
  auto lost = std::make_shared<AnimationClip>("Lost");
  lost->AddPosition("NoSuchChild", {{0.f, {1, 1, 1}}, {1.f, {2, 2, 2}}});
  f.anim->AddClip(lost);
  EXPECT_TRUE(f.anim->Play("Lost"));
  Advance(f.world, 0.5f);
}

namespace {

// One joint whose height shows the state: each state's pose puts it at a different y.
std::shared_ptr<AnimatorController> TestController() {
  auto c = std::make_shared<AnimatorController>();
  c->joints = {"Bob"};
  auto at = [](float y) {
    return [y](float t, const Animator&, std::span<JointPose> p) { p[0].position = {t, y, 0.f}; };
  };
  c->AddState(AnimatorState::Untimed("Idle", at(0.f)));
  c->AddState(AnimatorState::Untimed("Walk", at(1.f)));
  c->AddState(AnimatorState::Timed("Wave", at(2.f), 0.5f, "Idle"));
  c->AddState(AnimatorState::Timed("Reach", at(3.f), 0.4f));
  AnimatorState run = AnimatorState::Untimed("Run", at(4.f));
  run.speedParameter = "Pace";
  run.speedScale = 0.5f;
  c->AddState(run);
  c->AddTransition(AnimatorTransition::When("Idle", "Walk", AnimatorCondition::If("Walking"), 0.f));
  c->AddTransition(AnimatorTransition::When("Walk", "Idle", AnimatorCondition::IfNot("Walking"), 0.f));
  c->AddTransition(AnimatorTransition::When("", "Run", AnimatorCondition::Above("Pace", 3.f), 0.f));
  c->AddTransition(AnimatorTransition::OnTrigger("", "Wave", "Wave", 0.f));
  AnimatorTransition reach = AnimatorTransition::OnTrigger("", "Reach", "Reach", 0.f);
  reach.canRestart = true;
  c->AddTransition(reach);
  c->AddTransition(AnimatorTransition::OnTrigger("Walk", "Idle", "Stop", 0.2f));
  return c;
}

struct AnimatorFixture {
  AnimatorFixture() {
    GameObject* go = world.CreateObject("Walker");
    bob = &world.CreateObject("Bob", &go->transform)->transform;
    animator = go->AddComponent<Animator>();
    animator->SetController(TestController());
    world.Start();
  }
  World world;
  Transform* bob = nullptr;
  Animator* animator = nullptr;
};

}  // namespace

TEST(Animator, TriggersSwitchStatesAndTimedStatesLastTheirDuration) {
  AnimatorFixture f;
  EXPECT_EQ(f.animator->currentState(), "Idle");
  f.animator->SetTrigger("Wave");
  f.world.Step(kDt);
  EXPECT_EQ(f.animator->currentState(), "Wave");
  EXPECT_FLOAT_EQ(f.animator->Duration("Wave"), 0.5f);
  EXPECT_FLOAT_EQ(f.bob->localPosition.y, 2.f);
  Advance(f.world, 0.5f - 2 * kDt);
  EXPECT_EQ(f.animator->currentState(), "Wave");
  Advance(f.world, 2 * kDt);
  EXPECT_EQ(f.animator->currentState(), "Idle");  // moved on to its next state

  // Without a next state the last pose is held.
  f.animator->SetTrigger("Reach");
  Advance(f.world, 1.f);
  EXPECT_EQ(f.animator->currentState(), "Reach");
  EXPECT_FLOAT_EQ(f.animator->normalizedTime(), 1.f);
  EXPECT_NEAR(f.bob->localPosition.x, 0.4f, 1e-5f);  // time held at the duration
  // A restartable state starts over on its trigger.
  f.animator->SetTrigger("Reach");
  f.world.Step(kDt);
  EXPECT_NEAR(f.animator->stateTime(), kDt, 1e-5f);
}

TEST(Animator, UnusedTriggersAreDroppedAndLoopsDoNotRestart) {
  AnimatorFixture f;
  f.animator->SetTrigger("Stop");  // no transition from Idle takes it
  f.world.Step(kDt);
  EXPECT_FALSE(f.animator->IsTriggerSet("Stop"));
  f.animator->SetBool("Walking", true);
  f.world.Step(kDt);
  EXPECT_EQ(f.animator->currentState(), "Walk");  // the old "Stop" did not fire now
  Advance(f.world, 0.5f);
  EXPECT_EQ(f.animator->currentState(), "Walk");
  EXPECT_GT(f.animator->stateTime(), 0.45f);  // the held condition does not restart it

  f.animator->SetTrigger("Stop");
  f.animator->ResetTrigger("Stop");
  f.world.Step(kDt);
  EXPECT_EQ(f.animator->currentState(), "Walk");
  f.animator->SetBool("Walking", false);
  f.world.Step(kDt);
  EXPECT_EQ(f.animator->currentState(), "Idle");
}

TEST(Animator, FloatParametersDriveTransitionsAndTimeRate) {
  AnimatorFixture f;
  f.animator->SetFloat("Pace", 4.f);  // above 3: run, at 4 × 0.5 = twice the rate
  f.world.Step(kDt);
  EXPECT_EQ(f.animator->currentState(), "Run");
  Advance(f.world, 0.5f);
  EXPECT_NEAR(f.animator->stateTime(), 2.f * (0.5f + kDt), 1e-3f);
  f.animator->SetFloat("Pace", NAN);  // read as 0: time stands still
  const float at = f.animator->stateTime();
  Advance(f.world, 0.5f);
  EXPECT_FLOAT_EQ(f.animator->stateTime(), at);
}

TEST(Animator, CrossFadeBlendsFromThePoseShown) {
  AnimatorFixture f;
  f.world.Step(kDt);
  ASSERT_FLOAT_EQ(f.bob->localPosition.y, 0.f);  // Idle
  ASSERT_TRUE(f.animator->Play("Reach", 0.2f));
  f.world.Step(kDt);
  EXPECT_GT(f.bob->localPosition.y, 0.f);
  EXPECT_LT(f.bob->localPosition.y, 0.3f);  // early in the blend: still near Idle's pose
  EXPECT_TRUE(f.animator->inTransition());
  Advance(f.world, 0.1f);
  EXPECT_GT(f.bob->localPosition.y, 0.3f);
  EXPECT_LT(f.bob->localPosition.y, 2.7f);
  Advance(f.world, 0.15f);
  EXPECT_FLOAT_EQ(f.bob->localPosition.y, 3.f);
  EXPECT_FALSE(f.animator->inTransition());
  EXPECT_FALSE(f.animator->Play("Nowhere"));
  EXPECT_EQ(f.animator->currentState(), "Reach");
}

TEST(Animator, WorksWithoutAControllerOrWithMissingJoints) {
  World world;
  GameObject* go = world.CreateObject("Empty");
  auto* a = go->AddComponent<Animator>();
  a->SetTrigger("Wave");
  a->SetFloat("x", 1.f);
  world.Start();
  world.Step(kDt);
  EXPECT_EQ(a->currentState(), "");
  EXPECT_FLOAT_EQ(a->Duration("Wave"), 0.f);
  a->SetController(TestController());  // no "Bob" below this object
  EXPECT_EQ(a->Joint(0), nullptr);
  a->SetTrigger("Wave");
  world.Step(kDt);
  EXPECT_EQ(a->currentState(), "Wave");
}
