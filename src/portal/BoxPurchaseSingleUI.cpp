#include "portal/BoxPurchaseSingleUI.h"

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
}  // namespace

std::string BoxPurchaseSingleUI::Key(BoxSize size) { return "box:" + std::to_string(static_cast<int>(size)); }

std::string BoxPurchaseSingleUI::BoxName(BoxSize size) { return "Zmazon " + std::string(EnumName(size)); }

void BoxPurchaseSingleUI::Refresh() {
  unitPrice = ComputerStoreController::EMPTY_BOX_PRICE;
  unitPriceCostText = money::Fixed(unitPrice);
  amountText = std::to_string(boxAmount);
  totalCostText = money::Fixed(unitPrice * float(boxAmount));
}

void BoxPurchaseSingleUI::Start() {
  boxAmount = 1;
  Refresh();
}

void BoxPurchaseSingleUI::Increase() {
  Sound(AudioName::ButtonClick);
  ++boxAmount;
  Refresh();
}

void BoxPurchaseSingleUI::Decrease() {
  Sound(AudioName::ButtonClick);
  if (boxAmount <= 1) return;
  --boxAmount;
  Refresh();
}

void BoxPurchaseSingleUI::AddToCart() {
  if (ComputerStoreController::Instance)
    ComputerStoreController::Instance->AddItemToCart(CartProductQuantity(static_cast<int>(boxSize), boxAmount, CartProduct::BOX), true);
  Sound(AudioName::ButtonClick);
  Sound(AudioName::Pop);
}

void BoxPurchaseSingleUI::ResetAmount() {
  boxAmount = 1;
  Refresh();
}

void BoxPurchaseSingleUI::Draw(ui::Ui& ui) {
  using namespace ui;
  portal::RowCard(ui);
  const std::string key = Key(boxSize);
  const float h = portal::Size(ui).y;
  const Sprite icon = OrderPortalUI::Instance ? OrderPortalUI::Instance->BoxSprite(int(boxSize)) : Sprite{};
  portal::Swatch(ui, {Anchor::Left, {18.f, 0.f}, {h - 36.f, h - 36.f}}, Rgb(0xC8A27A), "Box", icon);
  {
    const float w = portal::NameWidth(ui);
    auto names = ui.Group("Names", {Anchor::Left, {h + 6.f, 0.f}, {w, h - 24.f}});
    ui.Text("Empty box", {Anchor::TopLeft, {0.f, 0.f}, {w, 36.f}}, TextStyle::Of(TextSize::Small, Palette::InkMuted, Align::Left));
    ui.Text(BoxName(boxSize), {Anchor::Left, {0.f, 0.f}, {w, 52.f}}, TextStyle::Of(TextSize::Large, Palette::Ink, Align::Left, true));
    ui.Text("For carrying products back", {Anchor::BottomLeft, {0.f, 0.f}, {w, 36.f}},
            TextStyle::Of(TextSize::Small, Palette::InkMuted, Align::Left));
  }
  switch (portal::PurchaseControls(ui, key, "Price", unitPriceCostText, amountText, totalCostText)) {
    case -1: Decrease(); break;
    case 1: Increase(); break;
    case 2: AddToCart(); break;
    default: break;
  }
}

}  // namespace tb
