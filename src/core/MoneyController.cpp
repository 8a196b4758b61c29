/*
 * Reads and changes the cash and energy held in the progression container. The Update methods
 * store the new balance through the setters and then raise the event, while the setters alone
 * notify nobody. Affordability of cash is decided in whole cents, and energy is compared directly
 * as integers.
 */
#include "core/MoneyController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/SaveController.h"
#include "platform/script/ScriptRegistry.h"

namespace tb {

// Resolved again on each access, so a balance built up in detached_ is not carried over once a
// SaveController exists.
ProgressionContainer& MoneyController::progression() const {
  return SaveController::Instance ? SaveController::Instance->Progression : detached_;
}

float MoneyController::Money() const { return progression().Money; }
void MoneyController::SetMoney(float value) { progression().Money = value; }
int MoneyController::Energy() const { return progression().Energy; }
void MoneyController::SetEnergy(int value) { progression().Energy = value; }

long long MoneyController::ToCents(double amount) {
  if (!std::isfinite(amount)) return 0;
  // Far beyond any balance the game reaches; keeps llround within range.
  constexpr double kLimit = 1e15;
  // The clamped amount times 100 is at most 1e17, which fits in a long long.
  return std::llround(std::clamp(amount, -kLimit, kLimit) * 100.0);
}

bool MoneyController::HasMoney(float amount) const {
  if (!std::isfinite(amount)) return false;
  // A balance of 25.599998 and a price of 25.60 both become 2560 cents, so the purchase is allowed
  // where comparing the floats would refuse it.
  return ToCents(amount) <= ToCents(Money());
}

void MoneyController::UpdateMoney(float amount) {
  if (amount == 0.f || !std::isfinite(amount)) return;
  SetMoney(Money() + amount);
  OnMoneyUpdated.Raise(amount);
}

bool MoneyController::HasEnergy(int amount) const { return Energy() >= amount; }

void MoneyController::UpdateEnergy(int amount) {
  if (amount == 0) return;
  // Summing in long long avoids signed overflow. The stored balance saturates at the int limits,
  // but the event still carries the requested amount.
  const long long sum = static_cast<long long>(Energy()) + amount;
  SetEnergy(static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
  OnEnergyUpdated.Raise(amount);
}

void MoneyController::Start() {
  ScriptRegistry* registry = ScriptRegistry::Of(world());
  if (!registry) return;
  // The callback captures this, so it must not run after the controller is destroyed.
  queries_.push_back(registry->RegisterQuery("cash", [this](const std::vector<std::string>&) { return nlohmann::json(Money()); }));
  queries_.push_back(registry->RegisterQuery("energy", [this](const std::vector<std::string>&) { return nlohmann::json(Energy()); }));
}

}  // namespace tb
