// The autopilot's bookkeeping and its stops: the day report line, the stall watch, and a run that
// stops with a reason when the game stands still or there is no game to play.
#include <gtest/gtest.h>

#include <sstream>

#include "AutomationFixture.h"
#include "automation/Autopilot.h"
#include "automation/DayReport.h"
#include "automation/StaffPlan.h"

namespace tb::test {
namespace {

TEST(DayReportTest, OneLineWithMoneyInDollarsAndCents) {
  const struct {
    DayReport report;
    const char* line;
  } cases[] = {
      {{1, 42.5f, 30.f, 6, 2, 112.5f, 2}, "Day 1: revenue $42.50, spending $30.00, customers 6, level 2, cash $112.50, staff 2"},
      {{3, 0.f, 0.f, 0, 1, -12.345f}, "Day 3: revenue $0.00, spending $0.00, customers 0, level 1, cash -$12.35, staff 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDayReport(c.report), c.line);
}

// The hiring rules: the row's level first, then the cash left after the hire must cover the rent
// reserve and a day of stock; one restocker, then a cashier, then a second restocker from level 5.
TEST(StaffPlanTest, HiresOnlyAtTheRowsLevelAndWhileTheCashKeepsTheReserve) {
  using pilot::NextHire;
  using pilot::StaffView;
  const float enough = 100.f + 40.f + pilot::STOCK_MARGIN;  // a hire over a $40 reserve
  auto view = [&](int level, float cash, int restockers, int cashiers) {
    StaffView v;
    v.level = level, v.cash = cash, v.reserve = 40.f, v.restockers = restockers, v.cashiers = cashiers;
    return v;
  };
  const struct {
    StaffView v;
    std::optional<ServiceType> hire;
    const char* why;
  } cases[] = {
      {view(1, 1000.f, 0, 0), std::nullopt, "below every row's level"},
      {view(2, enough, 0, 0), ServiceType::HireRestocker, "the first restocker at level 2"},
      {view(2, enough - 0.01f, 0, 0), std::nullopt, "a cent short of the reserve and margin"},
      {view(2, 1000.f, 1, 0), std::nullopt, "no cashier below level 3"},
      {view(3, enough, 1, 0), ServiceType::HireCashier, "the cashier at level 3"},
      {view(3, enough, 0, 0), ServiceType::HireRestocker, "the restocker before the cashier"},
      {view(4, 1000.f, 1, 1), std::nullopt, "no second restocker below level 5"},
      {view(5, enough, 1, 1), ServiceType::HireRestocker, "the second restocker at level 5"},
      {view(9, 5000.f, 2, 1), std::nullopt, "two restockers and a cashier are the most"},
  };
  for (const auto& c : cases) EXPECT_EQ(NextHire(c.v), c.hire) << c.why;

  StaffView full = view(5, 1000.f, 1, 0);
  full.counterFree = false;  // every counter has a cashier
  full.restockerRoom = false;
  EXPECT_EQ(NextHire(full), std::nullopt) << "nothing the services page would refuse";
  StaffView dear = view(3, enough, 1, 0);
  dear.cashierCost = 150;
  EXPECT_EQ(NextHire(dear), std::nullopt) << "the row's own cost counts";
  StaffView higher = view(3, enough, 0, 0);
  higher.levelRestocker = 4;
  EXPECT_EQ(NextHire(higher), ServiceType::HireCashier) << "the level the row asks for, not a fixed one";
}

TEST(StallDetectorTest, StallsOnlyAfterTheLimitWithoutAnyChange) {
  StallDetector watch(60.0);
  ProgressSignature s;
  EXPECT_FALSE(watch.Observe(s, 0.0));
  EXPECT_FALSE(watch.Observe(s, 59.0));
  s.cashCents = 100;  // a sale: the hour starts again
  EXPECT_FALSE(watch.Observe(s, 59.5));
  EXPECT_FALSE(watch.Observe(s, 119.0));
  EXPECT_TRUE(watch.Observe(s, 119.6));
  EXPECT_TRUE(watch.Stalled());
  s.screen = 7;  // any change clears it
  EXPECT_FALSE(watch.Observe(s, 120.0));
}

class AutopilotStops : public AutomationWorld {
 protected:
  AutopilotStops() : AutomationWorld(false) {}
};

TEST_F(AutopilotStops, AGameThatStandsStillForAGameHourStopsTheRunWithItsReason) {
  AutopilotSettings settings;
  settings.out = &out;
  settings.err = &err;
  // Before the input system, as the app adds it.
  auto* pilot = world.AddSystem<Autopilot>(settings);
  Start();
  for (int i = 0; i < 62 * 60 && !world.quitRequested(); ++i) world.Step(kFrame);
  EXPECT_TRUE(world.quitRequested());
  EXPECT_TRUE(pilot->Finished());
  EXPECT_EQ(pilot->ExitCode(), Autopilot::EXIT_STALLED);
  EXPECT_NE(err.str().find("nothing has changed for a game hour"), std::string::npos) << err.str();
  EXPECT_GT(world.time().time, 59.0) << "not before the hour is up";
}

TEST_F(AutopilotStops, WithoutAPlayerThereIsNothingToDrive) {
  AutopilotSettings settings;
  settings.out = &out;
  settings.err = &err;
  auto* pilot = world.AddSystem<Autopilot>(settings);
  world.Destroy(player);
  Start();
  for (int i = 0; i < 700 && !world.quitRequested(); ++i) world.Step(kFrame);
  EXPECT_EQ(pilot->ExitCode(), Autopilot::EXIT_NO_GAME);
  EXPECT_NE(err.str().find("no player"), std::string::npos);
}

}  // namespace
}  // namespace tb::test
