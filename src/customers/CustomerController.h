// CustomerController: when customers come and how many may be inside, their shopping lists, the
// count of customers present and the exit point.
//
// Every frame from 06:00 to 21:30 of the day clock, while fewer than the maximum are present, the
// frame's game time adds to `spawnCounter`; once it exceeds `spawnTimer` a customer is spawned at a
// random entry point and walks to the door. The counter keeps its value while spawning is paused.
//   ordinary day      15 s, at most min(5 + level / 5, 20) customers
//   advertised day    10 s, at most min(5 + level / 5 + 10, 20), until the day end or a level-up
// At start (after every manager exists) one customer is spawned at once, whatever the hour.
#pragma once

#include <optional>
#include <vector>

#include "core/SaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace tb {

class Customer;
class ICheckoutCounters;
class Transform;

class CustomerController : public SingletonComponent<CustomerController> {
 public:
  static constexpr int CUSTOMER_END_TIME = 1290;  // 21:30: no customer is spawned from this minute
  static constexpr int CUSTOMER_START_TIME = 360;  // 06:00

  CustomerController();

  // Settings.
  float normalSpawnTimer = 15.f;
  float rushHourSpawnTimer = 10.f;
  int minCustomersInStore = 5;
  int maxCustomersInStore = 20;
  int rushHourCustomersInStore = 10;
  int maxNumberOfProductPurchaseCount = 4;
  int maxProductPurchaseCount = 3;

  // Scene points.
  std::vector<Transform*> entryPointTransformArray;
  Transform* doorLocationTransform = nullptr;
  Transform* exitPointTransform = nullptr;
  // The store's counters, where the shoppers queue (the checkout's manager sets itself at start).
  ICheckoutCounters* checkoutCounters = nullptr;

  // Raised each time the count drops from 1 to 0.
  Event<> OnAllCustomersRemoved;

  // Spawns one customer now at a random entry point and sends it to the door; null when there is
  // no generator or no entry point.
  Customer* SpawnCustomer();
  // The ordinary interval and maximum (at each day's end, and when the store level rises).
  void UpdateCustomerInfo();
  // The advertised day's interval and maximum.
  void AttactMoreCustomers();
  // A new list of 1 to min(|P|, 4) distinct products on the shelves now, 1 to 3 units each; none
  // when nothing is on the shelves.
  std::optional<std::vector<CartProductQuantity>> GetShoppingList();
  // Counts one customer out (never below 0).
  void RemoveCustomer();
  // Where leaving walkers go; the controller's own position when the scene gave no exit point.
  Vec3 GetExitPoint() const;

  int CustomerCount() const { return customerCount; }
  float SpawnTimer() const { return spawnTimer; }
  float SpawnCounter() const { return spawnCounter; }
  int CurrentMaxCustomersInStore() const { return currentMaxCustomersInStore; }
  // Spawning is allowed at this minute of the day clock.
  static bool InSpawnWindow(int minute);
  // The customers out of the pool now, in spawn order.
  std::vector<Customer*> ActiveCustomers() const;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  int StoreLevel() const;
  int CurrentMinute() const;

  float spawnTimer = 15.f;
  float spawnCounter = 0.f;
  int currentMaxCustomersInStore = 5;
  int customerCount = 0;
  std::vector<Subscription> subscriptions_;
  std::vector<Subscription> script_;  // script queries and actions
};

}  // namespace tb
