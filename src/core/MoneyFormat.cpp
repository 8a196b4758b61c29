/*
 * Turns amounts into dollar texts. Format and Fixed convert to whole cents, pick the sign from
 * that integer and pass the magnitude to Digits, so -0.004 becomes 0 cents and prints without a
 * minus.
 */
#include "core/MoneyFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tb::money {
namespace {

// Whole cents, halves away from zero; 0 for what is not a finite number.
long long Cents(double amount) { return std::isfinite(amount) ? std::llround(amount * 100.0) : 0; }

// Expects cents to be non-negative, since a negative remainder would put a minus sign after the
// decimal point.
std::string Digits(long long cents, bool separators) {
  const std::string whole = std::to_string(cents / 100);
  std::string out;
  out.reserve(whole.size() + whole.size() / 3 + 3);
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A comma precedes a digit when the digits left are a multiple of three: 1234567 gets them at
    // i = 1 and i = 4.
    if (separators && i > 0 && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  char frac[8];
  std::snprintf(frac, sizeof frac, ".%02lld", cents % 100);
  return out + frac;
}

}  // namespace

std::string Format(double amount) {
  const long long cents = Cents(amount);
  return (cents < 0 ? "-$" : "$") + Digits(std::llabs(cents), true);
}

std::string Fixed(double amount) {
  const long long cents = Cents(amount);
  return (cents < 0 ? "$-" : "$") + Digits(std::llabs(cents), false);
}

std::string General(float amount) {
  if (!std::isfinite(amount)) amount = 0.f;
  char buf[64];
  // Without a precision argument, to_chars writes the shortest digits that read back as the same
  // float, so 2.5 has no trailing zero.
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, amount, std::chars_format::fixed);
  return "$" + std::string(buf, ec == std::errc() ? ptr : buf);
}

}  // namespace tb::money
