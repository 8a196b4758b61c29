// Furniture pieces: their records, restoring, picking up and setting down, doors, discarding.
#include <cmath>

#include "furniture/PlacingMode.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "stock/StockFixture.h"

namespace tb::stocktest {
namespace {

using ::testing::IsEmpty;

// Adds two shortcuts to the stock fixture. Game starts the game at once, while tests that load a
// save use Restart and call Start themselves, which leaves them a gap to add a floor or to take
// hold of the scene's pieces before the records are restored. Deliver works on the fixture's
// current game, so after a restart it spawns into the new one.
class FurnitureTest : public StockTest {
 protected:
  StockGame& Game(GameOptions options = {}) {
    StockGame& game = NewGame(options);
    game.Start();
    return game;
  }
  // A piece as delivery brings it: from the pool at `position`, set up loose.
  Furniture* Deliver(int id, Vec3 position) {
    GameObject* go = g->furnitureGenerator->SpawnFurniture(id, position, Quat(1.f, 0.f, 0.f, 0.f));
    Furniture* piece = go->GetComponent<Furniture>();
    // A display has to be set up through its Display component, which keeps the record for it;
    // setting up the plain Furniture is for pieces recorded in the furniture list. The two kinds
    // must not be mixed, or a shelf would be recorded as an ordinary piece.
    if (piece->IsDisplayFurniture())
      piece->gameObject().GetComponent<Display>()->Setup();
    else
      piece->Setup();
    return piece;
  }
};

// The shelf and the plants go into separate lists: two furniture records, one display record. A
// piece is found by the index of its record, so FurnitureAt(1) is the second plant, and the
// shelf's furniture part has the index -1 because it has no furniture record.
TEST_F(FurnitureTest, ANewGameRecordsEachDefaultPieceAndNoDisplay) {
  StockGame& game = Game({.defaultDisplays = {{SHELF, Vec3(0.f, 0.f, -1.5f)}},
                          .defaultFurniture = {{PLANT, Vec3(2.f, 0.f, 1.f)}, {PLANT, Vec3(-2.f, 0.f, 1.f)}}});
  const auto& saved = game.save->Progression.FurnitureDataList;
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].furnitureID, PLANT);
  EXPECT_FALSE(saved[0].isThrown);
  EXPECT_NEAR(glm::distance(saved[1].pos, Vec3(-2.f, 0.f, 1.f)), 0.f, 1e-5f);
  EXPECT_EQ(game.save->Progression.DisplayDataList.size(), 1u) << "a display's record is its display record";
  EXPECT_EQ(game.furniture->FurnitureAt(1), game.defaultFurniture[1]);
  EXPECT_EQ(game.displays->DisplayAt(0)->GetFurniture()->RecordIndex(), -1);
}

TEST_F(FurnitureTest, ADeliveredPieceIsSavedLooseAtItsLastPoseAndComesBackLoose) {
  Vec3 settled;
  {
    StockGame& game = Game({.defaultDisplays = {}});
    // Without a floor the loose piece would go on falling and have no settled pose to save.
    game.AddFloor();
    Furniture* plant = Deliver(PLANT, Vec3(1.f, 1.f, -2.f));
    EXPECT_TRUE(plant->GetFurnitureData().isThrown);
    EXPECT_FALSE(plant->GetRigidbody()->isKinematic());
    // Time for the drop from a height of 1 to end, so that the pose compared after the restart is
    // one of rest.
    game.Seconds(1.5f);
    settled = plant->transform().Position();
    EXPECT_LT(settled.y, 0.2f) << "it fell to the floor";
    ASSERT_EQ(game.save->Progression.FurnitureDataList.size(), 1u);
    EXPECT_NEAR(glm::distance(game.save->Progression.FurnitureDataList[0].pos, settled), 0.f, 0.02f);
  }
  StockGame& game = Restart({.defaultDisplays = {}});
  // The floor is built before Start, as the restored piece is loose and begins to fall as soon as
  // physics runs.
  game.AddFloor();
  game.Start();
  Furniture* plant = game.furniture->FurnitureAt(0);
  ASSERT_NE(plant, nullptr);
  EXPECT_TRUE(plant->GetFurnitureData().isThrown);
  EXPECT_FALSE(plant->GetRigidbody()->isKinematic());
  EXPECT_NEAR(glm::distance(plant->transform().Position(), settled), 0.f, 0.05f);
}

