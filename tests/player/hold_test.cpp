// Carrying objects: the pick-up, the sway against the look, throw refusals, the throw itself,
// dropping in place and the holder's walking animation.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayerFixture.h"
#include "platform/animation/Animator.h"
#include "sound/SoundFixture.h"

namespace tb::test {
namespace {

class HoldTest : public PlayerWorld {
 protected:
  void SetUp() override {
    audio = world.AddSystem<AudioSystem>(AudioSettings{.headless = true});
    sound = game->AddComponent<SoundController>(sounds.sounds, sounds.walk);
    Floor();
    MakePlayer();
    holderAnimator = holder->AddComponent<Animator>();
    hold->swayScale = 0.02f;
    hold->swapClamp = 5.f;
    hold->swapRotationSpeed = 2.f;
    hold->forwardThrowForce = 4.f;
    hold->upwardThrowForce = 1.5f;
    hold->raycastDistance = 1.5f;
    hold->overlapCastDistance = 0.3f;
    crate = Block("Crate", {0.f, 0.2f, -1.2f}, Vec3(0.4f), LayerNames::Box);
    crateBody = crate->AddComponent<Rigidbody>(2.f);
    // A trigger volume of its own that must stay a trigger.
    GameObject* sensor = world.CreateObject("Sensor", &crate->transform);
    sensorCollider = sensor->AddComponent<BoxCollider>(Vec3(0.5f));
    sensorCollider->SetTrigger(true);
    Start();
    Frames(10);  // the crate settles
  }

  void PickUp() { hold->PickUpItem(crate->transform, kOffset, kRotation, 10.f); }

  static constexpr Vec3 kOffset{0.f, 0.f, -0.1f};
  static constexpr Vec3 kRotation{0.f, 30.f, 0.f};
  TestSounds sounds;
  AudioSystem* audio = nullptr;
  SoundController* sound = nullptr;
  Animator* holderAnimator = nullptr;
  GameObject* crate = nullptr;
  Rigidbody* crateBody = nullptr;
  BoxCollider* sensorCollider = nullptr;
};

TEST_F(HoldTest, APickedUpObjectLeavesPhysicsAndEasesIntoItsCarryPose) {
  PickUp();
  EXPECT_EQ(hold->HeldTransform(), &crate->transform);
  EXPECT_EQ(crate->transform.Parent(), &holder->transform);
  EXPECT_TRUE(crateBody->isKinematic());
  EXPECT_FALSE(crateBody->interpolate());
  EXPECT_TRUE(crate->GetComponent<BoxCollider>()->isTrigger());
  // The world pose is kept at first, then it eases in.
  EXPECT_GT(glm::length(crate->transform.localPosition - kOffset), 0.3f);
  Seconds(1.f);
  EXPECT_NEAR(glm::length(crate->transform.localPosition - kOffset), 0.f, 1e-3f);
  const Quat rest = QuatFromEuler(kRotation);
  EXPECT_NEAR(std::fabs(glm::dot(crate->transform.localRotation, rest)), 1.f, 1e-4f);
  // The sway axes turn with the carry rotation.
  EXPECT_NEAR(hold->ZRotationAxis().x, std::sin(glm::radians(30.f)), 1e-4f);
}

TEST_F(HoldTest, LookingFastSwaysTheObjectWithinItsBoundsAndItComesBack) {
  controller->SetCameraRotateSensitivity(1.f);  // 0.1 per pixel
  PickUp();
  Seconds(1.f);
  const float bound = hold->swayScale * hold->swapClamp;
  // 200 pixels a frame to the right: a look movement of 20, far past the clamp.
  input->Scripted().Drag({900.f, 400.f}, {200.f * 30.f, 0.f}, 30);
  float leftmost = 0.f, tilt = 0.f;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    leftmost = std::min(leftmost, crate->transform.localPosition.x - kOffset.x);
    tilt = std::max(tilt, 1.f - std::fabs(glm::dot(crate->transform.localRotation, QuatFromEuler(kRotation))));
  }
  EXPECT_LT(leftmost, -0.9f * bound) << "moves to the left";
  EXPECT_GE(leftmost, -bound - 1e-5f) << "by at most swayScale x swapClamp";
  EXPECT_GT(tilt, 1e-4f);

