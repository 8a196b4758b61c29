// The tutorial in the whole assembled game hears each step from the subsystem where it happens:
// every step's event completes that step and no other, so no lower folder needs the step numbers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "automation/GameRig.h"
#include "checkout/CheckoutInteraction.h"
#include "checkout/CheckoutManager.h"
#include "core/SaveController.h"
#include "day/StoreStatus.h"
#include "ordering/DeliveryController.h"
#include "platform/save/save_test_support.h"
#include "player/ComputerInteraction.h"
#include "player/PlayerController.h"
#include "pricing/PriceController.h"
#include "progression/TutorialManager.h"
#include "stock/BoxInteraction.h"
#include "stock/TrashBinManager.h"

namespace tb::test {
namespace {

// One row of the test's table. The step is the tutorial position the event should complete, and
// the text is used in failure messages. The callback raises the subsystem's event directly, so no
// box has to be carried and no sale has to be played.
struct StepEvent {
  TutorialStep step;
  const char* what;
  std::function<void()> raise;
};

TEST(TutorialInTheGame, EachStepIsCompletedByItsOwnSubsystemsEventAndNoOther) {
  testing_support::TempDir dir;
  bench::RigOptions o;
  o.saveDir = dir.path();
  bench::GameRig rig(o);
  ASSERT_TRUE(rig.ok) << rig.error;
  rig.world->Step(1.f / 60.f);
  TutorialManager* tutorial = TutorialManager::Instance;
  // The callbacks below dereference these singletons unchecked. Asserting them here ends the test
  // with a readable failure instead of a crash inside a lambda.
  ASSERT_TRUE(tutorial && SaveController::Instance && PlayerController::Instance && BoxInteraction::Instance &&
              TrashBinManager::Instance && PriceController::Instance && StoreStatus::Instance &&
              CheckoutInteraction::Instance && CheckoutManager::Instance && ComputerInteraction::Instance &&
              DeliveryController::Instance);
  // A reference into the live save, not a copy: writing Step puts the tutorial at that step, and
  // reading it back shows whether an event moved it on.
  TutorialContainer& saved = SaveController::Instance->Tutorial;

  // The order matters at the end: the last round has to be OrderProduct, because IsFinished is
  // checked on whatever step that round leaves behind.
  const std::vector<StepEvent> events = {
      {TutorialStep::LookAround, "looking", [] { PlayerController::Instance->OnLookedAround.Raise(1.5f); }},
      {TutorialStep::MoveAround, "walking", [] { PlayerController::Instance->OnMovedAround.Raise(1.5f); }},
      {TutorialStep::PickUpBox, "a box taken", [] { BoxInteraction::Instance->OnInteractionStarted.Raise(); }},
      {TutorialStep::OpenBox, "a box opened", [] { BoxInteraction::Instance->OnBoxOpened.Raise(); }},
      {TutorialStep::PlaceProducts, "a box emptied", [] { BoxInteraction::Instance->OnBoxEmptied.Raise(); }},
      {TutorialStep::RecycleBox, "a box recycled", [] { TrashBinManager::Instance->OnBoxRecycled.Raise(); }},
      {TutorialStep::SetPrice, "a price set", [] { PriceController::Instance->OnConfirmPrice.Raise(1); }},
      {TutorialStep::OpenStore, "the sign turned", [] { StoreStatus::Instance->OnSignTurned.Raise(); }},
      {TutorialStep::StartCheckout, "at the counter", [] { CheckoutInteraction::Instance->OnInteractionStarted.Raise(); }},
      {TutorialStep::Checkouts, "a checkout", [] { CheckoutManager::Instance->OnCheckoutCompleted.Raise(); }},
      {TutorialStep::UseComputer, "at the computer", [] { ComputerInteraction::Instance->OnInteractionStarted.Raise(); }},
      {TutorialStep::OrderProduct, "a product box delivered",
       [] { DeliveryController::Instance->OnPieceDelivered.Raise(CartProduct::PRODUCT); }},
  };
  for (const StepEvent& own : events) {
    const int step = static_cast<int>(own.step);
    // Jumps straight to the step under test, which also undoes the advance of the previous round.
    // The checkout count starts from zero so that the Checkouts step needs its full two sales.
    saved.Step = step;
    saved.Checkouts = 0;
    for (const StepEvent& other : events) {
      if (other.step == own.step) continue;
      other.raise();
      // Checked after each single event so the message names the culprit. With twelve rows, each
      // round raises eleven foreign events.
      ASSERT_EQ(saved.Step, step) << other.what << " completed step " << step;
    }
    // An empty box and furniture do not count as the ordered product.
    DeliveryController::Instance->OnPieceDelivered.Raise(CartProduct::BOX);
    // Both deliveries use the same event as the OrderProduct row and differ in the argument alone,
    // so in that row's round they show that the kind of piece decides.
    DeliveryController::Instance->OnPieceDelivered.Raise(CartProduct::FURNITURE);
    ASSERT_EQ(saved.Step, step) << "a delivery other than a product box";
    own.raise();
    // This step wants two completed checkouts: the first raise leaves the step alone, the second
    // moves it on.
    if (own.step == TutorialStep::Checkouts) {
      EXPECT_EQ(saved.Step, step) << "the first of two checkouts";
      own.raise();
    }
    // Exactly one further: an event that skipped a step would fail here too.
    EXPECT_EQ(saved.Step, step + 1) << own.what << " did not complete step " << step;
  }
  EXPECT_TRUE(tutorial->IsFinished());
}

}  // namespace
}  // namespace tb::test