TEST_F(FurnitureTest, APlacedPieceComesBackKinematicAtItsExactPose) {
  const Quat turned = QuatFromYaw(90.f);
  {
    StockGame& game = Game({.defaultDisplays = {}, .defaultFurniture = {{PLANT, Vec3(2.f, 0.f, 1.f)}}});
    Furniture* plant = game.defaultFurniture[0];
    // The piece is moved without telling the record. The two frames let the record take over the
    // new pose, which is what the restart then reads.
    plant->transform().SetPositionAndRotation(Vec3(3.f, 0.f, -4.f), turned);
    game.Frames(2);
  }
  StockGame& game = Restart({.defaultDisplays = {}, .defaultFurniture = {{PLANT, Vec3(2.f, 0.f, 1.f)}}});
  // Fetched before Start, because starting from a save switches the scene's piece off and builds
  // another from the record. Both exist afterwards, so the test can tell them apart.
  Furniture* scenePlant = game.defaultFurniture[0];
  game.Start();
  EXPECT_FALSE(scenePlant->gameObject().activeSelf()) << "a saved game replaces the scene's pieces";
  Furniture* plant = game.furniture->FurnitureAt(0);
  ASSERT_NE(plant, nullptr);
  EXPECT_NE(plant, scenePlant);
  EXPECT_TRUE(plant->GetRigidbody()->isKinematic());
  EXPECT_FALSE(plant->GetFurnitureData().isThrown);
  EXPECT_NEAR(glm::distance(plant->transform().Position(), Vec3(3.f, 0.f, -4.f)), 0.f, 1e-5f);
  // Turning by one rotation and back by the other leaves the difference between them, whose angle
  // is near zero when the two agree.
  EXPECT_NEAR(glm::angle(plant->transform().Rotation() * glm::inverse(turned)), 0.f, 1e-3f);
}

TEST_F(FurnitureTest, TheStoresOwnPiecesSavedWithoutAnIdGetTheirPieceBack) {
  const GameOptions options{.defaultDisplays = {}, .defaultFurniture = {{PLANT, Vec3(2.f, 0.f, 1.f)}}};
  {
    StockGame& game = Game(options);
    game.Frames(2);
  }
  // As a store first saved with a catalogue that lacked the piece recorded it.
  ASSERT_EQ(g->save->Progression.FurnitureDataList.size(), 1u);
  // Edited before Restart, which loads from this save. The record keeps its place and pose and
  // lacks just the id, so the game has to find out which of the store's own pieces it stands for
  // and write the id back.
  g->save->Progression.FurnitureDataList[0].furnitureID = -1;
  StockGame& game = Restart(options);
  game.Start();
  EXPECT_EQ(game.save->Progression.FurnitureDataList[0].furnitureID, PLANT);
  ASSERT_NE(game.furniture->FurnitureAt(0), nullptr);
  EXPECT_NEAR(glm::distance(game.furniture->FurnitureAt(0)->transform().Position(), Vec3(2.f, 0.f, 1.f)), 0.f, 1e-4f);
}

TEST_F(FurnitureTest, PickingUpTakesThePieceOutOfPhysicsAndSettingItDownPlacesIt) {
  StockGame& game = Game({.defaultDisplays = {}, .defaultFurniture = {{PLANT, Vec3(0.f, 0.f, -1.2f)}}});
  Furniture* plant = game.defaultFurniture[0];
  EXPECT_EQ(plant->GetInteractionText(), "Hold to pick up");
  EXPECT_TRUE(plant->HoldToInteract());
  EXPECT_TRUE(plant->Interact());
  EXPECT_EQ(game.hold->HeldTransform(), &plant->transform());
  EXPECT_FALSE(plant->CollidersEnabled());
  for (Collider* c : plant->colliderArray) EXPECT_FALSE(c->enabled());
  // While it is carried the piece counts as thrown. A record in that state is restored loose, not
  // fixed in mid-air where the hands happened to be.
  EXPECT_TRUE(plant->GetFurnitureData().isThrown);

  // The argument is the new thrown state: false turns the colliders on and marks the piece as
  // placed in one step.
  plant->EnableColliders(false);
  EXPECT_TRUE(plant->CollidersEnabled());
  EXPECT_FALSE(plant->GetFurnitureData().isThrown);
}

