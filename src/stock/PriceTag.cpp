/*
 * Stores the price text, its colour and the count, and copies them to the text meshes that are
 * set; the face swap is separate and leaves those values alone.
 */
#include "stock/PriceTag.h"

#include "core/SaveData.h"
#include "platform/core/GameObject.h"
#include "platform/render/TextMesh.h"
#include "pricing/PriceController.h"
#include "core/MoneyFormat.h"

namespace tb {

void PriceTag::SetProductPrice(const ProductPrice* productPrice) {
  if (productPrice) {
    priceText_ = money::Fixed(productPrice->price);
    priceColor_ = Colors::Black;
  } else {
    priceText_ = NO_PRICE_TEXT;
    priceColor_ = Colors::Red;
  }
  // The stored values are written first, so the getters answer the same for a tag without a mesh.
  if (priceText) {
    priceText->text = priceText_;
    priceText->color = priceColor_;
  }
}

void PriceTag::SetProductCount(int count) {
  countText_ = std::to_string(count);
  if (countText) countText->text = countText_;
}

void PriceTag::ShowProductInfo() {
  productInfoShown_ = true;
  if (productInfoObject) productInfoObject->SetActive(true);
  if (noProductObject) noProductObject->SetActive(false);
}

// Mirrors ShowProductInfo: the flag and both faces change together, so one face shows at a time
// when both objects are set.
void PriceTag::HideProductInfo() {
  productInfoShown_ = false;
  if (productInfoObject) productInfoObject->SetActive(false);
  if (noProductObject) noProductObject->SetActive(true);
}

}  // namespace tb
