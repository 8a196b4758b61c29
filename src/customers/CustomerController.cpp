/*
 * Paces the arrival of customers and counts those present. Start takes the ordinary pace and
 * subscribes to the day end and the advertisement, whose handlers only rewrite the interval and
 * the maximum; Update reads both and calls SpawnCustomer, which raises the count. RemoveCustomer
 * lowers it, so each successful spawn needs one matching call to free its place.
 */
#include "customers/CustomerController.h"

#include <algorithm>
#include <cmath>

#include "customers/Customer.h"
#include "customers/CustomerGenerator.h"
#include "core/SaveController.h"
#include "customers/CustomerScript.h"
#include "day/DayNightManager.h"
#include "day/NewspaperManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "stock/DisplayManager.h"

namespace tb {

CustomerController::CustomerController() = default;

void CustomerController::Start() {
  if (DayNightManager::Instance)
    subscriptions_.push_back(DayNightManager::Instance->OnCurrentDayEnded.Scoped([this] { UpdateCustomerInfo(); }));
  // A newspaper advertisement brings the rush values until the next day end or level-up.
  if (NewspaperManager::Instance)
    subscriptions_.push_back(NewspaperManager::Instance->OnAdPosted.Scoped([this] { AttactMoreCustomers(); }));
  UpdateCustomerInfo();
  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    script_ = customer_script::Register(*reg, *this);
  }
  // The first customer comes at once, whatever the hour.
  SpawnCustomer();
}

void CustomerController::OnDestroy() {
  // The handlers capture this controller, so their subscriptions must not outlive it.
  subscriptions_.clear();
  script_.clear();
}

int CustomerController::StoreLevel() const {
  // A negative saved level counts as 0, so it cannot pull the maximum below the minimum setting.
  return std::max(SaveController::Instance ? SaveController::Instance->Progression.StoreLevel : 1, 0);
}

// Without a day clock this gives 0, which lies outside the spawn window, so Update then spawns
// nobody.
int CustomerController::CurrentMinute() const { return DayNightManager::Instance ? DayNightManager::Instance->CurrentTime() : 0; }

bool CustomerController::InSpawnWindow(int minute) { return minute >= CUSTOMER_START_TIME && minute < CUSTOMER_END_TIME; }

void CustomerController::UpdateCustomerInfo() {
  spawnTimer = normalSpawnTimer;
  // Integer division adds one place per five levels: level 12 gives 5 + 2 = 7, and the cap of 20
  // is reached at level 75.
  currentMaxCustomersInStore = std::min(minCustomersInStore + StoreLevel() / 5, maxCustomersInStore);
}

void CustomerController::AttactMoreCustomers() {
  // The counter is kept: at 12 s it already exceeds the new 10 s, so the next counted frame
  // spawns.
  spawnTimer = rushHourSpawnTimer;
  currentMaxCustomersInStore = std::min(minCustomersInStore + StoreLevel() / 5 + rushHourCustomersInStore, maxCustomersInStore);
}

void CustomerController::Update() {
  // A lowered maximum sends nobody away; spawning just waits until enough customers have left.
  if (!InSpawnWindow(CurrentMinute()) || customerCount >= currentMaxCustomersInStore) return;
  const float dt = world().time().deltaTime;
  // A NaN added once would stay in the counter and make the comparison below false from then on.
  if (std::isfinite(dt) && dt > 0.f) spawnCounter += dt;
  // Resetting before the attempt means a failed spawn also waits a full interval.
  if (spawnTimer < spawnCounter) {
    spawnCounter = 0.f;
    SpawnCustomer();
  }
}

Customer* CustomerController::SpawnCustomer() {
  std::vector<Transform*> entries;
  for (Transform* t : entryPointTransformArray)
    if (t) entries.push_back(t);
  if (entries.empty() || !CustomerGenerator::Instance) return nullptr;
  const Transform* entry = entries[static_cast<std::size_t>(world().random().Range(0, static_cast<int>(entries.size())))];
  const Vec3 p = entry->Position();
  const Vec3 door = doorLocationTransform ? doorLocationTransform->Position() : p;
  const Vec3 look = door - p;
  // Only the horizontal direction counts. Without a door `look` is zero, so the entry point's own
  // rotation is used.
  const Quat rotation = std::abs(look.x) + std::abs(look.z) > 1e-4f ? QuatFromYaw(glm::degrees(std::atan2(-look.x, -look.z)))
                                                                     : entry->Rotation();
  Customer* customer = CustomerGenerator::Instance->SpawnCustomer(p, rotation);
  if (!customer) return nullptr;
  customer->MoveToStore(door);
  // Counted only once a figure exists, so a failed spawn takes up no place.
  customerCount += 1;
  return customer;
}

std::optional<std::vector<CartProductQuantity>> CustomerController::GetShoppingList() {
  std::vector<int> available = DisplayManager::Instance ? DisplayManager::Instance->GetAvailableProductList() : std::vector<int>{};
  if (available.empty()) return std::nullopt;
  Random& random = world().random();
  const int most = std::max(1, std::min(static_cast<int>(available.size()), maxNumberOfProductPurchaseCount));
  const int n = random.Range(1, most + 1);
  std::vector<CartProductQuantity> list;
  for (int i = 0; i < n && !available.empty(); ++i) {
    const int index = random.Range(0, static_cast<int>(available.size()));
    const int id = available[static_cast<std::size_t>(index)];
    // Removing the drawn entry from this local list keeps it from being drawn again.
    available.erase(available.begin() + index);
    const int quantity = random.Range(1, std::max(1, maxProductPurchaseCount) + 1);
    list.emplace_back(id, quantity, CartProduct::PRODUCT);
  }
  return list;
}

void CustomerController::RemoveCustomer() {
  if (customerCount <= 0) {
    customerCount = 0;
    return;
  }
  customerCount -= 1;
  // Raised after the decrement, so a handler that reads the count sees 0.
  if (customerCount == 0) OnAllCustomersRemoved.Raise();
}

Vec3 CustomerController::GetExitPoint() const { return (exitPointTransform ? *exitPointTransform : transform()).Position(); }

std::vector<Customer*> CustomerController::ActiveCustomers() const {
  std::vector<Customer*> list = world().FindAll<Customer>();
  std::sort(list.begin(), list.end(), [](const Customer* a, const Customer* b) { return a->id < b->id; });
  return list;
}

}  // namespace tb
