// Radio: a tap changes the music to the next track (wrapping to the first).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "interaction/Interaction.h"

namespace tb {

class Outline;

class Radio : public Component, public IInteractable {
 public:
  static constexpr const char* interactionText = "Tap to change music";

  Outline* outline = nullptr;  // the radio's own Outline when left unset

  InteractionType GetInteractionType() const override { return InteractionType::Radio; }
  void StartInteraction() override;
  void StopInteraction() override;
  // Next music track and the button click; the operation is complete (false).
  bool Interact() override;
  std::string GetInteractionText() const override { return interactionText; }
  bool HoldToInteract() const override { return false; }
  bool IsAnimatable() const override { return false; }

  void Awake() override;
};

}  // namespace tb
