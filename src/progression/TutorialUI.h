// TutorialUI: the tutorial's guidance on screen: the introduction panel of step 0 with its confirm
// button, the look-around and move-around hints of steps 1 and 2, the follow-the-instructions
// panel of step 3 (closed by its button) and the open-box hint of step 4; the step texts go to the
// objective panel. It gives the prompt its step's action and keeps the checkout's hints on while
// the tutorial runs.
//
// Buttons for scripts: "Start##tutorial" (confirm the introduction), "Close##tutorial".
#pragma once

#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Screen.h"

namespace tb {

class CheckoutInteractionUI;
class InteractionUI;
class ObjectiveUI;

class TutorialUI : public SingletonComponent<TutorialUI, Screen> {
 public:
  static constexpr const char* CONFIRM_LABEL = "Start##tutorial";
  static constexpr const char* CLOSE_LABEL = "Close##tutorial";

  TutorialUI();

  // The objective panel the step texts go to; ObjectiveUI::Instance when left unset.
  ObjectiveUI* objectiveUI = nullptr;
  // The screens told of the step: the prompt's step action and the checkout's hints (their
  // Instance when left unset).
  InteractionUI* interactionUI = nullptr;
  CheckoutInteractionUI* checkoutUI = nullptr;

  bool IntroductionShown() const { return introductionShown; }
  bool LookAroundShown() const { return lookAroundShown; }
  bool MoveAroundShown() const { return moveAroundShown; }
  bool FollowInstructionsShown() const { return followInstructionsShown; }
  bool OpenBoxShown() const { return openBoxShown; }

  // The introduction's confirm button: completes step 0.
  void ConfirmIntroduction();
  // The follow-the-instructions panel's close button.
  void CloseFollowInstructions();

  void Start() override;
  void OnDestroy() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  void OnTutorialStep();

  bool introductionShown = false;
  bool lookAroundShown = false;
  bool moveAroundShown = false;
  bool followInstructionsShown = false;
  bool openBoxShown = false;
  std::vector<Subscription> subscriptions_;
};

}  // namespace tb
