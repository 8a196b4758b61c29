// Customer flow: when customers come and how many may be inside, shopping lists, counting out,
// speech bubbles and the walkable surface's rebuilds.
#include <gtest/gtest.h>

#include <set>

#include "customers/StoreFixture.h"
#include "day/NewspaperManager.h"
#include "platform/render/TextMesh.h"

namespace tb::test {
namespace {

// Runs a small store in simulated time and compares the customer controller's numbers, its
// customers and the navmesh with what a given stretch of seconds should give. A test adds whatever
// must exist beforehand (shelves, a camera, a player), then calls FrozenStore, whose start brings
// in the first customer, so expected counts begin at one. From there it moves time on with Seconds
// or Frames, or pushes the controller directly by spawning, removing, advertising or raising the
// day's end. Clock, save data and controller are shared through the fixture, so a step builds on
// the state left by those before it.
class FlowTest : public StoreWorld {
 protected:
  // Customers stand where they are spawned, so the count only changes when the test says.
  void FrozenStore(int minute = 600) {
    // Template and clock have to be set before the start, because the first customer is spawned
    // there.
    customerTemplates = {&frozenFigure};
    dayNight->SetCurrentTime(minute);
    Build();
    Start();
  }
};

TEST_F(FlowTest, OneCustomerComesAtOnceThenOneEveryFifteenSecondsUpToFive) {
  FrozenStore();
  EXPECT_EQ(customers->CustomerCount(), 1);  // the one spawned at start
  EXPECT_EQ(customers->CurrentMaxCustomersInStore(), 5);
  EXPECT_FLOAT_EQ(customers->SpawnTimer(), 15.f);
  // 14.9 s is just short of the 15 s interval; the 0.2 s that follow bring the counter to 15.1.
  Seconds(14.9f);
  EXPECT_EQ(customers->CustomerCount(), 1);
  Seconds(0.2f);  // the interval is exceeded, strictly
  EXPECT_EQ(customers->CustomerCount(), 2);
  // Three more intervals: 2 + 3 = 5, the ordinary limit.
  Seconds(45.f);
  EXPECT_EQ(customers->CustomerCount(), 5);
  // Full: the counter stands still and no one else comes.
  const float held = customers->SpawnCounter();
  // Long enough for two more spawns if the limit did not hold.
  Seconds(40.f);
  EXPECT_EQ(customers->CustomerCount(), 5);
  EXPECT_FLOAT_EQ(customers->SpawnCounter(), held);
  // Counts the customers in the world itself, so the controller's number cannot drift from what is
  // really there.
  EXPECT_EQ(world.FindAll<Customer>().size(), 5u);
}

TEST_F(FlowTest, WhileFullTheCounterKeepsItsValueAndTheNextSpawnComesAfterTheRest) {
  FrozenStore();
  Seconds(45.5f);  // four customers, 0.5 s towards the next
  ASSERT_EQ(customers->CustomerCount(), 4);
  Seconds(6.5f);   // 7 s towards the next
  ASSERT_EQ(customers->CustomerCount(), 4);
  // A direct spawn raises the count but leaves the counter alone, which is why 7 s are still on it
  // below.
  customers->SpawnCustomer();  // full now, with 7 s on the counter
  ASSERT_EQ(customers->CustomerCount(), 5);
  Seconds(30.f);
  EXPECT_NEAR(customers->SpawnCounter(), 7.f, 0.05f);
  customers->RemoveCustomer();  // one turns to leave
  // 7 + 7.9 = 14.9 s, still short of the interval; the next 0.3 s take it to 15.2.
  Seconds(7.9f);
  EXPECT_EQ(customers->CustomerCount(), 4);
  Seconds(0.3f);  // 15 s in all, not 15 more
  EXPECT_EQ(customers->CustomerCount(), 5);
}

TEST_F(FlowTest, AnAdvertisementBringsFifteenEveryTenSecondsUntilTheDayEnds) {
  FrozenStore();
  customers->AttactMoreCustomers();
  EXPECT_EQ(customers->CurrentMaxCustomersInStore(), 15);
  EXPECT_FLOAT_EQ(customers->SpawnTimer(), 10.f);
  Seconds(10.1f);
  EXPECT_EQ(customers->CustomerCount(), 2);
  // Thirteen intervals of 10 s, and 2 + 13 = 15.
  Seconds(130.f);
  EXPECT_EQ(customers->CustomerCount(), 15);
  Seconds(20.f);
  EXPECT_EQ(customers->CustomerCount(), 15);

  // Raised by hand, so the day ends without the clock having to run there.
  dayNight->OnCurrentDayEnded.Raise();
  EXPECT_EQ(customers->CurrentMaxCustomersInStore(), 5);
  EXPECT_FLOAT_EQ(customers->SpawnTimer(), 15.f);
  // The lower limit sends nobody away: all 15 are still counted, and 15 - 11 = 4 leaves one free
  // place under the limit of 5.
  for (int i = 0; i < 11; ++i) customers->RemoveCustomer();
  ASSERT_EQ(customers->CustomerCount(), 4);
  Seconds(15.2f);
  EXPECT_EQ(customers->CustomerCount(), 5);
  Seconds(30.f);
  EXPECT_EQ(customers->CustomerCount(), 5);
}

TEST_F(FlowTest, ANewspaperAdSwitchesToTheRushValuesUntilTheDayEnds) {
  FrozenStore();
  ASSERT_NE(NewspaperManager::Instance, nullptr);
  NewspaperManager::Instance->PostAd();
  EXPECT_EQ(customers->CurrentMaxCustomersInStore(), 15);
  EXPECT_FLOAT_EQ(customers->SpawnTimer(), 10.f);
  // The rush values are set, not added up: a second ad leaves the limit at 15 instead of raising
  // it to 25.
  NewspaperManager::Instance->PostAd();  // posting again changes nothing more
  EXPECT_EQ(customers->CurrentMaxCustomersInStore(), 15);
  dayNight->OnCurrentDayEnded.Raise();
  EXPECT_EQ(customers->CurrentMaxCustomersInStore(), 5);
  EXPECT_FLOAT_EQ(customers->SpawnTimer(), 15.f);
}

TEST_F(FlowTest, TheLimitGrowsWithTheStoreLevelUpToTwenty) {
  FrozenStore();
  struct Case {
    int level;
    int ordinary;
    int advertised;
  };
  // The rows fit 5 plus one for every five full levels, ten more with an ad, capped at 20. Level
  // 24 gives 5 + 4 = 9 and 19; level 75 gives 5 + 15 = 20, and the ad's 30 is cut to 20.
  const Case cases[] = {{1, 5, 15}, {4, 5, 15}, {5, 6, 16}, {24, 9, 19}, {25, 10, 20}, {75, 20, 20}, {200, 20, 20}};
  for (const Case& c : cases) {
    save->Progression.StoreLevel = c.level;
    // The level is written straight into the save, so the limit must be worked out anew. This also
    // drops the ad left on by the previous row.
    customers->UpdateCustomerInfo();
    EXPECT_EQ(customers->CurrentMaxCustomersInStore(), c.ordinary) << "level " << c.level;
    customers->AttactMoreCustomers();
    EXPECT_EQ(customers->CurrentMaxCustomersInStore(), c.advertised) << "level " << c.level;
  }
}

TEST_F(FlowTest, CustomersComeOnlyFromSixInTheMorningUntilHalfPastNine) {
  struct Case {
    int minute;
    bool spawns;
  };
  // The window includes its first minute, 360, and excludes its last, 1290.
  for (const Case c : {Case{0, false}, Case{359, false}, Case{360, true}, Case{1289, true}, Case{1290, false}, Case{1439, false}})
    EXPECT_EQ(CustomerController::InSpawnWindow(c.minute), c.spawns) << "minute " << c.minute;

  FrozenStore(/*minute=*/120);  // the small hours
  EXPECT_EQ(customers->CustomerCount(), 1);  // only the one spawned at start
  Seconds(40.f);
  EXPECT_EQ(customers->CustomerCount(), 1);
  // The closing minute itself, so 40 s bring no one.
  dayNight->SetCurrentTime(1290);
  Seconds(40.f);
  EXPECT_EQ(customers->CustomerCount(), 1);
  dayNight->SetCurrentTime(1285);
  Seconds(15.2f);
  EXPECT_EQ(customers->CustomerCount(), 2);
}

TEST_F(FlowTest, TheCountNeverGoesBelowZeroAndTheEmptyStoreIsAnnouncedOncePerEmptying) {
  FrozenStore();
  int emptied = 0;
  // The callback refers to the local counter, which is declared first and so outlives the
  // subscription.
  Subscription s = customers->OnAllCustomersRemoved.Scoped([&] { ++emptied; });
  customers->RemoveCustomer();
  EXPECT_EQ(customers->CustomerCount(), 0);
  EXPECT_EQ(emptied, 1);
  // The store is already empty: the count stays at zero and the event is not raised again.
  customers->RemoveCustomer();
  EXPECT_EQ(customers->CustomerCount(), 0);
  EXPECT_EQ(emptied, 1);
  customers->SpawnCustomer();
  customers->SpawnCustomer();
  // From two to one is not an emptying; the event waits for the last customer.
  customers->RemoveCustomer();
  EXPECT_EQ(emptied, 1);
  customers->RemoveCustomer();
  EXPECT_EQ(emptied, 2);
}

TEST_F(FlowTest, AShoppingListHoldsDistinctProductsFromTheShelvesOnly) {
  DisplaySlot* a = MakeShelf({-2.f, 0.f, -3.f});
  DisplaySlot* b = MakeShelf({2.f, 0.f, -5.f});
  FrozenStore();
  EXPECT_FALSE(customers->GetShoppingList().has_value());  // nothing on any shelf

  Stock(a, *milk, 3);
  Stock(b, *bread, 2);
  // Lists are drawn at random, so the sets gather what turns up in 300 draws. Comparing them at
  // the end shows both that each expected value occurs and that no other does.
  std::set<std::size_t> sizes;
  std::set<int> quantities;
  for (int i = 0; i < 300; ++i) {
    const auto list = customers->GetShoppingList();
    ASSERT_TRUE(list.has_value());
    ASSERT_GE(list->size(), 1u);
    ASSERT_LE(list->size(), 2u);
    sizes.insert(list->size());
    std::set<int> seen;
    for (const CartProductQuantity& e : *list) {
      EXPECT_TRUE(e.productID == milk->ID || e.productID == bread->ID);
      EXPECT_TRUE(seen.insert(e.productID).second) << "a product appears twice";
      EXPECT_EQ(e.productType, CartProduct::PRODUCT);
      quantities.insert(e.quantity);
    }
  }
  EXPECT_EQ(sizes, (std::set<std::size_t>{1, 2}));
  EXPECT_EQ(quantities, (std::set<int>{1, 2, 3}));
}

TEST_F(FlowTest, ABubbleReplacesThePreviousOneAndGoesAfterFourSeconds) {
  FrozenStore();
  Customer* customer = FirstCustomer();
  ASSERT_NE(customer, nullptr);
  // Counts bubbles under the customer's object, so an old one left hanging beside the new one
  // would show.
  auto bubbles = [&] { return customer->gameObject().GetComponentsInChildren<CustomerMessage>().size(); };

  customer->DisplayMessage("First");
  Seconds(2.f);
  customer->DisplayMessage("Second");
  EXPECT_EQ(bubbles(), 1u);
  EXPECT_EQ(customer->MessageText(), "Second");
  // The id of the pending removal: zero or more while one is due, -1 once the bubble has gone.
  const int removal = customer->CustomerMessageLTUniqueId();
  EXPECT_GE(removal, 0);
  ASSERT_NE(customer->Message(), nullptr);
  const TextMesh* text = customer->Message()->messageText;
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Second");
  // Above the speaker, upright.
  const Transform& bubble = customer->Message()->transform();
  EXPECT_GT(bubble.Position().y, customer->transform().Position().y + 1.8f);
  EXPECT_NEAR(bubble.Up().y, 1.f, 1e-4f);

  // 5.9 s after the first message. Had its removal still been running, it would have taken the
  // second bubble away at 4 s.
  Seconds(3.9f);
  EXPECT_EQ(bubbles(), 1u);
  Seconds(0.2f);
  EXPECT_EQ(bubbles(), 0u);
  EXPECT_EQ(customer->Message(), nullptr);
  EXPECT_EQ(customer->CustomerMessageLTUniqueId(), -1);
}

TEST_F(FlowTest, TheBubbleTurnsTowardsTheViewAndStaysUpright) {
  GameObject* eye = world.CreateObject("Main Camera");
  eye->transform.localPosition = Vec3(0.f, 1.6f, 0.f);
  eye->AddComponent<Camera>()->blendTime = 0.f;
  FrozenStore();
  Customer* customer = FirstCustomer();  // at the entry, (0, 0, 6)
  customer->DisplayMessage("Hello");
  Frames(2);
  const Transform& bubble = customer->Message()->transform();
  // Forward points away from the view, flat: the text reads towards it.
  const Vec3 p = bubble.Position(), e = eye->transform.Position();
  // The height difference is left out, since the bubble turns about the vertical only. Two unit
  // vectors with a dot product of 1 point the same way.
  const Vec3 away = glm::normalize(Vec3(p.x - e.x, 0.f, p.z - e.z));
  EXPECT_NEAR(glm::dot(bubble.Forward(), away), 1.f, 1e-3f);
  EXPECT_NEAR(bubble.Forward().y, 0.f, 1e-4f);
}

TEST_F(FlowTest, TheSurfaceIsRebuiltWhenFurnitureIsPickedUpAndAgainAfterItIsPutDown) {
  // A stand-in for the furniture interaction on the player's object.
  struct FurnitureInteractionStub : Interaction {
    InteractionType GetInteractionType() const override { return InteractionType::Furniture; }
    IInteractable* GetInteractionObject() const override { return nullptr; }
    void SetInteractionObject(IInteractable*) override {}
  };
  GameObject* playerObject = world.CreateObject("Player");
  playerObject->AddComponent<InteractionController>();
  auto* furniture = playerObject->AddComponent<FurnitureInteractionStub>();
  FrozenStore();
  // Later counts are compared with this one, so it does not matter how many builds the start
  // itself took.
  const int built = navmesh->BuildCount();
  EXPECT_GE(built, 1);  // at start

  // The qualified name calls the base class's SetEnabled. Picking up rebuilds at once, within the
  // call.
  furniture->Interaction::SetEnabled(true);
  EXPECT_EQ(navmesh->BuildCount(), built + 1);
  furniture->Interaction::SetEnabled(false);
  EXPECT_EQ(navmesh->BuildCount(), built + 1);
  // Putting down rebuilds after a delay: not yet at 0.25 s, done by 0.35 s, and once only.
  Seconds(0.25f);
  EXPECT_EQ(navmesh->BuildCount(), built + 1);
  Seconds(0.1f);
  EXPECT_EQ(navmesh->BuildCount(), built + 2);
  EXPECT_TRUE(nav->IsUpToDate());
}

}  // namespace
}  // namespace tb::test