TEST_F(FurnitureTest, DiscardingTakesThePieceOutOnceAndResetsIt) {
  StockGame& game = Game({.defaultDisplays = {}});
  Furniture* kept = Deliver(PLANT, Vec3(-3.f, 0.f, 0.f));
  Furniture* plant = Deliver(PLANT, Vec3(3.f, 0.f, 0.f));
  // Colliders off and a scale of zero put the piece into a state unfit for reuse, so the checks
  // below can show that discarding restores it. The pool hands out the same object again, and
  // whatever is not reset would turn up in the next delivery.
  plant->DisableColliders();
  plant->transform().localScale = Vec3(0.f);
  plant->Discard();
  EXPECT_FALSE(plant->gameObject().activeSelf());
  ASSERT_EQ(game.save->Progression.FurnitureDataList.size(), 1u);
  // Removing a record moves the later ones forward, so an index kept from before a discard may now
  // name another piece.
  EXPECT_EQ(game.furniture->FurnitureAt(0), kept);
  plant->Discard();
  EXPECT_EQ(game.save->Progression.FurnitureDataList.size(), 1u) << "an inactive piece is not removed twice";
  EXPECT_TRUE(plant->CollidersEnabled());
  EXPECT_EQ(plant->transform().localScale, Vec3(1.f));
  EXPECT_EQ(plant->gameObject().layer(), game.world.layers().NameToLayer(LayerNames::Furniture));
  Furniture* again = Deliver(PLANT, Vec3(0.f, 0.f, 4.f));
  EXPECT_EQ(again, plant) << "the pool hands the piece out again";
  EXPECT_EQ(game.save->Progression.FurnitureDataList.size(), 2u);
}

TEST_F(FurnitureTest, AFridgeDiscardedWithItsDoorOpenComesBackClosed) {
  StockGame& game = Game({.defaultDisplays = {}});
  // The cast shows that the pool built an animated piece, and the test needs that type to open the
  // door.
  auto* fridge = dynamic_cast<AnimatedFurniture*>(Deliver(FRIDGE, Vec3(0.f, 0.f, -3.f)));
  ASSERT_NE(fridge, nullptr);
  EXPECT_TRUE(fridge->IsAnimatable());
  fridge->OpenAnimation();
  game.Seconds(0.5f);
  EXPECT_TRUE(fridge->IsOpen());
  Transform* door = fridge->transform().Find("Door");
  EXPECT_GT(glm::angle(door->localRotation), 1.f);
  fridge->Discard();
  auto* again = dynamic_cast<AnimatedFurniture*>(Deliver(FRIDGE, Vec3(0.f, 0.f, -3.f)));
  // The closed door proves something only if this is the same object; a newly built fridge would
  // be closed anyway.
  ASSERT_EQ(again, fridge);
  EXPECT_FALSE(again->IsOpen());
  EXPECT_NEAR(glm::angle(door->localRotation), 0.f, 1e-3f);
}

TEST_F(FurnitureTest, ADiscardedDisplayLeavesTheSaveWithItsProducts) {
  StockGame& game = Game({.defaultDisplays = {{SHELF, Vec3(0.f, 0.f, -1.5f)}, {SHELF, Vec3(2.f, 0.f, -1.5f)}}});
  Display* shelf = game.displays->DisplayAt(0);
  Display* other = game.displays->DisplayAt(1);
  game.Stock(shelf->displaySlotArray[0], P(FLAKES), 4);
  game.Stock(game.Slot(1, 0), P(MINTS), 1);
  // Counted after stocking, so the four flakes are out of the pool at this point. Discarding the
  // shelf must return exactly these four.
  const std::size_t freeBefore = game.world.pool().FreeCount(*P(FLAKES).product);
  shelf->GetFurniture()->Discard();
  EXPECT_EQ(game.world.pool().FreeCount(*P(FLAKES).product), freeBefore + 4);
  ASSERT_EQ(game.save->Progression.DisplayDataList.size(), 1u);
  // The second shelf moves up to index 0 and keeps its mints, which are then the one product still
  // available. No list may go on pointing at a slot of the shelf that is gone.
  EXPECT_EQ(game.displays->DisplayAt(0), other);
  EXPECT_THAT(game.displays->GetAvailableProductList(), ::testing::ElementsAre(MINTS));
  EXPECT_THAT(game.displays->SlotsOfProduct(FLAKES), IsEmpty());
  EXPECT_THAT(game.save->Progression.FurnitureDataList, IsEmpty());
  EXPECT_TRUE(shelf->displaySlotArray[0]->IsEmpty());
}

