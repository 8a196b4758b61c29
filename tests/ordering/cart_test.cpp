// The computer store's cart: merging, removing, clearing, paying and the voucher.
#include <gtest/gtest.h>

#include "progression/StoreFixture.h"

namespace tb::storetest {
namespace {

// Runs the store's cart inside a started game and checks what a player would notice: lines, total,
// money, messages, sounds and the order handed to delivery. The fixture counts three cart events,
// so a test can tell one announcement from two or none, and sets a counter back to zero before the
// action it looks at. Purchase settles at once, while the voucher answers at once but needs frames
// to pass before money or lines move.
class CartTest : public StoreTest {
 protected:
  void SetUp() override {
    NewGame().Start();
    g = game.get();
    // Subscribing after Start keeps whatever the start itself raises out of the counts. The
    // subscriptions are members of the derived class, so they are destroyed before the game that
    // the base holds.
    events.push_back(g->cart->OnCartUpdated.Scoped([this] { ++updated; }));
    events.push_back(g->cart->OnCartCleared.Scoped([this] { ++cleared; }));
    events.push_back(g->cart->OnPurchased.Scoped([this] { ++purchased; }));
  }

  // 2 boxes of FLAKES (1.25 x 12 a box) and 3 empty boxes: 2 x 15 + 3 = 33.
  void FillExampleCart() {
    g->cart->AddItemToCart({FLAKES, 2, CartProduct::PRODUCT}, true);
    g->cart->AddItemToCart({1, 3, CartProduct::BOX}, true);
  }

  StoreGame* g = nullptr;
  int updated = 0, cleared = 0, purchased = 0;
  std::vector<Subscription> events;
};

TEST_F(CartTest, LinesMergeInPlaceAndTheSameIdUnderTwoTypesMakesTwoLines) {
  g->cart->AddItemToCart({FLAKES, 2, CartProduct::PRODUCT}, true);
  g->cart->AddItemToCart({PENNE, 1, CartProduct::PRODUCT}, false);
  g->cart->AddItemToCart({2, 4, CartProduct::BOX}, false);  // box size 2, not product 2
  updated = 0;
  // The merge keeps the line at index 0 and raises its quantity from 2 to 5, with one update
  // event. The true flag asks for the message, so only this add and the first one make up the two
  // counted below.
  g->cart->AddItemToCart({FLAKES, 3, CartProduct::PRODUCT}, true);

  const auto& lines = g->cart->GetCartItemsList();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].productID, FLAKES);
  EXPECT_EQ(lines[0].quantity, 5);
  EXPECT_EQ(lines[1].productID, PENNE);
  EXPECT_EQ(lines[2].productType, CartProduct::BOX);
  EXPECT_EQ(lines[2].quantity, 4);
  EXPECT_EQ(updated, 1);
  EXPECT_EQ(g->cart->GetTotalCountOfItemsInCart(), 10);
  EXPECT_EQ(g->Messages("Item added"), 2);

  // Product 2 and furniture 2 are apart as well.
  g->cart->AddItemToCart({2, 1, CartProduct::FURNITURE}, false);
  EXPECT_EQ(g->cart->GetCartItemsList().size(), 4u);

  // Nothing (or less) is not a line.
  updated = 0;
  g->cart->AddItemToCart({MILK, 0, CartProduct::PRODUCT}, true);
  g->cart->AddItemToCart({MILK, -2, CartProduct::PRODUCT}, true);
  EXPECT_EQ(g->cart->GetCartItemsList().size(), 4u);
  EXPECT_EQ(updated, 0);
}

TEST_F(CartTest, RemovingTakesOneUnitWhateverTheRecordSays) {
  g->cart->AddItemToCart({TOMATO, 2, CartProduct::PRODUCT}, false);
  g->cart->AddItemToCart({SHELF, 1, CartProduct::FURNITURE}, false);
  updated = 0;

  // The 7 is ignored: the line goes from 2 to 1. The next removal takes the last unit and the line
  // with it, so the shelf moves up to index 0.
  g->cart->RemoveItemFromCart({TOMATO, 7, CartProduct::PRODUCT});
  ASSERT_EQ(g->cart->GetCartItemsList().size(), 2u);
  EXPECT_EQ(g->cart->GetCartItemsList()[0].quantity, 1);
  g->cart->RemoveItemFromCart({TOMATO, 1, CartProduct::PRODUCT});
  ASSERT_EQ(g->cart->GetCartItemsList().size(), 1u);
  EXPECT_EQ(g->cart->GetCartItemsList()[0].productType, CartProduct::FURNITURE);
  EXPECT_FLOAT_EQ(g->cart->GetCartTotalCost(), 150.f);
  EXPECT_EQ(updated, 2);

  // A line that is not in the cart: nothing changes and nothing is announced.
  g->cart->RemoveItemFromCart({TOMATO, 1, CartProduct::PRODUCT});
  // Id and type must both match: the shelf is in the cart as furniture, so the same id asked for
  // as a product finds nothing.
  g->cart->RemoveItemFromCart({SHELF, 1, CartProduct::PRODUCT});
  EXPECT_EQ(updated, 2);
  EXPECT_EQ(g->cart->GetCartItemsList().size(), 1u);
}

TEST_F(CartTest, ClearingEvenAnEmptyCartPlaysBothSoundsAndRaisesCleared) {
  g->cart->ClearCart(true);
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(updated, 0);
  EXPECT_EQ(g->Sounds(AudioName::ButtonClick), 1);
  EXPECT_EQ(g->Sounds(AudioName::Pop), 1);
  EXPECT_EQ(g->LastMessage(), "Cart cleared!");
  EXPECT_EQ(g->LastColor(), Colors::White);

  FillExampleCart();
  // With false the message is left out, so its count stays at 1, but the cleared event is still
  // raised.
  g->cart->ClearCart(false);
  EXPECT_TRUE(g->cart->GetCartItemsList().empty());
  EXPECT_FLOAT_EQ(g->cart->GetCartTotalCost(), 0.f);
  EXPECT_EQ(g->Messages("Cart cleared!"), 1);
  EXPECT_EQ(cleared, 2);
}

