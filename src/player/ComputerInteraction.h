// ComputerInteraction: the player is using the computer. The computer's screen shows and hides
// itself (and the movement controls) on this interaction's OnInteractionStarted / OnInteractionEnd.
#pragma once

#include "player/Interaction.h"

namespace tb {

class Computer;

class ComputerInteraction : public SingletonComponent<ComputerInteraction, Interaction> {
 public:
  static constexpr int TUTORIAL_STEP = 11;  // "Open PC to order more products"

  InteractionType GetInteractionType() const override { return InteractionType::Computer; }
  IInteractable* GetInteractionObject() const override;
  // Takes the computer (none for another kind), advances the tutorial at its computer step and
  // plays the button click.
  void SetInteractionObject(IInteractable* interactable) override;

  // The leave button of the computer's screen, and after a purchase: back to the store.
  void Leave();

  Computer* GetComputer() const { return computer; }

 private:
  Computer* computer = nullptr;
};

}  // namespace tb
