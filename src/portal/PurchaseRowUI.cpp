/*
 * Keeps the amount, price and texts of a store row, while the derived row supplies the price, the
 * cart line and the look through virtual methods. Every change of the amount passes through
 * Refresh, so the stored texts match it when Draw shows them. Draw also reads the buttons and
 * calls the matching method.
 */
#include "portal/PurchaseRowUI.h"

#include "core/MoneyFormat.h"
#include "kit/PortalStyle.h"
#include "kit/SoundController.h"
#include "ordering/ComputerStoreController.h"

namespace tb {

namespace {
void Sound(AudioName name) {
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(name);
}
}  // namespace

// Asks for the price anew each time, then derives the texts from it: a price of 40 and an amount
// of 3 give a total of 120.
void PurchaseRowUI::Refresh() {
  unitPrice = Price();
  unitPriceCostText = money::Fixed(unitPrice);
  amountText = std::to_string(amount);
  totalCostText = money::Fixed(unitPrice * float(amount));
}

void PurchaseRowUI::Start() {
  amount = 1;
  Refresh();
}

void PurchaseRowUI::Increase() {
  Sound(AudioName::ButtonClick);
  ++amount;
  Refresh();
}

void PurchaseRowUI::Decrease() {
  Sound(AudioName::ButtonClick);
  // Keeps the amount at 1 or more; the click has already sounded.
  if (amount <= 1) return;
  --amount;
  Refresh();
}

void PurchaseRowUI::AddToCart() {
  // The row is asked first, so one with nothing to sell adds nothing and makes no sound.
  const std::optional<CartProductQuantity> line = CartLine(amount);
  if (!line) return;
  if (ComputerStoreController::Instance) ComputerStoreController::Instance->AddItemToCart(*line, true);
  Sound(AudioName::ButtonClick);
  Sound(AudioName::Pop);
}

void PurchaseRowUI::ResetAmount() {
  amount = 1;
  Refresh();
}

void PurchaseRowUI::Draw(ui::Ui& ui) {
  using namespace ui;
  portal::RowCard(ui);
  const std::optional<Face> face = Look();
  if (!face) return;
  const portal::RowParts parts = portal::RowPartsFor(ui);
  {
    auto head = ui.Group("Head", parts.head);
    const float h = portal::Size(ui).y;
    portal::Swatch(ui, {Anchor::Left, {18.f, 0.f}, {h - 36.f, h - 36.f}}, face->color, face->label, face->icon);
    const float w = portal::NameWidth(ui, parts.wrapped);
    auto names = ui.Group("Names", {Anchor::Left, {h + 6.f, 0.f}, {w, h - 24.f}});
    ui.Text(face->caption, {Anchor::TopLeft, {0.f, 0.f}, {w, 36.f}}, TextStyle::Of(TextSize::Small, Palette::InkMuted, Align::Left));
    ui.Text(face->name, {Anchor::Left, {0.f, 0.f}, {w, 52.f}}, TextStyle::Of(TextSize::Large, Palette::Ink, Align::Left, true));
    ui.Text(face->note, {Anchor::BottomLeft, {0.f, 0.f}, {w, 36.f}}, TextStyle::Of(TextSize::Small, Palette::InkMuted, Align::Left));
  }
  auto controls = ui.Group("Controls", parts.controls);
  // Draw left earlier if there was no face, so an empty row has no buttons to press.
  switch (portal::PurchaseControls(ui, face->key, "Price", unitPriceCostText, amountText, totalCostText)) {
    case -1: Decrease(); break;
    case 1: Increase(); break;
    case 2: AddToCart(); break;
    default: break;
  }
}

}  // namespace tb
