// The computer and its interaction, the radio (also reached on foot in a small room), the
// tutorial's arrow and the tab colours.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayerFixture.h"
#include "kit/ColorUtility.h"
#include "player/Computer.h"
#include "player/ComputerInteraction.h"
#include "player/InstructionArrow.h"
#include "player/Radio.h"
#include "progression/TutorialManager.h"
#include "sound/SoundFixture.h"

namespace tb::test {
namespace {

// Exercises the computer, the radio and the tutorial arrow in a running world, and the tab colour
// blend on its own. SetUp provides a headless audio system, a sound controller on the game object
// and a floor, but no player, since its starting place differs between tests. Objects, cameras and
// the tutorial step are prepared before Start. Taps then travel through targeting to the object,
// and results are read from the save, the player's view, the playing voices or the sound
// controller.
class SmallInteractablesTest : public PlayerWorld {
 protected:
  void SetUp() override {
    audio = world.AddSystem<AudioSystem>(AudioSettings{.headless = true});
    sound = game->AddComponent<SoundController>(sounds.sounds, sounds.walk);
    Floor();
  }

  Radio* MakeRadio(Vec3 at) {
    GameObject* go = Block("Radio", at, Vec3(0.4f, 0.25f, 0.2f), LayerNames::Interactable);
    return go->AddComponent<Radio>();
  }

