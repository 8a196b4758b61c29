/*
 * Steers to the goal and fails when the steering does or after 30 seconds.
 */
#include "automation/tasks/WalkTask.h"

namespace tb::pilot {

TaskStatus WalkTask::Step(World& w) {
  const SteerStatus st = SteerTowards(steer, w, goal, radius);
  if (st == SteerStatus::Failed) {
    error = steer->Error();
    return TaskStatus::Failed;
  }
  // Checked before arrival, so getting there after the limit still counts as a failure.
  if (Elapsed(w) > 30.0) {
    steer->Stop();
    error = "could not get there";
    return TaskStatus::Failed;
  }
  return st == SteerStatus::Arrived ? TaskStatus::Done : TaskStatus::Running;
}

}  // namespace tb::pilot
