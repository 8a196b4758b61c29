/*
 * Lets scripts read the customers as JSON through two queries, one for the customers themselves
 * and one for the spawning figures. Register binds both to the given controller and returns their
 * subscriptions, which the caller must keep for as long as the queries should answer. CustomerJson
 * builds the record of a single customer.
 */
#include "customers/CustomerScript.h"

#include <string>

#include <nlohmann/json.hpp>

#include "customers/CheckoutCounters.h"
#include "customers/Customer.h"
#include "customers/CustomerController.h"
#include "platform/core/GameObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/script/ScriptRegistry.h"

namespace tb::customer_script {

namespace {

nlohmann::json ListJson(const std::vector<CartProductQuantity>& list) {
  nlohmann::json out = nlohmann::json::array();
  for (const CartProductQuantity& e : list) out.push_back({{"id", e.productID}, {"quantity", e.quantity}});
  return out;
}

}  // namespace

// The table is indexed by the state's number, so its order must match the enum: 2 gives
// "MoveToStore". A new state needs a name here and a higher bound, or it reads as empty.
const char* StateName(int state) {
  static constexpr const char* kNames[] = {"None", "Idle", "MoveToStore", "MoveToDisplaySlot", "MoveToCheckout", "MoveToExit"};
  return state >= 0 && state < 6 ? kNames[state] : "";
}

nlohmann::json CustomerJson(const Customer& c) {
  const Vec3 p = c.transform().Position();
  nlohmann::json j{{"id", c.id},
                   {"state", StateName(static_cast<int>(c.CurrentState()))},
                   {"position", {p.x, p.y, p.z}},
                   {"list", ListJson(c.ShoppingList())},
                   {"purchases", ListJson(c.PurchaseList())},
                   {"paymentType", std::string(EnumName(c.GetPaymentType()))},
                   {"countedOut", c.CountedOut()},
                   {"blocked", c.IsBlocked()}};
  if (const NavMeshAgent* a = c.gameObject().GetComponent<NavMeshAgent>()) {
    const Vec3 d = a->destination();
    // Null means an agent without a path; for a figure with no agent both keys are missing.
    j["destination"] = a->hasPath() ? nlohmann::json{d.x, d.y, d.z} : nlohmann::json();
    j["stopped"] = a->isStopped;
  }
  const std::string bubble = c.MessageText();
  j["bubble"] = bubble.empty() ? nlohmann::json() : nlohmann::json(bubble);
  // The checkout is reported as its index in AllCounters; -1 stands for none and becomes null
  // below.
  int counter = -1;
  if (CustomerController::Instance && CustomerController::Instance->checkoutCounters && c.GetCheckout()) {
    const auto list = CustomerController::Instance->checkoutCounters->AllCounters();
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i] == c.GetCheckout()) counter = static_cast<int>(i);
  }
  j["checkout"] = counter >= 0 ? nlohmann::json(counter) : nlohmann::json();
  return j;
}

std::vector<Subscription> Register(ScriptRegistry& registry, CustomerController& controller) {
  std::vector<Subscription> out;
  // The queries hold this plain pointer, so their subscriptions must be dropped before the
  // controller goes.
  CustomerController* cc = &controller;
  out.push_back(registry.RegisterQuery("customers", [cc](const std::vector<std::string>& args) {
    int only = -1;
    if (!args.empty()) {
      try {
        only = std::stoi(args[0]);
      } catch (...) {
        // Text that is not a number, or one too large for an int, gives null. A negative number
        // lists everyone, as if no argument were given.
        return nlohmann::json();
      }
    }
    nlohmann::json list = nlohmann::json::array();
    for (const Customer* c : cc->ActiveCustomers()) {
      // An id gives a single object instead of an array, and null when no active customer has it.
      if (only >= 0 && c->id == only) return CustomerJson(*c);
      if (only < 0) list.push_back(CustomerJson(*c));
    }
    return only >= 0 ? nlohmann::json() : list;
  }));
  out.push_back(registry.RegisterQuery("customerCount", [cc](const std::vector<std::string>&) {
    // The count can exceed the limit for a while after an advertised day ends.
    return nlohmann::json{{"count", cc->CustomerCount()},
                          {"limit", cc->CurrentMaxCustomersInStore()},
                          {"spawnTimer", cc->SpawnTimer()},
                          {"spawnCounter", cc->SpawnCounter()}};
  }));
  return out;
}

}  // namespace tb::customer_script
