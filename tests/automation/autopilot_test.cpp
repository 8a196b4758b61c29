// The autopilot's bookkeeping and its stops: the day report line, the stall watch, and a run that
// stops with a reason when the game stands still or there is no game to play.
#include <gtest/gtest.h>

#include <sstream>

#include "AutomationFixture.h"
#include "automation/Autopilot.h"
#include "automation/DayReport.h"

namespace tb::test {
namespace {

TEST(DayReportTest, OneLineWithMoneyInDollarsAndCents) {
  const struct {
    DayReport report;
    const char* line;
  } cases[] = {
      {{1, 42.5f, 30.f, 6, 2, 112.5f}, "Day 1: revenue $42.50, spending $30.00, customers 6, level 2, cash $112.50"},
      {{3, 0.f, 0.f, 0, 1, -12.345f}, "Day 3: revenue $0.00, spending $0.00, customers 0, level 1, cash -$12.35"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDayReport(c.report), c.line);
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
