/*
 * Answers a recycling list's questions about its rows and keeps one amount per row outside the
 * cells. RowCount runs EnsureCount, so the count and the amount vector are brought into step
 * whenever the list asks, even before Start. SetProductAmount writes only the vector, while
 * ResetAmounts and a licence purchase also reload the list.
 */
#include "portal/RecyclableProductScroller.h"

#include "core/IDManager.h"
#include "kit/PortalStyle.h"
#include "portal/ProductPurchaseSingleUI.h"
#include "progression/LicenseController.h"

namespace tb {

RecyclableProductScroller::RecyclableProductScroller(int count) : totalProductCount(count) {
  list_.SetDataSource(this);
  list_.spacing = 14.f;
  list_.padding = 14.f;
}

void RecyclableProductScroller::EnsureCount() {
  // A count of 0 is asked for again on each call, so a list built before the catalogue exists
  // fills in later.
  if (totalProductCount <= 0 && IDManager::Instance) totalProductCount = IDManager::Instance->GetProductListCount();
  if (totalProductCount < 0) totalProductCount = 0;
  // Resizing keeps the amounts already chosen and starts added rows at 1.
  if (static_cast<int>(productAmountList.size()) != totalProductCount)
    productAmountList.resize(static_cast<std::size_t>(totalProductCount), 1);
}

void RecyclableProductScroller::Start() {
  EnsureCount();
  if (LicenseController* licenses = LicenseController::Instance)
    subscriptions_.push_back(licenses->OnLicensePurchased.Scoped([this] { list_.ReloadData(); }));
  list_.ReloadData();
}

void RecyclableProductScroller::SetProductAmount(int index, int amount) {
  if (index < 0 || index >= static_cast<int>(productAmountList.size())) return;
  productAmountList[static_cast<std::size_t>(index)] = amount < 1 ? 1 : amount;
}

int RecyclableProductScroller::ProductAmount(int index) const {
  // The vector is empty until EnsureCount has run, so an unknown row reads as the lowest amount.
  if (index < 0 || index >= static_cast<int>(productAmountList.size())) return 1;
  return productAmountList[static_cast<std::size_t>(index)];
}

void RecyclableProductScroller::ResetAmounts() {
  for (int& amount : productAmountList) amount = 1;
  list_.ReloadData();
}

void RecyclableProductScroller::ScrollToProduct(int productID) {
  const int row = productID - 1;
  if (row < 0 || row >= RowCount()) return;
  // As a player drags the list: only when the row is not wholly in view already.
  const float maxOffset = list_.MaxScrollOffset();
  if (maxOffset <= 0.f) return;
  const float pitch = RowHeight() + list_.spacing;
  // The view height is worked back from the scroll range. Ten rows of 150 with spacing and padding
  // 14 give a pitch of 164 and a content of 1654; a maxOffset of 1000 then means a view of 654.
  // Product 6 has its top at 834 and is wholly in view for offsets 330 to 834.
  const float content = 2.f * list_.padding + static_cast<float>(RowCount()) * pitch - list_.spacing;
  const float view = content - maxOffset;
  const float top = list_.padding + static_cast<float>(row) * pitch;
  const float offset = list_.ScrollOffset();
  if (top >= offset && top + RowHeight() <= offset + view) return;
  list_.ScrollToRow(row);
}

int RecyclableProductScroller::RowCount() {
  EnsureCount();
  return totalProductCount;
}

float RecyclableProductScroller::RowHeight() { return rowHeight; }

std::unique_ptr<ui::RecyclingScrollList::Cell> RecyclableProductScroller::CreateCell() {
  auto cell = std::make_unique<ProductPurchaseSingleUI>();
  cell->scroller = this;
  return cell;
}

void RecyclableProductScroller::ConfigureCell(Cell& cell, int row) {
  const ProductSO* product = IDManager::Instance ? IDManager::Instance->GetProductFromID(row + 1) : nullptr;
  static_cast<ProductPurchaseSingleUI&>(cell).ConfigureCell(product, ProductAmount(row), row);
}

void RecyclableProductScroller::DrawCell(ui::Ui& ui, Cell& cell, int row) { static_cast<ProductPurchaseSingleUI&>(cell).Draw(ui); }

}  // namespace tb
