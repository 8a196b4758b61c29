// The computer's screens, driven through their buttons as the player (or a script) presses them.
#include <gtest/gtest.h>

#include "kit/PortalStyle.h"
#include "portal/RecyclableProductScroller.h"
#include "progression/StoreFixture.h"

namespace tb::storetest {
namespace {

// Each test gets its own running game with the screens built. The base fixture owns it through
// game, and g is only a shortcut to it, set once NewGame has filled game. Button presses act at
// once, but slides and fades need game time, so the tests let some pass before they check where
// things end up.
class PortalTest : public StoreTest {
 protected:
  void SetUp() override {
    NewGame({.screens = true}).Start();
    g = game.get();
  }
  // At the computer with the portal up.
  void OpenPortal() {
    g->UseComputer();
    // UseComputer only starts the loading wait. The first test below sees the portal by 0.8 s and
    // the screen saver gone about 0.45 s later, so 1.5 s is past both.
    g->Seconds(1.5f);
    ASSERT_TRUE(g->portal->IsShown());
  }
  StoreTabUI& Store() { return g->portal->storeTabUI; }

  StoreGame* g = nullptr;
};

TEST_F(PortalTest, TheMonitorLoadsThenShowsThePortalAndLeavingPutsTheScreenSaverBack) {
  EXPECT_FALSE(g->portal->IsShown());
  EXPECT_FALSE(g->HasButton("Leave"));
  g->UseComputer();
  g->Frames(1);
  EXPECT_TRUE(g->canvas->LoadingTextShown());
  EXPECT_TRUE(g->canvas->ScreenSaverShown());
  EXPECT_FALSE(g->portal->IsShown());
  // This falls between two moments: the loading wait is over, but the screen saver's fade is not.
  // A change to either duration can break the checks that follow.
  g->Seconds(0.8f);
  EXPECT_TRUE(g->portal->IsShown());
  EXPECT_GT(g->canvas->ScreenSaverAlpha(), 0.f);  // fading out over the portal
  // The fading screen saver no longer stands between the player and the tabs.
  g->Press("Manage");
  EXPECT_TRUE(g->canvas->ScreenSaverShown());
  EXPECT_EQ(g->portal->CurrentTab(), OrderPortalUI::Tab::Manage);
  g->Press("Store");
  EXPECT_EQ(g->portal->CurrentTab(), OrderPortalUI::Tab::Store);
  g->Seconds(0.45f);
  EXPECT_FALSE(g->canvas->ScreenSaverShown());
  EXPECT_TRUE(g->HasButton("Store"));

  g->Press("Leave");
  EXPECT_FALSE(g->computerInteraction->Enabled());
  EXPECT_FALSE(g->portal->IsShown());
  EXPECT_TRUE(g->canvas->ScreenSaverShown());
  // The fade lowered the alpha, so leaving has to restore it as well as show the screen saver
  // again.
  EXPECT_FLOAT_EQ(g->canvas->ScreenSaverAlpha(), 1.f);
  EXPECT_FALSE(g->HasButton("Store"));

  // Leaving during the loading wait: the portal never appears.
  g->UseComputer();
  // Leaves at 0.3 s, inside the wait, then runs to 1.3 s, well past the moment the portal would
  // have come up.
  g->Seconds(0.3f);
  g->computerInteraction->Leave();
  g->Seconds(1.f);
  EXPECT_FALSE(g->portal->IsShown());
}

TEST_F(PortalTest, TabButtonsSwitchTabsAndTheOpenOneOnlyClicks) {
  OpenPortal();
  EXPECT_EQ(g->portal->CurrentTab(), OrderPortalUI::Tab::Store);
  // Sounds are compared with a count taken here, so whatever played while the computer was opened
  // does not matter.
  int clicks = g->Sounds(AudioName::ButtonClick);

  g->Press("Store");
  EXPECT_EQ(g->Sounds(AudioName::ButtonClick), clicks + 1);
  // Pressing the open tab still clicks but must not start its slide again.
  EXPECT_FALSE(Store().Moving());
  EXPECT_FLOAT_EQ(Store().ButtonX(), portal_motion::kButtonOpenX);

  g->Press("Manage");
  EXPECT_EQ(g->portal->CurrentTab(), OrderPortalUI::Tab::Manage);
  // Lets the slide finish, since the positions below are compared with their end values, not with
  // a range.
  g->Seconds(0.4f);
  EXPECT_FALSE(Store().PanelShown());
  EXPECT_TRUE(g->portal->manageTabUI.PanelShown());
  EXPECT_FLOAT_EQ(g->portal->manageTabUI.PanelX(), portal_motion::kPanelShownX);
  EXPECT_FLOAT_EQ(Store().ButtonX(), portal_motion::kButtonClosedX);
  EXPECT_TRUE(g->HasButton("Licenses"));
  EXPECT_FALSE(g->HasButton("Products"));

  // Pages within a tab.
  clicks = g->Sounds(AudioName::ButtonClick);
  g->Press("Growth");
  g->Seconds(0.4f);
  EXPECT_EQ(g->portal->manageTabUI.CurrentTab(), &g->portal->manageTabUI.growthTabUI);
  EXPECT_FALSE(g->portal->manageTabUI.licensesTabUI.PageShown());
  EXPECT_FLOAT_EQ(g->portal->manageTabUI.growthTabUI.ButtonScale(), 1.f);
  // The open page's button stands at full size and the other one shrinks to 0.8.
  EXPECT_FLOAT_EQ(g->portal->manageTabUI.licensesTabUI.ButtonScale(), 0.8f);
  // The part after ## tells apart buttons with the same text before it, here by kind and id.
  EXPECT_TRUE(g->HasButton("Buy##section:1"));
  g->Press("Growth");
  // Both presses of Growth count, though the second one found the page already open.
  EXPECT_EQ(g->Sounds(AudioName::ButtonClick), clicks + 2);

  // The tab and its page are still there at the next visit.
  g->computerInteraction->Leave();
  OpenPortal();
  EXPECT_EQ(g->portal->CurrentTab(), OrderPortalUI::Tab::Manage);
  EXPECT_TRUE(g->HasButton("Buy##section:1"));
}

TEST_F(PortalTest, ProductRowsStepAndAddToTheCart) {
  OpenPortal();
  const int clicks = g->Sounds(AudioName::ButtonClick);
  // The amount starts at 1, so this press leaves it there and the two that follow bring it to 3.
  g->Press("-##product:1");  // never below 1
  g->Press("+##product:1");
  g->Press("+##product:1");
  // Rows are counted from 0 while button ids carry the product's own id, so product 1 is row 0.
  EXPECT_EQ(Store().productScroller.ProductAmount(0), 3);
  g->Press("Add##product:1");
  ASSERT_EQ(g->cart->GetCartItemsList().size(), 1u);
  EXPECT_EQ(g->cart->GetCartItemsList()[0].quantity, 3);
  EXPECT_EQ(g->LastMessage(), "Item added");
  // One minus, two plus and one Add make four clicks: the minus that changed nothing clicks too.
  EXPECT_EQ(g->Sounds(AudioName::ButtonClick), clicks + 4);
  EXPECT_EQ(g->Sounds(AudioName::Pop), 1);
  // The stepper keeps its amount; the store tab shows the cart.
  g->Press("Add##product:1");
  // The same product joins its existing line, 3 + 3 = 6, rather than opening a second one.
  EXPECT_EQ(g->cart->GetCartItemsList()[0].quantity, 6);
  EXPECT_EQ(Store().TotalCountText(), "6");
  EXPECT_EQ(Store().TotalCostText(), "$43.20");

  g->Press("Furniture");
  g->Seconds(0.4f);
  g->Press("+##furniture:2");
  g->Press("Add##furniture:2");
  g->Press("Add##box:1");
  const auto& lines = g->cart->GetCartItemsList();
  // Lines are told apart by type as well as id: product 1 and box 1 share an id but keep separate
  // lines.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].productType, CartProduct::FURNITURE);
  EXPECT_EQ(lines[1].quantity, 2);
  EXPECT_EQ(lines[2].productType, CartProduct::BOX);
  EXPECT_EQ(lines[2].productID, 1);

  g->Press("Clear");
  EXPECT_TRUE(g->cart->GetCartItemsList().empty());
  EXPECT_EQ(Store().TotalCountText(), "0");
  EXPECT_EQ(Store().TotalCostText(), "$0");
}

TEST_F(PortalTest, LockedProductsShowNoAddButtonUntilTheirLicenceIsBought) {
  OpenPortal();
  EXPECT_TRUE(g->HasButton("Add##product:2"));
  EXPECT_FALSE(g->HasButton("Add##product:3"));
  // A locked row loses its Add button but keeps its stepper.
  EXPECT_TRUE(g->HasButton("+##product:3"));
  g->cart->ClearCart(false);

  // Exactly the price of licence 2, which is why the balance ends at 0 below.
  g->money->SetMoney(50.f);
  g->Press("Manage");
  g->Seconds(0.4f);
  EXPECT_FALSE(g->ui->FindButton("Buy##license:1").has_value());  // owned: no button
  // Dairy needs level 2: its button is there but greyed.
  bool dairyGreyed = false;
  for (const ButtonInfo& b : g->ui->Buttons())
    if (b.id == "Buy##license:3") dairyGreyed = !b.interactable;
  EXPECT_TRUE(dairyGreyed);
  g->Press("Buy##license:2");
  EXPECT_TRUE(g->licenses->IsLicenseOwned(SNACKS));
  EXPECT_FLOAT_EQ(g->money->Money(), 0.f);

  g->Press("Store");
  g->Seconds(0.4f);
  EXPECT_TRUE(g->HasButton("Add##product:3"));
  EXPECT_TRUE(g->HasButton("Add##product:4"));
  // The licence opens products 3 and 4 only, so product 5 must still be locked.
  EXPECT_FALSE(g->HasButton("Add##product:5"));
}

TEST_F(PortalTest, StepperAmountsSurviveScrollingAndGoBackToOneWhenLeaving) {
  OpenPortal();
  // Four steps up from 1 give 5.
  for (int i = 0; i < 4; ++i) g->Press("+##product:1");
  ui::RecyclingScrollList& list = Store().productScroller.List();
  // The list must be able to scroll by more than a row, or row 0 would stay in view and the test
  // would prove nothing.
  ASSERT_GT(list.MaxScrollOffset(), portal::kRowHeight + 20.f);
  list.SetScrollOffset(list.MaxScrollOffset());
  g->Frames(2);
  ASSERT_GT(list.FirstVisibleRow(), 0);
  list.SetScrollOffset(0.f);
  g->Frames(2);
  g->Press("Add##product:1");
  ASSERT_EQ(g->cart->GetCartItemsList().size(), 1u);
  EXPECT_EQ(g->cart->GetCartItemsList()[0].quantity, 5);

  g->Press("Leave");
  OpenPortal();
  EXPECT_EQ(Store().productScroller.ProductAmount(0), 1);
  g->Press("Add##product:1");
  // The cart outlives the visit but the stepper does not: 5 + 1 = 6. A stepper still at 5 would
  // give 10.
  EXPECT_EQ(g->cart->GetCartItemsList()[0].quantity, 6);
}

TEST_F(PortalTest, TheCartPopOverShowsOneRowPerLineAndChangesThemOneUnitAtATime) {
  OpenPortal();
  g->cart->AddItemToCart({1, 3, CartProduct::BOX}, false);
  g->cart->AddItemToCart({PENNE, 1, CartProduct::PRODUCT}, false);
  g->Press("Cart");
  g->Seconds(0.3f);
  ASSERT_TRUE(g->cartUI->IsOpen());
  ASSERT_EQ(g->cartUI->Rows().size(), 2u);
  EXPECT_EQ(g->cartUI->Rows()[0].ProductNameText(), "Zmazon _20x20x10");
  EXPECT_EQ(g->cartUI->Rows()[0].ProductCountText(), "3");
  EXPECT_EQ(g->cartUI->Rows()[0].TotalCostText(), "$3.00");
  EXPECT_EQ(g->cartUI->Rows()[1].ProductNameText(), "Penne Pasta");
  // Three boxes at $1.00 and one pasta at $8.80.
  EXPECT_EQ(g->cartUI->TotalCostText(), "$11.80");

  const int messages = int(g->messages.size());
  g->Press("+##cart:box:1");
  EXPECT_EQ(g->cart->GetCartItemsList()[0].quantity, 4);
  EXPECT_EQ(int(g->messages.size()), messages);  // silently
  // The pasta line held one unit, so taking it away removes the line and its row, leaving only the
  // box.
  g->Press("-##cart:product:2");
  ASSERT_EQ(g->cartUI->Rows().size(), 1u);
  EXPECT_EQ(g->cartUI->Rows()[0].ProductCountText(), "4");

  g->Press("Close##cart");
  g->Seconds(0.3f);
  EXPECT_FALSE(g->cartUI->IsOpen());
}

TEST_F(PortalTest, BuyingWithTooLittleCashOpensTheBankAndBuyingAnEmptyCartDoesNot) {
  OpenPortal();
  g->Press("Buy");
  g->Seconds(0.3f);
  // The purchase itself goes through the pop-over's own button, pressed after giving the pop-over
  // 0.3 s to open.
  g->Press("Buy##cart");
  EXPECT_EQ(g->LastMessage(), "Cart empty!");
  // An empty cart is turned down without a change of tab, since no cash is lacking.
  EXPECT_EQ(g->portal->CurrentTab(), OrderPortalUI::Tab::Store);

  g->cart->AddItemToCart({SHELF, 1, CartProduct::FURNITURE}, false);
  g->money->SetMoney(10.f);
  g->Press("Buy##cart");
  EXPECT_EQ(g->LastMessage(), "Not enough cash!");
  EXPECT_EQ(g->portal->CurrentTab(), OrderPortalUI::Tab::Bank);
  g->Press("Voucher##cart");
  EXPECT_EQ(g->portal->CurrentTab(), OrderPortalUI::Tab::Bank);
  // Neither failed payment, by cash or by voucher, may take anything out of the cart.
  EXPECT_EQ(g->cart->GetCartItemsList().size(), 1u);
}

TEST_F(PortalTest, ASuccessfulPurchaseClosesThePopOverClearsTheTotalsAndLeavesTheComputer) {
  OpenPortal();
  g->money->SetMoney(100.f);
  g->Press("+##product:2");
  g->Press("Add##product:2");
  EXPECT_EQ(Store().TotalCountText(), "2");
  g->Press("Cart");
  g->Seconds(0.3f);
  g->Press("Buy##cart");
  // Two units at $8.80 each.
  EXPECT_FLOAT_EQ(g->money->Money(), 100.f - 17.6f);
  EXPECT_EQ(Store().TotalCountText(), "0");
  EXPECT_EQ(Store().TotalCostText(), "$0");
  EXPECT_TRUE(g->cartUI->Rows().empty());
  EXPECT_EQ(g->cartUI->TotalCostText(), "$0.00");
  // No frame has run since the press: paying, clearing the totals and leaving the computer all
  // happen within it. Only the pop-over's closing needs the time given below.
  EXPECT_FALSE(g->computerInteraction->Enabled());
  EXPECT_FALSE(g->canvas->InUse());
  g->Seconds(0.5f);
  EXPECT_FALSE(g->cartUI->IsOpen());
  EXPECT_EQ(g->boxes->BoxCount(), 2);

  // The next visit starts with a closed pop-over and fresh steppers.
  OpenPortal();
  EXPECT_FALSE(g->cartUI->IsOpen());
  EXPECT_EQ(Store().productScroller.ProductAmount(1), 1);
}

// Kept apart from PortalTest because that fixture's SetUp already starts a game, while this test
// needs other options and a changed save before Start.
class ScreenOrderTest : public StoreTest {};

TEST_F(ScreenOrderTest, ScreensThatStartBeforeTheManagersStillShowTheGameAsItIs) {
  StoreGame& g = NewGame({.screens = true, .screensFirst = true});
  // Has to be set before Start, so that the objective screen has a step other than the usual first
  // one to show.
  g.save->Objective.Step = 3;
  g.Start();
  EXPECT_EQ(g.objectiveUI->TitleText(), "Objective 3");
  g.UseComputer();
  g.Seconds(1.5f);
  EXPECT_TRUE(g.HasButton("Add##product:1"));
  EXPECT_FALSE(g.HasButton("Add##product:3"));
  g.Press("Manage");
  g.Seconds(0.4f);
  EXPECT_FALSE(g.HasButton("Buy##license:1"));  // owned from the start
  EXPECT_TRUE(g.HasButton("Buy##license:2"));
}

}  // namespace
}  // namespace tb::storetest
