// InteractionUI: what the screen shows about the target: its text, the interact control, the hold
// fill, the set-price button of an aimed slot and the open and close buttons of an animatable
// target. It follows the InteractionController's events; its buttons call one controller method
// each. The interact control calls CheckForHoldToInteract when a finger goes down on it and
// StopHoldToInteract when that finger is lifted.
//
// The target's text stands on a dark backing so it reads over any surface. While a tutorial step
// runs, the step's action (set by the tutorial) is shown just above the text of a target of the
// step's kind, in the accent colour, so the way forward is read first: "Press SET PRICE" above the
// shelf's own "Hold to pick up". At start it makes the edge-of-screen pointer to the tutorial's
// arrow (InstructionPointerUI) on an object beside its own, when there is none yet.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "interaction/Interaction.h"
#include "platform/core/Event.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Screen.h"
#include "player/InstructionPointer.h"

namespace tb {

class InteractionUI : public SingletonComponent<InteractionUI, Screen> {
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

  // A tutorial step's action for targets of `kind`. `beforeSlot`, when not empty, is shown instead
  // until a stocked slot is aimed at (the set-price button is up).
  struct StepAction {
    InteractionType kind = InteractionType::Box;
    std::string action;
    std::string beforeSlot;
  };
  void SetStepAction(std::optional<StepAction> action) { stepAction_ = std::move(action); }
  const std::optional<StepAction>& GetStepAction() const { return stepAction_; }
  // The step's action shown beside the target's text now, "" when none.
  std::string StepActionText() const;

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

  ui::Place interactPlace_{};  // where INTERACT was drawn this frame
  int pressFinger_ = -1;  // the finger holding the interact control, -1 when none
  std::optional<StepAction> stepAction_;
  std::vector<Subscription> subscriptions_;
  std::vector<Subscription> script_;  // script queries
};

}  // namespace tb
