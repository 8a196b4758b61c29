/*
 * Runs the tutorial as a line of numbered steps kept in the tutorial container. Listen ties game
 * events to the steps they complete, and an event counts only while its step is the current one.
 * NextStep then does the work of leaving that step: it removes the old arrow, pays energy, places
 * the arrow for what comes next, advances the number and raises OnTutorialStep. The static
 * PanelFor and StepActionFor translate a step into texts and prompts without touching any state.
 */
#include "progression/TutorialManager.h"

#include <nlohmann/json.hpp>

#include "core/IDManager.h"
#include "core/MoneyController.h"
#include "core/SaveController.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "checkout/CheckoutGuide.h"
#include "checkout/CheckoutInteraction.h"
#include "checkout/CheckoutManager.h"
#include "day/StoreStatus.h"
#include "kit/SoundController.h"
#include "ordering/DeliveryController.h"
#include "player/ComputerInteraction.h"
#include "player/InstructionArrow.h"
#include "player/PlayerController.h"
#include "pricing/PriceController.h"
#include "progression/ObjectiveManager.h"
#include "stock/Box.h"
#include "stock/BoxGenerator.h"
#include "stock/BoxInteraction.h"
#include "stock/TrashBinManager.h"

namespace tb {

namespace {

// A function-local static, so without a saved game the progress lasts as long as the process and
// is shared by every manager created in it.
TutorialContainer& DetachedContainer() {
  static TutorialContainer detached;
  return detached;
}

// The arrow used when the scene gives none: the marker's behaviour without a model.
const Prefab& BareArrow() {
  static const Prefab prefab{"InstructionArrow", [](GameObject& go) { go.AddComponent<InstructionArrow>(); }};
  return prefab;
}

}  // namespace

// The container is looked up on each call, so Step and Checkouts always read the store that is in
// use at that moment.
TutorialContainer& TutorialManager::Container() const {
  return SaveController::Instance ? SaveController::Instance->Tutorial : DetachedContainer();
}

int TutorialManager::Step() const { return Container().Step; }
int TutorialManager::Checkouts() const { return Container().Checkouts; }

// The checkouts argument matters only for the Checkouts step, where it fills the running count. A
// step outside the listed ones, such as a finished tutorial, gives three empty texts.
TutorialManager::PanelTexts TutorialManager::PanelFor(int step, int checkouts) {
  switch (static_cast<TutorialStep>(step)) {
    case TutorialStep::Intro:
    case TutorialStep::LookAround:
    case TutorialStep::MoveAround: return {"Tutorial #0", "Follow on screen instruction!", "+50"};
    case TutorialStep::PickUpBox: return {"Tutorial #1", "Pick up the box. Look at the box and tap it", "+5"};
    case TutorialStep::OpenBox: return {"Tutorial #2", "Open the box by pressing OPEN.", "+5"};
    case TutorialStep::PlaceProducts: return {"Tutorial #3", "Look at the shelf and press PLACE to display the item", "+5"};
    case TutorialStep::RecycleBox: return {"Tutorial #4", "Throw empty box into the Trash Bin", "+5"};
    case TutorialStep::SetPrice: return {"Tutorial #5", "Look at the shelf and press SET PRICE to set the price of the product", "+5"};
    case TutorialStep::OpenStore: return {"Tutorial #6", "Tap on Store Sign to open the store", "+5"};
    case TutorialStep::StartCheckout: return {"Tutorial #7", "Tap on Checkout table to start checking out", "+5"};
    // The count shown is the number already done, so the step opens with 0 for a fresh tutorial.
    case TutorialStep::Checkouts:
      return {"Tutorial #8", "Perform checkout (" + std::to_string(checkouts) + "/" + std::to_string(CHECKOUTS_TO_PROCEED) + ")",
              "+5"};
    case TutorialStep::UseComputer: return {"Tutorial #9", "Open PC to order more products", "+5"};
    case TutorialStep::OrderProduct: return {"Tutorial #10", "Order a product", "+5"};
    default: return {};
  }
}

// Only steps completed by interacting with one kind of object have an entry; the others return
// nullopt. SetPrice is the one entry that also fills the third field with a hint.
std::optional<InteractionUI::StepAction> TutorialManager::StepActionFor(int step) {
  using Action = InteractionUI::StepAction;
  switch (static_cast<TutorialStep>(step)) {
    case TutorialStep::PickUpBox: return Action{InteractionType::Box, "Press INTERACT to pick up the box", {}};
    case TutorialStep::SetPrice:
      return Action{InteractionType::Furniture, "Press SET PRICE", "Look at the products on the shelf"};
    case TutorialStep::OpenStore:
      return Action{InteractionType::StoreStatusSign, "Press INTERACT to open the store", {}};
    case TutorialStep::StartCheckout:
      return Action{InteractionType::Checkout, "Press INTERACT to start checking out", {}};
    case TutorialStep::UseComputer: return Action{InteractionType::Computer, "Press INTERACT to open the PC", {}};
    default: return std::nullopt;
  }
}

void TutorialManager::GiveEnergy(int amount) {
  if (MoneyController::Instance) MoneyController::Instance->UpdateEnergy(amount);
}

// Safe to call with no arrow out. An arrow that was already destroyed is not handed to the pool,
// but the pointer is cleared in both cases so that it cannot be used again.
void TutorialManager::ReturnArrow() {
  if (!instructionArrowInstance) return;
  if (!instructionArrowInstance->destroyed()) world().pool().Return(instructionArrowInstance);
  instructionArrowInstance = nullptr;
}

// Overwrites the pointer to the current arrow, so ReturnArrow has to run first; NextStep does that
// before its switch.
void TutorialManager::SpawnArrow(const Vec3& position) {
  const Prefab& prefab = arrowTemplate ? *arrowTemplate : BareArrow();
  instructionArrowInstance = world().pool().Spawn(prefab, position, Quat(1.f, 0.f, 0.f, 0.f));
}

void TutorialManager::SpawnTutorialBox() {
  const ProductSO* product = IDManager::Instance ? IDManager::Instance->GetProductFromID(TUTORIAL_PRODUCT_ID) : nullptr;
  BoxGenerator* generator = BoxGenerator::Instance;
  // Without a spawn transform the world origin is used, as NextStep does for its own arrow
  // targets.
  const Vec3 point = tutorialBoxSpawnTransform ? tutorialBoxSpawnTransform->Position() : Vec3(0.f);
  if (product && generator)
    if (Box* box = generator->SpawnBox(product->boxSize, point, Quat(1.f, 0.f, 0.f, 0.f))) box->Setup(product, false);
  // The arrow is placed even when the product or the generator is absent and no box was made.
  SpawnArrow(point + Vec3(0.f, BOX_ARROW_HEIGHT, 0.f));
}

// Each case belongs to the step being left, so its reward pays for that step while its arrow
// points at the target of the following one. Leaving OpenBox, for example, pays STEP_ENERGY and
// puts the arrow at the display, where PlaceProducts happens. Calls with a negative step or a
// finished tutorial do nothing, so a late event cannot pay again.
void TutorialManager::NextStep() {
  TutorialContainer& t = Container();
  if (t.Step < 0 || t.Step >= FINISHED_STEP) return;
  ReturnArrow();
  auto at = [](Transform* point) { return point ? point->Position() : Vec3(0.f); };
  switch (static_cast<TutorialStep>(t.Step)) {
    case TutorialStep::Intro:
    case TutorialStep::LookAround: break;
    case TutorialStep::MoveAround:
      // The box for the coming PickUpBox step is made here, together with the arrow above it.
      SpawnTutorialBox();
      GiveEnergy(FIRST_BOX_ENERGY);
      break;
    // These steps pay energy but place no arrow for the step after them.
    case TutorialStep::PickUpBox:
    case TutorialStep::StartCheckout:
    case TutorialStep::UseComputer: GiveEnergy(STEP_ENERGY); break;
    case TutorialStep::OpenBox:
      SpawnArrow(at(tutorialDisplayTransform));
      GiveEnergy(STEP_ENERGY);
      break;
    case TutorialStep::PlaceProducts:
      SpawnArrow(at(tutorialBinTransform));
      GiveEnergy(STEP_ENERGY);
      break;
    case TutorialStep::RecycleBox:
      SpawnArrow(at(tutorialDisplayTransform));
      GiveEnergy(STEP_ENERGY);
      break;
    case TutorialStep::SetPrice:
      SpawnArrow(at(tutorialStoreSignTransform));
      GiveEnergy(STEP_ENERGY);
      break;
    case TutorialStep::OpenStore:
      SpawnArrow(at(tutorialCheckoutTransform));
      GiveEnergy(STEP_ENERGY);
      break;
    case TutorialStep::Checkouts:
      // One call is one finished checkout. Until the count reaches CHECKOUTS_TO_PROCEED the step
      // stays the same, with no reward or sound, and the event is raised only so that listeners
      // can show the new count. The checkout that reaches it goes on to the computer's arrow and
      // the normal advance below.
      t.Checkouts += 1;
      if (t.Checkouts < CHECKOUTS_TO_PROCEED) {
        OnTutorialStep.Raise();
        return;
      }
      SpawnArrow(at(tutorialComputerTransform));
      GiveEnergy(STEP_ENERGY);
      break;
    case TutorialStep::OrderProduct:
      // Both calls run before the step number is advanced, so during them Step still names
      // OrderProduct.
      if (ObjectiveManager::Instance) ObjectiveManager::Instance->NextObjective();
      OnTutorialFinished.Raise();
      break;
    default: break;
  }
  // The number changes before the event is raised, so listeners that ask for the step get the new
  // one.
  t.Step += 1;
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(AudioName::Objective);
  OnTutorialStep.Raise();
}

void TutorialManager::Start() {
  TutorialContainer& t = Container();
  // Negative values are brought to 0 first, because IsFinished and the queries below read them.
  if (t.Step < 0) t.Step = 0;
  if (t.Checkouts < 0) t.Checkouts = 0;
  // A negative GuidedSales is treated as not set yet: a finished tutorial gets the full
  // GUIDED_SALES count, an unfinished one starts at 0. A value of 0 or more is kept.
  if (SaveController* save = SaveController::Instance; save && save->Progression.GuidedSales < 0)
    save->Progression.GuidedSales = IsFinished() ? checkout_guide::GUIDED_SALES : 0;

  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    // Gives null when there is no arrow or it is inactive, otherwise its position as [x, y, z].
    // Both queries hold their own copy of this lambda, since the local one ends with the block.
    auto arrowJson = [this]() -> nlohmann::json {
      if (!instructionArrowInstance || !instructionArrowInstance->activeInHierarchy()) return nullptr;
      const Vec3 p = instructionArrowInstance->transform.Position();
      return nlohmann::json::array({p.x, p.y, p.z});
    };
    script_.push_back(reg->RegisterQuery("tutorial", [this, arrowJson](const auto&) {
      const PanelTexts texts = PanelFor(Step(), Checkouts());
      return nlohmann::json{{"step", Step()},
                            {"checkouts", Checkouts()},
                            {"finished", IsFinished()},
                            {"title", texts.title},
                            {"description", texts.description},
                            {"reward", texts.reward},
                            {"arrow", arrowJson()}};
    }));
    script_.push_back(reg->RegisterQuery("tutorialArrow", [arrowJson](const auto&) { return arrowJson(); }));
  }

