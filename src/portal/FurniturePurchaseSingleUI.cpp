#include "portal/FurniturePurchaseSingleUI.h"

#include "core/Definitions.h"
#include "ordering/ComputerStoreController.h"
#include "portal/OrderPortalUI.h"
#include "kit/PortalStyle.h"
#include "platform/ui/Ui.h"
#include "kit/SoundController.h"
#include "core/MoneyFormat.h"

namespace tb {

namespace {
void Sound(AudioName name) {
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(name);
}
// A colour per kind of piece, for its picture.
Color KindColor(const FurnitureSO& f) {
  if (!f.holdsProducts) return ui::Rgb(0x8FB573);
  switch (f.furnitureType) {
    case FurnitureType::Fridge: return ui::Rgb(0x6FB7E0);
    case FurnitureType::Freezer: return ui::Rgb(0x9FD3F0);
    default: return ui::Rgb(0xD9A066);
  }
}
}  // namespace

FurniturePurchaseSingleUI::FurniturePurchaseSingleUI(const FurnitureSO* f) : furniture(f) { Refresh(); }

std::string FurniturePurchaseSingleUI::Key(int furnitureID) { return "furniture:" + std::to_string(furnitureID); }

void FurniturePurchaseSingleUI::Refresh() {
  unitPrice = furniture ? furniture->basePrice : 0.f;
  unitPriceCostText = money::Fixed(unitPrice);
  amountText = std::to_string(furnitureAmount);
  totalCostText = money::Fixed(unitPrice * float(furnitureAmount));
}

void FurniturePurchaseSingleUI::Start() {
  furnitureAmount = 1;
  Refresh();
}

void FurniturePurchaseSingleUI::Increase() {
  Sound(AudioName::ButtonClick);
  ++furnitureAmount;
  Refresh();
}

void FurniturePurchaseSingleUI::Decrease() {
  Sound(AudioName::ButtonClick);
  if (furnitureAmount <= 1) return;
  --furnitureAmount;
  Refresh();
}

void FurniturePurchaseSingleUI::AddToCart() {
  if (!furniture) return;
  if (ComputerStoreController::Instance)
    ComputerStoreController::Instance->AddItemToCart(CartProductQuantity(furniture->ID, furnitureAmount, CartProduct::FURNITURE), true);
  Sound(AudioName::ButtonClick);
  Sound(AudioName::Pop);
}

void FurniturePurchaseSingleUI::ResetAmount() {
  furnitureAmount = 1;
  Refresh();
}

void FurniturePurchaseSingleUI::Draw(ui::Ui& ui) {
  using namespace ui;
  portal::RowCard(ui);
  if (!furniture) return;
  const std::string key = Key(furniture->ID);
  const float h = portal::Size(ui).y;
  const Sprite icon = OrderPortalUI::Instance ? OrderPortalUI::Instance->IconSprite(furniture->productIcon) : Sprite{};
  portal::Swatch(ui, {Anchor::Left, {18.f, 0.f}, {h - 36.f, h - 36.f}}, KindColor(*furniture), furniture->furnitureName, icon);
  {
    const float w = portal::NameWidth(ui);
    auto names = ui.Group("Names", {Anchor::Left, {h + 6.f, 0.f}, {w, h - 24.f}});
    ui.Text(furniture->typeName, {Anchor::TopLeft, {0.f, 0.f}, {w, 36.f}}, TextStyle::Of(TextSize::Small, Palette::InkMuted, Align::Left));
    ui.Text(furniture->furnitureName, {Anchor::Left, {0.f, 0.f}, {w, 52.f}}, TextStyle::Of(TextSize::Large, Palette::Ink, Align::Left, true));
    const std::string note = furniture->holdsProducts ? "Holds " + std::string(EnumName(furniture->furnitureType)) + " products" : "Decoration";
    ui.Text(note, {Anchor::BottomLeft, {0.f, 0.f}, {w, 36.f}}, TextStyle::Of(TextSize::Small, Palette::InkMuted, Align::Left));
  }
  switch (portal::PurchaseControls(ui, key, "Price", unitPriceCostText, amountText, totalCostText)) {
    case -1: Decrease(); break;
    case 1: Increase(); break;
    case 2: AddToCart(); break;
    default: break;
  }
}

}  // namespace tb
