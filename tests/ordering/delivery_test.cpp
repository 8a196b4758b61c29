// Delivery: order lines become boxes and furniture at the delivery point, half a second apart.
#include <gtest/gtest.h>

#include <algorithm>

#include "progression/StoreFixture.h"

namespace tb::storetest {
namespace {

// Hands order lines to the delivery and steps frames to check when the pieces arrive and what they
// bring: boxes or furniture records, experience, and progress in the objectives or the tutorial.
// Lines start one per frame in queue order, and the further pieces of a line follow at half-second
// steps, so several lines overlap. The saved queue keeps the rest of a line until it has arrived,
// which the restart tests depend on. Begin must run first because the helpers read the game
// through g, and after a restart g has to be pointed at the returned game.
class DeliveryTest : public StoreTest {
 protected:
  StoreGame& Begin(GameOptions options = {}) {
    NewGame(options).Start();
    g = game.get();
    // Keeps one entry per experience event, so a test can check the amounts and the number of
    // pieces together. The subscription is made only here, so a game returned by Restart adds
    // nothing to gains.
    experience = g->level->OnStoreExperienceUpdated.Scoped([this](int e) { gains.push_back(e); });
    return *g;
  }

  // The product id of every registered box, in the order they arrived (-1 for an empty box).
  std::vector<int> BoxProducts() const {
    std::vector<int> ids;
    for (Box* box : g->boxes->GetBoxList()) ids.push_back(box->ProductID());
    return ids;
  }
  int BoxCount() const { return g->boxes->BoxCount(); }
  // Steps frames until `count` boxes are registered (at most 3 s); the frames it took.
  int FramesUntilBoxes(int count) {
    int frames = 0;
    // The cap keeps a missing box from hanging the test: 180 frames come back as 3 s, which fails
    // the caller's timing check.
    while (BoxCount() < count && frames < 180) {
      g->Frames(1);
      ++frames;
    }
    return frames;
  }