  Seconds(1.5f);
  EXPECT_NEAR(glm::length(crate->transform.localPosition - kOffset), 0.f, 1e-3f);
  EXPECT_NEAR(std::fabs(glm::dot(crate->transform.localRotation, QuatFromEuler(kRotation))), 1.f, 1e-5f);
}

TEST_F(HoldTest, ThrowsAreRefusedWithoutRoom) {
  const struct {
    const char* name;
    Vec3 obstacle;
    Vec3 size;
  } cases[] = {
      {"a wall ahead within reach", {0.f, kEyeHeight, -1.4f}, {4.f, 3.f, 0.1f}},
      {"something touching the held object", {0.4f, 1.25f, -0.8f}, {0.3f, 0.3f, 0.3f}},
  };
  PickUp();
  Seconds(1.f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* obstacle = Block("Obstacle", c.obstacle, c.size, LayerNames::Wall);
    Frames(1);
    EXPECT_FALSE(hold->ThrowItem());
    EXPECT_EQ(VoicesOf(*audio, sounds.Effect(AudioName::Error)), 1);
    EXPECT_EQ(hold->HeldTransform(), &crate->transform);
    EXPECT_EQ(crate->transform.Parent(), &holder->transform);
    EXPECT_TRUE(crateBody->isKinematic());
    world.DestroyImmediate(obstacle);
    Seconds(0.5f);  // the error sound ends
  }
  // Its own colliders and a far wall do not count.
  Block("Far wall", {0.f, kEyeHeight, -3.f}, {4.f, 3.f, 0.1f}, LayerNames::Wall);
  Frames(1);
  EXPECT_TRUE(hold->ThrowItem());
}

// The crate's corners ahead of the camera (metres along the view): nearest and farthest.
std::pair<float, float> DepthAlongView(const Transform& crate, const Transform& cam) {
  float nearest = 1e9f, farthest = -1e9f;
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner = crate.TransformPoint(Vec3(i & 1 ? 0.2f : -0.2f, i & 2 ? 0.2f : -0.2f, i & 4 ? 0.2f : -0.2f));
    const float d = glm::dot(corner - cam.Position(), cam.Forward());
    nearest = std::min(nearest, d);
    farthest = std::max(farthest, d);
  }
  return {nearest, farthest};
}

TEST_F(HoldTest, AHeldObjectIsPulledInClearOfWhatIsInFrontOfTheCamera) {
  // The crate (turned 30 degrees) is carried about 0.53 to 1.07 m ahead of the eye. A wall (a shelf
  // board, a counter) comes nearer and nearer: the crate stays in front of it, until keeping it
  // there would bring it nearer the eye than minViewDistance.
  const struct {
    float wall;       // the wall's face, metres ahead of the eye
    bool clears;      // the crate can be kept in front of it
    bool pulled;      // the crate is pulled in at all
  } cases[] = {
      {2.0f, true, false}, {1.3f, true, false}, {0.95f, true, true}, {0.8f, true, true}, {0.6f, false, true}, {0.4f, false, true},
  };
  PickUp();
  Seconds(1.f);
  const Transform& cam = camera->transform;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wall);
    GameObject* wall = Block("Wall", {0.f, kEyeHeight, -c.wall - 0.05f}, {4.f, 3.f, 0.1f}, LayerNames::Wall);
    Frames(2);
    const auto [nearest, farthest] = DepthAlongView(crate->transform, cam);
    EXPECT_EQ(hold->PullIn() > 0.f, c.pulled) << "pull " << hold->PullIn();
    if (c.clears)
      EXPECT_LE(farthest, c.wall + 1e-3f) << "the crate stays in front of the wall";
    else
      EXPECT_GE(nearest, hold->minViewDistance - 1e-3f) << "but never comes nearer than minViewDistance";
    // The carry pose goes on under the pull.
    EXPECT_NEAR(glm::length(hold->CarryPosition() - kOffset), 0.f, 1e-3f);
    world.DestroyImmediate(wall);
  }
  // The way clear again, it eases back out to its carry pose.
  Seconds(1.5f);
  EXPECT_NEAR(hold->PullIn(), 0.f, 1e-3f);
  EXPECT_NEAR(glm::length(crate->transform.localPosition - kOffset), 0.f, 2e-3f);
}

