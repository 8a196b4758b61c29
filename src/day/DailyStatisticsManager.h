// DailyStatisticsManager: the day's takings, spending and customers, and the day's charges.
//
// Every change of cash counts (sales, orders, licences, hiring, bonuses, ads, loans): a gain adds
// to TotalRevenues, a loss to TotalSpending. TotalCustomers rises by one per completed checkout
// (the checkout calls AddCustomer). A period starts at start-up (YesterdayBalance = the loaded
// cash) and after each UpdateBalance; nothing of it is saved, so quitting before the day's charges
// were applied never charges them.
//
//   ComputeStatistics()     Rent = the current rent; Tax = 0 before day 4, else 10 % of the
//                           revenues; Balance = the expected cash after both; Refund = the larger
//                           of (Rent + Tax) and 5
//   UpdateBalance(refund)   charges Rent + Tax (less Refund when refunded), adds the finished day
//                           to the day history (saved, the last 365 days), then starts a new period
//
// The day history's detail is reported in by the subsystems above: what kind a spending was
// (AddSpending: the order portal, staff), what sold (AddSale: the checkout) and why a customer
// left without buying (AddLeftCustomer: the customers). Spending nobody named is "other".
#pragma once

#include <map>
#include <vector>

#include "core/SaveData.h"

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace tb {

class DailyStatisticsManager : public SingletonComponent<DailyStatisticsManager> {
 public:
  static constexpr float TAX_PERCENTAGE = 0.1f;
  // The first day (by the day counter) on which tax is charged.
  static constexpr int TAX_FREE_DAYS = 4;
  static constexpr float MIN_REFUND = 5.f;

  float YesterdayBalance() const { return yesterdayBalance; }
  void SetYesterdayBalance(float v) { yesterdayBalance = v; }
  int TotalCustomers() const { return totalCustomers; }
  void SetTotalCustomers(int v) { totalCustomers = v; }
  // One more customer served (a completed checkout).
  void AddCustomer() { ++totalCustomers; }
  float TotalSpending() const { return totalSpending; }
  void SetTotalSpending(float v) { totalSpending = v; }
  float TotalRevenues() const { return totalRevenues; }
  void SetTotalRevenues(float v) { totalRevenues = v; }
  float Rent() const { return rent; }
  void SetRent(float v) { rent = v; }
  float Tax() const { return tax; }
  void SetTax(float v) { tax = v; }
  float Balance() const { return balance; }
  void SetBalance(float v) { balance = v; }
  float Refund() const { return refund; }
  void SetRefund(float v) { refund = v; }

  // The rent due today: the base daily rent plus the daily rent of the last section bought.
  static float CurrentRent();

  enum class SpendingKind { Orders, StaffAndServices };
  enum class LeaveReason { TooExpensive, OutOfStock, QueueFull, Other };

  // `amount` (positive) of the period's spending was of this kind; call it with the cash change.
  void AddSpending(SpendingKind kind, float amount);
  // One unit of a product sold for `revenue`.
  void AddSale(int productID, float revenue);
  // A customer left without paying for anything.
  void AddLeftCustomer(LeaveReason reason);

  // The finished days, oldest first (the saved game's; empty without one).
  const std::vector<DayRecord>& History() const;
  // The period so far, as it would be recorded now (rent and tax as last computed).
  DayRecord CurrentRecord() const;
  // Raised after a finished day has been added to the history.
  Event<const DayRecord&> OnDayRecorded;

  void ComputeStatistics();
  void UpdateBalance(bool shouldRefund);

  void Start() override;
  void OnDestroy() override;

 private:
  void OnMoneyUpdated(float amount);

  float yesterdayBalance = 0.f;
  int totalCustomers = 0;
  float totalSpending = 0.f;
  float totalRevenues = 0.f;
  float rent = 0.f;
  float tax = 0.f;
  float balance = 0.f;
  float refund = 0.f;
  float orders_ = 0.f;
  float staffAndServices_ = 0.f;
  int left_[4] = {0, 0, 0, 0};
  std::map<int, ProductSales> sales_;
  Subscription moneyUpdated_;
  std::vector<Subscription> script_;  // script queries and actions
};

}  // namespace tb
