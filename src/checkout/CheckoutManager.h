// CheckoutManager: the registry of counters and hired cashiers. It picks the counter a customer
// joins (the first with a free queue spot, in registration order) and the counter a new cashier
// takes (the first without one).
//
// Create it with the scene's counters (their objects already built):
//   game->AddComponent<CheckoutManager>(std::vector<Checkout*>{counterA, counterB});
// HasCashier is the saved flag ProgressionContainer.HasCashier. Hiring (and bringing a saved
// game's cashier back) belongs to the staff, which sit above the counters.
#pragma once

#include <vector>

#include "customers/CheckoutCounters.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace tb {

class Checkout;

class CheckoutManager : public SingletonComponent<CheckoutManager>, public ICheckoutCounters {
 public:
  explicit CheckoutManager(std::vector<Checkout*> defaultCheckouts = {});

  std::vector<Checkout*> defaultCheckoutArray;

  // A counter checked a customer out (raised by the counter once the customer leaves it).
  Event<> OnCheckoutCompleted;

  // The first registered counter with a free queue spot; null when every queue is full.
  Checkout* GetAvailableCheckout() const;
  // The same, for the customers (the manager registers itself with the CustomerController).
  ICheckoutCounter* GetAvailableCounter() const override;
  std::vector<ICheckoutCounter*> AllCounters() const override;
  // The first registered counter without a cashier; null when none.
  Checkout* GetCheckoutWithNoCashier() const;
  bool IsCheckoutWithNoCashier() const { return GetCheckoutWithNoCashier() != nullptr; }
  bool IsCheckoutAvailable() const { return GetAvailableCheckout() != nullptr; }
  void AddCheckout(Checkout* checkout);
  void RemoveCheckout(Checkout* checkout);
  const std::vector<Checkout*>& CheckoutList() const { return checkoutList; }

  // --- Cashiers ----------------------------------------------------------------------------------
  // The saved flag (false when there is no saved game).
  bool HasCashier() const;
  void SetHasCashier(bool value);
  // Clears the flag: no cashier is hired any more (the staff send theirs home).
  void FireAllCashiers();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  std::vector<Checkout*> checkoutList;
  bool detachedHasCashier_ = false;  // the flag when there is no saved game
  std::vector<Subscription> script_;  // script queries and actions
};

}  // namespace tb
