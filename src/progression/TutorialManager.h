// TutorialManager: the first-play tutorial, thirteen steps (0 to 12) through one loop of the game.
//
// The step lives in TutorialContainer.Step (13 once finished); the steps are named by
// TutorialStep. The manager listens, from its start step, to the events of the subsystems where
// the steps happen and completes the current step when its event comes (see TutorialStep.h):
//    0 intro panel confirmed (TutorialUI)      1 looked around 1 s (player)  2 moved 1 s (player)
//    3 a box taken (stock)                     4 the box opened (stock)      5 the box emptied (stock)
//    6 a box in the trash bin (stock)          7 a price confirmed (pricing) 8 the sign turned (day)
//    9 at the checkout (checkout)             10 two checkouts (checkout)   11 at the computer (player)
//   12 an ordered product box delivered (ordering)
// Completing pays a little energy (50 for step 2, 5 for steps 3 to 11, none for 12), moves the
// instruction arrow to the next target and announces the new step. Step 12 starts the objectives.
// At start it also settles the count of the till's guided sales for a save from before the count
// (Progression.GuidedSales): a finished tutorial has had its guided sales, a running one has not.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "player/InteractionUI.h"
#include "progression/TutorialStep.h"

namespace tb {

class GameObject;
class Transform;
struct Prefab;
struct TutorialContainer;

class TutorialManager : public SingletonComponent<TutorialManager> {
 public:
  static constexpr int CHECKOUTS_TO_PROCEED = 2;
  static constexpr int FINISHED_STEP = static_cast<int>(TutorialStep::Finished);
  // Seconds of looking around (step 1) and of walking (step 2) that complete those steps.
  static constexpr float LOOK_AND_MOVE_TIME = 1.f;
  static constexpr int FIRST_BOX_ENERGY = 50;
  static constexpr int STEP_ENERGY = 5;
  // The arrow over the tutorial's box floats this far above its spawn point.
  static constexpr float BOX_ARROW_HEIGHT = 0.35f;
  // The product of the tutorial's box.
  static constexpr int TUTORIAL_PRODUCT_ID = 1;

  // Scene points (set by the scene).
  Transform* tutorialBoxSpawnTransform = nullptr;
  Transform* tutorialDisplayTransform = nullptr;
  Transform* tutorialBinTransform = nullptr;
  Transform* tutorialStoreSignTransform = nullptr;
  Transform* tutorialCheckoutTransform = nullptr;
  Transform* tutorialComputerTransform = nullptr;
  // The instruction arrow's template; a bare arrow (no model) when left unset.
  const Prefab* arrowTemplate = nullptr;

  // Raised after every step change and after each counted checkout of step 10.
  Event<> OnTutorialStep;
  // Raised once, when step 12 completes.
  Event<> OnTutorialFinished;

  int Step() const;
  int Checkouts() const;
  bool IsFinished() const { return Step() >= FINISHED_STEP; }

  // Completes the current step (see the table above). Nothing once the tutorial is over.
  void NextStep();
  // Completes `step` when it is the current one.
  void Complete(TutorialStep step);
  bool At(TutorialStep step) const { return Step() == static_cast<int>(step); }

  // Time looked around during step 1 and walked during step 2, in seconds.
  float LookAroundTimer() const { return lookAroundTimer_; }
  float MoveAroundTimer() const { return moveAroundTimer_; }

  // The arrow shown now, or nullptr.
  GameObject* InstructionArrowInstance() const { return instructionArrowInstance; }

  // What the objective panel shows while `step` is current (`checkouts` fills step 10's count).
  struct PanelTexts {
    std::string title;
    std::string description;
    std::string reward;
  };
  static PanelTexts PanelFor(int step, int checkouts);
  // The action shown beside the prompt of the object `step` is done with ("Press SET PRICE" at the
  // shelf); none for the steps done in a screen or with a box in hand.
  static std::optional<InteractionUI::StepAction> StepActionFor(int step);

  void Start() override;
  void OnDestroy() override;

 private:
  TutorialContainer& Container() const;
  void SpawnArrow(const Vec3& position);
  void ReturnArrow();
  void SpawnTutorialBox();
  void GiveEnergy(int amount);

  // Subscribes to the events that complete the steps.
  void Listen();

  GameObject* instructionArrowInstance = nullptr;
  float lookAroundTimer_ = 0.f;
  float moveAroundTimer_ = 0.f;
  std::vector<Subscription> script_;
  std::vector<Subscription> subscriptions_;  // the events of the steps
};

}  // namespace tb
