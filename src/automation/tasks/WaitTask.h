#pragma once

#include <memory>
#include <string>

#include "automation/tasks/Task.h"

namespace tb {

namespace pilot {

// Lets time pass.
struct WaitTask : Task {
  explicit WaitTask(double s) : Task("wait"), seconds(s) {}
  double seconds;
  TaskStatus Step(World& w) override;
};

}  // namespace pilot
}  // namespace tb
