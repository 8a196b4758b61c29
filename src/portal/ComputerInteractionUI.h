// ComputerInteractionUI: the player's controls while at the computer: the movement controls are
// hidden, the HUD's top-left group slides out and a "Leave" button is shown, which takes the
// player off the computer. Everything goes back when the computer interaction ends.
#pragma once

#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Screen.h"

namespace tb {

class MovementUI;

class ComputerInteractionUI : public SingletonComponent<ComputerInteractionUI, Screen> {
 public:
  static constexpr const char* LEAVE_LABEL = "Leave";

  ComputerInteractionUI();

  // The movement controls; the world's MovementUI when left unset.
  MovementUI* movementUI = nullptr;

  // The leave button.
  void Leave();

  void Start() override;
  void OnDestroy() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  void OnStarted();
  void OnEnded();
  std::vector<Subscription> subscriptions_;
};

}  // namespace tb
