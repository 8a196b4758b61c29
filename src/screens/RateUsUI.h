// RateUsUI: the rating prompt, a card at the top of the view that leaves the store usable around
// it. "Rate" rates (AppRatingManager::RateUs) and closes; "No thanks" closes (the prompt returns at
// the next moment).
#pragma once

#include "platform/ui/Screen.h"

namespace tb {

class RateUsUI : public Screen {
 public:
  static constexpr const char* RATE_LABEL = "Rate";
  static constexpr const char* NO_THANKS_LABEL = "No thanks";
  // Over the HUD, under the price, checkout and computer screens: it waits until the player is back
  // in the store.
  static constexpr int SORT_ORDER = 160;

  RateUsUI();

  void Start() override;
  void OnGUI(ui::Ui& ui) override;
};

}  // namespace tb
