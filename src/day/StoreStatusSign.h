// StoreStatusSign: the sign at the door that opens and closes the store.
//
// Tapping it turns it half a turn about its own up axis over 0.5 s and flips StoreStatus.IsOpen.
// It refuses (and does nothing) after the day has ended until the player has chosen how to go on,
// and while it is still turning. The day's end operates it too, to close the store.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "interaction/Interaction.h"

namespace tb {

class Outline;

class StoreStatusSign : public Component, public IInteractable {
 public:
  static constexpr const char* interactionText = "Tap to interact";
  static constexpr float TURN_TIME = 0.5f;

  // The highlight shown while the player aims at the sign (set by the scene; may stay unset).
  Outline* outline = nullptr;

  InteractionType GetInteractionType() const override { return InteractionType::StoreStatusSign; }
  void StartInteraction() override;
  void StopInteraction() override;
  // Flips the store's status unless refused; always false (nothing longer follows).
  bool Interact() override;
  std::string GetInteractionText() const override { return interactionText; }
  bool HoldToInteract() const override { return false; }
  bool IsAnimatable() const override { return false; }

  // The sign is turning.
  bool InAnimation() const { return inAnimation; }
  // Ends a turn still running at once (the sign stands in its final pose).
  void FinishTurn();

  void Awake() override;

 private:
  bool inAnimation = false;
  int turnTween_ = -1;
};

}  // namespace tb
