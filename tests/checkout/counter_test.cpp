// The counter on its own: joining queues, laying out, scanning, totals, taking the payment,
// handing out and taking back change, and completing a sale. Customers here stand where they are
// put (their agents have no speed), so the tests drive each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "checkout/Money.h"
#include "core/PaymentUtility.h"
#include "customers/StoreFixture.h"
#include "core/MoneyFormat.h"

namespace tb::test {
namespace {

// Fixture for a counter without a player. A test calls Open first, then uses Seat to bring a
// customer with goods, ScanAll to reach the payment and GiveExactly to count out change. Time
// passes only when a test asks for it through Frames or Seconds, which is what lets the tests look
// at moments in the middle of an animation.
class CounterTest : public StoreWorld {
 protected:
  void SetUp() override {
    customerTemplates = {&frozenFigure};
    // The totals expected in the tests come from these prices: two milks and a bread make 5.25,
    // and one cheese 23.45.
    SetPrice(*milk, 2.00f);
    SetPrice(*bread, 1.25f);
    SetPrice(*cheese, 23.45f);
  }

  // Makes one or two counters, at x = 2 and x = 5, before the world is built and started. The
  // array has two slots, so a larger number would write past its end.
  void Open(int counters = 1) {
    for (int i = 0; i < counters; ++i) counter[i] = MakeCounter({3.f * static_cast<float>(i) + 2.f, 0.f, -2.f});
    Build();
    Start();
    customers->RemoveCustomer();  // the customer spawned at start plays no part
  }

  Customer* NewCustomer(PaymentType type) {
    Customer* c = generator->SpawnCustomer({0.f, 0.f, 6.f}, Quat(1.f, 0.f, 0.f, 0.f));
    // Set after spawning so that each test decides how its customer pays, whatever the spawner
    // gave it.
    c->SetPaymentType(type);
    return c;
  }

  // A customer at the head of the counter with `purchases` laid out (every unit landed).
  Customer* Seat(Checkout* c, PaymentType type, std::vector<CartProductQuantity> purchases) {
    Customer* customer = NewCustomer(type);
    c->AddCustomer(customer);
    c->AddProducts(purchases, customer->bagTransform);
    // Allows for the 0.15 seconds between units plus the last one's landing. Three units get 1.0
    // second. ProductCount can be used here because it counts the units before they are out of the
    // bag.
    Seconds(0.2f * static_cast<float>(c->ProductCount()) + 0.4f);
    return customer;
  }

  void ScanAll(Checkout* c) {
    // Works on a copy of the list, so the loop does not depend on what scanning does to the
    // counter's own one.
    const std::vector<Product*> units = c->ProductList();
    for (Product* unit : units) c->ScanProduct(unit);
  }

  // Gives exactly `amount` in the fewest notes and coins.
  void GiveExactly(Checkout* c, float amount) {
    // Works in whole cents, rounded rather than cut off, because a float a hair below its cent
    // value would lose a cent. For 26.55 this gives 2655: a twenty, a five, a one, then a fifty
    // and a five in coins.
    int cents = static_cast<int>(std::lround(amount * 100.f));
    const int noteCents[] = {5000, 2000, 1000, 500, 100};
    const Cash notes[] = {Cash::Fifty, Cash::Twenty, Cash::Ten, Cash::Five, Cash::One};
    // Largest first, each as often as it fits. The smallest note is 100 cents, so less than a
    // dollar is left for the coins. Zero gives no pieces at all.
    for (int i = 0; i < 5; ++i)
      while (cents >= noteCents[i]) {
        c->GiveCashChange(notes[i]);
        cents -= noteCents[i];
      }
    const int coinCents[] = {50, 25, 10, 5, 1};
    const Coin coins[] = {Coin::Fifty, Coin::TwentyFive, Coin::Ten, Coin::Five, Coin::One};
    // The one-cent coin at the end brings the rest to exactly zero.
    for (int i = 0; i < 5; ++i)
      while (cents >= coinCents[i]) {
        c->GiveCoinChange(coins[i]);
        cents -= coinCents[i];
      }
  }

