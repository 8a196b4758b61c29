#pragma once

#include <memory>
#include <string>

#include "automation/tasks/Task.h"

namespace tb {

namespace pilot {

// Walks somewhere (out of the customers' way while there is nothing to do).
struct WalkTask : Task {
  WalkTask(Vec3 to, float r) : Task("step aside"), goal(to), radius(r) {}
  Vec3 goal;
  float radius;
  std::unique_ptr<Steering> steer;
  TaskStatus Step(World& w) override;
};

}  // namespace pilot
}  // namespace tb
