// The computer's screens at the window sizes and UI scales a player may have: they grow with the
// scale like every other screen, and a narrow canvas reflows them (rows on two lines, a shorter tab
// column, a smaller cart) so that no control overlaps another, no text is clipped, and every row's
// controls and names stay in that row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/LayoutCheck.h"
#include "core/IDManager.h"
#include "kit/PortalStyle.h"
#include "portal/DeliveryPanelUI.h"
#include "progression/StoreFixture.h"

namespace tb::storetest {
namespace {

struct Canvas {
  const char* name;
  Vec2 window;
  float uiScale;
};

class PortalLayout : public StoreTest, public ::testing::WithParamInterface<Canvas> {
 protected:
  void SetUp() override {
    const Canvas& c = GetParam();
    StoreGame& game = NewGame({.screens = true});
    game.input->SetScreenSize(c.window);
    game.ui->SetUserScale(c.uiScale);
    game.ui->SetWidgetListing(true);
    game.Start();
    g = &game;
    // Pixels per reference unit at 100 %: the window holds at least 1920 x 1080 units.
    base = std::min(c.window.x / 1920.f, c.window.y / 1080.f);
    g->money->SetMoney(5000.f);
    g->UseComputer();
    g->Seconds(1.5f);
    ASSERT_TRUE(g->portal->IsShown());
  }
  void Settle() { g->Seconds(3.f); }  // past the tweens and the one-line messages
  const WidgetInfo* Find(WidgetInfo::Kind kind, const std::string& text) const {
    for (const WidgetInfo& w : g->ui->Widgets())
      if (w.kind == kind && w.text == text && !w.visible.Empty()) return &w;
    return nullptr;
  }
  // The listed button that takes the taps pressing `label` would make ("Add##product:1" shows "Add").
  const WidgetInfo* Button(const std::string& label) const {
    const auto at = g->ui->FindButton(label);
    if (!at) return nullptr;
    // The last one drawn there: a pop-over's button over one of the screen under it.
    const std::string shown = label.substr(0, label.find("##"));
    const WidgetInfo* found = nullptr;
    for (const WidgetInfo& w : g->ui->Widgets())
      if (w.kind == WidgetInfo::Kind::Button && w.text == shown && !w.visible.Empty() && w.visible.Contains(*at)) found = &w;
    return found;
  }
  // What a player would trip over on the screen as it is now.
  std::string Problems() const {
    std::string out;
    for (const LayoutProblem& p : CheckLayout(LayoutOf(*g->ui))) out += p.rule + ": " + p.message + "\n";
    return out;
  }
  static bool Overlap(const ui::Rect& a, const ui::Rect& b) { return !a.Intersect(b).Empty(); }

  StoreGame* g = nullptr;
  float base = 1.f;
};

TEST_P(PortalLayout, EveryScreenOfTheComputerIsCleanAndGrowsWithTheScale) {
  const float scale = base * GetParam().uiScale;  // pixels per reference unit
  struct Step {
    const char* press;  // what the player taps to get there ("" for the first screen)
    const char* control;  // a control the screen must show, reachable
  };
  const std::vector<Step> steps = {
      {"", "Add##product:1"},        {"Furniture", "Products"},         {"Products", "Cart"},
      {"Manage", "Licenses"},        {"Growth", "Services"},            {"Services", "Licenses"},
      {"Bank", "Free cash"},         {"Reports", "30 days"},            {"Store", "Buy"},
  };
  for (const Step& step : steps) {
    if (*step.press) g->Press(step.press);
    Settle();
    SCOPED_TRACE(std::string("after ") + (*step.press ? step.press : "opening the portal"));
    EXPECT_EQ(Problems(), "");
    const WidgetInfo* control = Button(step.control);
    ASSERT_NE(control, nullptr) << step.control << " is not on screen";
    EXPECT_TRUE(control->interactable) << step.control;
  }

  // The tab buttons, the row's add button and the Leave button are their size in units at the
  // player's scale (the old fixed desktop drew them at the 100 % size above it).
  EXPECT_GE(Button("Add##product:1")->rect.Height(), 96.f * scale - 1.f);
  EXPECT_GE(Button("Leave")->rect.Height(), 88.f * scale - 1.f);
  EXPECT_GE(Button("Store")->rect.Width(), 170.f * scale - 1.f);
  // Every tab button is on screen, none over another or over the open tab's panel.
  const WidgetInfo* panel = Find(WidgetInfo::Kind::Panel, "StorePanel");
  ASSERT_NE(panel, nullptr);
  for (const char* tab : {"Store", "Manage", "Bank", "Reports"}) {
    const WidgetInfo* b = Button(tab);
    ASSERT_NE(b, nullptr) << tab;
    EXPECT_LE(b->rect.max.y, GetParam().window.y + 0.5f) << tab;
    EXPECT_LE(b->rect.max.x, panel->rect.min.x + 0.5f) << tab;
  }

  // The cart pop-over with a line in it.
  g->Press("Add##product:1");
  g->Press("Cart");
  Settle();
  {
    SCOPED_TRACE("the cart");
    EXPECT_EQ(Problems(), "");
    for (const char* label : {"Buy##cart", "Clear##cart", "Voucher##cart", "Close##cart", "-##cart:product:1", "+##cart:product:1"})
      EXPECT_NE(Button(label), nullptr) << label;
    EXPECT_GE(Button("Buy##cart")->rect.Height(), 104.f * scale - 1.f);
  }
}

TEST_P(PortalLayout, APurchaseRowKeepsItsNamesAndControlsApartAndInsideTheRow) {
  Settle();
  const ProductSO* first = g->ids->GetProductFromID(1);
  const ProductSO* second = g->ids->GetProductFromID(2);
  ASSERT_TRUE(first && second);
  const WidgetInfo* name = Find(WidgetInfo::Kind::Text, first->productName);
  ASSERT_NE(name, nullptr);
  ASSERT_FALSE(name->ink.Empty()) << "no font to measure with";
  EXPECT_TRUE(name->fits);
  const std::vector<const WidgetInfo*> controls = {Button("-##product:1"), Button("+##product:1"), Button("Add##product:1")};
  for (const WidgetInfo* c : controls) ASSERT_NE(c, nullptr);

  // The name is clear of every control; the controls are clear of each other.
  for (std::size_t i = 0; i < controls.size(); ++i) {
    EXPECT_FALSE(Overlap(name->ink, controls[i]->rect)) << controls[i]->text;
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      EXPECT_FALSE(Overlap(controls[i]->rect, controls[j]->rect)) << controls[i]->text << " / " << controls[j]->text;
    }
  }
  // All of the row lies in one row's height of the list, inside the store's panel, and above the
  // next row's name (when that is in view).
  const float rowHeight = g->portal->storeTabUI.productScroller.rowHeight * base * GetParam().uiScale;
  float top = name->ink.min.y, bottom = name->ink.max.y;
  const WidgetInfo* panel = Find(WidgetInfo::Kind::Panel, "StorePanel");
  ASSERT_NE(panel, nullptr);
  for (const WidgetInfo* w : {name, controls[0], controls[1], controls[2]}) {
    top = std::min(top, w->visible.min.y);
    bottom = std::max(bottom, w->visible.max.y);
    EXPECT_GE(w->visible.min.x, panel->rect.min.x - 0.5f) << w->text;
    EXPECT_LE(w->visible.max.x, panel->rect.max.x + 0.5f) << w->text;
  }
  EXPECT_LE(bottom - top, rowHeight + 1.f);
  if (const WidgetInfo* next = Find(WidgetInfo::Kind::Text, second->productName)) {
    EXPECT_GE(next->ink.min.y, bottom);
  }

