// One customer's visit on a small floor: to the door, to the shelf, the price judgement, picking,
// the speech bubbles, and the way out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "customers/StoreFixture.h"
#include "stock/PriceTag.h"

namespace tb::test {
namespace {

// A seed with which the fixture's first customer wants three units of its one product.
constexpr std::uint64_t kSeedForThreeUnits = 3;

class ShoppingTest : public StoreWorld {
 protected:
  // A shelf in front of the door with `units` of `product`; the store open.
  DisplaySlot* OpenStore(const ProductSO& product, int units, DisplayHeight height = DisplayHeight::MID) {
    slot = MakeShelf({-2.f, 0.f, -3.f}, height);
    Stock(slot, product, units);
    status->SetIsOpen(true);
    return slot;
  }

  // Runs until the customer has its list; returns it.
  std::vector<CartProductQuantity> ListOf(Customer* c) {
    EXPECT_TRUE(RunUntil([&] { return !c->ShoppingList().empty() || c->CurrentState() == Customer::State::MoveToExit; }, 20.f));
    return c->ShoppingList();
  }

  // Every trigger the customer sets, in order, until `done` holds.
  std::vector<std::string> TriggersUntil(Customer* c, const std::function<bool()>& done, float maxSeconds = 40.f) {
    std::vector<std::string> seen;
    std::string last = c->LastTrigger();
    RunUntil(
        [&] {
          if (c->LastTrigger() != last) {
            last = c->LastTrigger();
            seen.push_back(last);
          }
          return done();
        },
        maxSeconds);
    return seen;
  }

  static bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

  DisplaySlot* slot = nullptr;
};

// --- The price judgement -------------------------------------------------------------------------

struct PriceCase {
  const char* name;
  float price;     // < 0: never priced by the player
  float minPrice;  // the product's minimum
  float chance;    // the customer's chance to spend extra
  float extra;     // the customer's extra money
  int bought;      // units bought: -1 the whole list entry, else this many
  float market = 2.f;  // the limit is 1.3 x this
};

class PriceJudgementTest : public ShoppingTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(PriceJudgementTest, TheCustomerJudgesThePriceAgainstOnePointThreeTimesTheMarket) {
  const PriceCase& c = GetParam();
  const ProductSO* product = AddProduct(MakeProduct(7, "Oat", "Milk", c.minPrice, c.market));
  if (c.price >= 0.f) SetPrice(*product, c.price);
  OpenStore(*product, 6);
  Build();
  Start();
  Customer* customer = FirstCustomer();
  ASSERT_NE(customer, nullptr);
  customer->chanceToSpendExtra = c.chance;
  customer->extraMoney = c.extra;
  const std::vector<CartProductQuantity> list = ListOf(customer);
  ASSERT_EQ(list.size(), 1u);
  const int wanted = list.front().quantity;

