// The checkout's guidance for a new player: the hint that says what to do next as a sale moves on,
// how far off the change counted out is, and the few sales the hints are shown for.
#include <gtest/gtest.h>

#include "checkout/CheckoutGuide.h"
#include "customers/StoreFixture.h"
#include "kit/HudStyle.h"
#include "core/MoneyFormat.h"

namespace tb::test {
namespace {

TEST(CheckoutGuideText, TheChangeGivenIsShortOverOrExactToTheCent) {
  struct Case {
    float due, given;
    const char* text;
  };
  const Case cases[] = {
      {0.65f, 0.f, "Short by $0.65"},
      {0.65f, 0.25f, "Short by $0.40"},
      {6.55f, 46.55f, "Over by $40.00"},
      {16.55f, 16.55f, ""},
      {0.f, 0.f, ""},
      {0.f, 0.01f, "Over by $0.01"},
      {47.10f, 20.f + 20.f + 5.f + 1.f + 1.f + 0.10f, ""},  // summed in floats, still exact
      {16.549999f, 16.55f, ""},                             // a hair off is not a cent off
      {100.f, 0.05f, "Short by $99.95"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(checkout_guide::ChangeOffText(c.due, c.given), c.text) << c.due << " / " << c.given;
}

class CheckoutGuideTest : public StoreWorld {
 protected:
  void SetUp() override {
    customerTemplates = {&frozenFigure};
    SetPrice(*cheese, 23.45f);
    counter = MakeCounter({2.f, 0.f, -2.f});
    MakePlayer(counter);
    Build();
    Start();
    customers->RemoveCustomer();
    interaction->SetInteractable(counter);
    interaction->Interact();
    ASSERT_TRUE(checkoutInteraction->Enabled());
    Frames(1);
  }

  // A customer of `type` at the head with `units` of cheese landed on the counter.
  Customer* AtCounter(PaymentType type, int units) {
    Customer* c = generator->SpawnCustomer({0.f, 0.f, 6.f}, Quat(1.f, 0.f, 0.f, 0.f));
    c->SetPaymentType(type);
    counter->AddCustomer(c);
    counter->AddProducts({{cheese->ID, units, CartProduct::PRODUCT}}, c->bagTransform);
    Seconds(0.2f * static_cast<float>(units) + 0.4f);
    return c;
  }

  void ScanAll() {
    for (Product* unit : std::vector<Product*>(counter->ProductList())) checkoutInteraction->ScanProduct(unit);
  }

  // Counts out `cents` of change in the fewest pieces.
  void GiveChange(long long cents) {
    const std::pair<int, Cash> notes[] = {
        {5000, Cash::Fifty}, {2000, Cash::Twenty}, {1000, Cash::Ten}, {500, Cash::Five}, {100, Cash::One}};
    const std::pair<int, Coin> coins[] = {
        {50, Coin::Fifty}, {25, Coin::TwentyFive}, {10, Coin::Ten}, {5, Coin::Five}, {1, Coin::One}};
    for (const auto& [value, cash] : notes)
      for (; cents >= value; cents -= value) checkoutInteraction->GiveCashChange(cash);
    for (const auto& [value, coin] : coins)
      for (; cents >= value; cents -= value) checkoutInteraction->GiveCoinChange(coin);
  }

  // Waits out the customer's way out and the queue moving up.
  void SaleDone() {
    Seconds(3.f);
    ASSERT_EQ(counter->CurrentState(), Checkout::State::Waiting);
  }

  static long long Cents(float amount) { return std::llround(static_cast<double>(amount) * 100.0); }

  Checkout* counter = nullptr;
};

TEST_F(CheckoutGuideTest, TheHintsLeadThroughACashSaleAndTheShortfallFollowsTheChange) {
  EXPECT_TRUE(screen->HintsShown());
  EXPECT_EQ(screen->HintText(), "Wait for a customer at the counter");
  // Customers who pay the exact money are served until one needs change.
  float change = 0.f;
  for (int tries = 0; tries < 12 && change < 0.1f; ++tries) {
    AtCounter(PaymentType::Cash, 2);
    EXPECT_EQ(screen->HintText(), "Tap each item to scan it (2 left)");
    checkoutInteraction->ScanProduct(counter->ProductList()[0]);
    EXPECT_EQ(screen->HintText(), "Tap each item to scan it (1 left)");
    checkoutInteraction->ScanProduct(counter->ProductList()[1]);
    EXPECT_EQ(screen->HintText(), "Tap the customer's cash to take it");
    checkoutInteraction->ProcessPayment();
    change = counter->ChangeAmount();
    if (change >= 0.1f) break;
    ASSERT_EQ(Cents(change), 0);
    EXPECT_EQ(screen->HintText(), "No change due: press OK");
    EXPECT_EQ(screen->ChangeOffText(), "");
    checkoutInteraction->GiveCashChange();
    SaleDone();
  }
  ASSERT_GE(change, 0.1f) << "every customer paid exactly";
  const std::string give = "Give " + money::Format(change) + ": tap the notes and coins, then OK";
  EXPECT_EQ(screen->HintText(), give);
  EXPECT_EQ(screen->ChangeOffText(), "Short by " + money::Format(change));

  // Every piece given moves the shortfall at once; too much turns it round.
  checkoutInteraction->GiveCoinChange(Coin::Five);
  EXPECT_EQ(screen->ChangeOffText(), "Short by " + money::Format(static_cast<float>(Cents(change) - 5) / 100.f));
  EXPECT_EQ(screen->HintText(), give);
  checkoutInteraction->GiveCashChange(Cash::Fifty);
  EXPECT_EQ(screen->ChangeOffText(), "Over by " + money::Format(static_cast<float>(5005 - Cents(change)) / 100.f));
  EXPECT_EQ(screen->HintText(), "Press OK to finish the sale");
  // A piece taken back counts once it is back in the drawer, as the give text does.
  checkoutInteraction->UndoCashChange();
  EXPECT_EQ(screen->ChangeOffText(), "Over by " + money::Format(static_cast<float>(5005 - Cents(change)) / 100.f));
  Seconds(0.25f);
  EXPECT_EQ(screen->ChangeOffText(), "Short by " + money::Format(static_cast<float>(Cents(change) - 5) / 100.f));
  checkoutInteraction->ResetCashChange();
  Seconds(0.5f);
  EXPECT_EQ(screen->ChangeOffText(), "Short by " + money::Format(change));

  // Counted out right: nothing off, and the hint says to finish.
  GiveChange(Cents(change));
  EXPECT_EQ(screen->ChangeOffText(), "");
  EXPECT_EQ(screen->HintText(), "Press OK to finish the sale");
  checkoutInteraction->GiveCashChange();
  EXPECT_EQ(LastMessage(), "Checkout success!");
  EXPECT_EQ(screen->HintText(), "Wait for a customer at the counter");
}

TEST_F(CheckoutGuideTest, ACardSaleIsLedToTheTerminalWithTheAmountToKeyIn) {
  AtCounter(PaymentType::Card, 1);
  ScanAll();
  EXPECT_EQ(screen->HintText(), "Tap the customer's card to take it");
  checkoutInteraction->ProcessPayment();
  EXPECT_EQ(screen->HintText(), "Key in $23.45 on the terminal, then OK");
  EXPECT_EQ(screen->ChangeOffText(), "");
  checkoutInteraction->GiveCardChange("23.4");
  EXPECT_EQ(screen->HintText(), "Key in $23.45 on the terminal, then OK");
}

TEST_F(CheckoutGuideTest, TheHintsShowForTheFirstFewSalesAndWhileTheTutorialRuns) {
  ASSERT_LT(save->Progression.GuidedSales, 0);  // not known in this world: counted as none
  EXPECT_EQ(screen->GuidedSales(), 0);
  auto sell = [&] {
    AtCounter(PaymentType::Card, 1);
    ScanAll();
    checkoutInteraction->ProcessPayment();
    checkoutInteraction->AutopayCardChange();
    SaleDone();
  };
  for (int sale = 1; sale <= checkout_guide::GUIDED_SALES; ++sale) {
    ASSERT_TRUE(screen->HintsShown()) << sale;
    sell();
    EXPECT_EQ(save->Progression.GuidedSales, sale);
  }
  EXPECT_FALSE(screen->HintsShown());
  EXPECT_EQ(screen->HintText(), "");
  // A sale without hints is not counted; the tutorial brings them back whatever the count.
  sell();
  EXPECT_EQ(save->Progression.GuidedSales, checkout_guide::GUIDED_SALES);
  screen->SetTutorialHints(true);
  EXPECT_EQ(screen->HintText(), "Wait for a customer at the counter");
  sell();
  EXPECT_EQ(save->Progression.GuidedSales, checkout_guide::GUIDED_SALES);
}

}  // namespace
}  // namespace tb::test
