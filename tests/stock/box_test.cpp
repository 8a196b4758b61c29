// Boxes: contents, lids, the registry and the saved records.
#include "stock/StockFixture.h"

namespace tb::stocktest {
namespace {

using ::testing::IsEmpty;

// Runs boxes inside a whole game: a test starts a game, makes boxes with NewBox, drives them
// through lid calls, unit moves, pickup or discard, and compares each result with the manager's
// list and with Progression.BoxDataList. Time is advanced with Frames and Seconds, so results of a
// lid or placement animation are checked a little after its full length. The save tests let a
// first game write its records, read or edit them through g, then call Restart and Start and check
// what was rebuilt. Gift and discarded boxes have to be missing from both the manager's list and
// the save.
class BoxTest : public StockTest {
 protected:
  StockGame& Game(const GameOptions& options = {}) {
    StockGame& game = NewGame(options);
    game.Start();
    return game;
  }
  // Compares addresses, not contents, so two boxes with the same product and size are still told
  // apart.
  static bool Registered(const StockGame& game, const Box* box) {
    for (const Box* b : game.boxes->GetBoxList())
      if (b == box) return true;
    return false;
  }
  // Counts the idle pooled copies of the product's unit object. Tests compare it before and after
  // a step: a rise of 6 means that six units went back to the pool.
  std::size_t FreeUnits(StockGame& game, int product) const { return game.world.pool().FreeCount(*P(product).product); }
};

TEST_F(BoxTest, DeliveredBoxesAreFullAndEmptyBoxesHoldNothing) {
  StockGame& game = Game();
  Box* full = game.NewBox(&P(FLAKES), BoxSize::_20x20x20);
  EXPECT_EQ(full->ProductID(), FLAKES);
  // The expected count comes from the product's grid layout. The gift box test spells out the same
  // quantity for this product as 24.
  EXPECT_EQ(full->GetProductCount(), P(FLAKES).gridLayoutInBox.productCount);
  EXPECT_TRUE(full->IsFull());
  EXPECT_FALSE(full->IsOpen());
  EXPECT_THAT(full->ProductList(), IsEmpty()) << "a closed box holds no unit objects";

  Box* empty = game.NewBox(nullptr, BoxSize::_8x8x8);
  EXPECT_EQ(empty->ProductID(), -1);
  EXPECT_EQ(empty->GetProductCount(), 0);
  EXPECT_TRUE(empty->IsEmpty());
  EXPECT_FALSE(empty->IsFull());
  EXPECT_EQ(empty->GetBoxData().boxSize, BoxSize::_8x8x8);

  // An empty box gets a saved record too, so two boxes give two records.
  ASSERT_EQ(game.save->Progression.BoxDataList.size(), 2u);
  EXPECT_TRUE(Registered(game, full));
  EXPECT_TRUE(Registered(game, empty));
  // The damaged-records test relies on this same missing template to get a record that cannot be
  // built.
  EXPECT_EQ(game.boxGenerator->SpawnBox(BoxSize::_30x20x20, Vec3(0.f), Quat(1.f, 0.f, 0.f, 0.f)), nullptr)
      << "a size without a template makes no box";
}

TEST_F(BoxTest, OpeningShowsTheUnitsOnTheBoxGridAndClosingTakesThemAwayKeepingTheCount) {
  StockGame& game = Game();
  Box* box = game.NewBox(&P(MILK), BoxSize::_20x20x10);
  box->Open();
  // Until Open the box held only a number. The six unit objects appear in the same call, before
  // the lid has moved.
  ASSERT_EQ(box->ProductList().size(), 6u);
  for (std::size_t i = 0; i < box->ProductList().size(); ++i) {
    const Product* unit = box->ProductList()[i];
    // The units hang under productAreaTransform, so their local positions can be compared directly
    // with the layout's grid positions.
    EXPECT_EQ(unit->transform().Parent(), box->productAreaTransform);
    EXPECT_NEAR(glm::distance(unit->transform().localPosition, P(MILK).gridLayoutInBox.GetPositionFromIndex(int(i))), 0.f, 1e-6f);
    EXPECT_FALSE(unit->OutlineOn());
  }
  EXPECT_TRUE(game.save->Progression.BoxDataList[0].isOpen);

  // Waits past the end of the opening clip, because a Close sent while the lid still moves would
  // be ignored.
  game.Seconds(kLidOpenSeconds + 0.05f);
  // Read while the six units are out of the pool. Closing must therefore raise the number by
  // exactly 6, and reopening must bring it back to this value.
  const std::size_t freeBefore = FreeUnits(game, MILK);
  box->Close();
  EXPECT_EQ(box->ProductList().size(), 6u) << "the units stay while the lid closes";
  game.Seconds(kLidCloseSeconds + 0.05f);
  EXPECT_THAT(box->ProductList(), IsEmpty());
  EXPECT_EQ(FreeUnits(game, MILK), freeBefore + 6);
  // Only the unit objects go away on closing. The count and the product id stay, and reopening
  // rebuilds the six units from them.
  EXPECT_EQ(box->GetProductCount(), 6);
  EXPECT_EQ(box->ProductID(), MILK);

  game.Seconds(0.1f);
  box->Open();
  EXPECT_EQ(box->ProductList().size(), 6u);
  EXPECT_EQ(FreeUnits(game, MILK), freeBefore) << "reopening reuses the pooled units";
}

TEST_F(BoxTest, LidRequestsAreIgnoredWhileTheLidMoves) {
  StockGame& game = Game();
  Box* box = game.NewBox(&P(PEAS), BoxSize::_15x15x15);
  box->Open();
  // No time passes between the two calls, so the second one meets a moving lid and must not add
  // another four units.
  box->Open();
  EXPECT_EQ(box->ProductList().size(), 4u) << "a second press opens nothing twice";
  EXPECT_TRUE(box->InAnimation());
  // The request is dropped, not queued: the box still reads as open and the opening clip is still
  // the current one.
  box->Close();
  EXPECT_TRUE(box->IsOpen()) << "closing while the lid still opens does nothing";
  EXPECT_EQ(box->boxAnimation->currentClip(), Box::ANIMATION_OPEN);
  game.Seconds(kLidOpenSeconds + 0.05f);
  EXPECT_FALSE(box->InAnimation());
  // This Close is accepted, and IsOpen turns false at once rather than at the end of the clip.
  // That is why the Open right after it can be seen to have no effect.
  box->Close();
  box->Open();
  EXPECT_FALSE(box->IsOpen()) << "opening while the lid closes does nothing";
  game.Seconds(kLidCloseSeconds + 0.05f);
  EXPECT_FALSE(box->InAnimation());
  // The units being gone shows that the accepted Close ran to its end in spite of the Open in
  // between.
  EXPECT_THAT(box->ProductList(), IsEmpty());
}

TEST_F(BoxTest, UnitsLeaveLastInFirstOutAndAnEmptiedBoxForgetsItsProduct) {
  StockGame& game = Game();
  Box* box = game.NewBox(&P(PEAS), BoxSize::_15x15x15);
  box->Open();
  // Copied by value, because the box's own list shrinks as units are taken while the loop still
  // needs the original order.
  const std::vector<Product*> units = box->ProductList();
  // Four units leave in the order 3, 2, 1, 0, which is the reverse of their grid positions.
  for (int i = 3; i >= 0; --i) {
    Product* taken = box->RemoveProduct();
    EXPECT_EQ(taken, units[static_cast<std::size_t>(i)]);
    ReturnProduct(taken);
  }
  // A fifth request returns null and must not push the count below zero.
  EXPECT_EQ(box->RemoveProduct(), nullptr);
  EXPECT_EQ(box->ProductID(), -1);
  EXPECT_EQ(box->GetProductCount(), 0);
  EXPECT_EQ(game.save->Progression.BoxDataList[0].productID, -1) << "an emptied box is saved empty";

  // The next unit in decides the box's product.
  Product* unit = SpawnProduct(P(MINTS), game.player->transform);
  // The box held another product before, so taking this unit shows that the old product id no
  // longer binds it. The box is still open from the start of the test.
  box->AddProduct(unit);
  EXPECT_EQ(box->ProductID(), MINTS);
  EXPECT_EQ(box->GetProductCount(), 1);
  // The unit travels to its place over PLACEMENT_TIME, so its position is compared with grid
  // position 0 only after that.
  game.Seconds(AnimationUtility::PLACEMENT_TIME + 0.05f);
  EXPECT_EQ(unit->transform().Parent(), box->productAreaTransform);
  EXPECT_NEAR(glm::distance(unit->transform().localPosition, P(MINTS).gridLayoutInBox.GetPositionFromIndex(0)), 0.f, 1e-5f);
}

TEST_F(BoxTest, AClosedBoxHandsOutNothing) {
  StockGame& game = Game();
  Box* box = game.NewBox(&P(PEAS), BoxSize::_15x15x15);
  // The box was never opened, so it has a count of 4 but no unit objects. The null result must
  // come without lowering that count.
  EXPECT_EQ(box->RemoveProduct(), nullptr);
  EXPECT_EQ(box->GetProductCount(), 4) << "the count is kept, not lost";
}

TEST_F(BoxTest, GiftBoxesStayOutOfTheSaveUntilPickedUp) {
  StockGame& game = Game();
  // The final true makes this a gift box: it is filled like a delivered one but gets no record
  // yet.
  Box* gift = game.NewBox(&P(FLAKES), BoxSize::_20x20x20, Vec3(0.f, 0.2f, -1.f), true);
  EXPECT_TRUE(gift->IsGiftBox());
  EXPECT_TRUE(gift->IsFull());
  EXPECT_FALSE(Registered(game, gift));
  EXPECT_THAT(game.save->Progression.BoxDataList, IsEmpty());

  // A single Interact turns the gift into an ordinary box, enters it in the manager's list and the
  // save, and puts it in the player's hands.
  EXPECT_TRUE(gift->Interact());
  EXPECT_FALSE(gift->IsGiftBox());
  EXPECT_TRUE(gift->IsPicked());
  EXPECT_TRUE(Registered(game, gift));
  ASSERT_EQ(game.save->Progression.BoxDataList.size(), 1u);
  EXPECT_EQ(game.save->Progression.BoxDataList[0].productCount, 24);
  EXPECT_EQ(game.hold->HeldTransform(), &gift->transform());
}

TEST_F(BoxTest, ADiscardedOpenBoxSnapsShutDropsItsUnitsAndLeavesTheSave) {
  StockGame& game = Game();
  // Made first, so its record is at index 0 and the discarded box's at index 1. Removing the wrong
  // one would leave MILK where PEAS is expected below.
  Box* keep = game.NewBox(&P(PEAS), BoxSize::_15x15x15, Vec3(2.f, 0.2f, 0.f));
  Box* box = game.NewBox(&P(MILK), BoxSize::_20x20x10);
  box->Open();
  // Both flags are set by hand so that the checks after Discard can show that they are cleared.
  box->SetIsPicked(true);
  box->SetMarkedForPicking(true);
  game.Frames(3);
  box->transform().localScale = Vec3(0.f);  // as the bin leaves it
  const std::size_t freeBefore = FreeUnits(game, MILK);
  // No time passes between this call and the checks. Unlike Close, which keeps the units until the
  // lid has shut, Discard must return all six at once.
  box->Discard();

  EXPECT_FALSE(box->gameObject().activeSelf());
  EXPECT_EQ(FreeUnits(game, MILK), freeBefore + 6);
  EXPECT_FALSE(Registered(game, box));
  ASSERT_EQ(game.save->Progression.BoxDataList.size(), 1u);
  EXPECT_EQ(game.save->Progression.BoxDataList[0].productID, PEAS) << "the other box keeps its record";
  // The surviving box must still reach its own record after a neighbour's was taken out of the
  // list.
  EXPECT_EQ(keep->GetBoxData().productCount, 4);
  Transform* lid = box->transform().Find("Lid");
  EXPECT_NEAR(glm::angle(lid->localRotation), 0.f, 1e-3f) << "the lid shows the end of its Close clip";

  // Back in the pool as a fresh box: empty, closed, no reservations, full size, on the Box layer.
  EXPECT_EQ(box->ProductID(), -1);
  EXPECT_FALSE(box->IsOpen());
  EXPECT_FALSE(box->IsPicked());
  EXPECT_FALSE(box->MarkedForPicking());
  EXPECT_EQ(box->transform().localScale, Vec3(1.f));
  EXPECT_EQ(box->gameObject().layer(), game.world.layers().NameToLayer(LayerNames::Box));

  // Were the second call to remove a record again, the list would drop from 1 to 0 and the other
  // box would lose its entry.
  box->Discard();  // an inactive box is left alone
  EXPECT_EQ(game.save->Progression.BoxDataList.size(), 1u);
  Box* reused = game.NewBox(&P(MILK), BoxSize::_20x20x10);
  EXPECT_EQ(reused, box) << "the pool hands the same object out again";
  EXPECT_EQ(reused->GetProductCount(), 6);
}

TEST_F(BoxTest, BoxesComeBackWhereTheyWereWithTheirContentsAndLids) {
  {
    StockGame& game = Game();
    Box* open = game.NewBox(&P(MILK), BoxSize::_20x20x10, Vec3(1.f, 0.5f, -2.f));
    open->Open();
    // Taking one of the six units leaves 5, a count that a box simply refilled on loading would
    // not show.
    ReturnProduct(open->RemoveProduct());
    Box* closed = game.NewBox(&P(FLAKES), BoxSize::_20x20x20, Vec3(-1.f, 0.5f, -2.f));
    (void)closed;
    game.NewBox(nullptr, BoxSize::_8x8x8, Vec3(0.f, 0.5f, 3.f));
    game.NewBox(&P(PEAS), BoxSize::_15x15x15, Vec3(3.f, 0.5f, 3.f), true);  // a gift nobody took
    game.Frames(2);
    // The box is moved after it was made, so the save must hold the later pose and not the spawn
    // position.
    open->transform().SetPosition(Vec3(1.5f, 0.5f, -2.5f));
    game.Frames(2);
  }
  // Read through g before Restart, because the reloaded box is compared with where this box really
  // was in the first game.
  const Vec3 openPosition = g->boxes->GetBoxList()[0]->transform().Position();

  StockGame& game = Restart();
  game.Start();
  const std::vector<Box*> list = game.boxes->GetBoxList();
  ASSERT_EQ(list.size(), 3u) << "the unclaimed gift is not saved";
  EXPECT_EQ(list[0]->ProductID(), MILK);
  EXPECT_EQ(list[0]->GetProductCount(), 5);
  EXPECT_TRUE(list[0]->IsOpen());
  EXPECT_EQ(list[0]->ProductList().size(), 5u) << "a box saved open opens again with its units";
  EXPECT_NEAR(glm::distance(list[0]->transform().Position(), openPosition), 0.f, 0.05f);
  EXPECT_EQ(list[1]->ProductID(), FLAKES);
  EXPECT_FALSE(list[1]->IsOpen());
  EXPECT_THAT(list[1]->ProductList(), IsEmpty());
  EXPECT_EQ(list[2]->GetBoxSize(), BoxSize::_8x8x8);
  EXPECT_TRUE(list[2]->IsEmpty());

  // The restored boxes edit the saved records themselves.
  ReturnProduct(list[0]->RemoveProduct());
  // The count goes from 5 to 4 in the list itself. A box working on its own copy would leave the 5
  // there.
  EXPECT_EQ(game.save->Progression.BoxDataList[0].productCount, 4);
}

// A stack the player left comes back asleep and exactly as it was; a box saved in mid-air (saved
// while it fell) falls; taking the bottom box of the stack brings the one above down.
TEST_F(BoxTest, ASavedStackComesBackAsleepAndStaysPutUntilItsSupportGoes) {
  std::vector<Vec3> stack;
  {
    StockGame& game = NewGame();
    game.AddFloor();
    game.Start();
    // The boxes start at heights 0.1, 0.3 and 0.5. Boxes of this size touch when 0.15 apart, so
    // each drops a little and settles on the one below.
    for (int i = 0; i < 3; ++i) game.NewBox(&P(PEAS), BoxSize::_15x15x15, Vec3(1.f, 0.1f + 0.2f * float(i), -2.f));
    game.Seconds(5.f);
    for (const Box* box : game.boxes->GetBoxList()) stack.push_back(box->transform().Position());
    ASSERT_EQ(stack.size(), 3u);
    ASSERT_LT(stack[0].y, stack[1].y);
    ASSERT_LT(stack[1].y, stack[2].y);
  }
  // A copy of a stacked box's record, changed only in position: 1.5 high and two units to the
  // side, so it falls clear of the stack.
  BoxData airborne = g->save->Progression.BoxDataList.back();
  airborne.pos = Vec3(-1.f, 1.5f, -2.f);
  g->save->Progression.BoxDataList.push_back(airborne);

  StockGame& game = Restart();
  game.AddFloor();
  game.Start();
  game.Frames(2);  // the first physics step
  const std::vector<Box*> boxes = game.boxes->GetBoxList();
  ASSERT_EQ(boxes.size(), 4u);
  // Checked right after the first step: the stack must start asleep, not fall asleep after
  // settling again.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(boxes[std::size_t(i)]->boxRb->IsSleeping()) << "box " << i << " of the stack";
  EXPECT_FALSE(boxes[3]->boxRb->IsSleeping()) << "nothing holds it up";
  game.Seconds(5.f);
  for (int i = 0; i < 3; ++i) {
    // Five seconds of physics may not shift a box by more than a thousandth of a unit.
    EXPECT_LT(glm::distance(boxes[std::size_t(i)]->transform().Position(), stack[std::size_t(i)]), 1e-3f) << i;
    EXPECT_TRUE(boxes[std::size_t(i)]->boxRb->IsSleeping()) << i;
  }
  EXPECT_LT(boxes[3]->transform().Position().y, 0.2f) << "it fell to the floor";

  // The player takes the bottom box away: the two above come down onto the floor.
  game.PickUp(boxes[0]);
  game.Seconds(3.f);
  EXPECT_LT(boxes[1]->transform().Position().y, stack[1].y - 0.1f);
  EXPECT_LT(boxes[2]->transform().Position().y, stack[2].y - 0.1f);
}

// The saved pose follows the box: when it falls and settles, when it is moved by hand, and when
// its saved record was changed behind its back while the box stood still.
TEST_F(BoxTest, TheSavedPoseFollowsTheBoxAndComesBackWhenTheRecordIsChanged) {
  StockGame& game = NewGame();
  game.AddFloor();
  game.Start();
  Box* box = game.NewBox(&P(PEAS), BoxSize::_15x15x15, Vec3(1.f, 1.f, -2.f));
  game.Seconds(3.f);
  ASSERT_TRUE(box->boxRb->IsSleeping());
  // Finds the record by address, which also shows that GetBoxData() refers into the save list and
  // not to a copy. The front() at the end only gives the lambda something to return once a failure
  // has been reported.
  const auto saved = [&]() -> BoxData& {
    for (BoxData& d : game.save->Progression.BoxDataList)
      if (&d == &box->GetBoxData()) return d;
    ADD_FAILURE() << "the box has no saved record";
    return game.save->Progression.BoxDataList.front();
  };
  const Vec3 rest = box->transform().Position();
  EXPECT_LT(rest.y, 0.5f) << "it fell";
  // An exact comparison works here because the box is asleep and the record is a plain copy of its
  // pose.
  EXPECT_EQ(saved().pos, rest);
  EXPECT_EQ(saved().rot, box->transform().Rotation());

  // The box is asleep, so code that wrote the pose only after movement would leave 7, 7, 7 in the
  // save.
  saved().pos = Vec3(7.f, 7.f, 7.f);
  saved().rot = QuatFromYaw(40.f);
  game.Frames(3);
  EXPECT_EQ(saved().pos, rest) << "written again though the box did not move";
  EXPECT_EQ(saved().rot, box->transform().Rotation());

  box->transform().SetPosition(rest + Vec3(1.f, 0.f, 0.f));
  game.Frames(3);
  EXPECT_NEAR(glm::distance(saved().pos, rest + Vec3(1.f, 0.f, 0.f)), 0.f, 0.01f) << "moved by hand";
}

TEST_F(BoxTest, DamagedBoxRecordsAreMadeSafeOrKept) {
  {
    StockGame& game = Game();
    (void)game;
  }
  auto& list = g->save->Progression.BoxDataList;
  auto record = [](int product, int count, BoxSize size, bool open) {
    BoxData d;
    d.productID = product;
    d.productCount = count;
    d.boxSize = size;
    d.isOpen = open;
    // An all-zero quaternion is no rotation at all. The last check of this test expects it to be
    // replaced by the identity.
    d.rot = Quat(0.f, 0.f, 0.f, 0.f);  // never set
    return d;
  };
  list.push_back(record(PEAS, 1000000, BoxSize::_15x15x15, true));  // more than a box holds
  list.push_back(record(-1, 5, BoxSize::_8x8x8, false));            // a count without a product
  list.push_back(record(FLAKES, -3, BoxSize::_20x20x20, false));    // a negative count
  list.push_back(record(MILK, 3, BoxSize::_30x20x20, false));       // a size with no template

  StockGame& game = Restart();
  game.Start();
  const std::vector<Box*> boxes = game.boxes->GetBoxList();
  // Four records give three boxes. The box and record indexes still agree here because the record
  // that cannot be built comes last.
  ASSERT_EQ(boxes.size(), 3u);
  // The count of 1000000 is cut to the 4 units this product's layout holds, and no more than 4
  // objects are made.
  EXPECT_EQ(boxes[0]->GetProductCount(), 4);
  EXPECT_EQ(boxes[0]->ProductList().size(), 4u);
  EXPECT_TRUE(boxes[1]->IsEmpty());
  EXPECT_EQ(boxes[1]->ProductID(), -1);
  EXPECT_TRUE(boxes[2]->IsEmpty());
  // The negative count makes the box empty, and an empty box keeps no product, so the saved FLAKES
  // id becomes -1.
  EXPECT_EQ(boxes[2]->ProductID(), -1);
  ASSERT_EQ(game.save->Progression.BoxDataList.size(), 4u) << "a box that cannot be built keeps its record";
  EXPECT_EQ(game.save->Progression.BoxDataList[3].productCount, 3);
  EXPECT_EQ(boxes[0]->transform().Rotation(), Quat(1.f, 0.f, 0.f, 0.f));
}

TEST_F(BoxTest, BoxesSavedAtOneSpotAreRestoredApartAndTheOthersWhereTheyWere) {
  {
    StockGame& game = Game();
    (void)game;
  }
  auto& list = g->save->Progression.BoxDataList;
  auto record = [](Vec3 pos) {
    BoxData d;
    d.productID = FLAKES;
    d.productCount = 2;
    d.boxSize = BoxSize::_15x15x15;
    d.pos = pos;
    d.rot = Quat(1.f, 0.f, 0.f, 0.f);
    return d;
  };
  const Vec3 spot(1.f, 0.3f, -2.f);
  // All sixty records share one position, so every one after the first has to be moved before
  // physics can push them apart.
  for (int i = 0; i < 60; ++i) list.push_back(record(spot));
  // Two boxes stacked as the game leaves them (touching, not overlapping) and one far away.
  list.push_back(record(Vec3(-2.f, 0.075f, 2.f)));
  list.push_back(record(Vec3(-2.f, 0.225f, 2.f)));
  list.push_back(record(Vec3(4.f, 0.075f, 4.f)));

  StockGame& game = Restart();
  game.Start();  // restored before the first physics step
  const std::vector<Box*> boxes = game.boxes->GetBoxList();
  ASSERT_EQ(boxes.size(), 63u);
  const auto& saved = game.save->Progression.BoxDataList;
  ASSERT_EQ(saved.size(), 63u);
  EXPECT_EQ(saved[0].pos, spot) << "the first box at the spot stays";
  // Compares each of the 60 * 59 / 2 = 1770 pairs once.
  for (std::size_t i = 0; i < 60; ++i)
    for (std::size_t j = i + 1; j < 60; ++j)
      ASSERT_GT(glm::distance(saved[i].pos, saved[j].pos), 0.3f) << i << " and " << j << " still overlap";
  for (std::size_t i = 0; i < 60; ++i) {
    EXPECT_GE(saved[i].pos.y, spot.y) << "never pushed under the floor";
    EXPECT_LT(std::abs(saved[i].pos.x - spot.x), 1.f) << "kept near the spot";
    EXPECT_EQ(saved[i].productCount, 2);
  }
  // Exact equality: the stacked pair lies 0.225 - 0.075 = 0.15 apart, just touching, and must not
  // be taken for an overlap and shifted.
  EXPECT_EQ(saved[60].pos, Vec3(-2.f, 0.075f, 2.f));
  EXPECT_EQ(saved[61].pos, Vec3(-2.f, 0.225f, 2.f));
  EXPECT_EQ(saved[62].pos, Vec3(4.f, 0.075f, 4.f));
}

}  // namespace
}  // namespace tb::stocktest
