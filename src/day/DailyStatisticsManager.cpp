#include "day/DailyStatisticsManager.h"

#include <algorithm>
#include <cmath>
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
  }
}

void DailyStatisticsManager::OnDestroy() {
  script_.clear();
}

void DailyStatisticsManager::OnMoneyUpdated(float amount) {
  if (!std::isfinite(amount)) return;
  if (amount > 0.f)
    totalRevenues += amount;
  else
    totalSpending += std::fabs(amount);
}

void DailyStatisticsManager::ComputeStatistics() {
  const int day = DayNightManager::Instance ? DayNightManager::Instance->CurrentDay() : 0;
  rent = CurrentRent();
  tax = day < TAX_FREE_DAYS ? 0.f : totalRevenues * TAX_PERCENTAGE;
  balance = yesterdayBalance - totalSpending + totalRevenues - rent - tax;
  refund = std::max(rent + tax, MIN_REFUND);
}

void DailyStatisticsManager::UpdateBalance(bool shouldRefund) {
  const float r = shouldRefund ? refund : 0.f;
  MoneyController* money = MoneyController::Instance;
  if (money) money->UpdateMoney(-(rent + tax - r));
  yesterdayBalance = money ? money->Money() : 0.f;
  totalCustomers = 0;
  totalSpending = 0.f;
  totalRevenues = 0.f;
  rent = 0.f;
  tax = 0.f;
  balance = 0.f;
  refund = 0.f;
}

}  // namespace tb
