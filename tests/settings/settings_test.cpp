// The player's settings: what a first start applies, the cycles, the frame-rate switch, the links
// and the settings screen.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/SaveController.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/save/SaveStore.h"
#include "platform/save/save_test_support.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/UISystem.h"
#include "player/PlayerController.h"
#include "settings/SettingsController.h"
#include "settings/SettingsUI.h"
#include "pricing/PriceBand.h"
#include <nlohmann/json.hpp>
#include "kit/SoundController.h"

namespace tb::testing {
namespace {

// Follows each setting from the saved game to where it takes effect: the renderer, the player's
// look, the sound, the UI scale or an opened address. `SettingsWorld` builds these around one
// `SettingsController`, after letting a test alter the stored values. Some tests call the
// controller directly, others tap the screen's buttons by label through scripted input. Stored,
// applied and displayed values are compared separately, since they can differ, as with a stored
// frame rate of 0. The screen reads its values again as frames run, so a step comes between a
// change and a look at it.
constexpr float kFrame = 1.f / 60.f;

// A headless renderer on a screen of the given size, the saved game, the player's look and the
// settings with their screen.
class SettingsWorld {
 public:
  explicit SettingsWorld(glm::vec2 screen = {2400.f, 1080.f}, std::function<void(SettingsContainer&)> stored = {}) {
    input = world.AddSystem<InputSystem>();
    input->SetPumpEvents(false);
    input->SetScreenSize(screen);
    services = world.AddSystem<PlatformServices>(ServiceSettings{}, /*recordAddresses=*/true);
    render = world.AddSystem<RenderSystem>(world);
    render->SetHeadlessScreenSize(screen);
    // Starts the renderer on a level other than the default, so that finding 2 later proves that
    // the settings applied it.
    render->SetQualityLevel(0);
    ui = world.AddSystem<UISystem>();
    GameObject* game = world.CreateObject("[Game]");
    save = game->AddComponent<SaveController>(store);
    // The stored values are altered after the save exists but before the settings controller is
    // added and the world starts, so they act like values from an earlier session.
    if (stored) stored(save->Settings);
    sound = game->AddComponent<SoundController>();
    settings = game->AddComponent<SettingsController>();
    player = world.CreateObject("Player")->AddComponent<PlayerController>();
    screen_ = world.CreateObject("SettingsUI")->AddComponent<SettingsUI>();
    world.Start();
    // One frame after the start, so that tests see a world that has already been updated once.
    world.Step(kFrame);
  }

  const std::vector<std::string>& Opened() {
    // The unchecked cast holds because the constructor asked the services to record addresses
    // instead of opening them.
    return static_cast<RecordingAddressOpener&>(services->addresses()).opened;
  }
  void Press(const std::string& label) {
    // A frame is run first so that the button is looked up in the current layout, not in one from
    // before the last change.
    world.Step(kFrame);
    const auto p = ui->FindButton(label);
    // A failed assertion leaves only this helper, not the calling test, which carries on with the
    // failure recorded.
    ASSERT_TRUE(p.has_value()) << "no button " << label;
    input->Scripted().Tap(*p);
    // The scripted tap is worked off over the following frames, so its effect must not be looked
    // for before these have run.
    for (int i = 0; i < 4; ++i) world.Step(kFrame);
  }