  StoreGame* g = nullptr;
  std::vector<int> gains;
  Subscription experience;
};

TEST_F(DeliveryTest, ALineArrivesOnePieceEveryHalfSecondWithOneMessageAndOneSound) {
  Begin();
  g->delivery->SetDeliveryItems({{TOMATO, 3, CartProduct::PRODUCT}});
  EXPECT_TRUE(g->delivery->IsDeliveryPanelShown());
  EXPECT_EQ(BoxCount(), 0);

  g->Frames(1);  // the delivery frame: the first box at once
  EXPECT_EQ(BoxCount(), 1);
  EXPECT_EQ(g->delivery->DeliveryCount(), 1);
  EXPECT_EQ(g->delivery->PendingCount(), 0);
  EXPECT_FALSE(g->delivery->IsDeliveryPanelShown());
  EXPECT_EQ(g->Messages("Package(s) delivered!"), 1);
  EXPECT_EQ(g->LastColor(), Colors::White);
  EXPECT_EQ(g->Sounds(AudioName::Pop), 1);

  // The next pieces half a second and a second after the delivery frame (to the frame).
  const int second = FramesUntilBoxes(2);
  // Half a second is 30 frames of 1/60 s. One frame either way is accepted because a piece can
  // only appear on a frame, and the 1e-4 absorbs float rounding.
  EXPECT_NEAR(second * kFrame, 0.5f, kFrame + 1e-4f);
  const int third = second + FramesUntilBoxes(3);
  EXPECT_NEAR(third * kFrame, 1.0f, kFrame + 1e-4f);
  g->Seconds(2.f);
  EXPECT_EQ(BoxCount(), 3);

  EXPECT_EQ(BoxProducts(), (std::vector<int>{TOMATO, TOMATO, TOMATO}));
  for (Box* box : g->boxes->GetBoxList()) {
    EXPECT_EQ(box->GetProductCount(), 9);
    EXPECT_EQ(box->transform().Position(), Vec3(4.f, 0.f, -2.f));
  }
  EXPECT_EQ(gains, (std::vector<int>{50, 50, 50}));
  EXPECT_EQ(g->level->StoreExperience(), 150);
  EXPECT_EQ(g->delivery->DeliveryCount(), 1);
  EXPECT_EQ(g->Messages("Package(s) delivered!"), 1);
  EXPECT_EQ(g->Sounds(AudioName::Pop), 1);
  EXPECT_TRUE(g->save->Progression.DeliveryOrders.empty());
}

TEST_F(DeliveryTest, LinesGoOutInConsecutiveFramesAndTheirPiecesInterleave) {
  Begin();
  g->delivery->SetDeliveryItems({{TOMATO, 2, CartProduct::PRODUCT}});
  // A second order while the first is still queued waits behind it.
  g->delivery->SetDeliveryItems({{PENNE, 2, CartProduct::PRODUCT}, {3, 1, CartProduct::BOX}});
  EXPECT_EQ(g->delivery->PendingCount(), 3);

  g->Frames(1);
  EXPECT_EQ(BoxProducts(), (std::vector<int>{TOMATO}));
  EXPECT_EQ(g->delivery->PendingCount(), 2);
  EXPECT_TRUE(g->delivery->IsDeliveryPanelShown());
  g->Frames(1);
  EXPECT_EQ(BoxProducts(), (std::vector<int>{TOMATO, PENNE}));
  g->Frames(1);
  EXPECT_EQ(BoxProducts(), (std::vector<int>{TOMATO, PENNE, -1}));
  // The panel follows the lines still queued, so it goes away here although the second tomato and
  // penne boxes are yet to come.
  EXPECT_FALSE(g->delivery->IsDeliveryPanelShown());
  EXPECT_EQ(g->boxes->GetBoxList().back()->GetBoxSize(), BoxSize::_20x20x20);
  // The second tomato is due 30 frames after frame 1 and the second penne 30 after frame 2, so
  // half a second from frame 3 covers both.
  g->Seconds(0.5f);
  EXPECT_EQ(BoxProducts(), (std::vector<int>{TOMATO, PENNE, -1, TOMATO, PENNE}));
  EXPECT_EQ(g->delivery->DeliveryCount(), 3);
  EXPECT_EQ(g->Messages("Package(s) delivered!"), 3);
  EXPECT_EQ(g->Sounds(AudioName::Pop), 3);
  EXPECT_EQ(gains.size(), 5u);
}

TEST_F(DeliveryTest, EachPieceEarnsExperienceByTheStoreLevelAtItsSpawn) {
  struct Case {
    int level;
    int experience;
  };
  // The amount stays at 50 up to level 5 and then follows 10 per level: 6 gives 60, 10 gives 100.
  // Levels 5 and 6 sit on either side of the change.
  for (const Case c : {Case{1, 50}, Case{5, 50}, Case{6, 60}, Case{7, 70}, Case{10, 100}}) {
    SCOPED_TRACE(c.level);
    Begin();
    g->level->SetStoreLevel(c.level);
    g->delivery->SetDeliveryItems({{0, 1, CartProduct::BOX}, {PLANT, 1, CartProduct::FURNITURE}, {COCOA, 1, CartProduct::PRODUCT}});
    g->Frames(3);
    EXPECT_EQ(gains, (std::vector<int>(3, c.experience)));
    // gains belongs to the fixture, not to the game, so it would carry over into the next case.
    gains.clear();
  }
}

TEST_F(DeliveryTest, FurnitureArrivesAsADisplayOrAPieceRecordAndCountsForTheObjectives) {
  Begin();
  g->save->Objective.Step = 6;  // order a piece of furniture (2 of them in the fixture)
  const std::size_t displays = g->save->Progression.DisplayDataList.size();
  const std::size_t pieces = g->save->Progression.FurnitureDataList.size();
  g->delivery->SetDeliveryItems({{SHELF, 1, CartProduct::FURNITURE}, {PLANT, 1, CartProduct::FURNITURE}});
  g->Frames(2);
  EXPECT_EQ(g->save->Progression.DisplayDataList.size(), displays + 1);
  EXPECT_EQ(g->save->Progression.DisplayDataList.back().furnitureID, SHELF);
  EXPECT_EQ(g->save->Progression.FurnitureDataList.size(), pieces + 1);
  EXPECT_EQ(g->save->Progression.FurnitureDataList.back().furnitureID, PLANT);
  // The shelf and the plant land in different lists but both count, which makes up the two pieces
  // that step 6 asks for.
  EXPECT_EQ(g->objectives->Step(), 7);
  EXPECT_EQ(BoxCount(), 0);
}

TEST_F(DeliveryTest, ProductBoxesCountForTheProductObjectives) {
  Begin();
  g->save->Objective.Step = 2;
  g->delivery->SetDeliveryItems({{0, 2, CartProduct::BOX}, {SHELF, 1, CartProduct::FURNITURE}, {TOMATO, 1, CartProduct::PRODUCT}});
  // Long enough for the second empty box, due half a second after the first, so everything that
  // must not count has arrived before the check.
  g->Seconds(1.f);
  EXPECT_EQ(g->objectives->Step(), 2);
  EXPECT_EQ(g->save->Objective.ProductOrdered, 1);
  g->delivery->SetDeliveryItems({{TOMATO, 1, CartProduct::PRODUCT}});
  g->Frames(1);
  EXPECT_EQ(g->objectives->Step(), 3);
}

TEST_F(DeliveryTest, TheTutorialsOrderStepEndsOnlyOnAProductBox) {
  Begin({.screens = false, .tutorialDone = false});
  g->save->Tutorial.Step = 12;
  const int energy = g->money->Energy();
  g->delivery->SetDeliveryItems({{PLANT, 1, CartProduct::FURNITURE}, {2, 1, CartProduct::BOX}});
  g->Frames(2);
  EXPECT_EQ(g->tutorial->Step(), 12);
  EXPECT_EQ(g->objectives->Step(), 0);

  g->delivery->SetDeliveryItems({{PENNE, 2, CartProduct::PRODUCT}});
  g->Frames(1);
  EXPECT_EQ(g->tutorial->Step(), 13);
  EXPECT_EQ(g->objectives->Step(), 1);
  EXPECT_EQ(g->money->Energy(), energy);  // the order step pays nothing
  // The second penne box arrives within this second and must not move the tutorial or the
  // objectives on again.
  g->Seconds(1.f);
  EXPECT_EQ(g->tutorial->Step(), 13);
  EXPECT_EQ(g->objectives->Step(), 1);
}

TEST_F(DeliveryTest, AQueueRestoredFromTheSaveIsDeliveredRightAfterStart) {
  Begin();
  g->delivery->SetDeliveryItems({{TOMATO, 1, CartProduct::PRODUCT}, {COCOA, 2, CartProduct::PRODUCT}});
  // The game closes before the next frame.
  StoreGame& again = Restart();
  g = &again;
  EXPECT_EQ(g->delivery->PendingCount(), 1);  // the first went out on the first frame
  g->Frames(1);
  EXPECT_EQ(BoxProducts(), (std::vector<int>{TOMATO, COCOA}));
  g->Seconds(0.5f);
  EXPECT_EQ(BoxProducts(), (std::vector<int>{TOMATO, COCOA, COCOA}));
  EXPECT_TRUE(g->save->Progression.DeliveryOrders.empty());
}

TEST_F(DeliveryTest, PiecesStillOnTheWayWhenTheGameClosesArriveAfterTheNextStartAndCountOnce) {
  Begin();
  g->delivery->SetDeliveryItems({{TOMATO, 3, CartProduct::PRODUCT}, {COCOA, 2, CartProduct::PRODUCT}});
  g->Frames(2);
  ASSERT_EQ(BoxCount(), 2);
  // The rest of each line stays in the saved queue until it has arrived.
  ASSERT_EQ(g->save->Progression.DeliveryOrders.size(), 2u);
  EXPECT_EQ(g->save->Progression.DeliveryOrders[0].quantity, 2);
  EXPECT_EQ(g->save->Progression.DeliveryOrders[1].quantity, 1);
  // Only lines that have not started count as pending, so this is 0 while the saved queue still
  // holds 2 + 1 = 3 pieces.
  EXPECT_EQ(g->delivery->PendingCount(), 0);
  EXPECT_EQ(g->delivery->DeliveryCount(), 2);

  StoreGame& again = Restart();
  g = &again;
  g->Seconds(1.f);
  // The first two boxes had arrived before the restart and come back from the save; the other
  // three are the rest of the two lines, still taking turns.
  EXPECT_EQ(BoxProducts(), (std::vector<int>{TOMATO, COCOA, TOMATO, COCOA, TOMATO}));
  EXPECT_TRUE(g->save->Progression.DeliveryOrders.empty());
  // Both lines were counted when their first piece went out, so finishing them after the restart
  // adds nothing.
  EXPECT_EQ(g->delivery->DeliveryCount(), 2);
  EXPECT_EQ(g->save->Progression.DeliveryCount, 2);
}

TEST_F(DeliveryTest, ACheckoutHidesTheDeliveryPanel) {
  Begin();
  g->checkoutInteraction->SetEnabled(true);
  g->delivery->SetDeliveryItems({{TOMATO, 1, CartProduct::PRODUCT}, {PENNE, 1, CartProduct::PRODUCT}});
  EXPECT_FALSE(g->delivery->IsDeliveryPanelShown());
  g->checkoutInteraction->SetEnabled(false);
  EXPECT_TRUE(g->delivery->IsDeliveryPanelShown());
  g->Frames(1);
  g->checkoutInteraction->SetEnabled(true);
  EXPECT_FALSE(g->delivery->IsDeliveryPanelShown());
  // The last line goes out while the checkout hides the panel, so ending the checkout has to go by
  // the queue as it is now, not by what was shown before.
  g->Frames(1);
  g->checkoutInteraction->SetEnabled(false);
  EXPECT_FALSE(g->delivery->IsDeliveryPanelShown());  // nothing is pending any more
}

TEST_F(DeliveryTest, LinesThatCannotBeBuiltAreConsumedAndCounted) {
  Begin();
  g->delivery->SetDeliveryItems({{99, 2, CartProduct::PRODUCT},
                                 {TOMATO, 1, static_cast<CartProduct>(7)},
                                 {9, 1, CartProduct::BOX},
                                 {TOMATO, 0, CartProduct::PRODUCT}});
  // One line is taken per frame, and the second piece of the first line would be due half a second
  // later, so one second covers everything that could still appear. A line left in the saved queue
  // would come back at the next start.
  g->Seconds(1.f);
  EXPECT_EQ(BoxCount(), 0);
  EXPECT_EQ(g->delivery->DeliveryCount(), 4);
  EXPECT_TRUE(gains.empty());
  EXPECT_TRUE(g->save->Progression.DeliveryOrders.empty());
}

}  // namespace
}  // namespace tb::storetest
