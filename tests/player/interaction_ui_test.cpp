// The targeting screen: the target's text, the interact control (pressed and released with a
// finger), the hold fill and the open and close buttons of an animatable target.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "platform/ui/UISystem.h"
#include "player/InteractionUI.h"

namespace tb::test {
namespace {

// Runs the targeting screen in a small world and checks both what it shows and what its buttons do
// to the target. SetUp adds the UI system before the player and the screen; a test then places a
// target straight ahead, calls Start and advances frames. Input goes the whole way round:
// PressButton looks a label up in the UI, scripts a finger at that spot, and later frames carry
// the press to the target. A button can be found only after a frame has run, so tests advance one
// between Start and the first press.
class InteractionUITest : public PlayerWorld {
 protected:
  void SetUp() override {
    ui = world.AddSystem<UISystem>();
    Floor();
    MakePlayer();
    // At zero sensitivity a finger resting on a button cannot turn the view, so the target stays
    // aimed at.
    controller->SetCameraRotateSensitivity(0.f);
    screen = world.CreateObject("InteractionUI")->AddComponent<InteractionUI>();
  }

  // A finger on the on-screen button with this label, held for `seconds`.
  void PressButton(const std::string& label, float seconds) {
    auto at = ui->FindButton(label);
    // A failed ASSERT returns from this helper only, and the calling test carries on with its own
    // checks.
    ASSERT_TRUE(at.has_value()) << "no button " << label;
    if (seconds > 0.f)
      input->Scripted().Press(*at, seconds);
    else
      input->Scripted().Tap(*at);
  }

  UISystem* ui = nullptr;
  InteractionUI* screen = nullptr;
};

TEST_F(InteractionUITest, TheTargetsTextAndTheInteractControlFollowTheTarget) {
  auto* radio = Target("Radio", {0.f, kEyeHeight, -2.f});
  radio->text = "Tap to change music";
  Start();
  EXPECT_TRUE(screen->MessageShown());
  EXPECT_EQ(screen->MessageText(), "Tap to change music");
  EXPECT_TRUE(screen->InteractShown());
  EXPECT_FALSE(screen->OpenShown());
  EXPECT_FALSE(screen->SetPriceShown());
  Frames(1);
  EXPECT_TRUE(ui->FindButton(InteractionUI::INTERACT_LABEL).has_value());

  Face(120.f);
  Frames(1);
  EXPECT_FALSE(screen->MessageShown());
  EXPECT_FALSE(screen->InteractShown());
  // The button lookup gets one frame more than the screen's flags to follow the change.
  Frames(1);
  EXPECT_FALSE(ui->FindButton(InteractionUI::INTERACT_LABEL).has_value());
}

TEST_F(InteractionUITest, TheInteractControlOperatesATapTarget) {
  auto* radio = Target("Radio", {0.f, kEyeHeight, -2.f});
  Start();
  Frames(1);
  PressButton(InteractionUI::INTERACT_LABEL, 0.f);
  Frames(2);
  EXPECT_EQ(radio->interacts, 1);
  // Operated and shown again on the next frame.
  Frames(2);
  EXPECT_TRUE(screen->MessageShown());
  EXPECT_EQ(radio->interacts, 1) << "the button's own click does not operate it again";
}

TEST_F(InteractionUITest, HoldingTheInteractControlFillsTheHoldAndOperatesOnce) {
  auto* cashier = Target("Cashier", {0.f, kEyeHeight, -2.f}, InteractionType::Cashier, true);
  // With a hold of 1 second the fill reads directly as seconds held: about 0.3 after 0.3 seconds.
  interaction->holdToInteractTimer = 1.f;
  Start();
  Frames(1);

  PressButton(InteractionUI::INTERACT_LABEL, 0.4f);
  Seconds(0.3f);
  EXPECT_GT(screen->HoldFill(), 0.2f);
  EXPECT_LT(screen->HoldFill(), 0.4f);
  // This brings the time to 0.6 seconds, past the finger's release at 0.4, so the fill must be
  // back at zero.
  Seconds(0.3f);
  EXPECT_EQ(screen->HoldFill(), 0.f) << "released early";
  EXPECT_EQ(cashier->interacts, 0);

  // The finger stays down half a second beyond the full hold, which would expose a second
  // operation.
  PressButton(InteractionUI::INTERACT_LABEL, 1.5f);
  Seconds(2.f);
  EXPECT_EQ(cashier->interacts, 1);
  EXPECT_EQ(screen->HoldFill(), 0.f);
}

TEST_F(InteractionUITest, AnAnimatableTargetOffersOpenThenClose) {
  auto* fridge = Target<FakeAnimatable>("Fridge", {0.f, kEyeHeight, -2.f}, InteractionType::Furniture, true);
  Start();
  EXPECT_TRUE(screen->OpenShown());
  EXPECT_FALSE(screen->CloseShown());
  Frames(1);
  // A tap is enough here; opening needs no hold.
  PressButton(InteractionUI::OPEN_LABEL, 0.f);
  Frames(3);
  EXPECT_TRUE(fridge->open);
  EXPECT_FALSE(screen->OpenShown());
  EXPECT_TRUE(screen->CloseShown());
  PressButton(InteractionUI::CLOSE_LABEL, 0.f);
  Frames(3);
  EXPECT_FALSE(fridge->open);
  EXPECT_TRUE(screen->OpenShown());
  EXPECT_EQ(fridge->interacts, 0) << "the buttons do not pick the fridge up";

  Face(120.f);
  Frames(1);
  EXPECT_FALSE(screen->OpenShown());
  EXPECT_FALSE(screen->CloseShown());
}

}  // namespace
}  // namespace tb::test
