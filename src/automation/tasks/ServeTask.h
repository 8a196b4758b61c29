#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <tuple>

#include "automation/tasks/Task.h"
#include "automation/tasks/UseObjectTask.h"

namespace tb {

class Checkout;

namespace pilot {

// Serves every customer at one counter: scans each unit, takes the payment, counts out the change
// or types the card amount, and leaves once nobody waits.
struct ServeTask : Task {
  explicit ServeTask(Checkout* c) : Task("serve"), checkout(c) {}
  Checkout* checkout;
  std::unique_ptr<UseObjectTask> reach;
  int salesWithoutProgress = 0;
  double idleSince = -1.0;
  double lastCommit = -10.0;  // when OK was last tapped: the sale takes a moment to complete
  bool served = false;        // has stood at the counter
  std::tuple<int, std::size_t, long, const void*> lastSale{-1, 0, 0, nullptr};
  double saleSince = 0.0;

  int ReadyCount() const;

  static bool AtCounter(Checkout* c);

  TaskStatus Step(World& w) override;

  TaskStatus CountChange(World& w);

  TaskStatus TypeCardAmount(World& w);
};

}  // namespace pilot
}  // namespace tb
