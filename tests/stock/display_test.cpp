// Displays, slots, price tags and the display manager's registry.
#include <algorithm>

#include "stock/StockFixture.h"

namespace tb::stocktest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs displays inside a whole game: the tests stock slots, take units out, lift or move furniture
// and reload saves. They then check that the slot's unit objects, the DisplayManager's lists and
// the records in Progression.DisplayDataList tell the same story. A slot is listed and on sale
// only while its display is set in place; a loose or carried display keeps its products but leaves
// the lists. Game supplies the scene's displays, and Deliver adds a loose one to the running game.
// The save tests read or edit a first game's records through g, then call Restart and Start and
// check what was rebuilt.
class DisplayTest : public StockTest {
 protected:
  StockGame& Game(const GameOptions& options = {}) {
    StockGame& game = NewGame(options);
    game.Start();
    return game;
  }
  // A display delivered at `position` (loose until it is set in place).
  Display* Deliver(int furnitureID, Vec3 position) {
    // Needs a running game in g, because the display comes from that game's pool. Delivering one
    // also adds a record marked isThrown at the end of the saved list, which later tests count on.
    GameObject* go = g->world.pool().Spawn(catalogue.FurnitureTemplate(furnitureID), position, Quat(1.f, 0.f, 0.f, 0.f));
    Display* display = go->GetComponent<Display>();
    display->Setup();
    return display;
  }
  // Looks for this very slot by address in the manager's list, whatever it contains.
  static bool Lists(const DisplayManager& m, const DisplaySlot* slot) {
    const auto& all = m.DisplaySlotList();
    return std::find(all.begin(), all.end(), slot) != all.end();
  }
};

TEST_F(DisplayTest, AnEmptySlotHoldsNothingAndShowsItsEmptyFace) {
  StockGame& game = Game();
  // The first index picks the display, the second the slot on it.
  DisplaySlot* slot = game.Slot(0, 0);
  EXPECT_EQ(slot->GetProductCount(), 0);
  EXPECT_TRUE(slot->IsEmpty());
  EXPECT_FALSE(slot->IsFull());
  EXPECT_EQ(slot->GetProduct(), nullptr);
  EXPECT_FALSE(slot->priceTag->ProductInfoShown());
  // The product face and the empty face are separate objects, and exactly one of them should be
  // active.
  EXPECT_FALSE(slot->priceTag->productInfoObject->activeSelf());
  EXPECT_TRUE(slot->priceTag->noProductObject->activeSelf());
  EXPECT_THAT(game.displays->GetAvailableProductList(), IsEmpty());
  EXPECT_EQ(game.displays->GetDisplaySlotFromProductID(FLAKES), nullptr);
}

TEST_F(DisplayTest, ProductsOnSaleFollowTheStockedSlotsOfPlacedDisplays) {
  StockGame& game = Game({.defaultDisplays = {{SHELF, Vec3(0.f, 0.f, -1.5f)}, {SHELF, Vec3(2.f, 0.f, -1.5f)}}});
  DisplaySlot* a = game.Slot(0, 0);
  DisplaySlot* b = game.Slot(1, 1);
  // Delivered after the two scene displays but not set in place, so stocking it must not change
  // what is on sale.
  Display* loose = Deliver(SHELF, Vec3(5.f, 0.f, 0.f));
  DisplaySlot* onLoose = loose->displaySlotArray[0];

  game.Stock(a, P(FLAKES), 1);
  EXPECT_THAT(game.displays->GetAvailableProductList(), ElementsAre(FLAKES));
  EXPECT_EQ(a->priceTag->CountText(), "1");
  EXPECT_TRUE(a->priceTag->ProductInfoShown());
  game.Stock(onLoose, P(RINGS), 3);
  EXPECT_THAT(game.displays->GetAvailableProductList(), ElementsAre(FLAKES)) << "a loose display sells nothing";
  // A second slot of the same product adds no second entry: the product list names each product
  // once, while SlotsOfProduct names each slot.
  game.Stock(b, P(FLAKES), 2);
  game.Stock(game.Slot(0, 1), P(MINTS), 1);
  // ElementsAre also checks the order, which is the order in which the products first went on
  // sale.
  EXPECT_THAT(game.displays->GetAvailableProductList(), ElementsAre(FLAKES, MINTS));
  EXPECT_THAT(game.displays->SlotsOfProduct(FLAKES), ElementsAre(a, b));

  // Emptying one of two slots keeps the product on sale; emptying the other takes it off.
  ReturnProduct(a->RemoveProduct());
  EXPECT_TRUE(a->IsEmpty());
  EXPECT_EQ(a->ProductID(), -1);
  EXPECT_FALSE(a->priceTag->ProductInfoShown());
  EXPECT_THAT(game.displays->SlotsOfProduct(FLAKES), ElementsAre(b));
  ReturnProduct(b->RemoveProduct());
  ReturnProduct(b->RemoveProduct());
  EXPECT_EQ(b->RemoveProduct(), nullptr) << "an empty slot has nothing to give";
  EXPECT_THAT(game.displays->GetAvailableProductList(), ElementsAre(MINTS));
  // The slot holds one unit, so the random choice has just one possible result.
  ReturnProduct(game.Slot(0, 1)->RemoveRandomProduct());
  EXPECT_THAT(game.displays->GetAvailableProductList(), IsEmpty());
  EXPECT_EQ(game.displays->GetDisplaySlotFromProductID(MINTS), nullptr);
}

