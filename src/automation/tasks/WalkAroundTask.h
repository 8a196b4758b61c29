#pragma once

#include <memory>
#include <string>

#include "automation/tasks/Task.h"

namespace tb {

namespace pilot {

// The tutorial's second step: push the joystick for a while (forward, then back).
struct WalkAroundTask : Task {
  WalkAroundTask() : Task("walk around") {}
  int pushes = 0;
  TaskStatus Step(World& w) override;
};

}  // namespace pilot
}  // namespace tb
