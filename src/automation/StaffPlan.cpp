/*
 * Collects the staffing picture from the managers and picks at most one hire from it. ReadStaff
 * fills a StaffView and NextHire decides from that view alone, with no manager involved. A missing
 * manager is recorded as no room or no free counter, which rules out the hire.
 */
#include "automation/StaffPlan.h"

#include <algorithm>

#include "automation/OrderPlan.h"
#include "checkout/CheckoutManager.h"
#include "core/MoneyController.h"
#include "portal/OrderPortalUI.h"
#include "progression/StoreLevelController.h"
#include "staff/RestockerManager.h"
#include "staff/ServiceController.h"

namespace tb::pilot {

std::optional<ServiceType> NextHire(const StaffView& v) {
  // The cash left after a hire must keep the rent reserve and a day of stock.
  auto affordable = [&v](int cost) { return v.cash - float(cost) >= v.reserve + STOCK_MARGIN; };
  // With a cost of 100 and a reserve of 35, the cash must be at least 215.
  const bool restocker = v.restockerRoom && affordable(v.restockerCost);
  if (restocker && v.restockers < 1 && v.level >= v.levelRestocker) return ServiceType::HireRestocker;
  if (v.cashiers < 1 && v.counterFree && v.level >= v.levelCashier && affordable(v.cashierCost)) return ServiceType::HireCashier;
  // Reached also when a cashier is wanted but cannot be hired yet, so that does not hold up the
  // second restocker. The higher level applies: a row asking for 7 overrides the 5.
  if (restocker && v.restockers < 2 && v.level >= std::max(v.levelRestocker, SECOND_RESTOCKER_LEVEL))
    return ServiceType::HireRestocker;
  return std::nullopt;
}

namespace {

// The level a services row asks for, as the page shows it.
int RowLevel(ServiceType type) {
  // The portal's own row takes precedence; the default rows serve until it exists.
  if (OrderPortalUI* portal = OrderPortalUI::Instance)
    if (const ServicePurchaseSingleUI* row = portal->manageTabUI.ServiceRow(type)) return row->requiredLevel;
  for (const auto& [t, level] : ServicePurchaseSingleUI::DefaultRows())
    if (t == type) return level;
  return 1;
}

}  // namespace

StaffView ReadStaff() {
  StaffView v;
  if (StoreLevelController::Instance) v.level = StoreLevelController::Instance->StoreLevel();
  if (MoneyController::Instance) v.cash = MoneyController::Instance->Money();
  v.reserve = RentReserve();
  if (RestockerManager* r = RestockerManager::Instance) {
    v.restockers = r->RestockerCount();
    v.restockerRoom = r->CanGetRestocker();
  } else {
    v.restockerRoom = false;
  }
  if (CheckoutManager* c = CheckoutManager::Instance) {
    v.cashiers = int(c->CashierList().size());
    // Only one cashier comes back with a saved game: the store's flag stands for all of them.
    if (c->HasCashier()) v.cashiers = std::max(v.cashiers, 1);
    // A free counter alone is not enough: without a spawner no cashier is considered.
    v.counterFree = c->IsCheckoutWithNoCashier() && bool(c->cashierSpawner);
  } else {
    v.counterFree = false;
  }
  if (ServiceController* s = ServiceController::Instance) {
    v.restockerCost = s->GetServiceCost(ServiceType::HireRestocker);
    v.cashierCost = s->GetServiceCost(ServiceType::HireCashier);
  } else {
    // Must come after the manager blocks above, which would otherwise set these flags again.
    v.restockerRoom = v.counterFree = false;  // no services page
  }
  v.levelRestocker = RowLevel(ServiceType::HireRestocker);
  v.levelCashier = RowLevel(ServiceType::HireCashier);
  return v;
}

// Counts listed cashiers only, without the minimum of one that ReadStaff takes from HasCashier.
int StaffEmployed() {
  int n = 0;
  if (RestockerManager::Instance) n += RestockerManager::Instance->RestockerCount();
  if (CheckoutManager::Instance) n += int(CheckoutManager::Instance->CashierList().size());
  return n;
}

}  // namespace tb::pilot
