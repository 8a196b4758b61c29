/*
 * Keeps the saved display records and two views of the slots: one flat list, and one list per
 * product id. Rebuild fills them at creation, either by recording the scene's displays or by
 * respawning the saved ones. Afterwards displays report their slots through the add and remove
 * methods, and the lookups only read. A product key exists only while it has a slot, which is what
 * lets the keys serve as the list of products on sale.
 */
#include "stock/DisplayManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/SaveController.h"
#include "furniture/Furniture.h"
#include "furniture/FurnitureGenerator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "stock/Display.h"
#include "stock/DisplaySlot.h"
#include "stock/PriceTag.h"
#include "stock/StockScript.h"

namespace tb {

DisplayManager::DisplayManager(std::vector<Display*> defaultDisplays) : defaultDisplayArray(std::move(defaultDisplays)) {}

void DisplayManager::Awake() { Rebuild(); }

void DisplayManager::Rebuild() {
  SaveController* save = SaveController::Instance;
  std::vector<DisplayData>* saved = save ? &save->Progression.DisplayDataList : nullptr;
  // Without a SaveController the game counts as new, so the scene's own displays are used.
  const bool isNew = save ? save->Progression.IsNew : true;
  if (isNew) {
    // A new game records the displays standing in the scene, in order, into a fresh list.
    if (saved) saved->clear();
    // Attached after the clearing, so the new records start at entry 0 and follow the order of the
    // non-null default displays.
    records_.Attach(saved);
    for (Display* display : defaultDisplayArray) {
      if (!display) continue;
      // Creating the record also makes the display available, which registers its slots in scene
      // order.
      display->GetDisplayData();
      AddDisplay(*display);
    }
    return;
  }
  records_.Attach(saved);
  std::vector<DisplayData>& list = records_.Data();
  // A store first saved with a catalogue that lacked its own displays recorded them with no piece
  // (-1), in the scene's order: they get back the piece the scene's display at that place is.
  for (std::size_t i = 0; i < list.size() && i < defaultDisplayArray.size(); ++i) {
    const Display* display = defaultDisplayArray[i];
    const Furniture* piece = display ? display->GetFurniture() : nullptr;
    // Only a missing id is filled in, and only with a real one: if entry 1 holds -1 and the second
    // scene display has piece 7, the entry becomes 7. Entries with another id are left alone.
    if (list[i].furnitureID == -1 && piece && piece->furnitureID != -1) list[i].furnitureID = piece->furnitureID;
  }
  // The scene's displays go back to the pool only now, after their piece ids were read above. They
  // must go before the spawning, or they would stand among the restored ones.
  for (Display* display : defaultDisplayArray)
    if (display) world().pool().Return(&display->gameObject());
  FurnitureGenerator* generator = FurnitureGenerator::Instance;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const DisplayData& record = list[i];
    GameObject* piece =
        generator ? generator->SpawnFurniture(record.furnitureID, SanePosition(record.pos), SaneRotation(record.rot)) : nullptr;
    Display* display = piece ? piece->GetComponent<Display>() : nullptr;
    // Covers a missing generator, a failed spawn and a piece without a Display. The entry keeps
    // its place in the list, so the numbers of later displays do not shift.
    if (!display) {
      // A piece the catalogue or the content no longer has: its record stays saved as it was.
      if (piece) world().pool().Return(piece);
      continue;
    }
    // The list entry itself is passed, not a copy: SetDisplayData finds it by address and binds
    // the display to it. For the same reason the list must not grow or shrink during this loop.
    display->SetDisplayData(list[i]);
  }
}

void DisplayManager::Start() {
  ScriptRegistry* reg = ScriptRegistry::Of(world());
  if (!reg) return;
  script_.push_back(reg->RegisterQuery("displays", [this](const std::vector<std::string>&) {
    nlohmann::json out = nlohmann::json::array();
    // Goes by records rather than displays, so a record whose piece could not be rebuilt is still
    // reported, with a null display.
    for (std::size_t i = 0; i < records_.Size(); ++i) {
      const Display* display = DisplayAt(static_cast<int>(i));
      out.push_back(stock_script::DisplayJson(static_cast<int>(i), display, records_.Data()[i]));
    }
    return out;
  }));
  script_.push_back(reg->RegisterQuery("slots", [this](const std::vector<std::string>& args) {
    nlohmann::json out = nlohmann::json::array();
    // No argument gives -1, which selects all displays; "2" selects display 2 alone. The fallback
    // -2 equals no index, so an unreadable argument yields an empty list instead of everything.
    const int only = args.empty() ? -1 : stock_script::ParseInt(args[0], -2);
    for (std::size_t i = 0; i < records_.Size(); ++i) {
      if (only != -1 && only != static_cast<int>(i)) continue;
      const Display* display = DisplayAt(static_cast<int>(i));
      if (!display) continue;
      for (std::size_t s = 0; s < display->displaySlotArray.size(); ++s)
        if (const DisplaySlot* slot = display->displaySlotArray[s])
          out.push_back(stock_script::SlotJson(static_cast<int>(i), static_cast<int>(s), *slot));
    }
    return out;
  }));
  script_.push_back(reg->RegisterQuery("productsOnSale", {"products_on_sale"}, [this](const std::vector<std::string>&) {
    return nlohmann::json(GetAvailableProductList());
  }));
}

