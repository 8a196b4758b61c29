// BoxPurchaseSingleUI: one empty-box row of the computer store: a box size at 1 each, a stepper and
// an add-to-cart button. Never locked. Buttons: "Add##box:<size>", "-##box:<size>", "+##box:<size>"
// where <size> is the BoxSize value (0 to 5).
#pragma once

#include <string>

#include "core/Enums.h"
#include "portal/PurchaseRowUI.h"

namespace tb {

class BoxPurchaseSingleUI : public PurchaseRowUI {
 public:
  explicit BoxPurchaseSingleUI(BoxSize boxSize = BoxSize::_15x15x15);

  BoxSize boxSize;

  int BoxAmount() const { return Amount(); }

  static std::string Key(BoxSize boxSize);
  // "Zmazon _20x20x10".
  static std::string BoxName(BoxSize boxSize);

 private:
  float Price() const override;
  std::optional<CartProductQuantity> CartLine(int amount) const override;
  std::optional<Face> Look() const override;
};

}  // namespace tb
