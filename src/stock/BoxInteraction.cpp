/*
 * Runs the carried box from SetInteractionObject until it is thrown or disappears. The buttons and
 * the script actions only set the two holding flags; Update finds the target by ray and then moves
 * units between box and slot through PlaceItem and TakeItem. The current slot changes only in
 * SetCurrentDisplaySlot and DropDeadSlot, which keep its highlight, its watch and the started and
 * ended events in step. Each way out clears the box, the flags and both targets and hands control
 * back to the InteractionController.
 */
#include "stock/BoxInteraction.h"

#include <nlohmann/json.hpp>

#include "core/Definitions.h"
#include "furniture/Furniture.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/script/ScriptRegistry.h"
#include "player/HoldController.h"
#include "player/InteractionController.h"
#include "kit/SoundController.h"
#include "kit/NotificationController.h"
#include "stock/Box.h"
#include "stock/DisplaySlot.h"
#include "stock/StockScript.h"
#include "stock/TrashBin.h"

namespace tb {

namespace {
void Play(AudioName name) {
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(name);
}
// A box thrown at the bin flies on the default layer; one that misses gets its own layer back.
constexpr float RESTORE_LAYER_AFTER = 1.f;
}  // namespace

// --- Life cycle ---------------------------------------------------------------------------------

void BoxInteraction::Awake() {
  if (interactableLayer == 0)
    interactableLayer = world().layers().Mask({LayerNames::DisplaySlot, LayerNames::Interactable});
}

void BoxInteraction::Start() {
  if (!mainCamTransform && InteractionController::Instance) mainCamTransform = InteractionController::Instance->mainCameraTransform;
  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    script_.push_back(reg->RegisterQuery("heldBox", {"held_box"}, [this](const std::vector<std::string>&) {
      // An empty JSON value tells scripts that no box is held.
      if (!box) return nlohmann::json();
      nlohmann::json out = stock_script::BoxJson(-1, *box);
      out["aimingAtSlot"] = currentDisplaySlot != nullptr;
      out["aimingAtBin"] = currentTrashBin != nullptr;
      return out;
    }));
    // boxPlace SECONDS / boxTake SECONDS (once box_place / box_take): hold the place or take button
    // down for that long.
    auto holdAction = [this](bool place) {
      // The action moves no unit itself: it presses the button on its first frame, lets Update do
      // the steps while it waits, and releases at the end. It fails if the box goes away
      // meanwhile.
      return [this, place](ActionContext& ctx) {
        const double seconds = ctx.args.empty() ? 0.0 : std::atof(ctx.args[0].c_str());
        if (!box) return ctx.Fail("no box is held");
        if (ctx.frame == 0) place ? CheckForPlaceItem() : CheckForTakeItem();
        if (ctx.elapsed < seconds) return ActionStatus::Continue;
        place ? StopPlaceItem() : StopTakeItem();
        return ActionStatus::Done;
      };
    };
    script_.push_back(reg->RegisterAction("boxPlace", {"box_place"}, holdAction(true)));
    script_.push_back(reg->RegisterAction("boxTake", {"box_take"}, holdAction(false)));
  }
  // Idle until a box is picked up; quietly, as nothing has started.
  Component::SetEnabled(false);
}

void BoxInteraction::OnDestroy() {
  // The registered callbacks capture this and must not outlive it.
  script_.clear();
}