TEST_F(DisplayTest, RestockerQueriesSkipFullMarkedLooseAndStockedSlots) {
  StockGame& game = Game({.defaultDisplays = {{SHELF, Vec3(0.f, 0.f, -1.5f)}, {SHELF, Vec3(2.f, 0.f, -1.5f)}}});
  DisplaySlot* first = game.Slot(0, 0);
  DisplaySlot* second = game.Slot(1, 0);
  Display* loose = Deliver(SHELF, Vec3(5.f, 0.f, 0.f));

  // Stocked to the layout's own capacity, so the slot is full and only the second one can still
  // take MINTS.
  game.Stock(first, P(MINTS), P(MINTS).gridLayoutInDisplay.productCount);
  game.Stock(second, P(MINTS), 2);
  EXPECT_TRUE(first->IsFull());
  EXPECT_FALSE(second->IsFull());
  EXPECT_EQ(game.displays->GetDisplaySlotFromProductIDNotMarkedForStocking(MINTS), second);
  second->SetMarkedForStocking(true);
  // The first slot is full and the second is now marked, so nothing is left to restock.
  EXPECT_EQ(game.displays->GetDisplaySlotFromProductIDNotMarkedForStocking(MINTS), nullptr);
  // No slot holds this product. Empty slots are not offered here; GetEmptyDisplaySlot is the query
  // for those.
  EXPECT_EQ(game.displays->GetDisplaySlotFromProductIDNotMarkedForStocking(FLAKES), nullptr);

  // Empty slots, in registration order, never stocked, marked or loose.
  EXPECT_EQ(game.displays->GetEmptyDisplaySlot(), game.Slot(0, 1));
  game.Slot(0, 1)->SetMarkedForStocking(true);
  EXPECT_EQ(game.displays->GetEmptyDisplaySlot(), game.Slot(1, 1));
  game.Slot(1, 1)->SetMarkedForStocking(true);
  EXPECT_EQ(game.displays->GetEmptyDisplaySlot(), nullptr) << "the loose display's empty slots are not offered";
  EXPECT_FALSE(Lists(*game.displays, loose->displaySlotArray[0]));

  // A random slot of a product is always one that holds it.
  for (int i = 0; i < 20; ++i) {
    // One slot is full and the other marked, yet both are valid answers: this query only asks
    // which slots hold the product. Twenty draws give the random choice a chance to return either.
    DisplaySlot* s = game.displays->GetDisplaySlotFromProductID(MINTS);
    EXPECT_TRUE(s == first || s == second);
  }
}