TEST_F(HoldTest, AThrowGivesTheImpulseAlongTheViewAndUpwards) {
  PickUp();
  Seconds(1.f);
  Face(90.f, 10.f);  // turned left and looking a little up
  Frames(1);
  const Vec3 forward = camera->transform.Forward();
  ASSERT_TRUE(hold->ThrowItem());
  EXPECT_EQ(hold->HeldTransform(), nullptr);
  EXPECT_EQ(crate->transform.Parent(), nullptr);
  EXPECT_FALSE(crateBody->isKinematic());
  EXPECT_TRUE(crateBody->interpolate());
  EXPECT_FALSE(crate->GetComponent<BoxCollider>()->isTrigger());
  EXPECT_TRUE(sensorCollider->isTrigger()) << "a trigger of its own stays one";
  const Vec3 expected = (forward * 4.f + Vec3(0.f, 1.5f, 0.f)) / 2.f;  // impulse over mass
  EXPECT_NEAR(glm::length(crateBody->velocity() - expected), 0.f, 1e-3f);
  EXPECT_EQ(VoicesOf(*audio, sounds.Effect(AudioName::Interact)), 1);

  const Vec3 start = crate->transform.Position();
  Seconds(1.5f);
  EXPECT_LT(crate->transform.Position().x, start.x - 1.f) << "flew along the view";
  EXPECT_LT(crate->transform.Position().y, 0.5f) << "and fell";
}

TEST_F(HoldTest, ADroppedObjectStaysWhereItWasReleased) {
  PickUp();
  Seconds(1.f);
  const Vec3 at = crate->transform.Position();
  const Quat facing = crate->transform.Rotation();
  hold->DropItem();
  EXPECT_EQ(hold->HeldTransform(), nullptr);
  EXPECT_EQ(crate->transform.Parent(), nullptr);
  EXPECT_FALSE(crate->GetComponent<BoxCollider>()->isTrigger());
  input->Scripted().SetJoystick({0.f, -1.f}, 0.5f);  // walking away does not take it along
  Seconds(1.f);
  EXPECT_TRUE(crateBody->isKinematic());
  EXPECT_NEAR(glm::length(crate->transform.Position() - at), 0.f, 1e-5f);
  EXPECT_NEAR(std::fabs(glm::dot(crate->transform.Rotation(), facing)), 1.f, 1e-6f);
}

TEST_F(HoldTest, TheHolderWalksWhileThePlayerMoves) {
  PickUp();
  Frames(2);
  EXPECT_FALSE(holderAnimator->GetBool(HoldController::ANIMATOR_WALKING));
  input->Scripted().SetJoystick({0.f, 1.f}, 0.5f);
  Seconds(0.4f);
  EXPECT_TRUE(hold->IsWalking());
  EXPECT_TRUE(holderAnimator->GetBool(HoldController::ANIMATOR_WALKING));
  Seconds(0.5f);
  EXPECT_FALSE(hold->IsWalking());
  EXPECT_FALSE(holderAnimator->GetBool(HoldController::ANIMATOR_WALKING));
}

TEST_F(HoldTest, AHeldObjectThatIsDestroyedIsForgotten) {
  PickUp();
  Frames(2);
  world.Destroy(crate);
  Frames(2);
  EXPECT_EQ(hold->HeldTransform(), nullptr);
  EXPECT_FALSE(hold->ThrowItem());
  hold->DropItem();
}

}  // namespace
}  // namespace tb::test
