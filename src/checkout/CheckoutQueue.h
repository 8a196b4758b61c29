// CheckoutQueue: the line of customers in front of one counter. It keeps the queue (head first),
// sends each customer to its spot, moves the line up when someone leaves it, and gives the way in.
//
// The spots run back from the counter in a line (spot 0 at the counter). A customer whose straight
// way to its spot runs through the line of another counter (a line of standing customers is a
// wall that walkers' avoidance cannot get through) walks first to the entry, a point one spot
// behind the last one, and from there up the line to its own spot. The line is served strictly in
// the order customers joined it: nobody changes places.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Math.h"

namespace tb {

class Customer;
class Transform;

class CheckoutQueue {
 public:
  // `spots`: the counter's queue spots (set by the scene), read every time.
  explicit CheckoutQueue(const std::vector<Transform*>& spots) : spots_(spots) {}
  CheckoutQueue(const CheckoutQueue&) = delete;
  CheckoutQueue& operator=(const CheckoutQueue&) = delete;

  // Appends the customer and sends it to its spot (the head spot when it is alone), by the entry
  // when `byEntry`. False when the line is full or the customer is in it already.
  bool Add(Customer* customer, bool byEntry = false);
  // The spot the next customer to join is sent to (null when the line is full).
  Transform* NextSpot() const { return IsAvailable() ? spots_[customers_.size()] : nullptr; }
  // A walker going straight from `from` to `to` would pass through this line: within
  // `clearance` of a customer standing in it.
  bool Crosses(const Vec3& from, const Vec3& to, float clearance) const;
  // Takes the customer out of the line; its index, or -1 when it was not in it. Nobody moves:
  // the caller moves those behind it up with Reseat(index).
  int Remove(Customer* customer);
  // Sends every customer from position `from` on to its spot (they walk straight up the line).
  void Reseat(std::size_t from = 0);

  const std::vector<Customer*>& Customers() const { return customers_; }
  Customer* Head() const { return customers_.empty() ? nullptr : customers_.front(); }
  bool Contains(const Customer* customer) const;
  bool IsAvailable() const { return customers_.size() < spots_.size(); }
  // One spot's gap behind the last spot, along the line (the head spot itself for a line of one).
  Vec3 Entry() const;

 private:
  const std::vector<Transform*>& spots_;
  std::vector<Customer*> customers_;
};

}  // namespace tb
