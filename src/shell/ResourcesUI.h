// ResourcesUI: the cash and energy counters at the top left, with their change pop-ups.
//
// A change of cash e shows "+ $12.50" (green for a gain) or "- $3.00" (red) beside the counter:
// the pop-up grows in from 1.5 × (or keeps its size when a pop-up is already up) to 1 × over
// 0.2 s and goes away 1.5 s later; a new change before then keeps it up. The counter rolls from
// the balance before the change to the new one over 0.5 s. Energy works the same way ("+10",
// "-5"), its counter showing whole numbers. The counters follow the overlay's top-left group.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/ui/Screen.h"

namespace tb {

class ResourcesUI : public SingletonComponent<ResourcesUI, Screen> {
 public:
  static constexpr float POPUP_SCALE = 1.5f;
  static constexpr float POPUP_GROW_TIME = 0.2f;
  static constexpr float POPUP_HIDE_DELAY = 1.5f;
  static constexpr float ROLL_TIME = 0.5f;

  ResourcesUI();

  // One counter with its pop-up.
  struct Counter {
    std::string text;          // the counter
    std::string changeText;    // the pop-up's text
    Color changeColor{1.f};
    float popupScale = 1.f;
    bool popupShown = false;
    int popupDelayId = -1;     // the pending hide of the pop-up
    int popupScaleId = -1;     // the pop-up growing in
    int rollId = -1;           // the counter rolling
  };
  const Counter& Cash() const { return cash_; }
  const Counter& Energy() const { return energy_; }

  void OnCashChanged(float amount);
  void OnEnergyChanged(int amount);
  // Sets both counters to the balances at once.
  void Refresh();

  void Start() override;
  void OnDestroy() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  void ShowPopup(Counter& c);

  Counter cash_;
  Counter energy_;
  std::vector<Subscription> subscriptions_;
  std::vector<Subscription> script_;  // script queries and actions
};

}  // namespace tb
