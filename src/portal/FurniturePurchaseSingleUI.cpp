/*
 * Turns one furniture definition into the price, cart line and face of a store row. The definition
 * may be null: the price is then 0, and there is neither a cart line nor a face.
 */
#include "portal/FurniturePurchaseSingleUI.h"

#include "core/Definitions.h"
#include "portal/OrderPortalUI.h"

namespace tb {

namespace {
// A colour per kind of piece, for its picture.
Color KindColor(const FurnitureSO& f) {
  // Checked first, so a decorative piece gets this colour whatever its furnitureType says.
  if (!f.holdsProducts) return ui::Rgb(0x8FB573);
  switch (f.furnitureType) {
    case FurnitureType::Fridge: return ui::Rgb(0x6FB7E0);
    case FurnitureType::Freezer: return ui::Rgb(0x9FD3F0);
    default: return ui::Rgb(0xD9A066);
  }
}
}  // namespace

// Refresh runs in this body, where the piece is set and virtual calls already reach the overrides
// below; from a base constructor they would not.
FurniturePurchaseSingleUI::FurniturePurchaseSingleUI(const FurnitureSO* f) : furniture(f) { Refresh(); }

std::string FurniturePurchaseSingleUI::Key(int furnitureID) { return "furniture:" + std::to_string(furnitureID); }

float FurniturePurchaseSingleUI::Price() const { return furniture ? furniture->basePrice : 0.f; }

std::optional<CartProductQuantity> FurniturePurchaseSingleUI::CartLine(int amount) const {
  if (!furniture) return std::nullopt;
  return CartProductQuantity(furniture->ID, amount, CartProduct::FURNITURE);
}

std::optional<PurchaseRowUI::Face> FurniturePurchaseSingleUI::Look() const {
  if (!furniture) return std::nullopt;
  const ui::Sprite icon = OrderPortalUI::Instance ? OrderPortalUI::Instance->IconSprite(furniture->productIcon) : ui::Sprite{};
  std::string note = furniture->holdsProducts ? "Holds " + std::string(EnumName(furniture->furnitureType)) + " products" : "Decoration";
  return Face{Key(furniture->ID), KindColor(*furniture), furniture->furnitureName, icon, furniture->typeName, furniture->furnitureName,
              std::move(note)};
}

}  // namespace tb
