// BoxPurchaseSingleUI: one empty-box row of the computer store: a box size at 1 each, a stepper and
// an add-to-cart button. Never locked. Buttons: "Add##box:<size>", "-##box:<size>", "+##box:<size>"
// where <size> is the BoxSize value (0 to 5).
#pragma once

#include <string>

#include "core/Enums.h"

namespace tb {

namespace ui {
class Ui;
}

class BoxPurchaseSingleUI {
 public:
  explicit BoxPurchaseSingleUI(BoxSize boxSize = BoxSize::_15x15x15) : boxSize(boxSize) {}

  BoxSize boxSize;

  void Start();
  void Increase();
  void Decrease();
  void AddToCart();
  void ResetAmount();
  void Draw(ui::Ui& ui);

  int BoxAmount() const { return boxAmount; }
  float UnitPrice() const { return unitPrice; }
  const std::string& UnitPriceCostText() const { return unitPriceCostText; }
  const std::string& AmountText() const { return amountText; }
  const std::string& TotalCostText() const { return totalCostText; }

  static std::string Key(BoxSize boxSize);
  // "Zmazon _20x20x10".
  static std::string BoxName(BoxSize boxSize);

 private:
  void Refresh();
  int boxAmount = 1;
  float unitPrice = 1.f;
  std::string unitPriceCostText, amountText = "1", totalCostText;
};

}  // namespace tb
