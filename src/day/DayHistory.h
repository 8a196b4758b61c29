// The day history as others see it: the history as CSV.
//
//   DayHistoryCsv(days)         a header row, then one row a day, oldest first
//   WriteDayHistoryCsv(...)     the CSV into a file (written whole, or an error naming the file)
#pragma once

#include <string>
#include <vector>

#include "core/SaveData.h"

namespace tb {

// The CSV's columns, in order.
inline constexpr const char* DAY_HISTORY_CSV_HEADER =
    "day,revenue,spending,orders,staff_and_services,other_spending,rent_and_tax,profit,customers,"
    "left_too_expensive,left_out_of_stock,left_queue_full,left_other,store_level,cash,closing_cash";

std::string DayHistoryCsv(const std::vector<DayRecord>& days);

// False with `error` set when the file cannot be written.
bool WriteDayHistoryCsv(const std::string& path, const std::vector<DayRecord>& days, std::string& error);

// Units and revenue per product over `days`, best sellers (by revenue, then units, then id) first.
std::vector<ProductSales> BestSellers(const std::vector<DayRecord>& days);

}  // namespace tb
