// Computer: the in-store PC. Tapping it switches the view to its screen (its own camera) and
// starts the computer interaction; leaving puts the player back at the leave point.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "interaction/Interaction.h"

namespace tb {

class GameObject;
class Outline;
class Transform;

class Computer : public Component, public IInteractable {
 public:
  static constexpr const char* interactionText = "Tap to access PC";

  // Set by the scene: the outlines (all switched together), the computer's camera object (its view
  // is the screen's while it is active) and where the player stands after leaving.
  std::vector<Outline*> outlineArray;
  GameObject* vCamObject = nullptr;
  Transform* leaveTransform = nullptr;

  InteractionType GetInteractionType() const override { return InteractionType::Computer; }
  void StartInteraction() override;
  void StopInteraction() override;
  // Activates the computer's camera; the computer interaction starts.
  bool Interact() override;
  std::string GetInteractionText() const override { return interactionText; }
  bool HoldToInteract() const override { return false; }
  bool IsAnimatable() const override { return false; }

  // Deactivates the computer's camera and places the player at the leave point, facing its way.
  void Leave();

  void Awake() override;

 private:
  void SetOutlines(bool on);
};

}  // namespace tb
