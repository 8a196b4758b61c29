// PriceTag: the tag at the front of every display slot: the product's price and count while the
// slot holds products, an empty face otherwise.
//
// The texts are kept here as well as shown on the tag's world texts (when it has them), so the tag
// can be read back by tests and scripts without looking at pixels.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

class GameObject;
class TextMesh;
struct ProductPrice;

class PriceTag : public Component {
 public:
  static constexpr const char* NO_PRICE_TEXT = "$--.--";

  GameObject* productInfoObject = nullptr;  // the face shown while the slot holds products
  GameObject* noProductObject = nullptr;    // the face shown while it is empty
  TextMesh* countText = nullptr;
  TextMesh* priceText = nullptr;

  // The player's price record of the product, or null: "$1.50" in black, or "$--.--" in red.
  void SetProductPrice(const ProductPrice* productPrice);
  void SetProductCount(int count);
  void ShowProductInfo();
  void HideProductInfo();

  const std::string& PriceText() const { return priceText_; }
  const Color& PriceColor() const { return priceColor_; }
  const std::string& CountText() const { return countText_; }
  bool ProductInfoShown() const { return productInfoShown_; }

 private:
  std::string priceText_ = NO_PRICE_TEXT;
  Color priceColor_ = Colors::Red;
  std::string countText_ = "0";
  bool productInfoShown_ = false;
};

}  // namespace tb
