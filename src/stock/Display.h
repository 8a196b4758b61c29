// Display: a shelf, fridge or freezer: a furniture piece with a fixed row of slots.
//
// Its saved record (DisplayData: furniture id, loose or placed, pose, one contents record per slot)
// lives in the DisplayManager's saved list once the display is known to the game. A display is
// placed (available: its slots take part in shopping and stocking, its body is kinematic) or loose
// (just delivered, carried or thrown: its slots are withdrawn, its body is left to physics).
#pragma once

#include <vector>

#include "core/Enums.h"
#include "core/SaveData.h"
#include "furniture/Furniture.h"
#include "platform/core/Component.h"
#include "core/SavedRecord.h"

namespace tb {

class DisplaySlot;
class Furniture;
class Transform;

class Display : public Component, public IFurnitureDisplay {
 public:
  Display() { record_.owner = this; }

  // Set by whoever builds the display.
  std::vector<DisplaySlot*> displaySlotArray;        // the DisplaySlots below it, in order, when left empty
  Furniture* furniture = nullptr;                    // the Furniture on the object when left unset
  FurnitureType furnitureType = FurnitureType::Shelf;  // which products it accepts
  Transform* purchasePositionTransform = nullptr;    // the display itself when left unset

  FurnitureType GetFurnitureType() const { return furnitureType; }
  Furniture* GetFurniture() const { return furniture; }
  Transform* PurchasePositionTransform() const;

  // The record, created on first use (which also makes the display available).
  DisplayData& GetDisplayData();
  bool HasDisplayData() const { return hasRecord_; }
  // Restores the display from a saved record. When `record` is an entry of the manager's saved
  // list it becomes the display's record; otherwise the display keeps a copy.
  void SetDisplayData(DisplayData& record);

  bool IsAvailable() const { return isAvailable; }
  // Registers (true) or withdraws (false) the slots and marks the record placed or loose.
  void SetIsAvailable(bool available) override;

  // A bought display has just been spawned at the delivery point: it gets a record, becomes loose
  // and joins the saved list.
  void Setup();
  // Empties every stocked slot (the display is being thrown away).
  void ClearDisplay();
  // The piece was discarded: the display leaves the manager's list and is emptied.
  void PieceDiscarded() override;

  // The record's position in the manager's saved list, -1 while it is not in it.
  int RecordIndex() const { return record_.Index(); }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  friend class DisplayManager;
  friend class DisplaySlot;
  // The record without creating one (slots read their contents through it).
  DisplayData* Record();
  // Finds the piece's Furniture and slots when they were not given (also for pieces whose parts
  // were added after the Display).
  void FindParts();
  void SetBodyKinematic(bool kinematic);
  void NormaliseSlotRecords(DisplayData& record);

  BoundRecord<DisplayData> record_;
  bool hasRecord_ = false;
  bool isAvailable = false;
};

}  // namespace tb
