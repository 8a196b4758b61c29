// Walking and looking like a player: the walkto and face script actions on the joystick and look
// drags, round a wall, to named points and coordinates, and the lines they refuse.
#include <gtest/gtest.h>

#include <cmath>

#include "AutomationFixture.h"
#include "automation/Steering.h"
#include "platform/core/Transform.h"

namespace tb::test {
namespace {

class WalkToTest : public AutomationWorld {};

TEST_F(WalkToTest, WalkingToANamedPointGoesRoundTheWallWithoutJumps) {
  Start();
  const Vec3 goal = world.Find("BehindTheWall")->transform.Position();
  script->SetQuitAtEnd(false);
  // Loaded without RunScript so that the loop below can step the world itself and look at the body
  // after each frame.
  script->LoadText("walkto BehindTheWall\n", "test");
  float longestStep = 0.f;
  bool turned = false;
  Vec3 last = Feet();
  // Capped at 3600 frames, so a walk that does not arrive fails at the assertion below instead of
  // hanging the test.
  for (int i = 0; i < 60 * 60 && !script->Finished(); ++i) {
    world.Step(kFrame);
    // Keeps the longest distance covered in a single frame. A teleport would show up as one large
    // step even if the walk ended in the right place.
    longestStep = std::max(longestStep, Flat(Feet(), last));
    last = Feet();
    if (std::fabs(controller->Yaw()) > 20.f) turned = true;
    const Vec3 p = Feet();
    // The wall's footprint, widened by 0.2 on both sides in z. The band is thus at least 0.4 deep,
    // and as steps must stay under 0.15, a body crossing it cannot slip through between two
    // samples.
    if (p.x > kWallMinX && p.x < kWallMaxX && std::fabs(p.z - kWallZ) < kWallHalfThickness + 0.2f) throughWall = true;
  }
  ASSERT_TRUE(script->Finished());
  EXPECT_EQ(script->ExitCode(), 0) << err.str();
  EXPECT_LT(Flat(Feet(), goal), 0.6f);
  EXPECT_FALSE(throughWall);
  EXPECT_TRUE(turned) << "the view is turned by drags towards the corners";
  EXPECT_LT(longestStep, 0.15f) << "the body walks; it is never put somewhere";
  // A stick left pushed would keep the body walking after the script had ended.
  EXPECT_NEAR(glm::length(input->Joystick().Value()), 0.f, 1e-4f) << "the stick is let go on arrival";
}

TEST_F(WalkToTest, CoordinatesAndARadiusEndTheWalkAsSoonAsTheBodyIsThatClose) {
  Start();
  // The second line carries no radius, so it has to bring the body nearer than the 1.5 that ends
  // the first. The distance is measured after both.
  RunScript("walkto 5 0 3 1.5\nwalkto 5 0 3\n");
  ASSERT_TRUE(script->Finished());
  EXPECT_EQ(script->ExitCode(), 0) << err.str();
  EXPECT_LT(Flat(Feet(), Vec3(5.f, 0.f, 3.f)), 0.6f);
}

TEST_F(WalkToTest, LinesThatCannotBeWalkedStopTheScriptWithTheReason) {
  // Each row pairs a bad line with a part of its message. A negative radius and a word in its
  // place give the same reason, while 60 0 60 reads as a valid point and fails because no path
  // leads there.
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"walkto", "needs a point"},
      {"walkto Nowhere", "no point or object named \"Nowhere\""},
      {"walkto 1 0 1 -2", "radius must be a positive number"},
      {"walkto BehindTheWall far", "radius must be a positive number"},
      {"walkto 60 0 60", "no path"},
      {"face", "needs a point"},
  };
  Start();
  for (const auto& c : cases) {
    // Cleared for each row, since several rows share a message: an old "needs a point" from the
    // first would otherwise satisfy the last.
    err.str("");
    RunScript(std::string(c.line) + "\n", 5.f);
    EXPECT_TRUE(script->Finished()) << c.line;
    EXPECT_EQ(script->ExitCode(), 2) << c.line;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << c.line << " -> " << err.str();
  }
}

TEST_F(WalkToTest, FacingAPointTurnsTheViewOntoItWithDragsOnly) {
  Start();
  const Vec3 feetBefore = Feet();
  RunScript("face 5 3 -5\n", 10.f);
  ASSERT_TRUE(script->Finished());
  EXPECT_EQ(script->ExitCode(), 0) << err.str();
  const Vec3 eye = Steering::EyePosition();
  // The direction is taken from the eye, after the turn, and not from the feet. The point is at
  // height 3, so the view has to get its pitch right as well as its yaw.
  const Vec3 want = glm::normalize(Vec3(5.f, 3.f, -5.f) - eye);
  const Vec3 forward = controller->mainCamTransform->Forward();
  // For unit vectors the dot product is the cosine of the angle between them, so above cos 3°,
  // about 0.9986, means less than three degrees off.
  EXPECT_GT(glm::dot(forward, want), std::cos(3.f * 3.14159f / 180.f));
  EXPECT_LT(Flat(Feet(), feetBefore), 0.05f);
}

TEST(SteeringAngles, YawTowardsFollowsTheEngineConvention) {
  // Forward is -Z at yaw 0; positive yaw turns left (towards -X).
  EXPECT_NEAR(Steering::YawTowards({0.f, 0.f, -1.f}), 0.f, 1e-4f);
  EXPECT_NEAR(Steering::YawTowards({-1.f, 0.f, 0.f}), 90.f, 1e-4f);
  EXPECT_NEAR(Steering::YawTowards({1.f, 0.f, 0.f}), -90.f, 1e-4f);
  // Straight back is the same direction at 180 and -180, so either sign is accepted.
  EXPECT_NEAR(std::fabs(Steering::YawTowards({0.f, 0.f, 1.f})), 180.f, 1e-4f);
  // The difference is the first angle minus the second, wrapped to the short way round: 170 -
  // (-170) = 340, which becomes -20.
  EXPECT_NEAR(Steering::AngleDelta(170.f, -170.f), -20.f, 1e-4f);
  EXPECT_NEAR(Steering::AngleDelta(-170.f, 170.f), 20.f, 1e-4f);
}

}  // namespace
}  // namespace tb::test
