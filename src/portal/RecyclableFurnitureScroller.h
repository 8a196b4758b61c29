// RecyclableFurnitureScroller: the furniture page's list: one row per furniture piece of the
// catalogue, then one row per empty-box size. The rows keep their own steppers.
#pragma once

#include <memory>
#include <vector>

#include "portal/BoxPurchaseSingleUI.h"
#include "portal/FurniturePurchaseSingleUI.h"
#include "platform/ui/RecyclingScrollList.h"

namespace tb {

class RecyclableFurnitureScroller : public ui::RecyclingScrollList::DataSource {
 public:
  using Cell = ui::RecyclingScrollList::Cell;

  RecyclableFurnitureScroller();

  // Makes the rows from the catalogue when none were given, and fills their texts.
  void Start();

  std::vector<std::unique_ptr<FurniturePurchaseSingleUI>> furnitureRows;
  std::vector<std::unique_ptr<BoxPurchaseSingleUI>> boxRows;

  ui::RecyclingScrollList& List() { return list_; }
  void ResetAmounts();
  FurniturePurchaseSingleUI* FurnitureRow(int furnitureID) const;
  BoxPurchaseSingleUI* BoxRow(BoxSize boxSize) const;
  // Scrolls so the row is in view.
  void ScrollToFurniture(int furnitureID);
  void ScrollToBox(BoxSize boxSize);

  // Set by the page each frame from the rows' width (two-line rows on a narrow canvas).
  float rowHeight = 150.f;

  int RowCount() override;
  float RowHeight() override;
  void DrawCell(ui::Ui& ui, Cell& cell, int row) override;

 private:
  ui::RecyclingScrollList list_;
};

}  // namespace tb