TEST_F(DisplayTest, PickingADisplayUpWithdrawsItsSlotsAndSettingItDownRestoresThem) {
  StockGame& game = Game({.defaultDisplays = {{SHELF, Vec3(0.f, 0.f, -1.5f)}, {SHELF, Vec3(2.f, 0.f, -1.5f)}}});
  Display* shelf = game.displays->DisplayAt(0);
  Furniture* piece = shelf->GetFurniture();
  game.Stock(game.Slot(0, 0), P(FLAKES), 3);
  game.Stock(game.Slot(0, 1), P(MINTS), 1);
  game.Stock(game.Slot(1, 0), P(FLAKES), 1);

  // Switching the colliders off is what picking the piece up does to the display: it becomes
  // unavailable and its slots leave the manager's lists.
  piece->DisableColliders();
  EXPECT_FALSE(shelf->IsAvailable());
  EXPECT_TRUE(shelf->GetDisplayData().isThrown);
  // MINTS stood only on the lifted shelf and goes off sale. FLAKES stays because the other shelf
  // still has one.
  EXPECT_THAT(game.displays->GetAvailableProductList(), ElementsAre(FLAKES));
  EXPECT_THAT(game.displays->SlotsOfProduct(FLAKES), ElementsAre(game.Slot(1, 0)));
  EXPECT_FALSE(Lists(*game.displays, game.Slot(0, 0)));
  EXPECT_FALSE(Lists(*game.displays, game.Slot(0, 1)));
  EXPECT_EQ(game.Slot(0, 0)->GetProductCount(), 3) << "products stay on a carried display";

  piece->EnableColliders(false);
  EXPECT_TRUE(shelf->IsAvailable());
  EXPECT_FALSE(shelf->GetDisplayData().isThrown);
  EXPECT_THAT(game.displays->GetAvailableProductList(), ElementsAre(FLAKES, MINTS));
  // The slots are listed again at the end, so the returned slot now follows (1, 0) although its
  // display comes first.
  EXPECT_THAT(game.displays->SlotsOfProduct(FLAKES), ElementsAre(game.Slot(1, 0), game.Slot(0, 0)));
  EXPECT_TRUE(Lists(*game.displays, game.Slot(0, 1)));

  // Setting a placed display in place again lists nothing twice.
  piece->EnableColliders(false);
  EXPECT_EQ(game.displays->SlotsOfProduct(FLAKES).size(), 2u);
  EXPECT_EQ(std::count(game.displays->DisplaySlotList().begin(), game.displays->DisplaySlotList().end(), game.Slot(0, 0)), 1);
}

TEST_F(DisplayTest, UnitsFillTheLowestFreePositionAndLeaveFromTheHighest) {
  StockGame& game = Game();
  DisplaySlot* slot = game.Slot(0, 0);
  game.Stock(slot, P(FLAKES), 3);
  // The layout has ten positions for this product. A 1 marks a taken cell and a 0 a free one, and
  // units fill it from the front.
  EXPECT_THAT(slot->GetDisplayProductQuantity().displayProductArray, ElementsAre(1, 1, 1, 0, 0, 0, 0, 0, 0, 0));

  Product* taken = slot->RemoveProduct();
  ASSERT_NE(taken, nullptr);
  // With units at 0, 1 and 2, the one at 2 leaves first. Its cell and its array entry are cleared
  // in the same call.
  EXPECT_EQ(slot->ProductArray()[2], nullptr);
  EXPECT_EQ(slot->GetDisplayProductQuantity().displayProductArray[2], 0);
  EXPECT_EQ(taken->transform().Parent(), slot->productAreaTransform) << "the unit waits on the slot for its taker";
  EXPECT_EQ(slot->priceTag->CountText(), "2");

  // The second argument is true for a unit placed by the player, which switches its outline on.
  // Position 2 is the lowest free one, so the unit goes back where it was.
  slot->AddProduct(taken, true);
  EXPECT_EQ(slot->ProductArray()[2], taken);
  EXPECT_TRUE(taken->OutlineOn()) << "a unit the player placed is outlined";
  EXPECT_EQ(*taken->OutlineColor(), DisplaySlot::MATCH_COLOR);

  // Half way the unit is lifted above its straight path; it lands exactly on the grid position.
  const Vec3 expected = P(FLAKES).gridLayoutInDisplay.GetPositionFromIndex(2);
  // Read before any time passes, as the height from which the unit sets off.
  const float startY = taken->transform().localPosition.y;
  game.Seconds(AnimationUtility::PLACEMENT_TIME * 0.5f);
  // The height is measured against the higher end of the path. A straight path could never rise
  // above that, so passing this check needs the added arc.
  EXPECT_GT(taken->transform().localPosition.y, std::max(startY, expected.y) + 0.5f * AnimationUtility::Instance->curveMultiplier);
  // The second half of the way plus a small margin, so the placement has ended when the position
  // is compared.
  game.Seconds(AnimationUtility::PLACEMENT_TIME * 0.5f + 0.05f);
  EXPECT_NEAR(glm::distance(taken->transform().localPosition, expected), 0.f, 1e-5f);

  // Cells and unit objects agree everywhere.
  for (std::size_t i = 0; i < slot->ProductArray().size(); ++i)
    EXPECT_EQ(slot->GetDisplayProductQuantity().displayProductArray[i] == 1, slot->ProductArray()[i] != nullptr) << i;
}