TEST_F(FurnitureTest, TheBinRecyclesLoosePiecesButNotPlacedOnes) {
  StockGame& game = Game({.defaultDisplays = {}, .defaultFurniture = {{PLANT, Vec3(4.f, 0.f, 0.f)}}});
  game.AddBin(Vec3(0.f, 0.f, -3.f));
  Furniture* placed = game.defaultFurniture[0];
  // Placed pieces may stand right beside a bin, so touching it must not be enough to be recycled.
  placed->transform().SetPosition(Vec3(0.5f, 0.f, -3.f));  // standing against the bin, placed
  Furniture* loose = Deliver(PLANT, Vec3(-0.1f, 1.2f, -3.f));
  // A piece that counts as placed is kept even when physics drops it onto the bin.
  game.AddBin(Vec3(3.f, 0.f, -3.f));
  Furniture* settled = Deliver(PLANT, Vec3(3.f, 1.2f, -3.f));
  // Marks the piece as placed while it still hangs above the bin. It falls all the same, as the
  // height check shows, so what saves it is the mark and not a missed contact.
  settled->EnableColliders(false);
  game.Seconds(1.5f);
  EXPECT_TRUE(settled->gameObject().activeSelf());
  EXPECT_LT(settled->transform().Position().y, 1.f) << "it did land on the bin";
  EXPECT_FALSE(loose->gameObject().activeSelf());
  ASSERT_NE(game.LastMessage(), nullptr);
  EXPECT_EQ(game.LastMessage()->message, "Item recycled");
  EXPECT_EQ(game.LastMessage()->color, Colors::White);
  EXPECT_TRUE(placed->gameObject().activeSelf());
  ASSERT_EQ(game.save->Progression.FurnitureDataList.size(), 2u);
  EXPECT_EQ(game.furniture->FurnitureAt(0), placed);
  // The records were placed, loose, settled. With the loose one gone, the settled piece moves from
  // index 2 to 1.
  EXPECT_EQ(game.furniture->FurnitureAt(1), settled);
}

TEST_F(FurnitureTest, RecordsThatCannotBeBuiltAreKept) {
  { Game({.defaultDisplays = {}}); }
  auto& list = g->save->Progression.FurnitureDataList;
  // A record that cannot be built keeps its place in the list and has no piece, so the indexes of
  // the others still match. Dropping it would lose the player's furniture for good if the
  // catalogue knew the id again later.
  list.push_back(FurnitureData{777, false, Vec3(0.f), Quat(0.f, 0.f, 0.f, 0.f)});  // unknown to the catalogue
  list.push_back(FurnitureData{SHELF, false, Vec3(0.f), Quat(1.f, 0.f, 0.f, 0.f)});  // a display's id
  list.push_back(FurnitureData{PLANT, true, Vec3(1.f, 0.f, 1.f), Quat(0.f, 0.f, 0.f, 0.f)});
  StockGame& game = Restart({.defaultDisplays = {}});
  game.Start();
  EXPECT_EQ(game.save->Progression.FurnitureDataList.size(), 3u);
  EXPECT_EQ(game.furniture->FurnitureAt(0), nullptr);
  EXPECT_EQ(game.furniture->FurnitureAt(1), nullptr);
  ASSERT_NE(game.furniture->FurnitureAt(2), nullptr);
  // The saved quaternion is all zeros, which is no rotation at all; the piece gets the identity
  // instead.
  EXPECT_EQ(game.furniture->FurnitureAt(2)->transform().Rotation(), Quat(1.f, 0.f, 0.f, 0.f));
}

