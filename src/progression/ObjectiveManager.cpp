/*
 * Walks the store through a numbered list of objectives, driven by events from other controllers.
 * Start ties those events to the CheckFor methods, with the garbage collection handled in its own
 * lambda; each check passes the event to NextObjective only at its own step numbers. NextObjective
 * counts it through CountEvent, pays and advances the step when the count is full, and raises
 * OnObjectiveStep. Step and counters sit in the saved game's container, so the methods read them
 * afresh rather than keep copies.
 */
#include "progression/ObjectiveManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "checkout/CheckoutManager.h"
#include "core/Catalogue.h"
#include "core/IDManager.h"
#include "core/MoneyController.h"
#include "core/SaveController.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "progression/LicenseController.h"
#include "progression/SectionController.h"
#include "staff/ServiceController.h"
#include "progression/StoreLevelController.h"
#include "kit/SoundController.h"
#include "ordering/DeliveryController.h"

namespace tb {

namespace {

// Used only when there is no saved game, so the manager always has a container to work on.
ObjectiveContainer& DetachedContainer() {
  // One object for the whole program, so without a saved game the step and counters outlast the
  // manager itself.
  static ObjectiveContainer detached;
  return detached;
}

bool StepIn(int step, std::initializer_list<int> steps) {
  return std::find(steps.begin(), steps.end(), step) != steps.end();
}

int CurrentStoreLevel() {
  if (StoreLevelController::Instance) return StoreLevelController::Instance->StoreLevel();
  return SaveController::Instance ? SaveController::Instance->Progression.StoreLevel : 1;
}

void PlayObjectiveSound() {
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(AudioName::Objective);
}

}  // namespace

ObjectiveContainer& ObjectiveManager::Container() const {
  return SaveController::Instance ? SaveController::Instance->Objective : DetachedContainer();
}

int ObjectiveManager::Step() const { return Container().Step; }
// Writes the number alone: no counter is reset and OnObjectiveStep is not raised.
void ObjectiveManager::SetStep(int step) { Container().Step = step; }

const ObjectiveSO* ObjectiveManager::Objective() const {
  const int step = Step();
  // Steps count from 1 and entries from 0: step 1 reads entry 0, and with 26 entries step 27 gives
  // nullptr.
  if (step < 1 || step > static_cast<int>(objectiveArray.size())) return nullptr;
  return objectiveArray[static_cast<std::size_t>(step - 1)];
}

int ObjectiveManager::GetProgression() const {
  const ObjectiveSO* objective = Objective();
  if (!objective) return 0;
  const ObjectiveContainer& c = Container();
  switch (objective->type) {
    case ObjectiveType::Checkout: return c.Checkouts;
    case ObjectiveType::ProductOrdered: return c.ProductOrdered;
    case ObjectiveType::FurnitureOrdered: return c.FurnitureOrdered;
    default: return 0;
  }
}

bool ObjectiveManager::CountEvent() {
  const ObjectiveSO* objective = Objective();
  if (!objective) return false;
  ObjectiveContainer& c = Container();
  int* counter = nullptr;
  switch (objective->type) {
    case ObjectiveType::Checkout: counter = &c.Checkouts; break;
    case ObjectiveType::ProductOrdered: counter = &c.ProductOrdered; break;
    case ObjectiveType::FurnitureOrdered: counter = &c.FurnitureOrdered; break;
    // Kinds without a counter are complete with their first event.
    default: return true;
  }
  *counter += 1;
  // With a count of 3, the first two events leave 1 and 2 and return false; the third reaches 3,
  // resets the counter for the next objective of this kind and returns true.
  if (*counter < objective->count) return false;
  *counter = 0;
  return true;
}

void ObjectiveManager::NextObjective() {
  // Step 0 only opens the list: nothing is counted or paid, and the level is not checked.
  if (Step() <= 0) {
    PlayObjectiveSound();
    SetStep(1);
  } else {
    // Past the authored list there is nothing left to count.
    if (!Objective()) return;
    if (CountEvent()) {
      // Fetched before the step moves on, because Objective() goes by the current step.
      const ObjectiveSO* done = Objective();
      if (MoneyController::Instance) MoneyController::Instance->UpdateEnergy(done->energy);
      PlayObjectiveSound();
      SetStep(Step() + 1);
    }
    // The level may already be high enough for the new step. Reaching step 3 at store level 2
    // calls NextObjective again from here without waiting for a level-up, so one event can raise
    // OnObjectiveStep more than once.
    CheckForLevelObjective();
  }
  OnObjectiveStep.Raise();
}

// The step alone decides whether a checkout counts, but CountEvent picks the counter by the
// entry's type. Objectives 1, 4, 10, 15 and 21 therefore need the Checkout type to count
// checkouts; the product and furniture checks depend on the list in the same way.
void ObjectiveManager::CheckForCheckoutObjective() {
  if (StepIn(Step(), {1, 4, 10, 15, 21})) NextObjective();
}

void ObjectiveManager::CheckForProductOrderedObjective() {
  if (StepIn(Step(), {2, 5, 11, 16, 22})) NextObjective();
}

void ObjectiveManager::CheckForFurnitureOrderedObjective() {
  if (StepIn(Step(), {6, 12, 17, 23})) NextObjective();
}

void ObjectiveManager::CheckForLicenseObjective() {
  if (StepIn(Step(), {7, 18, 24})) NextObjective();
}

void ObjectiveManager::CheckForSectionObjective() {
  if (StepIn(Step(), {13, 19, 25})) NextObjective();
}

void ObjectiveManager::CheckForLevelObjective() {
  const int step = Step();
  const int level = CurrentStoreLevel();
  // Greater-than rather than equal, so a store already past the level still completes the step:
  // step 8 accepts level 3 and up.
  if ((step == 3 && level > 1) || (step == 8 && level > 2) || (step == 14 && level > 3) || (step == 20 && level > 4) ||
      (step == 26 && level > 5))
    NextObjective();
}

ObjectiveManager::PanelTexts ObjectiveManager::CurrentPanelTexts() const {
  PanelTexts texts;
  const ObjectiveSO* objective = Objective();
  if (!objective) {
    if (Step() > 0) {
      texts.title = "All objectives done";
      texts.description = "Keep the shelves full and the customers happy";
    }
    return texts;
  }
  texts.title = objective->objective;
  if (objective->type == ObjectiveType::Other)
    texts.description = objective->info;
  else
    texts.description = objective->info + " (" + std::to_string(GetProgression()) + "/" + std::to_string(objective->count) + ")";
  // An objective that nothing can complete any more pays nothing, so it shows no reward.
  if (IsCompletable()) texts.reward = "+" + std::to_string(objective->energy);
  return texts;
}

void ObjectiveManager::Awake() {
  const IDManager* ids = IDManager::Instance;
  // Stores pointers into the catalogue, not copies, so its objectives must stay in place while the
  // manager uses them.
  if (objectiveArray.empty() && ids && ids->catalogue())
    for (const ObjectiveSO& o : ids->catalogue()->objectives) objectiveArray.push_back(&o);
}

void ObjectiveManager::Start() {
  // Tries again in case the catalogue was not there yet at Awake.
  if (objectiveArray.empty()) Awake();
  if (StoreLevelController* level = StoreLevelController::Instance)
    subscriptions_.push_back(level->OnStoreLevelUpdated.Scoped([this] { CheckForLevelObjective(); }));
  if (LicenseController* licenses = LicenseController::Instance)
    subscriptions_.push_back(licenses->OnLicensePurchased.Scoped([this] { CheckForLicenseObjective(); }));
  if (SectionController* sections = SectionController::Instance)
    subscriptions_.push_back(sections->OnSectionPurchased.Scoped([this] { CheckForSectionObjective(); }));
  if (CheckoutManager* counters = CheckoutManager::Instance)
    subscriptions_.push_back(counters->OnCheckoutCompleted.Scoped([this] { CheckForCheckoutObjective(); }));
  if (DeliveryController* delivery = DeliveryController::Instance)
    subscriptions_.push_back(delivery->OnPieceDelivered.Scoped([this](CartProduct kind) {
      if (kind == CartProduct::PRODUCT) CheckForProductOrderedObjective();
      if (kind == CartProduct::FURNITURE) CheckForFurnitureOrderedObjective();
    }));
  // The garbage collection completes its own step.
  if (ServiceController* services = ServiceController::Instance)
    subscriptions_.push_back(services->OnServicePurchased.Scoped([this](ServiceType type) {
      if (type == ServiceType::GarbageCollection && Step() == GARBAGE_COLLECTION_STEP) NextObjective();
    }));

  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    subscriptions_.push_back(reg->RegisterQuery("objective", [this](const auto&) {
      const ObjectiveSO* o = Objective();
      const PanelTexts t = CurrentPanelTexts();
      return nlohmann::json{{"step", Step()},
                            {"progress", GetProgression()},
                            {"count", o && o->type != ObjectiveType::Other ? o->count : 0},
                            {"type", o ? std::string(EnumName(o->type)) : std::string()},
                            {"title", t.title},
                            {"description", t.description},
                            {"reward", t.reward}};
    }));
  }

  // A game loaded in mid-list has had no step change yet, so listeners are told once here.
  if (Step() > 0) OnObjectiveStep.Raise();
}

void ObjectiveManager::OnDestroy() { subscriptions_.clear(); }

}  // namespace tb
