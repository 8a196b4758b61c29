// BoxInteraction: the player carries a box. It runs from the pick-up until the box is thrown.
//
// Every frame, in this order: aim (the view ray finds the slot or trash bin the box points at; a
// slot only while the box is open), the place step and the take step. While the place (take)
// button is held, one unit moves from the box to the slot (slot to box) every TIME_FOR_PLACE_TAKE
// seconds of game time; a press acts at once when the last step is old enough. A refused step shows
// its message in red with the Error sound and stops the repetition until the button is pressed
// again. Opening a fridge's door when its slot is aimed at, and closing it when the aim leaves the
// piece, happen here too.
#pragma once

#include <string>
#include <vector>

#include "core/Enums.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "interaction/Interaction.h"

namespace tb {

class Box;
class DisplaySlot;
class Furniture;
class Transform;
class TrashBin;

class BoxInteraction : public SingletonComponent<BoxInteraction, Interaction> {
 public:
  static constexpr float TIME_FOR_PLACE_TAKE = 0.15f;
  static constexpr float THROW_TO_BIN_TIME = 0.5f;

  // The messages of refused steps.
  static constexpr const char* DISPLAY_TYPE_MESSAGE = "Can only display in {0}!";
  static constexpr const char* PRODUCT_TYPE_MESSAGE = "Product type doesn't match!";
  static constexpr const char* DISPLAY_FULL_MESSAGE = "Display Full!";
  static constexpr const char* BOX_FULL_MESSAGE = "Box is full!";
  static constexpr const char* BOX_SIZE_MESSAGE = "Box size incorrect!";
  static constexpr const char* CANT_THROW_MESSAGE = "Can't throw here!";

  // Tuning, set by the scene. A mask left at 0 is filled at start (DisplaySlot, Interactable).
  float raycastDistance = 2.5f;
  LayerMask interactableLayer = 0;
  // The camera; the InteractionController's camera (or this object) when left unset.
  Transform* mainCamTransform = nullptr;

  Event<> OnProductPlaced;
  Event<> OnProductTaken;
  Event<> OnBoxOpened;   // the OPEN button opened the carried box
  Event<> OnBoxEmptied;  // the last product of the carried box went onto a shelf
  Event<> OnDisplaySlotInteractionStarted;
  Event<> OnDisplaySlotInteractionEnded;

  // --- Interaction ------------------------------------------------------------------------------
  InteractionType GetInteractionType() const override { return InteractionType::Box; }
  IInteractable* GetInteractionObject() const override;
  // Takes the box (none for another kind) and plays Interact.
  void SetInteractionObject(IInteractable* interactable) override;

  // --- Buttons ----------------------------------------------------------------------------------
  void OpenBox();
  void CloseBox();
  void ThrowBox();
  void CheckForPlaceItem() { holdingToPlace = true; }
  void StopPlaceItem() { holdingToPlace = false; }
  void CheckForTakeItem() { holdingToTake = true; }
  void StopTakeItem() { holdingToTake = false; }

  // --- Queries about the held box and the aimed slot --------------------------------------------
  bool IsBoxOpen() const;
  bool IsBoxFull() const;
  bool IsBoxEmpty() const;
  BoxSize GetBoxSize() const;
  int GetProductId() const;
  int GetProductCountInBox() const;
  // False when no slot is aimed at.
  bool IsDisplaySlotEmpty() const;

  Box* GetBox() const { return box; }
  DisplaySlot* CurrentDisplaySlot() const { return currentDisplaySlot; }
  TrashBin* CurrentTrashBin() const { return currentTrashBin; }
  bool HoldingToPlace() const { return holdingToPlace; }
  bool HoldingToTake() const { return holdingToTake; }

  // One step each, as the held buttons run them (also for scripts and tests).
  void PlaceItem();
  void TakeItem();
  void SetCurrentDisplaySlot(DisplaySlot* slot);
  void SetCurrentTrashBin(TrashBin* bin);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Aim();
  void Refuse(const std::string& message, bool& holding);
  Transform* CameraTransform() const;
  // The slot's piece when it has a door.
  static Furniture* AnimatedPieceOf(const DisplaySlot* slot);
  void DropDeadSlot();

  Box* box = nullptr;
  DisplaySlot* currentDisplaySlot = nullptr;
  TrashBin* currentTrashBin = nullptr;
  bool holdingToPlace = false;
  bool holdingToTake = false;
  double lastTimeSincePlaceTake = -1e9;
  int slotWatch_ = -1;
  std::vector<Subscription> script_;  // script queries and actions
};

}  // namespace tb
