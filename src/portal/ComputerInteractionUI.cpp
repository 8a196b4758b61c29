/*
 * Swaps the on-screen controls as the player enters and leaves the computer. The interaction's
 * events drive OnStarted and OnEnded, which mirror each other step by step. The button only asks
 * the interaction to end; the controls come back when the end event arrives.
 */
#include "portal/ComputerInteractionUI.h"

#include "kit/PortalStyle.h"
#include "platform/core/World.h"
#include "platform/ui/Ui.h"
#include "player/ComputerInteraction.h"
#include "player/MovementUI.h"
#include "shell/OverlayUI.h"

namespace tb {

ComputerInteractionUI::ComputerInteractionUI() {
  SetSortOrder(portal::kLeaveOrder);
}

void ComputerInteractionUI::Start() {
  // A movementUI that was assigned beforehand is kept. Otherwise the first one found in the world
  // is used, and with none at all the later steps just skip it.
  if (!movementUI) {
    const auto found = world().FindAll<MovementUI>();
    if (!found.empty()) movementUI = found.front();
  }
  if (ComputerInteraction* computer = ComputerInteraction::Instance) {
    subscriptions_.push_back(computer->OnInteractionStarted.Scoped([this] { OnStarted(); }));
    subscriptions_.push_back(computer->OnInteractionEnd.Scoped([this] { OnEnded(); }));
  }
  SetVisibleImmediate(false);
}

void ComputerInteractionUI::OnDestroy() { subscriptions_.clear(); }

void ComputerInteractionUI::OnStarted() {
  if (movementUI) movementUI->Hide();
  if (OverlayUI::Instance) OverlayUI::Instance->MoveTopLeftOut();
  Show();
}

void ComputerInteractionUI::OnEnded() {
  if (movementUI) movementUI->Show();
  if (OverlayUI::Instance) OverlayUI::Instance->MoveTopLeftIn();
  Hide();
}

void ComputerInteractionUI::Leave() {
  if (ComputerInteraction* computer = ComputerInteraction::Instance) computer->Leave();
}

void ComputerInteractionUI::OnGUI(ui::Ui& ui) {
  using namespace ui;
  ButtonStyle leave = ButtonStyle::Danger().Silent();
  leave.glyph = Glyph::Close;
  // In the portal's header, at the desktop's scale.
  auto frame = portal::DesktopFrame(ui);
  if (ui.Button(LEAVE_LABEL, {Anchor::TopRight, {-32.f, -16.f}, {250.f, 88.f}}, leave)) Leave();
}

}  // namespace tb
