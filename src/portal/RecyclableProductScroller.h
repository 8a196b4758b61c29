// RecyclableProductScroller: the data source of the computer store's product list.
//
// Row i shows the product with id i + 1. The stepper amounts live here, one per row, so they
// survive a row scrolling out of view and back; leaving the computer puts them all back to 1. The
// visible cells re-check their locks when a licence is bought.
#pragma once

#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/RecyclingScrollList.h"

namespace tb {

class ProductPurchaseSingleUI;

class RecyclableProductScroller : public ui::RecyclingScrollList::DataSource {
 public:
  using Cell = ui::RecyclingScrollList::Cell;

  // `totalProductCount` rows; the catalogue's product count when 0 or less.
  explicit RecyclableProductScroller(int totalProductCount = 0);
  RecyclableProductScroller(const RecyclableProductScroller&) = delete;
  RecyclableProductScroller& operator=(const RecyclableProductScroller&) = delete;

  // Subscribes to the licence purchases (after every object exists).
  void Start();

  int totalProductCount = 0;
  std::vector<int> productAmountList;

  ui::RecyclingScrollList& List() { return list_; }
  void SetProductAmount(int index, int amount);
  int ProductAmount(int index) const;
  // Every amount back to 1, and the visible cells with them.
  void ResetAmounts();
  // Scrolls the list so the product's row is in view (nothing for an id without a row).
  void ScrollToProduct(int productID);

  // Set by the page each frame from the rows' width (two-line rows on a narrow canvas).
  float rowHeight = 150.f;

  int RowCount() override;
  float RowHeight() override;
  std::unique_ptr<Cell> CreateCell() override;
  void ConfigureCell(Cell& cell, int row) override;
  void DrawCell(ui::Ui& ui, Cell& cell, int row) override;

 private:
  void EnsureCount();
  ui::RecyclingScrollList list_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace tb
