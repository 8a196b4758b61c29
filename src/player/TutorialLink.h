// The player's side of the tutorial: which step is current, and completing it. Private to the
// player folder.
#pragma once

namespace tb::tutorial_link {

// The tutorial's current step, or -1 when there is no tutorial.
int CurrentStep();
// Completes the current step (TutorialManager::NextStep), when there is a tutorial.
void NextStep();

}  // namespace tb::tutorial_link
