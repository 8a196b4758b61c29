/*
 * Taps one button once the fingers are idle, fails if it cannot be pressed, and finishes when the
 * fingers are idle again.
 */
#include "automation/tasks/PressTask.h"

#include "platform/input/InputSystem.h"

namespace tb::pilot {

TaskStatus PressTask::Step(World& w) {
  if (!pressed) {
    if (!FingersIdle(w)) return TaskStatus::Running;
    if (!Press(w, label)) {
      error = std::string("no button \"") + label + "\"";
      return TaskStatus::Failed;
    }
    pressed = true;
    return TaskStatus::Running;
  }
  return FingersIdle(w) ? TaskStatus::Done : TaskStatus::Running;
}

}  // namespace tb::pilot
