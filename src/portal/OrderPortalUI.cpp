/*
 * Runs the portal screen: one tab is current, and OpenTab closes the old one, opens the new one
 * and records it. OnGUI draws the header, then the panel of every tab that still shows one, then
 * the buttons, whose presses lead back to OpenTab. Start must run first, as it sets which tab is
 * open and starts the store and management tabs. Start also registers script queries that read the
 * same tab objects the screen draws, and an action that scrolls their lists.
 */
#include "portal/OrderPortalUI.h"

#include <nlohmann/json.hpp>

#include "core/IDManager.h"
#include "day/DayHistory.h"
#include "kit/HudLayout.h"
#include "kit/HudStyle.h"
#include "kit/PortalStyle.h"
#include "portal/CartTabUI.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "platform/ui/Ui.h"
#include "player/ComputerInteraction.h"
#include "progression/LicenseController.h"
#include "kit/SoundController.h"

namespace tb {

namespace {

// A tab without a current page gives an empty string, so the queries can report the page without
// checking for null.
std::string PageName(const TabUI* tab) { return tab ? tab->label : std::string(); }

}  // namespace

OrderPortalUI::OrderPortalUI() : storeTabUI(this), manageTabUI(this), bankTabUI(this), reportsTabUI(this) {
  SetSortOrder(portal::kPortalOrder);
}

// The handle is tested together with the callback because calling an empty std::function throws.
// Without either, an empty sprite is returned.
ui::Sprite OrderPortalUI::IconSprite(int productIcon) const {
  if (!productIconSprite || productIcon < 0) return {};
  return productIconSprite(productIcon);
}

// The range is checked on the signed value before the cast to size_t. With three pictures set, 0
// to 2 return one, while -1 and 3 return an empty sprite.
ui::Sprite OrderPortalUI::BoxSprite(int boxSize) const {
  if (boxSize < 0 || boxSize >= int(boxSpriteArray.size())) return {};
  return boxSpriteArray[std::size_t(boxSize)];
}

// The names serve as button ids, as drawn labels, as the stem of panel names and as the "tab"
// value of the script query, so changing one changes all of these. A value outside the enum gives
// an empty view.
std::string_view OrderPortalUI::TabName(Tab tab) {
  switch (tab) {
    case Tab::Store: return STORE_LABEL;
    case Tab::Manage: return MANAGE_LABEL;
    case Tab::Bank: return BANK_LABEL;
    case Tab::Reports: return REPORTS_LABEL;
  }
  return {};
}

// Store is the default branch, so the function has a tab to return for any value.
PortalTab& OrderPortalUI::TabOf(Tab tab) {
  switch (tab) {
    case Tab::Manage: return manageTabUI;
    case Tab::Bank: return bankTabUI;
    case Tab::Reports: return reportsTabUI;
    default: return storeTabUI;
  }
}

// The click comes before the comparison, so pressing the tab that is already open still makes a
// sound but changes nothing else. The old tab has to be closed before currentTab is overwritten,
// since that field is how it is found.
void OrderPortalUI::OpenTab(Tab newTab) {
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(AudioName::ButtonClick);
  if (newTab == currentTab) return;
  TabOf(currentTab).Close();
  TabOf(newTab).Open();
  currentTab = newTab;
}

void OrderPortalUI::Start() {
  // Sets every tab, not just the current one, so that exactly one starts open and agrees with
  // currentTab.
  for (Tab tab : {Tab::Store, Tab::Manage, Tab::Bank, Tab::Reports}) TabOf(tab).SetOpenImmediate(tab == currentTab);
  storeTabUI.Start();
  manageTabUI.Start();
  // The reset is hooked up only if the computer exists when Start runs. The callback captures
  // `this`, so its subscription is kept in a member and dropped in OnDestroy.
  if (ComputerInteraction* computer = ComputerInteraction::Instance)
    subscriptions_.push_back(computer->OnInteractionEnd.Scoped([this] { storeTabUI.ResetSteppers(); }));

  // Without a script registry for this world, none of the queries or actions below are registered,
  // and the screen works the same.
  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    script_.push_back(reg->RegisterQuery("portal", [this](const auto&) {
      const CartTabUI* cart = CartTabUI::Instance;
      return nlohmann::json{{"shown", IsShown()},
                            {"tab", std::string(TabName(currentTab))},
                            {"storePage", PageName(storeTabUI.CurrentTab())},
                            {"managePage", PageName(manageTabUI.CurrentTab())},
                            {"cartOpen", cart && cart->IsOpen()},
                            {"totalCount", storeTabUI.TotalCountText()},
                            {"totalCost", storeTabUI.TotalCostText()}};
    }));
    // What the Reports tab shows: its range, the days of the charts and the best sellers.
    script_.push_back(reg->RegisterQuery("reports", [this](const auto&) {
      nlohmann::json days = nlohmann::json::array();
      // The days are fetched once and used for both the day list and the best sellers, so the two
      // parts of the answer cover the same range.
      const std::vector<DayRecord> shown = reportsTabUI.ShownDays();
      for (const DayRecord& d : shown)
        days.push_back({{"day", d.day}, {"revenue", d.revenue}, {"spending", d.spending}, {"rentAndTax", d.rentAndTax},
                        {"profit", d.Profit()}, {"customers", d.customers}, {"left", d.CustomersLost()},
                        {"level", d.storeLevel}, {"cash", d.cash}, {"closingCash", d.closingCash}});
      nlohmann::json best = nlohmann::json::array();
      const std::vector<ProductSales> sellers = BestSellers(shown);
      // Stops at the shorter of the seller list and BEST_SELLER_ROWS, so a range with few products
      // sold gives a shorter array and not padded rows.
      for (std::size_t i = 0; i < sellers.size() && i < std::size_t(ReportsTabUI::BEST_SELLER_ROWS); ++i)
        best.push_back({{"productID", sellers[i].productID}, {"units", sellers[i].units}, {"revenue", sellers[i].revenue}});
      return nlohmann::json{{"range", ReportsTabUI::RangeLabel(reportsTabUI.CurrentRange())}, {"days", days}, {"bestSellers", best}};
    }));
    script_.push_back(reg->RegisterQuery("productRows", [this](const auto&) {
      nlohmann::json rows = nlohmann::json::array();
      const RecyclableProductScroller& scroller = storeTabUI.productScroller;
      const IDManager* ids = IDManager::Instance;
      for (int i = 0; i < static_cast<int>(scroller.productAmountList.size()); ++i) {
        // Row numbers map to product IDs by adding one: row 0 is ID 1 and row 4 is ID 5. An ID
        // that finds no product still gets a row, with an empty name and locked set to true, so
        // positions in the answer stay in step with the amounts.
        const ProductSO* product = ids ? ids->GetProductFromID(i + 1) : nullptr;
        const bool unlocked = product && LicenseController::Instance && LicenseController::Instance->IsProductUnlocked(product->ID);
        rows.push_back({{"id", i + 1},
                        {"name", product ? product->productName : std::string()},
                        {"locked", !unlocked},
                        {"amount", scroller.ProductAmount(i)}});
      }
      return rows;
    }));
    // scrollTo product|furniture|box ID: brings that row of the store into view.
    script_.push_back(reg->RegisterAction("scrollTo", [this](ActionContext& ctx) {
      if (ctx.args.size() != 2) return ctx.Fail("usage: scrollTo product|furniture|box ID");
      char* end = nullptr;
      const long id = std::strtol(ctx.args[1].c_str(), &end, 10);
      // The whole argument must be a number: "12x" leaves `end` at the x and fails. An empty
      // argument leaves `end` on the terminator, which looks like success, so it needs its own
      // test.
      if (!end || *end || ctx.args[1].empty()) return ctx.Fail("scrollTo: not an id: " + ctx.args[1]);
      const std::string& kind = ctx.args[0];
      if (kind == "product") {
        storeTabUI.productScroller.ScrollToProduct(int(id));
      } else if (kind == "furniture") {
        storeTabUI.furnitureScroller.ScrollToFurniture(int(id));
      } else if (kind == "box") {
        // The number is turned into a box size before any scrolling, so one that matches no
        // BoxSize value fails with a message.
        const auto size = EnumFromInt<BoxSize>(int(id));
        if (!size) return ctx.Fail("scrollTo: no box size " + ctx.args[1]);
        storeTabUI.furnitureScroller.ScrollToBox(*size);
      } else if (kind == "license") {
        // The list scrolls by row position, not by ID, so the rows are searched for the matching
        // licence first. Rows without a licence are skipped, and an ID that no row has moves
        // nothing.
        const auto& rows = manageTabUI.licenseRows;
        for (std::size_t i = 0; i < rows.size(); ++i)
          if (rows[i]->license && rows[i]->license->ID == id) manageTabUI.LicenseList().ScrollToRow(int(i));
      } else if (kind == "section") {
        const auto& rows = manageTabUI.sectionRows;
        for (std::size_t i = 0; i < rows.size(); ++i)
          if (rows[i]->section && rows[i]->section->ID == id) manageTabUI.SectionList().ScrollToRow(int(i));
      } else if (kind == "service") {
        // By the ServiceType number (0 garbage collection, 1 cashier, 2 restocker).
        const auto& rows = manageTabUI.serviceRows;
        for (std::size_t i = 0; i < rows.size(); ++i)
          if (int(rows[i]->serviceType) == id) manageTabUI.ServiceList().ScrollToRow(int(i));
      } else {
        return ctx.Fail("scrollTo: unknown list " + kind);
      }
      return ActionStatus::Done;
    }));
  }
}

