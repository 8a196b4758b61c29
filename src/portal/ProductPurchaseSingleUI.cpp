/*
 * Binds a reusable list cell to one product and turns its stepper and add button into cart lines.
 * ConfigureCell fills the price, texts and lock state, which Draw then shows without looking them
 * up again. Presses found while drawing go to Increase, Decrease or AddToCart. The stepper methods
 * also write the amount back to the scroller, because the cell may later be bound to another row.
 */
#include "portal/ProductPurchaseSingleUI.h"

#include "core/Definitions.h"
#include "ordering/ComputerStoreController.h"
#include "portal/OrderPortalUI.h"
#include "kit/PortalStyle.h"
#include "portal/RecyclableProductScroller.h"
#include "platform/ui/Ui.h"
#include "progression/LicenseController.h"
#include "kit/SoundController.h"
#include "core/MoneyFormat.h"

namespace tb {

namespace {
void Sound(AudioName name) {
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(name);
}
}  // namespace

std::string ProductPurchaseSingleUI::Key(int productID) { return "product:" + std::to_string(productID); }

// The unit is a whole box: a base price of 2.50 with 12 products per box gives a unitPrice of 30.
// Amounts below 1 are raised to 1. Without a product, every text is cleared so nothing from the
// row shown before remains. The price must be set before SetAmount, which multiplies by it.
void ProductPurchaseSingleUI::ConfigureCell(const ProductSO* p, int amount, int index) {
  product = p;
  cellIndex = index;
  productAmount = amount < 1 ? 1 : amount;
  if (product) {
    unitPrice = product->basePrice * float(product->gridLayoutInBox.productCount);
    productTypeText = product->productType;
    productNameText = product->productName;
    boxCountText = std::to_string(product->gridLayoutInBox.productCount);
    storageTypeText = std::string(EnumName(product->furnitureType));
  } else {
    unitPrice = 0.f;
    productTypeText.clear();
    productNameText.clear();
    boxCountText.clear();
    storageTypeText.clear();
  }
  unitPriceCostText = money::Fixed(unitPrice);
  SetAmount(productAmount);
  CheckLock();
}

// Locked is the fallback: no product or no licence controller also shows the lock. The state is
// stored, so it has to be checked again after licences change.
void ProductPurchaseSingleUI::CheckLock() {
  const bool unlocked = product && LicenseController::Instance && LicenseController::Instance->IsProductUnlocked(product->ID);
  lockShown = !unlocked;
  addToCartShown = unlocked;
}

// Does no range check; ConfigureCell and Decrease keep the amount at 1 or more before calling it.
void ProductPurchaseSingleUI::SetAmount(int amount) {
  productAmount = amount;
  amountText = std::to_string(productAmount);
  totalCostText = money::Fixed(unitPrice * float(productAmount));
}

void ProductPurchaseSingleUI::Increase() {
  Sound(AudioName::ButtonClick);
  SetAmount(productAmount + 1);
  if (scroller) scroller->SetProductAmount(cellIndex, productAmount);
}

void ProductPurchaseSingleUI::Decrease() {
  Sound(AudioName::ButtonClick);
  // At 1 the click is still heard, but neither the cell nor the scroller's stored amount changes.
  if (productAmount <= 1) return;
  SetAmount(productAmount - 1);
  if (scroller) scroller->SetProductAmount(cellIndex, productAmount);
}

void ProductPurchaseSingleUI::AddToCart() {
  // A locked product cannot be ordered, whoever asks.
  if (!product || !addToCartShown) return;
  // The quantity counts boxes, in line with the price per box. Adding leaves the stepper where it
  // is, so a second press orders the same number again.
  if (ComputerStoreController::Instance)
    ComputerStoreController::Instance->AddItemToCart(CartProductQuantity(product->ID, productAmount, CartProduct::PRODUCT), true);
  Sound(AudioName::ButtonClick);
  Sound(AudioName::Pop);
}

// Resets this cell only; the amount stored in the scroller is not touched here.
void ProductPurchaseSingleUI::ResetAmount() { SetAmount(1); }

void ProductPurchaseSingleUI::Draw(ui::Ui& ui) {
  using namespace ui;
  portal::RowCard(ui, lockShown);
  if (!product) {
    ui.Text("Not available", Place::Fill(20.f), TextStyle::Of(TextSize::Body, Palette::InkMuted));
    return;
  }
  const std::string key = Key(product->ID);
  const portal::RowParts parts = portal::RowPartsFor(ui);

  // Left (or, on a two-line row, above): the picture and the names.
  {
    auto head = ui.Group("Head", parts.head);
    // Sizes are taken inside the head group, so they follow its height. At 150 the picture is a
    // square of 114 starting at 18, and the names start at 156, leaving a gap of 24.
    const float h = portal::Size(ui).y;
    const Sprite icon = OrderPortalUI::Instance ? OrderPortalUI::Instance->IconSprite(product->productIcon) : Sprite{};
    portal::Swatch(ui, {Anchor::Left, {18.f, 0.f}, {h - 36.f, h - 36.f}}, product->model.color, product->productName, icon);
    const float w = portal::NameWidth(ui, parts.wrapped);
    auto names = ui.Group("Names", {Anchor::Left, {h + 6.f, 0.f}, {w, h - 24.f}});
    ui.Text(productTypeText, {Anchor::TopLeft, {0.f, 0.f}, {w, 36.f}}, TextStyle::Of(TextSize::Small, Palette::InkMuted, Align::Left));
    ui.Text(productNameText, {Anchor::Left, {0.f, 0.f}, {w, 52.f}}, TextStyle::Of(TextSize::Large, Palette::Ink, Align::Left, true));
    ui.Text(boxCountText + " per box  \xC2\xB7  " + storageTypeText, {Anchor::BottomLeft, {0.f, 0.f}, {w, 36.f}},
            TextStyle::Of(TextSize::Small, Palette::InkMuted, Align::Left));
  }

  // Right (or below): box price, stepper, total, add to cart (or the lock).
  auto controls = ui.Group("Controls", parts.controls);
  // The result is a code for the button pressed: -1 for minus, 1 for plus, 2 for add. Anything
  // else means no change.
  switch (portal::PurchaseControls(ui, key, "Box price", unitPriceCostText, amountText, totalCostText, !addToCartShown)) {
    case -1: Decrease(); break;
    case 1: Increase(); break;
    case 2: AddToCart(); break;
    default: break;
  }
}

}  // namespace tb
