/*
 * Draws the input system's joystick as three circles, and switches that joystick on and off
 * together with the panel.
 */
#include "player/MovementUI.h"

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Ui.h"

namespace tb {

namespace {

// A circle of `diameter` pixels centred on a window point, as a place on the screen.
ui::Place CircleAt(Vec2 centre, float diameter, float scale) {
  // Pixels become canvas units by dividing by the scale, taken as 1 when it is not positive. At
  // scale 2, a centre at (400, 300) and a diameter of 200 give the offset (200, -150) and a size
  // of 100.
  const float s = scale > 0.f ? scale : 1.f;
  return {ui::Anchor::TopLeft, {centre.x / s, -centre.y / s}, {diameter / s, diameter / s}, {0.5f, 0.5f}};
}

}  // namespace

void MovementUI::Awake() {
  Screen::Awake();
  if (InputSystem* in = world().GetSystem<InputSystem>()) movementJoystick = &in->Joystick();
}

void MovementUI::Hide() {
  if (movementJoystick) {
    movementJoystick->Release();
    movementJoystick->SetEnabled(false);
  }
  Screen::Hide();
}

void MovementUI::Show() {
  if (movementJoystick) movementJoystick->SetEnabled(true);
  Screen::Show();
}

void MovementUI::OnGUI(ui::Ui& ui) {
  // Without an input system the pointer stays null and nothing is drawn.
  if (!movementJoystick || !movementJoystick->Visible()) return;
  const float scale = ui.Scale();
  const float radius = movementJoystick->RadiusPixels();
  ui.Solid(CircleAt(movementJoystick->Center(), radius * 2.f, scale), Color(0.1f, 0.12f, 0.15f, 0.35f), -1.f);
  ui.Solid(CircleAt(movementJoystick->Center(), radius * 0.25f, scale), Color(1.f, 1.f, 1.f, 0.25f), -1.f);
  ui.Solid(CircleAt(movementJoystick->Knob(), radius * 0.9f, scale), Color(1.f, 1.f, 1.f, 0.8f), -1.f);
}

}  // namespace tb