void BoxInteraction::Update() {
  if (!box) return;
  if (!box->gameObject().activeInHierarchy()) {
    // The box went away while in hand (recycled by a service): the interaction is over.
    box = nullptr;
    // The flags are cleared so that the next box does not start moving units by itself; clearing
    // the slot also shuts a door opened for it.
    holdingToPlace = holdingToTake = false;
    SetCurrentDisplaySlot(nullptr);
    SetCurrentTrashBin(nullptr);
    if (HoldController::Instance) HoldController::Instance->DropItem();
    if (InteractionController::Instance)
      InteractionController::Instance->InteractionEnd(this);
    else
      SetEnabled(false);
    return;
  }
  // Must come before Aim, which may call StopInteraction on the old slot when the target changes.
  DropDeadSlot();
  Aim();
  const double now = world().time().time;
  // A hair of slack so that steps land on the frame that completes the interval.
  constexpr double kSlack = 1e-6;
  // Nine frames of 1/60 s make 0.15, but 0.15f widened to double is about 0.150000006, so without
  // the slack the step would slip to a tenth frame. Place and take share one timestamp: with both
  // held, the place step runs first and the take step finds 0 seconds elapsed.
  if (holdingToPlace && now - lastTimeSincePlaceTake >= TIME_FOR_PLACE_TAKE - kSlack) {
    lastTimeSincePlaceTake = now;
    PlaceItem();
  }
  if (holdingToTake && now - lastTimeSincePlaceTake >= TIME_FOR_PLACE_TAKE - kSlack) {
    lastTimeSincePlaceTake = now;
    TakeItem();
  }
}

// --- Interaction --------------------------------------------------------------------------------

IInteractable* BoxInteraction::GetInteractionObject() const { return box; }

void BoxInteraction::SetInteractionObject(IInteractable* interactable) {
  box = dynamic_cast<Box*>(interactable);
  holdingToPlace = holdingToTake = false;
  Play(AudioName::Interact);
}

Transform* BoxInteraction::CameraTransform() const { return mainCamTransform ? mainCamTransform : &transform(); }

// --- Aim ----------------------------------------------------------------------------------------

void BoxInteraction::Aim() {
  PhysicsSystem* physics = world().GetSystem<PhysicsSystem>();
  const Transform* cam = CameraTransform();
  std::optional<RaycastHit> hit;
  if (physics && cam) {
    Vec3 dir = cam->Forward();
    const float len = glm::length(dir);
    // A direction of almost no length becomes zero instead of being divided into NaN or huge
    // values.
    dir = len > 1e-5f ? dir / len : Vec3(0.f);
    hit = physics->Raycast(cam->Position(), dir, raycastDistance, interactableLayer, QueryTriggers::Collide);
  }
  if (hit && hit->gameObject) {
    // A hit without a DisplaySlot leaves the current slot as it is; here only a miss clears it.
    // The bin is replaced on every hit, by null when the object and its parents have none.
    if (box->IsOpen())
      if (DisplaySlot* slot = hit->gameObject->GetComponent<DisplaySlot>()) SetCurrentDisplaySlot(slot);
    SetCurrentTrashBin(hit->gameObject->GetComponentInParent<TrashBin>());
  } else {
    SetCurrentDisplaySlot(nullptr);
    SetCurrentTrashBin(nullptr);
  }
}

Furniture* BoxInteraction::AnimatedPieceOf(const DisplaySlot* slot) {
  Furniture* piece = slot ? slot->GetFurniture() : nullptr;
  return piece && piece->IsAnimatable() ? piece : nullptr;
}

void BoxInteraction::SetCurrentDisplaySlot(DisplaySlot* slot) {
  // Aim calls this every frame, so an unchanged slot must not restart highlights, doors or events.
  if (slot == currentDisplaySlot) return;
  if (DisplaySlot* old = currentDisplaySlot) {
    old->StopInteraction();
    Furniture* oldPiece = AnimatedPieceOf(old);
    // Moving between two slots of the same piece leaves its door open; it shuts only when the aim
    // goes to another piece or to nothing.
    if (oldPiece && (!slot || slot->GetFurniture() != oldPiece))
      if (auto* door = dynamic_cast<IAnimatable*>(oldPiece); door && door->IsOpen()) door->CloseAnimation();
  }
  currentDisplaySlot = slot;
  // The watch belongs to the old slot; left running, it would stay behind as an endless wait.
  if (slotWatch_ >= 0) world().tweens().Cancel(slotWatch_);
  slotWatch_ = -1;
  if (slot) {
    // An endless wait the world cancels if the slot dies, so a dead slot is never touched.
    slotWatch_ = world().tweens().DelayedCall(1e9f, [] {}).SetTarget(slot);
    if (Furniture* piece = AnimatedPieceOf(slot))
      if (auto* door = dynamic_cast<IAnimatable*>(piece); door && !door->IsOpen()) door->OpenAnimation();
    slot->StartBoxInteraction();
    OnDisplaySlotInteractionStarted.Raise();
  } else {
    OnDisplaySlotInteractionEnded.Raise();
  }
}

