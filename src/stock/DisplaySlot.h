// DisplaySlot: one slot of a display. It holds any number of units of one product, laid out on the
// product's display grid, and carries a price tag.
//
// The slot's contents record (productID and one cell per grid position, 1 where a unit stands) is
// the entry of its display's saved record, so every change is saved as it happens. Units are put on
// the lowest free position and taken from the highest one (or a random one, for customers).
//
// Registration: while its display is available the slot is listed by the DisplayManager, and while
// it also holds units it is listed under its product (what customers can buy and restockers fill).
#pragma once

#include <vector>

#include "core/Enums.h"
#include "core/SaveData.h"
#include "interaction/Interaction.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace tb {

class Display;
class Furniture;
class GameObject;
class Outline;
class PriceTag;
class Product;
class Transform;
struct ProductSO;

class DisplaySlot : public Component, public IPriceSlot {
 public:
  // Highlight colours of the units on a slot.
  static constexpr Color MATCH_COLOR{0.f, 1.f, 0.f, 1.f};
  static constexpr Color MISMATCH_COLOR{1.f, 0.f, 0.f, 1.f};
  static constexpr Color PRICE_COLOR{1.f, 0.92156863f, 0.015686275f, 1.f};

  // Set by whoever builds the display.
  Display* display = nullptr;                 // the parent Display when left unset
  Outline* outline = nullptr;                 // outline of the empty slot itself
  Transform* productAreaTransform = nullptr;  // parent of the units; the slot itself when unset
  PriceTag* priceTag = nullptr;
  GameObject* priceTagObject = nullptr;       // shown when the slot starts
  Transform* setPriceTransform = nullptr;     // where the pricing view stands for this slot
  DisplayHeight displayHeight = DisplayHeight::MID;

  // --- Properties -------------------------------------------------------------------------------
  // The held product's definition; null when empty.
  const ProductSO* GetProduct() const override;
  int ProductID() const { return GetDisplayProductQuantity().productID; }
  FurnitureType GetFurnitureType() const;
  Furniture* GetFurniture() const;
  // World position of the display's purchase point (where walkers stand).
  Vec3 DisplayPosition() const;
  DisplayHeight GetDisplayHeight() const { return displayHeight; }
  // The owning display stands in place.
  bool IsAvailable() const;
  // The contents record (the saved entry while the display has a record).
  const DisplayProductQuantity& GetDisplayProductQuantity() const;
  // Restores the slot from a saved contents record (see Display::SetDisplayData).
  void SetDisplayProductQuantity(const DisplayProductQuantity& record);
  bool MarkedForStocking() const { return markedForStocking; }
  void SetMarkedForStocking(bool marked) { markedForStocking = marked; }

  // --- Contents ---------------------------------------------------------------------------------
  int GetProductCount() const override;
  bool IsEmpty() const override { return GetProductCount() == 0; }
  // False when empty; else the count has reached the product's slot capacity.
  bool IsFull() const;
  // Puts a unit on the lowest free position along the placement arc; `interact` (the player placed
  // it) outlines it green. The caller makes sure the slot is not full and holds no other product.
  // False (and the unit untouched) when the slot has no room for it or holds another product.
  bool AddProduct(Product* productToAdd, bool interact);
  // Takes the unit on the highest occupied position; null when empty. The unit stays a child of the
  // slot until the caller moves it.
  Product* RemoveProduct();
  // Takes a unit from a position drawn at random among the occupied ones; null when empty.
  Product* RemoveRandomProduct();
  // Returns every unit to the pool and empties the record; the slot leaves its product's list.
  void Clear();
  // The unit objects, one cell per grid position (null where free).
  const std::vector<Product*>& ProductArray() const { return productArray; }

  // --- Highlighting -----------------------------------------------------------------------------
  // Aimed at with an open box in hand: units green when they may go into the held box (or the box's
  // units onto them), red otherwise; an empty slot outlines itself.
  void StartBoxInteraction();
  // Aimed at for pricing: units yellow (nothing for an empty slot).
  void StartPriceInteraction() override;
  void StopInteraction() override;
  void SetOutlineEnabled(bool enabled);
  bool OutlineEnabled() const;
  Transform* GetSetPriceTransform() const override { return setPriceTransform; }

  // The slot's position in its display's slot order, -1 when it has no display.
  int SlotIndex() const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  friend class Display;
  DisplayProductQuantity& Contents();
  Product* RemoveAt(int index);
  // Builds the unit objects for the record just restored.
  void Restore();
  void RefreshPrice();
  void ShowEmptyTag();
  void ShowUnits(bool visible);
  void ReturnUnits();

  std::vector<Product*> productArray;
  DisplayProductQuantity own_;  // the record while the display has none
  bool markedForStocking = false;
  Subscription priceSubscription_;
};

}  // namespace tb
