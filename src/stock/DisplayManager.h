// DisplayManager: the registry of displays and slots.
//
// It keeps the saved list of display records (ProgressionContainer.DisplayDataList itself), every
// slot of every available display in registration order, and per product the slots that hold it.
// On a new game it records the scene's default displays; on a saved game it removes them and
// rebuilds every saved display, products, prices and counts included. Customers, restockers and the
// checkout ask it for slots; queries answer none (null, or an empty list) when nothing matches.
//
// Create it after SaveController, IDManager, FurnitureGenerator and PriceController (restored
// tags show the saved prices), with the scene's default displays (their objects already built):
//   game->AddComponent<DisplayManager>(std::vector<Display*>{shelfA, shelfB, fridge, freezer});
#pragma once

#include <utility>
#include <vector>

#include "core/SaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "core/SavedRecord.h"

namespace tb {

class Display;
class DisplaySlot;

class DisplayManager : public SingletonComponent<DisplayManager> {
 public:
  explicit DisplayManager(std::vector<Display*> defaultDisplays = {});

  // The displays standing in the scene for a new game.
  std::vector<Display*> defaultDisplayArray;

  // --- Records ----------------------------------------------------------------------------------
  // Appends the display's record to the saved list (its record from then on).
  void AddDisplay(Display& display);
  // Takes the display's record out of the saved list.
  void RemoveDisplay(Display& display);
  // The saved list (the container's own list).
  std::vector<DisplayData>& DisplayDataList() { return records_.Data(); }
  // The display whose record is entry `index`, or null.
  Display* DisplayAt(int index) const;

  // --- Slots ------------------------------------------------------------------------------------
  void AddDisplaySlot(DisplaySlot* displaySlot);
  void RemoveDisplaySlot(DisplaySlot* displaySlot);
  void AddDisplaySlot(int productId, DisplaySlot* displaySlot);
  void RemoveDisplaySlot(int productId, DisplaySlot* displaySlot);

  // Takes the slot out of every list (a slot whose object is destroyed).
  void ForgetDisplaySlot(const DisplaySlot* displaySlot);

  // Every slot of every available display, in registration order.
  const std::vector<DisplaySlot*>& DisplaySlotList() const { return displaySlotList; }
  // The slots under `productId` (empty when it has no key).
  const std::vector<DisplaySlot*>& SlotsOfProduct(int productId) const;

  // --- Queries ----------------------------------------------------------------------------------
  // The products on sale now, in the order they first went on sale; empty when none.
  std::vector<int> GetAvailableProductList() const;
  // A slot drawn at random among those holding the product; null when none.
  DisplaySlot* GetDisplaySlotFromProductID(int productId) const;
  // The first slot of the product, in registration order, that is neither full nor marked for
  // stocking; null when none.
  DisplaySlot* GetDisplaySlotFromProductIDNotMarkedForStocking(int productId) const;
  // The first slot of an available display that is empty and not marked for stocking; null when none.
  DisplaySlot* GetEmptyDisplaySlot() const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  friend class Display;
  void Rebuild();
  std::vector<std::pair<int, std::vector<DisplaySlot*>>>::iterator FindKey(int productId);

  RecordList<DisplayData> records_;
  std::vector<DisplaySlot*> displaySlotList;
  // Product id -> its slots, keys in the order they were added.
  std::vector<std::pair<int, std::vector<DisplaySlot*>>> displayProductDictionary;
  std::vector<Subscription> script_;  // script queries and actions
};

}  // namespace tb