  TestSounds sounds;
  AudioSystem* audio = nullptr;
  SoundController* sound = nullptr;
};

TEST_F(SmallInteractablesTest, TheComputerSwitchesTheViewAndLeavingPutsThePlayerAtTheLeavePoint) {
  MakePlayer();
  auto* use = player->AddComponent<ComputerInteraction>();
  GameObject* pc = Block("Computer", {0.f, kEyeHeight, -1.5f}, Vec3(0.5f), LayerNames::Interactable);
  auto* computer = pc->AddComponent<Computer>();
  computer->vCamObject = world.CreateObject("Computer Camera", &pc->transform);
  computer->vCamObject->AddComponent<Camera>();
  // The computer's camera starts inactive, so finding it active later shows that the interaction
  // switched it on.
  computer->vCamObject->SetActive(false);
  GameObject* leave = world.CreateObject("Computer Leave Point");
  // Yaw -90 looks along +X, so from x = 2 the radio at x = 5 is 3 units ahead.
  leave->transform.SetPositionAndRotation({2.f, 0.f, 1.f}, QuatFromEuler({-10.f, -90.f, 0.f}));
  computer->leaveTransform = &leave->transform;
  auto* radio = MakeRadio({5.f, kEyeHeight, 1.f});  // straight ahead from the leave point
  game->AddComponent<TutorialManager>();
  // The step is set before Start so that the tutorial begins at the computer step; using the
  // computer then moves it on to 12.
  save->Tutorial.Step = static_cast<int>(TutorialStep::UseComputer);
  Start();
  ASSERT_EQ(interaction->GetInteractableObject(), computer);
  EXPECT_EQ(computer->GetInteractionText(), "Tap to access PC");

  input->Scripted().Tap(ScreenCenter());
  Frames(3);
  EXPECT_TRUE(computer->vCamObject->activeSelf());
  EXPECT_TRUE(interaction->InInteraction());
  EXPECT_TRUE(use->Enabled());
  EXPECT_EQ(use->GetComputer(), computer);
  EXPECT_EQ(ComputerInteraction::Instance, use);
  EXPECT_EQ(VoicesOf(*audio, sounds.Effect(AudioName::ButtonClick)), 1);
  EXPECT_EQ(save->Tutorial.Step, 12) << "the computer step of the tutorial is done";

  // No frame runs between this call and the checks: camera, interaction, position and view must
  // all be restored by the time it returns.
  use->Leave();
  EXPECT_FALSE(computer->vCamObject->activeSelf());
  EXPECT_FALSE(use->Enabled());
  EXPECT_EQ(use->GetComputer(), nullptr);
  EXPECT_FALSE(interaction->InInteraction());
  EXPECT_NEAR(glm::length(player->transform.Position() - Vec3(2.f, 0.f, 1.f)), 0.f, 1e-4f);
  EXPECT_NEAR(controller->Yaw(), -90.f, 1e-3f);
  EXPECT_NEAR(controller->Pitch(), -10.f, 1e-3f);
  Frames(1);
  // Targeting resumes on what the new view points at (the radio lies a little below the view).
  controller->SetPositionAndRotation(player->transform.Position(), {0.f, -90.f, 0.f});
  Frames(1);
  EXPECT_EQ(interaction->GetInteractableObject(), radio);
}

TEST_F(SmallInteractablesTest, ComputerInteractionKeepsOnlyComputers) {
  MakePlayer();
  auto* use = player->AddComponent<ComputerInteraction>();
  auto* radio = MakeRadio({0.f, kEyeHeight, -1.5f});
  game->AddComponent<TutorialManager>();
  save->Tutorial.Step = 4;
  Start();
  // An object of another kind is not stored, and the getter gives null afterwards.
  use->SetInteractionObject(radio);
  EXPECT_EQ(use->GetInteractionObject(), nullptr);
  EXPECT_EQ(save->Tutorial.Step, 4) << "only the computer step is completed here";
  use->Leave();  // with no computer: ends the interaction and nothing else
  EXPECT_FALSE(interaction->InInteraction());
}

TEST_F(SmallInteractablesTest, TheRadioStepsThroughTheTracksAndWrapsToTheFirst) {
  MakePlayer();
  auto* radio = MakeRadio({0.f, kEyeHeight, -1.5f});
  Start();
  EXPECT_EQ(radio->GetInteractionText(), "Tap to change music");
  // Starting from index 1 lets two operations cover both cases: 1 to 2 is a plain step, and 2 to 0
  // is the wrap after the last of three tracks.
  sound->PlayMusicClip(1);
  EXPECT_FALSE(radio->Interact()) << "the operation is complete at once";
  EXPECT_EQ(sound->CurrentMusicClipIndex(), 2);
  radio->Interact();
  EXPECT_EQ(sound->CurrentMusicClipIndex(), 0);
  Seconds(0.2f);
  EXPECT_EQ(VoicesOf(*audio, sounds.Effect(AudioName::ButtonClick)), 2);

  // With the music switched off the track still changes, silently.
  save->Settings.Music = false;
  sound->SetMusicAudio(false);
  radio->Interact();
  EXPECT_EQ(sound->CurrentMusicClipIndex(), 1);
  // The controller's index changes at once, while the music source is given 2.5 seconds to reach
  // the same track. It must get there even though it is muted.
  Seconds(2.5f);
  EXPECT_EQ(sound->MusicAudioSource()->currentIndex(), 1);
  EXPECT_TRUE(sound->MusicAudioSource()->mute());
}

// The player walks up to the radio with the joystick, looks down at it and taps it.
TEST_F(SmallInteractablesTest, WalkingToTheRadioAndTappingItChangesTheTrack) {
  Block("Table", {0.f, 0.4f, -3.f}, {1.f, 0.8f, 0.6f}, LayerNames::Default);
  Block("Back wall", {0.f, 1.5f, -4.f}, {8.f, 3.f, 0.2f}, LayerNames::Wall);
  // The table's top is at 0.4 + 0.4 = 0.8 and the radio is 0.25 high, so a centre at 0.925 rests
  // it exactly on the table.
  auto* radio = MakeRadio({0.f, 0.925f, -3.f});
  MakePlayer({0.f, 0.f, 2.f});
  controller->moveSpeed = 3.f;
  controller->SetCameraRotateSensitivity(0.25f);
  Start();
  sound->PlayMusicClip(0);
  Seconds(2.5f);
  ASSERT_NE(interaction->GetInteractableObject(), radio) << "out of reach at first";

  // At 3 units per second, 1.2 seconds cover at most about 3.6 units, from z = 2 to roughly -1.6.
  // That is inside the range asserted below and short of the table's front at -2.7.
  input->Scripted().SetJoystick({0.f, 1.f}, 1.2f);
  Seconds(1.5f);
  const Vec3 eye = camera->transform.Position();
  ASSERT_LT(eye.z, -0.5f);
  ASSERT_GT(eye.z, -2.6f);

  // Drag down until the view meets the radio: pitch = atan(drop / distance).
  const Vec3 to = radio->transform().Position() - eye;
  // The radio is below the eye, so the drop and the pitch are negative.
  const float pitch = glm::degrees(std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z)));
  const float perPixel = 0.025f * controller->PlayerVCam().pitch.speed;  // degrees per pixel
  const int frames = 10;
  // Screen y grows downwards, so the negative pitch is negated to drag down. For -20 degrees the
  // finger travels 20 / perPixel pixels, spread over the 10 frames.
  input->Scripted().Drag({1000.f, 200.f}, {0.f, -pitch / perPixel}, frames);
  Frames(frames + 4);
  EXPECT_NEAR(controller->Pitch(), pitch, 1.f);
  ASSERT_EQ(interaction->GetInteractableObject(), radio);

