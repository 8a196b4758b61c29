// InteractionUI: what the screen shows about the target: its text, the interact control, the hold
// fill, the set-price button of an aimed slot and the open and close buttons of an animatable
// target. It follows the InteractionController's events; its buttons call one controller method
// each. The interact control calls CheckForHoldToInteract when a finger goes down on it and
// StopHoldToInteract when that finger is lifted.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Screen.h"

namespace tb {

class InteractionUI : public Screen {
 public:
  // Button labels.
  static constexpr const char* INTERACT_LABEL = "INTERACT";
  static constexpr const char* SET_PRICE_LABEL = "SET PRICE";
  static constexpr const char* OPEN_LABEL = "OPEN";
  static constexpr const char* CLOSE_LABEL = "CLOSE";

  // What is shown now.
  bool MessageShown() const { return interactionMessageObject; }
  const std::string& MessageText() const { return interactionMessageText; }
  bool InteractShown() const { return interactObject; }
  bool SetPriceShown() const { return setPriceButton; }
  bool OpenShown() const { return openButton; }
  bool CloseShown() const { return closeButton; }
  float HoldFill() const { return holdToInteractFillImage; }

  void Start() override;
  void OnDestroy() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  void HideAll();
  void SyncAnimationButtons();
  void TrackInteractPress(const ui::Ui& ui, bool drawn);

  bool interactionMessageObject = false;
  std::string interactionMessageText;
  bool interactObject = false;
  bool setPriceButton = false;
  bool openButton = false;
  bool closeButton = false;
  float holdToInteractFillImage = 0.f;

  int pressFinger_ = -1;  // the finger holding the interact control, -1 when none
  std::vector<Subscription> subscriptions_;
};

}  // namespace tb
