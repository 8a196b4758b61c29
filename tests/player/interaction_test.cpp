// Targeting, taps, holds, suspension during interactions and re-targeting after them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PlayerFixture.h"

namespace tb::test {
namespace {

class InteractionTest : public PlayerWorld {
 protected:
  // Each test calls Start() itself, so it can still change the radio, the hold timer or other
  // objects before the first frame looks for a target. Box is the one interaction component, at
  // fakeInteractions[0].
  void SetUp() override {
    Floor();
    MakePlayer(Vec3(0.f), {InteractionType::Box});
    // Fingers on the right half also drag the view; here the view stays where the test puts it.
    controller->SetCameraRotateSensitivity(0.f);
    radio = Target("Radio", {0.f, kEyeHeight, -2.f});
    events.push_back(interaction->OnInteractionStarted.Scoped([this] { log.push_back("started"); }));
    events.push_back(interaction->OnInteractionEnded.Scoped([this] { log.push_back("ended"); }));
    events.push_back(interaction->OnInteracted.Scoped([this] { log.push_back("interacted"); }));
    events.push_back(
        interaction->OnInInteractionChanged.Scoped([this](bool v) { log.push_back(v ? "in:true" : "in:false"); }));
    events.push_back(interaction->OnHoldToInteract.Scoped([this](float p) { progress.push_back(p); }));
  }

  // Finds the event anywhere in the log, whatever its place or count, so a test that waits for a
  // second one has to clear the log first.
  bool Logged(const std::string& e) const { return std::find(log.begin(), log.end(), e) != log.end(); }

