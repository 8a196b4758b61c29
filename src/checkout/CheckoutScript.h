// The checkout's script queries and actions (private to the checkout folder).
//   checkouts                   every counter: state, queue, units, amounts, change stack, till
//   checkout [INDEX]            one counter (default: the one the player serves, else the first)
//   checkoutScreen              the player's screen: panels, give text and colour, terminal, autopay
//   scan [all]                  taps the next unit waiting on the player's counter (or every one)
//   takePayment                 taps what the head customer holds out
#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Event.h"

namespace tb {

class Checkout;
class CheckoutInteraction;
class CheckoutInteractionUI;
class CheckoutManager;
class ScriptRegistry;

namespace checkout_script {

nlohmann::json CheckoutJson(const Checkout& checkout, int index);
const char* StateName(int state);

std::vector<Subscription> Register(ScriptRegistry& registry, CheckoutManager& manager);
std::vector<Subscription> Register(ScriptRegistry& registry, CheckoutInteraction& interaction);
std::vector<Subscription> Register(ScriptRegistry& registry, CheckoutInteractionUI& screen);

}  // namespace checkout_script
}  // namespace tb
