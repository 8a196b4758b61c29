// The day history: what a closed summary records, the CSV and the money format of the reports.
#include <gtest/gtest.h>

#include "DayWorld.h"
#include "day/DayChart.h"
#include "day/DayHistory.h"

namespace tb {
namespace {

using testing::DayWorld;
using Kind = DailyStatisticsManager::SpendingKind;
using Reason = DailyStatisticsManager::LeaveReason;

// Cash and labels run on separate tracks here: UpdateMoney moves the cash and feeds the day's
// totals, while AddSpending only names a part of a sum already counted. So the total stays 12 + 5
// + 20 = 37, and the 20 that got no label ends up as otherSpending.
TEST(DayHistory, ClosingTheSummaryRecordsTheDayWithItsSpendingSplitSalesAndLostCustomers) {
  DayWorld w;
  w.clock->SetCurrentDay(5);  // tax is due: 10 % of the revenues
  w.money->UpdateMoney(30.f);  // two sales
  w.stats->AddSale(3, 1.5f);
  w.stats->AddSale(3, 1.5f);
  w.stats->AddSale(9, 27.f);
  w.stats->AddCustomer();
  w.stats->AddCustomer();
  w.money->UpdateMoney(-12.f);  // a cart
  w.stats->AddSpending(Kind::Orders, 12.f);
  w.money->UpdateMoney(-5.f);  // hiring
  w.stats->AddSpending(Kind::StaffAndServices, 5.f);
  w.money->UpdateMoney(-20.f);  // a licence: nobody named it
  w.stats->AddLeftCustomer(Reason::TooExpensive);
  w.stats->AddLeftCustomer(Reason::TooExpensive);
  w.stats->AddLeftCustomer(Reason::QueueFull);
  w.save->Progression.StoreLevel = 3;
  int raised = 0;
  auto sub = w.stats->OnDayRecorded.Scoped([&](const DayRecord&) { ++raised; });

  // The statistics come first because closing the day needs their rent and tax: rent 10, plus 10 %
  // of the 30 revenue = 3. The argument false closes the day with these charges; true closes it as
  // refunded.
  w.stats->ComputeStatistics();
  w.stats->UpdateBalance(false);

  ASSERT_EQ(w.stats->History().size(), 1u);
  EXPECT_EQ(raised, 1);
  // A reference into the list, so it is read here before the second day below is recorded; another
  // entry could move the records.
  const DayRecord& d = w.stats->History().back();
  EXPECT_EQ(d.day, 4);  // as the summary names it
  EXPECT_FLOAT_EQ(d.revenue, 30.f);
  EXPECT_FLOAT_EQ(d.spending, 37.f);
  EXPECT_FLOAT_EQ(d.orders, 12.f);
  EXPECT_FLOAT_EQ(d.staffAndServices, 5.f);
  EXPECT_FLOAT_EQ(d.otherSpending, 20.f);
  EXPECT_FLOAT_EQ(d.rentAndTax, 13.f);  // rent 10, tax 3
  EXPECT_EQ(d.customers, 2);
  EXPECT_EQ(d.leftTooExpensive, 2);
  EXPECT_EQ(d.leftQueueFull, 1);
  EXPECT_EQ(d.leftOutOfStock + d.leftOther, 0);
  EXPECT_EQ(d.storeLevel, 3);
  EXPECT_FLOAT_EQ(d.cash, 33.f);  // 40 + 30 - 37, before the charges
  EXPECT_FLOAT_EQ(d.closingCash, 20.f);
  // -20, which is also the closing cash of 20 less the 40 the day began with. That holds because
  // the record has one figure for each way the cash moved.
  EXPECT_FLOAT_EQ(d.Profit(), 30.f - 37.f - 13.f);
  // The two sales of product 3 are merged into one entry, 2 units for 1.5 + 1.5 = 3, and product 9
  // follows as the second. The assert protects the indexing below.
  ASSERT_EQ(d.products.size(), 2u);
  EXPECT_EQ(d.products[0].productID, 3);
  EXPECT_EQ(d.products[0].units, 2);
  EXPECT_FLOAT_EQ(d.products[0].revenue, 3.f);
  EXPECT_EQ(d.products[1].units, 1);

  // The next day starts from nothing; a refunded day records no charges.
  w.money->UpdateMoney(4.f);
  w.stats->ComputeStatistics();
  w.stats->UpdateBalance(true);
  ASSERT_EQ(w.stats->History().size(), 2u);
  const DayRecord& next = w.stats->History().back();
  EXPECT_FLOAT_EQ(next.revenue, 4.f);
  EXPECT_FLOAT_EQ(next.spending, 0.f);
  EXPECT_FLOAT_EQ(next.rentAndTax, 0.f);
  EXPECT_EQ(next.customers + next.CustomersLost(), 0);
  EXPECT_TRUE(next.products.empty());
}

// Day i earns exactly i, so a record's revenue tells which day it came from once older records are
// gone.
TEST(DayHistory, KeepsOnlyTheLastDaysAndIsSavedWithTheGame) {
  DayWorld w;
  for (int i = 0; i < SaveLimits::MaxHistoryDays + 2; ++i) {
    w.money->UpdateMoney(float(i));
    w.stats->ComputeStatistics();
    w.stats->UpdateBalance(true);
  }
  const auto& h = w.stats->History();
  ASSERT_EQ(h.size(), std::size_t(SaveLimits::MaxHistoryDays));
  EXPECT_FLOAT_EQ(h.front().revenue, 2.f);  // days 0 and 1 (revenue 0 and 1) dropped
  EXPECT_FLOAT_EQ(h.back().revenue, float(SaveLimits::MaxHistoryDays + 1));
  // Compares addresses, not contents: the history is the saved progression's own list, so there is
  // no second copy to keep in step with the save.
  EXPECT_EQ(&h, &w.save->Progression.DayHistory);
}

TEST(DayHistory, CsvHasAHeaderAndOneRowADay) {
  DayRecord a;
  a.day = 0;
  a.revenue = 124.13f;
  a.spending = 25.4f;
  a.orders = 25.4f;
  a.rentAndTax = 10.f;
  a.customers = 11;
  a.leftOther = 4;
  a.storeLevel = 2;
  a.cash = 138.73f;
  a.closingCash = 128.73f;
  // The second row differs in three fields. Its profit column is derived, 1.00 - 25.40 - 10.00 =
  // -34.40, as the first row's is 124.13 - 25.40 - 10.00 = 88.73.
  DayRecord b = a;
  b.day = 1;
  b.revenue = 1.f;
  b.leftOutOfStock = 2;
  const std::string csv = DayHistoryCsv({a, b});
  EXPECT_EQ(csv, std::string(DAY_HISTORY_CSV_HEADER) + "\n" +
                     "0,124.13,25.40,25.40,0.00,0.00,10.00,88.73,11,0,0,0,4,2,138.73,128.73\n"
                     "1,1.00,25.40,25.40,0.00,0.00,10.00,-34.40,11,0,2,0,4,2,138.73,128.73\n");
  // No records still give the header and its line break, so an export is never an empty text.
  EXPECT_EQ(DayHistoryCsv({}), std::string(DAY_HISTORY_CSV_HEADER) + "\n");
}

TEST(DayHistory, BestSellersAddUpTheDaysAndRankByRevenue) {
  DayRecord a, b;
  // On one day product 2 earns more (9) than product 1 (5), but product 1 leads with 10 over both
  // days, so the sums must come before the ranking. Product 2 with 1 unit then beats product 3
  // with 2, so units do not decide.
  a.products = {{1, 5, 5.f}, {2, 1, 9.f}};
  b.products = {{1, 5, 5.f}, {3, 2, 1.f}};
  const auto best = BestSellers({a, b});
  ASSERT_EQ(best.size(), 3u);
  EXPECT_EQ(best[0].productID, 1);
  EXPECT_EQ(best[0].units, 10);
  EXPECT_FLOAT_EQ(best[0].revenue, 10.f);
  EXPECT_EQ(best[1].productID, 2);
  EXPECT_EQ(best[2].productID, 3);
}

TEST(DayChart, TheValueAxisIsRoundAndHoldsZeroAndTheData) {
  const struct {
    float lo, hi;
  } cases[] = {{0.f, 171.5f}, {-3.07f, 115.33f}, {0.f, 0.f}, {-40.f, -5.f}, {0.f, 13.f}, {0.f, 0.37f}};
  for (const auto& c : cases) {
    const ChartAxis a = NiceAxis(c.lo, c.hi);
    SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
    EXPECT_LE(a.low, std::min(0.f, c.lo));
    EXPECT_GE(a.high, std::max(0.f, c.hi));
    // Matters for the case 0..0: an axis without height would make the step below zero and the
    // division by it meaningless.
    EXPECT_GT(a.high, a.low);
    // The distance from the low end to zero must be a whole number of steps. The 1e-4 added below
    // keeps a quotient a hair under a whole number, such as 1.99999, from leaving a remainder near
    // 1.
    const float step = (a.high - a.low) / float(a.steps);
    // Zero falls on a grid line.
    EXPECT_NEAR(std::fmod(std::fabs(a.low) / step + 1e-4f, 1.f), 0.f, 1e-3f);
    EXPECT_LE(a.steps, 6);
  }
  // Counts step by whole numbers, so no two labels read alike (an empty customers chart read
  // 1, 1, 1, 0, 0).
  for (float hi : {0.f, 1.f, 3.f}) {
    // A range of 0 to 1 cut into four would step by 0.25, so with whole steps the axis has to
    // reach higher or take fewer steps.
    const ChartAxis a = NiceAxis(0.f, hi, 4, true);
    EXPECT_GE((a.high - a.low) / float(a.steps), 1.f) << hi;
  }
}

}  // namespace
}  // namespace tb
