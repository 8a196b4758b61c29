// FurniturePurchaseSingleUI: one furniture row of the computer store: the piece, its price, a
// stepper and an add-to-cart button. Never locked. Buttons: "Add##furniture:<ID>",
// "-##furniture:<ID>", "+##furniture:<ID>".
#pragma once

#include <string>

namespace tb {

struct FurnitureSO;
namespace ui {
class Ui;
}

class FurniturePurchaseSingleUI {
 public:
  explicit FurniturePurchaseSingleUI(const FurnitureSO* furniture = nullptr);

  const FurnitureSO* furniture = nullptr;

  // Unit-price and total texts (after every object exists).
  void Start();
  void Increase();
  void Decrease();
  void AddToCart();
  void ResetAmount();
  void Draw(ui::Ui& ui);

  int FurnitureAmount() const { return furnitureAmount; }
  float UnitPrice() const { return unitPrice; }
  const std::string& UnitPriceCostText() const { return unitPriceCostText; }
  const std::string& AmountText() const { return amountText; }
  const std::string& TotalCostText() const { return totalCostText; }

  static std::string Key(int furnitureID);

 private:
  void Refresh();
  int furnitureAmount = 1;
  float unitPrice = 0.f;
  std::string unitPriceCostText, amountText = "1", totalCostText;
};

}  // namespace tb
