/*
 * Keeps one current target, and for furniture one price slot, by casting rays each frame, and
 * turns touches and control presses into calls on them. A frame runs target, slot, touch and hold
 * steps in that order, because each later step reads the target chosen before it. Target and slot
 * are raw pointers to objects this class does not own, so each has a probe in the world's tween
 * scheduler, and DropDeadObjects must run before they are used. While inInteraction is set the
 * search steps stop; InteractionEnd or Return clears it, and the next frame searches afresh.
 */
#include "player/InteractionController.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/script/ScriptRegistry.h"
#include "services/AdsManager.h"
#include "player/PlayerController.h"
#include "kit/NotificationController.h"

namespace tb {

namespace {
constexpr const char* kAdNotReady = "Reward Ad is not ready";
}  // namespace

// --- Life cycle ---------------------------------------------------------------------------------

void InteractionController::Start() {
  // A transform set by the scene wins, then the player's camera, then a camera found under this
  // object, and last this object's own transform, so the rays have an origin in each case.
  if (!mainCameraTransform) {
    const Camera* cam = gameObject().GetComponentInChildren<Camera>(true);
    if (PlayerController::Instance && PlayerController::Instance->mainCamTransform)
      mainCameraTransform = PlayerController::Instance->mainCamTransform;
    else
      mainCameraTransform = cam ? &cam->transform() : &transform();
  }
  const Layers& layers = world().layers();
  // Zero means unset here, so a mask of no layers cannot be asked for by leaving the field at 0.
  if (interactableLayer == 0)
    interactableLayer = layers.Mask({LayerNames::Interactable, LayerNames::Box, LayerNames::Furniture, LayerNames::Walker});
  if (displaySlotLayer == 0) displaySlotLayer = layers.Mask({LayerNames::DisplaySlot});
  // Collected once: an Interaction component added to this object after Start is not found by
  // Interact().
  interactionArray = gameObject().GetComponents<Interaction>();

  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    // The queries capture `this`, so their subscriptions are kept in script_ and dropped in
    // OnDestroy. A null answer means there is nothing to report.
    script_.push_back(reg->RegisterQuery("target", [this](const std::vector<std::string>&) {
      if (!interactableObject || inInteraction) return nlohmann::json();
      return nlohmann::json{{"kind", std::string(InteractionTypeName(interactableObject->GetInteractionType()))},
                            {"text", interactableObject->GetInteractionText()},
                            {"hold", interactableObject->HoldToInteract()},
                            {"progress", HoldProgress()},
                            {"slot", displaySlot != nullptr}};
    }));
    script_.push_back(reg->RegisterQuery("interaction", [this](const std::vector<std::string>&) {
      // Null when nothing runs, otherwise the kind of the active Interaction, "Price" for the
      // price screen, or plain true when neither of those is set.
      if (!inInteraction) return nlohmann::json();
      if (activeInteraction_) return nlohmann::json(std::string(InteractionTypeName(activeInteraction_->GetInteractionType())));
      if (pricing_) return nlohmann::json("Price");
      return nlohmann::json(true);
    }));
    script_.push_back(reg->RegisterQuery("notification", [](const std::vector<std::string>&) {
      const NotificationController* n = NotificationController::Instance;
      if (!n || n->ShownCount() == 0) return nlohmann::json();
      const Color& c = n->LastMessage().color;
      return nlohmann::json{{"text", n->LastMessage().message}, {"color", {c.r, c.g, c.b, c.a}}};
    }));
  }
}

void InteractionController::OnDestroy() {
  // The probes are tied to the target's and the slot's objects, not to this one, so they are
  // cancelled here instead of waiting on in the scheduler.
  Unwatch(targetWatch_);
  Unwatch(slotWatch_);
  script_.clear();
}