TEST_F(FurnitureTest, ACarriedPieceIsSetDownOnTheFloorTurnedToARightAngle) {
  const struct {
    float yaw, snapped;
  } snaps[] = {{0.f, 0.f}, {44.9f, 0.f}, {45.f, 90.f}, {134.9f, 90.f}, {135.f, 180.f}, {225.f, -90.f}, {300.f, -90.f}, {315.f, 0.f}};
  // The yaw is rounded to the nearest quarter turn, halves upwards, and then brought into the
  // range up to 180: 44.9 gives 0, 45 gives 90, 225 goes to 270 and so to -90, and 315 goes to 360
  // and so to 0.
  for (const auto& c : snaps) EXPECT_EQ(FurnitureInteraction::SnapYaw(c.yaw), c.snapped) << c.yaw;

  StockGame& game = Game({.defaultDisplays = {}, .defaultFurniture = {{PLANT, Vec3(0.f, 0.f, -1.2f)}}});
  game.AddFloor();
  Furniture* plant = game.defaultFurniture[0];
  // A crooked start: 100 snaps to 90 when the piece is picked up, and one turn by RotateFurniture
  // adds 90, which gives the 180 checked at the end.
  plant->transform().SetRotation(QuatFromYaw(100.f));
  // Looking down puts the aim on the floor, where the piece can be set down.
  game.Look(-30.f);
  game.interaction->SetInteractable(plant);
  game.interaction->Interact();
  EXPECT_EQ(game.furnitureInteraction->GetFurniture(), plant);
  EXPECT_TRUE(game.interaction->InInteraction());
  EXPECT_FLOAT_EQ(game.furnitureInteraction->PlacingYaw(), 90.f);
  game.furnitureInteraction->RotateFurniture();
  game.Frames(10);

  game.furnitureInteraction->PlaceFurniture();
  game.Seconds(0.5f);
  EXPECT_FALSE(game.interaction->InInteraction());
  EXPECT_FALSE(game.hold->IsHolding());
  EXPECT_TRUE(plant->GetRigidbody()->isKinematic());
  EXPECT_FALSE(plant->GetFurnitureData().isThrown);
  EXPECT_TRUE(plant->CollidersEnabled());
  EXPECT_NEAR(plant->transform().Position().y, 0.f, 1e-4f) << "it stands on the floor";
  EXPECT_NEAR(glm::angle(plant->transform().Rotation() * glm::inverse(QuatFromYaw(180.f))), 0.f, 1e-3f);
  game.Frames(2);
  EXPECT_NEAR(game.save->Progression.FurnitureDataList[0].pos.y, 0.f, 1e-4f);
}

TEST_F(FurnitureTest, ACarriedPieceThrownAtTheBinIsRecycled) {
  StockGame& game = Game({.defaultDisplays = {}, .defaultFurniture = {{PLANT, Vec3(0.f, 0.f, -1.2f)}}});
  game.AddFloor();
  TrashBin* bin = game.AddBin(Vec3(-2.2f, 0.f, 0.f));
  Furniture* plant = game.defaultFurniture[0];
  game.interaction->SetInteractable(plant);
  game.interaction->Interact();
  // The angle to a point 1.2 below the eye and 2.2 away, about 28.6 degrees down, with a quarter
  // turn towards the bin at negative x.
  game.Look(-glm::degrees(std::atan(1.2f / 2.2f)), 90.f);
  game.Frames(2);
  // The throw depends on the bin that is being aimed at, so a wrong aim should fail here and not
  // two seconds later at the missing message.
  ASSERT_EQ(game.furnitureInteraction->CurrentTrashBin(), bin);
  game.furnitureInteraction->ThrowFurniture();
  // The hands are free as soon as the piece is thrown; recycling follows later, once it has
  // reached the bin.
  EXPECT_FALSE(game.interaction->InInteraction());
  EXPECT_TRUE(plant->GetFurnitureData().isThrown);
  game.Seconds(2.f);
  EXPECT_FALSE(plant->gameObject().activeSelf());
  EXPECT_TRUE(game.save->Progression.FurnitureDataList.empty());
  ASSERT_NE(game.LastMessage(), nullptr);
  EXPECT_EQ(game.LastMessage()->message, "Item recycled");
}

