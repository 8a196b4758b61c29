/*
 * Presents two sets of rows as a single scrolling list, furniture first and empty boxes after. The
 * list asks this object for the row count, height and drawing, and the rows hold their own
 * amounts. Start must run before the rows are used, as it creates and fills them.
 */
#include "portal/RecyclableFurnitureScroller.h"

#include "core/IDManager.h"
#include "kit/PortalStyle.h"

namespace tb {

RecyclableFurnitureScroller::RecyclableFurnitureScroller() {
  list_.SetDataSource(this);
  list_.spacing = 14.f;
  list_.padding = 14.f;
}

void RecyclableFurnitureScroller::Start() {
  // Rows supplied beforehand are kept. Empty catalogue entries are skipped, so a row's position
  // need not follow its furniture ID.
  if (furnitureRows.empty() && IDManager::Instance)
    for (const FurnitureSO* f : IDManager::Instance->furnitureList)
      if (f) furnitureRows.push_back(std::make_unique<FurniturePurchaseSingleUI>(f));
  if (boxRows.empty())
    for (int size = 0; size < EnumCount<BoxSize>(); ++size)
      boxRows.push_back(std::make_unique<BoxPurchaseSingleUI>(static_cast<BoxSize>(size)));
  for (auto& row : furnitureRows) row->Start();
  for (auto& row : boxRows) row->Start();
  // Reloaded last, once the number of rows is settled.
  list_.ReloadData();
}

void RecyclableFurnitureScroller::ResetAmounts() {
  for (auto& row : furnitureRows) row->ResetAmount();
  for (auto& row : boxRows) row->ResetAmount();
}

FurniturePurchaseSingleUI* RecyclableFurnitureScroller::FurnitureRow(int furnitureID) const {
  for (const auto& row : furnitureRows)
    if (row->furniture && row->furniture->ID == furnitureID) return row.get();
  return nullptr;
}

BoxPurchaseSingleUI* RecyclableFurnitureScroller::BoxRow(BoxSize boxSize) const {
  for (const auto& row : boxRows)
    if (row->boxSize == boxSize) return row.get();
  return nullptr;
}

void RecyclableFurnitureScroller::ScrollToFurniture(int furnitureID) {
  for (std::size_t i = 0; i < furnitureRows.size(); ++i)
    if (furnitureRows[i]->furniture && furnitureRows[i]->furniture->ID == furnitureID) list_.ScrollToRow(int(i));
}

void RecyclableFurnitureScroller::ScrollToBox(BoxSize boxSize) {
  // Box rows are offset by the furniture rows: with 10 of those, the box at index 1 is list row
  // 11.
  for (std::size_t i = 0; i < boxRows.size(); ++i)
    if (boxRows[i]->boxSize == boxSize) list_.ScrollToRow(int(furnitureRows.size() + i));
}

int RecyclableFurnitureScroller::RowCount() { return static_cast<int>(furnitureRows.size() + boxRows.size()); }

float RecyclableFurnitureScroller::RowHeight() { return rowHeight; }

// With 10 furniture rows and 3 box rows, row 12 draws the box at index 2, and row 13 draws
// nothing.
void RecyclableFurnitureScroller::DrawCell(ui::Ui& ui, Cell&, int row) {
  if (row < 0) return;
  const auto r = static_cast<std::size_t>(row);
  if (r < furnitureRows.size())
    furnitureRows[r]->Draw(ui);
  else if (r - furnitureRows.size() < boxRows.size())
    boxRows[r - furnitureRows.size()]->Draw(ui);
}

}  // namespace tb
