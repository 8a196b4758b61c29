// Taking the payment as the player: what a cash customer hands over, the cash and card
// confirmations with their refusals, the terminal's reading of the typed amount, autopay after three
// wrong entries, the colour of scanned prices, and the screen that follows it all.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "checkout/MoneyAmountUI.h"
#include "core/PaymentUtility.h"
#include "customers/StoreFixture.h"
#include "progression/StoreLevelController.h"
#include "platform/core/Random.h"
#include "core/MoneyFormat.h"

namespace tb::test {
namespace {

// --- What a cash customer hands over ---------------------------------------------------------------

TEST(PaymentUtilityTest, ACashCustomerPaysExactlyOrTheSmallestMultipleOfANoteAboveTheTotal) {
  struct Case {
    float total;
    std::set<float> possible;  // exact, then one per note 1, 5, 10, 20, 50, 100
    float withTwenty;
  };
  // For 23.45 the notes 1, 5, 10, 20, 50 and 100 lead to 24, 25, 30, 40, 50 and 100. For 40.00 the
  // 10 and the 50 both land on 50, so that row holds six amounts where the others hold seven.
  const Case cases[] = {
      {23.45f, {23.45f, 24.f, 25.f, 30.f, 40.f, 50.f, 100.f}, 40.f},
      {40.00f, {40.f, 41.f, 45.f, 50.f, 60.f, 100.f}, 60.f},  // never the exact total through a note
      {0.99f, {0.99f, 1.f, 5.f, 10.f, 20.f, 50.f, 100.f}, 20.f},
  };
  for (const Case& c : cases) {
    Random random(7);
    std::map<float, int> seen;
    // The amount is rounded before it becomes a map key, because the sets are searched by exact
    // float value and a residue far below a cent would count as a different amount.
    for (int i = 0; i < 2000; ++i) seen[PaymentUtility::Round(PaymentUtility::GenerateRandomPayment(c.total, random))]++;
    for (const auto& [paid, n] : seen) EXPECT_TRUE(c.possible.count(paid)) << c.total << " paid as " << paid;
    // In each row only the 20 note leads to this amount (23.45 gives 40, 40.00 gives 60, 0.99
    // gives 20), so a count above zero proves that it was drawn. An amount that never came up
    // reads as 0.
    EXPECT_GT(seen[c.withTwenty], 0) << c.total;
    // About three in ten pay exactly (the 1 note pays 24.00, never 23.45).
    EXPECT_NEAR(seen[PaymentUtility::Round(c.total)] / 2000.0, 0.3, 0.04) << c.total;
  }
}

TEST(PaymentUtilityTest, BanknotesAreDrawnFromTheDrawersList) {
  Random random(3);
  std::map<float, int> seen;
  for (int i = 0; i < 8000; ++i) seen[PaymentUtility::GetRandomBanknote(random)]++;
  // The size is checked before the lookups below, since seen[...] adds a missing key and would
  // hide a note that was never drawn. With 1 and 5 listed twice and the other four once there are
  // eight entries, hence 2/8 = 0.25 and 1/8 = 0.125.
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_NEAR(seen[1.f] / 8000.0, 0.25, 0.02);  // 1 and 5 appear twice in the list
  EXPECT_NEAR(seen[5.f] / 8000.0, 0.25, 0.02);
  EXPECT_NEAR(seen[100.f] / 8000.0, 0.125, 0.02);
}

TEST(PaymentUtilityTest, AmountsRoundToCentsWithHalvesToEven) {
  // 0.125 and 0.375 are exact in binary, so they are true halves: 12.5 cents goes to the even 12
  // and 37.5 cents to the even 38. A value like 0.135 could not show the rule, because a float
  // already stores it slightly off the half.
  EXPECT_FLOAT_EQ(PaymentUtility::Round(0.125f), 0.12f);
  EXPECT_FLOAT_EQ(PaymentUtility::Round(0.375f), 0.38f);
  EXPECT_FLOAT_EQ(PaymentUtility::Round(40.f - 23.45f), 16.55f);
  EXPECT_FLOAT_EQ(PaymentUtility::Round(30.f - 23.45f), 6.55f);
  EXPECT_EQ(money::Fixed(16.55f), "$16.55");
  // A tiny negative amount has to lose its sign as well as its digits; plain two-place formatting
  // would print -0.00.
  EXPECT_EQ(money::Fixed(-0.001f), "$0.00");
}

// The whole text has to form one number, so "12a" and "1.2.3" fail while spaces around it, one
// sign, an exponent or a bare point at either end are accepted. "inf", "nan" and "0x10" are
// refused although strtof would read them, and "1e39" lies beyond the largest float, about 3.4e38.
TEST(PaymentUtilityTest, TheTerminalReadsNumbersInTheInvariantFormat) {
  struct Case {
    const char* text;
    bool number;
    float value;
  };
  const Case cases[] = {{"23.45", true, 23.45f},  {"23.450", true, 23.45f}, {" 23.45 ", true, 23.45f},
                        {"+23.45", true, 23.45f}, {"-2", true, -2.f},       {"2.345e1", true, 23.45f},
                        {"2345E-2", true, 23.45f}, {".5", true, 0.5f},      {"7.", true, 7.f},
                        {"", false, 0.f},         {"   ", false, 0.f},      {".", false, 0.f},
                        {"1.2.3", false, 0.f},    {"12a", false, 0.f},      {"--1", false, 0.f},
                        {"+-1", false, 0.f},      {"inf", false, 0.f},      {"nan", false, 0.f},
                        {"1e39", false, 0.f},     {"23,45", false, 0.f},    {"0x10", false, 0.f},
                        {"1e", false, 0.f}};
  for (const Case& c : cases) {
    const auto parsed = PaymentUtility::ParseAmount(c.text);
    EXPECT_EQ(parsed.has_value(), c.number) << '"' << c.text << '"';
    // The value is compared only when both sides say there is one: a wrong has_value() is already
    // reported above, and an empty optional must not be dereferenced.
    if (parsed && c.number) {
      EXPECT_FLOAT_EQ(*parsed, c.value) << '"' << c.text << '"';
    }
  }
}

// --- The player's till ------------------------------------------------------------------------------

class PaymentTest : public StoreWorld {
 protected:
  void SetUp() override {
    customerTemplates = {&frozenFigure};
    SetPrice(*cheese, 23.45f);
    SetPrice(*milk, 2.00f);
    counter = MakeCounter({2.f, 0.f, -2.f});
    MakePlayer(counter);
    Build();
    game->AddComponent<StoreLevelController>();  // a sale earns the store experience
    Start();
    customers->RemoveCustomer();
    // The player has tapped the counter.
    interaction->SetInteractable(counter);
    interaction->Interact();
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
    // player being at this counter with no sale begun.
    ASSERT_TRUE(checkoutInteraction->Enabled());
    ASSERT_EQ(checkoutInteraction->GetCheckout(), counter);
    Frames(1);
  }

