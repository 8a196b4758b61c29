// The road of one sale on a small floor with real physics and navigation: a stocked, priced slot,
// the store open, a customer who comes in, takes the product and queues, and the player who takes
// the counter, scans every unit, takes the payment and settles it; then the customer walks out.
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "customers/StoreFixture.h"
#include "progression/StoreLevelController.h"
#include "platform/script/ScriptSystem.h"
#include "core/MoneyFormat.h"

namespace tb::test {
namespace {

// Runs each test once with a cash and once with a card customer. The helpers are stages of a
// single sale and must be called in order: TakeTheCounter, ShopAndQueue, ScanEveryUnit,
// TakeThePayment. They act through taps on the screen, so input, projection and picking are tested
// along with the till.
class SaleTest : public StoreWorld, public ::testing::WithParamInterface<PaymentType> {
 protected:
  void SetUp() override {
    slot = MakeShelf({-2.f, 0.f, -3.f});
    Stock(slot, *milk, 6);
    SetPrice(*milk, 2.10f);
    counter = MakeCounter({2.f, 0.f, -2.f});
    MakePlayer(counter);
    status->SetIsOpen(true);
    Build();
    game->AddComponent<StoreLevelController>();  // a sale earns the store experience
    // Keeps the purchase small beside the six units in stock, so the slot can be checked against
    // what was taken.
    customers->maxProductPurchaseCount = 3;
    Start();
    customer = FirstCustomer();
    // The customer is used right below and in every helper, so a missing one has to stop the test
    // here.
    ASSERT_NE(customer, nullptr);
    customer->SetPaymentType(GetParam());
    // Half past nine: no one else comes, the customer inside carries on shopping and paying.
    dayNight->SetCurrentTime(CustomerController::CUSTOMER_END_TIME);
  }

  // The player taps the counter in front of them.
  void TakeTheCounter() {
    // The tap below goes to the middle of the screen and takes whatever the player faces, so that
    // must be the counter first.
    ASSERT_EQ(interaction->GetInteractableObject(), counter);
    input->Scripted().Tap(input->ScreenSize() * 0.5f);
    ASSERT_TRUE(RunUntil([&] { return checkoutInteraction->Enabled(); }, 1.f));
    EXPECT_TRUE(counter->InView());
    Seconds(0.3f);
  }

  // Walks the customer to the counter, checking on the way that it looks where it goes and never
  // walks through the shelf or the counter.
  void ShopAndQueue() {
    int facingFrames = 0, movingFrames = 0;
    // The condition doubles as a probe: each time it is evaluated it checks the customer's
    // position and counts how it moves, and only then answers whether the goods are laid out.
    const bool queued = RunUntil(
        [&] {
          const Vec3 p = customer->transform().Position();
          // The shelf stands at (-2, -3) and is tested as a box of 0.75 by 0.2 to each side. A
          // customer at (-1.5, -2.9) is 0.5 and 0.1 away and fails; at (-1.5, -2.7) it is 0.3 in
          // front and passes.
          EXPECT_FALSE(std::abs(p.x + 2.f) < 0.75f && std::abs(p.z + 3.f) < 0.2f) << "inside the shelf at " << p.x << ", " << p.z;
          EXPECT_FALSE(std::abs(p.x - 2.f) < 0.75f && std::abs(p.z + 2.f) < 0.25f) << "inside the counter at " << p.x << ", " << p.z;
          const Vec3 v = customer->agent->velocity();
          // Slow frames are left out: the heading means little while starting or stopping, and a
          // zero velocity cannot be normalized.
          if (glm::length(Vec2(v.x, v.z)) > 0.8f) {
            ++movingFrames;
            const Vec3 f = customer->transform().Forward();
            // A dot product above 0.8 means the figure looks within about 37 degrees of its
            // direction of travel.
            facingFrames += glm::dot(glm::normalize(Vec2(f.x, f.z)), glm::normalize(Vec2(v.x, v.z))) > 0.8f ? 1 : 0;
          }
          // The purchase is complete when the list has caught up with the expected count and its
          // last unit is ready. The test for a count above zero comes first, so back() is never
          // called on an empty list.
          return counter->ProductCount() > 0 && counter->ProductList().size() == static_cast<std::size_t>(counter->ProductCount()) &&
                 counter->IsReady(counter->ProductList().back());
        },
        60.f);
    ASSERT_TRUE(queued) << "the customer never laid out its purchases";
    // Enough moving frames are needed for the share below to mean something; of 200, more than 160
    // must face the right way.
    ASSERT_GT(movingFrames, 120);
    EXPECT_GT(facingFrames, movingFrames * 8 / 10) << "the figure does not turn the way it walks";
    EXPECT_EQ(counter->GetCurrentCustomer(), customer);
  }

