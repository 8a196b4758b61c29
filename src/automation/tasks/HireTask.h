#pragma once

#include <string>

#include "automation/tasks/Task.h"
#include "core/Enums.h"

namespace tb {

namespace pilot {

// Hires a restocker or a cashier on the computer: opens it from the HUD, goes to Manage ->
// Services, presses the service's buy button and leaves once the new worker is employed. A row
// that cannot be pressed (the store level is below the row's) or a refused purchase fails the
// task after leaving the computer.
struct HireTask : Task {
  explicit HireTask(ServiceType t);
  ServiceType type;
  std::string buyLabel;
  enum { Open, Page, Buy, Leave } phase = Open;
  double phaseStarted = 0.0;
  double waitUntil = 0.0;
  int before = -1;  // employed of that kind when the task began
  bool pressed = false;

  // Workers of the task's kind employed now.
  int Employed() const;
  void Enter(World& w, int p);

  TaskStatus Step(World& w) override;
};

}  // namespace pilot
}  // namespace tb
