/*
 * Turns the sale's stage and payment type into one line of advice, and words the gap between
 * change given and change due; it reads the counter without altering it.
 */
#include "checkout/CheckoutGuide.h"

#include <cmath>

#include "checkout/Checkout.h"
#include "kit/HudStyle.h"
#include "core/MoneyFormat.h"

namespace tb::checkout_guide {

namespace {

// Whole cents, so 16.549999 and 16.55 are the same amount.
long long Cents(float amount) { return std::isfinite(amount) ? std::llround(static_cast<double>(amount) * 100.0) : 0; }

}  // namespace

std::string HintFor(const Checkout& counter) {
  const bool card = counter.GetPaymentType() == PaymentType::Card;
  switch (counter.CurrentState()) {
    case Checkout::State::Waiting:
    case Checkout::State::Scanning:
      if (counter.ProductCount() <= 0) return "Wait for a customer at the counter";
      return "Tap each item to scan it (" + std::to_string(counter.ProductCount()) + " left)";
    case Checkout::State::Prompt:
      return card ? "Tap the customer's card to take it" : "Tap the customer's cash to take it";
    case Checkout::State::Payment: {
      if (card) return "Key in " + money::Format(counter.TotalAmount()) + " on the terminal, then OK";
      // ShownGiveAmount follows the till's give text, so the hint agrees with what the player sees
      // while a piece is still on its way back to the drawer.
      const long long due = Cents(counter.ChangeAmount()), given = Cents(counter.ShownGiveAmount());
      if (given < due) return "Give " + money::Format(counter.ChangeAmount()) + ": tap the notes and coins, then OK";
      // Reached once enough is given: with nothing due but a note already laid down, the last line
      // applies instead.
      if (due <= 0 && given == 0) return "No change due: press OK";
      return "Press OK to finish the sale";
    }
  }
  return {};
}

std::string ChangeOffText(float changeDue, float given) {
  // Given 43.90 against 44.30 due is 4390 - 4430 = -40, hence "Short by" 0.40.
  const long long off = Cents(given) - Cents(changeDue);
  if (off == 0) return {};
  const float amount = static_cast<float>(std::llabs(off)) / 100.f;
  return (off < 0 ? "Short by " : "Over by ") + money::Format(amount);
}

}  // namespace tb::checkout_guide
