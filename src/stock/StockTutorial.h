// The stock side of the first-play tutorial: which step is current, and completing it. Private to
// the stock, pricing and furniture folders.
#pragma once

namespace tb::stock_tutorial {

// The saved tutorial step, or -1 when there is no saved game.
int CurrentStep();
// Completes the current step when it is `step` (the tutorial manager's NextStep).
void CompleteStep(int step);

}  // namespace tb::stock_tutorial
