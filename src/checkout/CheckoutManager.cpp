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
}

void CheckoutManager::OnDestroy() {
  if (CustomerController::Instance && CustomerController::Instance->checkoutCounters == this)
    CustomerController::Instance->checkoutCounters = nullptr;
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

void CheckoutManager::FireAllCashiers() { SetHasCashier(false); }

}  // namespace tb