  input->Scripted().Tap(ScreenCenter());
  Frames(4);
  EXPECT_EQ(sound->CurrentMusicClipIndex(), 1);
  // As with the index above, the source itself is checked only after time to change over; here it
  // must also be audible as playing.
  Seconds(2.5f);
  EXPECT_EQ(sound->MusicAudioSource()->currentIndex(), 1);
  EXPECT_TRUE(sound->MusicAudioSource()->isPlaying());
}

TEST_F(SmallInteractablesTest, TheArrowBobsAndFacesTheView) {
  MakePlayer();
  GameObject* go = world.CreateObject("Arrow");
  go->transform.localPosition = Vec3(1.f, 1.f, -2.f);
  auto* arrow = go->AddComponent<InstructionArrow>();
  Start();
  EXPECT_GE(arrow->MoveTweenId(), 0);
  const double start = world.time().time;
  float highest = 0.f, lowestAfterTop = 10.f;
  double topAt = 0.0;
  // One full bob lasts 1.7 seconds: 0.85 up from y = 1 to 1.35 and 0.85 back down.
  while (world.time().time - start < 1.7) {
    Frames(1);
    const float y = go->transform.localPosition.y;
    // The strict comparison keeps the first moment at which the greatest height was reached.
    if (y > highest) {
      highest = y;
      topAt = world.time().time - start;
    }
    // Heights count only after 1 second, past the top at 0.85. Otherwise the start of the climb,
    // also near 1, would pass for the return.
    if (topAt > 0.0 && world.time().time - start > 1.0) lowestAfterTop = std::min(lowestAfterTop, y);
  }
  EXPECT_NEAR(highest, 1.35f, 0.01f);
  EXPECT_NEAR(topAt, 0.85, 0.05);
  EXPECT_NEAR(lowestAfterTop, 1.f, 0.02f);

  Face(60.f, -30.f);
  Frames(1);
  const Vec3 view = camera->transform.Forward();
  // The view is pitched down by 30 degrees, but the arrow must match only its horizontal direction
  // and so stay upright.
  const Vec3 flat = glm::normalize(Vec3(view.x, 0.f, view.z));
  EXPECT_NEAR(glm::dot(go->transform.Forward(), flat), 1.f, 1e-4f);

  // Enabled again: one bobbing tween, not two.
  const int first = arrow->MoveTweenId();
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_FALSE(world.tweens().IsActive(first));
  EXPECT_TRUE(world.tweens().IsActive(arrow->MoveTweenId()));
}

TEST(ColorUtilityTest, TabColoursBlendBetweenTheTwoColours) {
  const Color half = ColorUtility::ToHighlighted(0.5f);
  // Each channel is the mean of the two colours: green is halfway between 42 / 255 = 0.1647 and
  // about 0.5295.
  EXPECT_NEAR(half.r, 0.0961f, 1e-4f);
  EXPECT_NEAR(half.g, 0.3471f, 1e-4f);
  EXPECT_NEAR(half.b, 0.6137f, 1e-4f);
  EXPECT_EQ(half.a, 1.f);
  const struct {
    float t;
    Color to, from;
  } cases[] = {
      {0.f, ColorUtility::UnhighlightedColor, ColorUtility::HighlightedColor},
      {1.f, ColorUtility::HighlightedColor, ColorUtility::UnhighlightedColor},
      {-3.f, ColorUtility::UnhighlightedColor, ColorUtility::HighlightedColor},
      {7.f, ColorUtility::HighlightedColor, ColorUtility::UnhighlightedColor},
      {NAN, ColorUtility::UnhighlightedColor, ColorUtility::HighlightedColor},
  };
  // Values outside 0 to 1 act as the nearest end, so -3 behaves as 0 and 7 as 1, and NaN counts as
  // 0. FromHighlighted gives the opposite colour at each end, and the ends must match exactly.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(ColorUtility::ToHighlighted(c.t), c.to);
    EXPECT_EQ(ColorUtility::FromHighlighted(c.t), c.from);
  }
  EXPECT_NEAR(ColorUtility::HighlightedColor.g, 42.f / 255.f, 1e-6f);
}

}  // namespace
}  // namespace tb::test