void OrderPortalUI::OnDestroy() {
  // Both lists belong to callbacks that capture `this`, so they are let go here and not left to
  // the destructor.
  subscriptions_.clear();
  script_.clear();
}

void OrderPortalUI::DrawTabButton(ui::Ui& ui, Tab tab, const portal::DesktopLayout& layout, int index) {
  using namespace ui;
  PortalTab& t = TabOf(tab);
  // The button is silent because OpenTab plays the click itself. Its own label is hidden because
  // the name is drawn separately below, under the picture.
  ButtonStyle style = ButtonStyle::Colored(t.ButtonColor()).Silent();
  style.showLabel = false;
  const float w = layout.tabWidth, h = layout.tabHeight;
  // Buttons stack downwards by height plus gap: with a height of 150 and a gap of 10, index 2
  // starts 320 below tabTop. The offset is negated when placed, because positive y points up from
  // the anchor.
  const float top = layout.tabTop + float(index) * (h + layout.tabGap);
  const Place place{Anchor::TopLeft, {t.ButtonX(), -top}, {w, h}};
  if (ui.Button(TabName(tab), place, style)) OpenTab(tab);
  // A picture over the tab's name, both a little smaller on a shorter button.
  const float k = h / 150.f;
  auto face = ui.Group(std::string(TabName(tab)) + "Face", place);
  const Place picture{Anchor::Top, {0.f, -22.f * k}, {58.f * k, 58.f * k}};
  if (tab == Tab::Bank)
    hud::DrawIcon(ui, hud::Icon::Bank, picture, Palette::InkLight);
  else
    ui.Icon(tab == Tab::Store ? Glyph::Cart : tab == Tab::Manage ? Glyph::Gear : Glyph::Menu, picture, Palette::InkLight);
  // The text box stops shrinking at a scale of 0.8 so the name keeps its room. At a height of 90
  // the scale is 0.6 and the picture is 34.8 wide, but the text box stays 36.8 high and not 27.6.
  ui.Text(TabName(tab), {Anchor::Bottom, {0.f, 24.f * k}, {w - 20.f, 46.f * std::max(k, 0.8f)}},
          TextStyle::Of(TextSize::Body, Palette::InkLight, Align::Center, true));
}

