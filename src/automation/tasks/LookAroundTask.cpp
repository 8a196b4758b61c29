#include "automation/tasks/LookAroundTask.h"

#include "platform/input/InputSystem.h"
#include "player/PlayerController.h"
#include "progression/TutorialManager.h"

namespace tb::pilot {

TaskStatus LookAroundTask::Step(World& w) {
  if (CurrentTutorialStep() != static_cast<int>(TutorialStep::LookAround)) return TaskStatus::Done;
  if (!FingersIdle(w)) return TaskStatus::Running;
  if (drags >= 12) return TaskStatus::Done;  // the planner looks again if the step is still open
  Steering steer(w);
  steer.Turn(drags % 2 == 0 ? 25.f : -25.f, 0.f);
  ++drags;
  return TaskStatus::Running;
}

}  // namespace tb::pilot
