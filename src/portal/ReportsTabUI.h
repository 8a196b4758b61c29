// ReportsTabUI: the portal's "Reports" tab: the business over the last 7 days, 30 days or all
// the finished days (the day history kept by DailyStatisticsManager): revenue against spending,
// profit, customers served and lost, cash at each day's end, and the best-selling products with
// their units and revenue. Range buttons: "7 days", "30 days", "All days".
#pragma once

#include <string>
#include <vector>

#include "core/SaveData.h"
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
  Range range_ = Range::Week;
};

}  // namespace tb
