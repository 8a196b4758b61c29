// A hired cashier at a counter of a small store: it serves a customer with the set timings and
// credits the sale's total (never the change it hands back); fired while waiting it leaves at
// once, fired mid-sale it finishes first; its counter is the player's again as soon as it quits.
#include <gtest/gtest.h>

#include "customers/StoreFixture.h"
#include "platform/core/Random.h"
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

TEST_P(CashierTest, ServesTheQueueByItselfAndCreditsTheSalesTotalAndTheExperience) {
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
  EXPECT_GE(received, counter->TotalAmount());
  EXPECT_NEAR(money->Money() - cashBefore, counter->TotalAmount(), 0.005) << "received " << received;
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

// A cash customer who hands over a $20 note for a $3.40 sale: the cashier hands $16.60 back and
// the store keeps $3.40.
class CashierChangeTest : public StoreWorld {
 protected:
  void SetUp() override {
    customerTemplates = {&frozenFigure};
    SetPrice(*milk, 1.70f);
    counter = MakeCounter({2.f, 0.f, -2.f});
    Build();
    game->AddComponent<CashierGenerator>();
    Start();
    customers->RemoveCustomer();  // the customer spawned at start plays no part
  }
  Checkout* counter = nullptr;
};

TEST_F(CashierChangeTest, ACashCustomerPayingTwentyForThreeFortyRaisesCashByThreeForty) {
  Customer* customer = generator->SpawnCustomer({0.f, 0.f, 6.f}, Quat(1.f, 0.f, 0.f, 0.f));
  customer->SetPaymentType(PaymentType::Cash);
  counter->AddCustomer(customer);
  counter->AddProducts({{milk->ID, 2, CartProduct::PRODUCT}}, customer->bagTransform);
  checkoutManager->SpawnCashier();
  Cashier* cashier = world.FindAll<Cashier>().front();
  ASSERT_TRUE(RunUntil([&] { return cashier->CurrentState() == CState::TakeMoney; }, 30.f));
  ASSERT_FLOAT_EQ(counter->TotalAmount(), 3.40f);
  // The customer's draw (its idle trigger, then the payment) comes out as one $20 note.
  std::uint64_t seed = 1;
  for (;; ++seed) {
    Random draw(seed);
    draw.Range(0, 2);
    if (PaymentUtility::Round(PaymentUtility::GenerateRandomPayment(3.40f, draw)) == 20.f) break;
  }
  world.random().Seed(seed);
  ASSERT_TRUE(RunUntil([&] { return counter->CurrentState() == Checkout::State::Payment; }, 10.f));
  ASSERT_FLOAT_EQ(counter->ReceivedAmount(), 20.f);
  const float cashBefore = money->Money();
  ASSERT_TRUE(RunUntil([&] { return customer->CurrentState() == Customer::State::MoveToExit; }, 10.f));
  EXPECT_NEAR(money->Money() - cashBefore, 3.40f, 0.005f);
}

INSTANTIATE_TEST_SUITE_P(Payments, CashierTest, ::testing::Values(PaymentType::Cash, PaymentType::Card),
                         [](const auto& info) { return std::string(EnumName(info.param)); });

}  // namespace
}  // namespace tb::test
