/*
 * Ends once `seconds` have passed since `started`, which must be set beforehand.
 */
#include "automation/tasks/WaitTask.h"

namespace tb::pilot {

TaskStatus WaitTask::Step(World& w) { return Elapsed(w) >= seconds ? TaskStatus::Done : TaskStatus::Running; }

}  // namespace tb::pilot
