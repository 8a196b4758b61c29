// What the counter asks of the progression (experience, the tutorial, objectives), in one place,
// with sensible answers when one of them is absent from the world (small test worlds, tools).
#pragma once

namespace tb::checkout_links {

// The tutorial's saved step, -1 without a saved game; and completing the current step.
int TutorialStep();
void TutorialNextStep();
// A completed sale counts towards the checkout objective.
void CheckForCheckoutObjective();
// Store experience for a sale. Without a store-level controller the saved experience still rises.
void UpdateStoreExperience(int amount);

}  // namespace tb::checkout_links