TEST_F(DisplayTest, AFullSlotAndAnotherProductAreRefusedWithoutTouchingTheUnit) {
  StockGame& game = Game();
  DisplaySlot* slot = game.Slot(0, 0);
  game.Stock(slot, P(MINTS), 10);
  // The same product as the slot's, so only the full slot can be the reason for the refusal.
  Product* extra = SpawnProduct(P(MINTS), game.player->transform);
  EXPECT_FALSE(slot->AddProduct(extra, false));
  // The unit is still held by the player: a refused unit must not have been reparented first.
  EXPECT_EQ(extra->transform().Parent(), &game.player->transform);
  Product* other = SpawnProduct(P(FLAKES), game.player->transform);
  // Frees one of the ten positions, so the refusal below can only come from the different product
  // and not from a lack of space.
  ReturnProduct(slot->RemoveProduct());
  EXPECT_FALSE(slot->AddProduct(other, false)) << "a slot holds one product kind";
  EXPECT_EQ(slot->GetProductCount(), 9);
}

TEST_F(DisplayTest, ClearReturnsEveryUnitToThePool) {
  StockGame& game = Game();
  DisplaySlot* slot = game.Slot(0, 0);
  game.Stock(slot, P(FLAKES), 4);
  // Read after stocking, while the four units are out of the pool, so Clear has to raise it by
  // exactly 4.
  const std::size_t freeBefore = game.world.pool().FreeCount(*P(FLAKES).product);
  slot->Clear();
  EXPECT_EQ(game.world.pool().FreeCount(*P(FLAKES).product), freeBefore + 4);
  EXPECT_TRUE(slot->IsEmpty());
  EXPECT_EQ(slot->ProductID(), -1);
  // Clear drops the cell array altogether. The result is an empty list, not ten zeros.
  EXPECT_THAT(slot->GetDisplayProductQuantity().displayProductArray, IsEmpty());
  EXPECT_FALSE(slot->priceTag->ProductInfoShown());
  EXPECT_THAT(game.displays->GetAvailableProductList(), IsEmpty()) << "an emptied slot is not on sale";
}

TEST_F(DisplayTest, SlotHighlightsSayWhetherTheHeldBoxFits) {
  StockGame& game = Game();
  DisplaySlot* slot = game.Slot(0, 0);
  // Nothing is held at this point and the slot has no units to outline, so the slot's own outline
  // is switched on.
  slot->StartBoxInteraction();
  EXPECT_TRUE(slot->OutlineEnabled()) << "an empty slot outlines itself";
  slot->StopInteraction();
  EXPECT_FALSE(slot->OutlineEnabled());

  game.Stock(slot, P(FLAKES), 2);
  const struct {
    const char* name;
    int boxProduct;  // -1: an empty box
    BoxSize size;
    Color expected;
  } cases[] = {
      {"same product", FLAKES, BoxSize::_20x20x20, DisplaySlot::MATCH_COLOR},
      {"empty box of the size", -1, BoxSize::_20x20x20, DisplaySlot::MATCH_COLOR},
      {"empty box of another size", -1, BoxSize::_8x8x8, DisplaySlot::MISMATCH_COLOR},
      {"another product of the size", RINGS, BoxSize::_20x20x20, DisplaySlot::MISMATCH_COLOR},
  };
  for (const auto& c : cases) {
    Box* box = game.NewBox(c.boxProduct < 0 ? nullptr : &P(c.boxProduct), c.size);
    // The box has to be in the player's hands before the interaction starts, because the colour
    // depends on the held box. An empty box matches by size alone, while a filled one must also
    // carry the slot's product.
    game.PickUp(box);
    slot->StartBoxInteraction();
    // The array has an entry for each position and only two are filled, so null entries are
    // skipped.
    for (Product* unit : slot->ProductArray())
      if (unit) { EXPECT_EQ(*unit->OutlineColor(), c.expected) << c.name; }
    slot->StopInteraction();
    for (Product* unit : slot->ProductArray())
      if (unit) { EXPECT_FALSE(unit->OutlineOn()) << c.name; }
    // Empties the player's hands so that the next case can pick up its own box.
    game.boxInteraction->ThrowBox();
    game.Frames(2);
  }

  slot->StartPriceInteraction();
  for (Product* unit : slot->ProductArray())
    if (unit) { EXPECT_EQ(*unit->OutlineColor(), DisplaySlot::PRICE_COLOR); }
}

