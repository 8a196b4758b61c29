/*
 * Remembers the computer in use from SetInteractionObject until Leave, which then ends the
 * interaction through the controller, or disables this component without one.
 */
#include "player/ComputerInteraction.h"

#include "player/Computer.h"
#include "player/InteractionController.h"
#include "kit/SoundController.h"

namespace tb {

IInteractable* ComputerInteraction::GetInteractionObject() const { return computer; }

void ComputerInteraction::SetInteractionObject(IInteractable* interactable) {
  computer = dynamic_cast<Computer*>(interactable);
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(AudioName::ButtonClick);
}

void ComputerInteraction::Leave() {
  if (computer) computer->Leave();
  // Cleared before InteractionEnd, so GetComputer already gives null to whatever that call runs.
  computer = nullptr;
  if (InteractionController::Instance)
    InteractionController::Instance->InteractionEnd(this);
  else
    SetEnabled(false);
}

}  // namespace tb