  FakeInteractable* radio = nullptr;
  std::vector<std::string> log;
  std::vector<float> progress;
  std::vector<Subscription> events;
};

TEST_F(InteractionTest, TheViewRayPicksTheTargetAndLookingAwayDropsIt) {
  Start();
  EXPECT_EQ(interaction->GetInteractableObject(), radio);
  EXPECT_TRUE(radio->highlighted);
  EXPECT_EQ(radio->starts, 1);
  EXPECT_TRUE(Logged("started"));

  // Staying on it changes nothing.
  Frames(5);
  // StartInteraction() is called when the target changes, not on each frame the ray rests on it.
  EXPECT_EQ(radio->starts, 1);

  Face(90.f);
  Frames(1);
  EXPECT_EQ(interaction->GetInteractableObject(), nullptr);
  EXPECT_FALSE(radio->highlighted);
  EXPECT_TRUE(Logged("ended"));
}

TEST_F(InteractionTest, ReachAndObjectsWithoutAnInteractable) {
  // Something usable-looking without an interactable, between the player and the radio: the ray
  // stops on it and the previous target stays.
  auto* other = Target("Other", {3.f, kEyeHeight, 0.f});
  Start();
  ASSERT_EQ(interaction->GetInteractableObject(), radio);
  Block("Crate", {0.f, kEyeHeight, -1.f}, Vec3(0.3f), LayerNames::Interactable);
  Frames(2);
  // A ray that stops on something without an interactable keeps the old target, whereas one that
  // hits nothing, as at the end of the test, drops it.
  EXPECT_EQ(interaction->GetInteractableObject(), radio);
  EXPECT_TRUE(radio->highlighted);

  // A new target: the old one is switched off, the new one on.
  Face(-90.f);
  Frames(1);
  EXPECT_EQ(interaction->GetInteractableObject(), other);
  EXPECT_FALSE(radio->highlighted);
  EXPECT_TRUE(other->highlighted);

  // Out of reach.
  interaction->raycastDistance = 2.5f;
  Face(-90.f);
  // The other target's near face is at x = 2.8, which is 3.8 m from the new position and beyond
  // the 2.5 m reach.
  controller->SetPositionAndRotation({-1.f, 0.f, 0.f}, {0.f, -90.f, 0.f});
  Frames(1);
  EXPECT_EQ(interaction->GetInteractableObject(), nullptr);
}

TEST_F(InteractionTest, AColliderOnAPartTargetsTheWholeObject) {
  radio->gameObject().SetActive(false);
  GameObject* fridge = world.CreateObject("Fridge");
  fridge->transform.localPosition = Vec3(0.f, 1.f, -2.f);
  auto* piece = fridge->AddComponent<FakeInteractable>();
  GameObject* door = Block("Door", Vec3(0.f), Vec3(0.6f, 0.6f, 0.1f), LayerNames::Interactable);
  // The door's local position (0, 0.6, 0.3) in a fridge at (0, 1, -2) puts it at (0, 1.6, -1.7) in
  // the world, on the view ray. The fridge has no collider of its own, so its interactable can be
  // found only through the door's parent.
  door->transform.SetParent(&fridge->transform, false);
  door->transform.localPosition = Vec3(0.f, 0.6f, 0.3f);
  Start();
  EXPECT_EQ(interaction->GetInteractableObject(), piece);
  EXPECT_EQ(interaction->LastInteractedTransform(), &door->transform);
}

TEST_F(InteractionTest, TapsOperateTapTargetsOnly) {
  struct Case {
    const char* name;
    bool holdTarget;
    Vec2 down, up;  // offsets from the screen centre
    float seconds;  // how long the finger stays down
    int interacts;
  };
  const Vec2 off{500.f, 0.f};  // beside the target
  // The rows pin down three conditions: the finger both begins and ends on the target, it lifts
  // before a limit that lies between 0.4 and 0.5 s, and the target is not a hold target.
  const Case cases[] = {
      {"quick tap on the target", false, {0, 0}, {0, 0}, 0.f, 1},
      {"0.4 s press", false, {0, 0}, {0, 0}, 0.4f, 1},
      {"0.5 s press is too long", false, {0, 0}, {0, 0}, 0.5f, 0},
      {"begins beside the target", false, off, {0, 0}, 0.1f, 0},
      {"ends beside the target", false, {0, 0}, off, 0.1f, 0},
      {"a tap on a hold target", true, {0, 0}, {0, 0}, 0.f, 0},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Changed while the radio is already the target, so the flag has to be read when the finger
    // acts, not when the target is picked.
    radio->hold = c.holdTarget;
    radio->interacts = 0;
    const int finger = input->Scripted().Down(ScreenCenter() + c.down);
    if (c.seconds > 0.f) input->Scripted().Seconds(c.seconds);
    if (c.up != c.down) {
      input->Scripted().Move(finger, ScreenCenter() + c.up);
      input->Scripted().Frames(1);
    }
    input->Scripted().Up(finger);
    // The calls above only queue the gesture, and it plays out in these frames. The extra 0.2 s
    // also lets a tapped radio become the target again, so each case starts alike.
    Seconds(c.seconds + 0.2f);
    ASSERT_TRUE(input->Scripted().FingersIdle());
    EXPECT_EQ(radio->interacts, c.interacts);
  }
}

TEST_F(InteractionTest, AnEarlierTapDoesNotLetALaterTouchFromElsewhereTap) {
  Start();
  input->Scripted().Tap(ScreenCenter());
  // Right after it, a touch that begins beside the target and ends on it.
  const int finger = input->Scripted().Down(ScreenCenter() + Vec2(500.f, 0.f));
  input->Scripted().Frames(2);
  input->Scripted().Move(finger, ScreenCenter());
  input->Scripted().Frames(2);
  input->Scripted().Up(finger);
  Frames(8);
  // The one interaction comes from the first touch. If its valid beginning were carried over, the
  // second touch, which ends on the target, would make it two.
  EXPECT_EQ(radio->interacts, 1);
}

TEST_F(InteractionTest, AHoldOperatesOnceWhenTheCounterExceedsTheTimer) {
  radio->hold = true;
  // The timer equals the counter after exactly 20 frames of holding.
  float twenty = 0.f;
  // Added up frame by frame as the counter is, since 20 * kFrame may round differently and the two
  // have to be equal for the check at the limit.
  for (int i = 0; i < 20; ++i) twenty += kFrame;
  interaction->holdToInteractTimer = twenty;
  Start();

  input->Scripted().Down(ScreenCenter());
  Frames(20);  // the touch begins on the first of these frames
  EXPECT_TRUE(interaction->HoldingToInteract());
  EXPECT_FLOAT_EQ(interaction->HoldToInteractCounter(), twenty);
  EXPECT_EQ(radio->interacts, 0) << "a counter equal to the timer is not enough";
  Frames(1);
  EXPECT_EQ(radio->interacts, 1);
  EXPECT_FALSE(interaction->HoldingToInteract());
  EXPECT_EQ(progress.back(), 0.f);
  // Progress rose towards 1 before that.
  ASSERT_GE(progress.size(), 20u);
  // The last value is the reset to 0. The one before it has to be 1, so progress does not run past
  // full although the counter passes the timer.
  EXPECT_NEAR(progress[progress.size() - 2], 1.f, 1e-5f);
  EXPECT_GT(progress[5], progress[4]);

  // Keeping the finger down does not operate it again; lifting it is only a release.
  Frames(40);
  input->Scripted().Clear();
  Frames(3);
  EXPECT_EQ(radio->interacts, 1);
}

TEST_F(InteractionTest, ReleasingEarlyOrLookingAwayCancelsAHold) {
  radio->hold = true;
  interaction->holdToInteractTimer = 1.f;
  Start();

  input->Scripted().Press(ScreenCenter(), 0.5f);
  Seconds(0.3f);
  EXPECT_TRUE(interaction->HoldingToInteract());
  EXPECT_GT(progress.back(), 0.2f);
  Seconds(0.5f);
  EXPECT_FALSE(interaction->HoldingToInteract());
  EXPECT_EQ(progress.back(), 0.f);
  EXPECT_EQ(radio->interacts, 0);

  // Target lost mid-hold.
  input->Scripted().Press(ScreenCenter(), 2.f);
  Seconds(0.5f);
  ASSERT_TRUE(interaction->HoldingToInteract());
  Face(90.f);
  Frames(1);
  EXPECT_FALSE(interaction->HoldingToInteract());
  EXPECT_EQ(progress.back(), 0.f);
  Face(0.f);
  // About 1.5 s of the press is left when the radio is targeted again, longer than the 1 s timer.
  // Nothing is operated, so an interrupted hold needs a new touch.
  Seconds(2.f);
  EXPECT_EQ(radio->interacts, 0);

  // A hold belongs to the target it began on: turning straight onto another hold target ends it.
  auto* neighbour = Target("Neighbour", {0.6f, kEyeHeight, -2.f}, InteractionType::Restocker, true);
  input->Scripted().Press(ScreenCenter(), 2.f);
  Seconds(0.5f);
  ASSERT_TRUE(interaction->HoldingToInteract());
  // About 16.7 degrees to the right, at the neighbour's centre. The target changes within one
  // frame, with no frame in between that has no target and would end the hold by itself. The 1.5 s
  // left of the press must not count for the neighbour either.
  Face(-std::atan2(0.6f, 2.f) * 180.f / 3.14159265f);
  Frames(1);
  ASSERT_EQ(interaction->GetInteractableObject(), neighbour);
  EXPECT_FALSE(interaction->HoldingToInteract());
  Seconds(2.f);
  EXPECT_EQ(neighbour->interacts, 0);
  EXPECT_EQ(radio->interacts, 0);
}

TEST_F(InteractionTest, AHoldOnATapTargetDoesNothing) {
  Start();
  input->Scripted().Press(ScreenCenter(), 1.5f);
  Seconds(2.f);
  EXPECT_EQ(radio->interacts, 0);
  EXPECT_FALSE(interaction->HoldingToInteract());
}

TEST_F(InteractionTest, TheInteractControlTapsAndHolds) {
  Start();
  input->Scripted().TapInteract();
  Frames(3);
  EXPECT_EQ(radio->interacts, 1);

  radio->hold = true;
  interaction->holdToInteractTimer = 0.5f;
  // 0.3 s falls short of the 0.5 s timer and the later 0.8 s passes it. The final count of 2 also
  // shows that the longer hold operates only once.
  input->Scripted().HoldInteract(0.3f);
  Seconds(0.5f);
  EXPECT_EQ(radio->interacts, 1) << "released before the timer";
  input->Scripted().HoldInteract(0.8f);
  Seconds(1.f);
  EXPECT_EQ(radio->interacts, 2);
}

TEST_F(InteractionTest, AnOperationThatEndsAtOnceShowsTheTargetAgainNextFrame) {
  Start();
  // The radio's Interact() returns false, so the operation is over within this call. The target is
  // left switched off until the next frame picks it anew.
  interaction->Interact();
  EXPECT_EQ(radio->interacts, 1);
  EXPECT_FALSE(radio->highlighted);
  EXPECT_TRUE(Logged("interacted"));
  EXPECT_TRUE(Logged("in:false"));
  EXPECT_FALSE(interaction->InInteraction());
  // Start() has already logged a "started", which would satisfy the check below.
  log.clear();
  Frames(1);
  EXPECT_TRUE(radio->highlighted);
  EXPECT_EQ(radio->starts, 2);
  EXPECT_TRUE(Logged("started"));
}

TEST_F(InteractionTest, ALongerInteractionSuspendsTargetingUntilItEnds) {
  auto* box = Target("Box", {0.f, kEyeHeight, -2.f}, InteractionType::Box);
  radio->gameObject().SetActive(false);
  box->longer = true;
  auto* other = Target("Other", {-3.f, kEyeHeight, 0.f});
  Start();
  ASSERT_EQ(interaction->GetInteractableObject(), box);

  FakeInteraction* carry = fakeInteractions[0];
  int started = 0, ended = 0;
  auto s1 = carry->OnInteractionStarted.Scoped([&] { ++started; });
  auto s2 = carry->OnInteractionEnd.Scoped([&] { ++ended; });
  input->Scripted().Tap(ScreenCenter());
  Frames(3);
  EXPECT_EQ(box->interacts, 1);
  EXPECT_TRUE(interaction->InInteraction());
  EXPECT_TRUE(Logged("in:true"));
  // The controller finds the interaction of the target's kind, enables it and hands it the target.
  // The fake keeps only an object of its own kind, so this also checks the match.
  EXPECT_EQ(carry->object, box);
  EXPECT_TRUE(carry->Enabled());
  EXPECT_EQ(started, 1);
  EXPECT_EQ(interaction->ActiveInteraction(), carry);

  // Meanwhile neither the view nor touches change anything.
  Face(90.f);
  Frames(2);
  input->Scripted().Tap(ScreenCenter());
  Frames(3);
  // The box stays the target during the interaction although the view is on the other object. The
  // price screen differs in that it clears the target.
  EXPECT_EQ(interaction->GetInteractableObject(), box);
  EXPECT_FALSE(other->highlighted);
  EXPECT_EQ(other->interacts, 0);

  // Disabling the component and raising its end event happen within this call, but a new target
  // has to wait for the next frame.
  carry->End();
  EXPECT_FALSE(carry->Enabled());
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(interaction->InInteraction());
  EXPECT_TRUE(Logged("in:false"));
  Frames(1);
  EXPECT_EQ(interaction->GetInteractableObject(), other);
  EXPECT_TRUE(other->highlighted);

  // Looking back at the box after the interaction targets it again.
  Face(0.f);
  Frames(1);
  EXPECT_EQ(interaction->GetInteractableObject(), box);
  EXPECT_TRUE(box->highlighted);
}

TEST_F(InteractionTest, AKindWithoutAnInteractionComponentIsNotSuspended) {
  // A checkout whose Interact() reports a longer interaction, but no checkout interaction exists:
  // targeting is suspended only as the object says.
  radio->type = InteractionType::Checkout;
  radio->longer = true;
  Start();
  interaction->Interact();
  // InInteraction() follows what Interact() returned, not whether a component was found. As there
  // is no component to end, the test passes null to InteractionEnd().
  EXPECT_TRUE(interaction->InInteraction());
  EXPECT_EQ(interaction->ActiveInteraction(), nullptr);
  EXPECT_EQ(fakeInteractions[0]->objectsSet, 0);
  interaction->InteractionEnd(nullptr);
  EXPECT_FALSE(interaction->InInteraction());
}

TEST_F(InteractionTest, ATargetThatIsDestroyedOrPooledIsLetGo) {
  Start();
  ASSERT_EQ(interaction->GetInteractableObject(), radio);
  world.Destroy(&radio->gameObject());
  Frames(2);
  EXPECT_EQ(interaction->GetInteractableObject(), nullptr);
  EXPECT_TRUE(Logged("ended"));

  auto* again = Target("Again", {0.f, kEyeHeight, -2.f});
  Frames(2);
  ASSERT_EQ(interaction->GetInteractableObject(), again);
  // An inactive object still exists, so this is a separate way for a target to vanish, and no
  // pointer to it becomes invalid.
  again->gameObject().SetActive(false);
  Frames(2);
  EXPECT_EQ(interaction->GetInteractableObject(), nullptr);
}

TEST_F(InteractionTest, AnimatableTargetsOfferOpenAndClose) {
  radio->gameObject().SetActive(false);
  auto* fridge = Target<FakeAnimatable>("Fridge", {0.f, kEyeHeight, -2.f}, InteractionType::Furniture, true);
  int animated = 0;
  auto s = interaction->OnAnimatableInteract.Scoped([&] { ++animated; });
  Start();
  ASSERT_EQ(interaction->GetAnimatableObject(), fridge);
  interaction->OpenAnimation();
  EXPECT_TRUE(fridge->open);
  interaction->CloseAnimation();
  EXPECT_FALSE(fridge->open);
  EXPECT_EQ(animated, 2);

  // A plain target has no animation interface, and the buttons do nothing to anything.
  fridge->gameObject().SetActive(false);
  radio->gameObject().SetActive(true);
  Frames(2);
  ASSERT_EQ(interaction->GetInteractableObject(), radio);
  EXPECT_EQ(interaction->GetAnimatableObject(), nullptr);
  // The call must not reach the fridge that was the target earlier: its count stays at the 1 from
  // the opening above.
  interaction->OpenAnimation();
  EXPECT_EQ(fridge->opens, 1);
}

TEST_F(InteractionTest, ThePriceScreenSuspendsTargetingUntilReturn) {
  int setPrice = 0, slotEnded = 0;
  auto a = interaction->OnDisplaySlotSetPrice.Scoped([&] { ++setPrice; });
  auto b = interaction->OnDisplaySlotInteractionEnded.Scoped([&] { ++slotEnded; });
  Start();
  // No display slot is aimed at here. The screen still opens, and Return() still raises the slot's
  // end event.
  interaction->SetPrice();
  EXPECT_TRUE(interaction->InInteraction());
  EXPECT_EQ(setPrice, 1);
  EXPECT_EQ(interaction->GetInteractableObject(), nullptr);
  EXPECT_FALSE(radio->highlighted);
  // The radio is straight ahead all the time, so only the suspension keeps it from being targeted.
  Frames(3);
  EXPECT_EQ(interaction->GetInteractableObject(), nullptr);

  interaction->Return();
  EXPECT_FALSE(interaction->InInteraction());
  EXPECT_EQ(slotEnded, 1);
  Frames(1);
  EXPECT_EQ(interaction->GetInteractableObject(), radio);
}

}  // namespace
}  // namespace tb::test
