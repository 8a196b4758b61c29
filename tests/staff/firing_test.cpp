// A fired cashier walking out past the player: off every layer the player's rays see, so it is
// never targeted and never stops a throw (the restocker's own case is in restocker_test).
#include "staff/Cashier.h"
#include "staff/StaffFixture.h"

namespace tb::stafftest {
namespace {

TEST(FiredCashier, CanNoLongerBeTargetedAndNeverStopsTheThrowOfAPlayerItPasses) {
  StaffGame s({.counters = 1});
  s.Start();
  s.checkouts->SpawnCashier();
  const std::vector<Cashier*> hired = s.g.world.FindAll<Cashier>();
  ASSERT_EQ(hired.size(), 1u);
  Cashier* c = hired.front();
  ASSERT_NE(c->agent, nullptr);
  s.StandInFrontOfThePlayer(*c, *c->agent);
  c->Interact();  // the player's held tap; it is waiting, so it leaves on the next frame
  s.Frames(1);
  ASSERT_EQ(c->CurrentState(), Cashier::State::MoveToExit);
  EXPECT_EQ(c->gameObject().layer(), s.g.world.layers().NameToLayer(LayerNames::IgnoreRaycast));
  s.ExpectAThrowPast(*c, c);
}

}  // namespace
}  // namespace tb::stafftest
