/*
 * Answers the script queries "staff" and "services" with JSON built afresh from the live world at
 * each call. Register puts the handlers into the registry and hands the subscriptions to the
 * caller to hold. The staff handler walks the Restocker and Cashier components and turns the
 * active ones into objects, using the state names and the index searches below. The handlers only
 * read game state.
 */
#include "staff/StaffScript.h"

#include <nlohmann/json.hpp>

#include "checkout/CheckoutManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "staff/Cashier.h"
#include "staff/Restocker.h"
#include "staff/RestockerManager.h"
#include "staff/Service.h"
#include "staff/ServiceController.h"
#include "stock/Box.h"
#include "stock/BoxManager.h"
#include "stock/DisplayManager.h"
#include "stock/DisplaySlot.h"

namespace tb::staff_script {

// The state's number is the index into the table, so the names must stay in the order of the
// enum's values: 4 gives "MoveToBox". A number outside the table gives an empty string.
const char* RestockerStateName(int state) {
  static constexpr const char* kNames[] = {"None",      "Idle",              "WaitingForBox", "MoveToSpawn",        "MoveToBox",
                                           "MoveToBin", "MoveToDisplaySlot", "Restocking",    "MoveToBoxThrowSpot", "MoveToExit"};
  // The bound repeats the table's length and must change with it, or a new name would be
  // unreachable or a removed one read past the end.
  return state >= 0 && state < 10 ? kNames[state] : "";
}

// Works like RestockerStateName with a table of seven: 3 gives "ScanProducts", and 7 or more gives
// an empty string.
const char* CashierStateName(int state) {
  static constexpr const char* kNames[] = {"None",      "Idle",      "WaitingForCustomers", "ScanProducts",
                                           "TakeMoney", "GiveMoney", "MoveToExit"};
  return state >= 0 && state < 7 ? kNames[state] : "";
}

namespace {

// Position of the box in the manager's present list, or -1 for null, for no manager and for a box
// not listed. Removing an earlier box shifts the later ones, so an index describes only the moment
// of the query.
int BoxIndex(const Box* box) {
  if (!box || !BoxManager::Instance) return -1;
  const std::vector<Box*> list = BoxManager::Instance->GetBoxList();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == box) return static_cast<int>(i);
  return -1;
}

// The same search over the display slots, again with -1 for a null slot, no manager or a slot not
// listed.
int SlotIndex(const DisplaySlot* slot) {
  if (!slot || !DisplayManager::Instance) return -1;
  const auto& slots = DisplayManager::Instance->DisplaySlotList();
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i] == slot) return static_cast<int>(i);
  return -1;
}

nlohmann::json RestockerJson(const Restocker& r) {
  const Vec3 at = r.transform().Position();
  // Left as JSON null when the restocker has no box, so scripts can tell that apart from a box
  // with a count of 0.
  nlohmann::json box;
  if (const Box* b = r.GetBox())
    box = {{"index", BoxIndex(b)}, {"product", b->ProductID()}, {"count", b->GetProductCount()}, {"open", b->IsOpen()}};
  return {{"id", r.id},
          {"state", RestockerStateName(static_cast<int>(r.CurrentState()))},
          {"x", at.x},
          {"z", at.z},
          {"carrying", r.Carrying()},
          {"box", box},
          {"slot", SlotIndex(r.TargetDisplaySlot())},
          {"fired", r.IsFired()},
          {"message", r.MessageText()},
          {"trigger", r.LastTrigger()},
          {"searches", r.SearchCount()}};
}

nlohmann::json CashierJson(const Cashier& c) {
  // Stays -1 when there is no CheckoutManager or the cashier's checkout is not in its list.
  int index = -1;
  if (CheckoutManager::Instance) {
    const auto& list = CheckoutManager::Instance->CheckoutList();
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i] == c.GetCheckout()) index = static_cast<int>(i);
  }
  const Vec3 at = c.transform().Position();
  return {{"id", c.id},
          {"state", CashierStateName(static_cast<int>(c.CurrentState()))},
          {"checkout", index},
          {"x", at.x},
          {"z", at.z},
          {"fired", c.IsFired()},
          {"message", c.MessageText()},
          {"trigger", c.LastTrigger()}};
}

}  // namespace

std::vector<Subscription> Register(ScriptRegistry& registry, World& world) {
  std::vector<Subscription> out;
  // The staff handler keeps this pointer and uses it at each query, so the world must outlive the
  // registration.
  World* w = &world;
  out.push_back(registry.RegisterQuery("staff", [w](const std::vector<std::string>&) {
    // Every figure out of the pool, also one fired and walking out.
    nlohmann::json restockers = nlohmann::json::array();
    for (const Restocker* r : w->FindAll<Restocker>())
      if (r && r->gameObject().activeInHierarchy()) restockers.push_back(RestockerJson(*r));
    nlohmann::json cashiers = nlohmann::json::array();
    for (const Cashier* c : w->FindAll<Cashier>())
      if (c && c->gameObject().activeInHierarchy()) cashiers.push_back(CashierJson(*c));
    const RestockerManager* m = RestockerManager::Instance;
    const CheckoutManager* checkouts = CheckoutManager::Instance;
    // restockerCount is the remembered number and employed is the length of the live list. They
    // can differ: if three are saved but no generator exists at start, the answer is 3 and 0. A
    // fired restocker still walking out is in "restockers" but no longer in employed.
    return nlohmann::json{{"restockerCount", m ? m->RestockerCount() : 0},
                          {"employed", m ? m->restockerList.size() : 0},
                          {"restockers", restockers},
                          {"hasCashier", checkouts && checkouts->HasCashier()},
                          {"cashiers", cashiers}};
  }));
  out.push_back(registry.RegisterQuery("services", [](const std::vector<std::string>&) {
    // Created as an array, so without a controller the answer is an empty list and not null.
    nlohmann::json list = nlohmann::json::array();
    if (const ServiceController* c = ServiceController::Instance)
      for (const Service* s : c->serviceArray)
        if (s) list.push_back({{"type", std::string(EnumName(s->GetServiceType()))}, {"cost", s->ServiceCost()}});
    return list;
  }));
  return out;
}

}  // namespace tb::staff_script
