// What a shopper needs of the counters, seen from the customers' side. The checkout implements
// both: each Checkout is an ICheckoutQueue, and the CheckoutManager (ICheckoutQueues) registers
// itself with the CustomerController at its start step. So the customers never include the
// checkout, which sits above them and serves them.
#pragma once

#include <vector>

#include "core/SaveData.h"

namespace tb {

class Customer;
class Transform;

// One counter's queue.
class ICheckoutQueue {
 public:
  virtual ~ICheckoutQueue() = default;
  // Queues the customer at the back and sends it to its spot (nothing when full or already queued).
  virtual void AddCustomer(Customer* customer) = 0;
  // Lets the customer behind go first when it already stands at its spot; false otherwise.
  virtual bool LetPass(Customer* customer) = 0;
  // The queue, head first.
  virtual const std::vector<Customer*>& CustomerList() const = 0;
  // The head customer has reached the counter: its purchases come out of the bag.
  virtual void AddProducts(const std::vector<CartProductQuantity>& purchaseList, Transform* bagTransform) = 0;
};

// The store's counters.
class ICheckoutQueues {
 public:
  virtual ~ICheckoutQueues() = default;
  // The first counter with a free queue spot; null when every queue is full.
  virtual ICheckoutQueue* GetAvailableQueue() const = 0;
  // Every counter, in registration order.
  virtual std::vector<ICheckoutQueue*> Queues() const = 0;
};

}  // namespace tb
