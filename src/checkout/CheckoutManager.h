// CheckoutManager: the registry of counters and hired cashiers. It picks the counter a customer
// joins (the first with a free queue spot, in registration order) and the counter a new cashier
// takes (the first without one).
//
// Create it with the scene's counters (their objects already built):
//   game->AddComponent<CheckoutManager>(std::vector<Checkout*>{counterA, counterB});
// HasCashier is the saved flag ProgressionContainer.HasCashier; a saved game with it set gets its
// cashier back in the start step.
//
// The cashiers themselves are staff (src/staff, which builds on the counters): the registry knows
// them as CheckoutCashier and gets new ones through `cashierSpawner`, which the staff's
// CashierGenerator sets when it is created.
#pragma once

#include <functional>
#include <vector>

#include "customers/CheckoutCounters.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace tb {

class Checkout;

// What the registry asks of a hired cashier.
class CheckoutCashier {
 public:
  virtual ~CheckoutCashier() = default;
  virtual void AssignCheckout(Checkout* checkout) = 0;
  // Asks it to quit (it finishes the sale in progress first).
  virtual void TryFire() = 0;
};

class CheckoutManager : public SingletonComponent<CheckoutManager>, public ICheckoutCounters {
 public:
  explicit CheckoutManager(std::vector<Checkout*> defaultCheckouts = {});

  std::vector<Checkout*> defaultCheckoutArray;
  // Makes a cashier standing at the pose (set by the staff's CashierGenerator); none: no cashiers.
  std::function<CheckoutCashier*(const Vec3&, const Quat&)> cashierSpawner;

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
  // Hires: sets the flag, gives the first counter without a cashier to a new cashier. Nothing when
  // every counter has one or the game has no cashiers.
  void SpawnCashier();
  // The cashier quit: the flag clears and the counter is the player's again.
  void RemoveCashier(CheckoutCashier* cashier, Checkout* checkout);
  // Asks every cashier to quit (each finishes its sale first) and clears the flag.
  void FireAllCashiers();
  const std::vector<CheckoutCashier*>& CashierList() const { return cashierList; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  std::vector<Checkout*> checkoutList;
  std::vector<CheckoutCashier*> cashierList;
  bool detachedHasCashier_ = false;  // the flag when there is no saved game
  std::vector<Subscription> script_;  // script queries and actions
};

}  // namespace tb
