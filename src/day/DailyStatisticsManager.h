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
//   UpdateBalance(refund)   charges Rent + Tax (less Refund when refunded), then starts a new period
#pragma once

#include <vector>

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
  Subscription moneyUpdated_;
  std::vector<Subscription> script_;  // script queries and actions
};

}  // namespace tb