void OrderPortalUI::OnGUI(ui::Ui& ui) {
  using namespace ui;
  PanelStyle desktop = PanelStyle::Card(portal::kDesktop, 0.f);
  desktop.shadow = false;
  auto frame = portal::DesktopFrame(ui);
  auto screen = ui.Panel("Portal", Place::Fill(), desktop);
  // Worked out from the canvas on each call, so panels and buttons follow a change of canvas size
  // at the next drawing.
  const portal::DesktopLayout layout = portal::DesktopFor(hud::Canvas(ui));

  // The header: the portal's name.
  ui.Solid({Anchor::Top, {0.f, 0.f}, {portal::Size(ui).x, layout.headerHeight}}, portal::kDesktopTop);
  ui.Text("TILLBROOK", {Anchor::TopLeft, {40.f, -18.f}, {340.f, 84.f}}, TextStyle::Of(TextSize::Title, Palette::InkLight, Align::Left, true));
  ui.Text("Order Portal", {Anchor::TopLeft, {400.f, -30.f}, {500.f, 70.f}}, TextStyle::Of(TextSize::Large, Rgb(0x8FB3D9), Align::Left));

  // The open tab's panel (and, while switching, the one sliding away).
  for (Tab tab : {Tab::Store, Tab::Manage, Tab::Bank, Tab::Reports}) {
    PortalTab& t = TabOf(tab);
    if (!t.PanelShown()) continue;
    PanelStyle card = PanelStyle::Card(portal::kCard);
    // The "Panel" suffix keeps the panel's name apart from the tab's button, which uses the bare
    // name. The offset comes from the tab itself, so two panels can be drawn at different places
    // during a switch.
    auto panel = ui.Panel(std::string(TabName(tab)) + "Panel", layout.PanelPlace(t.PanelOffset()), card);
    if (tab == Tab::Store)
      storeTabUI.Draw(ui);
    else if (tab == Tab::Manage)
      manageTabUI.Draw(ui);
    else if (tab == Tab::Bank)
      bankTabUI.Draw(ui);
    else
      reportsTabUI.Draw(ui);
  }

  // Buttons come after the panels, so a press changes the tab once this call's panel loop is over,
  // and the new state is drawn on the next call. The index follows the order of the list, from
  // Store at 0 to Reports at 3.
  int index = 0;
  for (Tab tab : {Tab::Store, Tab::Manage, Tab::Bank, Tab::Reports}) DrawTabButton(ui, tab, layout, index++);
}

}  // namespace tb
