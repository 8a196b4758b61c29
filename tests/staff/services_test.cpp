// The services: each refusal with its message and sound, taking nothing; the checks' order; the
// garbage collection; the limit of eight restockers and the spawn point of a new one.
#include "staff/StaffFixture.h"

namespace tb::stafftest {
namespace {

// One purchase attempt: the state before it and what must follow. Either the whole cost goes, with
// the success message and sound, or nothing changes but the error message and sound.
struct RefusalCase {
  const char* name;
  ServiceType service;
  float cash;
  int energy;
  int restockers;      // employed before the purchase
  bool everyCounterStaffed;
  const char* message;
  bool taken;          // the cost was taken (a purchase)
};

TEST(Services, EachPurchaseOrRefusalShowsItsMessageAndSoundAndTakesOnlyWhatItShould) {
  // Some rows break two conditions at once to pin the order of the checks: with 99 cash and all
  // counters staffed, the money message must win. Others sit on a limit: 100 cash or 20 energy is
  // just enough, 99.99 or 19 is not.
  const RefusalCase cases[] = {
      {"cashier, no money (counters staffed too)", ServiceType::HireCashier, 99.f, 50, 0, true, "Not enough money", false},
      {"cashier, every counter staffed", ServiceType::HireCashier, 500.f, 50, 0, true, "Cashier already present", false},
      {"cashier, hired", ServiceType::HireCashier, 100.f, 50, 0, false, "Service purchased", true},
      {"restocker, no money (eight employed too)", ServiceType::HireRestocker, 99.99f, 50, 8, false, "Not enough money", false},
      {"restocker, the ninth", ServiceType::HireRestocker, 500.f, 50, 8, false, "Max restockers already", false},
      {"restocker, the eighth", ServiceType::HireRestocker, 100.f, 50, 7, false, "Service purchased", true},
      {"garbage collection, energy below 20", ServiceType::GarbageCollection, 500.f, 19, 0, false, "Not enough energy", false},
      {"garbage collection, nothing to collect", ServiceType::GarbageCollection, 0.f, 20, 0, false, "Service purchased", true},
  };
  // A new world for each row, so no hire, message or balance carries over to the next.
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    StaffOptions o;
    o.counters = 2;
    StaffGame s(o);
    s.Start();
    for (int i = 0; i < c.restockers; ++i) s.Hire();
    if (c.everyCounterStaffed)
      for (Checkout* counter : s.counters) counter->SetHasCashier(true);
    // Set after the hiring above, so the balance at the purchase is exactly the row's.
    s.g.save->Progression.Money = c.cash;
    s.g.save->Progression.Energy = c.energy;
    // Baselines: only sounds added by the purchase itself count below, not those of the set-up.
    const int errors = s.Sounds(AudioName::Error), purchases = s.Sounds(AudioName::Purchase);
    int announced = 0;
    Subscription sub = s.services->OnServicePurchased.Scoped([&](ServiceType) { ++announced; });

    s.services->PurchaseService(c.service);

    EXPECT_EQ(s.LastMessage(), c.message);
    EXPECT_EQ(s.LastColor(), c.taken ? Colors::Green : Colors::Red);
    EXPECT_EQ(s.Sounds(AudioName::Error) - errors, c.taken ? 0 : 1);
    EXPECT_EQ(s.Sounds(AudioName::Purchase) - purchases, c.taken ? 1 : 0);
    EXPECT_EQ(announced, c.taken ? 1 : 0);
    const int cost = s.services->GetServiceCost(c.service);
    // Garbage collection is paid in energy, both hires in cash. The row with 0 cash and 20 energy
    // therefore succeeds and ends at 0 energy, even with no box to collect.
    const bool energy = c.service == ServiceType::GarbageCollection;
    EXPECT_FLOAT_EQ(s.g.save->Progression.Money, c.cash - (c.taken && !energy ? float(cost) : 0.f));
    EXPECT_EQ(s.g.save->Progression.Energy, c.energy - (c.taken && energy ? cost : 0));
    if (c.service == ServiceType::HireRestocker) {
      EXPECT_EQ(s.restockers->RestockerCount(), c.restockers + (c.taken ? 1 : 0));
    }
    if (c.service == ServiceType::HireCashier) {
      // This stays false in the refused rows even where every counter was marked as staffed above,
      // so it does not follow from the counters' own flags.
      EXPECT_EQ(s.checkouts->HasCashier(), c.taken);
    }
  }
}

TEST(Services, TheCostsAreTwentyEnergyAndAHundredCash) {
  StaffGame s;
  s.Start();
  // The cost is a bare number; the kind of service decides whether it is energy or cash.
  EXPECT_EQ(s.services->GetServiceCost(ServiceType::GarbageCollection), 20);
  EXPECT_EQ(s.services->GetServiceCost(ServiceType::HireCashier), 100);
  EXPECT_EQ(s.services->GetServiceCost(ServiceType::HireRestocker), 100);
}

TEST(Services, GarbageCollectionDiscardsEveryEmptyBoxWhereverItIsAndKeepsTheFullOnes) {
  StaffGame s;
  s.Start();
  Box* empty = s.g.NewBox(nullptr, BoxSize::_20x20x20, Vec3(1.f, 0.2f, 1.f));
  Box* held = s.g.NewBox(nullptr, BoxSize::_20x20x20, Vec3(0.f, 0.2f, -1.f));
  Box* full = s.g.NewBox(s.Product(FLAKES), BoxSize::_20x20x20, Vec3(-1.f, 0.2f, 1.f));
  s.g.PickUp(held);  // in the player's hands
  s.Frames(2);
  // Confirms that all three boxes are registered, so the later count of 1 means two were removed.
  ASSERT_EQ(s.g.boxes->BoxCount(), 3);
  s.services->PurchaseService(ServiceType::GarbageCollection);
  EXPECT_EQ(s.g.boxes->BoxCount(), 1);
  EXPECT_EQ(s.g.boxes->GetBoxList().front(), full);
  // The discarded box is switched off and its pointer is still read here.
  EXPECT_FALSE(empty->gameObject().activeSelf());
  EXPECT_EQ(s.g.save->Progression.Energy, 30);
  EXPECT_EQ(s.LastMessage(), "Service purchased");
}

TEST(Services, AfterFiringOneOfEightTheNextHireStandsAtTheEighthSpawnPoint) {
  StaffGame s;
  s.Start();
  for (int i = 0; i < 8; ++i) ASSERT_NE(s.Hire(), nullptr);
  EXPECT_FALSE(s.restockers->CanGetRestocker());
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(s.restockers->restockerList[std::size_t(i)]->SpawnTransform(), s.restockers->restockerTransformArray[std::size_t(i)]);
  // Fires one from the middle, so the freed place (index 2) differs from the end of the list.
  s.restockers->restockerList[2]->TryFire();
  EXPECT_EQ(s.restockers->RestockerCount(), 7);
  s.g.save->Progression.Money = 100.f;
  s.services->PurchaseService(ServiceType::HireRestocker);
  EXPECT_EQ(s.LastMessage(), "Service purchased");
  ASSERT_EQ(s.restockers->restockerList.size(), 8u);
  // With seven left, the new hire takes index 7, the point the eighth was given at hiring, not the
  // freed index 2.
  EXPECT_EQ(s.restockers->restockerList.back()->SpawnTransform(), s.restockers->restockerTransformArray[7]);
}

TEST(Services, ASavedCountBringsTheRestockersBackAtTheFirstSpawnPointsAndADamagedOneIsKeptInRange) {
  for (int saved : {3, 12, -2}) {
    SCOPED_TRACE(saved);
    StaffGame s;
    // Written before Start(), since the restockers are brought back from the save during start-up.
    s.g.save->Progression.RestockerCount = saved;
    s.Start();
    // 3 stays 3, 12 becomes 8 and -2 becomes 0.
    const int expected = std::clamp(saved, 0, 8);
    EXPECT_EQ(s.restockers->RestockerCount(), expected);
    // Stops here on a wrong size, because the loop below indexes the list up to the expected
    // count.
    ASSERT_EQ(int(s.restockers->restockerList.size()), expected);
    for (int i = 0; i < expected; ++i) {
      const Restocker* r = s.restockers->restockerList[std::size_t(i)];
      EXPECT_EQ(r->SpawnTransform(), s.restockers->restockerTransformArray[std::size_t(i)]);
      // Checks the body's real place as well as the assigned point; the 0.3 margin allows a small
      // shift after spawning.
      EXPECT_LT(glm::distance(r->transform().Position(), r->SpawnTransform()->Position()), 0.3f);
    }
  }
}

}  // namespace
}  // namespace tb::stafftest