  // Where the names would be squeezed beside the controls, the controls go under them.
  const bool wrapped = g->portal->storeTabUI.productScroller.rowHeight > portal::kRowHeight;
  if (wrapped) {
    EXPECT_GE(controls[0]->visible.min.y, name->ink.max.y);
  } else {
    EXPECT_LE(name->ink.max.x, controls[0]->rect.min.x);
  }
  // A one-line row on every canvas of the reference size or more (the look the game has there).
  const Vec2 canvas = GetParam().window / (base * GetParam().uiScale);
  if (canvas.x >= 1919.f && canvas.y >= 1079.f) {
    EXPECT_FALSE(wrapped);
  }
  if (canvas.x <= 1600.f) {
    EXPECT_TRUE(wrapped);
  }
}

TEST_P(PortalLayout, TheDeliveryChipKeepsClearOfTheStoreLevelChip) {
  g->world.CreateObject("DeliveryPanelUI")->AddComponent<DeliveryPanelUI>()->Start();
  g->Press("Leave");
  const std::vector<CartProductQuantity> lines = {CartProductQuantity(1, 2, CartProduct::PRODUCT), CartProductQuantity(3, 1, CartProduct::PRODUCT),
                                                  CartProductQuantity(2, 1, CartProduct::FURNITURE)};
  g->delivery->SetDeliveryItems(lines);
  g->Frames(2);
  ASSERT_TRUE(g->delivery->IsDeliveryPanelShown());
  const WidgetInfo* chip = Find(WidgetInfo::Kind::Panel, "Delivery");
  const WidgetInfo* level = Find(WidgetInfo::Kind::Panel, "StoreLevel");
  ASSERT_NE(chip, nullptr);
  ASSERT_NE(level, nullptr);
  EXPECT_FALSE(Overlap(chip->rect, level->rect));
  EXPECT_LE(chip->rect.max.x, GetParam().window.x);
  // Nothing else trips over the chip or its text (the level's own experience pop-up is the HUD's).
  for (const LayoutProblem& p : CheckLayout(LayoutOf(*g->ui)))
    EXPECT_EQ(p.message.find("Deliver"), std::string::npos) << p.message;
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PortalLayout,
    ::testing::Values(Canvas{"Desktop", {1920.f, 1080.f}, 1.f}, Canvas{"DesktopLarge", {1920.f, 1080.f}, 1.5f},
                      Canvas{"SmallWindowSmallScale", {1280.f, 720.f}, 0.8f}, Canvas{"SmallWindowLarge", {1280.f, 720.f}, 1.5f},
                      Canvas{"SmallWindowMedium", {1280.f, 720.f}, 1.25f}, Canvas{"PhoneLarge", {2400.f, 1080.f}, 1.5f},
                      Canvas{"PhoneSmallScale", {2400.f, 1080.f}, 0.8f}, Canvas{"TabletLarge", {2560.f, 1600.f}, 1.5f},
                      Canvas{"TabletMedium", {2560.f, 1600.f}, 1.1f}),
    [](const ::testing::TestParamInfo<Canvas>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tb::storetest
