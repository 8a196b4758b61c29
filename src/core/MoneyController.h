// MoneyController: the one place where cash and energy change.
//
// It keeps nothing itself: Money and Energy read and write ProgressionContainer (through
// SaveController) on every access, so the balances are saved with the rest of the progress.
// Every change raises OnMoneyUpdated / OnEnergyUpdated with the signed amount, after the balance has
// changed; a change of exactly 0 raises nothing. There is no clamping: a debit larger than the
// balance leaves it negative.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "core/SaveData.h"

#include <vector>

namespace tb {

class MoneyController : public SingletonComponent<MoneyController> {
 public:
  float Money() const;
  void SetMoney(float value);
  int Energy() const;
  void SetEnergy(int value);

  // True when `amount` <= Money.
  bool HasMoney(float amount) const;
  // Adds `amount` (negative for a debit) and raises OnMoneyUpdated. Amounts that are not finite
  // numbers are ignored, so a bad value can never wipe the balance.
  void UpdateMoney(float amount);
  // True when Energy >= `amount`.
  bool HasEnergy(int amount) const;
  void UpdateEnergy(int amount);

  Event<float> OnMoneyUpdated;
  Event<int> OnEnergyUpdated;

  // Registers the "cash" and "energy" script queries when a script runs.
  void Start() override;

 private:
  ProgressionContainer& progression() const;
  // Used only when no SaveController exists, so the game never dereferences nothing.
  mutable ProgressionContainer detached_;
  std::vector<Subscription> queries_;
};

}  // namespace tb
