/*
 * Draws the business figures afresh on each call: it takes the tail of the day history for the
 * chosen range, turns it into four charts and ranks the products sold. DrawBody lays out both page
 * shapes. A wide page calls it directly, while a narrow one reaches it through bodySource_ as the
 * single row of a scroll list. StackedHeight tells that list how tall the row is, so its sums must
 * follow DrawBody's measurements.
 */
#include "portal/ReportsTabUI.h"

#include <algorithm>
#include <string>

#include "core/Definitions.h"
#include "core/IDManager.h"
#include "day/DailyStatisticsManager.h"
#include "day/DayChart.h"
#include "day/DayHistory.h"
#include "kit/PortalStyle.h"
#include "platform/ui/RecyclingScrollList.h"
#include "platform/ui/Ui.h"
#include "kit/SoundController.h"
#include "core/MoneyFormat.h"

namespace tb {

namespace {

constexpr Color kRevenue = ui::Palette::Primary;
constexpr Color kSpending = ui::Palette::Danger;
constexpr Color kProfit = ui::Palette::Info;
constexpr Color kLost = ui::Palette::Accent;

// Takes y as a distance down from the top and negates it, so layout code can add up heights as it
// goes.
ui::Place At(float x, float y, float w, float h) { return {ui::Anchor::TopLeft, {x, -y}, {w, h}, {0.f, 0.f}}; }

// Below this width the charts would be too narrow beside the table: the page stacks them.
constexpr float kWidePage = 1500.f;
constexpr float kTop = 110.f;
constexpr float kGap = 20.f;
constexpr float kStackedChartHeight = 320.f;

std::string ProductName(int id) {
  // An id the catalogue doesn't know still gets a readable name, such as "Product 12", so old
  // sales stay in the table.
  const ProductSO* p = IDManager::Instance ? IDManager::Instance->GetProductFromID(id) : nullptr;
  return p ? p->productName + " " + p->productType : "Product " + std::to_string(id);
}

}  // namespace

const char* ReportsTabUI::RangeLabel(Range range) {
  switch (range) {
    case Range::Week: return WEEK_LABEL;
    case Range::Month: return MONTH_LABEL;
    case Range::All: return ALL_LABEL;
  }
  // Reached only by a value outside the enum, which reads as the default range.
  return WEEK_LABEL;
}

std::vector<DayRecord> ReportsTabUI::ShownDays() const {
  if (!DailyStatisticsManager::Instance) return {};
  const std::vector<DayRecord>& all = DailyStatisticsManager::Instance->History();
  const std::size_t keep = range_ == Range::Week ? 7 : range_ == Range::Month ? 30 : all.size();
  // Counts back from the newest day. With 45 days and the month range, from is 15 and days 15 to
  // 44 by index are kept; with 5 days it is 0 and all five are shown. The test also keeps the
  // unsigned subtraction from wrapping.
  const std::size_t from = all.size() > keep ? all.size() - keep : 0;
  return {all.begin() + std::ptrdiff_t(from), all.end()};
}

void ReportsTabUI::Draw(ui::Ui& ui) {
  using namespace ui;
  auto area = ui.Group("ReportsPage", {Anchor::Fill, {0.f, 0.f}, {-40.f, -40.f}});
  // The rectangle is divided by the scale to get layout units; the floor keeps a zero scale from
  // dividing by zero.
  const float scale = std::max(ui.Scale(), 1e-4f);
  const float W = ui.CurrentRect().Width() / scale;
  const float H = ui.CurrentRect().Height() / scale;

  ui.Text("Reports", At(20.f, 6.f, 400.f, 80.f), TextStyle::Of(TextSize::Title, Palette::Ink, Align::Left, true));
  const std::string_view labels[] = {WEEK_LABEL, MONTH_LABEL, ALL_LABEL};
  // Leaves 320 units for the title and margins: a page 800 wide gives tabs of 480, and from 960 on
  // they stay at 640.
  const float tabsW = std::min(640.f, W - 320.f);
  const int picked = ui.Tabs("ReportsRange", labels, int(range_), At(W - tabsW - 20.f, 10.f, tabsW, 84.f));
  // Pressing the range already shown changes nothing and makes no sound.
  if (picked >= 0 && picked != int(range_)) {
    range_ = Range(picked);
    if (SoundController::Instance) SoundController::Instance->PlayAudioClip(AudioName::ButtonClick);
  }

  // Read after the tabs are handled, so a newly picked range shows in this same frame.
  const std::vector<DayRecord> days = ShownDays();
  DayChartData money, profit, customers, cash;
  money.title = "Money";
  profit.title = "Profit";
  profit.kind = DayChartData::Kind::Lines;
  customers.title = "Customers";
  customers.money = false;
  cash.title = "Cash at day's end";
  cash.kind = DayChartData::Kind::Lines;
  ChartSeries revenue{"Revenue", kRevenue, {}}, spending{"Spending", kSpending, {}}, gain{"Profit", kProfit, {}},
      served{"Served", kRevenue, {}}, lost{"Left", kLost, {}}, closing{"Cash", kProfit, {}};
  std::vector<std::string> dayLabels;
  for (const DayRecord& d : days) {
    dayLabels.push_back("Day " + std::to_string(d.day));
    revenue.values.push_back(d.revenue);
    // Rent and tax count as spending in the chart, although the record keeps them apart.
    spending.values.push_back(d.spending + d.rentAndTax);
    gain.values.push_back(d.Profit());
    served.values.push_back(float(d.customers));
    lost.values.push_back(float(d.CustomersLost()));
    closing.values.push_back(d.closingCash);
  }
  // The series are copied here, so their values must be complete before this point.
  money.series = {revenue, spending};
  profit.series = {gain};
  customers.series = {served, lost};
  cash.series = {closing};
  for (DayChartData* chart : {&money, &profit, &customers, &cash}) chart->labels = dayLabels;

  // DrawBody picks the charts by position, so this order has to match its indices 0 to 3.
  const std::vector<DayChartData> charts = {money, profit, customers, cash};
  const std::vector<ProductSales> best = BestSellers(days);
  if (W >= kWidePage) {
    // Charts two by two on the left, the best sellers on the right.
    DrawBody(ui, charts, best, W, H, false);
    return;
  }
  // A narrower page stacks them, the table under the charts, in a list dragged up and down.
  auto well = ui.Group("ReportsBody", At(0.f, kTop, W, H - kTop));
  // These point at locals of this call and are valid only while ScrollList runs. The width is that
  // of the group just opened, which DrawCell passes on as W.
  bodySource_.charts = &charts;
  bodySource_.best = &best;
  bodySource_.width = portal::Size(ui).x;
  body_.spacing = 0.f;
  body_.padding = 0.f;
  ui.ScrollList(body_, Place::Fill());
  // Cleared before the locals go away; with null pointers the source reports no rows.
  bodySource_.charts = nullptr;
  bodySource_.best = nullptr;
}

float ReportsTabUI::StackedHeight(std::size_t bestSellers) {
  // At least one row is counted because an empty table still shows a line of text. Three products
  // give 2 * 340 + 70 + 54 * 4 + 20 = 986: two chart rows, the table's heading, its column titles
  // with three lines, and the bottom gap.
  const std::size_t rows = std::max<std::size_t>(1, std::min(bestSellers, std::size_t(BEST_SELLER_ROWS)));
  return 2.f * (kStackedChartHeight + kGap) + 70.f + 54.f * float(rows + 1) + 20.f;
}

void ReportsTabUI::DrawBody(ui::Ui& ui, const std::vector<DayChartData>& charts, const std::vector<ProductSales>& best, float W, float H,
                            bool stacked) {
  using namespace ui;
  const float gap = kGap;
  const float top = stacked ? 0.f : kTop;
  const float tableW = stacked ? W : std::min(560.f, W * 0.34f);
  // For a wide page of 1600 by 900 the table is 544 wide, each chart is (1600 - 544 - 60) / 2 =
  // 498 wide and (900 - 110 - 40) / 2 = 375 high. The table then starts at 1036 and ends at 1580,
  // one gap short of the edge.
  const float chartW = stacked ? (W - gap) * 0.5f : (W - tableW - 3.f * gap) * 0.5f;
  const float chartH = stacked ? kStackedChartHeight : (H - top - gap * 2.f) * 0.5f;
  DrawDayChart(ui, "RevenueChart", At(0.f, top, chartW, chartH), charts[0]);
  DrawDayChart(ui, "ProfitChart", At(chartW + gap, top, chartW, chartH), charts[1]);
  DrawDayChart(ui, "CustomersChart", At(0.f, top + chartH + gap, chartW, chartH), charts[2]);
  DrawDayChart(ui, "CashChart", At(chartW + gap, top + chartH + gap, chartW, chartH), charts[3]);

  const float tx = stacked ? 0.f : 2.f * (chartW + gap);
  const float ty = stacked ? 2.f * (chartH + gap) : top;
  auto table = ui.Group("BestSellers", At(tx, ty, tableW, H - ty - gap));
  ui.Solid(Place::Fill(), Palette::PanelAlt, 20.f);
  ui.Text("Best sellers", At(20.f, 10.f, tableW - 40.f, 50.f), TextStyle::Of(TextSize::Body, Palette::Ink, Align::Left, true));
  const float rowH = 54.f;
  float y = 70.f;
  // The number columns are measured from the table's right edge, so only the product column gives
  // way when the table narrows. At 544 wide, units start at 254 and the name gets 224, ending 10
  // before them.
  const float unitsX = tableW - 290.f;
  const float unitsW = 90.f;
  const float revenueX = tableW - 190.f;
  const float revenueW = 170.f;
  const float productW = unitsX - 30.f;
  ui.Text("Product", At(20.f, y, productW, rowH), TextStyle::Of(TextSize::Small, Palette::InkMuted, Align::Left));
  ui.Text("Units", At(unitsX, y, unitsW, rowH), TextStyle::Of(TextSize::Small, Palette::InkMuted, Align::Right));
  ui.Text("Revenue", At(revenueX, y, revenueW, rowH), TextStyle::Of(TextSize::Small, Palette::InkMuted, Align::Right));
  y += rowH;
  if (best.empty())
    ui.Text("Nothing sold yet", At(20.f, y, tableW - 40.f, rowH), TextStyle::Of(TextSize::Small, Palette::InkMuted, Align::Left));
  // Rows are drawn in the order given and cut at the same limit StackedHeight uses; raising one
  // alone would clip the table or leave a blank.
  for (std::size_t i = 0; i < best.size() && i < std::size_t(BEST_SELLER_ROWS); ++i) {
    if (i % 2 == 0) ui.Solid(At(10.f, y, tableW - 20.f, rowH), Palette::Panel, 10.f);
    ui.Text(ProductName(best[i].productID), At(20.f, y, productW, rowH), TextStyle::Of(TextSize::Small, Palette::Ink, Align::Left));
    ui.Text(std::to_string(best[i].units), At(unitsX, y, unitsW, rowH), TextStyle::Of(TextSize::Small, Palette::Ink, Align::Right, true));
    ui.Text(money::Format(best[i].revenue), At(revenueX, y, revenueW, rowH),
            TextStyle::Of(TextSize::Small, kRevenue, Align::Right, true));
    y += rowH;
  }
}

}  // namespace tb