TEST_F(FurnitureTest, ACarriedDisplayKeepsItsProductsButOffersNoSlotUntilItIsPlacedAgain) {
  StockGame& game = Game({.defaultDisplays = {{SHELF, Vec3(0.f, 0.f, -1.2f)}}});
  game.AddFloor();
  Display* shelf = game.displays->DisplayAt(0);
  DisplaySlot* slot = shelf->displaySlotArray[0];
  game.Stock(slot, P(FLAKES), 3);
  ASSERT_THAT(game.displays->SlotsOfProduct(FLAKES), ::testing::ElementsAre(slot));

  game.interaction->SetInteractable(shelf->GetFurniture());
  game.interaction->Interact();
  game.Frames(2);
  // The shelf is withdrawn as a whole while its slots keep their contents. The product list has to
  // leave it out, or customers would walk to a shelf in the player's hands.
  EXPECT_FALSE(shelf->IsAvailable());
  EXPECT_THAT(game.displays->SlotsOfProduct(FLAKES), IsEmpty()) << "customers are not sent to a carried shelf";
  EXPECT_EQ(slot->GetProductCount(), 3) << "its products travel with it";
  PlacingMode* ghost = game.furnitureInteraction->GetPlacingMode();
  ASSERT_NE(ghost, nullptr);
  EXPECT_TRUE(ghost->gameObject().activeInHierarchy());
  EXPECT_EQ(ghost->transform().Parent(), nullptr) << "the ghost leaves the piece while it is carried";

  game.Look(-35.f);
  game.Seconds(0.5f);
  ASSERT_TRUE(ghost->CanBePlaced());
  // Copied before placing, because the ghost then returns under the shelf and travels with it. Its
  // later position would say nothing about where the shelf was meant to go.
  const Vec3 at = ghost->transform().Position();
  game.furnitureInteraction->PlaceFurniture();
  // Usable in the same frame, not once the glide is over.
  EXPECT_TRUE(shelf->IsAvailable());
  EXPECT_THAT(game.displays->SlotsOfProduct(FLAKES), ::testing::ElementsAre(slot));
  EXPECT_FALSE(ghost->gameObject().activeSelf());
  EXPECT_EQ(ghost->transform().Parent(), &shelf->transform());
  game.Seconds(0.4f);
  EXPECT_NEAR(glm::distance(shelf->transform().Position(), at), 0.f, 1e-4f) << "it glides onto the ghost";
  EXPECT_EQ(slot->GetProductCount(), 3);
  EXPECT_FALSE(shelf->GetDisplayData().isThrown);
}

TEST_F(FurnitureTest, TheGhostIsRedWhileAnotherPieceOverlapsItAndGreenOnceItLeaves) {
  StockGame& game = Game({.defaultDisplays = {{SHELF, Vec3(1.5f, 0.f, -3.f)}},
                          .defaultFurniture = {{PLANT, Vec3(0.f, 0.f, -1.2f)}}});
  game.AddFloor();
  Furniture* plant = game.defaultFurniture[0];
  game.interaction->SetInteractable(plant);
  game.interaction->Interact();
  PlacingMode* ghost = game.furnitureInteraction->GetPlacingMode();
  ASSERT_NE(ghost, nullptr);
  // The downward angle at which the line of sight meets the floor 3 m away: eye height over
  // distance. It is used again at the end to return to the same clear spot.
  const float toFloor = -glm::degrees(std::atan(kEyeHeight / 3.f));
  game.Look(toFloor);  // the floor 3 m ahead, clear
  game.Seconds(0.6f);
  EXPECT_TRUE(ghost->CanBePlaced());
  EXPECT_EQ(ghost->CurrentColor(), PlacingMode::GREEN_COLOR);
  // The floor just in front of the shelf's back panel (which stands 0.2 to 0.4 behind its pivot).
  const Vec3 front(1.5f, 0.f, -3.1f);
  // The same sum for a point off to the side. Its distance is the square root of 1.5² + 3.1²,
  // about 3.44, and the turn is about 25.8 degrees towards positive x, for which the yaw is
  // negative.
  game.Look(-glm::degrees(std::atan(kEyeHeight / glm::length(front))), -glm::degrees(std::atan(front.x / -front.z)));
  game.Seconds(0.6f);
  EXPECT_FALSE(ghost->CanBePlaced());
  // The floor is still a valid surface, so the red comes from the overlap alone, with exactly one
  // collider in the set. Both conditions have to hold before a piece may be placed.
  EXPECT_TRUE(ghost->placedOnCorrectSurface);
  EXPECT_EQ(ghost->colliderHashSet.size(), 1u);
  EXPECT_EQ(ghost->CurrentColor(), PlacingMode::RED_COLOR);
  game.furnitureInteraction->PlaceFurniture();
  EXPECT_EQ(game.furnitureInteraction->GetFurniture(), plant) << "a red ghost takes nothing";
  // Looking away must take the shelf's collider out of the set again; one left behind would keep
  // the ghost red for good.
  game.Look(toFloor);
  game.Seconds(0.6f);
  EXPECT_TRUE(ghost->CanBePlaced());
  EXPECT_EQ(ghost->CurrentColor(), PlacingMode::GREEN_COLOR);
}

