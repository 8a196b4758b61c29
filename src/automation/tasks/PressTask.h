#pragma once

#include <memory>
#include <string>

#include "automation/tasks/Task.h"

namespace tb {

namespace pilot {

// Presses one on-screen button and waits for the tap to land.
struct PressTask : Task {
  explicit PressTask(const char* l) : Task(std::string("press ") + l), label(l) {}
  const char* label;
  bool pressed = false;
  TaskStatus Step(World& w) override;
};

}  // namespace pilot
}  // namespace tb
