/*
 * Gathers one period's cash flow, sales and lost customers, then closes it into a saved day
 * record. Money events feed the two totals, while the Add methods only supply detail beside them.
 * ComputeStatistics must run before UpdateBalance, which charges the rent, tax and refund last
 * computed and then zeroes them with the rest of the period. Save, money and day controllers are
 * each optional, with fallbacks where they are missing.
 */
#include "day/DailyStatisticsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/MoneyController.h"
#include "core/IDManager.h"
#include "core/SaveController.h"
#include "day/DayNightManager.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"

namespace tb {

float DailyStatisticsManager::CurrentRent() {
  static const std::vector<int> kNoSections;
  return IDManager::DailyRent(SaveController::Instance ? SaveController::Instance->Progression.UnlockedSectionList : kNoSections);
}

void DailyStatisticsManager::Start() {
  if (MoneyController* money = MoneyController::Instance) {
    // The opening balance has to be the cash at the moment counting begins, since the balance
    // formula adds the period's totals to it.
    yesterdayBalance = money->Money();
    moneyUpdated_ = money->OnMoneyUpdated.Scoped([this](float amount) { OnMoneyUpdated(amount); });
  }
  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    script_.push_back(reg->RegisterQuery("statistics", [this](const auto&) {
      return nlohmann::json{{"yesterdayBalance", yesterdayBalance}, {"totalCustomers", totalCustomers},
                            {"totalSpending", totalSpending},       {"totalRevenues", totalRevenues},
                            {"rent", rent},                         {"tax", tax},
                            {"balance", balance},                   {"refund", refund}};
    }));
    // The finished days, oldest first; `last N` keeps the newest N.
    script_.push_back(reg->RegisterQuery("history", [this](const auto& args) {
      const std::vector<DayRecord>& days = History();
      std::size_t from = 0;
      if (!args.empty()) {
        // With 10 days, 3 starts at index 7 and 10 or more lists them all; a negative count
        // becomes 0, which lists none.
        const long n = std::max(0L, std::strtol(std::string(args[0]).c_str(), nullptr, 10));
        if (std::size_t(n) < days.size()) from = days.size() - std::size_t(n);
      }
      nlohmann::json list = nlohmann::json::array();
      for (std::size_t i = from; i < days.size(); ++i) {
        const DayRecord& d = days[i];
        list.push_back({{"day", d.day}, {"revenue", d.revenue}, {"spending", d.spending}, {"orders", d.orders},
                        {"staffAndServices", d.staffAndServices}, {"otherSpending", d.otherSpending},
                        {"rentAndTax", d.rentAndTax}, {"customers", d.customers},
                        {"leftTooExpensive", d.leftTooExpensive}, {"leftOutOfStock", d.leftOutOfStock},
                        {"leftQueueFull", d.leftQueueFull}, {"leftOther", d.leftOther},
                        {"storeLevel", d.storeLevel}, {"cash", d.cash}, {"closingCash", d.closingCash},
                        {"products", int(d.products.size())}});
      }
      return nlohmann::json{{"days", list}};
    }));
  }
}

void DailyStatisticsManager::OnDestroy() {
  script_.clear();
}

void DailyStatisticsManager::OnMoneyUpdated(float amount) {
  // One NaN or infinity would stay in the running totals for the rest of the period.
  if (!std::isfinite(amount)) return;
  if (amount > 0.f)
    totalRevenues += amount;
  else
    totalSpending += std::fabs(amount);
}

void DailyStatisticsManager::AddSpending(SpendingKind kind, float amount) {
  // Only labels money that OnMoneyUpdated counts; totalSpending is not touched here, or it would
  // be counted twice.
  if (!std::isfinite(amount) || amount <= 0.f) return;
  (kind == SpendingKind::Orders ? orders_ : staffAndServices_) += amount;
}

void DailyStatisticsManager::AddSale(int productID, float revenue) {
  if (!std::isfinite(revenue)) return;
  // The first sale of a product creates its entry; the map keeps entries in id order, which is
  // also their order in the day record.
  ProductSales& s = sales_[productID];
  s.productID = productID;
  s.units += 1;
  s.revenue += revenue;
}

