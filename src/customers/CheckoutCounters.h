// What a shopper needs of the checkout counters, seen from the customers' side. The checkout
// implements both: each Checkout is an ICheckoutCounter, and the CheckoutManager (the store's
// ICheckoutCounters) registers itself with the CustomerController at its start step. So the
// customers never include the checkout, which sits above them and serves them.
#pragma once

#include <vector>

#include "core/SaveData.h"

namespace tb {

class Customer;
class Transform;

// One counter, as a customer joining its line and reaching it sees it.
class ICheckoutCounter {
 public:
  virtual ~ICheckoutCounter() = default;
  // Queues the customer at the back and sends it to its spot (nothing when full or already queued).
  virtual void AddCustomer(Customer* customer) = 0;
  // The head customer has reached the counter: its purchases come out of the bag.
  virtual void AddProducts(const std::vector<CartProductQuantity>& purchaseList, Transform* bagTransform) = 0;
};

// The store's counters.
class ICheckoutCounters {
 public:
  virtual ~ICheckoutCounters() = default;
  // The first counter with a free spot in its line; null when every line is full.
  virtual ICheckoutCounter* GetAvailableCounter() const = 0;
  // Every counter, in registration order.
  virtual std::vector<ICheckoutCounter*> AllCounters() const = 0;
};

}  // namespace tb