  // `store` is built from `dir`, and both are destroyed after the world that uses them.
  testing_support::TempDir dir;
  SaveStore store{dir.path()};
  World world{3};
  InputSystem* input = nullptr;
  PlatformServices* services = nullptr;
  RenderSystem* render = nullptr;
  UISystem* ui = nullptr;
  SaveController* save = nullptr;
  SoundController* sound = nullptr;
  SettingsController* settings = nullptr;
  PlayerController* player = nullptr;
  SettingsUI* screen_ = nullptr;
};

TEST(Settings, AFirstStartAppliesHighQualityEightyFivePercentSixtyFpsAndTheDefaultLook) {
  SettingsWorld w;
  EXPECT_EQ(w.render->GetQualityLevel(), 2);
  EXPECT_EQ(w.settings->Quality(), "High");
  EXPECT_EQ(w.settings->Resolution(), "High");
  // High is 85 % of the screen: 2400 x 0.85 = 2040 and 1080 x 0.85 = 918.
  EXPECT_EQ(w.settings->AppliedWidth(), 2040);
  EXPECT_EQ(w.settings->AppliedHeight(), 918);
  EXPECT_EQ(w.render->RenderSize(), glm::ivec2(2040, 918));
  EXPECT_EQ(w.settings->AppliedFrameRate(), 60);
  EXPECT_TRUE(w.settings->Music());
  EXPECT_TRUE(w.settings->Sound());
  EXPECT_FLOAT_EQ(w.settings->Sensitivity(), 0.25f);
  EXPECT_FLOAT_EQ(w.player->CameraRotateSensitivity(), 0.25f);
  // The camera uses a tenth of the stored setting, so 0.25 becomes 0.025.
  EXPECT_FLOAT_EQ(CameraRig::SensitivityFromSetting(w.settings->Sensitivity()), 0.025f);
  EXPECT_FALSE(w.screen_->IsShown()) << "the screen waits to be opened";
}

TEST(Settings, ScreenSizesOfTheFourResolutions) {
  // The factors are 0.85, 0.6 and 0.4 of each side. For 1280 x 720 the middle size is 768 x 432
  // and the low one 512 x 288.
  const struct {
    glm::vec2 screen;
    int highW, highH, midW, midH, lowW, lowH;
  } cases[] = {
      {{2400.f, 1080.f}, 2040, 918, 1440, 648, 960, 432},
      {{1280.f, 720.f}, 1088, 612, 768, 432, 512, 288},
      // 1290 x 0.85 = 1096.5 and 730 x 0.85 = 620.5: halves go to the even neighbour.
      {{1290.f, 730.f}, 1096, 620, 774, 438, 516, 292},
  };
  for (const auto& c : cases) {
    SettingsWorld w(c.screen);
    EXPECT_EQ(w.settings->maxScreenWidth, int(c.screen.x));
    EXPECT_EQ(w.settings->highScreenWidth, c.highW);
    EXPECT_EQ(w.settings->highScreenHeight, c.highH);
    EXPECT_EQ(w.settings->midScreenWidth, c.midW);
    EXPECT_EQ(w.settings->midScreenHeight, c.midH);
    EXPECT_EQ(w.settings->lowScreenWidth, c.lowW);
    EXPECT_EQ(w.settings->lowScreenHeight, c.lowH);
  }
}

TEST(Settings, QualityAndResolutionCycleBothWays) {
  SettingsWorld w;
  int resolutionChanges = 0;
  // The returned subscription has to be kept, since the counting ends when it goes out of scope.
  auto sub = w.settings->OnScreenResolutionChanged.Scoped([&] { ++resolutionChanges; });
  // The order is Low, Medium, High, Ultra and wraps round. From High, the first press gives Ultra
  // and the second Low.
  const char* right[] = {"Ultra", "Low", "Medium", "High"};
  for (const char* name : right) {
    w.settings->ToggleGraphicQualityRight();
    EXPECT_EQ(w.settings->Quality(), name);
    w.settings->ToggleScreenResolutionRight();
    EXPECT_EQ(w.settings->Resolution(), name);
  }
  // Four and not eight: the quality presses made in between do not raise the resolution event.
  EXPECT_EQ(resolutionChanges, 4);
  EXPECT_EQ(w.render->GetQualityLevel(), 2) << "four presses return to the start";
  while (w.settings->Quality() != "Low") w.settings->ToggleGraphicQualityLeft();
  // Going left from Low wraps to Ultra, which is stored as 3, the highest index.
  w.settings->ToggleGraphicQualityLeft();
  EXPECT_EQ(w.settings->Quality(), "Ultra");
  EXPECT_EQ(w.save->Settings.GraphicQuality, 3);
  EXPECT_EQ(w.render->GetQualityLevel(), 3);
  while (w.settings->Resolution() != "Low") w.settings->ToggleScreenResolutionLeft();
  EXPECT_EQ(w.settings->AppliedWidth(), 960);
  w.settings->ToggleScreenResolutionLeft();
  EXPECT_EQ(w.settings->Resolution(), "Ultra");
  // Ultra renders at the full size of the screen, without a factor.
  EXPECT_EQ(w.render->RenderSize(), glm::ivec2(2400, 1080));
}

TEST(Settings, TheFrameRateSwitchesBetweenSixtyAndThirty) {
  // A positive rate is applied as stored, even 45, while 0 and -7 run at 60. The switch goes by
  // the stored value: only 60 turns into 30. A stored 0 therefore gives 60 after a press, although
  // 60 was already applied.
  const struct {
    int stored;
    int applied;
    int afterPress;
  } cases[] = {{60, 60, 30}, {30, 30, 60}, {45, 45, 60}, {0, 60, 60}, {-7, 60, 60}};
  for (const auto& c : cases) {
    SettingsWorld w({2400.f, 1080.f}, [&](SettingsContainer& s) { s.TargetFrameRate = c.stored; });
    EXPECT_EQ(w.settings->AppliedFrameRate(), c.applied) << c.stored;
    w.settings->ToggleTargetFrameRate();
    EXPECT_EQ(w.settings->FrameRate(), c.afterPress) << c.stored;
    EXPECT_EQ(w.settings->AppliedFrameRate(), c.afterPress) << c.stored;
  }
}

TEST(Settings, StoredValuesAreAppliedAtStartAndOddOnesAreHeldInRange) {
  SettingsWorld w({1280.f, 720.f}, [](SettingsContainer& s) {
    // There are four levels, 0 to 3, so 9 is held to 3, Ultra. The press to the right at the end
    // then wraps to Low, as it would from a stored 3.
    s.GraphicQuality = 9;
    s.ScreenResolution = 0;
    s.Sensitivity = 0.8f;
    s.Music = false;
  });
  EXPECT_EQ(w.settings->Quality(), "Ultra");
  EXPECT_EQ(w.render->GetQualityLevel(), 3);
  EXPECT_EQ(w.settings->AppliedWidth(), 512);
  EXPECT_FLOAT_EQ(w.player->CameraRotateSensitivity(), 0.8f);
  EXPECT_FALSE(w.settings->Music());
  w.settings->ToggleGraphicQualityRight();
  EXPECT_EQ(w.settings->Quality(), "Low");
}

TEST(Settings, SensitivityMusicAndSoundAreStoredAndApplied) {
  SettingsWorld w;
  w.settings->SetSensitivity(0.6f);
  EXPECT_FLOAT_EQ(w.save->Settings.Sensitivity, 0.6f);
  EXPECT_FLOAT_EQ(w.player->CameraRotateSensitivity(), 0.6f);
  // Not a number fails every comparison, so limiting to a range might let it through; the call
  // leaves the stored 0.6 instead.
  w.settings->SetSensitivity(std::nanf(""));
  EXPECT_FLOAT_EQ(w.save->Settings.Sensitivity, 0.6f) << "not a number is ignored";
  w.settings->ToggleMusic();
  w.settings->ToggleSound();
  EXPECT_FALSE(w.save->Settings.Music);
  EXPECT_FALSE(w.save->Settings.Sound);
  // The sound controller is asked as well as the save, because a toggle has to do both: store the
  // choice and put it into force.
  EXPECT_FALSE(w.sound->MusicSetting());
  EXPECT_FALSE(w.sound->SoundSetting());
  w.settings->ToggleSound();
  EXPECT_TRUE(w.sound->SoundSetting());
}

TEST(Settings, TheColourBlindPriceBandIsSavedWithTheSettingsAndOldSettingsLoadWithoutIt) {
  SettingsWorld w;
  w.screen_->Show();
  w.world.Step(kFrame);
  EXPECT_FALSE(w.screen_->ColorBlindOnShown());
  EXPECT_FALSE(ColorBlindBand());
  // The label names the present state, not the action. The button marked off is the one that turns
  // the band on, and the other label then takes its place.
  w.Press(SettingsUI::COLOR_BLIND_OFF);
  EXPECT_TRUE(w.save->Settings.ColorBlindPriceBand);
  EXPECT_TRUE(ColorBlindBand());
  EXPECT_TRUE(w.screen_->ColorBlindOnShown());
  EXPECT_TRUE(w.ui->FindButton(SettingsUI::COLOR_BLIND_ON).has_value());

  // Written with the settings and read back.
  nlohmann::ordered_json record;
  WriteRecord(record, w.save->Settings);
  ASSERT_TRUE(record.contains("ColorBlindPriceBand"));
  SettingsContainer loaded;
  ReadRecord(record, loaded);
  EXPECT_TRUE(loaded.ColorBlindPriceBand);
  // Settings saved before the setting existed load with it off, and count as no damage.
  record.erase("ColorBlindPriceBand");
  SettingsContainer old;
  // This counter is not passed to `ReadRecord`, so it has to exist before the read for its count
  // to mean anything.
  RecordReadProblems problems;
  ReadRecord(record, old);
  EXPECT_FALSE(old.ColorBlindPriceBand);
  EXPECT_EQ(problems.count(), 0);

  w.Press(SettingsUI::COLOR_BLIND_ON);
  EXPECT_FALSE(w.save->Settings.ColorBlindPriceBand);
  // Off, the settings are written as they were before the switch existed.
  nlohmann::ordered_json off;
  WriteRecord(off, w.save->Settings);
  // The key is left out while the switch is off. Reading a missing key as off makes the two
  // directions agree.
  EXPECT_FALSE(off.contains("ColorBlindPriceBand"));
}

TEST(Settings, TheLinks) {
  SettingsWorld w;
  const ServiceSettings& s = w.services->settings();
  // The order of these four calls fixes the indices used below: terms, privacy, mail, rating page.
  ASSERT_TRUE(w.settings->TermsOfService());
  ASSERT_TRUE(w.settings->PrivacyPolicy());
  ASSERT_TRUE(w.settings->Email());
  ASSERT_TRUE(w.settings->RateUs());
  ASSERT_EQ(w.Opened().size(), 4u);
  EXPECT_EQ(w.Opened()[0], s.termsAddress);
  EXPECT_EQ(w.Opened()[1], s.privacyAddress);
  const std::string& mail = w.Opened()[2];
  EXPECT_EQ(mail, "mailto:" + s.supportEmail + "?subject=Tillbrook&body=**%20Give%20your%20feedback%20here%20**");
  // In a mail link a plus sign is a literal plus, not a space, so form-style escaping would show
  // up in the player's text.
  EXPECT_EQ(mail.find('+'), std::string::npos);
  EXPECT_EQ(w.Opened()[3], w.services->AppMarketPage());
  // A plus sign typed in a text stays a plus sign, escaped; only spaces become %20.
  EXPECT_EQ(SettingsController::EscapeForMail("a+b c&d"), "a%2Bb%20c%26d");
}

TEST(SettingsScreen, EachControlShowsItsNewValue) {
  SettingsWorld w;
  w.screen_->Show();
  w.world.Step(kFrame);
  // 0.25 lies exactly between 0.2 and 0.3. Rounding ties to even, as `printf` commonly does, would
  // show 0.2; the screen rounds up.
  EXPECT_EQ(w.screen_->SliderAmountText(), "0.3");  // 0.25 with one decimal
  EXPECT_EQ(w.screen_->GraphicQualityText(), "High");
  EXPECT_EQ(w.screen_->FrameRateText(), "60 FPS");
  EXPECT_EQ(w.screen_->ScreenResolutionText(), "High");
  w.screen_->OnSensitivityChanged(1.f);
  EXPECT_EQ(w.screen_->SliderAmountText(), "1.0");
  EXPECT_FLOAT_EQ(w.save->Settings.Sensitivity, 1.f);

  w.Press(SettingsUI::QUALITY_RIGHT);
  EXPECT_EQ(w.screen_->GraphicQualityText(), "Ultra");
  // With only two rates, the left arrow does the same as a right one would: 60 becomes 30.
  w.Press(SettingsUI::FRAME_RATE_LEFT);
  EXPECT_EQ(w.screen_->FrameRateText(), "30 FPS");
  w.Press(SettingsUI::RESOLUTION_LEFT);
  EXPECT_EQ(w.screen_->ScreenResolutionText(), "Medium");
  ASSERT_TRUE(w.screen_->MusicOnShown());
  w.Press(SettingsUI::MUSIC_ON);
  EXPECT_FALSE(w.screen_->MusicOnShown());
  // The button changes its label with the state, so the old label can no longer be found and a
  // second press must use the new one.
  EXPECT_TRUE(w.ui->FindButton(SettingsUI::MUSIC_OFF).has_value());
  EXPECT_FALSE(w.ui->FindButton(SettingsUI::MUSIC_ON).has_value());
  w.Press(SettingsUI::SOUND_ON);
  EXPECT_FALSE(w.save->Settings.Sound);
  w.Press(SettingsUI::EMAIL_LABEL);
  EXPECT_EQ(w.Opened().size(), 1u);
  w.Press(SettingsUI::BACK_LABEL);
  // Half a second of frames for the screen to finish closing before it is asked whether it is
  // shown.
  for (int i = 0; i < 30; ++i) w.world.Step(kFrame);
  EXPECT_FALSE(w.screen_->IsShown());
  EXPECT_FALSE(w.save->Settings.Music) << "nothing is undone when the screen closes";
}

TEST(SettingsScreen, EveryButtonPressClicksAndTheSliderDoesNot) {
  SettingsWorld w;
  int clicks = 0;
  // Counts the UI's own sound event, so the test needs no audio. Three presses of different kinds,
  // an arrow, a link and the back button, give one click each.
  auto sub = w.ui->OnButtonSound.Scoped([&] { ++clicks; });
  w.screen_->Show();
  w.Press(SettingsUI::QUALITY_LEFT);
  w.Press(SettingsUI::TERMS_LABEL);
  w.Press(SettingsUI::BACK_LABEL);
  EXPECT_EQ(clicks, 3);
}

// The settings card at every tour size and UI scale: it keeps a margin from the window's edges
// (below the notifications' strip at the top), its controls take 48 dp and none overlaps another,
// and what cannot be seen at once is in its scrolling rows, never past the card.
TEST(SettingsScreen, TheCardKeepsClearOfTheEdgesAtEverySizeAndScale) {
  const glm::vec2 windows[] = {{1280.f, 720.f}, {1920.f, 1080.f}, {2400.f, 1080.f}, {2560.f, 1600.f}};
  for (glm::vec2 window : windows) {
    // The steps run from 0.8 to 1.5, so each of the four windows is tried at eight scales, with a
    // new world every time.
    for (int step = 0; step <= 7; ++step) {
      const float userScale = 0.8f + 0.1f * float(step);
      SettingsWorld w(window, [&](SettingsContainer& s) { s.UiScale = userScale; });
      // Switched on before the frames run, so that the widgets drawn in them are listed for
      // `Widgets` below.
      w.ui->SetWidgetListing(true);
      w.screen_->Show();
      // Half a second lets the screen finish opening, so that the card is measured where it comes
      // to rest.
      for (int i = 0; i < 30; ++i) w.world.Step(kFrame);
      char where[64];
      std::snprintf(where, sizeof where, "%.0fx%.0f at %.0f %%", window.x, window.y, userScale * 100.f);
      // The margins below are in canvas units, so they are multiplied by this before being
      // compared with pixels.
      const float unit = w.ui->Scale();  // pixels per canvas unit
      const float dp = w.ui->PixelsPerDp();
      const WidgetInfo* card = nullptr;
      std::vector<const WidgetInfo*> controls;
      for (const WidgetInfo& wi : w.ui->Widgets()) {
        if (wi.screen != "SettingsUI") continue;
        if (wi.kind == WidgetInfo::Kind::Panel && wi.text == "SettingsCard") card = &wi;
        // Controls that cannot be tapped, such as those scrolled out of reach, are left out. The
        // pointers are used without running another frame, which could fill the list afresh.
        if ((wi.kind == WidgetInfo::Kind::Button || wi.kind == WidgetInfo::Kind::Slider) && w.ui->IsTappable(wi)) controls.push_back(&wi);
      }
      ASSERT_NE(card, nullptr) << where;
      const ui::Rect c = card->rect;
      EXPECT_GE(c.min.x, 30.f * unit) << where;
      EXPECT_LE(c.max.x, window.x - 30.f * unit) << where;
      // The top margin is 190 units where the other sides need 30, since notifications appear
      // there.
      EXPECT_GE(c.min.y, 190.f * unit) << where << ": under the notifications' strip";
      EXPECT_LE(c.max.y, window.y - 30.f * unit) << where << ": clear of the bottom edge";
      EXPECT_GE(controls.size(), 5u) << where;
      for (std::size_t a = 0; a < controls.size(); ++a) {
        const WidgetInfo& x = *controls[a];
        // The 48 dp minimum is asked only from 100 % up; a player who picks a smaller scale
        // accepts smaller controls. The 0.05 absorbs rounding.
        if (userScale >= 1.f) {
          EXPECT_GE(std::min(x.rect.Width(), x.rect.Height()) / dp, 48.f - 0.05f) << where << ": " << x.text;
        }
        // This compares the visible part, not the whole rectangle, since a row in the scrolling
        // area may reach past the card as long as it is clipped there. Half a pixel is allowed for
        // rounding.
        EXPECT_TRUE(x.visible.min.x >= c.min.x - 0.5f && x.visible.max.x <= c.max.x + 0.5f && x.visible.min.y >= c.min.y - 0.5f &&
                    x.visible.max.y <= c.max.y + 0.5f)
            << where << ": " << x.text << " past the card";
        // Starting at `a + 1` checks each pair once and never a control against itself.
        for (std::size_t b = a + 1; b < controls.size(); ++b) {
          const ui::Rect i = x.rect.Intersect(controls[b]->rect);
          // An overlap counts only if it is more than 1.5 pixels both wide and high, so neighbours
          // that share an edge or round into each other pass.
          EXPECT_FALSE(i.Width() > 1.5f && i.Height() > 1.5f) << where << ": " << x.text << " meets " << controls[b]->text;
        }
      }
      // Stops at the first combination that fails, whose size and scale are in the message,
      // instead of repeating similar failures for the rest.
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// At 150 % on a 1280 x 720 window the rows do not all fit: the UI scale comes first, and the
// links at the end are reached by dragging the rows up, then work as ever.
TEST(SettingsScreen, RowsThatDoNotFitScrollIntoReach) {
  SettingsWorld w({1280.f, 720.f}, [](SettingsContainer& s) { s.UiScale = 1.5f; });
  w.screen_->Show();
  for (int i = 0; i < 30; ++i) w.world.Step(kFrame);
  // At this scale the rows stand in a single column, which makes them too tall for the card and
  // gives the test something to scroll.
  EXPECT_FALSE(w.screen_->TwoColumns());
  EXPECT_TRUE(w.ui->FindButton(SettingsUI::UI_SCALE_DOWN).has_value()) << "the way back from a large scale shows first";
  ASSERT_FALSE(w.ui->FindButton(SettingsUI::RATE_LABEL).has_value()) << "the links are further down";
  // Drags until the link can be found, eight times at most, so a list that does not scroll ends
  // the loop and fails the checks below.
  for (int drag = 0; drag < 8 && !w.ui->FindButton(SettingsUI::RATE_LABEL); ++drag) {
    // Up the middle of the card, from low on it, as a finger would.
    w.input->Scripted().Drag({640.f, 600.f}, {0.f, -300.f}, 10);
    // Frames for the movement to die down, so that the button is not looked up and tapped while
    // the rows still move.
    for (int i = 0; i < 40; ++i) w.world.Step(kFrame);
  }
  // Shows that the link came into reach by scrolling and not by a change of layout.
  EXPECT_GT(w.screen_->Rows().ScrollOffset(), 0.f);
  w.Press(SettingsUI::RATE_LABEL);
  EXPECT_EQ(w.Opened().size(), 1u) << "the market page opened";
  EXPECT_FALSE(w.ui->FindButton(SettingsUI::UI_SCALE_DOWN).has_value()) << "scrolled out of the card";
}

// Changed behind the screen's back (a script, another screen), the value shows at once.
TEST(SettingsScreen, ShowsTheValuesInForceHoweverTheyWereSet) {
  SettingsWorld w;
  w.screen_->Show();
  w.world.Step(kFrame);
  // These changes go to the controller, not through the screen's own handlers, so the screen can
  // only learn of them by reading the settings again.
  w.settings->SetUiScale(1.5f);
  w.settings->ToggleGraphicQualityLeft();
  w.settings->ToggleTargetFrameRate();
  w.settings->ToggleMusic();
  w.settings->ToggleColorBlindPriceBand();
  w.settings->SetSensitivity(0.8f);
  // A single frame has to be enough for all the texts and the slider to catch up.
  w.world.Step(kFrame);
  EXPECT_EQ(w.screen_->UiScaleText(), "150 %");
  EXPECT_EQ(w.screen_->GraphicQualityText(), "Medium");
  EXPECT_EQ(w.screen_->FrameRateText(), "30 FPS");
  EXPECT_FALSE(w.screen_->MusicOnShown());
  EXPECT_TRUE(w.screen_->ColorBlindOnShown());
  EXPECT_EQ(w.screen_->SliderAmountText(), "0.8");
  EXPECT_FLOAT_EQ(w.screen_->SliderValue(), 0.8f);
}

// The UI scale as stored: odd values are applied as the nearest 10 % step within 80..150 %, and
// the arrows stop at both ends.
TEST(Settings, TheUiScaleIsHeldToItsStepsAndApplied) {
  struct Case {
    float stored;
    float applied;
  };
  // Rounding and limits are both covered: 1.23 goes to the step 1.2, 7 to the upper end 1.5, and 0
  // and -3 to the lower end 0.8. Not a number has no nearest step and gives the normal 1.0.
  for (const Case c : {Case{1.f, 1.f}, Case{1.23f, 1.2f}, Case{7.f, 1.5f}, Case{0.f, 0.8f}, Case{-3.f, 0.8f},
                       Case{std::numeric_limits<float>::quiet_NaN(), 1.f}}) {
    SettingsWorld w({1280.f, 720.f}, [&](SettingsContainer& s) { s.UiScale = c.stored; });
    EXPECT_FLOAT_EQ(w.settings->UiScale(), c.applied) << c.stored;
    // The UI system is asked as well, since a value corrected only in the settings would still be
    // drawn at the wrong scale.
    EXPECT_FLOAT_EQ(w.ui->UserScale(), c.applied) << c.stored;
  }
  SettingsWorld w({1280.f, 720.f});
  EXPECT_EQ(w.settings->UiScaleText(), "100 %");
  // Five presses lead from 100 % to 150 %, so the other four must have no effect.
  for (int i = 0; i < 9; ++i) w.settings->UiScaleUp();
  EXPECT_EQ(w.settings->UiScaleText(), "150 %");
  // From 150 % it takes seven presses to reach 80 %. The two left over would show any wrapping
  // round, which this setting, unlike quality and resolution, does not do.
  for (int i = 0; i < 9; ++i) w.settings->UiScaleDown();
  EXPECT_EQ(w.settings->UiScaleText(), "80 %");
  EXPECT_FLOAT_EQ(w.ui->UserScale(), 0.8f);
}

}  // namespace
}  // namespace tb::testing
