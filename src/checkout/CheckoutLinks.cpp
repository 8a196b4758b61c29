/*
 * Forwards the counter's progression calls to whichever manager singletons exist. Two conditions
 * decide that: the header must be found at compile time, and the instance must exist at run time.
 * Otherwise a call does nothing or falls back to the saved game.
 */
#include "checkout/CheckoutLinks.h"

#include "core/SaveController.h"

#if __has_include("progression/TutorialManager.h")
#include "progression/TutorialManager.h"
#define TB_CHECKOUT_HAS_TUTORIAL 1
#endif
#if __has_include("progression/ObjectiveManager.h")
#include "progression/ObjectiveManager.h"
#define TB_CHECKOUT_HAS_OBJECTIVES 1
#endif
#if __has_include("progression/StoreLevelController.h")
#include "progression/StoreLevelController.h"
#define TB_CHECKOUT_HAS_STORE_LEVEL 1
#endif

namespace tb::checkout_links {

int TutorialStep() { return SaveController::Instance ? SaveController::Instance->Tutorial.Step : -1; }

void TutorialNextStep() {
#ifdef TB_CHECKOUT_HAS_TUTORIAL
  if (TutorialManager::Instance) TutorialManager::Instance->NextStep();
#endif
}

void CheckForCheckoutObjective() {
#ifdef TB_CHECKOUT_HAS_OBJECTIVES
  if (ObjectiveManager::Instance) ObjectiveManager::Instance->CheckForCheckoutObjective();
#endif
}

void UpdateStoreExperience(int amount) {
#ifdef TB_CHECKOUT_HAS_STORE_LEVEL
  if (StoreLevelController::Instance) {
    StoreLevelController::Instance->UpdateStoreExperience(amount);
    // Returns so the sale's experience is not also added to the saved value below, which is only
    // the fallback without a controller.
    return;
  }
#endif
  if (SaveController::Instance) SaveController::Instance->Progression.StoreExperience += amount;
}

}  // namespace tb::checkout_links
