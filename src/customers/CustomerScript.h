// The customers' script queries (private to the customers folder).
//   customers [ID]     every customer in the store (or one): state, position, shopping list,
//                      purchases, payment type, bubble text, counter and queue spot
//   customerCount      the count, the limit in force, the spawn interval and counter
#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Event.h"

namespace tb {

class Customer;
class CustomerController;
class ScriptRegistry;

namespace customer_script {

const char* StateName(int state);
nlohmann::json CustomerJson(const Customer& customer);
std::vector<Subscription> Register(ScriptRegistry& registry, CustomerController& controller);

}  // namespace customer_script
}  // namespace tb
