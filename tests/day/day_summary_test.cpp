// The day's statistics and the day summary: texts, sums, refund, bankruptcy and the way on.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "day/DayWorld.h"

namespace tb::testing {
namespace {

// Runs a fresh day from the morning to its end with the store open.
void PlayDay(DayWorld& w) {
  // A test may have started the morning already to move cash during the day; starting it again is
  // skipped then.
  if (w.clock->CurrentTime() < DayNightManager::STARTING_TIME) w.StartMorning();
  w.OpenStore();
  // A failed assert in a helper leaves only the helper, so the calling test runs on and may report
  // further failures that follow from this one.
  ASSERT_TRUE(w.RunToDayEnd());
  w.Frames(2);
}

// The sign alone decides the side: 12.5 + 7.5 = 20 is revenue, 3 + 20 = 23 is spending, and the
// change of zero adds to neither. The two totals are kept apart and not netted.
TEST(DailyStatistics, EveryCashChangeCountsAsRevenueOrSpending) {
  DayWorld w;
  EXPECT_EQ(w.stats->YesterdayBalance(), 40.f) << "the period begins with the loaded cash";
  w.money->UpdateMoney(12.5f);
  w.money->UpdateMoney(-3.f);
  w.money->UpdateMoney(0.f);
  w.money->UpdateMoney(7.5f);
  w.money->UpdateMoney(-20.f);
  EXPECT_FLOAT_EQ(w.stats->TotalRevenues(), 20.f);
  EXPECT_FLOAT_EQ(w.stats->TotalSpending(), 23.f);
}

// Balance is yesterday's cash plus revenues less spending, rent and tax. With sections {1, 2} that
// is 0 + 200 - 0 - 35 - 20 = 145. The rent adds the surcharge of the section last in the list, not
// of the highest or of both: {1, 2} gives 10 + 25, {2, 1} gives 10 + 15. The refund is rent plus
// tax, but 5 at the least, as with a rent of 3.
TEST(DailyStatistics, ComputeStatisticsCases) {
  const struct {
    const char* name;
    int day;
    float yesterday, revenues, spending;
    std::vector<int> sections;
    float baseRent;
    float rent, tax, balance, refund;
  } cases[] = {
      {"first day", 0, 40.f, 0.f, 0.f, {}, 10.f, 10.f, 0.f, 30.f, 10.f},
      {"last tax-free day", 3, 100.f, 50.f, 20.f, {}, 10.f, 10.f, 0.f, 120.f, 10.f},
      {"tax from day four", 4, 100.f, 50.f, 20.f, {}, 10.f, 10.f, 5.f, 115.f, 15.f},
      {"the last section's rent", 7, 0.f, 200.f, 0.f, {1, 2}, 10.f, 35.f, 20.f, 145.f, 55.f},
      {"sections bought out of order", 1, 10.f, 0.f, 0.f, {2, 1}, 10.f, 25.f, 0.f, -15.f, 25.f},
      {"a refund is at least five", 1, 10.f, 0.f, 0.f, {}, 3.f, 3.f, 0.f, 7.f, 5.f},
  };
  for (const auto& c : cases) {
    DayWorld w({.baseDailyRent = c.baseRent});
    // The inputs are written straight into the save and the statistics, so no clock has to run and
    // nothing but the formula is tested.
    w.save->Progression.CurrentDay = c.day;
    w.save->Progression.UnlockedSectionList = c.sections;
    w.stats->SetYesterdayBalance(c.yesterday);
    w.stats->SetTotalRevenues(c.revenues);
    w.stats->SetTotalSpending(c.spending);
    w.stats->ComputeStatistics();
    EXPECT_FLOAT_EQ(w.stats->Rent(), c.rent) << c.name;
    EXPECT_FLOAT_EQ(w.stats->Tax(), c.tax) << c.name;
    EXPECT_FLOAT_EQ(w.stats->Balance(), c.balance) << c.name;
    EXPECT_FLOAT_EQ(w.stats->Refund(), c.refund) << c.name;
  }
}

TEST(DaySummary, AFreshGamesFirstDay) {
  DayWorld w;
  EXPECT_EQ(w.dayInfo->DayText(), "Day 00");
  EXPECT_FALSE(w.summary->DaySummaryButtonShown());
  // The day's end lies past midnight, so the clock already counts day 1 while the summary opened
  // below still names day 0, the day it sums up.
  PlayDay(w);
  EXPECT_TRUE(w.summary->DaySummaryButtonShown()) << "offered from 21:30 when nobody is inside";
  EXPECT_TRUE(w.summary->InstructionShown());
  // The flag is set by the offer itself, before anyone has pressed the button. It is part of the
  // saved progression.
  EXPECT_TRUE(w.save->Progression.IsDaySummaryOpened);
  EXPECT_EQ(w.dayInfo->DayText(), "Day 01");

  w.Press(DaySummaryUI::DAY_SUMMARY_LABEL);
  ASSERT_TRUE(w.summary->SummaryShown());
  EXPECT_FALSE(w.summary->DaySummaryButtonShown());
  EXPECT_FALSE(w.summary->InstructionShown());
  EXPECT_FALSE(w.dayInfo->IsShown()) << "the base HUD makes way";
  EXPECT_FALSE(w.overlay->TopLeftShown());
  const DaySummaryUI::Texts& t = w.summary->SummaryTexts();
  EXPECT_EQ(t.currentDayText, "Day 00");
  EXPECT_EQ(t.totalCustomersAmountText, "0");
  EXPECT_EQ(t.yesterdayBalanceAmountText, "$40.00");
  EXPECT_EQ(t.totalSpendingAmountText, "-$0.00");
  EXPECT_EQ(t.totalRevenuesAmountText, "+$0.00");
  EXPECT_EQ(t.rentAmountText, "-$10.00");
  EXPECT_EQ(t.taxText, "Tax(Free <color=green>3</color> day left!)");
  EXPECT_EQ(t.taxAmountText, "-$0.00");
  // 40 + 0 - 0 - 10 - 0. The text is a forecast at this point; the cash changes when the player
  // continues.
  EXPECT_EQ(t.balanceAmountText, "$30.00");
  EXPECT_EQ(t.refundAmountText, "REFUND $10.00");

  w.Press(DaySummaryUI::CONTINUE_LABEL);
  // The summary does not have to vanish at once, so the tests give it half a second before they
  // look.
  w.Seconds(0.5f);
  EXPECT_EQ(w.money->Money(), 30.f);
  EXPECT_FALSE(w.summary->SummaryShown());
  EXPECT_TRUE(w.dayInfo->IsShown());
  EXPECT_TRUE(w.overlay->TopLeftShown());
  // Without the check box the night runs on, with the store open and a way to skip it.
  EXPECT_FALSE(w.clock->DayEnded());
  EXPECT_TRUE(w.status->IsOpen());
  EXPECT_TRUE(w.summary->SkipToMorningButtonShown());
}

TEST(DaySummary, TheFourthDaysEndChargesTaxOnTheRevenues) {
  DayWorld w;
  // Day 3 is the last one begun tax-free. Its end falls after midnight, when the clock counts day
  // 4, and that count is what makes the tax due.
  w.save->Progression.CurrentDay = 3;
  w.StartMorning();
  // Both changes come after StartMorning, and PlayDay then leaves the running day alone. The tax
  // is 10 % of the revenue of 100, not of the 80 left after spending.
  w.money->UpdateMoney(100.f);
  w.money->UpdateMoney(-20.f);
  PlayDay(w);
  ASSERT_EQ(w.clock->CurrentDay(), 4);
  w.summary->ShowDaySummary();
  const DaySummaryUI::Texts& t = w.summary->SummaryTexts();
  EXPECT_EQ(t.currentDayText, "Day 03");
  EXPECT_EQ(t.taxText, "Tax");
  EXPECT_EQ(t.taxAmountText, "-$10.00");
  EXPECT_EQ(t.balanceAmountText, "$100.00");  // 40 - 20 + 100 - 10 - 10
  EXPECT_EQ(t.refundAmountText, "REFUND $20.00");
  w.summary->Continue(false);
  EXPECT_FLOAT_EQ(w.money->Money(), 100.f);
}

// The count follows the clock after midnight: a day begun as 0 ends as 1, and 4 - 1 = 3 days are
// left. Begun as 3 it ends as 4, and the bracket disappears from the text.
TEST(DaySummary, TheTaxFreeDaysCountDown) {
  const struct {
    int dayBefore;
    const char* tax;
  } cases[] = {{0, "Tax(Free <color=green>3</color> day left!)"},
               {1, "Tax(Free <color=green>2</color> day left!)"},
               {2, "Tax(Free <color=green>1</color> day left!)"},
               {3, "Tax"}};
  for (const auto& c : cases) {
    DayWorld w;
    w.save->Progression.CurrentDay = c.dayBefore;
    PlayDay(w);
    w.summary->ShowDaySummary();
    EXPECT_EQ(w.summary->SummaryTexts().taxText, c.tax) << c.dayBefore;
  }
}

TEST(DaySummary, OpenedBeforeMidnightItNamesTheDayStillRunning) {
  DayWorld w;
  w.StartMorning();
  w.OpenStore();
  // Five minutes short of 21:30, which is minute 1290, so the run shows the button coming at that
  // minute and not before. Midnight has not passed, so the summary must name the clock's own day
  // instead of the one before.
  w.clock->SetCurrentTime(1285);
  w.RunUntil([&] { return w.summary->DaySummaryButtonShown(); });
  EXPECT_EQ(w.clock->CurrentTime(), 1290);
  w.summary->ShowDaySummary();
  EXPECT_EQ(w.summary->SummaryTexts().currentDayText, "Day 00");
}

TEST(DaySummary, TheRefundAdTakesTheChargesBack) {
  DayWorld w;
  PlayDay(w);
  w.summary->ShowDaySummary();
  std::vector<float> changes;
  // Subscribed after the summary has opened, so the list holds just what the refund itself does to
  // the cash. The refund of 10 equals the rent of 10; the two cancel, and no change of zero is
  // announced.
  auto sub = w.money->OnMoneyUpdated.Scoped([&](float e) { changes.push_back(e); });
  w.Frames(1);
  ASSERT_TRUE(w.HasButton(DaySummaryUI::REFUND_LABEL));
  w.Press(DaySummaryUI::REFUND_LABEL);
  w.Seconds(0.5f);
  EXPECT_EQ(w.money->Money(), 40.f);
  EXPECT_TRUE(changes.empty()) << "with rent 10 and no tax the refund charges nothing at all";
  EXPECT_FALSE(w.summary->SummaryShown());
  EXPECT_EQ(w.stats->YesterdayBalance(), 40.f);
}

// A refused ad must leave everything as it was: Refund answers false, the cash is still 40 and the
// summary still waits for a choice. The 3 seconds are well beyond the half second in which a
// summary closes elsewhere.
TEST(DaySummary, WithoutAnAdTheRefundLeavesTheSummaryOpen) {
  DayWorld w({.ads = AdMode::NeverReady});
  PlayDay(w);
  w.summary->ShowDaySummary();
  EXPECT_FALSE(w.summary->Refund());
  w.Seconds(3.f);
  EXPECT_TRUE(w.summary->SummaryShown());
  EXPECT_EQ(w.money->Money(), 40.f);
}

TEST(DaySummary, CashOfExactlyZeroIsNotBankrupt) {
  DayWorld w;
  w.save->Progression.Money = 10.f;
  // The cash was written straight into the save, past UpdateMoney, so the statistics are told the
  // same starting sum by hand. The rent then brings 10 to exactly 0, the edge at which the player
  // is not yet bankrupt.
  w.stats->SetYesterdayBalance(10.f);
  PlayDay(w);
  w.summary->ShowDaySummary();
  w.summary->Continue(false);
  EXPECT_EQ(w.money->Money(), 0.f);
  EXPECT_FALSE(w.summary->BankruptShown());
  w.Seconds(0.5f);
  EXPECT_FALSE(w.summary->SummaryShown());
}

TEST(DaySummary, BankruptcyEndsWithALoanOfExactlyFiveHundredOrAtExactlyZero) {
  const struct {
    const char* name;
    float money;
    bool loan;
    float end;
  } cases[] = {
      {"loan", 3.3f, true, 500.f},
      {"loan after a deep loss", -1234.567f, true, 500.f},
      {"write-off", 3.3f, false, 0.f},
      {"write-off after a deep loss", -0.01f, false, 0.f},
  };
  for (const auto& c : cases) {
    DayWorld w;
    w.save->Progression.Money = c.money;
    w.stats->SetYesterdayBalance(c.money);
    PlayDay(w);
    w.summary->ShowDaySummary();
    w.summary->Continue(false);
    ASSERT_TRUE(w.summary->BankruptShown()) << c.name;
    // Read after the charges and before the choice, as the button changes the cash. Starting from
    // 3.3 the cash is -6.7 here, so a loan counts as 506.7 of revenue and a write-off as 6.7.
    const float shortfall = -w.money->Money();
    w.Seconds(0.5f);
    if (c.loan)
      w.Press(DaySummaryUI::TAKE_LOAN_LABEL);
    else
      w.Press(DaySummaryUI::NO_LOAN_LABEL);
    w.Seconds(0.5f);
    // Compared exactly on purpose. Adding a computed difference to a float such as -1244.567 may
    // round, and the player should see 500 or 0 to the cent.
    EXPECT_EQ(w.money->Money(), c.end) << c.name;
    EXPECT_FALSE(w.summary->BankruptShown()) << c.name;
    EXPECT_FALSE(w.summary->SummaryShown()) << c.name;
    // The loan or write-off is the next period's revenue; the charges are in no period.
    EXPECT_NEAR(w.stats->TotalRevenues(), shortfall + c.end, 1e-3f) << c.name;
    EXPECT_EQ(w.stats->TotalSpending(), 0.f) << c.name;
  }
}

// The charges stay applied while the screen waits: 1 - 10 = -9. Without an ad there is no loan,
// and the debt is not quietly forgiven.
TEST(DaySummary, WithoutAnAdTheBankruptcyScreenStays) {
  DayWorld w({.ads = AdMode::NeverReady});
  w.save->Progression.Money = 1.f;
  PlayDay(w);
  w.summary->ShowDaySummary();
  w.summary->Continue(false);
  ASSERT_TRUE(w.summary->BankruptShown());
  EXPECT_FALSE(w.summary->ShowAdToTakeLoan());
  w.Seconds(3.f);
  EXPECT_TRUE(w.summary->BankruptShown());
  EXPECT_EQ(w.money->Money(), -9.f);
}

TEST(DaySummary, TheChargesAreAppliedOncePerSummary) {
  DayWorld w;
  PlayDay(w);
  w.summary->ShowDaySummary();
  // Four calls, two of them in the same moment, one with the other argument and one after a second
  // has passed, take the rent of 10 a single time. Charging again would leave 20 or less.
  w.summary->Continue(false);
  w.summary->Continue(false);
  w.summary->Continue(true);
  w.Seconds(1.f);
  w.summary->Continue(false);
  EXPECT_EQ(w.money->Money(), 30.f);
  EXPECT_EQ(w.stats->TotalSpending(), 0.f) << "the charges are not the next day's spending";
  EXPECT_EQ(w.stats->YesterdayBalance(), 30.f);
}

TEST(DaySummary, QuittingBeforeContinuingChargesNothing) {
  testing_support::TempDir dir;
  {
    DayWorld w({.saveDir = dir.path()});
    w.money->UpdateMoney(25.f);
    PlayDay(w);
    w.summary->ShowDaySummary();
    w.Seconds(1.f);
    w.world.SendApplicationQuit();  // saves
  }
  DayWorld again({.saveDir = dir.path()});
  EXPECT_EQ(again.money->Money(), 65.f);
  // The new period starts from the loaded cash, 40 + 25 = 65. The 25 is already inside that sum,
  // so the revenue must begin at zero or it would be counted twice. The rent is in neither figure,
  // as it is charged on continuing.
  EXPECT_EQ(again.stats->YesterdayBalance(), 65.f);
  EXPECT_EQ(again.stats->TotalRevenues(), 0.f);
  EXPECT_EQ(again.stats->TotalSpending(), 0.f);
  EXPECT_EQ(again.clock->CurrentDay(), 1);
}

TEST(DaySummary, TheCheckBoxSkipsTheNight) {
  DayWorld w;
  PlayDay(w);
  w.Press(DaySummaryUI::DAY_SUMMARY_LABEL);
  EXPECT_FALSE(w.summary->SkipToMorningChecked());
  w.Press(DaySummaryUI::SKIP_TOGGLE_LABEL);
  EXPECT_TRUE(w.summary->SkipToMorningChecked());
  w.Press(DaySummaryUI::CONTINUE_LABEL);
  w.Seconds(0.4f);
  // The change of day waits behind the fade: 0.4 s in, the new morning is still pending, and 1.1 s
  // later the clock stands at 06:00.
  EXPECT_TRUE(w.clock->NewDayPending());
  EXPECT_TRUE(w.fader->Fading());
  w.Seconds(1.1f);
  EXPECT_EQ(w.clock->CurrentTime(), 360);
  EXPECT_FALSE(w.clock->DayEnded());
  // Skipping the night does not advance the day, because midnight has done so already.
  EXPECT_EQ(w.clock->CurrentDay(), 1);
  EXPECT_FALSE(w.status->IsOpen()) << "the new morning leaves the store as the day's end left it";
  EXPECT_FALSE(w.summary->SkipToMorningButtonShown());
  EXPECT_EQ(w.money->Money(), 30.f);
}

TEST(DaySummary, TheNightsSkipButtonGoesAtSixOrWhenUsed) {
  for (bool press : {true, false}) {
    DayWorld w;
    PlayDay(w);
    w.summary->ShowDaySummary();
    w.summary->Continue(false);
    w.Seconds(0.5f);
    ASSERT_TRUE(w.summary->SkipToMorningButtonShown());
    if (press) {
      w.Press(DaySummaryUI::SKIP_TO_MORNING_LABEL);
      EXPECT_FALSE(w.summary->SkipToMorningButtonShown());
      w.Seconds(1.1f);
      EXPECT_EQ(w.clock->CurrentTime(), 360);
    } else {
      // Ten minutes before six, so the night ends by itself. The extra frame after 360 is reached
      // lets the summary see the new time before its button is checked.
      w.clock->SetCurrentTime(350);
      w.RunUntil([&] { return w.clock->CurrentTime() == 360; });
      w.Frames(1);
      EXPECT_FALSE(w.summary->SkipToMorningButtonShown());
      EXPECT_TRUE(w.status->IsOpen()) << "the night ran into the day";
    }
  }
}

TEST(DaySummary, TheHintIsShownOnlyTheFirstTime) {
  DayWorld w;
  // The prompt is called directly, without playing a day, so the second one differs from the first
  // just by what the first left behind. The button comes back, the hint does not.
  w.summary->PromptDaySummary();
  EXPECT_TRUE(w.summary->InstructionShown());
  w.summary->ShowDaySummary();
  w.summary->Continue(false);
  w.Seconds(1.f);
  w.summary->PromptDaySummary();
  EXPECT_TRUE(w.summary->DaySummaryButtonShown());
  EXPECT_FALSE(w.summary->InstructionShown());
}

TEST(DayInfo, ShowsTheDayTheTimeAndTheStoresStatus) {
  DayWorld w;
  w.StartMorning();
  EXPECT_EQ(w.dayInfo->TimeText(), "06:00");
  // The bar shows the share of the whole day from midnight, in minutes: 360 / 1440 = 0.25 at six
  // in the morning.
  EXPECT_FLOAT_EQ(w.dayInfo->FillAmount(), 360.f / 1440.f);
  EXPECT_EQ(w.dayInfo->TextColor(), w.dayInfo->HighlightedColor) << "closed";
  w.OpenStore();
  EXPECT_EQ(w.dayInfo->TextColor(), Colors::White);
  w.Seconds(3.f);
  EXPECT_EQ(w.dayInfo->TimeText(), w.clock->GetDisplayTime());
  EXPECT_NE(w.dayInfo->TimeText(), "06:00");
  // The bar's colour comes from the light preset's gradient (blue at midnight to yellow at noon).
  EXPECT_GT(w.dayInfo->FillColor().r, 0.4f);
  EXPECT_LT(w.dayInfo->FillColor().b, 0.6f);
}

}  // namespace
}  // namespace tb::testing
