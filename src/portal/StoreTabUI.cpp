#include "portal/StoreTabUI.h"

#include "portal/CartTabUI.h"
#include "ordering/ComputerStoreController.h"
#include "kit/PortalStyle.h"
#include "platform/ui/Ui.h"
#include "kit/SoundController.h"
#include "core/MoneyFormat.h"

namespace tb {

StoreTabUI::StoreTabUI(Component* owner)
    : PortalTab(owner), productsTabUI(owner, PRODUCTS_LABEL), furnituresTabUI(owner, FURNITURES_LABEL) {
  currentTab = &productsTabUI;
}

CartTabUI* StoreTabUI::Cart() const { return cartTabUI ? cartTabUI : CartTabUI::Instance; }

void StoreTabUI::Start() {
  productsTabUI.SetOpenImmediate(currentTab == &productsTabUI);
  furnituresTabUI.SetOpenImmediate(currentTab == &furnituresTabUI);
  productScroller.Start();
  furnitureScroller.Start();
  if (ComputerStoreController* cart = ComputerStoreController::Instance) {
    subscriptions_.push_back(cart->OnCartUpdated.Scoped([this, cart] {
      totalCountText = std::to_string(cart->GetTotalCountOfItemsInCart());
      totalCostText = money::Fixed(cart->GetCartTotalCost());
    }));
    subscriptions_.push_back(cart->OnCartCleared.Scoped([this] {
      totalCountText = "0";
      totalCostText = "$0";
    }));
  }
}

void StoreTabUI::OpenTab(TabUI& tab) {
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(AudioName::ButtonClick);
  if (&tab == currentTab) return;
  if (currentTab) currentTab->CloseTab();
  tab.OpenTab();
  currentTab = &tab;
}

void StoreTabUI::ResetSteppers() {
  productScroller.ResetAmounts();
  furnitureScroller.ResetAmounts();
}

void StoreTabUI::DrawPageButton(ui::Ui& ui, TabUI& tab, float x, float top) {
  using namespace ui;
  const Vec2 size{260.f, 100.f};
  const float s = tab.ButtonScale();
  ButtonStyle style = ButtonStyle::Colored(tab.ButtonColor()).Silent();
  if (ui.Button(tab.label, {Anchor::TopLeft, {x + size.x * 0.5f, -(top + size.y * 0.5f)}, size * s, {0.5f, 0.5f}}, style))
    OpenTab(tab);
}

void StoreTabUI::Draw(ui::Ui& ui) {
  using namespace ui;
  const Vec2 size = portal::Size(ui);
  // The top bar holds the page buttons and, on a wide panel, the cart's totals and buttons; a
  // narrower one keeps the totals beside the page buttons and puts the buttons in a strip at the
  // bottom, under the list.
  const bool footer = size.x < 28.f + 2.f * 260.f + 16.f + 20.f + 954.f;
  const float barH = footer ? 120.f : 136.f;
  const float footerH = 116.f;
  // The pages, under the tab's top bar (a page slides in from above it) and above the strip.
  const float pageTop = barH + (footer ? 20.f : 24.f);
  const float pageBottom = footer ? footerH : 10.f;
  const Place pageArea{Anchor::Fill, {0.f, -(pageTop - pageBottom) * 0.5f}, {-40.f, -(pageTop + pageBottom)}};
  auto drawPage = [&](SpecializedTabUI& page, ui::RecyclingScrollList& list, float& rowHeight) {
    if (!page.PageShown()) return;
    auto group = ui.Group(page.label + "Page", pageArea.Moved({0.f, page.PageY()}), page.PageAlpha());
    ui.Solid(Place::Fill(), Palette::PanelAlt, 28.f);
    rowHeight = portal::RowHeightFor(portal::ListRowWidth(ui, 4.f, list.padding), portal::kRowRightGroup);
    ui.ScrollList(list, Place::Fill(4.f));
  };
  drawPage(productsTabUI, productScroller.List(), productScroller.rowHeight);
  drawPage(furnituresTabUI, furnitureScroller.List(), furnitureScroller.rowHeight);

  // The cart's buttons from the right end of the current container, leftwards; returns where they end.
  auto buttons = [&](float y) {
    float x = -24.f;
    // Greyed while there is nothing to pay for, like the cart's own Buy; it still opens the cart.
    const ComputerStoreController* store = ComputerStoreController::Instance;
    const bool empty = !store || store->GetCartItemsList().empty();
    ButtonStyle buy = empty ? ButtonStyle::Colored(Palette::Disabled, Palette::DisabledInk) : ButtonStyle::Primary();
    if (ui.Button(BUY_LABEL, {Anchor::Right, {x, y}, {180.f, 96.f}}, buy))
      if (CartTabUI* cart = Cart()) cart->OpenCartTab();
    x -= 180.f + 16.f;
    ButtonStyle cartStyle = ButtonStyle::Info();
    cartStyle.glyph = Glyph::Cart;
    if (ui.Button(CART_LABEL, {Anchor::Right, {x, y}, {200.f, 96.f}}, cartStyle))
      if (CartTabUI* cart = Cart()) cart->OpenCartTab();
    x -= 200.f + 16.f;
    if (ui.Button(CLEAR_LABEL, {Anchor::Right, {x, y}, {170.f, 96.f}}, ButtonStyle::Danger().Silent()))
      if (ComputerStoreController::Instance) ComputerStoreController::Instance->ClearCart(true);
    return x - 170.f - 20.f;
  };
  {
    auto bar = ui.Group("StoreBar", {Anchor::Top, {0.f, 0.f}, {size.x, barH}});
    ui.Solid({Anchor::Fill, {0.f, 0.f}, {0.f, 0.f}}, portal::kCard, 36.f);
    const float top = (barH - 100.f) * 0.5f;
    DrawPageButton(ui, productsTabUI, 28.f, top);
    DrawPageButton(ui, furnituresTabUI, 28.f + 260.f + 16.f, top);
    const float x = footer ? -24.f : buttons(0.f);
    portal::Caption(ui, {Anchor::Right, {x, 0.f}, {200.f, 100.f}}, "Total", totalCostText);
    portal::Caption(ui, {Anchor::Right, {x - 208.f, 0.f}, {120.f, 100.f}}, "Items", totalCountText);
  }
  if (footer) {
    auto strip = ui.Group("StoreFooter", {Anchor::Bottom, {0.f, 0.f}, {size.x, footerH}});
    buttons(4.f);
  }
}

}  // namespace tb
