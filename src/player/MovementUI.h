// MovementUI: the panel of the movement joystick, drawn where the finger holds it.
//
// Screens that take the whole view (the computer, the checkout, the price screen) call Hide() so
// the player cannot walk meanwhile, and Show() when they close.
#pragma once

#include "platform/ui/Screen.h"

namespace tb {

class FloatingJoystick;

class MovementUI : public Screen {
 public:
  // Lets go of the joystick as if the finger had been lifted (its value returns to zero), keeps it
  // off while hidden, and hides the panel.
  void Hide();
  // Shows the panel; the joystick works again.
  void Show();

  FloatingJoystick* MovementJoystick() const { return movementJoystick; }

  void Awake() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  FloatingJoystick* movementJoystick = nullptr;
};

}  // namespace tb
