/*
 * Pushes the joystick forward and back in turn until the tutorial leaves its moving step, then
 * lets go of the stick.
 */
#include "automation/tasks/WalkAroundTask.h"

#include "platform/input/InputSystem.h"
#include "player/PlayerController.h"
#include "progression/TutorialManager.h"

namespace tb::pilot {

TaskStatus WalkAroundTask::Step(World& w) {
  InputSystem* in = In(w);
  if (!in) return TaskStatus::Failed;
  if (CurrentTutorialStep() != static_cast<int>(TutorialStep::MoveAround)) {
    in->Scripted().SetJoystick(Vec2(0.f), 0.f);
    return TaskStatus::Done;
  }
  if (!in->Scripted().JoystickIdle()) return TaskStatus::Running;
  // The task also ends after six pushes of 0.7 seconds, even if the tutorial has not moved on.
  if (pushes >= 6) return TaskStatus::Done;
  in->Scripted().SetJoystick(Vec2(0.f, pushes % 2 == 0 ? 1.f : -1.f), 0.7f);
  ++pushes;
  return TaskStatus::Running;
}

}  // namespace tb::pilot
