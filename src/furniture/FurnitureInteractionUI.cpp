/*
 * Shows the three carrying buttons while a furniture interaction runs and passes their presses on
 * to FurnitureInteraction.
 */
#include "furniture/FurnitureInteractionUI.h"

#include "furniture/FurnitureInteraction.h"
#include "platform/ui/Ui.h"

namespace tb {

namespace {
// Throw sits nearest the corner; Rotate starts 140 higher and Place 300 further left, so buttons
// 280 wide and 120 high leave gaps of 20.
const ui::Place kThrowPlace{ui::Anchor::BottomRight, {-60.f, 60.f}, {280.f, 120.f}};
const ui::Place kRotatePlace{ui::Anchor::BottomRight, {-60.f, 200.f}, {280.f, 120.f}};
const ui::Place kPlacePlace{ui::Anchor::BottomRight, {-360.f, 60.f}, {280.f, 120.f}};
}  // namespace

void FurnitureInteractionUI::Start() {
  // Looked up once for the subscriptions: without an instance at this moment, nothing here would
  // ever show the screen.
  if (FurnitureInteraction* interaction = FurnitureInteraction::Instance) {
    subscriptions_.push_back(interaction->OnInteractionStarted.Scoped([this] { Show(); }));
    subscriptions_.push_back(interaction->OnInteractionEnd.Scoped([this] { Hide(); }));
  }
  SetVisibleImmediate(false);
}

void FurnitureInteractionUI::OnDestroy() {
  subscriptions_.clear();
  Screen::OnDestroy();
}

void FurnitureInteractionUI::OnGUI(ui::Ui& ui) {
  FurnitureInteraction* interaction = FurnitureInteraction::Instance;
  if (!interaction) return;
  if (ui.Button(PLACE_LABEL, kPlacePlace, ui::ButtonStyle::Primary())) interaction->PlaceFurniture();
  if (ui.Button(ROTATE_LABEL, kRotatePlace, ui::ButtonStyle::Info())) interaction->RotateFurniture();
  if (ui.Button(THROW_LABEL, kThrowPlace, ui::ButtonStyle::Danger())) interaction->ThrowFurniture();
}

}  // namespace tb
