#include "core/PaymentUtility.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/Random.h"
#include "platform/core/World.h"

namespace tb {

namespace {

Random& WorldRandom() {
  static Random fallback(1);
  World* world = World::Current();
  return world ? world->random() : fallback;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

float PaymentUtility::GenerateRandomPayment(float totalAmount) { return GenerateRandomPayment(totalAmount, WorldRandom()); }

float PaymentUtility::GenerateRandomPayment(float totalAmount, Random& random) {
  if (!std::isfinite(totalAmount)) return 0.f;
  const float r = random.Value();
  if (r <= ExactPaymentChance || totalAmount < 0.f) return totalAmount;
  const float note = GetRandomBanknote(random);
  // The smallest multiple of the note strictly above the total: a total that is a multiple of the
  // note itself still gets one more note (40.00 with a 20 -> 60.00).
  return note + (totalAmount - std::fmod(totalAmount, note));
}

float PaymentUtility::GetRandomBanknote() { return GetRandomBanknote(WorldRandom()); }

float PaymentUtility::GetRandomBanknote(Random& random) {
  const int i = random.Range(0, static_cast<int>(BanknoteDenominationArray.size()));
  return BanknoteDenominationArray[static_cast<std::size_t>(i)];
}

float PaymentUtility::Round(float amount) {
  if (!std::isfinite(amount)) return amount;
  // The float's own value in cents, to nearest with ties to even (the default rounding mode).
  const double cents = std::nearbyint(static_cast<double>(amount) * 100.0);
  return static_cast<float>(cents / 100.0);
}

std::optional<float> PaymentUtility::ParseAmount(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Digits must follow the sign: from_chars would also read "inf", "nan" and a second sign.
  if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.')) return std::nullopt;
  double value = 0.0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
  return static_cast<float>(negative ? -value : value);
}

}  // namespace tb