void InteractionController::Update() {
  // Runs even during an interaction, so a target or slot destroyed meanwhile is forgotten before a
  // button handler or the next search can reach it.
  DropDeadObjects();
  if (inInteraction) return;
  TargetSearch();
  SlotSearch();
  TouchHandling();
  // The interact control from keys, a controller or a script acts like the on-screen one.
  if (const InputSystem* input = world().GetSystem<InputSystem>()) {
    if (input->Interact().pressed) CheckForHoldToInteract();
    if (input->Interact().released) StopHoldToInteract();
  }
  // Checked again because a tap or the control may have started an interaction earlier in this
  // same frame.
  if (!inInteraction) HoldProgressStep();
}

// --- The four steps -----------------------------------------------------------------------------

void InteractionController::TargetSearch() {
  RaycastHit hit;
  if (ViewRay(interactableLayer, hit)) {
    Transform* t = &hit.gameObject->transform;
    // The same object as last frame needs no work; without this, StartInteraction and
    // OnInteractionStarted would fire every frame.
    if (t == lastInteractedTransform) return;
    IInteractable* interactable = InteractableOf(t);
    if (!interactable) return;
    // Set before SetInteractable, which falls back on this transform to place the probe and to
    // look for an IAnimatable.
    lastInteractedTransform = t;
    SetInteractable(interactable);
  } else if (interactableObject) {
    SetInteractable(nullptr);
  }
}

// Slots matter only while furniture is the target. A ray that misses the slots leaves the current
// one in place; it is released when the target stops being furniture.
void InteractionController::SlotSearch() {
  const bool aimingAtDisplay = interactableObject && interactableObject->GetInteractionType() == InteractionType::Furniture;
  if (!aimingAtDisplay) {
    if (displaySlot) SetDisplaySlot(nullptr);
    return;
  }
  RaycastHit hit;
  if (!ViewRay(displaySlotLayer, hit)) return;
  Transform* t = &hit.gameObject->transform;
  if (t == lastDisplaySlotTransform) return;
  IPriceSlot* slot = hit.gameObject->GetComponent<IPriceSlot>();
  if (!slot) return;
  lastDisplaySlotTransform = t;
  // The probe moves to the new slot's object first; SetDisplaySlot touches the probe only when it
  // is given no slot.
  Unwatch(slotWatch_);
  slotWatch_ = Watch(hit.gameObject);
  SetDisplaySlot(slot);
}

void InteractionController::TouchHandling() {
  if (!interactableObject) return;
  const InputSystem* input = world().GetSystem<InputSystem>();
  if (!input) return;
  const WorldTouch& touches = input->WorldTouches();
  const double now = world().time().time;

  if (const WorldPress* began = touches.Began()) {
    RaycastHit hit;
    // The touch has its own ray through the finger's position, and it must meet the target that
    // the view ray already chose.
    const bool onTarget = TouchRay(began->position, hit) && InteractableOf(&hit.gameObject->transform) == interactableObject;
    if (onTarget && interactableObject->HoldToInteract()) {
      holdingToInteract = true;
      holdToInteractCounter = 0.f;
    } else if (onTarget) {
      lastTouchedInteractableObject = now;
      lastTouchedTarget = interactableObject;
    }
  }

  if (const WorldPress* ended = touches.Ended()) {
    // Comes before the tap checks, so lifting the finger early drops a hold and its progress
    // without operating the target.
    EndHold();
    // Only the touch that began on the target taps it (one tap per touch).
    IInteractable* tapped = lastTouchedTarget;
    lastTouchedTarget = nullptr;
    if (ended->canceled || !tapped || tapped != interactableObject) return;
    // The limit is strict: a touch begun at 10.0 s and ended at 10.4 s is a tap, one ended at 10.5
    // s is not.
    if (!(now - lastTouchedInteractableObject < TAP_TIME)) return;
    RaycastHit hit;
    if (TouchRay(ended->position, hit) && InteractableOf(&hit.gameObject->transform) == interactableObject &&
        !interactableObject->HoldToInteract())
      Interact();
  }
}

