// ComputerInteraction: the player is using the computer. The computer's screen shows and hides
// itself (and the movement controls) on this interaction's OnInteractionStarted / OnInteractionEnd.
#pragma once

#include "interaction/Interaction.h"

namespace tb {

class Computer;

class ComputerInteraction : public SingletonComponent<ComputerInteraction, Interaction> {
 public:
  InteractionType GetInteractionType() const override { return InteractionType::Computer; }
  IInteractable* GetInteractionObject() const override;
  // Takes the computer (none for another kind) and plays the button click.
  void SetInteractionObject(IInteractable* interactable) override;

  // The leave button of the computer's screen, and after a purchase: back to the store.
  void Leave();

  Computer* GetComputer() const { return computer; }

 private:
  Computer* computer = nullptr;
};

}  // namespace tb
