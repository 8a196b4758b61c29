/*
 * Turns recorded days into CSV text or a ranking of products. Writing builds the whole text
 * through DayHistoryCsv first, so the file and the in-memory form are identical. Nothing here
 * changes the records.
 */
#include "day/DayHistory.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

namespace tb {

namespace {

std::string Plain(float v) {
  char buf[48];
  // NaN and infinity become 0.00, keeping each cell numeric. The largest float takes 43 characters
  // with sign and decimals, so the buffer suffices.
  std::snprintf(buf, sizeof buf, "%.2f", std::isfinite(v) ? double(v) : 0.0);
  return buf;
}

}  // namespace

std::string DayHistoryCsv(const std::vector<DayRecord>& days) {
  std::string out = DAY_HISTORY_CSV_HEADER;
  out += '\n';
  for (const DayRecord& d : days) {
    // The order must match DAY_HISTORY_CSV_HEADER column for column; nothing checks it. The cells
    // are all numbers, so none needs quoting.
    const std::string cells[] = {std::to_string(d.day),         Plain(d.revenue),
                                 Plain(d.spending),             Plain(d.orders),
                                 Plain(d.staffAndServices),     Plain(d.otherSpending),
                                 Plain(d.rentAndTax),           Plain(d.Profit()),
                                 std::to_string(d.customers),   std::to_string(d.leftTooExpensive),
                                 std::to_string(d.leftOutOfStock), std::to_string(d.leftQueueFull),
                                 std::to_string(d.leftOther),   std::to_string(d.storeLevel),
                                 Plain(d.cash),                 Plain(d.closingCash)};
    bool first = true;
    for (const std::string& c : cells) {
      if (!first) out += ',';
      out += c;
      first = false;
    }
    out += '\n';
  }
  return out;
}

bool WriteDayHistoryCsv(const std::string& path, const std::vector<DayRecord>& days, std::string& error) {
  // Binary mode keeps the line ends as a bare newline on every platform; an existing file is
  // replaced.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    error = "cannot write the report " + path + ": " + std::strerror(errno);
    return false;
  }
  const std::string text = DayHistoryCsv(days);
  file.write(text.data(), std::streamsize(text.size()));
  // Buffered data may fail only when it is pushed out, so flush before testing the stream.
  file.flush();
  if (!file) {
    error = "cannot write the report " + path;
    return false;
  }
  return true;
}

std::vector<ProductSales> BestSellers(const std::vector<DayRecord>& days) {
  // Sums by product id first, so a product sold on several days appears once.
  std::map<int, ProductSales> total;
  for (const DayRecord& d : days)
    for (const ProductSales& s : d.products) {
      ProductSales& t = total[s.productID];
      t.productID = s.productID;
      t.units += s.units;
      t.revenue += s.revenue;
    }
  std::vector<ProductSales> out;
  out.reserve(total.size());
  for (const auto& [id, s] : total) out.push_back(s);
  std::sort(out.begin(), out.end(), [](const ProductSales& a, const ProductSales& b) {
    if (a.revenue != b.revenue) return a.revenue > b.revenue;
    if (a.units != b.units) return a.units > b.units;
    // Ids are unique here, so this last tie-break makes the order the same on each run, which
    // std::sort alone does not promise for equals.
    return a.productID < b.productID;
  });
  return out;
}

}  // namespace tb
