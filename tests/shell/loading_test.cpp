// The loading screen: its wait, the muted sound, the consent screen and the rating prompt.
#include <string>

#include <gtest/gtest.h>

#include "day/DayWorld.h"
#include "platform/audio/AudioListener.h"

namespace tb::testing {
namespace {

// The tests run a DayWorld in simulated time and check the loading screen, the clock, the volume
// and the notices at chosen moments. LoadingScene supplies the screens and the listener through a
// callback that runs before the world starts, so its pointers are null until the DayWorld is
// constructed. Loading takes three seconds with the sound muted. The day then starts about a
// second later, unless the consent screen is up, which holds it back until the loading screen is
// hidden.
class PlainScreen : public Screen {};

// Screens standing in for the consent screen and the rating prompt, and an ear to mute.
struct LoadingScene {
  PlainScreen* privacy = nullptr;
  PlainScreen* rateUs = nullptr;
  AudioListener* ear = nullptr;
  // The callback keeps a pointer to this scene and fills its fields when it runs, so the scene
  // must be declared before the DayWorld. With withPrivacy false, privacy stays null and no
  // consent screen is assigned, so nothing holds the day back.
  std::function<void(World&)> Build(bool withPrivacy = true) {
    return [this, withPrivacy](World& world) {
      if (withPrivacy) {
        privacy = world.CreateObject("PrivacyUI")->AddComponent<PlainScreen>();
        privacy->SetVisibleImmediate(false);
        LoadingUI::Instance->privacyUI = privacy;
      }
      rateUs = world.CreateObject("RateUsUI")->AddComponent<PlainScreen>();
      rateUs->SetVisibleImmediate(false);
      LoadingUI::Instance->rateUsUI = rateUs;
      ear = world.CreateObject("Ear")->AddComponent<AudioListener>();
    };
  }
};

TEST(Loading, WaitsItsTimeMutedThenStartsTheFirstMorning) {
  LoadingScene scene;
  DayWorld w({.loading = true, .beforeStart = scene.Build(false)});
  EXPECT_TRUE(w.loading->IsShown());
  EXPECT_TRUE(w.loading->IsLoading());
  EXPECT_EQ(scene.ear->volume, 0.f);
  EXPECT_EQ(w.loading->VersionText().rfind("Prod. Ver. ", 0), 0u);
  // Half of the three-second wait: 1.5 / 3 gives 50%.
  w.Seconds(1.5f);
  EXPECT_EQ(w.loading->Percent(), 50);
  EXPECT_EQ(w.loading->LoadingText(), "LOADING...50%");
  EXPECT_EQ(w.clock->CurrentTime(), 0) << "no clock before loading ends";
  w.Seconds(1.6f);
  EXPECT_FALSE(w.loading->IsLoading());
  EXPECT_EQ(scene.ear->volume, 1.f);
  EXPECT_TRUE(w.clock->NewDayPending());
  EXPECT_TRUE(w.loading->IsShown()) << "it stays over the fader's first second";
  w.Seconds(1.05f);
  EXPECT_EQ(w.clock->CurrentTime(), 360);
  EXPECT_FALSE(w.status->IsOpen());
  EXPECT_FALSE(w.loading->IsShown());
  // A fresh game: no rating prompt.
  w.Seconds(3.f);
  // About 7.2 s have passed, well beyond the five or so at which a later start shows the prompt.
  EXPECT_FALSE(scene.rateUs->IsShown());
}

TEST(Loading, WithoutConsentTheDayWaitsForThePrivacyScreen) {
  LoadingScene scene;
  DayWorld w({.loading = true, .beforeStart = scene.Build()});
  w.Seconds(3.5f);
  EXPECT_TRUE(scene.privacy->IsShown());
  EXPECT_EQ(scene.ear->volume, 0.f);
  // The extra five seconds show that the day waits for an answer and not for a timer.
  w.Seconds(5.f);
  EXPECT_EQ(w.clock->CurrentTime(), 0);
  EXPECT_FALSE(w.clock->NewDayPending());
  w.loading->Hide();  // the player answered
  w.Seconds(1.1f);
  EXPECT_EQ(w.clock->CurrentTime(), 360);
  EXPECT_FALSE(w.loading->IsShown());
}

TEST(Loading, SaveNoticesWaitForTheLoadingScreenAndTheConsentQuestion) {
  testing_support::TempDir dir;
  // Must be written before the DayWorld is built, so that loading finds a save it cannot read.
  testing_support::WriteFile(dir.path() / "save.json", "garbage");
  LoadingScene scene;
  DayWorld w({.loading = true, .saveDir = dir.path(), .beforeStart = scene.Build()});
  w.Seconds(3.5f);
  ASSERT_TRUE(scene.privacy->IsShown());
  w.Seconds(5.f);
  EXPECT_EQ(w.notifications->ShownCount(), 0u) << "nothing shown under the cover or the question";
  scene.privacy->SetVisibleImmediate(false);  // the player answered
  w.loading->Hide();
  w.Seconds(LoadingUI::HIDE_DELAY + 0.05f);
  ASSERT_FALSE(w.loading->IsShown());
  // The notice's delay runs from the hiding of the screen, not from the load, so nothing is due
  // yet.
  EXPECT_EQ(w.notifications->ShownCount(), 0u);
  w.Seconds(NotificationController::LOAD_MESSAGE_DELAY + 0.05f);
  EXPECT_EQ(w.notifications->LastMessage().message, "Save file was damaged: starting a new game");
  EXPECT_TRUE(w.notificationUI->MessageVisible());
  // Each stays its full time before the next replaces it.
  w.Seconds(NotificationUI::SLIDE_TIME + NotificationUI::SHOW_TIME);
  EXPECT_EQ(w.notificationUI->MessageText(), "Save file was damaged: starting a new game");
  EXPECT_TRUE(w.notificationUI->MessageVisible());
  w.Seconds(NotificationController::SAVE_MESSAGE_SPACING);
  EXPECT_EQ(w.notifications->LastMessage().message.rfind("A copy of the damaged file was kept: save.json.damaged-", 0), 0u);
}

TEST(Loading, WithConsentThePrivacyScreenIsSkipped) {
  LoadingScene scene;
  DayWorld w({.loading = true, .beforeStart = [&](World& world) {
                scene.Build()(world);
                // At 4.2 s both the three-second wait and the fader's second are over, so a
                // skipped question costs no extra time.
                SaveController::Instance->Permissions.AllowAnalytics = true;
              }});
  w.Seconds(4.2f);
  EXPECT_FALSE(scene.privacy->IsShown());
  EXPECT_EQ(w.clock->CurrentTime(), 360);
}

TEST(Loading, LaterStartsOfferTheRatingPromptUnlessRated) {
  testing_support::TempDir dir;
  {
    // The block destroys this world before another one uses the same folder.
    DayWorld first({.saveDir = dir.path()});
    first.world.SendApplicationQuit();  // the game is no longer new
  }
  for (bool rated : {false, true}) {
    LoadingScene scene;
    DayWorld w({.loading = true, .saveDir = dir.path(), .beforeStart = [&](World& world) {
                  scene.Build(false)(world);
                  SaveController::Instance->Permissions.HasRated = rated;
                }});
    EXPECT_FALSE(w.loading->IsNew());
    // The prompt has to appear between 5.0 and 5.2 s after the start.
    w.Seconds(3.1f + 1.9f);
    EXPECT_FALSE(scene.rateUs->IsShown()) << "two seconds after loading, not before";
    w.Seconds(0.2f);
    EXPECT_EQ(scene.rateUs->IsShown(), !rated);
  }
}

}  // namespace
}  // namespace tb::testing
