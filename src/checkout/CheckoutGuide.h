// CheckoutGuide: what the checkout screen tells a new player to do next as a sale moves on, and
// how far the change counted out is from the change due. The screen shows the hints during the
// tutorial and for the player's first GUIDED_SALES sales (Progression.GuidedSales).
//
//   no customer's items on the counter   "Wait for a customer at the counter"
//   items to scan                        "Tap each item to scan it (3 left)"
//   the payment held out                 "Tap the customer's cash to take it" (or card)
//   cash taken, change still due         "Give $44.30: tap the notes and coins, then OK"
//   cash taken, exact money              "No change due: press OK"
//   the change counted out (or more)     "Press OK to finish the sale"
//   card taken                           "Key in $4.35 on the terminal, then OK"
#pragma once

#include <string>

namespace tb {

class Checkout;

namespace checkout_guide {

// The player's sales that are guided by the hints.
inline constexpr int GUIDED_SALES = 5;

// The hint for the counter's sale as it stands now.
std::string HintFor(const Checkout& counter);
// "Short by $0.40" / "Over by $40.00" for change `given` against `changeDue`; "" when exact.
std::string ChangeOffText(float changeDue, float given);

}  // namespace checkout_guide
}  // namespace tb