  std::string bubble;
  const auto triggers = TriggersUntil(customer, [&] {
    if (bubble.empty()) bubble = customer->MessageText();
    return customer->CurrentState() == Customer::State::MoveToExit;
  });
  ASSERT_EQ(customer->CurrentState(), Customer::State::MoveToExit);
  const int expected = c.bought < 0 ? wanted : c.bought;
  EXPECT_EQ(customer->PurchasedUnits(), expected);
  EXPECT_EQ(slot->GetProductCount(), 6 - expected);
  if (expected == 0) {
    EXPECT_EQ(bubble, "Oat Milk is too expensive!");
    EXPECT_TRUE(Has(triggers, "Angry"));
    // The day's history counts it as lost to the price.
    EXPECT_EQ(statistics->CurrentRecord().leftTooExpensive, 1);
    EXPECT_EQ(statistics->CurrentRecord().CustomersLost(), 1);
  } else {
    EXPECT_EQ(bubble, "");
    EXPECT_FALSE(Has(triggers, "Angry"));
    EXPECT_TRUE(Has(triggers, "EnterMid"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Prices, PriceJudgementTest,
    ::testing::Values(PriceCase{"AtTheLimit", 2.60f, 1.f, 0.f, 1.f, -1},
                      // 1.3 x 2.30 is 2.99, a little less in floating point: still the limit.
                      PriceCase{"AtTheLimitOfAnUnevenMarket", 2.99f, 1.f, 0.f, 1.f, -1, 2.3f},
                      PriceCase{"JustAboveWithExtraMoney", 2.62f, 1.f, 1.f, 5.f, 1},
                      PriceCase{"JustAboveWithoutLuck", 2.62f, 1.f, 0.f, 100.f, 0},
                      PriceCase{"ExtraMoneyJustCoversTheDifference", 3.60f, 1.f, 1.f, 1.f, 1},
                      PriceCase{"ExtraMoneyTooSmall", 8.00f, 1.f, 1.f, 5.f, 0},
                      PriceCase{"UnpricedJudgedAtItsMinimum", -1.f, 2.50f, 0.f, 1.f, -1},
                      PriceCase{"UnpricedWithAMinimumAboveTheLimit", -1.f, 2.70f, 0.f, 100.f, 0}),
    [](const ::testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

// --- Picking --------------------------------------------------------------------------------------

TEST_F(ShoppingTest, AnEntryBiggerThanTheSlotTakesWhatIsThereThenGivesTheRestUp) {
  OpenStore(*milk, 2, DisplayHeight::LOW);
  slot->priceTag = slot->gameObject().AddComponent<PriceTag>();  // to read the count as units go
  Build();
  customers->maxProductPurchaseCount = 3;
  world.random().Seed(kSeedForThreeUnits);
  Start();
  Customer* customer = FirstCustomer();
  const auto list = ListOf(customer);
  ASSERT_EQ(list.size(), 1u);
  ASSERT_EQ(list.front().quantity, 3) << "the fixture's seed no longer gives a list of three: pick another";

  const auto triggers = TriggersUntil(customer, [&] { return customer->CurrentState() == Customer::State::MoveToExit; });
  // Two picks at the low shelf (the first enters the pose, the second repeats it), then the pose
  // is left before walking on; the third unit is found nowhere and dropped without a word.
  std::vector<std::string> picks;
  for (const std::string& t : triggers)
    if (t.find("Low") != std::string::npos) picks.push_back(t);
  EXPECT_EQ(picks, (std::vector<std::string>{"EnterLow", "RepeatLow", "ExitLow"}));
  EXPECT_EQ(customer->PurchasedUnits(), 2);
  EXPECT_TRUE(slot->IsEmpty());
  EXPECT_FALSE(slot->priceTag->ProductInfoShown());
  EXPECT_EQ(slot->priceTag->CountText(), "0") << "the last unit taken, the tag still counted one";
  EXPECT_TRUE(customer->ShoppingList().empty());
  EXPECT_EQ(customer->MessageText(), "");
}

TEST_F(ShoppingTest, AProductGoneFromTheTargetSlotCostsALookAndABubble) {
  OpenStore(*milk, 4);
  Build();
  Start();
  Customer* customer = FirstCustomer();
  ASSERT_TRUE(RunUntil([&] { return customer->CurrentState() == Customer::State::MoveToDisplaySlot; }, 20.f));
  slot->Clear();  // someone else took them all
  std::string bubble;
  const auto triggers = TriggersUntil(customer, [&] {
    if (bubble.empty()) bubble = customer->MessageText();
    return customer->CurrentState() == Customer::State::MoveToExit;
  });
  EXPECT_EQ(bubble, "I can't find Oat Milk here.");
  EXPECT_TRUE(Has(triggers, "Look"));
  EXPECT_EQ(customer->PurchasedUnits(), 0);
  EXPECT_EQ(statistics->CurrentRecord().leftOutOfStock, 1);
  EXPECT_EQ(statistics->CurrentRecord().CustomersLost(), 1);
}

TEST_F(ShoppingTest, WithNothingOnTheShelvesACustomerTurnsBackAtTheDoor) {
  status->SetIsOpen(true);
  Build();
  Start();
  Customer* customer = FirstCustomer();
  ASSERT_TRUE(RunUntil([&] { return customer->CurrentState() == Customer::State::MoveToExit; }, 20.f));
  EXPECT_LT(glm::distance(customer->transform().Position(), door->Position()), 0.6f);
  EXPECT_TRUE(customer->ShoppingList().empty());
  EXPECT_EQ(customers->CustomerCount(), 0);
  EXPECT_EQ(statistics->CurrentRecord().leftOutOfStock, 1);
  // It walks out and goes back to the pool.
  ASSERT_TRUE(RunUntil([&] { return !customer->gameObject().activeInHierarchy(); }, 20.f));
}

TEST_F(ShoppingTest, AClosedStoreIsLeftAtTheDoor) {
  OpenStore(*milk, 4);
  status->SetIsOpen(false);
  Build();
  Start();
  Customer* customer = FirstCustomer();
  ASSERT_TRUE(RunUntil([&] { return customer->CurrentState() == Customer::State::MoveToExit; }, 20.f));
  EXPECT_TRUE(customer->ShoppingList().empty());
  EXPECT_EQ(slot->GetProductCount(), 4);
  EXPECT_EQ(statistics->CurrentRecord().leftOther, 1);
  EXPECT_EQ(statistics->CurrentRecord().CustomersLost(), 1);
}

TEST_F(ShoppingTest, WithEveryQueueFullTheCustomerLeavesWithWhatItTookUnpaid) {
  OpenStore(*milk, 6);
  Build();  // no counters at all
  Start();
  Customer* customer = FirstCustomer();
  ASSERT_TRUE(RunUntil([&] { return customer->CurrentState() == Customer::State::MoveToExit; }, 40.f));
  EXPECT_GT(customer->PurchasedUnits(), 0);
  EXPECT_EQ(slot->GetProductCount(), 6 - customer->PurchasedUnits());
  EXPECT_EQ(customers->CustomerCount(), 0);
  EXPECT_EQ(statistics->CurrentRecord().leftQueueFull, 1);
  EXPECT_EQ(statistics->CurrentRecord().CustomersLost(), 1);
}

TEST_F(ShoppingTest, TwoCustomersGoingTheSameWayKeepOutOfEachOther) {
  OpenStore(*milk, 6);
  Build();
  Start();
  Customer* first = FirstCustomer();
  Seconds(0.5f);
  Customer* second = customers->SpawnCustomer();  // right behind, from the same entry
  ASSERT_NE(second, nullptr);
  float closest = 1e9f;
  int together = 0;
  RunUntil(
      [&] {
        if (first->CurrentState() == Customer::State::MoveToExit || second->CurrentState() == Customer::State::MoveToExit) return true;
        const Vec3 a = first->transform().Position(), b = second->transform().Position();
        closest = std::min(closest, glm::length(Vec2(a.x - b.x, a.z - b.z)));
        ++together;
        return false;
      },
      40.f);
  ASSERT_GT(together, 300);
  EXPECT_GT(closest, 0.45f) << "the two walked into each other";
  EXPECT_GT(first->PurchasedUnits() + second->PurchasedUnits(), 0);
}

// --- Held up on the way ------------------------------------------------------------------------

// Someone stands on the shelf's front and does not move. A customer kept just off the spot takes
// its products from there; one kept well away gives the product up and goes on, instead of
// waiting for good.
struct HeldUpCase {
  const char* name;
  float standerRadius;  // the walker standing on the spot
  bool buys;
};

class HeldUpTest : public ShoppingTest, public ::testing::WithParamInterface<HeldUpCase> {};

TEST_P(HeldUpTest, AWalkerStandingOnTheShelfFrontDoesNotHoldTheCustomerForGood) {
  OpenStore(*milk, 6);
  GameObject* stander = world.CreateObject("Stander");
  stander->transform.localPosition = slot->DisplayPosition();
  auto* agent = stander->AddComponent<NavMeshAgent>();
  agent->radius = GetParam().standerRadius;
  agent->speed = 0.f;
  Build();
  Start();
  Customer* customer = FirstCustomer();
  ASSERT_TRUE(RunUntil([&] { return customer->CurrentState() == Customer::State::MoveToDisplaySlot; }, 20.f));
  ASSERT_TRUE(RunUntil([&] { return customer->CurrentState() == Customer::State::MoveToExit || customer->CurrentState() == Customer::State::MoveToCheckout; }, 40.f))
      << "still on its way to the shelf";
  EXPECT_GT(glm::distance(customer->transform().Position(), slot->DisplayPosition()), 0.3f) << "it walked through the stander";
  if (GetParam().buys)
    EXPECT_GT(customer->PurchasedUnits(), 0);
  else
    EXPECT_EQ(customer->PurchasedUnits(), 0);
}

INSTANTIATE_TEST_SUITE_P(Spots, HeldUpTest,
                         ::testing::Values(HeldUpCase{"JustOffTheSpot", 0.3f, true}, HeldUpCase{"WellAway", 1.2f, false}),
                         [](const ::testing::TestParamInfo<HeldUpCase>& info) { return std::string(info.param.name); });

// Someone stands on the head spot of the counter and does not move. The head customer kept close
// to its spot is served where it stands once it has come no closer for 8 s, instead of waiting for
// the spot for good.
TEST_F(ShoppingTest, AHeadKeptOffItsSpotCloseByIsServedWhereItStandsAfterEightSeconds) {
  OpenStore(*milk, 6);
  Checkout* counter = MakeCounter({2.f, 0.f, -2.f});
  const Vec3 spot = counter->checkoutPositionTransformArray[0]->Position();
  GameObject* stander = world.CreateObject("Stander");
  stander->transform.localPosition = spot;
  auto* agent = stander->AddComponent<NavMeshAgent>();
  agent->radius = 0.7f;
  agent->speed = 0.f;
  Build();
  Start();
  Customer* customer = FirstCustomer();
  ASSERT_TRUE(RunUntil([&] { return customer->CurrentState() == Customer::State::MoveToCheckout && customer->ShouldCheckout(); }, 40.f));
  ASSERT_GT(customer->PurchasedUnits(), 0);
  float held = 0.f;  // seconds since it last came closer to its spot
  float closest = 1e9f;
  const bool served = RunUntil(
      [&] {
        const Vec3 at = customer->transform().Position();
        const float d = glm::length(Vec2(at.x - spot.x, at.z - spot.z));
        held = d < closest - 0.02f ? 0.f : held + kFrame;
        closest = std::min(closest, d);
        return counter->ProductCount() > 0;
      },
      30.f);
  ASSERT_TRUE(served) << "the head stands " << closest << " m off its spot for good";
  EXPECT_GT(closest, 0.75f) << "it got onto the stander's spot";
  EXPECT_LT(closest, 1.5f);
  EXPECT_GE(held, 7.9f) << "served before it had waited";
  EXPECT_EQ(counter->ProductCount(), customer->PurchasedUnits());
  EXPECT_EQ(customer->CurrentState(), Customer::State::None);
}

// --- The way out ----------------------------------------------------------------------------------

TEST_F(ShoppingTest, ABlockedWayOutIsWaitedOutAndTheCustomerIsCountedOutOnce) {
  // A wall across the whole floor between the door and the exit.
  GameObject* wall = world.CreateObject("Wall");
  wall->transform.localPosition = Vec3(-2.5f, 0.f, 0.f);
  auto* obstacle = wall->AddComponent<NavMeshObstacle>(Vec3(0.f, 1.f, 0.f), Vec3(0.4f, 2.f, 16.f));
  status->SetIsOpen(true);  // nothing on the shelves: the customer turns back at the door
  Build();
  Start();
  int emptied = 0;
  Subscription s = customers->OnAllCustomersRemoved.Scoped([&] { ++emptied; });
  Customer* customer = FirstCustomer();
  ASSERT_TRUE(RunUntil([&] { return customer->CurrentState() == Customer::State::Idle && customer->CountedOut(); }, 30.f));
  EXPECT_EQ(customer->PreviousState(), Customer::State::MoveToExit);
  EXPECT_TRUE(customer->IsBlocked());
  EXPECT_EQ(emptied, 1);
  Seconds(3.f);
  EXPECT_EQ(customer->CurrentState(), Customer::State::Idle);  // waits

  // Another customer comes in and stands: the count must not lose it.
  Customer* other = customers->SpawnCustomer();
  ASSERT_NE(other, nullptr);
  other->agent->speed = 0.f;
  ASSERT_EQ(customers->CustomerCount(), 1);

  obstacle->SetEnabled(false);  // the layout changes
  ASSERT_TRUE(RunUntil([&] { return !customer->gameObject().activeInHierarchy(); }, 30.f));
  EXPECT_LT(glm::distance(customer->transform().Position(), exitPoint->Position()), 0.6f);
  EXPECT_EQ(customers->CustomerCount(), 1);
  EXPECT_EQ(emptied, 1);
}

}  // namespace
}  // namespace tb::test
