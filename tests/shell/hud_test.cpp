// The HUD: cash and energy counters with their pop-ups, the overlay's group, notifications, the
// fader and the house ad's break.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "day/DayWorld.h"
#include "player/Computer.h"
#include "player/ComputerInteraction.h"
#include "player/InteractionController.h"

namespace tb::testing {
namespace {

// Skips the leading currency sign, so the text must hold at least that one character; parsing
// stops at the first character that is not part of a number.
float Shown(const std::string& money) { return std::strtof(money.c_str() + 1, nullptr); }  // "$12.50"

TEST(ResourcesHud, QuickCashGainsKeepThePopUpUntilAfterTheLastAndRollFromTheBalanceBeforeIt) {
  DayWorld w;
  EXPECT_EQ(w.resources->Cash().text, "$40.00");
  EXPECT_EQ(w.resources->Energy().text, "50");
  w.money->UpdateMoney(10.f);
  w.Frames(6);
  w.money->UpdateMoney(20.f);
  w.Frames(6);
  // Each earlier gain had only 6 frames of its half-second roll, so the text still lags behind the
  // balance of 40 + 10 + 20 = 70. A roll that restarted from the displayed figure would read below
  // 70 one frame later.
  w.money->UpdateMoney(30.f);  // 70 -> 100
  w.Frames(1);
  const float rolled = Shown(w.resources->Cash().text);
  EXPECT_GE(rolled, 70.f) << "it rolls from the balance before the last gain";
  EXPECT_LT(rolled, 73.f);
  // The pop-up names the last gain alone, not the 60 gained in all.
  EXPECT_EQ(w.resources->Cash().changeText, "+ $30.00");
  EXPECT_TRUE(w.resources->Cash().popupShown);

  w.Seconds(0.5f);
  EXPECT_EQ(w.resources->Cash().text, "$100.00");
  // Grown in over 0.2 s, then up for 1.5 s after the last gain.
  w.Seconds(1.1f);  // 1.6 s after the last gain
  EXPECT_TRUE(w.resources->Cash().popupShown);
  EXPECT_FLOAT_EQ(w.resources->Cash().popupScale, 1.f);
  // About 1.75 s after the last gain, just past the 0.2 + 1.5 s the pop-up lives.
  w.Seconds(0.15f);
  EXPECT_FALSE(w.resources->Cash().popupShown);
}

TEST(ResourcesHud, APopUpStillUpKeepsItsSizeANewOneGrowsFromOneAndAHalf) {
  DayWorld w;
  w.money->UpdateMoney(1.f);
  w.Frames(1);
  // One frame into the 0.2 s of growing in, the scale has barely left its starting 1.5.
  EXPECT_GT(w.resources->Cash().popupScale, 1.4f);
  w.Seconds(0.5f);  // grown: waiting to hide
  w.money->UpdateMoney(1.f);
  // Read with no frame in between, so this is the scale the update itself leaves; a restarted
  // pop-up would be back at 1.5 here.
  EXPECT_FLOAT_EQ(w.resources->Cash().popupScale, 1.f);
  // Longer than the pop-up's whole life, so the next change finds it hidden and has to start it
  // anew.
  w.Seconds(2.f);
  ASSERT_FALSE(w.resources->Cash().popupShown);
  w.money->UpdateMoney(1.f);
  EXPECT_FLOAT_EQ(w.resources->Cash().popupScale, ResourcesUI::POPUP_SCALE);
}

TEST(ResourcesHud, ChangeTextsAndColours) {
  // Cash puts a space and a dollar sign after the plus or minus, energy neither. 0.125 is exact in
  // binary, so "+ $0.13" pins ties to round away from zero; rounding half to even would give 0.12.
  const struct {
    bool cash;
    float amount;
    const char* text;
    bool green;
  } cases[] = {
      {true, 12.5f, "+ $12.50", true},  {true, -3.f, "- $3.00", false},   {true, 0.125f, "+ $0.13", true},
      {false, 10.f, "+10", true},       {false, -5.f, "-5", false},
  };
  for (const auto& c : cases) {
    // A fresh world for each case, so no pop-up or balance carries over from the one before.
    DayWorld w;
    if (c.cash)
      w.money->UpdateMoney(c.amount);
    else
      w.money->UpdateEnergy(int(c.amount));
    const ResourcesUI::Counter& counter = c.cash ? w.resources->Cash() : w.resources->Energy();
    EXPECT_EQ(counter.changeText, c.text);
    // Compares the green channel with the red, so the exact shades may change without breaking the
    // test.
    EXPECT_EQ(counter.changeColor.g > counter.changeColor.r, c.green) << c.text;
  }
}

TEST(ResourcesHud, TheEnergyCounterRollsInWholeNumbers) {
  DayWorld w;
  w.money->UpdateEnergy(10);
  w.Frames(12);  // 0.2 s of 0.5: 54 energy on the way to 60
  EXPECT_EQ(w.resources->Energy().text, "54");
  // 0.6 s in all, past the end of the 0.5 s roll.
  w.Seconds(0.4f);
  EXPECT_EQ(w.resources->Energy().text, "60");
}

TEST(OverlayHud, TheTopLeftGroupSlidesOutAndBack) {
  DayWorld w;
  w.overlay->MoveTopLeftOut();
  w.Seconds(0.1f);
  EXPECT_GT(w.overlay->TopLeftX(), 0.f) << "ease-in-back: a step back before it goes";
  w.Seconds(0.2f);
  EXPECT_LT(w.overlay->TopLeftX(), -100.f);
  // 0.4 s since the start: the slide has ended and rests exactly on its target.
  w.Seconds(0.1f);
  EXPECT_FLOAT_EQ(w.overlay->TopLeftX(), OverlayUI::MOVE_OUT_X);
  w.overlay->MoveTopLeftIn();
  w.Seconds(0.4f);
  EXPECT_FLOAT_EQ(w.overlay->TopLeftX(), 0.f);
  EXPECT_TRUE(w.HasButton(OverlayUI::SETTINGS_LABEL));
  w.overlay->HideTopLeft();
  w.Frames(2);
  EXPECT_FALSE(w.HasButton(OverlayUI::SETTINGS_LABEL));
}

TEST(OverlayHud, TheComputerButtonOperatesTheComputerFromAnywhereAndIsGreyedMeanwhile) {
  Computer* computer = nullptr;
  ComputerInteraction* use = nullptr;
  // The callback runs while the DayWorld is being built, so it fills the two pointers before the
  // first check below uses them.
  DayWorld w({.beforeStart = [&](World& world) {
    GameObject* player = world.CreateObject("Player");
    player->AddComponent<InteractionController>();
    use = player->AddComponent<ComputerInteraction>();
    // Disabled at the start, so the interaction seen after the press comes from the button and not
    // from the set-up. The qualified call picks Component's own SetEnabled, whatever the derived
    // class declares under that name.
    use->Component::SetEnabled(false);
    computer = world.CreateObject("Computer")->AddComponent<Computer>();
  }});
  EXPECT_TRUE(w.overlay->ComputerButtonInteractable());
  w.Press(OverlayUI::COMPUTER_LABEL);
  EXPECT_TRUE(InteractionController::Instance->InInteraction());
  EXPECT_EQ(use->GetInteractionObject(), computer);
  EXPECT_FALSE(w.overlay->ComputerButtonInteractable());
  EXPECT_FALSE(w.HasButton(OverlayUI::COMPUTER_LABEL));
  use->Leave();
  w.Frames(2);
  EXPECT_TRUE(w.overlay->ComputerButtonInteractable());
  EXPECT_TRUE(w.HasButton(OverlayUI::COMPUTER_LABEL));
}

TEST(NotificationHud, AMessageSlidesInStaysAndFades) {
  DayWorld w;
  w.notifications->DisplayMessage("Order complete!", Colors::Green);
  EXPECT_EQ(w.notificationUI->MessageText(), "Order complete!");
  EXPECT_EQ(w.notificationUI->MessageColor(), Colors::Green);
  w.Seconds(0.35f);
  EXPECT_FLOAT_EQ(w.notificationUI->MessageAlpha(), 1.f);
  EXPECT_FLOAT_EQ(w.notificationUI->MessageY(), NotificationUI::END_Y);
  // 2.25 s after the message it is still fully opaque; by 2.7 s, after the next wait, it has gone.
  w.Seconds(1.9f);
  EXPECT_FLOAT_EQ(w.notificationUI->MessageAlpha(), 1.f);
  w.Seconds(0.45f);
  EXPECT_FALSE(w.notificationUI->MessageVisible());
}

TEST(NotificationHud, ASecondMessageRestartsTheSlide) {
  DayWorld w;
  w.notifications->DisplayMessage("Cart empty!", Colors::Red);
  w.Seconds(0.2f);
  w.notifications->DisplayMessage("Item added", Colors::White);
  EXPECT_EQ(w.notificationUI->MessageText(), "Item added");
  // Checked before any frame runs: the call itself puts the slide back to its start, transparent
  // again.
  EXPECT_FLOAT_EQ(w.notificationUI->MessageY(), NotificationUI::START_Y);
  EXPECT_FLOAT_EQ(w.notificationUI->MessageAlpha(), 0.f);
  // The first message's own fade-out never comes: the second stays its full time.
  w.Seconds(2.2f);
  // The second message is 2.2 s old here and the first would be 2.4 s old, so a fade left over
  // from the first could show as a lower alpha.
  EXPECT_FLOAT_EQ(w.notificationUI->MessageAlpha(), 1.f);
  EXPECT_EQ(w.notificationUI->MessageText(), "Item added");
}

TEST(NotificationHud, AMessageBeforeTheScreenHasStartedIsDropped) {
  // Starts as true, so a false afterwards proves that the call ran and was refused.
  bool shown = true;
  DayWorld w({.beforeStart = [&](World&) { shown = NotificationController::Instance->DisplayMessage("Item added", Colors::White); }});
  EXPECT_FALSE(shown);
  // Half a second for a message that had been queued instead of dropped to turn up.
  w.Frames(30);
  EXPECT_EQ(w.notificationUI->MessageText(), "");
  EXPECT_FALSE(w.notificationUI->MessageVisible());
}

TEST(FaderHud, FadesToBlackAndBackThenHides) {
  DayWorld w;
  EXPECT_FALSE(w.fader->IsShown());
  w.fader->Fade();
  EXPECT_TRUE(w.fader->IsShown());
  w.Seconds(0.5f);
  EXPECT_GT(w.fader->Blackness(), 0.6f) << "ease-out: most of the way after half the time";
  // 1.02 s in, right at the turn from darkening to clearing, hence the tolerance on the next
  // check.
  w.Seconds(0.52f);
  EXPECT_NEAR(w.fader->Blackness(), 1.f, 0.01f);
  // 2.12 s in all, enough for a second each way.
  w.Seconds(1.1f);
  EXPECT_FALSE(w.fader->Fading());
  EXPECT_FALSE(w.fader->IsShown());
}

TEST(HouseAdHud, TheBreakCountsDownAndOffersCloseOnlyAtTheEnd) {
  DayWorld w({.ads = AdMode::Normal});
  w.Seconds(2.f);  // the first ad loads
  bool rewarded = false;
  ASSERT_TRUE(w.ads->ShowRewardedAd([&] { rewarded = true; }));
  w.Frames(2);
  EXPECT_TRUE(w.houseAd->BreakShown());
  // The countdown rounds up: two frames in, about 4.97 s are left and it shows 5; after 2 s more,
  // about 2.97 s are left and it shows 3.
  EXPECT_EQ(w.houseAd->Countdown(), 5);
  EXPECT_FALSE(w.houseAd->CloseShown());
  EXPECT_FALSE(w.HasButton(HouseAdUI::CLOSE_LABEL));
  w.houseAd->CloseBreak();  // too early: nothing
  w.Seconds(2.f);
  EXPECT_TRUE(w.houseAd->BreakShown());
  EXPECT_EQ(w.houseAd->Countdown(), 3);
  EXPECT_FALSE(rewarded);
  // Headless nobody presents the break: it ends by itself and the reward follows.
  w.Seconds(3.5f);
  EXPECT_FALSE(w.houseAd->BreakShown());
  EXPECT_TRUE(rewarded);
}

TEST(HouseAdHud, APresentedBreakWaitsForItsCloseButton) {
  DayWorld w({.ads = AdMode::Normal});
  w.houseAd->alwaysPresent = true;
  w.Seconds(2.f);
  bool rewarded = false;
  ASSERT_TRUE(w.ads->ShowRewardedAd([&] { rewarded = true; }));
  // A second past the 5 s countdown. Without alwaysPresent the break would have ended by itself by
  // now; here it stays up and holds the reward back.
  w.Seconds(6.f);
  EXPECT_TRUE(w.houseAd->BreakShown());
  EXPECT_TRUE(w.houseAd->CloseShown());
  EXPECT_EQ(w.houseAd->Countdown(), 0);
  EXPECT_FALSE(rewarded);
  w.Press(HouseAdUI::CLOSE_LABEL);
  // The press alone ends the break and pays the reward, with no further waiting in the test.
  EXPECT_FALSE(w.houseAd->BreakShown());
  EXPECT_TRUE(rewarded);
}

}  // namespace
}  // namespace tb::testing
