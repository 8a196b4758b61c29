/*
 * Supplies the price, cart line and face of an empty-box row, all derived from the one box size
 * that the row holds.
 */
#include "portal/BoxPurchaseSingleUI.h"

#include "ordering/ComputerStoreController.h"
#include "portal/OrderPortalUI.h"

namespace tb {

BoxPurchaseSingleUI::BoxPurchaseSingleUI(BoxSize size) : boxSize(size) { Refresh(); }

std::string BoxPurchaseSingleUI::Key(BoxSize size) { return "box:" + std::to_string(static_cast<int>(size)); }

std::string BoxPurchaseSingleUI::BoxName(BoxSize size) { return "Zmazon " + std::string(EnumName(size)); }

float BoxPurchaseSingleUI::Price() const { return ComputerStoreController::EMPTY_BOX_PRICE; }

std::optional<CartProductQuantity> BoxPurchaseSingleUI::CartLine(int amount) const {
  // The size's enum value goes in as the line's ID, so the cart's own row key for size value 1
  // comes out as "box:1", the same text Key gives here.
  return CartProductQuantity(static_cast<int>(boxSize), amount, CartProduct::BOX);
}

std::optional<PurchaseRowUI::Face> BoxPurchaseSingleUI::Look() const {
  const ui::Sprite icon = OrderPortalUI::Instance ? OrderPortalUI::Instance->BoxSprite(int(boxSize)) : ui::Sprite{};
  return Face{Key(boxSize), ui::Rgb(0xC8A27A), "Box", icon, "Empty box", BoxName(boxSize), "For carrying products back"};
}

}  // namespace tb