  Listen();
  // Raised once so that listeners can show the step a loaded game resumes at; a step past
  // OrderProduct raises nothing.
  if (t.Step <= static_cast<int>(TutorialStep::OrderProduct)) OnTutorialStep.Raise();
}

// The guard that keeps steps in order: opening a box during SetPrice, for example, changes
// nothing.
void TutorialManager::Complete(TutorialStep step) {
  if (At(step)) NextStep();
}

void TutorialManager::Listen() {
  // Covers events without arguments; those that carry a value get their own lambda below. The
  // inner lambda copies step and this, because it outlives the helper.
  auto on = [this](Event<>& event, TutorialStep step) {
    subscriptions_.push_back(event.Scoped([this, step] { Complete(step); }));
  };
  // Looking and moving are measured by time: the durations add up only during their own step, and
  // the step ends once the total exceeds LOOK_AND_MOVE_TIME. Pauses between movements do not reset
  // the total.
  if (PlayerController* player = PlayerController::Instance) {
    subscriptions_.push_back(player->OnLookedAround.Scoped([this](float dt) {
      if (!At(TutorialStep::LookAround)) return;
      lookAroundTimer_ += dt;
      if (lookAroundTimer_ > LOOK_AND_MOVE_TIME) NextStep();
    }));
    subscriptions_.push_back(player->OnMovedAround.Scoped([this](float dt) {
      if (!At(TutorialStep::MoveAround)) return;
      moveAroundTimer_ += dt;
      if (moveAroundTimer_ > LOOK_AND_MOVE_TIME) NextStep();
    }));
  }
  if (BoxInteraction* box = BoxInteraction::Instance) {
    on(box->OnInteractionStarted, TutorialStep::PickUpBox);
    on(box->OnBoxOpened, TutorialStep::OpenBox);
    on(box->OnBoxEmptied, TutorialStep::PlaceProducts);
  }
  if (TrashBinManager* bins = TrashBinManager::Instance) on(bins->OnBoxRecycled, TutorialStep::RecycleBox);
  if (PriceController* prices = PriceController::Instance)
    subscriptions_.push_back(prices->OnConfirmPrice.Scoped([this](int) { Complete(TutorialStep::SetPrice); }));
  if (StoreStatus* status = StoreStatus::Instance) on(status->OnSignTurned, TutorialStep::OpenStore);
  if (CheckoutInteraction* till = CheckoutInteraction::Instance) on(till->OnInteractionStarted, TutorialStep::StartCheckout);
  if (CheckoutManager* counters = CheckoutManager::Instance) on(counters->OnCheckoutCompleted, TutorialStep::Checkouts);
  if (ComputerInteraction* computer = ComputerInteraction::Instance) on(computer->OnInteractionStarted, TutorialStep::UseComputer);
  if (DeliveryController* delivery = DeliveryController::Instance)
    subscriptions_.push_back(delivery->OnPieceDelivered.Scoped([this](CartProduct kind) {
      // Other kinds of delivered pieces, such as furniture, do not complete the step.
      if (kind == CartProduct::PRODUCT) Complete(TutorialStep::OrderProduct);
    }));
}

void TutorialManager::OnDestroy() {
  // The subscriptions and queries hold lambdas that capture this, so they are released here.
  subscriptions_.clear();
  script_.clear();
  instructionArrowInstance = nullptr;
}

}  // namespace tb