void DailyStatisticsManager::AddLeftCustomer(LeaveReason reason) {
  const int i = static_cast<int>(reason);
  // The enum's order is the index order, and CurrentRecord reads the same four slots back by
  // number.
  if (i >= 0 && i < 4) ++left_[i];
}

const std::vector<DayRecord>& DailyStatisticsManager::History() const {
  // Static, so the returned reference stays valid after the call.
  static const std::vector<DayRecord> kNone;
  return SaveController::Instance ? SaveController::Instance->Progression.DayHistory : kNone;
}

DayRecord DailyStatisticsManager::CurrentRecord() const {
  DayRecord d;
  const int day = DayNightManager::Instance ? DayNightManager::Instance->CurrentDay() : 0;
  // The record carries the day before the counter's: counter 5 records day 4, and 0 stays 0.
  d.day = std::max(0, day - 1);
  d.revenue = totalRevenues;
  d.spending = totalSpending;
  // The named kinds are capped so that the three parts never exceed the total: spending 100 with
  // 70 reported for orders and 50 for staff gives 70, 30 and other 0.
  d.orders = std::min(orders_, totalSpending);
  d.staffAndServices = std::min(staffAndServices_, totalSpending - d.orders);
  d.otherSpending = std::max(0.f, totalSpending - d.orders - d.staffAndServices);
  d.rentAndTax = rent + tax;
  d.customers = totalCustomers;
  d.leftTooExpensive = left_[0];
  d.leftOutOfStock = left_[1];
  d.leftQueueFull = left_[2];
  d.leftOther = left_[3];
  d.storeLevel = SaveController::Instance ? SaveController::Instance->Progression.StoreLevel : 1;
  d.cash = MoneyController::Instance ? MoneyController::Instance->Money() : 0.f;
  d.closingCash = d.cash;
  d.products.reserve(sales_.size());
  for (const auto& [id, sale] : sales_) d.products.push_back(sale);
  return d;
}

void DailyStatisticsManager::ComputeStatistics() {
  const int day = DayNightManager::Instance ? DayNightManager::Instance->CurrentDay() : 0;
  rent = CurrentRent();
  tax = day < TAX_FREE_DAYS ? 0.f : totalRevenues * TAX_PERCENTAGE;
  // Opening 500, spending 120, revenues 300, rent 50 and tax 30 give 600.
  balance = yesterdayBalance - totalSpending + totalRevenues - rent - tax;
  refund = std::max(rent + tax, MIN_REFUND);
}

void DailyStatisticsManager::UpdateBalance(bool shouldRefund) {
  const float r = shouldRefund ? refund : 0.f;
  // Taken before the charge, so cash shows the amount before it and the charge stays out of the
  // record's spending; closingCash is filled in afterwards.
  DayRecord record = CurrentRecord();
  record.rentAndTax = std::max(0.f, rent + tax - r);
  MoneyController* money = MoneyController::Instance;
  // The minimum refund can exceed the charges: rent 2 without tax and a refund of 5 pays out 3,
  // while the record shows 0 charged.
  if (money) money->UpdateMoney(-(rent + tax - r));
  yesterdayBalance = money ? money->Money() : 0.f;
  record.closingCash = yesterdayBalance;
  if (SaveController* save = SaveController::Instance) {
    std::vector<DayRecord>& history = save->Progression.DayHistory;
    history.push_back(std::move(record));
    // The oldest days go first, from the front, so the newest record is still at the back for the
    // event.
    if (history.size() > std::size_t(SaveLimits::MaxHistoryDays))
      history.erase(history.begin(), history.end() - SaveLimits::MaxHistoryDays);
    // Raised before the reset below, so listeners can still read the period's totals. Without a
    // save nothing is recorded or raised.
    OnDayRecorded.Raise(history.back());
  }
  // Resetting after the charge also clears whatever it added to the totals; yesterdayBalance
  // already includes it.
  orders_ = 0.f;
  staffAndServices_ = 0.f;
  for (int& n : left_) n = 0;
  sales_.clear();
  totalCustomers = 0;
  totalSpending = 0.f;
  totalRevenues = 0.f;
  rent = 0.f;
  tax = 0.f;
  balance = 0.f;
  refund = 0.f;
}

}  // namespace tb