TEST_F(DisplayTest, SlotChangesAreTheSavedRecordsThemselves) {
  StockGame& game = Game({.defaultDisplays = {{SHELF, Vec3(0.f, 0.f, -1.5f)}, {FRIDGE, Vec3(2.f, 0.f, -1.5f)}}});
  // A reference to the list itself, so it stays usable when the list grows. References to single
  // records would not survive a reallocation.
  std::vector<DisplayData>& saved = game.save->Progression.DisplayDataList;
  ASSERT_EQ(saved.size(), 2u) << "a new game records the scene's displays";
  EXPECT_EQ(saved[0].furnitureID, SHELF);
  EXPECT_EQ(saved[1].furnitureID, FRIDGE);
  EXPECT_FALSE(saved[0].isThrown);
  EXPECT_EQ(saved[1].displayProductQuantityList.size(), 2u);

  // No save call follows: the change must show in the record at once, because the slot works on it
  // directly.
  game.Stock(game.Slot(1, 1), P(MILK), 2);
  EXPECT_EQ(saved[1].displayProductQuantityList[1].productID, MILK);
  EXPECT_EQ(saved[1].displayProductQuantityList[1].Quantity(), 2);
  Deliver(SHELF, Vec3(4.f, 0.f, 0.f));
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_TRUE(saved[2].isThrown) << "a delivered display is loose";
  // Growing the list never cuts a display off its record.
  game.Stock(game.Slot(1, 0), P(MILK), 1);
  // The delivery added a third record and may have moved the others in memory. The fridge must
  // still write to its own entry at index 1.
  EXPECT_EQ(saved[1].displayProductQuantityList[0].Quantity(), 1);

  game.displays->DisplayAt(0)->transform().SetPosition(Vec3(0.5f, 0.f, -2.f));
  game.Frames(3);
  EXPECT_NEAR(glm::distance(saved[0].pos, Vec3(0.5f, 0.f, -2.f)), 0.f, 1e-4f) << "the pose is copied every physics step";
}

