#include "checkout/CheckoutManager.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "checkout/Checkout.h"
#include "checkout/CheckoutScript.h"
#include "core/SaveController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"

#if __has_include("staff/Cashier.h") && __has_include("staff/CashierGenerator.h")
#include "staff/Cashier.h"
#include "staff/CashierGenerator.h"
#define TB_CHECKOUT_HAS_CASHIERS 1
#endif

namespace tb {

CheckoutManager::CheckoutManager(std::vector<Checkout*> defaultCheckouts) : defaultCheckoutArray(std::move(defaultCheckouts)) {}

void CheckoutManager::Awake() {
  for (Checkout* checkout : defaultCheckoutArray) AddCheckout(checkout);
}

void CheckoutManager::Start() {
  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    script_ = checkout_script::Register(*reg, *this);
  }
  // A saved game with a hired cashier gets it back.
  if (HasCashier() && IsCheckoutWithNoCashier()) SpawnCashier();
}

void CheckoutManager::OnDestroy() {
  script_.clear();
}

Checkout* CheckoutManager::GetAvailableCheckout() const {
  for (Checkout* checkout : checkoutList)
    if (checkout && checkout->IsAvailable()) return checkout;
  return nullptr;
}

Checkout* CheckoutManager::GetCheckoutWithNoCashier() const {
  for (Checkout* checkout : checkoutList)
    if (checkout && !checkout->HasCashier()) return checkout;
  return nullptr;
}

void CheckoutManager::AddCheckout(Checkout* checkout) {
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
#ifdef TB_CHECKOUT_HAS_CASHIERS
  Checkout* checkout = GetCheckoutWithNoCashier();
  if (!checkout || !CashierGenerator::Instance) return;
  SetHasCashier(true);
  checkout->SetHasCashier(true);
  Transform* spot = checkout->CashierTransform();
  Cashier* cashier = CashierGenerator::Instance->SpawnCashier(spot->Position(), spot->Rotation());
  if (!cashier) return;
  cashier->AssignCheckout(checkout);
  cashierList.push_back(cashier);
#endif
}

void CheckoutManager::RemoveCashier(Cashier* cashier, Checkout* checkout) {
  SetHasCashier(false);
  std::erase(cashierList, cashier);
  if (checkout) checkout->SetHasCashier(false);
}

void CheckoutManager::FireAllCashiers() {
#ifdef TB_CHECKOUT_HAS_CASHIERS
  const std::vector<Cashier*> cashiers = cashierList;
  for (Cashier* cashier : cashiers)
    if (cashier) cashier->TryFire();
#endif
  SetHasCashier(false);
}

}  // namespace tb