void DisplayManager::OnDestroy() {
  // The queries capture `this`, so they must end with the manager.
  script_.clear();
}

// --- Records ------------------------------------------------------------------------------------

void DisplayManager::AddDisplay(Display& display) {
  // The record is created before it is appended, so the saved list receives the display's real id,
  // pose and contents.
  if (!display.HasDisplayData()) display.GetDisplayData();
  records_.Append(display.record_);
}

void DisplayManager::RemoveDisplay(Display& display) { records_.Remove(display.record_); }

Display* DisplayManager::DisplayAt(int index) const {
  BoundRecord<DisplayData>* owner = records_.OwnerAt(index);
  // The owner was set to the Display's own `this` in its constructor, so the cast must name that
  // same type.
  return owner ? static_cast<Display*>(owner->owner) : nullptr;
}

// --- Slots --------------------------------------------------------------------------------------

void DisplayManager::AddDisplaySlot(DisplaySlot* displaySlot) {
  if (!displaySlot) return;
  // A repeated add is ignored and the slot keeps its first position, which matters because
  // GetEmptyDisplaySlot takes the first match.
  if (std::find(displaySlotList.begin(), displaySlotList.end(), displaySlot) == displaySlotList.end())
    displaySlotList.push_back(displaySlot);
}

void DisplayManager::RemoveDisplaySlot(DisplaySlot* displaySlot) { std::erase(displaySlotList, displaySlot); }

std::vector<std::pair<int, std::vector<DisplaySlot*>>>::iterator DisplayManager::FindKey(int productId) {
  return std::find_if(displayProductDictionary.begin(), displayProductDictionary.end(),
                      [productId](const auto& entry) { return entry.first == productId; });
}

void DisplayManager::AddDisplaySlot(int productId, DisplaySlot* displaySlot) {
  if (!displaySlot) return;
  auto it = FindKey(productId);
  if (it == displayProductDictionary.end()) {
    // A new product goes to the end, so the keys stay in the order in which products went on sale.
    displayProductDictionary.push_back({productId, {displaySlot}});
    return;
  }
  // A slot is listed once per product, however often its display is set in place.
  if (std::find(it->second.begin(), it->second.end(), displaySlot) == it->second.end()) it->second.push_back(displaySlot);
}

void DisplayManager::RemoveDisplaySlot(int productId, DisplaySlot* displaySlot) {
  auto it = FindKey(productId);
  if (it == displayProductDictionary.end()) return;
  std::erase(it->second, displaySlot);
  // The key goes with its last slot. With product 12 in slots A and B, removing A leaves 12 with
  // B, and removing B drops 12; restocked later, it returns at the end of the order.
  if (it->second.empty()) displayProductDictionary.erase(it);
}

// Compares pointers only and never reads the slot, so it needs no product id and suits a slot that
// is being destroyed.
void DisplayManager::ForgetDisplaySlot(const DisplaySlot* displaySlot) {
  std::erase(displaySlotList, displaySlot);
  for (auto& entry : displayProductDictionary) std::erase(entry.second, displaySlot);
  // Keys left without slots must go too, or their products would still be reported as on sale.
  std::erase_if(displayProductDictionary, [](const auto& entry) { return entry.second.empty(); });
}

// The result refers to the live list, so callers must not add or remove slots while walking it.
const std::vector<DisplaySlot*>& DisplayManager::SlotsOfProduct(int productId) const {
  // Static, so that the returned reference stays valid after the call.
  static const std::vector<DisplaySlot*> kNone;
  for (const auto& entry : displayProductDictionary)
    if (entry.first == productId) return entry.second;
  return kNone;
}

// --- Queries ------------------------------------------------------------------------------------

std::vector<int> DisplayManager::GetAvailableProductList() const {
  std::vector<int> out;
  out.reserve(displayProductDictionary.size());
  for (const auto& entry : displayProductDictionary) out.push_back(entry.first);
  return out;
}

DisplaySlot* DisplayManager::GetDisplaySlotFromProductID(int productId) const {
  const std::vector<DisplaySlot*>& slots = SlotsOfProduct(productId);
  // Checked before the draw, since an empty list has no valid index. Fullness and stocking marks
  // play no part in this choice.
  if (slots.empty()) return nullptr;
  return slots[static_cast<std::size_t>(world().random().Range(0, static_cast<int>(slots.size())))];
}

DisplaySlot* DisplayManager::GetDisplaySlotFromProductIDNotMarkedForStocking(int productId) const {
  for (DisplaySlot* slot : SlotsOfProduct(productId))
    if (!slot->IsFull() && !slot->MarkedForStocking()) return slot;
  return nullptr;
}

DisplaySlot* DisplayManager::GetEmptyDisplaySlot() const {
  // Searches the flat list because empty slots have no product key to be found under.
  for (DisplaySlot* slot : displaySlotList)
    if (slot->IsAvailable() && slot->IsEmpty() && !slot->MarkedForStocking()) return slot;
  return nullptr;
}

}  // namespace tb