void BoxInteraction::DropDeadSlot() {
  if (!currentDisplaySlot) return;
  // A watch that is no longer active means the world cancelled it along with the slot. The pointer
  // is then stale, so both tests below check dead before they touch it.
  const bool dead = slotWatch_ >= 0 && !world().tweens().IsActive(slotWatch_);
  if (!dead && currentDisplaySlot->gameObject().activeInHierarchy()) return;
  if (!dead) currentDisplaySlot->StopInteraction();
  currentDisplaySlot = nullptr;
  slotWatch_ = -1;
  OnDisplaySlotInteractionEnded.Raise();
}

void BoxInteraction::SetCurrentTrashBin(TrashBin* bin) {
  if (bin == currentTrashBin) return;
  if (currentTrashBin) currentTrashBin->StopInteraction();
  currentTrashBin = bin;
  if (currentTrashBin) currentTrashBin->StartInteraction();
}

// --- Place and take -----------------------------------------------------------------------------

void BoxInteraction::Refuse(const std::string& message, bool& holding) {
  if (NotificationController::Instance) NotificationController::Instance->DisplayMessage(message, Colors::Red);
  // The reference is the flag of the button that ran the step; left set, the message and sound
  // would repeat every 0.15 s.
  holding = false;
  Play(AudioName::Error);
}

void BoxInteraction::PlaceItem() {
  if (!box || !box->IsOpen() || box->IsEmpty() || !currentDisplaySlot) return;
  const ProductSO* product = box->GetProduct();
  if (!product) return;
  DisplaySlot* slot = currentDisplaySlot;
  if (slot->GetFurnitureType() != product->furnitureType) {
    std::string message = DISPLAY_TYPE_MESSAGE;
    // The 3 is the length of "{0}". The message must keep that mark: without it find returns npos
    // and replace throws.
    message.replace(message.find("{0}"), 3, std::string(EnumName(product->furnitureType)));
    Refuse(message, holdingToPlace);
    return;
  }
  // An empty slot accepts any kind of product that suits the furniture; a filled one only more of
  // the same.
  if (!slot->IsEmpty() && slot->ProductID() != box->ProductID()) {
    Refuse(PRODUCT_TYPE_MESSAGE, holdingToPlace);
    return;
  }
  if (slot->IsFull()) {
    Refuse(DISPLAY_FULL_MESSAGE, holdingToPlace);
    return;
  }
  // Every refusal comes before this line, so a refused step leaves the box untouched.
  Product* unit = box->RemoveProduct();
  if (!unit) return;
  if (!slot->AddProduct(unit, true)) {
    // The slot did not take the unit, so it goes back into the box and the count stays right.
    box->AddProduct(unit);
    return;
  }
  slot->SetOutlineEnabled(false);
  // Taking the last unit stops the repetition; OnBoxEmptied is raised before OnProductPlaced.
  if (box->IsEmpty()) {
    holdingToPlace = false;
    OnBoxEmptied.Raise();
  }
  Play(AudioName::PlaceProduct);
  OnProductPlaced.Raise();
}