  // A customer of `type` at the head with its units scanned and its payment taken.
  Customer* PaymentTaken(PaymentType type, const ProductSO& product, int units = 1) {
    Customer* c = generator->SpawnCustomer({0.f, 0.f, 6.f}, Quat(1.f, 0.f, 0.f, 0.f));
    c->SetPaymentType(type);
    counter->AddCustomer(c);
    counter->AddProducts({{product.ID, units, CartProduct::PRODUCT}}, c->bagTransform);
    // The wait grows with the number of units, 0.6 s for one and 0.8 s for two, to give them time
    // to reach the counter before they are scanned.
    Seconds(0.2f * static_cast<float>(units) + 0.4f);
    // Iterates over a copy, so the loop stays valid even if a scan changes the counter's own list.
    for (Product* unit : std::vector<Product*>(counter->ProductList())) checkoutInteraction->ScanProduct(unit);
    checkoutInteraction->ProcessPayment();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this helper has to
    // return the customer.
    EXPECT_EQ(counter->CurrentState(), Checkout::State::Payment);
    return c;
  }

  Checkout* counter = nullptr;
};

TEST_F(PaymentTest, CashOkRefusesTooLittleChangeAndSettlesTheRightAmount) {
  const float cashBefore = money->Money();
  const int experienceBefore = save->Progression.StoreExperience;
  PaymentTaken(PaymentType::Cash, *cheese);
  const float change = counter->ChangeAmount();
  // What the customer hands over is random: 40 for 23.45 leaves 16.55 due, the exact amount leaves
  // nothing. Confirming an empty drawer is refused only in the first case; with no change due it
  // would settle the sale at once and spoil the steps below.
  if (change > 0.f) {
    checkoutInteraction->GiveCashChange();
    EXPECT_EQ(LastMessage(), "Payment incorrect");
    EXPECT_EQ(shown.back().color, Colors::Red);
    EXPECT_EQ(counter->CurrentState(), Checkout::State::Payment);
    EXPECT_FLOAT_EQ(money->Money(), cashBefore);
  }
  // Give the change due in the fewest pieces.
  int cents = static_cast<int>(std::lround(change * 100.f));
  // A change of 16.55 is 1655 cents and goes out as 10, 5, 1, 0.50 and 0.05. Counting down in
  // whole cents ends at exactly 0, where repeated float subtraction could leave a residue and miss
  // the last coin.
  for (int note : {5000, 2000, 1000, 500, 100})
    while (cents >= note) {
      checkoutInteraction->GiveCashChange(note == 5000 ? Cash::Fifty : note == 2000 ? Cash::Twenty : note == 1000 ? Cash::Ten : note == 500 ? Cash::Five : Cash::One);
      cents -= note;
    }
  for (int coin : {50, 25, 10, 5, 1})
    while (cents >= coin) {
      checkoutInteraction->GiveCoinChange(coin == 50 ? Coin::Fifty : coin == 25 ? Coin::TwentyFive : coin == 10 ? Coin::Ten : coin == 5 ? Coin::Five : Coin::One);
      cents -= coin;
    }
  EXPECT_EQ(counter->CashGiveColor(), Colors::Green);
  checkoutInteraction->GiveCashChange();
  EXPECT_EQ(LastMessage(), "Checkout success!");
  EXPECT_EQ(shown.back().color, Colors::Green);
  // The store gains the price of the goods, not the notes received: 40 taken less 16.55 returned
  // is 23.45.
  EXPECT_NEAR(money->Money(), cashBefore + 23.45f, 1e-3f);
  EXPECT_EQ(save->Progression.StoreExperience, experienceBefore + 100);
  EXPECT_EQ(statistics->TotalCustomers(), 1);
  EXPECT_EQ(counter->CurrentState(), Checkout::State::Waiting);
  // A second OK with no sale under way does nothing (no money, no experience out of nothing).
  const std::size_t messages = shown.size();
  checkoutInteraction->GiveCashChange();
  checkoutInteraction->AutopayCardChange();
  EXPECT_EQ(shown.size(), messages);
  EXPECT_NEAR(money->Money(), cashBefore + 23.45f, 1e-3f);
}

TEST_F(PaymentTest, GivingMoreChangeThanDueCreditsReceivedLessGivenUnlessTheStoreCannotPayIt) {
  PaymentTaken(PaymentType::Cash, *cheese);
  const float received = counter->ReceivedAmount();
  money->SetMoney(0.f);
  // 100 more than was handed over: the store's cash cannot cover it.
  for (int i = 0; i < 3; ++i) checkoutInteraction->GiveCashChange(Cash::Fifty);
  // Three 50s and three 20s make 210, while a 23.45 total is paid with 100 at the most, so the
  // store would have to find at least 110 with a balance of 0.
  for (int i = 0; i < 3; ++i) checkoutInteraction->GiveCashChange(Cash::Twenty);
  const float given = counter->GiveAmount();
  ASSERT_GT(given - received, 0.f);
  checkoutInteraction->GiveCashChange();
  EXPECT_EQ(LastMessage(), "Not enough cash!");
  EXPECT_EQ(counter->CurrentState(), Checkout::State::Payment);

  money->SetMoney(500.f);
  // The refusal left the pieces in the drawer, so the same 210 is settled now that there is money.
  // With 40 received the balance becomes 500 + 40 - 210 = 330.
  checkoutInteraction->GiveCashChange();
  EXPECT_EQ(LastMessage(), "Checkout success!");
  EXPECT_NEAR(money->Money(), 500.f + received - given, 1e-3f);
  EXPECT_EQ(counter->CustomerList().front()->LastTrigger(), "Cheer");
}

TEST_F(PaymentTest, TheCardTerminalAcceptsTheTotalAsTypedAndRefusesAnythingElse) {
  int errors = 0;
  // The counter variable is declared ahead of the subscription and so outlives it, which keeps the
  // handler's captured reference valid.
  Subscription s = checkoutInteraction->OnCardError.Scoped([&] { ++errors; });
  PaymentTaken(PaymentType::Card, *cheese);
  struct Case {
    const char* typed;
    const char* message;
  };
  // Text that is not a number gets "Invalid amount", a number other than the total "Payment
  // incorrect"; 23.46 shows that one cent is enough to be refused. Each refusal stays in Payment,
  // which is why one sale serves all four entries.
  for (const Case c : {Case{"23.4", "Payment incorrect"}, Case{"", "Invalid amount"}, Case{"23..45", "Invalid amount"},
                       Case{"23.46", "Payment incorrect"}}) {
    checkoutInteraction->GiveCardChange(c.typed);
    EXPECT_EQ(LastMessage(), c.message) << '"' << c.typed << '"';
    EXPECT_EQ(shown.back().color, Colors::Red);
    EXPECT_EQ(counter->CurrentState(), Checkout::State::Payment);
  }
  EXPECT_EQ(errors, 4);
  const float cashBefore = money->Money();
  // The entry is compared as a number, so a trailing zero does not matter. Success raises no error
  // event, and the count stays at four.
  checkoutInteraction->GiveCardChange("23.450");
  EXPECT_EQ(LastMessage(), "Checkout success!");
  EXPECT_NEAR(money->Money(), cashBefore + 23.45f, 1e-3f);
  EXPECT_EQ(errors, 4);
}

TEST_F(PaymentTest, TheThirdTerminalErrorShowsAutopayAndErrorsCountAcrossSales) {
  // Sale one: two wrong entries, then the right one.
  PaymentTaken(PaymentType::Card, *cheese);
  screen->AppendTerminalText('9');
  EXPECT_EQ(screen->TerminalText(), "$9");
  checkoutInteraction->GiveCardChange(screen->TypedText());
  checkoutInteraction->GiveCardChange(screen->TypedText());
  EXPECT_EQ(screen->TerminalText(), "$9");  // the typed text stays after an error
  EXPECT_FALSE(screen->AutopayShown());
  // One undo takes away the 9; without it the keys below would build 923.45.
  screen->UndoTerminalText();
  for (char ch : std::string("23.45")) screen->AppendTerminalText(ch);
  // The right entry settles the sale but leaves the error count at two. The second sale depends on
  // that to reach three with a single mistake.
  checkoutInteraction->GiveCardChange(screen->TypedText());
  EXPECT_EQ(counter->CurrentState(), Checkout::State::Waiting);
  EXPECT_EQ(screen->TerminalText(), "$");  // emptied for the next sale
  Seconds(0.5f);

  // Sale two: the first wrong entry is the third in all.
  PaymentTaken(PaymentType::Card, *milk, 2);
  EXPECT_TRUE(screen->CardPanelShown());
  EXPECT_FALSE(screen->AutopayShown());
  checkoutInteraction->GiveCardChange("1");
  EXPECT_TRUE(screen->AutopayShown());
  // The third error shows autopay and puts the count back to 0 in the same step.
  EXPECT_EQ(screen->InputErrorCount(), 0);
  const float cashBefore = money->Money();
  // Autopay needs no typed amount and charges the counter's total, here two units at 2.00.
  checkoutInteraction->AutopayCardChange();
  EXPECT_EQ(LastMessage(), "Checkout success!");
  EXPECT_NEAR(money->Money(), cashBefore + 4.f, 1e-3f);
  EXPECT_FALSE(screen->AutopayShown());
  EXPECT_FALSE(screen->CardPanelShown());
}

TEST_F(PaymentTest, TheScreenShowsTheDrawerOrTheTerminalAndHidesLeaveDuringASale) {
  EXPECT_TRUE(screen->IsShown());
  EXPECT_TRUE(screen->LeaveShown());
  Customer* c = generator->SpawnCustomer({0.f, 0.f, 6.f}, Quat(1.f, 0.f, 0.f, 0.f));
  c->SetPaymentType(PaymentType::Cash);
  counter->AddCustomer(c);
  counter->AddProducts({{milk->ID, 2, CartProduct::PRODUCT}}, c->bagTransform);
  // The same wait that PaymentTaken uses for two units. The steps are written out here because the
  // screen is checked between the scans.
  Seconds(0.8f);
  checkoutInteraction->ScanProduct(counter->GetProductFromIndex(0));
  EXPECT_FALSE(screen->LeaveShown());
  checkoutInteraction->Leave();  // a sale cannot be abandoned
  EXPECT_TRUE(checkoutInteraction->Enabled());
  // Scanning the last open unit moves the counter to Prompt, and the panel still waits for
  // ProcessPayment. Index 1 names the second unit even after the first scan, so a scanned unit
  // keeps its place in the list.
  checkoutInteraction->ScanProduct(counter->GetProductFromIndex(1));
  EXPECT_EQ(checkoutInteraction->CheckoutState(), Checkout::State::Prompt);
  EXPECT_FALSE(screen->CashPanelShown());
  checkoutInteraction->ProcessPayment();
  EXPECT_TRUE(screen->CashPanelShown());
  EXPECT_FALSE(screen->CardPanelShown());
  // No time has passed since ProcessPayment: the panel already counts as shown but still sits at
  // its hidden height. The slide needs frames, and 0.35 s is enough to bring it to 0.
  EXPECT_FLOAT_EQ(screen->PanelY(), CheckoutInteractionUI::PANEL_HIDDEN_Y);
  Seconds(0.35f);
  EXPECT_FLOAT_EQ(screen->PanelY(), 0.f);
  // The drawer's buttons are on screen, labelled by their value.
  Frames(1);
  for (const char* label : {"1", "5", "10", "20", "50", "0.01", "0.05", "0.10", "0.25", "0.50", "Undo", "Reset", "OK"})
    EXPECT_TRUE(uiSystem->FindButton(label).has_value()) << label;
  EXPECT_FALSE(uiSystem->FindButton("Leave").has_value());
  EXPECT_FALSE(uiSystem->FindButton("Autopay").has_value());
}

TEST_F(PaymentTest, TheDrawersButtonsWorkByTouch) {
  PaymentTaken(PaymentType::Cash, *cheese);
  Seconds(0.5f);
  // The button is looked up anew for each press, after the wait above has let the panel finish its
  // slide, so the tap lands where the button is. Three frames let the tap take effect before the
  // amount is read.
  auto press = [&](const char* label) {
    const auto at = uiSystem->FindButton(label);
    ASSERT_TRUE(at.has_value()) << label;
    input->Scripted().Tap(*at);
    Frames(3);
  };
  press("20");
  press("0.25");
  EXPECT_FLOAT_EQ(counter->GiveAmount(), 20.25f);
  // Undo takes back only the last piece, the 0.25, while Reset empties the whole amount.
  press("Undo");
  EXPECT_FLOAT_EQ(counter->GiveAmount(), 20.f);
  press("Reset");
  EXPECT_FLOAT_EQ(counter->GiveAmount(), 0.f);
  // The world under the drawer is not tapped through it.
  EXPECT_EQ(counter->CurrentState(), Checkout::State::Payment);
}

TEST_F(PaymentTest, TheTerminalsKeysTypeTheAmount) {
  PaymentTaken(PaymentType::Card, *cheese);
  Seconds(0.5f);
  // All the tap points, five characters and then OK, are read before the first tap, so the keypad
  // must have stopped moving by now.
  const auto taps = uiSystem->KeypadTapPoints("23.45", /*pressOk=*/true);
  ASSERT_TRUE(taps.has_value());
  for (const Vec2& at : *taps) {
    input->Scripted().Tap(at);
    Frames(3);
  }
  EXPECT_EQ(LastMessage(), "Checkout success!");
  EXPECT_EQ(counter->CurrentState(), Checkout::State::Waiting);
}

TEST_F(PaymentTest, AScannedPriceFloatsUpInTheColourOfItsBand) {
  struct Case {
    float ofMarket;
    Color color;
    PriceBand band;
  };
  // With a market price of 5.00 the fair band starts at 4.50, which belongs to it, and ends before
  // 6.50, which is already too high; 6.45 is still fair. Below and TooHigh are both red, so the
  // band is checked beside the colour.
  for (const Case c : {Case{0.8f, Colors::Red, PriceBand::Below}, Case{0.9f, Colors::Green, PriceBand::Fair},
                       Case{1.0f, Colors::Green, PriceBand::Fair}, Case{1.29f, Colors::Green, PriceBand::Fair},
                       Case{1.3f, Colors::Red, PriceBand::TooHigh}, Case{2.f, Colors::Red, PriceBand::TooHigh}}) {
    // Rounding removes the float residue of the product, which could otherwise push a price at 0.9
    // or 1.3 to the wrong side of the edge.
    const float price = PaymentUtility::Round(5.f * c.ofMarket);
    EXPECT_EQ(CheckoutInteraction::PriceColor(price, 5.f), c.color) << c.ofMarket;
    EXPECT_EQ(BandOf(price, 5.f, 5e-4), c.band) << c.ofMarket;
  }

  std::vector<OnProductScannedEventArgs> scans;
  Subscription s = checkoutInteraction->OnProductScanned.Scoped([&](const OnProductScannedEventArgs& e) { scans.push_back(e); });
  for (ProductPrice& p : save->Price.PlayerProductPriceList)
    if (p.productID == cheese->ID) p.price = 6.50f;  // exactly 1.3 x market
  Customer* c = generator->SpawnCustomer({0.f, 0.f, 6.f}, Quat(1.f, 0.f, 0.f, 0.f));
  counter->AddCustomer(c);
  counter->AddProducts({{cheese->ID, 2, CartProduct::PRODUCT}}, c->bagTransform);
  Seconds(0.5f);
  checkoutInteraction->ScanProduct(counter->GetProductFromIndex(0));
  ASSERT_EQ(scans.size(), 1u);
  EXPECT_FLOAT_EQ(scans[0].amount, 6.5f);
  EXPECT_EQ(scans[0].color, Colors::Red);
  EXPECT_EQ(scans[0].band, PriceBand::TooHigh);
  // On the screen where the unit is, then floating up and away.
  const Vec2 at = checkoutInteraction->ScreenPointOf(counter->GetProductFromIndex(0)->transform().Position());
  EXPECT_NEAR(glm::distance(scans[0].position, at), 0.f, 40.f);  // it slid a little since
  ASSERT_EQ(screen->FloatingPrices().size(), 1u);
  // This pointer follows the first price through the second scan and the checks of its rise; it
  // must not be used once the list has emptied at the end.
  const MoneyAmountUI* price = screen->FloatingPrices().front();
  EXPECT_EQ(price->Text(), "$6.50");
  EXPECT_EQ(price->TextColor(), Colors::Red);
  EXPECT_STREQ(BandWord(price->band), "Too high") << "the band is told in words too";
  // With the colour-blind palette the next scan floats up in its orange, the same word under it.
  save->Settings.ColorBlindPriceBand = true;
  // The setting counts at the moment of the scan, so it has to be switched on before this call.
  checkoutInteraction->ScanProduct(counter->GetProductFromIndex(1));
  ASSERT_EQ(scans.size(), 2u);
  EXPECT_EQ(scans[1].band, PriceBand::TooHigh);
  EXPECT_EQ(scans[1].color, BandTextColor(PriceBand::TooHigh, true));
  EXPECT_NE(scans[1].color, Colors::Red);
  save->Settings.ColorBlindPriceBand = false;
  // No time passes between the two scans, so both prices age together: after 0.5 s the first is
  // still opaque and has risen, and after 1.1 s in all both are gone.
  Seconds(0.5f);
  EXPECT_NEAR(price->Alpha(), 1.f, 1e-3f);
  EXPECT_GT(price->Rise(), MoneyAmountUI::START_RISE);
  Seconds(0.6f);
  EXPECT_TRUE(screen->FloatingPrices().empty());
}

TEST_F(PaymentTest, LeavingPutsThePlayerBesideTheCounterAndBringsTheControlsBack) {
  ASSERT_TRUE(counter->InView());
  checkoutInteraction->Leave();
  EXPECT_FALSE(counter->InView());
  EXPECT_FALSE(checkoutInteraction->Enabled());
  EXPECT_EQ(checkoutInteraction->GetCheckout(), nullptr);
  EXPECT_FALSE(interaction->InInteraction());
  EXPECT_NEAR(glm::distance(player->transform.Position(), counter->leaveTransform->Position()), 0.f, 1e-3f);
  // The interaction ends and the player is moved within the Leave call itself; the screen is given
  // half a second to go.
  Seconds(0.5f);
  EXPECT_FALSE(screen->IsShown());
}

}  // namespace
}  // namespace tb::test
