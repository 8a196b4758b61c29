/*
 * Holds the counters in registration order and answers searches by walking that list from the
 * front. Awake fills it from the constructor's counters, so Start can already hand the manager to
 * the CustomerController, register the script queries and respawn a saved cashier. Hiring keeps
 * three records in step: the saved flag, the counter's own flag and cashierList.
 */
#include "checkout/CheckoutManager.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "checkout/Checkout.h"
#include "checkout/CheckoutScript.h"
#include "core/SaveController.h"
#include "customers/CustomerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"


namespace tb {

CheckoutManager::CheckoutManager(std::vector<Checkout*> defaultCheckouts) : defaultCheckoutArray(std::move(defaultCheckouts)) {}

void CheckoutManager::Awake() {
  for (Checkout* checkout : defaultCheckoutArray) AddCheckout(checkout);
}

void CheckoutManager::Start() {
  if (CustomerController::Instance) CustomerController::Instance->checkoutCounters = this;
  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    script_ = checkout_script::Register(*reg, *this);
  }
  // A saved game with a hired cashier gets it back.
  if (HasCashier() && IsCheckoutWithNoCashier()) SpawnCashier();
}

void CheckoutManager::OnDestroy() {
  // Clears the link only while it still points here, so another manager that has registered since
  // keeps its place.
  if (CustomerController::Instance && CustomerController::Instance->checkoutCounters == this)
    CustomerController::Instance->checkoutCounters = nullptr;
  // The script queries hold a raw pointer to this manager, so their subscriptions must not outlive
  // it.
  script_.clear();
}

Checkout* CheckoutManager::GetAvailableCheckout() const {
  for (Checkout* checkout : checkoutList)
    if (checkout && checkout->IsAvailable()) return checkout;
  return nullptr;
}

ICheckoutCounter* CheckoutManager::GetAvailableCounter() const { return GetAvailableCheckout(); }

std::vector<ICheckoutCounter*> CheckoutManager::AllCounters() const { return {checkoutList.begin(), checkoutList.end()}; }

Checkout* CheckoutManager::GetCheckoutWithNoCashier() const {
  for (Checkout* checkout : checkoutList)
    if (checkout && !checkout->HasCashier()) return checkout;
  return nullptr;
}

void CheckoutManager::AddCheckout(Checkout* checkout) {
  // Null and already listed counters are ignored, so a counter appears once and keeps its first
  // position in the search order.
  if (!checkout || std::find(checkoutList.begin(), checkoutList.end(), checkout) != checkoutList.end()) return;
  checkoutList.push_back(checkout);
}

void CheckoutManager::RemoveCheckout(Checkout* checkout) { std::erase(checkoutList, checkout); }

// --- Cashiers -----------------------------------------------------------------------------------

bool CheckoutManager::HasCashier() const {
  return SaveController::Instance ? SaveController::Instance->Progression.HasCashier : detachedHasCashier_;
}

void CheckoutManager::SetHasCashier(bool value) {
  if (SaveController::Instance)
    SaveController::Instance->Progression.HasCashier = value;
  else
    detachedHasCashier_ = value;
}

void CheckoutManager::SpawnCashier() {
  Checkout* checkout = GetCheckoutWithNoCashier();
  if (!checkout || !cashierSpawner) return;
  Transform* spot = checkout->CashierTransform();
  CheckoutCashier* cashier = cashierSpawner(spot->Position(), spot->Rotation());
  // Both flags change only once a cashier exists, so a null from the spawner leaves the counter
  // free.
  if (!cashier) return;
  SetHasCashier(true);
  checkout->SetHasCashier(true);
  cashier->AssignCheckout(checkout);
  cashierList.push_back(cashier);
}

void CheckoutManager::RemoveCashier(CheckoutCashier* cashier, Checkout* checkout) {
  SetHasCashier(false);
  std::erase(cashierList, cashier);
  if (checkout) checkout->SetHasCashier(false);
}

void CheckoutManager::FireAllCashiers() {
  // Loops over a copy, because a cashier leaving through RemoveCashier erases itself from
  // cashierList, which would invalidate a loop over the list itself.
  const std::vector<CheckoutCashier*> cashiers = cashierList;
  for (CheckoutCashier* cashier : cashiers)
    if (cashier) cashier->TryFire();
  SetHasCashier(false);
}

}  // namespace tb
