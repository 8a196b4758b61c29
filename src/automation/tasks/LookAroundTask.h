#pragma once

#include <memory>
#include <string>

#include "automation/tasks/Task.h"

namespace tb {

namespace pilot {

// The tutorial's first step: drag the view one way and back.
struct LookAroundTask : Task {
  LookAroundTask() : Task("look around") {}
  int drags = 0;
  TaskStatus Step(World& w) override;
};

}  // namespace pilot
}  // namespace tb
