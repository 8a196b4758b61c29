/*
 * Draws the cart pop-over and turns its buttons into calls on the store controller, which holds
 * the cart itself. The rows and the total here are only a copy for display: a press changes the
 * controller's cart, and its events come back to RebuildRows or ClearRows, which remake the copy
 * and reload the list. Start makes that connection and OnDestroy drops it. The list reads the rows
 * through RowSource, from the same vector that the events rewrite.
 */
#include "portal/CartTabUI.h"

#include "ordering/ComputerStoreController.h"
#include "portal/OrderPortalUI.h"
#include "kit/PortalStyle.h"
#include "platform/core/World.h"
#include "platform/ui/Ui.h"
#include "kit/SoundController.h"
#include "kit/HudStyle.h"
#include "core/MoneyFormat.h"
#include "kit/HudLayout.h"

#include <algorithm>

namespace tb {

namespace {
constexpr float kRowHeight = 118.f;
void Sound(AudioName name) {
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(name);
}
ui::ButtonStyle Greyed() {
  return ui::ButtonStyle::Colored(ui::Palette::Disabled, ui::Palette::DisabledInk).Silent();
}
}  // namespace

// --- CartItemSingleUI --------------------------------------------------------------------------

void CartItemSingleUI::SetInfo(const std::string& name, int count, float cost, const CartProductQuantity& l) {
  line = l;
  // The controller is handed this line as the amount to add or take away, so it is cut to one
  // unit: a row that shows 7 still passes 1 for each press.
  line.quantity = 1;
  productNameText = name;
  productCountText = std::to_string(count);
  totalCostText = money::Fixed(cost);
}

std::string CartItemSingleUI::Key() const {
  switch (line.productType) {
    case CartProduct::PRODUCT: return "product:" + std::to_string(line.productID);
    case CartProduct::FURNITURE: return "furniture:" + std::to_string(line.productID);
    case CartProduct::BOX: return "box:" + std::to_string(line.productID);
  }
  // Reached only by a type value outside the three cases above.
  return "line:" + std::to_string(line.productID);
}

void CartItemSingleUI::Decrease() {
  // Copy: the row is rebuilt while the cart announces the change.
  const CartProductQuantity unit = line;
  if (ComputerStoreController::Instance) ComputerStoreController::Instance->RemoveItemFromCart(unit);
  Sound(AudioName::ButtonClick);
}

void CartItemSingleUI::Increase() {
  const CartProductQuantity unit = line;
  if (ComputerStoreController::Instance) ComputerStoreController::Instance->AddItemToCart(unit, false);
  Sound(AudioName::ButtonClick);
}

void CartItemSingleUI::Draw(ui::Ui& ui) {
  using namespace ui;
  portal::RowCard(ui);
  const std::string key = Key();
  // The name takes what the stepper and the total leave of a narrow row.
  const float nameW = std::min(560.f, portal::Size(ui).x - 30.f - 290.f - portal::kStepperWidth - 20.f);
  ui.Text(productNameText, {Anchor::Left, {30.f, 0.f}, {nameW, 70.f}}, TextStyle::Of(TextSize::Large, Palette::Ink, Align::Left, true));
  ui.Text(totalCostText, {Anchor::Right, {-30.f, 0.f}, {230.f, 70.f}}, TextStyle::Of(TextSize::Large, Palette::Ink, Align::Right, true));
  // The total takes 30 + 230 = 260 from the right edge, so the stepper, ending at 290, leaves a
  // gap of 30. Its result is negative for "-", positive for "+" and 0 for no press; it is acted on
  // last, after the row's texts have been drawn.
  const int step = portal::Stepper(ui, {Anchor::Right, {-290.f, 0.f}, {portal::kStepperWidth, 90.f}}, "cart:" + key, productCountText);
  if (step < 0) Decrease();
  if (step > 0) Increase();
}

// --- CartTabUI ---------------------------------------------------------------------------------

struct CartTabUI::RowSource : ui::RecyclingScrollList::DataSource {
  using Cell = ui::RecyclingScrollList::Cell;
  CartTabUI* cart = nullptr;
  int RowCount() override { return static_cast<int>(cart->rows.size()); }
  float RowHeight() override { return kRowHeight; }
  void DrawCell(ui::Ui& ui, Cell&, int row) override {
    // A press in one cell can shorten the rows while the list is still drawing, so an index that
    // was valid before may no longer exist.
    if (row < 0 || row >= RowCount()) return;
    // Draw a copy: a press rebuilds the rows under our feet.
    CartItemSingleUI item = cart->rows[static_cast<std::size_t>(row)];
    item.Draw(ui);
  }
};

CartTabUI::CartTabUI() : source_(std::make_unique<RowSource>()) {
  SetSortOrder(portal::kCartOrder);
  SetFadeSeconds(FADE_TIME);
  // The source points back at this tab and the list at the source, both without owning; source_ is
  // made once and never replaced, so the list's pointer stays good.
  source_->cart = this;
  list_.SetDataSource(source_.get());
  list_.spacing = 12.f;
  list_.padding = 12.f;
}

// Defined here, where RowSource is a complete type, as the unique_ptr needs in order to delete it.
CartTabUI::~CartTabUI() = default;

OrderPortalUI* CartTabUI::Portal() const { return orderPortalUI ? orderPortalUI : OrderPortalUI::Instance; }

// The controller must exist by now: without it nothing is subscribed, and later cart changes would
// not reach the rows.
void CartTabUI::Start() {
  SetVisibleImmediate(false);
  if (ComputerStoreController* cart = ComputerStoreController::Instance) {
    subscriptions_.push_back(cart->OnCartUpdated.Scoped([this] { RebuildRows(); }));
    subscriptions_.push_back(cart->OnCartCleared.Scoped([this] { ClearRows(); }));
    subscriptions_.push_back(cart->OnPurchased.Scoped([this] { CloseCartTab(); }));
  }
}

// The handlers capture this tab, so they must be gone before it is.
void CartTabUI::OnDestroy() { subscriptions_.clear(); }

void CartTabUI::OpenCartTab() { Show(); }
void CartTabUI::CloseCartTab() { Hide(); }

// Remakes the whole list in the cart's order instead of patching one row, so a line that has gone
// from the cart simply gets no row.
void CartTabUI::RebuildRows() {
  rows.clear();
  const ComputerStoreController* cart = ComputerStoreController::Instance;
  if (!cart) return;
  for (const CartProductQuantity& line : cart->GetCartItemsList()) {
    CartItemSingleUI row;
    row.SetInfo(ComputerStoreController::LineName(line), line.quantity, ComputerStoreController::LineCost(line), line);
    rows.push_back(std::move(row));
  }
  totalCostText = money::Fixed(cart->GetCartTotalCost());
  list_.ReloadData();
}

void CartTabUI::ClearRows() {
  rows.clear();
  totalCostText = "$0.00";
  list_.ReloadData();
}

// Only a shortage of cash is handled here. The flag starts false, so nothing happens when there is
// no controller, and a successful purchase closes the pop-over through OnPurchased.
void CartTabUI::Buy() {
  bool notEnoughCash = false;
  if (ComputerStoreController::Instance) ComputerStoreController::Instance->Purchase(notEnoughCash);
  if (notEnoughCash)
    if (OrderPortalUI* portal = Portal()) portal->OpenTab(OrderPortalUI::Tab::Bank);
}

void CartTabUI::ApplyVoucher() {
  bool notEnoughCash = false;
  if (ComputerStoreController::Instance) ComputerStoreController::Instance->ApplyVoucher(notEnoughCash);
  if (notEnoughCash)
    if (OrderPortalUI* portal = Portal()) portal->OpenTab(OrderPortalUI::Tab::Bank);
}

void CartTabUI::Clear() {
  if (ComputerStoreController::Instance) ComputerStoreController::Instance->ClearCart(true);
}

void CartTabUI::OnGUI(ui::Ui& ui) {
  using namespace ui;
  // The pop-over belongs to the portal: it is only there while the portal is.
  const OrderPortalUI* portal = Portal();
  if (!portal || !portal->IsShown()) return;
  ui.Scrim();
  auto frame = portal::DesktopFrame(ui);
  const Vec2 canvas = hud::Canvas(ui);
  // Below the Leave button's touch area at the top right. A canvas too small for the roomy card
  // gets one as large as it holds, with the total beside the title to leave the rows more room.
  const Vec2 cardSize{std::min(1360.f, canvas.x - 64.f), std::min(900.f, canvas.y - 136.f)};
  // Roomy needs both full measures. A canvas of 1600 by 1000 gives min(1360, 1536) = 1360 by
  // min(900, 864) = 864, so it is not roomy; it takes at least 1424 by 1036.
  const bool roomy = cardSize.x >= 1360.f && cardSize.y >= 900.f;
  // A card 136 shorter than the canvas has 68 free above and below when centred. Lowered by 48 it
  // has 116 above and 20 below, which clears the Leave button's lower edge at 16 + 88 = 104.
  const float dropY = roomy ? -40.f : -48.f;
  auto panel = ui.Panel("Cart", {Anchor::Center, {0.f, dropY}, cardSize}, PanelStyle::Card(portal::kCard));
  ui.Text("Cart", {Anchor::TopLeft, {48.f, -34.f}, {roomy ? 500.f : 200.f, 84.f}}, TextStyle::Of(TextSize::Title, Palette::Ink, Align::Left, true));
  ButtonStyle close = ButtonStyle::Secondary();
  close.radius = -1.f;
  if (ui.IconButton(CLOSE_LABEL, Glyph::Close, {Anchor::TopRight, {-30.f, -30.f}, {96.f, 96.f}}, close)) CloseCartTab();

  {
    // The roomy well ends at 140 + 520 = 660 of 900, leaving 240 for the total and the buttons.
    // The other has its total at the top and leaves just 160 for the buttons: a card 864 tall gets
    // a well of 564.
    const Place well = roomy ? Place{Anchor::Top, {0.f, -140.f}, {1280.f, 520.f}}
                             : Place{Anchor::Top, {0.f, -140.f}, {cardSize.x - 80.f, std::max(120.f, cardSize.y - 140.f - 160.f)}};
    // This inner scope ends the group before the total and the buttons, which are placed against
    // the card and not the well.
    auto rowsWell = ui.Group("CartRows", well);
    ui.Solid(Place::Fill(), Palette::PanelAlt, 26.f);
    if (rows.empty())
      ui.Text("Your cart is empty", Place::Fill(30.f), TextStyle::Of(TextSize::Large, Palette::InkMuted));
    else
      ui.ScrollList(list_, Place::Fill(4.f));
  }

  if (roomy) {
    ui.Text("Total", {Anchor::BottomLeft, {48.f, 166.f}, {200.f, 60.f}}, TextStyle::Of(TextSize::Large, Palette::InkMuted, Align::Left));
    ui.Text(totalCostText, {Anchor::BottomLeft, {200.f, 162.f}, {400.f, 70.f}}, TextStyle::Of(TextSize::Title, Palette::Ink, Align::Left, true));
  } else {
    ui.Text("Total", {Anchor::TopLeft, {270.f, -44.f}, {150.f, 60.f}}, TextStyle::Of(TextSize::Large, Palette::InkMuted, Align::Right));
    // Stops 160 short of the card's right edge, clear of the close button, which takes 30 + 96 =
    // 126 of it.
    ui.Text(totalCostText, {Anchor::TopLeft, {440.f, -40.f}, {std::max(160.f, cardSize.x - 440.f - 160.f), 70.f}},
            TextStyle::Of(TextSize::Title, Palette::Ink, Align::Left, true));
  }

  // The buttons along the bottom: narrower ones where the card is.
  const float y = 36.f;
  // At full width the three buttons and their gaps need 1100, which a card of 1220 or wider has. A
  // card of 1000 gives 880 / 1100 = 0.8, and below that the buttons shrink no further.
  const float squeeze = std::clamp((cardSize.x - 80.f - 40.f) / (260.f + 460.f + 320.f + 60.f), 0.8f, 1.f);
  if (ui.Button(CLEAR_LABEL, {Anchor::BottomLeft, {40.f, y}, {260.f * squeeze, 104.f}}, ButtonStyle::Danger().Silent())) Clear();
  // With nothing in the cart there is nothing to pay for: Buy and the voucher look greyed. They
  // still answer a tap, with the cart's own "Cart empty!" refusal.
  const bool empty = rows.empty();
  ButtonStyle voucher = empty ? Greyed() : ButtonStyle::Accent().Silent();
  // The 340 is Buy's width of 320 plus a gap of 20, squeezed together so that the two buttons keep
  // their distance.
  if (hud::NamedButton(ui, VOUCHER_LABEL, "Voucher -25% (ad)", {Anchor::BottomRight, {-40.f - 340.f * squeeze, y}, {460.f * squeeze, 104.f}}, voucher))
    ApplyVoucher();
  ButtonStyle buy = empty ? Greyed() : ButtonStyle::Primary().Silent();
  buy.glyph = Glyph::Cart;
  if (ui.Button(BUY_LABEL, {Anchor::BottomRight, {-40.f, y}, {320.f * squeeze, 104.f}}, buy)) Buy();
}
}  // namespace tb