  void ScanEveryUnit() {
    for (Product* unit : std::vector<Product*>(counter->ProductList())) {
      // The screen point is worked out just before each tap, so a unit that has moved since the
      // last scan is still hit.
      input->Scripted().Tap(checkoutInteraction->ScreenPointOf(unit->transform().Position()));
      Frames(3);
      EXPECT_TRUE(counter->IsScanned(unit));
    }
    ASSERT_EQ(counter->CurrentState(), Checkout::State::Prompt);
    EXPECT_TRUE(customer->PaymentShown());
  }

  void TakeThePayment() {
    // Aims 1.1 above the customer's position, at the figure rather than at its base.
    input->Scripted().Tap(checkoutInteraction->ScreenPointOf(customer->transform().Position() + Vec3(0.f, 1.1f, 0.f)));
    Frames(3);
    ASSERT_EQ(counter->CurrentState(), Checkout::State::Payment);
    Seconds(0.4f);  // the panel slides up
  }

  void Press(const std::string& label) {
    const auto at = uiSystem->FindButton(label);
    ASSERT_TRUE(at.has_value()) << label;
    input->Scripted().Tap(*at);
    Frames(3);
  }

  DisplaySlot* slot = nullptr;
  Checkout* counter = nullptr;
  Customer* customer = nullptr;
};

TEST_P(SaleTest, ACustomerShopsQueuesAndPaysAndThePlayerIsCreditedForTheSale) {
  const float cashBefore = money->Money();
  const int experienceBefore = save->Progression.StoreExperience;
  TakeTheCounter();
  ShopAndQueue();
  // The customer decides how many units to buy, so the expected values are derived from this
  // number: three units leave 3 in the slot and cost 6.30.
  const int units = customer->PurchasedUnits();
  EXPECT_EQ(counter->ProductCount(), units);
  EXPECT_EQ(slot->GetProductCount(), 6 - units);
  ScanEveryUnit();
  EXPECT_NEAR(counter->TotalAmount(), 2.10f * static_cast<float>(units), 1e-4f);
  TakeThePayment();

  if (customer->GetPaymentType() == PaymentType::Card) {
    ASSERT_TRUE(screen->CardPanelShown());
    // Fixed gives "$6.30" and the keypad has no currency sign, so the first character is cut off.
    const auto taps = uiSystem->KeypadTapPoints(money::Fixed(counter->TotalAmount()).substr(1), true);
    ASSERT_TRUE(taps.has_value());
    for (const Vec2& at : *taps) {
      input->Scripted().Tap(at);
      Frames(3);
    }
  } else {
    ASSERT_TRUE(screen->CashPanelShown());
    int cents = static_cast<int>(std::lround(counter->ChangeAmount() * 100.f));
    const std::pair<int, const char*> pieces[] = {{5000, "50"}, {2000, "20"}, {1000, "10"}, {500, "5"}, {100, "1"},
                                                  {50, "0.50"}, {25, "0.25"}, {10, "0.10"}, {5, "0.05"}, {1, "0.01"}};
    // If 10 is paid for 6.30, the 370 cents are pressed as 1, 1, 1, 0.50, 0.10 and 0.10. After an
    // exact payment nothing is pressed but OK.
    for (const auto& [value, label] : pieces)
      while (cents >= value) {
        Press(label);
        cents -= value;
      }
    Press("OK");
  }
  EXPECT_EQ(LastMessage(), "Checkout success!");
  EXPECT_NEAR(money->Money(), cashBefore + counter->TotalAmount(), 1e-3f);
  EXPECT_EQ(save->Progression.StoreExperience, experienceBefore + 100);
  EXPECT_EQ(statistics->TotalCustomers(), 1);
  // The day's history: each unit sold at its price, and a served customer is not a lost one.
  const DayRecord today = statistics->CurrentRecord();
  ASSERT_EQ(today.products.size(), 1u);
  EXPECT_EQ(today.products[0].units, units);
  EXPECT_NEAR(today.products[0].revenue, counter->TotalAmount(), 1e-3f);
  EXPECT_EQ(today.CustomersLost(), 0);
  EXPECT_EQ(customer->CurrentState(), Customer::State::MoveToExit);
  EXPECT_TRUE(screen->LeaveShown());
  ASSERT_TRUE(RunUntil([&] { return !customer->gameObject().activeInHierarchy(); }, 30.f)) << "the customer never left";
  EXPECT_EQ(customers->CustomerCount(), 0);

  // Press finds the button only because the sale is over; it is hidden while one is under way.
  Press("Leave");
  EXPECT_FALSE(checkoutInteraction->Enabled());
  EXPECT_NEAR(glm::distance(player->transform.Position(), counter->leaveTransform->Position()), 0.f, 0.05f);
}

TEST_P(SaleTest, TheSaleCanBePlayedByScript) {
  ASSERT_NE(world.GetSystem<ScriptSystem>(), nullptr);
  std::ostringstream out;
  script->SetOutput(&out);
  // The script is run more than once in this test, and the world has to live on after each run.
  script->SetQuitAtEnd(false);
  script->SetButtonPresser([this](const std::string& label) { return uiSystem->FindButton(label); });
  // Gives the script one point for one key. A key that is not on screen yields no point instead of
  // reading from an empty list.
  script->SetKeypadTyper([this](const std::string& key) -> std::optional<Vec2> {
    auto points = uiSystem->KeypadTapPoints(key);
    if (!points || points->empty()) return std::nullopt;
    return points->front();
  });
  auto run = [&](const std::string& text) {
    // Empties the output of the run before, so the answers belong to this text alone.
    out.str("");
    script->LoadText(text, "sale");
    EXPECT_TRUE(RunUntil([&] { return script->Finished(); }, 20.f)) << text;
    EXPECT_EQ(script->ExitCode(), 0) << script->Error();
    std::vector<nlohmann::json> answers;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) answers.push_back(nlohmann::json::parse(line)["value"]);
    return answers;
  };
  TakeTheCounter();
  ShopAndQueue();
  // Six commands give four answers: scan and takePayment print no value, so answers[0] is the
  // reply to checkout.
  auto answers = run("scan all\ntakePayment\ncheckout\ncheckoutScreen\ncustomers\ncustomerCount\n");
  ASSERT_EQ(answers.size(), 4u);
  const nlohmann::json& till = answers[0];
  EXPECT_EQ(till["state"], "Payment");
  EXPECT_EQ(till["scanned"], till["units"]);
  EXPECT_EQ(till["queue"], nlohmann::json::array({customer->id}));
  const bool card = till["paymentType"] == "Card";
  EXPECT_EQ(answers[1]["cardPanel"], card);
  EXPECT_EQ(answers[1]["cashPanel"], !card);
  EXPECT_EQ(answers[2][0]["state"], "None");
  EXPECT_EQ(answers[3]["count"], 1);
  EXPECT_EQ(answers[3]["limit"], 5);

