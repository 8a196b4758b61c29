// FurniturePurchaseSingleUI: one furniture row of the computer store: the piece, its price, a
// stepper and an add-to-cart button. Never locked. Buttons: "Add##furniture:<ID>",
// "-##furniture:<ID>", "+##furniture:<ID>".
#pragma once

#include <string>

#include "portal/PurchaseRowUI.h"

namespace tb {

struct FurnitureSO;

class FurniturePurchaseSingleUI : public PurchaseRowUI {
 public:
  explicit FurniturePurchaseSingleUI(const FurnitureSO* furniture = nullptr);

  const FurnitureSO* furniture = nullptr;

  int FurnitureAmount() const { return Amount(); }

  static std::string Key(int furnitureID);

 private:
  float Price() const override;
  std::optional<CartProductQuantity> CartLine(int amount) const override;
  std::optional<Face> Look() const override;
};

}  // namespace tb
