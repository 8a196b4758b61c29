// PaymentUtility: what a cash customer hands over, and the till's arithmetic.
//
//   PaymentUtility::GenerateRandomPayment(23.45f)  -> 23.45 (exact, chance 0.3), else the smallest
//                                                     multiple of a drawn note above the total
//                                                     (20 -> 40.00, 5 -> 25.00, 100 -> 100.00)
//   PaymentUtility::GetRandomBanknote()            -> one of 1, 1, 5, 5, 10, 20, 50, 100
//
// Draws use the world's random source (World::Current()), or the one handed in.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tb {

class Random;

class PaymentUtility {
 public:
  static constexpr float ExactPaymentChance = 0.3f;
  static constexpr std::array<float, 8> BanknoteDenominationArray{1.f, 1.f, 5.f, 5.f, 10.f, 20.f, 50.f, 100.f};

  // The sum a cash customer hands over for `totalAmount` (not rounded; the counter rounds it).
  // A total that is not a finite, non-negative number is handed over as it is (0 when not finite).
  static float GenerateRandomPayment(float totalAmount);
  static float GenerateRandomPayment(float totalAmount, Random& random);
  // One element of BanknoteDenominationArray, uniformly.
  static float GetRandomBanknote();
  static float GetRandomBanknote(Random& random);

  // An amount rounded to 2 decimals with halves to even, as the till stores every amount.
  static float Round(float amount);
  // The terminal's reading of typed text: a floating-point number in the invariant format
  // (decimal point '.', blanks around it, a leading sign and an exponent accepted). None when the
  // text is not a number, or not a finite one.
  static std::optional<float> ParseAmount(std::string_view text);
};

}  // namespace tb
