// SetPriceUI: the price screen drawn over the pricing view: the product's picture, type, name,
// count on the slot, base and market prices, the profit, the indicator (tap it for the keypad), the
// player's price with -/+ and a slider, and the confirm button. Each button calls one method of the
// PriceController, which also keeps every text shown here.
#pragma once

#include <functional>

#include "platform/ui/Screen.h"
#include "platform/ui/Style.h"

namespace tb {

class SetPriceUI : public Screen {
 public:
  // Button labels. The keypad's keys are "0".."9", ".", "Del" and "OK".
  static constexpr const char* CONFIRM_LABEL = "CONFIRM PRICE";
  static constexpr const char* DECREASE_LABEL = "-";
  static constexpr const char* INCREASE_LABEL = "+";
  static constexpr const char* KEYPAD_LABEL = "TYPE PRICE";

  // The picture of a product icon handle (ProductSO::productIcon); none when unset.
  std::function<ui::Sprite(int productIcon)> productIconSprite;

  void Awake() override;
  void OnGUI(ui::Ui& ui) override;
};

}  // namespace tb
