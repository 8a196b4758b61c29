/*
 * Reads the saved tutorial step and moves on from it through TutorialManager, when the build has
 * that header.
 */
#include "stock/StockTutorial.h"

#include "core/SaveController.h"

#if __has_include("progression/TutorialManager.h")
#include "progression/TutorialManager.h"
#define TB_HAS_TUTORIAL_MANAGER 1
#endif

namespace tb::stock_tutorial {

int CurrentStep() { return SaveController::Instance ? SaveController::Instance->Tutorial.Step : -1; }

void CompleteStep(int step) {
  // Calls for another step are ignored: at step 3, CompleteStep(2) does nothing.
  if (CurrentStep() != step) return;
#ifdef TB_HAS_TUTORIAL_MANAGER
  if (TutorialManager::Instance) TutorialManager::Instance->NextStep();
#endif
}

}  // namespace tb::stock_tutorial
