/*
 * Keeps three things in step: a contents record, the unit objects standing on the slot, and the
 * price tag. The record is reached through Contents(), and its displayProductArray shares indexes
 * with productArray, so cell i says whether position i is taken and productArray[i] is the object
 * there. AddProduct fills both, RemoveAt empties both, and Restore rebuilds the objects from the
 * record alone. The first unit in and the last unit out also switch productID, the tag's face and
 * the listing in DisplayManager. Price changes arrive through a subscription made in Start and
 * dropped in OnDestroy.
 */
#include "stock/DisplaySlot.h"

#include <algorithm>

#include "core/Definitions.h"
#include "core/IDManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Outline.h"
#include "pricing/PriceController.h"
#include "stock/AnimationUtility.h"
#include "stock/BoxInteraction.h"
#include "stock/Display.h"
#include "stock/DisplayManager.h"
#include "stock/PriceTag.h"
#include "stock/Product.h"

namespace tb {

// --- Record -------------------------------------------------------------------------------------

DisplayProductQuantity& DisplaySlot::Contents() {
  // Falls back to own_ when there is no display, the display has no record, or the record has no
  // entry at this slot's index. Callers fetch the reference anew each time instead of keeping it,
  // because the answer changes from own_ to the display's entry once that entry exists.
  if (display) {
    if (DisplayData* record = display->Record()) {
      const int i = SlotIndex();
      if (i >= 0 && static_cast<std::size_t>(i) < record->displayProductQuantityList.size())
        return record->displayProductQuantityList[static_cast<std::size_t>(i)];
    }
  }
  return own_;
}

const DisplayProductQuantity& DisplaySlot::GetDisplayProductQuantity() const {
  // Contents() changes nothing itself, so the cast only lets const readers share its lookup and
  // see the same record the writers change.
  return const_cast<DisplaySlot*>(this)->Contents();
}

int DisplaySlot::SlotIndex() const {
  // Found by searching the display's slots for this pointer. The result is also -1 when the
  // display does not list this slot, and Contents() then uses own_.
  if (!display) return -1;
  const auto& slots = display->displaySlotArray;
  auto it = std::find(slots.begin(), slots.end(), this);
  return it == slots.end() ? -1 : static_cast<int>(it - slots.begin());
}

const ProductSO* DisplaySlot::GetProduct() const {
  const DisplayProductQuantity& record = GetDisplayProductQuantity();
  // A productID of -1 marks an empty slot. Null can also mean that units are recorded but the
  // catalogue lacks their product.
  return record.productID == -1 ? nullptr : record.Product();
}

FurnitureType DisplaySlot::GetFurnitureType() const { return display ? display->GetFurnitureType() : FurnitureType::Shelf; }

Furniture* DisplaySlot::GetFurniture() const { return display ? display->GetFurniture() : nullptr; }

Vec3 DisplaySlot::DisplayPosition() const {
  if (display) return display->PurchasePositionTransform()->Position();
  return transform().Position();
}

bool DisplaySlot::IsAvailable() const { return display && display->IsAvailable(); }

int DisplaySlot::GetProductCount() const { return GetDisplayProductQuantity().Quantity(); }

bool DisplaySlot::IsFull() const {
  const DisplayProductQuantity& record = GetDisplayProductQuantity();
  if (record.productID == -1) return false;
  const ProductSO* product = record.Product();
  // A product the catalogue no longer has takes nothing more.
  if (!product) return true;
  // With a productCount of 6, five units leave room and the sixth makes the slot full.
  return record.Quantity() >= product->gridLayoutInDisplay.productCount;
}

// --- Life cycle ---------------------------------------------------------------------------------

void DisplaySlot::Awake() {
  // References already set by the builder are kept; only the unset ones are looked up.
  // productAreaTransform must end up non-null, since AddProduct and Restore dereference it without
  // a check.
  if (!display) display = gameObject().GetComponentInParent<Display>();
  if (!productAreaTransform) productAreaTransform = &transform();
  if (!priceTag) priceTag = gameObject().GetComponentInChildren<PriceTag>(true);
  if (!outline) outline = gameObject().GetComponent<Outline>();
  if (outline) outline->SetEnabled(false);
  if (priceTag && GetProductCount() == 0) priceTag->HideProductInfo();
}

void DisplaySlot::Start() {
  if (PriceController* prices = PriceController::Instance) {
    // The callback fires for whichever product was repriced, so it filters on the one held here.
    // The handler captures this, so the subscription must not outlive the slot.
    priceSubscription_ = prices->OnConfirmPrice.Scoped([this](int productID) {
      if (GetProductCount() > 0 && ProductID() == productID) RefreshPrice();
    });
  }
  if (priceTagObject) priceTagObject->SetActive(true);
  // Restore hides the units it builds before the slot has started; this is where they appear.
  if (GetProductCount() > 0) ShowUnits(true);
}

void DisplaySlot::OnDestroy() {
  priceSubscription_.Reset();
  // The display may already be gone: the slot is looked up by itself alone.
  if (DisplayManager* manager = DisplayManager::Instance) manager->ForgetDisplaySlot(this);
}

// --- Contents -----------------------------------------------------------------------------------

bool DisplaySlot::AddProduct(Product* productToAdd, bool interact) {
  if (!productToAdd || !productToAdd->GetProductSO()) return false;
  const ProductSO& product = *productToAdd->GetProductSO();
  DisplayProductQuantity& record = Contents();
  // The first unit decides the slot's product. The record gets one zero cell per grid position,
  // and unit objects left from before go back to the pool. productID is written before
  // RefreshPrice because that call reads it back through ProductID().
  if (record.Quantity() == 0) {
    record.productID = product.ID;
    const std::size_t cells = static_cast<std::size_t>(std::max(0, product.gridLayoutInDisplay.productCount));
    record.displayProductArray.assign(cells, 0);
    ReturnUnits();
    productArray.assign(cells, nullptr);
    RefreshPrice();
    if (priceTag) priceTag->ShowProductInfo();
    if (IsAvailable() && DisplayManager::Instance) DisplayManager::Instance->AddDisplaySlot(product.ID, this);
  } else if (record.productID != product.ID) {
    return false;
  }
  // Restore returns without filling productArray when the catalogue lacks the product, so its
  // length is matched here before index i is used on both arrays.
  if (productArray.size() != record.displayProductArray.size()) productArray.resize(record.displayProductArray.size(), nullptr);

  // Cells 1, 0, 1 give position 1: gaps left by random removal are filled before higher positions.
  // No zero cell means the slot is full, and the unit is refused before anything touches it.
  auto free = std::find(record.displayProductArray.begin(), record.displayProductArray.end(), 0);
  if (free == record.displayProductArray.end()) return false;
  const std::size_t i = static_cast<std::size_t>(free - record.displayProductArray.begin());
  record.displayProductArray[i] = 1;
  productArray[i] = productToAdd;
  AnimationUtility::PlaceOnGrid(productToAdd->transform(), *productAreaTransform, product.gridLayoutInDisplay,
                                static_cast<int>(i), true);
  if (interact) productToAdd->StartInteraction(MATCH_COLOR);
  // Read after the cell was marked, so the new unit is counted.
  if (priceTag) priceTag->SetProductCount(record.Quantity());
  return true;
}

Product* DisplaySlot::RemoveAt(int index) {
  DisplayProductQuantity& record = Contents();
  // Rejects an empty slot, an index outside the grid and a free position, so callers may pass any
  // index.
  if (record.Quantity() == 0 || index < 0 || static_cast<std::size_t>(index) >= record.displayProductArray.size() ||
      record.displayProductArray[static_cast<std::size_t>(index)] == 0)
    return nullptr;
  const std::size_t i = static_cast<std::size_t>(index);
  Product* unit = i < productArray.size() ? productArray[i] : nullptr;
  // A position with no unit object (a product the catalogue lost) cannot be handed out.
  if (!unit) return nullptr;
  unit->StopInteraction();
  // The cell is cleared before Quantity() is read again below; that second reading decides whether
  // this was the last unit.
  record.displayProductArray[i] = 0;
  productArray[i] = nullptr;
  if (record.Quantity() > 0) {
    if (priceTag) priceTag->SetProductCount(record.Quantity());
  } else {
    // The slot leaves its product's list while productID still names that product; once it is -1,
    // the list could not be found.
    if (DisplayManager::Instance) DisplayManager::Instance->RemoveDisplaySlot(record.productID, this);
    record.productID = -1;
    ShowEmptyTag();
  }
  return unit;
}

Product* DisplaySlot::RemoveProduct() {
  const DisplayProductQuantity& record = Contents();
  if (record.Quantity() == 0) return nullptr;
  // Scans downwards, so cells 1, 1, 0, 1 give up position 3 first and then position 1.
  for (int i = static_cast<int>(record.displayProductArray.size()) - 1; i >= 0; --i)
    if (record.displayProductArray[static_cast<std::size_t>(i)] != 0) return RemoveAt(i);
  return nullptr;
}

Product* DisplaySlot::RemoveRandomProduct() {
  const DisplayProductQuantity& record = Contents();
  if (record.Quantity() == 0) return nullptr;
  // Drawing from the occupied positions gives each unit an equal entry however the gaps lie. With
  // cells 1, 0, 1 the list is 0, 2, and a pick of 1 takes position 2.
  std::vector<int> occupied;
  for (std::size_t i = 0; i < record.displayProductArray.size(); ++i)
    if (record.displayProductArray[i] != 0) occupied.push_back(static_cast<int>(i));
  if (occupied.empty()) return nullptr;
  const int pick = world().random().Range(0, static_cast<int>(occupied.size()));
  return RemoveAt(occupied[static_cast<std::size_t>(pick)]);
}

void DisplaySlot::Clear() {
  ReturnUnits();
  DisplayProductQuantity& record = Contents();
  // An emptied slot is no longer under its product, whatever its display does next.
  if (record.productID != -1 && DisplayManager::Instance) DisplayManager::Instance->RemoveDisplaySlot(record.productID, this);
  // A row with no cells is a valid empty state, because the next AddProduct sizes it for its own
  // product.
  record.displayProductArray.clear();
  record.productID = -1;
  ShowEmptyTag();
}

// The empty face, and a count that says so: the last unit gone leaves no "1" behind on the tag.
void DisplaySlot::ShowEmptyTag() {
  if (!priceTag) return;
  priceTag->SetProductCount(0);
  priceTag->HideProductInfo();
}

void DisplaySlot::ReturnUnits() {
  // Free positions hold null, which ReturnProduct ignores. The record is left alone, so Restore
  // can call this and then rebuild from it.
  for (Product* unit : productArray) ReturnProduct(unit);
  productArray.clear();
}

// --- Restoring ----------------------------------------------------------------------------------

void DisplaySlot::SetDisplayProductQuantity(const DisplayProductQuantity& record) {
  DisplayProductQuantity& mine = Contents();
  // The caller may pass the very entry that Contents() returns; it is already in place then and
  // only the objects need rebuilding.
  if (&mine != &record) mine = record;
  Restore();
}

void DisplaySlot::Restore() {
  // Old units go back first, so restoring twice does not leave two sets standing on the slot.
  ReturnUnits();
  DisplayProductQuantity& record = Contents();
  if (record.Quantity() == 0) {
    if (record.productID != -1 && record.displayProductArray.empty()) record.productID = -1;
    ShowEmptyTag();
    return;
  }
  const ProductSO* product = record.Product();
  if (!product) {
    // The catalogue no longer has this product: keep the record as saved, show nothing.
    if (priceTag) priceTag->HideProductInfo();
    return;
  }
  // A saved row of another length (the catalogue changed) is fitted to today's slot capacity.
  const std::size_t cells = static_cast<std::size_t>(std::max(0, product->gridLayoutInDisplay.productCount));
  // With a capacity of 4, a saved row 1, 0, 1, 1, 1, 1 becomes 1, 0, 1, 1, and a shorter row gains
  // free cells at its end. Other non-zero values are then brought to 1.
  record.displayProductArray.resize(cells, 0);
  for (int& cell : record.displayProductArray) cell = cell != 0 ? 1 : 0;
  // Cutting the row can drop its only units: 0, 0, 0, 0, 1 at a capacity of 4 leaves none, so the
  // slot becomes empty after all.
  if (record.Quantity() == 0) {
    record.productID = -1;
    ShowEmptyTag();
    return;
  }
  productArray.assign(cells, nullptr);
  for (std::size_t i = 0; i < cells; ++i) {
    if (record.displayProductArray[i] == 0) continue;
    Product* unit = SpawnProduct(*product, *productAreaTransform);
    // A failed spawn leaves the cell at 1 with a null object, a pair that RemoveAt refuses to hand
    // out.
    if (!unit) continue;
    AnimationUtility::PlaceOnGrid(unit->transform(), *productAreaTransform, product->gridLayoutInDisplay,
                                  static_cast<int>(i), false);
    productArray[i] = unit;
    // Units of a slot that has not started yet appear when it starts.
    if (!started()) unit->gameObject().SetActive(false);
  }
  RefreshPrice();
  if (priceTag) {
    priceTag->ShowProductInfo();
    priceTag->SetProductCount(record.Quantity());
  }
}

void DisplaySlot::ShowUnits(bool visible) {
  for (Product* unit : productArray)
    if (unit) unit->gameObject().SetActive(visible);
}

void DisplaySlot::RefreshPrice() {
  if (!priceTag) return;
  const PriceController* prices = PriceController::Instance;
  // A null price, from a missing controller or a product without one, makes the tag show its
  // no-price text.
  priceTag->SetProductPrice(prices ? prices->GetPriceSetByPlayer(ProductID()) : nullptr);
}

// --- Highlighting -------------------------------------------------------------------------------

void DisplaySlot::StartBoxInteraction() {
  // An empty slot has no units to colour, so its own outline stands in for them.
  if (IsEmpty()) {
    SetOutlineEnabled(true);
    return;
  }
  const BoxInteraction* held = BoxInteraction::Instance;
  const ProductSO* product = GetProduct();
  // An empty held box of the right size matches whatever product is here, since it can take these
  // units. A box with contents must also hold the same product.
  const bool mismatch = !held || !product || product->boxSize != held->GetBoxSize() ||
                        (!held->IsBoxEmpty() && held->GetProductId() != ProductID());
  for (Product* unit : productArray)
    if (unit) unit->StartInteraction(mismatch ? MISMATCH_COLOR : MATCH_COLOR);
}

void DisplaySlot::StartPriceInteraction() {
  if (IsEmpty()) return;
  for (Product* unit : productArray)
    if (unit) unit->StartInteraction(PRICE_COLOR);
}

void DisplaySlot::StopInteraction() {
  if (IsEmpty()) {
    SetOutlineEnabled(false);
    return;
  }
  for (Product* unit : productArray)
    if (unit) unit->StopInteraction();
}

void DisplaySlot::SetOutlineEnabled(bool enabled) {
  if (outline) outline->SetEnabled(enabled);
}

bool DisplaySlot::OutlineEnabled() const { return outline && outline->enabled(); }

}  // namespace tb
