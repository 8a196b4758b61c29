/*
 * Ties a furniture piece and its slots to a saved record and to the DisplayManager's lists. The
 * record comes either from GetDisplayData, which builds it from the scene, or from SetDisplayData,
 * which restores it; both end in SetIsAvailable, which lists or withdraws the slots. From then on
 * FixedUpdate keeps the saved pose current.
 */
#include "stock/Display.h"

#include "core/Definitions.h"
#include "furniture/Furniture.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "stock/DisplayManager.h"
#include "stock/DisplaySlot.h"

namespace tb {

Transform* Display::PurchasePositionTransform() const {
  return purchasePositionTransform ? purchasePositionTransform : &transform();
}

DisplayData* Display::Record() { return hasRecord_ ? &record_.Get() : nullptr; }

// Can be called repeatedly: it fills in only what is still missing and leaves a slot's existing
// display alone.
void Display::FindParts() {
  if (!furniture) furniture = gameObject().GetComponent<Furniture>();
  if (displaySlotArray.empty()) displaySlotArray = gameObject().GetComponentsInChildren<DisplaySlot>(true);
  for (DisplaySlot* slot : displaySlotArray)
    if (slot && !slot->display) slot->display = this;
}

void Display::Awake() { FindParts(); }

void Display::PieceDiscarded() {
  if (DisplayManager::Instance) DisplayManager::Instance->RemoveDisplay(*this);
  ClearDisplay();
}

void Display::Start() {
  FindParts();
  for (DisplaySlot* slot : displaySlotArray)
    if (slot) slot->gameObject().SetActive(true);
}

void Display::FixedUpdate() {
  if (!hasRecord_) return;
  DisplayData& record = record_.Get();
  record.pos = transform().Position();
  record.rot = transform().Rotation();
}

// A record with 2 entries on a display of 4 slots grows to 4; one with 6 entries keeps all 6.
void Display::NormaliseSlotRecords(DisplayData& record) {
  // One contents record per slot; entries beyond the slots (a piece that lost slots) are kept.
  if (record.displayProductQuantityList.size() < displaySlotArray.size())
    record.displayProductQuantityList.resize(displaySlotArray.size());
}

DisplayData& Display::GetDisplayData() {
  if (hasRecord_) return record_.Get();
  FindParts();
  DisplayData record;
  record.furnitureID = furniture ? furniture->GetFurnitureData().furnitureID : -1;
  record.isThrown = false;
  record.pos = transform().Position();
  record.rot = transform().Rotation();
  // A null slot still gets an entry, so that entry numbers and slot numbers stay in step.
  for (DisplaySlot* slot : displaySlotArray) record.displayProductQuantityList.push_back(slot ? slot->own_ : DisplayProductQuantity{});
  record_.Get() = std::move(record);
  // Set before SetIsAvailable, because the slots read their contents through Record(), which gives
  // null until then.
  hasRecord_ = true;
  SetIsAvailable(true);
  return record_.Get();
}

void Display::SetDisplayData(DisplayData& record) {
  FindParts();
  // The entry is recognised by its address, so a copy of a list entry is not found and ends up
  // copied into the display's own record.
  const int index = DisplayManager::Instance ? DisplayManager::Instance->records_.IndexOf(&record) : -1;
  if (index >= 0) {
    DisplayManager::Instance->records_.Adopt(record_, index);
  } else if (&record != &record_.Get()) {
    record_.Get() = record;
  }
  hasRecord_ = true;
  // Read again through record_, since the display may now hold a copy rather than the caller's
  // object.
  DisplayData& mine = record_.Get();
  NormaliseSlotRecords(mine);
  if (furniture) furniture->GetFurnitureData().isThrown = mine.isThrown;
  SetBodyKinematic(!mine.isThrown);
  // Slots are restored before SetIsAvailable, which looks at their counts and products to decide
  // which go under a product key.
  for (DisplaySlot* slot : displaySlotArray)
    if (slot) slot->Restore();
  SetIsAvailable(!mine.isThrown);
}

void Display::SetIsAvailable(bool available) {
  isAvailable = available;
  if (DisplayData* record = Record()) record->isThrown = !available;
  DisplayManager* manager = DisplayManager::Instance;
  if (!manager) return;
  for (DisplaySlot* slot : displaySlotArray) {
    if (!slot) continue;
    const bool stocked = slot->GetProductCount() > 0 && slot->GetProduct();
    // An empty slot goes into the general list only; the product key needs both a count above zero
    // and a product.
    if (available) {
      manager->AddDisplaySlot(slot);
      if (stocked) manager->AddDisplaySlot(slot->ProductID(), slot);
    } else {
      manager->RemoveDisplaySlot(slot);
      if (stocked) manager->RemoveDisplaySlot(slot->ProductID(), slot);
    }
  }
}

void Display::Setup() {
  // Comes first so that SetIsAvailable(false) has a record to mark as thrown. A newly made record
  // registers the slots for a moment, and the next call withdraws them.
  GetDisplayData();
  SetIsAvailable(false);
  SetBodyKinematic(false);
  if (furniture) furniture->GetFurnitureData().isThrown = true;
  if (DisplayManager::Instance) DisplayManager::Instance->AddDisplay(*this);
}

void Display::ClearDisplay() {
  DisplayManager* manager = DisplayManager::Instance;
  for (DisplaySlot* slot : displaySlotArray) {
    if (!slot || slot->IsEmpty()) continue;
    // Emptied slots are no longer under their product, whatever state the display is in.
    if (manager) manager->RemoveDisplaySlot(slot->ProductID(), slot);
    // Cleared last, as the product id is needed for the removal above. The slot stays in the
    // manager's general list, which this method does not touch.
    slot->Clear();
  }
}

void Display::SetBodyKinematic(bool kinematic) {
  Rigidbody* body = furniture ? furniture->GetRigidbody() : nullptr;
  if (!body) body = gameObject().GetComponent<Rigidbody>();
  if (body) body->SetKinematic(kinematic);
}

}  // namespace tb