TEST_F(CartTest, PayingExactlyTheTotalSucceedsQueuesTheLinesAndLeavesTheComputer) {
  FillExampleCart();
  g->cart->AddItemToCart({PLANT, 1, CartProduct::FURNITURE}, false);
  EXPECT_FLOAT_EQ(g->cart->GetCartTotalCost(), 58.f);
  // 33 for the example cart plus 25 for the plant is 58, so cash and total are equal and the
  // comparison must let equality through.
  g->money->SetMoney(58.f);
  g->UseComputer();
  ASSERT_TRUE(g->computerInteraction->Enabled());

  bool notEnoughCash = true;
  g->cart->Purchase(notEnoughCash);
  EXPECT_FALSE(notEnoughCash);
  EXPECT_FLOAT_EQ(g->money->Money(), 0.f);
  EXPECT_TRUE(g->cart->GetCartItemsList().empty());
  EXPECT_EQ(purchased, 1);
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(g->LastMessage(), "Order complete!");
  EXPECT_EQ(g->LastColor(), Colors::Green);
  EXPECT_EQ(g->Sounds(AudioName::Purchase), 1);
  EXPECT_EQ(g->Sounds(AudioName::Pop), 1);
  EXPECT_FALSE(g->computerInteraction->Enabled());
  // The lines wait for the next frame, in cart order.
  const auto pending = g->delivery->PendingOrders();
  ASSERT_EQ(pending.size(), 3u);
  EXPECT_EQ(pending[0].productID, FLAKES);
  EXPECT_EQ(pending[1].productType, CartProduct::BOX);
  EXPECT_EQ(pending[2].productID, PLANT);
}

TEST_F(CartTest, RefusalsChangeNothing) {
  struct Case {
    const char* name;
    bool fill;
    float cash;
    bool voucher;
    const char* message;
    bool notEnoughCash;
  };
  const Case cases[] = {
      {"empty cart", false, 1000.f, false, "Cart empty!", false},
      {"empty cart, voucher", false, 1000.f, true, "Cart empty!", false},
      {"a cent short", true, 32.99f, false, "Not enough cash!", true},
      {"a cent short of the voucher", true, 24.74f, true, "Not enough cash!", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g->cart->ClearCart(false);
    if (c.fill) FillExampleCart();
    g->money->SetMoney(c.cash);
    // The cases share one game, so error sounds add up and each case compares with the count
    // before its own attempt.
    const int errors = g->Sounds(AudioName::Error);
    const std::size_t lines = g->cart->GetCartItemsList().size();
    // Starts as the opposite of the expected answer, so a call that leaves the flag alone fails.
    bool notEnoughCash = !c.notEnoughCash;
    if (c.voucher)
      g->cart->ApplyVoucher(notEnoughCash);
    else
      g->cart->Purchase(notEnoughCash);
    // A reward or a delivery set off by mistake would show up only in later frames.
    g->Frames(3);
    EXPECT_EQ(notEnoughCash, c.notEnoughCash);
    EXPECT_EQ(g->LastMessage(), c.message);
    EXPECT_EQ(g->LastColor(), Colors::Red);
    EXPECT_EQ(g->Sounds(AudioName::Error), errors + 1);
    EXPECT_FLOAT_EQ(g->money->Money(), c.cash);
    EXPECT_EQ(g->cart->GetCartItemsList().size(), lines);
    EXPECT_EQ(g->delivery->PendingCount(), 0);
    EXPECT_EQ(purchased, 0);
  }
}

TEST_F(CartTest, TheVoucherChargesThreeQuartersOnceTheAdIsWatched) {
  FillExampleCart();
  EXPECT_FLOAT_EQ(g->cart->GetCartTotalCost(), 33.f);
  // 33 x 0.75 = 24.75, exactly the cash; these values are exact as floats.
  g->money->SetMoney(24.75f);
  bool notEnoughCash = true;
  g->cart->ApplyVoucher(notEnoughCash);
  EXPECT_FALSE(notEnoughCash);
  // Nothing happens until the ad has been watched.
  EXPECT_FLOAT_EQ(g->money->Money(), 24.75f);
  EXPECT_EQ(g->cart->GetCartItemsList().size(), 2u);

  g->Frames(3);
  EXPECT_FLOAT_EQ(g->money->Money(), 0.f);
  EXPECT_EQ(purchased, 1);
  EXPECT_TRUE(g->cart->GetCartItemsList().empty());
  EXPECT_EQ(g->Messages("Order complete!"), 1);
  g->Frames(2);
  // This counts the two lines, not their five pieces. One line goes out per frame, so two frames
  // are enough.
  EXPECT_EQ(g->delivery->DeliveryCount(), 2);
}

TEST_F(CartTest, AVoucherRewardForACartEmptiedMeanwhileOrdersNothing) {
  FillExampleCart();
  g->money->SetMoney(100.f);
  bool notEnoughCash = false;
  g->cart->ApplyVoucher(notEnoughCash);
  // The cash would cover the 24.75, so it is the empty cart alone that must stop the order when
  // the reward comes.
  g->cart->ClearCart(false);
  g->Frames(3);
  EXPECT_FLOAT_EQ(g->money->Money(), 100.f);
  EXPECT_EQ(purchased, 0);
  EXPECT_EQ(g->Messages("Order complete!"), 0);
}

}  // namespace
}  // namespace tb::storetest