TEST_F(FurnitureTest, WalkersGoRoundAPieceAgainOnlyOnceItHasStoodPlacedForAMoment) {
  StockGame& game = Game({.defaultDisplays = {}, .defaultFurniture = {{PLANT, Vec3(0.f, 0.f, -1.2f)}}});
  game.AddFloor();
  Furniture* plant = game.defaultFurniture[0];
  auto* obstacle = plant->gameObject().AddComponent<NavMeshObstacle>(Vec3(0.f, 0.4f, 0.f), Vec3(0.4f, 0.8f, 0.4f));
  game.Look(-35.f);
  // Picking up includes a wait of 0.4 s, longer than the 0.3 s delay. An obstacle that is still
  // off afterwards was therefore not just waiting for its turn.
  auto carry = [&] {
    game.interaction->SetInteractable(plant);
    game.interaction->Interact();
    game.Seconds(0.4f);
  };
  carry();
  EXPECT_FALSE(obstacle->enabled()) << "picked up: no longer in the walkers' way";
  game.furnitureInteraction->PlaceFurniture();
  game.Seconds(0.25f);
  EXPECT_FALSE(obstacle->enabled());
  // 0.25 + 0.1 = 0.35 s after placing, just past the delay of 0.3 s, while the check before it
  // fell just short.
  game.Seconds(0.1f);
  EXPECT_TRUE(obstacle->enabled()) << "0.3 s after placing";

  // Picked up again before the 0.3 s are over: it stays out of the walkers' surface.
  carry();
  game.furnitureInteraction->PlaceFurniture();
  game.Seconds(0.1f);
  // Picked up 0.1 s after placing, with the switch-on still to come. By the check below about 1 s
  // has passed since the placing, so a delay that was not called off would have put the obstacle
  // back under a carried piece.
  carry();
  game.Seconds(0.5f);
  EXPECT_FALSE(obstacle->enabled());
  game.furnitureInteraction->ThrowFurniture();
  EXPECT_FALSE(game.interaction->InInteraction());
  game.Seconds(0.35f);
  EXPECT_TRUE(obstacle->enabled()) << "0.3 s after throwing";
}

TEST_F(FurnitureTest, AThrowIntoAWallIsRefusedAndThePieceStaysInHandWithItsGhost) {
  StockGame& game = Game({.defaultDisplays = {}, .defaultFurniture = {{PLANT, Vec3(0.f, 0.f, -1.2f)}}});
  game.AddFloor();
  Furniture* plant = game.defaultFurniture[0];
  game.interaction->SetInteractable(plant);
  game.interaction->Interact();
  GameObject* wall = game.world.CreateObject("Wall");
  wall->SetLayer(game.world.layers().NameToLayer(LayerNames::Wall));
  // The wall is 0.2 thick, so its near face is 0.8 ahead, and at 3 high it stands from the floor
  // to well above the eye.
  wall->transform.localPosition = Vec3(0.f, 1.5f, -0.9f);
  wall->AddComponent<BoxCollider>(Vec3(6.f, 3.f, 0.2f));
  // Narrowed to the wall's layer, so the wall is what the hold finds in the way and nothing else
  // in the scene can cause the refusal.
  game.hold->interactionLayer = game.world.layers().Mask({LayerNames::Wall});
  game.Frames(3);
  game.furnitureInteraction->ThrowFurniture();
  ASSERT_NE(game.LastMessage(), nullptr);
  EXPECT_EQ(game.LastMessage()->message, "Can't throw here!");
  EXPECT_EQ(game.LastMessage()->color, Colors::Red);
  // A refused throw changes nothing: the piece is still held and its ghost still shown, so the
  // player can turn round and try again.
  EXPECT_EQ(game.furnitureInteraction->GetFurniture(), plant);
  EXPECT_TRUE(game.hold->IsHolding());
  EXPECT_TRUE(game.furnitureInteraction->GetPlacingMode()->gameObject().activeSelf());
}

}  // namespace
}  // namespace tb::stocktest
