/*
 * Checks for a tutorial before each call, so callers need no test of their own.
 */
#include "player/TutorialLink.h"

#include "progression/TutorialManager.h"

namespace tb::tutorial_link {

int CurrentStep() { return TutorialManager::Instance ? TutorialManager::Instance->Step() : -1; }

void NextStep() {
  if (TutorialManager::Instance) TutorialManager::Instance->NextStep();
}

}  // namespace tb::tutorial_link