void InteractionController::HoldProgressStep() {
  if (!holdingToInteract) return;
  holdToInteractCounter += world().time().deltaTime;
  // The counter must pass the timer, not just reach it: with a timer of 1 and frames of 0.25 s,
  // the fourth frame gives 1.0 and waits, and the fifth gives 1.25 and operates the target. The
  // counter is reset before Interact(), so the progress raised below is then 0.
  if (holdToInteractCounter > holdToInteractTimer) {
    holdingToInteract = false;
    holdToInteractCounter = 0.f;
    Interact();
  }
  OnHoldToInteract.Raise(HoldProgress());
}

// --- Targets ------------------------------------------------------------------------------------

void InteractionController::SetInteractable(IInteractable* interactable) {
  // Must precede the StopInteraction call below, which would otherwise be made on a destroyed
  // target.
  DropDeadObjects();
  IInteractable* previous = interactableObject;
  if (previous) previous->StopInteraction();
  // A hold belongs to the target it began on.
  if (previous != interactable && holdingToInteract) EndHold();
  interactableObject = interactable;
  if (interactable) {
    // The ray may move between two parts of one piece, which gives the same interactable again;
    // its probe, and a hold in progress, then carry on.
    if (previous != interactable || targetWatch_ < 0) {
      Unwatch(targetWatch_);
      if (auto* c = dynamic_cast<Component*>(interactable))
        targetWatch_ = Watch(&c->gameObject());
      else if (lastInteractedTransform)
        targetWatch_ = Watch(&lastInteractedTransform->gameObject());
    }
    interactable->StartInteraction();
    animatableObject = nullptr;
    if (interactable->IsAnimatable()) {
      // The target itself may be animatable; if not, the search goes up from the object the ray
      // hit.
      animatableObject = dynamic_cast<IAnimatable*>(interactable);
      if (!animatableObject && lastInteractedTransform)
        animatableObject = lastInteractedTransform->gameObject().GetComponentInParent<IAnimatable>();
    }
    OnInteractionStarted.Raise();
  } else {
    // Forgotten so that looking back at the same object targets it again instead of stopping at
    // the early return in TargetSearch.
    lastInteractedTransform = nullptr;
    animatableObject = nullptr;
    Unwatch(targetWatch_);
    EndHold();
    OnInteractionEnded.Raise();
  }
}

void InteractionController::SetDisplaySlot(IPriceSlot* slot) {
  if (displaySlot) displaySlot->StopInteraction();
  displaySlot = slot;
  if (!slot) {
    lastDisplaySlotTransform = nullptr;
    Unwatch(slotWatch_);
    OnDisplaySlotInteractionEnded.Raise();
  } else if (slot->IsEmpty()) {
    OnDisplaySlotInteractionEnded.Raise();
  } else {
    slot->StartPriceInteraction();
    OnDisplaySlotInteractionStarted.Raise();
  }
}

void InteractionController::Interact() {
  DropDeadObjects();
  IInteractable* target = interactableObject;
  if (!target) return;
  // Read before the target is operated and used for the rest of the method, also to pick the
  // matching Interaction.
  const InteractionType kind = target->GetInteractionType();
  if (kind == InteractionType::Box && GiftBoxRefused()) return;

  const bool longer = target->Interact();
  SetInInteraction(longer);
  target->StopInteraction();
  if (longer) {
    for (Interaction* interaction : interactionArray) {
      if (!interaction || interaction->GetInteractionType() != kind) continue;
      // The active interaction is recorded and given its object before it is enabled, so code that
      // runs on enabling finds both in place and may even call InteractionEnd.
      activeInteraction_ = interaction;
      interaction->SetInteractionObject(target);
      interaction->SetEnabled(true);
      break;
    }
  }
  // Makes the next TargetSearch treat the object under the view as new, so it is highlighted again
  // after the StopInteraction above.
  lastInteractedTransform = nullptr;
  OnInteracted.Raise();
  // SlotSearch does not run during a longer interaction, so the slot of the operated furniture is
  // released here.
  if (kind == InteractionType::Furniture && displaySlot) SetDisplaySlot(nullptr);
}

