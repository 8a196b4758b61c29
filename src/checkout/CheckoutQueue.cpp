/*
 * Keeps customers_ in joining order and pairs position k with spots_[k], so the place in the
 * vector decides where a customer stands. Add and Reseat give the walking orders, while Remove
 * only edits the vector.
 */
#include "checkout/CheckoutQueue.h"

#include <algorithm>

#include "customers/Customer.h"
#include "platform/core/Transform.h"

namespace tb {

bool CheckoutQueue::Contains(const Customer* customer) const {
  return std::find(customers_.begin(), customers_.end(), customer) != customers_.end();
}

Vec3 CheckoutQueue::Entry() const {
  if (spots_.empty() || !spots_.back()) return Vec3(0.f);
  const Vec3 last = spots_.back()->Position();
  if (spots_.size() < 2 || !spots_[spots_.size() - 2]) return last;
  // Continue the line by one gap.
  return last + (last - spots_[spots_.size() - 2]->Position());
}

bool CheckoutQueue::Add(Customer* customer, bool byEntry) {
  if (!customer || !IsAvailable() || Contains(customer)) return false;
  customers_.push_back(customer);
  const std::size_t n = customers_.size();
  const Vec3 entry = Entry();
  customer->MoveToCheckoutPosition(spots_[n - 1], n == 1, byEntry && spots_.size() > 1 ? &entry : nullptr);
  return true;
}

bool CheckoutQueue::Crosses(const Vec3& from, const Vec3& to, float clearance) const {
  const Vec2 a(from.x, from.z), ab = Vec2(to.x, to.z) - a;
  const float length2 = glm::dot(ab, ab);
  for (const Customer* c : customers_) {
    if (!c) continue;
    const Vec3 p = c->transform().Position();
    const Vec2 ap = Vec2(p.x, p.z) - a;
    // Finds the nearest point of the path on the ground plane, clamped to its ends. A path of zero
    // length uses its start, which avoids dividing by zero.
    const float t = length2 > 0.f ? std::clamp(glm::dot(ap, ab) / length2, 0.f, 1.f) : 0.f;
    if (glm::length(ap - ab * t) < clearance) return true;
  }
  return false;
}

int CheckoutQueue::Remove(Customer* customer) {
  auto it = std::find(customers_.begin(), customers_.end(), customer);
  if (it == customers_.end()) return -1;
  const int index = static_cast<int>(it - customers_.begin());
  customers_.erase(it);
  return index;
}

void CheckoutQueue::Reseat(std::size_t from) {
  // Only position 0 is told it is the head.
  for (std::size_t k = from; k < customers_.size() && k < spots_.size(); ++k)
    if (customers_[k]) customers_[k]->MoveToCheckoutPosition(spots_[k], k == 0);
}

}  // namespace tb