void BoxInteraction::TakeItem() {
  if (!box || !box->IsOpen() || !currentDisplaySlot) return;
  DisplaySlot* slot = currentDisplaySlot;
  if (box->IsFull()) {
    Refuse(BOX_FULL_MESSAGE, holdingToTake);
    return;
  }
  // Kinds are compared only when both sides hold something, so an empty box can start on any
  // product.
  if (!slot->IsEmpty() && !box->IsEmpty() && slot->ProductID() != box->ProductID()) {
    Refuse(PRODUCT_TYPE_MESSAGE, holdingToTake);
    return;
  }
  if (!slot->IsEmpty()) {
    const ProductSO* product = slot->GetProduct();
    // For an empty box this is the check that decides, as the kind check above was skipped.
    if (product && product->boxSize != box->GetBoxSize()) {
      Refuse(BOX_SIZE_MESSAGE, holdingToTake);
      return;
    }
  }
  Product* unit = slot->RemoveProduct();
  // Nothing to take ends the step quietly, with the button still counting as held.
  if (!unit) return;
  box->AddProduct(unit);
  if (slot->IsEmpty()) {
    slot->SetOutlineEnabled(true);
    holdingToTake = false;
  }
  Play(AudioName::PlaceProduct);
  OnProductTaken.Raise();
}

// --- Buttons ------------------------------------------------------------------------------------

void BoxInteraction::OpenBox() {
  if (!box || box->IsOpen()) return;
  box->Open();
  OnBoxOpened.Raise();
  Play(AudioName::Interact);
}

void BoxInteraction::CloseBox() {
  if (!box || !box->IsOpen()) return;
  box->Close();
  // Aim gives a closed box no new slot but does not clear the old one on a hit, so it is dropped
  // here.
  SetCurrentDisplaySlot(nullptr);
  Play(AudioName::Interact);
}

void BoxInteraction::ThrowBox() {
  if (!box) return;
  HoldController* hold = HoldController::Instance;
  // A refused throw returns before anything is changed, so the player still carries the box. With
  // no HoldController, or nothing in its hands, the box is simply let go.
  if (hold && hold->IsHolding() && !hold->ThrowItem()) {
    if (NotificationController::Instance) NotificationController::Instance->DisplayMessage(CANT_THROW_MESSAGE, Colors::Red);
    return;
  }
  // The member is cleared below, while the delayed call still needs the box.
  Box* thrown = box;
  if (currentTrashBin) {
    thrown->gameObject().SetLayer(0);
    world().tweens().Move(thrown->transform(), currentTrashBin->DiscardPosition(), THROW_TO_BIN_TIME).SetEase(Ease::OutSine);
    SetCurrentTrashBin(nullptr);
    // The wait of 1 s outlasts the 0.5 s flight. A box recycled by then, or already moved to
    // another layer, is left alone, and the target ties the call to the box's life.
    world().tweens().DelayedCall(RESTORE_LAYER_AFTER, [thrown] {
      if (thrown->gameObject().activeInHierarchy() && thrown->gameObject().layer() == 0) thrown->SetDefaultLayer();
    }).SetTarget(thrown);
  }
  // Nobody holds it any more: staff may carry it from now on.
  thrown->SetIsPicked(false);
  // Cleared before InteractionEnd, so that code run by it finds no held box.
  box = nullptr;
  holdingToPlace = holdingToTake = false;
  if (InteractionController::Instance)
    InteractionController::Instance->InteractionEnd(this);
  else
    SetEnabled(false);
  SetCurrentDisplaySlot(nullptr);
}

// --- Queries ------------------------------------------------------------------------------------

bool BoxInteraction::IsBoxOpen() const { return box && box->IsOpen(); }
bool BoxInteraction::IsBoxFull() const { return box && box->IsFull(); }
// No box counts as empty, yet IsBoxOpen and IsBoxFull are false for it.
bool BoxInteraction::IsBoxEmpty() const { return !box || box->IsEmpty(); }
// The fallback is also a real size, so check GetBox to tell whether a box is held.
BoxSize BoxInteraction::GetBoxSize() const { return box ? box->GetBoxSize() : BoxSize::_15x15x15; }
int BoxInteraction::GetProductId() const { return box ? box->ProductID() : -1; }
int BoxInteraction::GetProductCountInBox() const { return box ? box->GetProductCount() : 0; }
bool BoxInteraction::IsDisplaySlotEmpty() const { return currentDisplaySlot && currentDisplaySlot->IsEmpty(); }

}  // namespace tb