  // The second entry stays null unless the test opened two counters.
  Checkout* counter[2] = {nullptr, nullptr};
};

TEST_F(CounterTest, TheFirstCounterTakesCustomersUntilItsQueueIsFullThenTheNext) {
  Open(2);
  std::vector<Customer*> queue;
  for (int i = 0; i < 4; ++i) {
    // Asked again for each customer, because the answer changes once the queue has its three. The
    // fourth customer is therefore the first at the second counter.
    Checkout* available = checkoutManager->GetAvailableCheckout();
    ASSERT_NE(available, nullptr);
    Customer* c = NewCustomer(PaymentType::Cash);
    available->AddCustomer(c);
    queue.push_back(c);
  }
  EXPECT_EQ(counter[0]->CustomerList(), (std::vector<Customer*>{queue[0], queue[1], queue[2]}));
  EXPECT_EQ(counter[1]->CustomerList(), (std::vector<Customer*>{queue[3]}));
  // Each is sent to its own spot; only the heads lay out their purchases.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(queue[k]->CheckoutTransform(), counter[0]->checkoutPositionTransformArray[k]);
    EXPECT_EQ(queue[k]->ShouldCheckout(), k == 0);
    EXPECT_EQ(queue[k]->CurrentState(), Customer::State::MoveToCheckout);
  }
  EXPECT_TRUE(queue[3]->ShouldCheckout());
  // The second counter holds one customer so far, so two more fill it. With six in all there is no
  // free place, and the manager answers with null.
  for (int i = 0; i < 2; ++i) checkoutManager->GetAvailableCheckout()->AddCustomer(NewCustomer(PaymentType::Card));
  EXPECT_EQ(checkoutManager->GetAvailableCheckout(), nullptr);
  EXPECT_FALSE(checkoutManager->IsCheckoutAvailable());
}

TEST_F(CounterTest, UnitsAreCountedAtOnceAndComeOutOfTheBagOneEveryFifteenHundredths) {
  Open();
  Customer* c = NewCustomer(PaymentType::Cash);
  counter[0]->AddCustomer(c);
  // Three units in two entries. They come out in the order listed, so the bread is the third.
  counter[0]->AddProducts({{milk->ID, 2, CartProduct::PRODUCT}, {bread->ID, 1, CartProduct::PRODUCT}}, c->bagTransform);
  EXPECT_EQ(counter[0]->ProductCount(), 3);
  Frames(1);
  EXPECT_EQ(counter[0]->ProductList().size(), 1u);
  // Slightly under 0.15 because the frame above already counts towards the wait; together they
  // just pass the moment of the second unit.
  Seconds(0.14f);
  EXPECT_EQ(counter[0]->ProductList().size(), 2u);
  Seconds(0.15f);
  ASSERT_EQ(counter[0]->ProductList().size(), 3u);
  EXPECT_EQ(counter[0]->ProductList()[2]->GetProductSO(), bread);
  // Each lands on its own grid position, grown to full size, and can then be tapped.
  Seconds(0.35f);
  for (int i = 0; i < 3; ++i) {
    const Product* unit = counter[0]->ProductList()[static_cast<std::size_t>(i)];
    EXPECT_TRUE(counter[0]->IsReady(unit));
    // The grid gives positions relative to the placement transform, which is why the local
    // position is compared and the parent checked as well.
    EXPECT_NEAR(glm::distance(unit->transform().localPosition, counter[0]->gridLayoutInCheckout.GetPositionFromIndex(i)), 0.f, 1e-4f);
    EXPECT_NEAR(unit->transform().localScale.x, 1.f, 1e-4f);
    EXPECT_EQ(&unit->transform().Parent()->gameObject(), &counter[0]->productPlacementTransform->gameObject());
  }
  // Landing does not change the count, which stands for units still to be scanned. The counter
  // stays in Waiting until the first scan.
  EXPECT_EQ(counter[0]->ProductCount(), 3);
  EXPECT_EQ(counter[0]->CurrentState(), Checkout::State::Waiting);
}

TEST_F(CounterTest, ScanningRunsTheTotalAndTheLastUnitAsksForThePayment) {
  Open();
  Customer* c = Seat(counter[0], PaymentType::Card, {{milk->ID, 2, CartProduct::PRODUCT}, {bread->ID, 1, CartProduct::PRODUCT}});
  Checkout* k = counter[0];
  ASSERT_TRUE(k->WaitingShown());
  Product* first = k->GetProductFromIndex(0);
  // The return value is the price of this one unit, not the running total: the second milk below
  // gives 2.00 again, while the total stands at 4.00.
  EXPECT_FLOAT_EQ(k->ScanProduct(first), 2.00f);
  EXPECT_EQ(k->CurrentState(), Checkout::State::Scanning);
  EXPECT_FALSE(k->WaitingShown());
  EXPECT_EQ(k->TotalText(), "<color=white>Total:</color>   $2.00");
  // A unit is scanned once; nothing else on the counter is a unit of this sale.
  EXPECT_FLOAT_EQ(k->ScanProduct(first), 0.f);
  EXPECT_FLOAT_EQ(k->ScanProduct(nullptr), 0.f);
  // Three units less the one valid scan. Had the repeat or the null been counted, the payment
  // would be asked for with goods still unscanned.
  EXPECT_EQ(k->ProductCount(), 2);
  EXPECT_FLOAT_EQ(k->ScanProduct(k->GetProductFromIndex(1)), 2.00f);
  EXPECT_EQ(k->CurrentState(), Checkout::State::Scanning);
  EXPECT_FALSE(c->PaymentShown());
  EXPECT_FLOAT_EQ(k->ScanProduct(k->GetProductFromIndex(2)), 1.25f);
  // The last unit moves the counter to Prompt and makes the customer hold out the payment: 2.00 +
  // 2.00 + 1.25 = 5.25.
  EXPECT_EQ(k->CurrentState(), Checkout::State::Prompt);
  EXPECT_FLOAT_EQ(k->TotalAmount(), 5.25f);
  EXPECT_EQ(k->TotalText(), "<color=white>Total:</color>   $5.25");
  EXPECT_TRUE(c->PaymentShown());
  EXPECT_EQ(c->LastTrigger(), "Give");
  // Scanned units stay on the counter, no longer tappable.
  EXPECT_EQ(k->ProductList().size(), 3u);
  for (const Product* unit : k->ProductList()) EXPECT_FALSE(k->IsReady(unit));
}

TEST_F(CounterTest, AnUnpricedUnitScansAtItsMinimumAndTotalsAreKeptInWholeCents) {
  Open();
  // With no player price left, the product's minimum of 0.10 is used instead.
  save->Price.PlayerProductPriceList.clear();
  const ProductSO* odd = AddProduct(MakeProduct(9, "Lemon", "Soda", 0.1f, 0.2f));
  Seat(counter[0], PaymentType::Card, {{odd->ID, 3, CartProduct::PRODUCT}});
  ScanAll(counter[0]);
  // Adding 0.1 three times in floats need not give exactly 0.3, so the expected value goes through
  // the same rounding to cents.
  EXPECT_FLOAT_EQ(counter[0]->TotalAmount(), PaymentUtility::Round(0.3f));
  EXPECT_EQ(counter[0]->TotalText(), "<color=white>Total:</color>   $0.30");
}

TEST_F(CounterTest, ACardCustomerPaysTheTotalAndNeverCheers) {
  Open();
  Customer* c = Seat(counter[0], PaymentType::Card, {{cheese->ID, 1, CartProduct::PRODUCT}});
  Checkout* k = counter[0];
  k->ProcessPayment();  // too early: nothing
  EXPECT_EQ(k->CurrentState(), Checkout::State::Waiting);
  ScanAll(k);
  ASSERT_EQ(k->CurrentState(), Checkout::State::Prompt);  // one unit: straight to the payment
  k->ProcessPayment();
  EXPECT_EQ(k->CurrentState(), Checkout::State::Payment);
  // A card is charged the exact total, so received equals total and no change is due. A cash
  // customer may hand over more.
  EXPECT_FLOAT_EQ(k->ReceivedAmount(), 23.45f);
  EXPECT_FLOAT_EQ(k->ChangeAmount(), 0.f);
  EXPECT_TRUE(k->CardPanelShown());
  EXPECT_FALSE(k->CashPanelShown());
  EXPECT_FALSE(k->TotalShown());
  EXPECT_EQ(k->CardTotalText(), "<color=white>Total:</color>   $23.45");
  EXPECT_FALSE(c->PaymentShown());
  k->GiveCashChange(Cash::Ten);  // no change for a card
  EXPECT_TRUE(k->MoneyStack().empty());
  k->CheckoutCustomer();
  // The customer leaves in the same call. With a cash customer given too much, the cheer comes
  // first and delays this.
  EXPECT_EQ(c->CurrentState(), Customer::State::MoveToExit);
  EXPECT_NE(c->LastTrigger(), "Cheer");
  EXPECT_TRUE(k->CustomerList().empty());
  EXPECT_EQ(statistics->TotalCustomers(), 1);
}

TEST_F(CounterTest, ExactChangeTurnsTheGiveTextGreenAndMoreMakesTheCustomerCheerBeforeTheQueueMoves) {
  Open();
  Checkout* k = counter[0];
  Customer* head = Seat(k, PaymentType::Cash, {{cheese->ID, 1, CartProduct::PRODUCT}});
  Customer* next = NewCustomer(PaymentType::Cash);
  // Joins behind the head before the sale ends, so the test can tell when the queue moves up.
  k->AddCustomer(next);
  ScanAll(k);
  k->ProcessPayment();
  ASSERT_EQ(k->CurrentState(), Checkout::State::Payment);
  // Read from the counter because the customer's cash is not fixed by the test. It may even be
  // exact, so the checks below have to hold for zero change too.
  const float change = k->ChangeAmount();
  EXPECT_FLOAT_EQ(change, PaymentUtility::Round(k->ReceivedAmount() - 23.45f));
  EXPECT_EQ(k->CashReceivedText(), money::Fixed(k->ReceivedAmount()));
  EXPECT_EQ(k->CashTotalText(), "$23.45");
  EXPECT_EQ(k->CashChangeText(), money::Fixed(change));
  EXPECT_EQ(k->CashGiveText(), "$0");
  // With nothing due, giving nothing is already right, so the text starts green.
  EXPECT_EQ(k->CashGiveColor(), change > 0.f ? Colors::Red : Colors::Green);

  GiveExactly(k, change);
  EXPECT_FLOAT_EQ(k->GiveAmount(), change);
  EXPECT_EQ(k->CashGiveText(), money::Fixed(change));
  EXPECT_EQ(k->CashGiveColor(), Colors::Green);
  // One note more than due.
  k->GiveCashChange(Cash::Ten);
  EXPECT_EQ(k->CashGiveColor(), Colors::Green);
  // Gives the pieces time to travel from the drawer to the stack.
  Seconds(0.2f);
  const std::size_t pieces = k->MoneyStack().size();
  // Holds even when no change was due, because the extra ten is on the stack.
  ASSERT_GT(pieces, 0u);
  for (const Money* m : k->MoneyStack())
    EXPECT_LT(glm::distance(m->transform().Position(), k->moneyDestinationTransform->Position()), 0.16f);

  k->CheckoutCustomer();
  EXPECT_EQ(head->LastTrigger(), "Cheer");
  // The counter itself is ready again at once, with the money cleared, though the head keeps its
  // place in the queue until it has cheered.
  EXPECT_EQ(k->CurrentState(), Checkout::State::Waiting);
  EXPECT_TRUE(k->WaitingShown());
  EXPECT_TRUE(k->MoneyStack().empty());
  EXPECT_EQ(statistics->TotalCustomers(), 1);
  // Together with the 0.2 seconds further down, this pins the cheer's end to between 2.3 and 2.5
  // seconds after the sale.
  Seconds(2.3f);
  // Still cheering: the queue has not moved.
  EXPECT_EQ(k->GetCurrentCustomer(), head);
  EXPECT_FALSE(next->ShouldCheckout());
  EXPECT_NE(head->CurrentState(), Customer::State::MoveToExit);
  Seconds(0.2f);
  EXPECT_EQ(head->CurrentState(), Customer::State::MoveToExit);
  EXPECT_EQ(k->GetCurrentCustomer(), next);
  // Only now is the next customer told to lay out its goods, and sent to the first spot.
  EXPECT_TRUE(next->ShouldCheckout());
  EXPECT_EQ(next->CheckoutTransform(), k->checkoutPositionTransformArray[0]);
}

TEST_F(CounterTest, UndoAndResetTakeChangeBackToTheDrawer) {
  Open();
  Checkout* k = counter[0];
  Seat(k, PaymentType::Cash, {{cheese->ID, 1, CartProduct::PRODUCT}});
  // Both calls come before any payment, when the stack is empty, and must do no harm.
  k->UndoCashChange();  // nothing to take back: nothing happens
  k->ResetCashChange();
  ScanAll(k);
  k->ProcessPayment();
  // Here the payment is open but no change has been given yet: the amount stays at zero and must
  // not go negative.
  k->UndoCashChange();
  EXPECT_FLOAT_EQ(k->GiveAmount(), 0.f);

  k->GiveCashChange(Cash::Five);
  k->GiveCashChange(Cash::One);
  k->GiveCoinChange(Coin::TwentyFive);
  EXPECT_FLOAT_EQ(k->GiveAmount(), 6.25f);
  EXPECT_EQ(k->CashGiveText(), "$6.25");
  // Kept before the undo, which takes the piece off the stack; the test still needs it to see that
  // it is put away.
  Money* coin = k->MoneyStack().back();
  k->UndoCashChange();
  // The amount drops at once, and the text only when the piece is back in the drawer. Code that
  // judges the change from the text would lag behind.
  EXPECT_FLOAT_EQ(k->GiveAmount(), 6.f);
  EXPECT_EQ(k->MoneyStack().size(), 2u);
  EXPECT_EQ(k->CashGiveText(), "$6.25");  // the text follows the piece back to the drawer
  Seconds(0.2f);
  EXPECT_EQ(k->CashGiveText(), "$6.00");
  EXPECT_FALSE(coin->gameObject().activeInHierarchy());

  k->ResetCashChange();
  // The amount and the stack are cleared immediately, while the pieces travel back one after
  // another from the top: the one first, so 6.00 turns to 5.00, then the five.
  EXPECT_FLOAT_EQ(k->GiveAmount(), 0.f);
  EXPECT_TRUE(k->MoneyStack().empty());
  Seconds(0.2f);
  EXPECT_EQ(k->CashGiveText(), "$5.00");  // the top piece is back, the next one on its way
  Seconds(0.2f);
  EXPECT_EQ(k->CashGiveText(), "$0.00");
}

TEST_F(CounterTest, AfterASaleTheUnitsStayAboutTwoSecondsThenShrinkAway) {
  Open();
  Checkout* k = counter[0];
  Seat(k, PaymentType::Card, {{milk->ID, 2, CartProduct::PRODUCT}});
  // Copied before the sale is closed, so the units can still be followed once the counter has
  // moved on.
  const std::vector<Product*> units = k->ProductList();
  ScanAll(k);
  k->ProcessPayment();
  k->CheckoutCustomer();
  Seconds(1.9f);
  for (const Product* unit : units) {
    EXPECT_TRUE(unit->gameObject().activeInHierarchy());
    EXPECT_NEAR(unit->transform().localScale.x, 1.f, 1e-4f);
  }
  // 2.4 seconds after the sale in total: the units were at full size at 1.9 and have to be gone by
  // now.
  Seconds(0.5f);
  for (const Product* unit : units) EXPECT_FALSE(unit->gameObject().activeInHierarchy());
}

TEST_F(CounterTest, ACustomerWhoseUnitsAreUnknownIsNotLeftWaitingForever) {
  Open();
  Checkout* k = counter[0];
  Customer* c = NewCustomer(PaymentType::Card);
  k->AddCustomer(c);
  k->AddProducts({{999, 2, CartProduct::PRODUCT}, {milk->ID, 1, CartProduct::PRODUCT}}, c->bagTransform);
  // The two units of the unknown product are left out of the count. Counted as three, the sale
  // would wait for units that cannot be scanned and would not reach the payment.
  EXPECT_EQ(k->ProductCount(), 1);
  Seconds(0.5f);
  ScanAll(k);
  EXPECT_EQ(k->CurrentState(), Checkout::State::Prompt);
}

TEST_F(CounterTest, ACustomerTakenOutOfTheQueueLetsThoseBehindMoveUpAndLeavesTheSaleAlone) {
  Open();
  Checkout* k = counter[0];
  Customer* head = Seat(k, PaymentType::Card, {{milk->ID, 2, CartProduct::PRODUCT}});
  Customer* middle = NewCustomer(PaymentType::Cash);
  Customer* last = NewCustomer(PaymentType::Cash);
  k->AddCustomer(middle);
  k->AddCustomer(last);
  // Puts the sale halfway, with one of two units left, so that any disturbance by the removals
  // shows.
  k->ScanProduct(k->GetProductFromIndex(0));
  k->RemoveCustomer(middle);
  EXPECT_EQ(k->CustomerList(), (std::vector<Customer*>{head, last}));
  // Moves up from the third spot to the second. The head's sale keeps its state and its remaining
  // unit.
  EXPECT_EQ(last->CheckoutTransform(), k->checkoutPositionTransformArray[1]);
  EXPECT_EQ(k->CurrentState(), Checkout::State::Scanning);
  EXPECT_EQ(k->ProductCount(), 1);
  // The head going takes its sale with it; the next one is called up.
  k->RemoveCustomer(head);
  // The half-scanned sale is dropped with its customer: nothing is left to scan, and the counter
  // starts afresh for the one who moves up.
  EXPECT_EQ(k->CurrentState(), Checkout::State::Waiting);
  EXPECT_EQ(k->ProductCount(), 0);
  EXPECT_TRUE(k->ProductList().empty());
  EXPECT_TRUE(last->ShouldCheckout());
}

TEST_F(CounterTest, AHeadHeldUpOnItsWayKeepsItsPlaceAndIsServedFirst) {
  Open();
  Checkout* k = counter[0];
  Customer* ahead = NewCustomer(PaymentType::Cash);  // far off, and it cannot walk
  Customer* behind = NewCustomer(PaymentType::Cash);
  k->AddCustomer(ahead);
  k->AddCustomer(behind);
  Transform* head = k->checkoutPositionTransformArray[0];
  Transform* second = k->checkoutPositionTransformArray[1];
  behind->transform().SetPosition(second->Position());  // it got to its spot first
  // Long enough for a queue that reorders by arrival to do so. The one behind has finished its
  // move by then, while the head is still away.
  Seconds(20.f);
  ASSERT_EQ(behind->CurrentState(), Customer::State::None);
  // Nobody changes places: the line is served in the order it was joined.
  EXPECT_EQ(k->CustomerList(), (std::vector<Customer*>{ahead, behind}));
  EXPECT_EQ(ahead->CheckoutTransform(), head);
  EXPECT_TRUE(ahead->ShouldCheckout());
  EXPECT_EQ(behind->CheckoutTransform(), second);
  EXPECT_FALSE(behind->ShouldCheckout());
}

TEST_F(CounterTest, ACustomerWhoseWayRunsThroughAnotherLineComesInByItsEntryBehindTheLastSpot) {
  Open(2);
  const std::vector<Transform*>& spots = counter[1]->checkoutPositionTransformArray;
  // The entry: one gap beyond the last spot, along the line.
  const Vec3 entry = counter[1]->Queue().Entry();
  // The entry continues the line's own spacing: it is as far from the last spot as that is from
  // the one before.
  EXPECT_NEAR(glm::length(entry - spots[2]->Position()), glm::length(spots[2]->Position() - spots[1]->Position()), 1e-4f);
  // The line runs away from the counter towards larger z, so behind the last spot means a larger
  // z.
  EXPECT_GT(entry.z, spots[2]->Position().z);
  // The first counter's line is full, its customers standing on their spots.
  for (Transform* spot : counter[0]->checkoutPositionTransformArray) {
    Customer* c = NewCustomer(PaymentType::Cash);
    counter[0]->AddCustomer(c);
    c->transform().SetPosition(spot->Position());
  }
  struct Case {
    Vec3 from;
    bool byEntry;
  };
  // The first counter is at x = 2 and the second at x = 5, so a customer at x = 0 level with the
  // first line has to cross it. The third starts 0.3 beside its own line, with nobody else's in
  // between.
  const Case cases[] = {
      {{0.f, 0.f, -0.75f}, true},  // level with the first line: straight through it
      {{0.f, 0.f, 6.f}, false},    // well behind it: the way is clear
      {{spots[1]->Position().x + 0.3f, 0.f, spots[1]->Position().z}, false},  // beside its own line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << ", " << c.from.z);
    Customer* customer = NewCustomer(PaymentType::Card);
    // Placed before joining, because whether to go by the entry is decided from where the customer
    // stands at that moment.
    customer->transform().SetPosition(c.from);
    counter[1]->AddCustomer(customer);
    EXPECT_EQ(customer->ApproachingQueue(), c.byEntry);
  }
  // The customers of the three cases stay in the queue, so each was sent to a different spot and
  // the last one filled the line.
  EXPECT_EQ(counter[1]->CustomerList().size(), 3u);
}

TEST_F(CounterTest, ACounterWithACashierIsOffThePlayersLayer) {
  Open();
  const int interactable = world.layers().NameToLayer(LayerNames::Interactable);
  EXPECT_EQ(counter[0]->gameObject().layer(), interactable);
  // Moving the counter to the default layer takes it off the one the player interacts with;
  // dismissing the cashier puts it back.
  counter[0]->SetHasCashier(true);
  EXPECT_EQ(counter[0]->gameObject().layer(), world.layers().NameToLayer(LayerNames::Default));
  // One counter is open and it is now staffed, so none is left to offer and the answer is null.
  EXPECT_EQ(checkoutManager->GetCheckoutWithNoCashier(), nullptr);
  counter[0]->SetHasCashier(false);
  EXPECT_EQ(counter[0]->gameObject().layer(), interactable);
  EXPECT_EQ(checkoutManager->GetCheckoutWithNoCashier(), counter[0]);
  // The hired flag lives in the saved game.
  checkoutManager->SetHasCashier(true);
  EXPECT_TRUE(save->Progression.HasCashier);
  checkoutManager->FireAllCashiers();
  EXPECT_FALSE(save->Progression.HasCashier);
}

}  // namespace
}  // namespace tb::test
