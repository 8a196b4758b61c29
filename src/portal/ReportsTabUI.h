// ReportsTabUI: the portal's "Reports" tab: the business over the last 7 days, 30 days or all
// the finished days (the day history kept by DailyStatisticsManager): revenue against spending,
// profit, customers served and lost, cash at each day's end, and the best-selling products with
// their units and revenue. Range buttons: "7 days", "30 days", "All days".
#pragma once

#include <string>
#include <vector>

#include "core/SaveData.h"
#include "day/DayChart.h"
#include "day/DayHistory.h"
#include "platform/ui/RecyclingScrollList.h"
#include "portal/TabUI.h"

namespace tb {

namespace ui {
class Ui;
}

class ReportsTabUI : public PortalTab {
 public:
  enum class Range { Week = 0, Month = 1, All = 2 };
  static constexpr const char* WEEK_LABEL = "7 days";
  static constexpr const char* MONTH_LABEL = "30 days";
  static constexpr const char* ALL_LABEL = "All days";
  // Rows of the best-sellers table.
  static constexpr int BEST_SELLER_ROWS = 8;

  using PortalTab::PortalTab;

  Range CurrentRange() const { return range_; }
  void SetRange(Range range) { range_ = range; }
  static const char* RangeLabel(Range range);
  // The finished days the current range shows, oldest first.
  std::vector<DayRecord> ShownDays() const;

  void Draw(ui::Ui& ui);

 private:
  // The charts and the best sellers: side by side in W x H, or stacked (a narrow page's list).
  static void DrawBody(ui::Ui& ui, const std::vector<DayChartData>& charts, const std::vector<ProductSales>& best, float W, float H,
                       bool stacked);
  static float StackedHeight(std::size_t bestSellers);

  // The stacked body as the one row of a list, so a short page can drag it.
  struct BodySource : ui::RecyclingScrollList::DataSource {
    const std::vector<DayChartData>* charts = nullptr;
    const std::vector<ProductSales>* best = nullptr;
    float width = 0.f;
    int RowCount() override { return charts && best ? 1 : 0; }
    float RowHeight() override { return StackedHeight(best ? best->size() : 0); }
    void DrawCell(ui::Ui& ui, ui::RecyclingScrollList::Cell&, int) override { DrawBody(ui, *charts, *best, width, RowHeight(), true); }
  };

  Range range_ = Range::Week;
  BodySource bodySource_;
  ui::RecyclingScrollList body_{&bodySource_};
};

}  // namespace tb
