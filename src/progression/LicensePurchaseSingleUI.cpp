/*
 * Turns one licence into a row of texts and button flags and passes a press on to
 * LicenseController. Start writes the texts, which depend on the licence alone; Refresh recomputes
 * the colour and flags, which depend on store level and ownership, after the subscribed events and
 * before the row is drawn. Draw paints from those fields and calls Purchase when the button
 * reports a press.
 */
#include "progression/LicensePurchaseSingleUI.h"

#include <charconv>
#include <optional>

#include "core/Definitions.h"
#include "kit/PortalStyle.h"
#include "platform/ui/Ui.h"
#include "progression/LicenseController.h"
#include "progression/StoreLevelController.h"
#include "kit/SoundController.h"
#include "core/MoneyFormat.h"

namespace tb {

namespace {
int Level() { return StoreLevelController::Instance ? StoreLevelController::Instance->StoreLevel() : 1; }
}  // namespace

std::string LicensePurchaseSingleUI::PurchaseLabel() const {
  // The ID keeps the rows' buttons apart: licence 3 gives "Buy##license:3", a row without a
  // licence "Buy##license:-1".
  return "Buy##license:" + std::to_string(license ? license->ID : -1);
}

void LicensePurchaseSingleUI::Start() {
  if (StoreLevelController* level = StoreLevelController::Instance)
    subscriptions_.push_back(level->OnStoreLevelUpdated.Scoped([this] { Refresh(); }));
  if (LicenseController* licenses = LicenseController::Instance)
    subscriptions_.push_back(licenses->OnLicensePurchased.Scoped([this] { Refresh(); }));
  if (license) {
    requiredStoreLevelText = "Required Store Level: " + std::to_string(license->requiredStoreLevel);
    costText = money::General(license->cost);
    // Emptied first, so a second Start does not append the names again.
    productsText.clear();
    for (const ProductSO* product : license->products) {
      if (!product) continue;
      if (!productsText.empty()) productsText += ", ";
      productsText += product->productName;
    }
  }
  Refresh();
}

void LicensePurchaseSingleUI::Refresh() {
  if (!license) {
    purchaseInteractable = false;
    return;
  }
  const bool owned = LicenseController::Instance && LicenseController::Instance->IsLicenseOwned(license->ID);
  if (Level() < license->requiredStoreLevel) {
    requiredStoreLevelColor = Colors::Red;
    purchaseInteractable = false;
  } else {
    requiredStoreLevelColor = Colors::Green;
    // When the licence is owned the flag keeps its former value; purchaseShown is then false, and
    // that is what stops Purchase.
    if (!owned) purchaseInteractable = true;
  }
  ownedShown = owned;
  purchaseShown = !owned;
}

void LicensePurchaseSingleUI::Purchase() {
  if (!license || !purchaseInteractable || !purchaseShown) return;
  if (LicenseController::Instance) LicenseController::Instance->PurchaseLicense(license->ID);
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(AudioName::ButtonClick);
}

void LicensePurchaseSingleUI::Draw(ui::Ui& ui) {
  using namespace ui;
  portal::RowCard(ui);
  if (!license) return;
  // Also brought up to date here: the row may have started before the controllers it reads.
  Refresh();
  const portal::RowParts parts = portal::RowPartsFor(ui);
  // Held in an optional so that head.reset() can close the group before "Controls" opens;
  // otherwise the controls would be nested in the head.
  std::optional<Ui::Scope> head(ui.Group("Head", parts.head));
  const Vec2 size = portal::Size(ui);
  portal::Swatch(ui, {Anchor::Left, {18.f, 0.f}, {size.y - 36.f, size.y - 36.f}}, ownedShown ? Palette::Primary : Palette::Info, license->name);
  // For a row 100 high the swatch is 64 wide and ends at 82, so the text starts at 106, a gap of
  // 24.
  const float textX = size.y + 6.f;
  const float textW = size.x - textX - (parts.wrapped ? 24.f : portal::kLicenseRowRight);
  ui.Text(license->name, {Anchor::TopLeft, {textX, -18.f}, {textW, 54.f}}, TextStyle::Of(TextSize::Large, Palette::Ink, Align::Left, true));
  TextStyle products = TextStyle::Of(TextSize::Small, Palette::InkMuted, Align::Left);
  products.wrap = true;
  products.valign = VAlign::Top;
  ui.Text(productsText, {Anchor::TopLeft, {textX, -76.f}, {textW, 60.f}}, products);
  head.reset();
  auto controls = ui.Group("Controls", parts.controls);

  // Level needed and price, then the button (or the owned label).
  const Color levelColor = requiredStoreLevelColor == Colors::Red ? Palette::Danger : Palette::Primary;
  ui.Text(requiredStoreLevelText, {Anchor::Right, {-280.f, 22.f}, {400.f, 44.f}}, TextStyle::Of(TextSize::Body, levelColor, Align::Right, true));
  ui.Text(costText, {Anchor::Right, {-280.f, -28.f}, {400.f, 50.f}}, TextStyle::Of(TextSize::Large, Palette::Ink, Align::Right, true));
  // The press is handled after the row has been painted, so the new state shows at the next Draw.
  if (portal::BuyOrOwned(ui, PurchaseLabel(), purchaseShown, purchaseInteractable, ownedShown)) Purchase();
}

}  // namespace tb
