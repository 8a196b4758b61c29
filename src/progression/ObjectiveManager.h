// ObjectiveManager: the fixed run of objectives that follows the tutorial.
//
// The current objective's number is ObjectiveContainer.Step (0 while the tutorial runs). Which event
// can complete it depends on the step alone:
//   checkout completed   1, 4, 10, 15, 21        product box delivered   2, 5, 11, 16, 22
//   furniture delivered  6, 12, 17, 23           licence bought          7, 18, 24
//   section bought       13, 19, 25              garbage collection      9
//   store level above 1, 2, 3, 4, 5              3, 8, 14, 20, 26 (also checked after every change)
// An event at any other step is ignored. Counted objectives (checkout, product, furniture) count
// in their container counter up to the objective's `count`, which is reset to 0 on completion.
// Completing pays the objective's energy. Past step 26 nothing completes any more: the objective
// shown there stays as the store's standing goal.
//
// The manager listens from its start step: CheckoutManager::OnCheckoutCompleted, DeliveryController::
// OnPieceDelivered, and the level, licence and section controllers' events.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace tb {

struct ObjectiveSO;
struct ObjectiveContainer;

class ObjectiveManager : public SingletonComponent<ObjectiveManager> {
 public:
  // The last step that some event can complete.
  static constexpr int LAST_COMPLETABLE_STEP = 26;
  static constexpr int GARBAGE_COLLECTION_STEP = 9;  // the step the garbage-collection service completes

  // Objective n (1-based) is entry n - 1; the catalogue's objectives when left empty.
  std::vector<const ObjectiveSO*> objectiveArray;

  // Raised whenever the current objective or its progress changes.
  Event<> OnObjectiveStep;

  int Step() const;
  void SetStep(int step);
  // The current objective, or nullptr (step 0, or past the authored list).
  const ObjectiveSO* Objective() const;

  // Starts the objectives (step 0 -> 1) or counts one event for the current one.
  void NextObjective();
  void CheckForCheckoutObjective();
  void CheckForProductOrderedObjective();
  void CheckForFurnitureOrderedObjective();
  void CheckForLicenseObjective();
  void CheckForSectionObjective();
  void CheckForLevelObjective();

  // The counter of the current objective's type; 0 for Other (and with no objective).
  int GetProgression() const;
  // Some event can still complete the current objective.
  bool IsCompletable() const { return Step() >= 1 && Step() <= LAST_COMPLETABLE_STEP; }

  // What the objective panel shows for the current step.
  struct PanelTexts {
    std::string title;
    std::string description;
    std::string reward;
  };
  PanelTexts CurrentPanelTexts() const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  ObjectiveContainer& Container() const;
  // Counts one event; true when that completes the current objective.
  bool CountEvent();

  std::vector<Subscription> subscriptions_;
};

}  // namespace tb