  if (card) {
    answers = run("wait 0.4\ntype \"" + money::Fixed(counter->TotalAmount()).substr(1) + "\"\npress OK\ncheckout\n");
  } else {
    // Exactly the change due, then OK.
    std::string lines;
    int cents = static_cast<int>(std::lround(counter->ChangeAmount() * 100.f));
    const std::pair<int, const char*> pieces[] = {{5000, "50"}, {2000, "20"}, {1000, "10"}, {500, "5"}, {100, "1"},
                                                  {50, "0.50"}, {25, "0.25"}, {10, "0.10"}, {5, "0.05"}, {1, "0.01"}};
    for (const auto& [value, label] : pieces)
      while (cents >= value) {
        lines += std::string("press \"") + label + "\"\n";
        cents -= value;
      }
    // The first answer is taken before OK, while the drawer still shows green for the exact
    // change, and the second after the sale. Erasing the first leaves one answer, as in the card
    // branch, for the shared checks below.
    answers = run("wait 0.4\n" + lines + "checkoutScreen\npress OK\ncheckout\n");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0]["giveColor"], nlohmann::json::array({0.f, 1.f, 0.f, 1.f}));
    answers.erase(answers.begin());
  }
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0]["state"], "Waiting");
  EXPECT_EQ(statistics->TotalCustomers(), 1);
}

// The payment's name becomes the suffix of the test name, which must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Payments, SaleTest, ::testing::Values(PaymentType::Cash, PaymentType::Card),
                         [](const ::testing::TestParamInfo<PaymentType>& info) { return std::string(EnumName(info.param)); });

}  // namespace
}  // namespace tb::test
