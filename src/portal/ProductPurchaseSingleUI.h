// ProductPurchaseSingleUI: one product row of the computer store (a cell of the product list).
//
// Shows the product, its box (products per box, where it is displayed), the box price, a stepper
// for the number of boxes and the line's total, and an add-to-cart button, or a lock while no
// owned licence lists the product. Buttons: "Add##product:<ID>", "-##product:<ID>",
// "+##product:<ID>".
#pragma once

#include <string>

#include "platform/ui/RecyclingScrollList.h"

namespace tb {

struct ProductSO;
class RecyclableProductScroller;
namespace ui {
class Ui;
}

class ProductPurchaseSingleUI : public ui::RecyclingScrollList::Cell {
 public:
  // The list the cell belongs to: the stepper's amount is kept there, row by row.
  RecyclableProductScroller* scroller = nullptr;

  // Binds the cell to `product` (row `index`) with the stepper at `amount`, then checks the lock.
  void ConfigureCell(const ProductSO* product, int amount, int index);
  // Shows the lock and hides the add button unless the product is unlocked.
  void CheckLock();

  void Increase();
  void Decrease();
  void AddToCart();
  // Stepper back to 1 (the computer was left).
  void ResetAmount();

  void Draw(ui::Ui& ui);

  const ProductSO* Product() const { return product; }
  int CellIndex() const { return cellIndex; }
  int ProductAmount() const { return productAmount; }
  float UnitPrice() const { return unitPrice; }
  bool Locked() const { return lockShown; }
  bool AddToCartShown() const { return addToCartShown; }
  const std::string& UnitPriceCostText() const { return unitPriceCostText; }
  const std::string& AmountText() const { return amountText; }
  const std::string& TotalCostText() const { return totalCostText; }
  const std::string& BoxCountText() const { return boxCountText; }
  const std::string& StorageTypeText() const { return storageTypeText; }

  static std::string Key(int productID);

 private:
  void SetAmount(int amount);

  const ProductSO* product = nullptr;
  int cellIndex = -1;
  int productAmount = 1;
  float unitPrice = 0.f;
  bool lockShown = false;
  bool addToCartShown = true;
  std::string productTypeText, productNameText, boxCountText, storageTypeText;
  std::string unitPriceCostText, amountText = "1", totalCostText;
};

}  // namespace tb
