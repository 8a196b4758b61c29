// Newspaper: the paper on its stand in the store. Its front page changes at every day end. A tap
// asks for a rewarded ad whose reward posts the advertisement (NewspaperManager::PostAd); with no
// ad ready it says "Reward Ad is not ready" in red. It can be used at any hour, any day, any number
// of times.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/render/Material.h"
#include "interaction/Interaction.h"

namespace tb {

class MeshRenderer;
class Outline;

class Newspaper : public Component, public IInteractable {
 public:
  static constexpr const char* interactionText = "Tap to post ad (Watch Ad)";
  static constexpr const char* AD_NOT_READY = "Reward Ad is not ready";

  Outline* outline = nullptr;                 // the highlight while targeted
  MeshRenderer* frontPageRenderer = nullptr;  // shows one of frontPages
  std::vector<MaterialPtr> frontPages;        // the authored front pages

  InteractionType GetInteractionType() const override { return InteractionType::Newspaper; }
  void StartInteraction() override;
  void StopInteraction() override;
  // Asks for the ad; always false (nothing longer follows).
  bool Interact() override;
  std::string GetInteractionText() const override { return interactionText; }
  bool HoldToInteract() const override { return false; }
  bool IsAnimatable() const override { return false; }

  int FrontPage() const { return frontPage_; }
  void ShowFrontPage(int index);

  void Start() override;
  void OnDestroy() override;

 private:
  int frontPage_ = 0;
  Subscription dayEnded_;
};

}  // namespace tb
