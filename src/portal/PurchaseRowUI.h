// PurchaseRowUI: what the computer store's furniture and empty-box rows share: an item at a fixed
// price, never locked, with the row's amount (1 and up), its texts, the add-to-cart and the drawing
// (picture, names, price, stepper, total and the add button). A row says what it sells.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/SaveData.h"
#include "platform/ui/Ui.h"

namespace tb {

class PurchaseRowUI {
 public:
  virtual ~PurchaseRowUI() = default;

  void Start();
  void Increase();
  void Decrease();
  void AddToCart();
  void ResetAmount();
  void Draw(ui::Ui& ui);

  float UnitPrice() const { return unitPrice; }
  const std::string& UnitPriceCostText() const { return unitPriceCostText; }
  const std::string& AmountText() const { return amountText; }
  const std::string& TotalCostText() const { return totalCostText; }

 protected:
  // The left of the card.
  struct Face {
    std::string key;  // names the buttons: "Add##<key>", "-##<key>", "+##<key>"
    Color color;  // the picture's swatch when there is no icon
    std::string_view label;  // the swatch's letters
    ui::Sprite icon;
    std::string_view caption;  // small, above the name
    std::string name;
    std::string note;  // small, below the name
  };

  int Amount() const { return amount; }
  // The price and the texts from the amount (call once the row knows what it sells).
  void Refresh();

 private:
  virtual float Price() const = 0;
  // The cart line for `amount`; none when the row has nothing to sell.
  virtual std::optional<CartProductQuantity> CartLine(int amount) const = 0;
  // None when the row has nothing to sell: the card stays empty.
  virtual std::optional<Face> Look() const = 0;

  int amount = 1;
  float unitPrice = 0.f;
  std::string unitPriceCostText, amountText = "1", totalCostText;
};

}  // namespace tb