TEST_F(DisplayTest, ASavedGameRestoresProductsPositionsPricesAndCounts) {
  {
    StockGame& game = Game({.defaultDisplays = {{SHELF, Vec3(0.f, 0.f, -1.5f)}, {FREEZER, Vec3(3.f, 0.f, -1.5f)}}});
    DisplaySlot* slot = game.Slot(0, 0);
    game.Stock(slot, P(FLAKES), 5);
    // One of five units leaves at random. Four remain, possibly with a gap, which loading must
    // reproduce instead of closing up.
    ReturnProduct(slot->RemoveRandomProduct());  // a gap in the middle somewhere
    game.Stock(game.Slot(1, 1), P(PEAS), 2);
    // The price is set in three steps: choose the slot, enter the amount, confirm. The tag shows
    // it again after loading.
    game.prices->SetPrice(slot);
    game.prices->SetCurrentPrice(2.25f);
    game.prices->ConfirmPrice();
    Display* loose = Deliver(SHELF, Vec3(6.f, 0.5f, 0.f));
    game.Stock(loose->displaySlotArray[0], P(RINGS), 2);
    game.Frames(2);
  }
  // A copy taken before Restart. Which cell is empty was random, so the pattern has to be
  // remembered for the comparison.
  const std::vector<int> cells = g->Slot(0, 0)->GetDisplayProductQuantity().displayProductArray;
  const Vec3 loosePosition = g->displays->DisplayAt(2)->transform().Position();

  StockGame& game = Restart({.defaultDisplays = {{SHELF, Vec3(0.f, 0.f, -1.5f)}, {FREEZER, Vec3(3.f, 0.f, -1.5f)}}});
  // Fetched before Start, since Start is where the saved displays take over and the scene's own
  // are switched off.
  Display* defaultShelf = game.defaultDisplays[0];
  game.Start();
  EXPECT_FALSE(defaultShelf->gameObject().activeSelf()) << "a saved game replaces the scene's displays";
  ASSERT_EQ(game.save->Progression.DisplayDataList.size(), 3u);
  DisplaySlot* slot = game.Slot(0, 0);
  ASSERT_NE(slot, nullptr);
  EXPECT_NE(slot->display, defaultShelf);
  EXPECT_EQ(slot->ProductID(), FLAKES);
  EXPECT_EQ(slot->GetProductCount(), 4);
  EXPECT_EQ(slot->GetDisplayProductQuantity().displayProductArray, cells);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Every unit must come back at its old index, so a cell of 1 needs an object and a cell of 0
    // needs null.
    const Product* unit = slot->ProductArray()[i];
    ASSERT_EQ(unit != nullptr, cells[i] == 1) << i;
    if (!unit) continue;
    EXPECT_TRUE(unit->gameObject().activeInHierarchy());
    EXPECT_NEAR(glm::distance(unit->transform().localPosition, P(FLAKES).gridLayoutInDisplay.GetPositionFromIndex(int(i))), 0.f, 1e-5f);
  }
  EXPECT_EQ(slot->priceTag->PriceText(), "$2.25");
  EXPECT_EQ(slot->priceTag->PriceColor(), Colors::Black);
  EXPECT_EQ(slot->priceTag->CountText(), "4");
  EXPECT_EQ(game.Slot(1, 1)->GetProductCount(), 2);
  // This product was never given a price, so its tag shows dashes rather than zero.
  EXPECT_EQ(game.Slot(1, 1)->priceTag->PriceText(), "$--.--");
  EXPECT_THAT(game.displays->GetAvailableProductList(), ElementsAre(FLAKES, PEAS));

  // The loose display comes back loose, left to physics, its products kept but not on sale.
  Display* loose = game.displays->DisplayAt(2);
  EXPECT_FALSE(loose->IsAvailable());
  // Not kinematic means that physics moves the display. The displays set in place are kinematic
  // and stay where they are, as the last check shows.
  EXPECT_FALSE(loose->GetFurniture()->GetRigidbody()->isKinematic());
  EXPECT_EQ(loose->displaySlotArray[0]->GetProductCount(), 2);
  EXPECT_NEAR(glm::distance(loose->transform().Position(), loosePosition), 0.f, 0.05f);
  EXPECT_TRUE(game.displays->DisplayAt(0)->GetFurniture()->GetRigidbody()->isKinematic());
}

TEST_F(DisplayTest, TheStoresOwnDisplaysSavedWithoutAPieceGetTheirPieceBack) {
  // Both games get the same scene displays, so records 0 and 1 line up with the shelf and the
  // freezer that have to give them back their ids.
  const GameOptions options{.defaultDisplays = {{SHELF, Vec3(0.f, 0.f, -1.5f)}, {FREEZER, Vec3(3.f, 0.f, -1.5f)}}};
  {
    StockGame& game = Game(options);
    game.Stock(game.Slot(1, 0), P(PEAS), 2);
    Deliver(SHELF, Vec3(6.f, 0.5f, 0.f));
    game.Frames(2);
  }
  // As a store first saved with a catalogue that lacked the fittings' pieces recorded them.
  std::vector<DisplayData>& list = g->save->Progression.DisplayDataList;
  ASSERT_EQ(list.size(), 3u);
  // Only the two scene displays lose their ids. The delivered shelf at index 2 keeps its own and
  // must come through unchanged.
  list[0].furnitureID = -1;
  list[1].furnitureID = -1;

  StockGame& game = Restart(options);
  game.Start();
  const std::vector<DisplayData>& saved = game.save->Progression.DisplayDataList;
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[0].furnitureID, SHELF);
  EXPECT_EQ(saved[1].furnitureID, FREEZER);
  EXPECT_EQ(saved[2].furnitureID, SHELF);
  for (int i = 0; i < 3; ++i) EXPECT_NE(game.displays->DisplayAt(i), nullptr) << i;
  // The two units are stored in the record, so they only return if the display is rebuilt from it
  // and not put in place empty.
  EXPECT_EQ(game.Slot(1, 0)->GetProductCount(), 2) << "its contents come back with it";
}

