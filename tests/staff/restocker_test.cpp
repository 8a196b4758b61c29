// Restockers in a small store: the whole round of one box, reservations between two restockers,
// firing while stocking and right after a throw, and a box no slot can take.
#include "staff/StaffFixture.h"

#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "customers/Customer.h"
#include "customers/CustomerGenerator.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "stock/BoxInteraction.h"

namespace tb::stafftest {
namespace {

using State = Restocker::State;

TEST(Restocker, StocksADeliveredBoxIntoASlotAndBinsTheEmptyBoxWithoutHelp) {
  StaffGame s;
  s.Start();
  Box* box = s.g.NewBox(s.Product(MILK), BoxSize::_20x20x10, Vec3(0.f, 0.2f, 0.f));
  Restocker* r = s.Hire();
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(s.RunUntil([&] { return r->CurrentState() == State::Restocking; }, 30.f));
  EXPECT_EQ(r->GetBox(), box);
  EXPECT_TRUE(r->Carrying());
  DisplaySlot* slot = r->TargetDisplaySlot();
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(slot->MarkedForStocking());
  // The box is emptied into the slot, then thrown into the bin and recycled.
  ASSERT_TRUE(s.RunUntil([&] { return s.g.boxes->BoxCount() == 0; }, 30.f));
  EXPECT_EQ(slot->ProductID(), MILK);
  EXPECT_EQ(slot->GetProductCount(), 6);
  EXPECT_FALSE(slot->MarkedForStocking());
  // Nothing left to do: back at the spawn point, waiting.
  ASSERT_TRUE(s.RunUntil([&] { return r->CurrentState() == State::WaitingForBox; }, 30.f));
  EXPECT_LT(glm::distance(r->transform().Position(), r->SpawnTransform()->Position()), 1.f);
}

TEST(Restocker, TwoRestockersNeverGoForTheSameBoxOrSlot) {
  StaffOptions o;
  o.shelves = {Vec3(4.f, 0.f, -4.f), Vec3(-2.f, 0.f, -4.f)};
  StaffGame s(o);
  s.Start();
  s.g.NewBox(s.Product(MILK), BoxSize::_20x20x10, Vec3(0.f, 0.2f, 0.f));
  s.g.NewBox(s.Product(PEAS), BoxSize::_15x15x15, Vec3(0.5f, 0.2f, 1.f));
  s.g.NewBox(s.Product(MILK), BoxSize::_20x20x10, Vec3(-0.5f, 0.2f, 1.f));
  Restocker* a = s.Hire();
  Restocker* b = s.Hire();
  bool bothBusy = false;
  for (int frame = 0; frame < 60 * 60 && s.g.boxes->BoxCount() > 0; ++frame) {
    s.Frames(1);
    if (a->GetBox() && b->GetBox()) {
      bothBusy = true;
      ASSERT_NE(a->GetBox(), b->GetBox()) << "frame " << frame;
    }
    const bool aSlot = a->TargetDisplaySlot() && a->CurrentState() >= State::MoveToDisplaySlot;
    const bool bSlot = b->TargetDisplaySlot() && b->CurrentState() >= State::MoveToDisplaySlot;
    if (aSlot && bSlot && a->CurrentState() != State::MoveToExit) {
      ASSERT_NE(a->TargetDisplaySlot(), b->TargetDisplaySlot()) << "frame " << frame;
    }
  }
  EXPECT_TRUE(bothBusy);
  EXPECT_EQ(s.g.boxes->BoxCount(), 0);
  int milk = 0, peas = 0;
  for (DisplaySlot* slot : s.g.displays->DisplaySlotList()) {
    milk += slot->ProductID() == MILK ? slot->GetProductCount() : 0;
    peas += slot->ProductID() == PEAS ? slot->GetProductCount() : 0;
  }
  EXPECT_EQ(milk, 12);
  EXPECT_EQ(peas, 4);
}

TEST(Restocker, FiredWhileStockingItFinishesTheRestockThenLeavesWithBothLinesInOrder) {
  StaffGame s;
  s.Start();
  s.g.NewBox(s.Product(MILK), BoxSize::_20x20x10, Vec3(0.f, 0.2f, 0.f));
  Restocker* r = s.Hire();
  ASSERT_TRUE(s.RunUntil([&] { return r->CurrentState() == State::Restocking; }, 30.f));
  DisplaySlot* slot = r->TargetDisplaySlot();
  r->Interact();  // the player's held tap
  EXPECT_EQ(r->MessageText(), Restocker::FINISH_FIRST_MESSAGE);
  EXPECT_EQ(s.restockers->RestockerCount(), 1);  // still employed until the restock ends
  r->Interact();  // a second hold meanwhile does nothing
  EXPECT_EQ(r->CurrentState(), State::Restocking);
  ASSERT_TRUE(s.RunUntil([&] { return r->IsFired() && r->CurrentState() != State::Restocking; }, 10.f));
  EXPECT_EQ(slot->GetProductCount(), 6);  // it kept stocking until the box was empty
  EXPECT_EQ(r->MessageText(), Restocker::FIRED_MESSAGE);
  EXPECT_EQ(s.restockers->RestockerCount(), 0);
  EXPECT_TRUE(s.restockers->restockerList.empty());
  EXPECT_FALSE(slot->MarkedForStocking());
  // The empty box was dropped on the spot, free for anyone.
  ASSERT_EQ(s.g.boxes->BoxCount(), 1);
  const Box* box = s.g.boxes->GetBoxList().front();
  EXPECT_FALSE(box->IsPicked());
  EXPECT_FALSE(box->MarkedForPicking());
  EXPECT_EQ(box->gameObject().layer(), s.g.world.layers().NameToLayer(LayerNames::Box));
}

TEST(Restocker, FiredDuringThePauseAfterAThrowItStartsNoNewSearch) {
  for (bool fire : {true, false}) {
    SCOPED_TRACE(fire ? "fired" : "kept");
    StaffGame s;
    s.Start();
    s.g.NewBox(nullptr, BoxSize::_20x20x10, Vec3(0.f, 0.2f, 0.f));  // delivered empty: straight to the bin
    Restocker* r = s.Hire();
    ASSERT_TRUE(s.RunUntil([&] { return r->CurrentState() == State::MoveToBin; }, 30.f));
    ASSERT_TRUE(s.RunUntil([&] { return !r->Carrying(); }, 30.f));  // thrown
    const int searches = r->SearchCount();
    if (fire) r->TryFire();
    s.Seconds(1.5f);
    if (fire) {
      EXPECT_EQ(r->SearchCount(), searches);
      EXPECT_EQ(r->MessageText(), Restocker::FIRED_MESSAGE);
    } else {
      EXPECT_EQ(r->SearchCount(), searches + 1);
    }
  }
}

TEST(Restocker, ABoxNoSlotCanTakeIsDroppedAtTheThrowSpotAndTakenUpOnlyOnceASlotIsFree) {
  StaffGame s;
  s.Start();
  // Both slots of the only shelf hold another product and are full.
  for (int i = 0; i < 2; ++i) s.g.Stock(s.g.Slot(0, i), *s.Product(RINGS), 12);
  Box* box = s.g.NewBox(s.Product(MILK), BoxSize::_20x20x10, Vec3(0.f, 0.2f, 0.f));
  Restocker* r = s.Hire();
  // Not taken at all while nothing can hold it.
  s.Seconds(8.f);
  EXPECT_EQ(r->GetBox(), nullptr);
  EXPECT_FALSE(box->MarkedForPicking());
  // A slot frees up with the box already carried: the restocker ends at the throw spot only when
  // the slot fills again before it gets there.
  DisplaySlot* freed = s.g.Slot(0, 1);
  while (Product* unit = freed->RemoveRandomProduct()) ReturnProduct(unit);
  ASSERT_TRUE(s.RunUntil([&] { return r->Carrying(); }, 30.f));
  s.g.Stock(freed, *s.Product(RINGS), 12);
  ASSERT_TRUE(s.RunUntil([&] { return r->CurrentState() == State::MoveToBoxThrowSpot; }, 30.f));
  ASSERT_TRUE(s.RunUntil([&] { return !r->Carrying(); }, 30.f));
  EXPECT_LT(glm::length(Vec2(box->transform().Position().x - s.throwSpot->Position().x,
                             box->transform().Position().z - s.throwSpot->Position().z)),
            2.f);
  EXPECT_FALSE(box->MarkedForPicking());
  EXPECT_EQ(box->GetProductCount(), 6);
}

TEST(Restocker, FiredOnItsWayToABoxItLetsTheBoxGoAtOnceAndLeavesWithoutIt) {
  StaffGame s;
  s.Start();
  Box* box = s.g.NewBox(s.Product(MILK), BoxSize::_20x20x10, Vec3(-3.f, 0.2f, -1.f));
  Restocker* r = s.Hire();
  ASSERT_TRUE(s.RunUntil([&] { return r->CurrentState() == State::MoveToBox; }, 10.f));
  EXPECT_TRUE(box->MarkedForPicking());
  r->Interact();
  EXPECT_FALSE(box->MarkedForPicking());
  EXPECT_EQ(r->CurrentState(), State::MoveToExit);
  EXPECT_EQ(r->MessageText(), Restocker::FIRED_MESSAGE);
  EXPECT_EQ(s.restockers->RestockerCount(), 0);
  s.Seconds(5.f);
  EXPECT_FALSE(box->IsPicked());
  EXPECT_EQ(box->GetProductCount(), 6);
}

TEST(Restocker, AnEmptyBoxCollectedFromItsHandsIsForgottenAndTheWorkGoesOn) {
  StaffGame s;
  s.Start();
  s.g.NewBox(nullptr, BoxSize::_20x20x10, Vec3(0.f, 0.2f, 0.f));
  Restocker* r = s.Hire();
  ASSERT_TRUE(s.RunUntil([&] { return r->CurrentState() == State::MoveToBin && r->Carrying(); }, 30.f));
  s.services->PurchaseService(ServiceType::GarbageCollection);
  EXPECT_EQ(s.g.boxes->BoxCount(), 0);
  s.Frames(1);
  EXPECT_EQ(r->GetBox(), nullptr);
  EXPECT_FALSE(r->Carrying());
  // A new delivery is taken up as usual.
  Box* next = s.g.NewBox(s.Product(MILK), BoxSize::_20x20x10, Vec3(0.f, 0.2f, 0.f));
  ASSERT_TRUE(s.RunUntil([&] { return r->GetBox() == next && r->Carrying(); }, 30.f));
}

TEST(Restocker, FiredItCanNoLongerBeTargetedAndNeverStopsTheThrowOfAPlayerItPasses) {
  StaffGame s;
  s.Start();
  Restocker* r = s.Hire();
  ASSERT_NE(r, nullptr);
  s.StandInFrontOfThePlayer(*r, *r->agent);
  r->Interact();  // the player's held tap
  ASSERT_TRUE(r->IsFired());
  ASSERT_EQ(r->CurrentState(), State::MoveToExit);
  s.ExpectAThrowPast(*r, r);
}

// An aisle too narrow for two: walls from the front to the back of the floor, open only along a
// 4 m aisle 1.2 m wide at z = 0. A restocker going for a box on the far side meets a customer
// walking out the other way in the middle of it: one of them has to give way, or both stand there
// for good.
TEST(Restocker, ARestockerAndACustomerMeetingHeadOnInANarrowAisleBothGetThrough) {
  StaffGame s;
  World& world = s.g.world;
  for (float side : {-1.f, 1.f}) {
    GameObject* wall = world.CreateObject("AisleWall");
    wall->transform.localPosition = Vec3(0.f, 0.f, side * 10.3f);
    wall->AddComponent<NavMeshObstacle>(Vec3(0.f, 1.f, 0.f), Vec3(4.f, 2.f, 19.4f));
  }
  // Customers leave to the east here, through the aisle.
  CustomerController::Instance->exitPointTransform->SetPosition(Vec3(8.f, 0.f, -1.f));
  s.Start();
  Box* box = s.g.NewBox(s.Product(MILK), BoxSize::_20x20x10, Vec3(-6.f, 0.2f, 0.f));
  Restocker* r = s.Hire();  // from the east side
  ASSERT_NE(r, nullptr);
  ASSERT_TRUE(s.RunUntil([&] { return r->CurrentState() == State::MoveToBox && r->transform().Position().x < 1.8f; }, 30.f))
      << "the restocker never entered the aisle";

  GameObject* figure = world.CreateObject("Customer");
  figure->transform.localPosition = Vec3(-2.5f, 0.f, 0.f);
  auto* agent = figure->AddComponent<NavMeshAgent>();
  agent->speed = CustomerGenerator::AGENT_SPEED;
  agent->acceleration = CustomerGenerator::AGENT_ACCELERATION;
  agent->radius = CustomerGenerator::AGENT_RADIUS;
  Customer* customer = figure->AddComponent<Customer>();
  s.Frames(1);
  customer->ExitStore();  // walks east, through the aisle, and never gives up

  const bool through = s.RunUntil(
      [&] {
        const bool out = !figure->activeInHierarchy() || glm::distance(figure->transform.Position(), Vec3(8.f, 0.f, -1.f)) < 0.8f;
        return out && r->GetBox() == box && r->Carrying();
      },
      60.f);
  EXPECT_TRUE(through) << "stalled: restocker at " << r->transform().Position().x << ", " << r->transform().Position().z
                       << " customer at " << figure->transform.Position().x << ", " << figure->transform.Position().z;
  EXPECT_GE(r->GiveWayCount(), 1) << "they never stood facing each other";
  EXPECT_FALSE(r->GivingWay());
}

}  // namespace
}  // namespace tb::stafftest
