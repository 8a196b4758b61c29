// MoneyController: the one place where cash and energy change.
//
// It keeps nothing itself: Money and Energy read and write ProgressionContainer (through
// SaveController) on every access, so the balances are saved with the rest of the progress.
// Every change raises OnMoneyUpdated / OnEnergyUpdated with the signed amount, after the balance has
// changed; a change of exactly 0 raises nothing. There is no clamping: a debit larger than the
// balance leaves it negative.
//
// Cash and prices are float amounts (as the saved games hold them), so sums of them miss their
// decimal value by a hair: 40 - 14.40 is 25.599998 while 8 x 3.20 is 25.600000. Every decision
// whether the player can pay compares whole cents (ToCents), never the raw floats.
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

  // True when `amount` <= Money, compared in whole cents. An amount that is not a finite number
  // is never affordable.
  bool HasMoney(float amount) const;
  // The amount in whole cents, halves away from zero (0 for an amount that is not finite).
  static long long ToCents(double amount);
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
