// A hired cashier at a counter of a small store: it serves a customer with the set timings and
// credits the whole sum handed over; fired while waiting it leaves at once, fired mid-sale it
// finishes first; its counter is the player's again as soon as it quits.
#include <gtest/gtest.h>

#include "customers/StoreFixture.h"
#include "progression/StoreLevelController.h"
#include "staff/Cashier.h"
#include "staff/CashierGenerator.h"

namespace tb::test {
namespace {

using CState = Cashier::State;

class CashierTest : public StoreWorld, public ::testing::WithParamInterface<PaymentType> {
 protected:
  void SetUp() override {
    slot = MakeShelf({-2.f, 0.f, -3.f});
    Stock(slot, *milk, 6);
    SetPrice(*milk, 2.35f);
    counter = MakeCounter({2.f, 0.f, -2.f});
    status->SetIsOpen(true);
    Build();
    game->AddComponent<CashierGenerator>();
    game->AddComponent<StoreLevelController>();  // a cashier's sale earns the store experience
    customers->maxProductPurchaseCount = 3;
    Start();
    customer = FirstCustomer();
    ASSERT_NE(customer, nullptr);
    customer->SetPaymentType(GetParam());
    dayNight->SetCurrentTime(CustomerController::CUSTOMER_END_TIME);  // nobody else comes
    checkoutManager->SpawnCashier();
    ASSERT_EQ(checkoutManager->CashierList().size(), 1u);
    cashier = world.FindAll<Cashier>().front();
  }

  bool CounterTargetable() const { return counter->gameObject().layer() == world.layers().NameToLayer(LayerNames::Interactable); }

  DisplaySlot* slot = nullptr;
  Checkout* counter = nullptr;
  Customer* customer = nullptr;
  Cashier* cashier = nullptr;
};

TEST_P(CashierTest, ServesTheQueueByItselfAndCreditsTheWholeSumHandedOverAndTheExperience) {
  EXPECT_TRUE(checkoutManager->HasCashier());
  EXPECT_TRUE(counter->HasCashier());
  EXPECT_FALSE(CounterTargetable());
  EXPECT_EQ(cashier->GetCheckout(), counter);
  ASSERT_TRUE(RunUntil([&] { return cashier->CurrentState() == CState::ScanProducts; }, 60.f));
  const int units = counter->ProductCount();
  ASSERT_GE(units, 1);
  // Scans at 0.91 s a unit, then 1.24 + 1.23 s to take the payment.
  const double scanStart = world.time().time;
  ASSERT_TRUE(RunUntil([&] { return counter->CurrentState() == Checkout::State::Payment; }, 30.f));
  const double paid = world.time().time - scanStart;
  EXPECT_NEAR(paid, units * 0.91 + 1.24 + 1.23, 0.1);
  const float cashBefore = money->Money();
  const float received = counter->ReceivedAmount();
  if (GetParam() == PaymentType::Card) {
    EXPECT_FLOAT_EQ(received, counter->TotalAmount());
  }
  const int experienceBefore = save->Progression.StoreExperience;
  // Then 1.5 + 1.23 s until the sale completes.
  ASSERT_TRUE(RunUntil([&] { return customer->CurrentState() == Customer::State::MoveToExit; }, 10.f));
  EXPECT_NEAR(world.time().time - scanStart, paid + 1.5 + 1.23, 0.1);
  EXPECT_NEAR(money->Money() - cashBefore, received, 0.005);
  EXPECT_EQ(save->Progression.StoreExperience, experienceBefore + Cashier::SALE_EXPERIENCE);
  EXPECT_EQ(counter->GiveAmount(), 0.f);
  EXPECT_EQ(cashier->LastTrigger(), "Bow");
  ASSERT_TRUE(RunUntil([&] { return cashier->CurrentState() == CState::WaitingForCustomers; }, 5.f));
}

TEST_P(CashierTest, FiredMidSaleItFinishesTheSaleThenLeavesAndTheCounterIsThePlayersAgain) {
  ASSERT_TRUE(RunUntil([&] { return cashier->CurrentState() == CState::ScanProducts; }, 60.f));
  const float cashBefore = money->Money();
  cashier->Interact();  // the player's held tap
  EXPECT_EQ(cashier->MessageText(), Cashier::FINISH_FIRST_MESSAGE);
  EXPECT_TRUE(counter->HasCashier());
  cashier->Interact();
  ASSERT_TRUE(RunUntil([&] { return cashier->CurrentState() == CState::MoveToExit; }, 30.f));
  EXPECT_EQ(customer->CurrentState(), Customer::State::MoveToExit);  // the sale was completed
  EXPECT_GT(money->Money(), cashBefore);
  EXPECT_EQ(cashier->MessageText(), Cashier::FIRED_MESSAGE);
  EXPECT_FALSE(counter->HasCashier());
  EXPECT_FALSE(checkoutManager->HasCashier());
  EXPECT_TRUE(CounterTargetable());
  EXPECT_TRUE(checkoutManager->CashierList().empty());
}

TEST_P(CashierTest, FiredWhileWaitingItLeavesOnTheNextFrame) {
  ASSERT_EQ(cashier->CurrentState(), CState::WaitingForCustomers);
  cashier->TryFire();
  EXPECT_EQ(cashier->MessageText(), "");
  Frames(1);
  EXPECT_EQ(cashier->CurrentState(), CState::MoveToExit);
  EXPECT_EQ(cashier->MessageText(), Cashier::FIRED_MESSAGE);
  EXPECT_TRUE(CounterTargetable());
}

INSTANTIATE_TEST_SUITE_P(Payments, CashierTest, ::testing::Values(PaymentType::Cash, PaymentType::Card),
                         [](const auto& info) { return std::string(EnumName(info.param)); });

}  // namespace
}  // namespace tb::test
