// InteractionController: finds what the player aims at and turns touches into interactions.
//
// Every frame, unless an interaction (or the price screen) is running, in this order:
//   1. target search: the view ray (camera position along its forward, `raycastDistance` long,
//      layers `interactableLayer`) picks the target and highlights it;
//   2. slot search: while a display (furniture) is the target, the same ray against
//      `displaySlotLayer` picks the slot whose price can be set;
//   3. touches on the 3D view: a tap (a touch that begins and ends on the target within 0.5 s of
//      game time) operates a tap target; a touch that begins on a hold target starts a hold;
//   4. hold progress: a hold operates its target once the counter exceeds `holdToInteractTimer`,
//      and OnHoldToInteract reports counter / timer every frame.
// The interact control (the on-screen button, E / Space, a controller's A) does the same through
// CheckForHoldToInteract when pressed and StopHoldToInteract when released.
//
// Interact() asks the target to operate; when that starts a longer interaction, the Interaction
// component of the target's kind (found on this object at start) is given the object and switched
// on, and targeting stays suspended until it calls InteractionEnd(this). Afterwards the object under
// the view is targeted again.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "interaction/Interaction.h"

namespace tb {

class Transform;
struct RaycastHit;

class InteractionController : public SingletonComponent<InteractionController> {
 public:
  // The window within which a touch must end to count as a tap, in game seconds.
  static constexpr float TAP_TIME = 0.5f;

  // Tuning, set by the scene. Layer masks left at 0 are filled at start from the layer names
  // (interactables: Interactable, Box, Furniture, Walker; slots: DisplaySlot).
  float raycastDistance = 3.f;
  LayerMask interactableLayer = 0;
  LayerMask displaySlotLayer = 0;
  float holdToInteractTimer = 1.f;
  // The player's view; the player's camera when left unset.
  Transform* mainCameraTransform = nullptr;

  Event<> OnInteractionStarted;             // a new target is highlighted
  Event<> OnInteractionEnded;               // there is no target any more
  Event<> OnInteracted;                     // the target was operated
  Event<> OnDisplaySlotInteractionStarted;  // a stocked slot is aimed at: its price can be set
  Event<> OnDisplaySlotInteractionEnded;    // no slot (or an empty one) is aimed at
  Event<> OnDisplaySlotSetPrice;            // the price screen was opened for the aimed slot
  Event<IPriceSlot*> OnSetPriceRequested;   // the set-price button: the price screen opens on this slot
  Event<> OnPriceScreenClosed;              // Return(): the price screen closes
  Event<> OnAnimatableInteract;             // an open or close button was used
  Event<float> OnHoldToInteract;            // hold progress, 0..1
  Event<bool> OnInInteractionChanged;       // the new value of InInteraction

  // A longer interaction or the price screen is running; targeting is suspended.
  bool InInteraction() const { return inInteraction; }
  void SetInInteraction(bool value);

  // Makes `interactable` (or none) the target: the old one is switched off, the new one on.
  void SetInteractable(IInteractable* interactable);
  // Operates the current target (nothing when there is none).
  void Interact();
  // The interact control went down: a tap target is operated at once, a hold target starts a hold.
  void CheckForHoldToInteract();
  // The interact control went up: the hold ends and progress 0 is announced.
  void StopHoldToInteract();
  // The set-price button: opens the price screen for the aimed slot.
  void SetPrice();
  // The price screen closed.
  void Return();
  // The open and close buttons of an animatable target.
  void OpenAnimation();
  void CloseAnimation();
  // Called by an Interaction when its interaction is over.
  void InteractionEnd(Interaction* interaction);

  IInteractable* GetInteractableObject() const { return interactableObject; }
  IAnimatable* GetAnimatableObject() const { return animatableObject; }
  IPriceSlot* GetDisplaySlot() const { return displaySlot; }
  // The object the target was chosen from (none right after an interaction).
  Transform* LastInteractedTransform() const { return lastInteractedTransform; }

  bool HoldingToInteract() const { return holdingToInteract; }
  float HoldToInteractCounter() const { return holdToInteractCounter; }
  // Counter / timer, 0..1.
  float HoldProgress() const;
  // The Interaction components found at start, and the one whose interaction runs (or nullptr).
  const std::vector<Interaction*>& Interactions() const { return interactionArray; }
  Interaction* ActiveInteraction() const;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void TargetSearch();
  void SlotSearch();
  void TouchHandling();
  void HoldProgressStep();
  void SetDisplaySlot(IPriceSlot* slot);
  void EndHold();
  bool GiftBoxRefused();
  // The view ray against `mask`; none when there is no camera or physics.
  bool ViewRay(LayerMask mask, RaycastHit& hit) const;
  // The ray through a screen point against the interactable layers.
  bool TouchRay(Vec2 screenPoint, RaycastHit& hit) const;
  IInteractable* InteractableOf(Transform* t) const;
  // A probe that stays active while `object` lives (a tween the world cancels when it dies).
  int Watch(const void* object);
  void Unwatch(int& id);
  // Lets go of a target or a slot whose object was destroyed since the last frame.
  void DropDeadObjects();

  IInteractable* interactableObject = nullptr;
  IAnimatable* animatableObject = nullptr;
  Transform* lastInteractedTransform = nullptr;
  std::vector<Interaction*> interactionArray;
  IPriceSlot* displaySlot = nullptr;
  Transform* lastDisplaySlotTransform = nullptr;
  bool inInteraction = false;
  double lastTouchedInteractableObject = -1e9;
  IInteractable* lastTouchedTarget = nullptr;  // the target the tap began on
  bool holdingToInteract = false;
  float holdToInteractCounter = 0.f;
  Interaction* activeInteraction_ = nullptr;
  bool pricing_ = false;  // the price screen is up
  // Probes on the objects of the target and the slot (see Watch), -1 when none.
  int targetWatch_ = -1;
  int slotWatch_ = -1;
  std::vector<Subscription> script_;  // script queries and actions
};

}  // namespace tb
