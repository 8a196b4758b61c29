// The first-person body and the look: smoothing, stopping, diagonals, gravity, the look area, the
// sensitivity, the stop when the computer opens, the tutorial timers and the movement panel.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>

#include "PlayerFixture.h"
#include "platform/ui/UISystem.h"
#include "progression/TutorialManager.h"
#include "player/MovementUI.h"

namespace tb::test {
namespace {

// Drives the first-person body with scripted joystick, finger and mouse input and measures the
// resulting velocity, view angles and tutorial timers. Tests build their own floor and player,
// because one needs open air and others need particular interactions, and set speeds before
// calling Start. Scripted input plays out over the frames that follow, so the waits are chosen to
// sample either during a gesture or after its end. Velocity changes in physics steps rather than
// frames, which is why checks made right after a stop go through UntilPhysicsStep first.
class MovementTest : public PlayerWorld {
 protected:
  float HorizontalSpeed() const {
    const Vec3 v = body->velocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
  }
  // Steps frames until one of them has run a physics step.
  void UntilPhysicsStep() {
    const double before = world.time().fixedTime;
    // A frame may run no physics step at all, so the physics clock decides when to stop. The limit
    // of 4 frames ends the loop even if that clock stands still.
    for (int i = 0; i < 4 && world.time().fixedTime == before; ++i) Frames(1);
  }
};

TEST_F(MovementTest, TheJoystickWalksAlongTheViewAndReleasingStopsTheBodyAtOnce) {
  Floor();
  MakePlayer();
  controller->moveSpeed = 3.f;
  controller->inputMovementSmooth = 10.f;
  Start();
  Face(90.f);  // looking along -X

  input->Scripted().SetJoystick({0.f, 1.f}, 1.f);
  // The stick is held for 1 second, so this samples full speed just before it is released.
  Seconds(0.9f);
  EXPECT_NEAR(HorizontalSpeed(), 3.f, 0.05f);
  EXPECT_LT(body->velocity().x, -2.9f);
  EXPECT_NEAR(body->velocity().z, 0.f, 0.05f);

  // The frame the stick rests, the next physics step holds the body still; the direction fades.
  while (glm::length(controller->Input()) > 0.f) Frames(1);
  UntilPhysicsStep();
  EXPECT_NEAR(HorizontalSpeed(), 0.f, 1e-4f);
  // The smoothed direction is still well above zero while the body already stands still, so the
  // stop cannot come from the smoothing running out.
  const float fading = glm::length(controller->MoveDirection());
  EXPECT_GT(fading, 0.2f);
  Frames(3);
  EXPECT_LT(glm::length(controller->MoveDirection()), fading);
  EXPECT_NEAR(HorizontalSpeed(), 0.f, 1e-4f);
}

TEST_F(MovementTest, FullDiagonalsAreNoFasterThanStraightLines) {
  Floor();
  MakePlayer();
  controller->moveSpeed = 4.f;
  Start();
  const struct {
    const char* name;
    // The stick (1, 1) has length 1.414; unclamped it would give 4 * 1.414 = 5.66 units per second
    // instead of 4.
    Vec2 stick;
  } cases[] = {{"forward", {0.f, 1.f}}, {"right", {1.f, 0.f}}, {"forward right", {1.f, 1.f}}, {"back left", {-1.f, -1.f}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    input->Scripted().SetJoystick(c.stick, 1.f);
    Seconds(0.8f);
    EXPECT_LE(HorizontalSpeed(), 4.f + 1e-3f);
    EXPECT_GT(HorizontalSpeed(), 3.8f);
    // The stick is released at 1 second, 0.2 into this wait, which leaves 0.3 seconds at rest
    // before the next direction.
    Seconds(0.5f);
  }
}

TEST_F(MovementTest, InTheAirTheBodyKeepsFallingWithExtraGravity) {
  // There is no floor in this test, so nothing can end the fall.
  MakePlayer({0.f, 50.f, 0.f});
  controller->moveSpeed = 3.f;
  Start();
  input->Scripted().SetJoystick({0.f, 1.f}, 2.f);
  Frames(2);
  const double t0 = world.time().fixedTime;
  const float v0 = body->velocity().y;
  Seconds(0.5f);
  // Dividing by physics time rather than by the 0.5 seconds asked for keeps a step more or less
  // from skewing the acceleration. The expected value is -9.81 * 5.5, about -54.
  const float elapsed = float(world.time().fixedTime - t0);
  const float g = physics->gravity().y;  // -9.81
  // The body's own gravity plus 4.5 times more.
  EXPECT_NEAR((body->velocity().y - v0) / elapsed, g * (1.f + PlayerController::GRAVITY_MULTIPLIER), 0.3f);
  EXPECT_NEAR(HorizontalSpeed(), 3.f, 0.1f);
}

TEST_F(MovementTest, OnlyFingersOnTheRightHalfTurnTheView) {
  Floor();
  MakePlayer();
  Start();
  controller->SetCameraRotateSensitivity(0.25f);
  const float yaw0 = controller->Yaw();

  input->Scripted().Drag({300.f, 400.f}, {0.f, -200.f}, 10);
  // The drag takes 10 frames; the extra ones cover its release.
  Frames(14);
  EXPECT_EQ(controller->Yaw(), yaw0);
  EXPECT_EQ(controller->Pitch(), 0.f);

  // 20 pixels a frame to the right at the default setting: a look input of 0.5 each frame.
  input->Scripted().Drag({900.f, 400.f}, {200.f, 0.f}, 10);
  float maxInput = 0.f;
  for (int i = 0; i < 14; ++i) {
    Frames(1);
    // The input drops back to zero when the finger lifts, so the largest value seen is kept for
    // the check.
    maxInput = std::max(maxInput, controller->PlayerVCam().yaw.inputValue);
    // While the view can be turned a finger must own the look; -1 stands for no finger.
    if (controller->CanRotateCam()) {
      EXPECT_GE(controller->TouchFingerId(), 0);
    }
  }
  EXPECT_FLOAT_EQ(maxInput, 0.5f);
  EXPECT_LT(controller->Yaw(), yaw0) << "dragging right turns right";
  EXPECT_FALSE(controller->CanRotateCam());
  EXPECT_EQ(controller->TouchFingerId(), -1);
  EXPECT_EQ(controller->GetTouchDeltaPos(), Vec2(0.f));
  EXPECT_EQ(controller->PlayerVCam().yaw.inputValue, 0.f);

  // Dragging up looks up.
  input->Scripted().Drag({900.f, 400.f}, {0.f, -100.f}, 5);
  Frames(8);
  EXPECT_GT(controller->Pitch(), 0.f);
}

TEST_F(MovementTest, TheCapturedMouseTurnsTheViewLikeADrag) {
  Floor();
  // The listed type becomes fakeInteractions[0], which the test switches on and off by hand.
  MakePlayer(Vec3(0.f), {InteractionType::Checkout});
  Start();
  controller->SetCameraRotateSensitivity(0.25f);
  input->SetMouseCaptured(true);
  auto move = [&](int dx) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    // Captured motion is relative: only the offset is filled in, with no pointer position. The 20
    // used first gives the same 0.5 look input as a finger moving 20 pixels in a frame.
    e.motion.xrel = dx;
    input->ProcessEvent(e);
    Frames(1);
  };
  const float yaw0 = controller->Yaw();
  move(20);
  EXPECT_FLOAT_EQ(controller->PlayerVCam().yaw.inputValue, 0.5f);
  EXPECT_FLOAT_EQ(controller->GetTouchDeltaPos().x, 0.5f);
  EXPECT_LT(controller->Yaw(), yaw0);
  Frames(1);
  EXPECT_EQ(controller->GetTouchDeltaPos(), Vec2(0.f)) << "no motion, no look";

  // Not while serving at the checkout.
  fakeInteractions[0]->SetEnabled(true);
  const float yaw1 = controller->Yaw();
  move(40);
  EXPECT_EQ(controller->Yaw(), yaw1);
  fakeInteractions[0]->SetEnabled(false);
  // The same motion that was ignored a moment ago turns the view again, so the block ends with the
  // interaction.
  move(40);
  EXPECT_LT(controller->Yaw(), yaw1);
}

TEST_F(MovementTest, OpeningTheComputerWhileDraggingStopsTheView) {
  Floor();
  MakePlayer(Vec3(0.f), {InteractionType::Computer});
  Start();
  // The drag moves 20 pixels a frame for 20 frames. After 5 of them most of it is still to come,
  // so the view would go on turning if nothing stopped it.
  input->Scripted().Drag({900.f, 400.f}, {400.f, 0.f}, 20);
  Frames(5);
  ASSERT_TRUE(controller->CanRotateCam());
  fakeInteractions[0]->SetEnabled(true);  // the computer interaction starts
  // Read before another frame runs, so even a single further frame of turning would fail the exact
  // comparison.
  const float yaw = controller->Yaw();
  Frames(20);
  EXPECT_EQ(controller->Yaw(), yaw);
  EXPECT_FALSE(controller->CanRotateCam());
}

TEST_F(MovementTest, LookingAndWalkingCompleteTheFirstTutorialSteps) {
  Floor();
  MakePlayer();
  auto* tutorial = game->AddComponent<TutorialManager>();
  save->Tutorial.Step = 1;
  Start();

  // Step 1 counts frames with the look finger down, adding up over separate drags.
  input->Scripted().Press({900.f, 400.f}, 0.6f);
  Seconds(1.f);
  EXPECT_NEAR(tutorial->LookAroundTimer(), 0.6f, 0.04f);
  EXPECT_EQ(tutorial->Step(), 1);
  EXPECT_EQ(tutorial->MoveAroundTimer(), 0.f) << "walking counts only in step 2";
  input->Scripted().Press({900.f, 400.f}, 0.5f);
  Seconds(1.f);
  EXPECT_EQ(tutorial->Step(), 2);
  const float looked = tutorial->LookAroundTimer();
  // The two presses total 1.1 seconds, but the timer stops just past 1, when the step advances
  // during the second press.
  EXPECT_GT(looked, 1.f);
  EXPECT_LT(looked, 1.05f);

  // Step 2 counts physics time while walking.
  input->Scripted().SetJoystick({0.f, 1.f}, 0.6f);
  Seconds(1.f);
  EXPECT_EQ(tutorial->Step(), 2);
  EXPECT_NEAR(tutorial->MoveAroundTimer(), 0.6f, 0.04f);
  const float steps = tutorial->MoveAroundTimer() / world.time().fixedDeltaTime;
  EXPECT_NEAR(steps, std::round(steps), 1e-3f) << "whole physics steps";
  input->Scripted().Press({900.f, 400.f}, 0.3f);
  Seconds(0.5f);
  EXPECT_EQ(tutorial->LookAroundTimer(), looked) << "looking counts only in step 1";
  // Walking backwards counts too: 0.6 plus 0.5 seconds passes 1 and finishes the step.
  input->Scripted().SetJoystick({0.f, -1.f}, 0.5f);
  Seconds(1.f);
  EXPECT_EQ(tutorial->Step(), 3);
}

TEST_F(MovementTest, PlacingThePlayerTurnsTheViewAtOnce) {
  Floor();
  MakePlayer();
  Start();
  controller->SetPositionAndRotation({2.f, 0.f, 3.f}, {-20.f, 90.f, 0.f});
  EXPECT_FLOAT_EQ(controller->Yaw(), 90.f);
  EXPECT_FLOAT_EQ(controller->Pitch(), -20.f);
  // Read without running a frame, so the camera must have turned inside the call. Yaw 90 looks
  // along -X and negative pitch looks down, giving a forward of about (-0.94, -0.34, 0).
  const Vec3 f = camera->transform.Forward();
  EXPECT_NEAR(f.x, -std::cos(glm::radians(20.f)), 1e-4f);
  EXPECT_NEAR(f.y, -std::sin(glm::radians(20.f)), 1e-4f);
  EXPECT_NEAR(player->transform.Position().x, 2.f, 1e-5f);
  // Later frames must keep the placed view and position rather than restore the earlier ones.
  Frames(2);
  EXPECT_FLOAT_EQ(controller->Yaw(), 90.f);
  EXPECT_NEAR(player->transform.Position().z, 3.f, 1e-3f);

  // Nonsense is ignored.
  controller->SetPositionAndRotation({NAN, 0.f, 0.f}, {0.f, 0.f, 0.f});
  // A NaN position would fail this comparison, so passing means the earlier placement still holds.
  EXPECT_NEAR(player->transform.Position().x, 2.f, 1e-3f);
}

TEST_F(MovementTest, HidingTheMovementPanelReleasesAndLocksTheJoystick) {
  world.AddSystem<UISystem>();
  Floor();
  MakePlayer();
  auto* panel = world.CreateObject("MovementUI")->AddComponent<MovementUI>();
  Start();
  // The panel must hold the very joystick the input system owns; hiding it could not stop the
  // player through a copy.
  ASSERT_EQ(panel->MovementJoystick(), &input->Joystick());

  // Three seconds outlast the whole test, so the stick is still being pushed while the panel is
  // hidden, and walking resumes after Show without new input.
  input->Scripted().SetJoystick({0.f, 1.f}, 3.f);
  Seconds(0.5f);
  ASSERT_GT(HorizontalSpeed(), 1.f);
  panel->Hide();
  Frames(1);
  UntilPhysicsStep();
  EXPECT_EQ(input->Joystick().Value(), Vec2(0.f));
  EXPECT_NEAR(HorizontalSpeed(), 0.f, 1e-4f);
  Seconds(0.5f);
  EXPECT_NEAR(HorizontalSpeed(), 0.f, 1e-4f);
  EXPECT_FALSE(panel->IsShown());

  panel->Show();
  Seconds(0.5f);
  EXPECT_TRUE(panel->IsShown());
  EXPECT_GT(HorizontalSpeed(), 1.f);
}

}  // namespace
}  // namespace tb::test
