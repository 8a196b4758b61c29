/*
 * Looks up the names of interaction kinds, and switches interactions on or off with an
 * announcement.
 */
#include "interaction/Interaction.h"

namespace tb {

std::string_view InteractionTypeName(InteractionType type) {
  static constexpr std::string_view kNames[kInteractionTypeCount] = {
      "Box", "Furniture", "Checkout", "Computer", "StoreStatusSign", "Radio", "Newspaper", "Cashier", "Restocker"};
  const int i = static_cast<int>(type);
  return i >= 0 && i < kInteractionTypeCount ? kNames[i] : std::string_view{};
}

void Interaction::SetEnabled(bool enabled) {
  // Switched first, so listeners already see the new state when the event arrives.
  Component::SetEnabled(enabled);
  if (enabled)
    OnInteractionStarted.Raise();
  else
    OnInteractionEnd.Raise();
}

}  // namespace tb