// A box that needs no ad passes. Otherwise ShowRewardedAd must return true; if it returns false,
// or there is no AdsManager, the box stays shut and a red message is shown.
bool InteractionController::GiftBoxRefused() {
  if (!interactableObject->NeedsRewardedAd()) return false;
  if (AdsManager::Instance && AdsManager::Instance->ShowRewardedAd({})) return false;
  if (NotificationController::Instance) NotificationController::Instance->DisplayMessage(kAdNotReady, Colors::Red);
  return true;
}

void InteractionController::CheckForHoldToInteract() {
  if (!interactableObject || inInteraction) return;
  if (interactableObject->HoldToInteract()) {
    holdingToInteract = true;
    holdToInteractCounter = 0.f;
  } else {
    Interact();
  }
}

void InteractionController::StopHoldToInteract() { EndHold(); }

// Raises progress 0 even when no hold was running, so listeners must accept repeated zeros.
void InteractionController::EndHold() {
  holdingToInteract = false;
  holdToInteractCounter = 0.f;
  OnHoldToInteract.Raise(0.f);
}

float InteractionController::HoldProgress() const {
  // Avoids dividing by a timer of zero; progress then reads 0, though HoldProgressStep still
  // operates the target on the first frame with a positive delta.
  if (!(holdToInteractTimer > 0.f)) return 0.f;
  return Clamp01(holdToInteractCounter / holdToInteractTimer);
}

Interaction* InteractionController::ActiveInteraction() const { return activeInteraction_; }

void InteractionController::SetInInteraction(bool value) {
  inInteraction = value;
  OnInInteractionChanged.Raise(value);
}

// --- Pricing ------------------------------------------------------------------------------------

void InteractionController::SetPrice() {
  DropDeadObjects();
  if (displaySlot) {
    displaySlot->StopInteraction();
    OnSetPriceRequested.Raise(displaySlot);
  }
  // Set before the change is announced, so a listener that runs the "interaction" query already
  // gets "Price".
  pricing_ = true;
  SetInInteraction(true);
  OnDisplaySlotSetPrice.Raise();
  // Only the target is dropped; displaySlot stays set until Return(), since Update skips the slot
  // search while the price screen is up.
  if (interactableObject) SetInteractable(nullptr);
}

void InteractionController::Return() {
  // Raised first, while GetDisplaySlot() still gives the priced slot. The slot is then cleared
  // directly, not through SetDisplaySlot, because SetPrice has already stopped it.
  OnPriceScreenClosed.Raise();
  displaySlot = nullptr;
  lastDisplaySlotTransform = nullptr;
  Unwatch(slotWatch_);
  OnDisplaySlotInteractionEnded.Raise();
  pricing_ = false;
  SetInInteraction(false);
}

// --- Animatable targets and the end of interactions ---------------------------------------------

void InteractionController::OpenAnimation() {
  DropDeadObjects();
  if (animatableObject) animatableObject->OpenAnimation();
  OnAnimatableInteract.Raise();
}

void InteractionController::CloseAnimation() {
  DropDeadObjects();
  if (animatableObject) animatableObject->CloseAnimation();
  OnAnimatableInteract.Raise();
}

void InteractionController::InteractionEnd(Interaction* interaction) {
  if (interaction) interaction->SetEnabled(false);
  // Passing null also clears whichever interaction is active.
  if (interaction == activeInteraction_ || !interaction) activeInteraction_ = nullptr;
  SetInInteraction(false);
}

// --- Rays ---------------------------------------------------------------------------------------