TEST_F(DisplayTest, DamagedDisplayRecordsAreKeptOrFittedNeverCrash) {
  {
    StockGame& game = Game();
    game.Stock(game.Slot(0, 0), P(FLAKES), 3);
  }
  std::vector<DisplayData>& list = g->save->Progression.DisplayDataList;
  // Fourteen cells for a layout of ten. Loading cuts off the last four and reads the 7 as a taken
  // cell, which leaves one free cell and nine units.
  list[0].displayProductQuantityList[0].displayProductArray = {1, 0, 7, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};  // too long, odd cell
  // The shelf has two slots but now only one entry. The second slot must come back empty.
  list[0].displayProductQuantityList.resize(1);                                                  // a slot entry lost
  DisplayData unknown;
  unknown.furnitureID = 999;  // a piece the catalogue no longer has
  unknown.rot = Quat(0.f, 0.f, 0.f, 0.f);
  list.push_back(unknown);
  DisplayData gone;
  gone.furnitureID = SHELF;
  // A position that is not a number would spread into everything calculated from it, so loading
  // must replace it with a finite one.
  gone.pos = Vec3(NAN, 0.f, 0.f);
  // The first slot has a known product with fewer cells than its layout, the second a product id
  // that the catalogue does not know.
  gone.displayProductQuantityList = {DisplayProductQuantity{MINTS, {1, 1}}, DisplayProductQuantity{4242, {1, 1, 1}}};
  list.push_back(gone);

  StockGame& game = Restart();
  game.Start();
  std::vector<DisplayData>& saved = game.save->Progression.DisplayDataList;
  ASSERT_EQ(saved.size(), 3u) << "no record is dropped";
  EXPECT_EQ(saved[1].furnitureID, 999);
  // The display cannot be built, but its index stays reserved. That keeps display and record
  // indexes in step, so the third record is still reached as Slot(2, 1).
  EXPECT_EQ(game.displays->DisplayAt(1), nullptr);
  DisplaySlot* fitted = game.Slot(0, 0);
  EXPECT_EQ(fitted->GetDisplayProductQuantity().displayProductArray.size(), 10u);
  EXPECT_THAT(fitted->GetDisplayProductQuantity().displayProductArray, ElementsAre(1, 0, 1, 1, 1, 1, 1, 1, 1, 1));
  EXPECT_EQ(fitted->GetProductCount(), 9);
  EXPECT_TRUE(game.Slot(0, 1)->IsEmpty()) << "a missing slot entry reads as an empty slot";
  DisplaySlot* unknownProduct = game.Slot(2, 1);
  EXPECT_EQ(unknownProduct->GetProduct(), nullptr);
  // Three cells are marked as taken, but there are no unit objects for an unknown product, so
  // there is nothing to hand out.
  EXPECT_EQ(unknownProduct->RemoveProduct(), nullptr);
  EXPECT_TRUE(unknownProduct->IsFull()) << "nothing can be added beside a product nobody knows";
  // The unknown product id must not appear on sale, although its slot belongs to a display that
  // stands in place.
  EXPECT_THAT(game.displays->GetAvailableProductList(), ElementsAre(FLAKES, MINTS));
  EXPECT_TRUE(std::isfinite(game.displays->DisplayAt(2)->transform().Position().x));
}

}  // namespace
}  // namespace tb::stocktest