bool InteractionController::ViewRay(LayerMask mask, RaycastHit& hit) const {
  const Transform* cam = mainCameraTransform;
  PhysicsSystem* physics = world().GetSystem<PhysicsSystem>();
  if (!cam || !physics) return false;
  Vec3 dir = cam->Forward();
  const float len = glm::length(dir);
  // A direction too short to normalize becomes zero instead of dividing by almost nothing.
  dir = len > 1e-5f ? dir / len : Vec3(0.f);
  auto found = physics->Raycast(cam->Position(), dir, raycastDistance, mask, QueryTriggers::Collide);
  if (!found || !found->gameObject) return false;
  hit = *found;
  return true;
}

bool InteractionController::TouchRay(Vec2 point, RaycastHit& hit) const {
  const Transform* cam = mainCameraTransform;
  PhysicsSystem* physics = world().GetSystem<PhysicsSystem>();
  const InputSystem* input = world().GetSystem<InputSystem>();
  if (!cam || !physics || !input) return false;
  const Vec2 screen = input->ScreenSize();
  if (!(screen.x > 0.f && screen.y > 0.f) || !std::isfinite(point.x) || !std::isfinite(point.y)) return false;
  const Camera* camera = cam->gameObject().GetComponent<Camera>();
  const float fov = camera ? camera->fieldOfView : 60.f;
  const float tanHalf = std::tan(glm::radians(fov) * 0.5f);
  const float aspect = screen.x / screen.y;
  // Turns a screen point, y down, into a view-space direction one unit ahead. On a 1000 x 500
  // screen with a field of view of 60, tanHalf is about 0.577 and aspect is 2, so the point (750,
  // 125) gives about (0.577, 0.289, -1): right of the centre and above it.
  const Vec3 local{(2.f * point.x / screen.x - 1.f) * tanHalf * aspect, (1.f - 2.f * point.y / screen.y) * tanHalf, -1.f};
  const Vec3 dir = glm::normalize(cam->Rotation() * local);
  auto found = physics->Raycast(cam->Position(), dir, raycastDistance, interactableLayer, QueryTriggers::Collide);
  if (!found || !found->gameObject) return false;
  hit = *found;
  return true;
}

// The object hit, or the nearest of its parents (a piece's collider may sit on one of its parts).
IInteractable* InteractionController::InteractableOf(Transform* t) const {
  return t ? t->gameObject().GetComponentInParent<IInteractable>() : nullptr;
}

// --- Objects that go away -----------------------------------------------------------------------

int InteractionController::Watch(const void* object) {
  // An endless wait that the world cancels when the object is destroyed.
  return world().tweens().DelayedCall(1e9f, [] {}).SetTarget(object);
}

// Resets the id to -1, so calling it twice does no harm.
void InteractionController::Unwatch(int& id) {
  if (id >= 0) world().tweens().Cancel(id);
  id = -1;
}

void InteractionController::DropDeadObjects() {
  TweenScheduler& tweens = world().tweens();
  // An id that is set but no longer active means the world cancelled the probe along with its
  // object.
  if (targetWatch_ >= 0 && !tweens.IsActive(targetWatch_)) {
    // The target's object is gone: forget it without touching it.
    targetWatch_ = -1;
    interactableObject = nullptr;
    animatableObject = nullptr;
    lastInteractedTransform = nullptr;
    // Cleared too, so that a later object at the same address cannot pass for the one the tap
    // began on.
    lastTouchedTarget = nullptr;
    if (holdingToInteract) EndHold();
    OnInteractionEnded.Raise();
  }
  if (slotWatch_ >= 0 && !tweens.IsActive(slotWatch_)) {
    slotWatch_ = -1;
    // Cleared by hand, since SetDisplaySlot(nullptr) would call StopInteraction on the destroyed
    // slot.
    displaySlot = nullptr;
    lastDisplaySlotTransform = nullptr;
    OnDisplaySlotInteractionEnded.Raise();
  }
}

}  // namespace tb
