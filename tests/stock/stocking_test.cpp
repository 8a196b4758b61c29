// Stocking from a held box: aiming, placing and taking with every refusal, the fridge door,
// throwing, the trash bin, and the box's screens.
#include <cmath>

#include "platform/render/TextMesh.h"
#include "stock/BoxInfoUI.h"
#include "stock/BoxInteractionUI.h"
#include "stock/StockFixture.h"

namespace tb::stocktest {
namespace {

using ::testing::IsEmpty;

// Pitch from the eye down to slot 1 of a display 1.5 m ahead (slot 0 is straight ahead).
const float kSlot1Pitch = -glm::degrees(std::atan((kEyeHeight - 1.0f) / 1.4f));

// Drives stocking from a held box through the game's own components and checks the box, slot,
// messages, save and screens after each step. The common path is to create a box, pick it up, open
// it, wait for the lid, let frames run so that the aim finds a slot or bin, and then place, take
// or throw. Placing and taking are repetitions: one call begins them, passing frames move the
// units, and a refusal, a stop or running out of units ends them. Tests therefore have to advance
// time between an action and its check, except where an effect is expected within the call itself.
class StockingTest : public StockTest {
 protected:
  // Returns a game that is already started, so objects which a test creates afterwards join a
  // running world and often need a frame before they are checked.
  StockGame& Game(GameOptions options = {}) {
    StockGame& game = NewGame(options);
    game.Start();
    return game;
  }
  // Picks a box up, opens it and waits for the lid.
  Box* HoldOpenBox(StockGame& game, const ProductSO* product, BoxSize size) {
    Box* box = game.NewBox(product, size);
    game.PickUp(box);
    game.boxInteraction->OpenBox();
    // The extra 0.05 s carries the wait safely past the end of the lid's opening time, so placing
    // and taking are not tried with the lid still moving.
    game.Seconds(kLidOpenSeconds + 0.05f);
    return box;
  }
  // Checks only the latest message, so a later one would hide the refusal. A failed assertion here
  // leaves this helper alone, and the calling test goes on.
  static void ExpectRefusal(const StockGame& game, const std::string& message) {
    const OnDisplayMessageEventArgs* last = game.LastMessage();
    ASSERT_NE(last, nullptr) << "expected " << message;
    EXPECT_EQ(last->message, message);
    EXPECT_EQ(last->color, Colors::Red);
    EXPECT_GE(game.Played(AudioName::Error), 1) << message;
  }
};

TEST_F(StockingTest, AnOpenBoxAimsAtTheSlotInViewAClosedOneDoesNot) {
  StockGame& game = Game();
  Box* box = game.NewBox(&P(FLAKES), BoxSize::_20x20x20);
  game.PickUp(box);
  EXPECT_EQ(game.boxInteraction->GetBox(), box);
  EXPECT_TRUE(game.interaction->InInteraction());
  game.Frames(2);
  EXPECT_EQ(game.boxInteraction->CurrentDisplaySlot(), nullptr) << "a closed box aims at no slot";

  game.boxInteraction->OpenBox();
  game.Frames(2);
  EXPECT_EQ(game.boxInteraction->CurrentDisplaySlot(), game.Slot(0, 0));
  EXPECT_TRUE(game.Slot(0, 0)->OutlineEnabled()) << "the empty slot aimed at is outlined";
  // The aim is worked out as frames pass, so each turn of the head is followed by two frames
  // before the slot is read.
  game.Look(kSlot1Pitch);
  game.Frames(2);
  EXPECT_EQ(game.boxInteraction->CurrentDisplaySlot(), game.Slot(0, 1));
  EXPECT_FALSE(game.Slot(0, 0)->OutlineEnabled());
  game.Look(70.f);
  game.Frames(2);
  EXPECT_EQ(game.boxInteraction->CurrentDisplaySlot(), nullptr);

  game.Look(0.f);
  game.Frames(2);
  // No frame runs between this call and the checks, so closing must drop the slot and its outline
  // at once rather than on the next update.
  game.boxInteraction->CloseBox();
  EXPECT_EQ(game.boxInteraction->CurrentDisplaySlot(), nullptr) << "closing the box lets go of the slot";
  EXPECT_FALSE(game.Slot(0, 0)->OutlineEnabled());
}

TEST_F(StockingTest, HoldingPlaceFillsTheSlotEveryStepUntilItIsFull) {
  StockGame& game = Game();
  Box* box = HoldOpenBox(game, &P(FLAKES), BoxSize::_20x20x20);
  game.Frames(1);
  DisplaySlot* slot = game.Slot(0, 0);
  ASSERT_EQ(game.boxInteraction->CurrentDisplaySlot(), slot);

  // This call only begins the repetition. The listener is attached after it and still hears all
  // ten units, so the first one is placed in a later frame, not inside the call.
  game.boxInteraction->CheckForPlaceItem();
  std::vector<double> placedAt;
  // The handler writes to placedAt by reference. The handle is declared after the vector and so is
  // destroyed before it.
  auto placed = game.boxInteraction->OnProductPlaced.Scoped([&] { placedAt.push_back(game.world.time().time); });
  // The loop ends when the repetition stops itself; 120 frames is only a bound in case it never
  // does.
  for (int frame = 0; frame < 120 && game.boxInteraction->HoldingToPlace(); ++frame) game.Frames(1);

  ASSERT_EQ(placedAt.size(), 10u);
  for (std::size_t i = 1; i < placedAt.size(); ++i)
    EXPECT_NEAR(placedAt[i] - placedAt[i - 1], BoxInteraction::TIME_FOR_PLACE_TAKE, 1e-3) << i;
  EXPECT_EQ(slot->GetProductCount(), 10);
  EXPECT_TRUE(slot->IsFull());
  // The box began with 24 units and the slot holds 10, which leaves 14. The try after the tenth
  // unit meets the full slot, which gives the refusal and ends the repetition.
  EXPECT_EQ(box->GetProductCount(), 14);
  EXPECT_FALSE(game.boxInteraction->HoldingToPlace());
  ExpectRefusal(game, "Display Full!");
  EXPECT_FALSE(slot->OutlineEnabled());
  // Ten units of one product make a single entry in the list.
  EXPECT_THAT(game.displays->GetAvailableProductList(), ::testing::ElementsAre(FLAKES));
}

TEST_F(StockingTest, PlacingRefusalsChangeNothing) {
  const struct {
    const char* name;
    int boxProduct;
    BoxSize size;
    int slotProduct;  // -1: empty slot
    int slotCount;
    const char* message;
  } cases[] = {
      {"a frozen product on a shelf", PEAS, BoxSize::_15x15x15, -1, 0, "Can only display in Freezer!"},
      {"a chilled product on a shelf", MILK, BoxSize::_20x20x10, -1, 0, "Can only display in Fridge!"},
      {"another product on the slot", RINGS, BoxSize::_20x20x20, FLAKES, 3, "Product type doesn't match!"},
      {"a full slot", FLAKES, BoxSize::_20x20x20, FLAKES, 10, "Display Full!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StockGame& game = Game();
    DisplaySlot* slot = game.Slot(0, 0);
    // A slotProduct of -1 skips the stocking and is also the product ID an empty slot reports, so
    // the same field serves as the expected value at the end of the loop.
    if (c.slotProduct >= 0) game.Stock(slot, P(c.slotProduct), c.slotCount);
    Box* box = HoldOpenBox(game, &P(c.boxProduct), c.size);
    // The count is read before the attempt, so the check holds for whatever number of units fits
    // each box size.
    const int boxCount = box->GetProductCount();
    game.boxInteraction->CheckForPlaceItem();
    game.Frames(2);
    ExpectRefusal(game, c.message);
    EXPECT_FALSE(game.boxInteraction->HoldingToPlace()) << "the repetition stops";
    EXPECT_EQ(box->GetProductCount(), boxCount);
    EXPECT_EQ(slot->GetProductCount(), c.slotCount);
    EXPECT_EQ(slot->ProductID(), c.slotProduct);
  }
}

TEST_F(StockingTest, PlacingTheLastUnitStopsWithoutAMessage) {
  StockGame& game = Game({.withUi = true});
  auto* screen = game.world.CreateObject("BoxInteractionUI")->AddComponent<BoxInteractionUI>();
  game.Frames(1);
  Box* box = HoldOpenBox(game, &P(PEAS), BoxSize::_15x15x15);
  // The freezer product goes to a freezer.
  GameObject* freezer = game.world.pool().Spawn(catalogue.FurnitureTemplate(FREEZER), Vec3(0.f, 0.f, -1.5f), Quat(1.f, 0.f, 0.f, 0.f));
  // The default shelf is moved 10 m aside so that the freezer, spawned 1.5 m ahead, is what the
  // player looks at.
  game.displays->DisplayAt(0)->transform().SetPosition(Vec3(10.f, 0.f, 0.f));
  freezer->GetComponent<Display>()->Setup();
  freezer->GetComponent<Furniture>()->EnableColliders(false);
  // With its colliders off nothing would hold the furniture up, so the body is made kinematic to
  // keep it where it was spawned.
  freezer->GetComponent<Furniture>()->GetRigidbody()->SetKinematic(true);
  game.Frames(2);
  ASSERT_NE(game.boxInteraction->CurrentDisplaySlot(), nullptr);
  // Clearing the messages here makes the empty list below speak for the placing alone, not for the
  // setup.
  game.messages.clear();
  game.boxInteraction->CheckForPlaceItem();
  game.Seconds(1.f);
  EXPECT_TRUE(box->IsEmpty());
  // A box that gives up its last unit also forgets its product and can then take another one of
  // the right size.
  EXPECT_EQ(box->ProductID(), -1);
  EXPECT_FALSE(game.boxInteraction->HoldingToPlace());
  EXPECT_THAT(game.messages, IsEmpty());
  EXPECT_EQ(screen->MessageText(), "Box: <color=red>Empty</color>!");
  EXPECT_FALSE(screen->PlaceShown()) << "an empty box offers no place button";
  EXPECT_TRUE(screen->TakeShown());
}

TEST_F(StockingTest, TakingIntoABoxAndItsRefusals) {
  const struct {
    const char* name;
    int boxProduct;  // -1: an empty box
    BoxSize size;
    int takeOutOfBox;  // units removed from the box first
    const char* message;
  } refusals[] = {
      {"a full box", FLAKES, BoxSize::_20x20x20, 0, "Box is full!"},
      {"another product in the box", RINGS, BoxSize::_20x20x20, 1, "Product type doesn't match!"},
      {"an empty box of another size", -1, BoxSize::_8x8x8, 0, "Box size incorrect!"},
  };
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.name);
    StockGame& game = Game();
    DisplaySlot* slot = game.Slot(0, 0);
    game.Stock(slot, P(FLAKES), 4);
    // The -1 must become a null product before P() is reached, since it is a marker and not a
    // product to look up.
    Box* box = HoldOpenBox(game, c.boxProduct < 0 ? nullptr : &P(c.boxProduct), c.size);
    // Taking one unit out leaves room in the box, so the mismatch of products is reported and not
    // a full box. The removed unit is handed back through ReturnProduct.
    for (int i = 0; i < c.takeOutOfBox; ++i) ReturnProduct(box->RemoveProduct());
    const int boxCount = box->GetProductCount();
    game.boxInteraction->CheckForTakeItem();
    game.Frames(2);
    ExpectRefusal(game, c.message);
    EXPECT_FALSE(game.boxInteraction->HoldingToTake());
    EXPECT_EQ(box->GetProductCount(), boxCount);
    EXPECT_EQ(slot->GetProductCount(), 4);
  }

  // An empty box of the product's size takes the units, the last one ending the repetition.
  StockGame& game = Game();
  DisplaySlot* slot = game.Slot(0, 0);
  game.Stock(slot, P(FLAKES), 3);
  // The box has no product of its own, so it takes on the slot's product with the first unit. Its
  // size must fit that product, as the last refusal above shows.
  Box* box = HoldOpenBox(game, nullptr, BoxSize::_20x20x20);
  game.messages.clear();
  game.boxInteraction->CheckForTakeItem();
  game.Seconds(1.f);
  EXPECT_EQ(box->ProductID(), FLAKES);
  EXPECT_EQ(box->GetProductCount(), 3);
  EXPECT_TRUE(slot->IsEmpty());
  // The sold-out tag shows its empty face and counts no unit left.
  EXPECT_FALSE(slot->priceTag->ProductInfoShown());
  EXPECT_EQ(slot->priceTag->CountText(), "0");
  // The tag may have no text mesh, so the drawn text is compared only when there is one.
  if (slot->priceTag->countText) {
    EXPECT_EQ(slot->priceTag->countText->text, "0");
  }
  EXPECT_TRUE(slot->OutlineEnabled()) << "the emptied slot outlines itself";
  EXPECT_FALSE(game.boxInteraction->HoldingToTake());
  EXPECT_THAT(game.messages, IsEmpty());
  EXPECT_THAT(game.displays->GetAvailableProductList(), IsEmpty());
  // The saved record follows the box while it is being filled; no explicit save is needed for the
  // count to reach the progression data.
  EXPECT_EQ(game.save->Progression.BoxDataList[0].productCount, 3);
}

TEST_F(StockingTest, TheFridgeDoorFollowsTheAimAcrossItsSlots) {
  StockGame& game = Game({.defaultDisplays = {{FRIDGE, Vec3(0.f, 0.f, -1.5f)}}});
  // The cast gives null for furniture that is not animated, so the assertion also proves that the
  // display is of the kind with a door.
  auto* fridge = dynamic_cast<AnimatedFurniture*>(game.displays->DisplayAt(0)->GetFurniture());
  ASSERT_NE(fridge, nullptr);
  // Looking up before the box is opened keeps the fridge out of the aim, so the door is still shut
  // when the check below runs.
  game.Look(70.f);
  HoldOpenBox(game, &P(MILK), BoxSize::_20x20x10);
  EXPECT_FALSE(fridge->IsOpen());

  game.Look(0.f);
  game.Frames(2);
  EXPECT_TRUE(fridge->IsOpen());
  EXPECT_EQ(fridge->furnitureAnimation->currentClip(), AnimatedFurniture::ANIMATION_OPEN);
  game.Look(kSlot1Pitch);
  game.Frames(2);
  ASSERT_EQ(game.boxInteraction->CurrentDisplaySlot(), game.Slot(0, 1));
  EXPECT_TRUE(fridge->IsOpen()) << "another slot of the same fridge keeps the door open";
  // The clip must still be the opening one: closing and reopening between two slots of one fridge
  // would show here.
  EXPECT_EQ(fridge->furnitureAnimation->currentClip(), AnimatedFurniture::ANIMATION_OPEN);

  // Placing works through the open door.
  game.boxInteraction->CheckForPlaceItem();
  game.Frames(2);
  // Stopping after two frames leaves exactly one unit placed, because the next step of the
  // repetition is not yet due.
  game.boxInteraction->StopPlaceItem();
  EXPECT_EQ(game.Slot(0, 1)->GetProductCount(), 1);

  game.Look(70.f);
  game.Frames(2);
  EXPECT_FALSE(fridge->IsOpen()) << "aiming away closes the door";
  EXPECT_EQ(fridge->furnitureAnimation->currentClip(), AnimatedFurniture::ANIMATION_CLOSE);
}

TEST_F(StockingTest, ARefusedThrowKeepsTheBoxInHand) {
  StockGame& game = Game({.defaultDisplays = {}});
  GameObject* wall = game.world.CreateObject("Wall");
  wall->SetLayer(game.world.layers().NameToLayer(LayerNames::Wall));
  // The wall stands 0.9 m ahead at a height of 1.6 m, right where the held box would have to go
  // when thrown.
  wall->transform.localPosition = Vec3(0.f, 1.6f, -0.9f);
  wall->AddComponent<BoxCollider>(Vec3(4.f, 4.f, 0.1f));
  Box* box = game.NewBox(&P(PEAS), BoxSize::_15x15x15);
  game.PickUp(box);
  game.Frames(2);
  game.messages.clear();
  game.boxInteraction->ThrowBox();
  game.Frames(1);
  ExpectRefusal(game, "Can't throw here!");
  // A refused throw must leave every part of the holding state in place: the box, the hold, the
  // interaction and the enabled component. Losing one of them would strand the player with a box
  // that cannot be used.
  EXPECT_EQ(game.boxInteraction->GetBox(), box);
  EXPECT_TRUE(game.hold->IsHolding());
  EXPECT_TRUE(game.interaction->InInteraction());
  EXPECT_TRUE(game.boxInteraction->Enabled());
}

TEST_F(StockingTest, ABoxThrownAtTheBinIsRecycledWithWhatItHolds) {
  StockGame& game = Game();
  TrashBin* bin = game.AddBin(Vec3(-2.2f, 0.f, 0.f));
  game.AddFloor();
  Box* box = game.NewBox(&P(PEAS), BoxSize::_15x15x15);
  // The second box is never touched. It shows that recycling removes only the thrown box's record,
  // so one record, the milk, remains.
  Box* other = game.NewBox(&P(MILK), BoxSize::_20x20x10, Vec3(3.f, 0.2f, 3.f));
  game.PickUp(box);
  game.Look(-glm::degrees(std::atan(1.2f / 2.2f)), 90.f);
  game.Frames(2);
  ASSERT_EQ(game.boxInteraction->CurrentTrashBin(), bin);
  EXPECT_TRUE(bin->OutlineOn());

  game.boxInteraction->ThrowBox();
  // The outline, the held box and the interaction are all released inside ThrowBox(), before the
  // box has flown anywhere.
  EXPECT_FALSE(bin->OutlineOn());
  EXPECT_EQ(game.boxInteraction->GetBox(), nullptr);
  EXPECT_FALSE(game.interaction->InInteraction());
  // The time covers the flight, the recycling and the lid coming down again, which are all checked
  // below.
  game.Seconds(2.5f);
  EXPECT_FALSE(box->gameObject().activeSelf());
  ASSERT_NE(game.LastMessage(), nullptr);
  EXPECT_EQ(game.LastMessage()->message, "Item recycled");
  EXPECT_EQ(game.LastMessage()->color, Colors::White);
  ASSERT_EQ(game.save->Progression.BoxDataList.size(), 1u);
  EXPECT_EQ(game.save->Progression.BoxDataList[0].productID, MILK);
  EXPECT_TRUE(other->gameObject().activeSelf());
  EXPECT_NEAR(bin->capTransform->localPosition.y, TrashBin::CAP_CLOSED_HEIGHT, 1e-4f) << "the lid is down again";
}

TEST_F(StockingTest, AThrownBoxThatMissesIsLeftForStaff) {
  StockGame& game = Game({.defaultDisplays = {}});
  game.AddFloor();
  Box* box = game.NewBox(&P(PEAS), BoxSize::_15x15x15);
  game.PickUp(box);
  EXPECT_TRUE(box->IsPicked());
  game.Frames(2);
  game.boxInteraction->ThrowBox();
  game.Seconds(1.5f);
  EXPECT_TRUE(box->gameObject().activeSelf());
  EXPECT_FALSE(box->IsPicked()) << "nobody holds a thrown box";
  // Back on the Box layer, the thrown box is an ordinary box in the store again, and it still
  // counts as one.
  EXPECT_EQ(box->gameObject().layer(), game.world.layers().NameToLayer(LayerNames::Box));
  EXPECT_EQ(game.boxes->BoxCount(), 1);
}

TEST_F(StockingTest, TheBoxScreenFollowsTheHeldBoxAndItsButtonsAct) {
  StockGame& game = Game({.withUi = true});
  auto* screen = game.world.CreateObject("BoxInteractionUI")->AddComponent<BoxInteractionUI>();
  auto* info = game.world.CreateObject("BoxInfoUI")->AddComponent<BoxInfoUI>();
  game.Frames(1);
  EXPECT_FALSE(screen->IsShown());

  // Aiming at a box on the floor describes it.
  Box* box = game.NewBox(&P(FLAKES), BoxSize::_20x20x20, Vec3(0.f, 1.6f, -1.f));
  box->boxRb->SetKinematic(true);
  game.Frames(2);
  ASSERT_EQ(game.interaction->GetInteractableObject(), box);
  EXPECT_TRUE(info->PanelShown());
  EXPECT_EQ(info->NameText(), "<color=#ECAF16>Name:</color>  Crunchy - Corn Flakes");
  EXPECT_EQ(info->CountText(), "<color=white>Count:</color>  24");
  EXPECT_EQ(info->IconShown(), P(FLAKES).productIcon);

  // Here the pick-up goes through the player's interaction with the aimed box, not the fixture's
  // PickUp(), so the change from the info panel to the box screen is tested as well.
  game.interaction->Interact();
  game.Frames(2);
  EXPECT_FALSE(info->PanelShown());
  EXPECT_TRUE(screen->IsShown());
  EXPECT_TRUE(screen->OpenShown());
  EXPECT_FALSE(screen->CloseShown());
  EXPECT_EQ(screen->MessageText(), "Box: <color=#32E5D8>24</color> items");

  ASSERT_TRUE(game.Press(BoxInteractionUI::OPEN_LABEL));
  EXPECT_TRUE(box->IsOpen());
  EXPECT_TRUE(screen->CloseShown());
  game.Seconds(kLidOpenSeconds);
  EXPECT_TRUE(screen->PlaceShown());
  EXPECT_FALSE(screen->TakeShown()) << "the aimed slot is empty";

  // Holding the place button places a unit every step while the finger stays down.
  ASSERT_TRUE(game.Hold(BoxInteractionUI::PLACE_LABEL, 0.5f));
  // The further second gives a repetition that outlived the finger time to push the count past the
  // upper limit of 5.
  game.Seconds(1.f);
  const int placed = game.Slot(0, 0)->GetProductCount();
  EXPECT_GE(placed, 3);
  EXPECT_LE(placed, 5);
  EXPECT_FALSE(game.boxInteraction->HoldingToPlace()) << "lifting the finger stops the repetition";
  EXPECT_TRUE(screen->TakeShown());
  // The expected text follows the units really placed: with 4 on the shelf it reads 20 items.
  EXPECT_EQ(screen->MessageText(), "Box: <color=#32E5D8>" + std::to_string(24 - placed) + "</color> items");

  ASSERT_TRUE(game.Press(BoxInteractionUI::CLOSE_LABEL));
  EXPECT_FALSE(screen->PlaceShown());
  EXPECT_FALSE(screen->TakeShown());
  EXPECT_EQ(screen->MessageText(), "Box: <color=#32E5D8>" + std::to_string(24 - placed) + "</color> items");

  game.Look(-40.f, 180.f);  // nothing behind the player within reach
  game.Frames(2);
  ASSERT_TRUE(game.Press(BoxInteractionUI::THROW_LABEL));
  EXPECT_EQ(game.boxInteraction->GetBox(), nullptr);
  game.Seconds(0.5f);
  EXPECT_FALSE(screen->IsShown());
}

TEST_F(StockingTest, AnEmptyBoxShowsItsSizePicture) {
  StockGame& game = Game({.withUi = true});
  auto* info = game.world.CreateObject("BoxInfoUI")->AddComponent<BoxInfoUI>();
  game.Frames(1);
  Box* box = game.NewBox(nullptr, BoxSize::_8x8x8, Vec3(0.f, 1.6f, -1.f));
  box->boxRb->SetKinematic(true);
  game.Frames(2);
  ASSERT_TRUE(info->PanelShown());
  EXPECT_EQ(info->NameText(), "<color=#ECAF16>Name:</color>  Empty");
  EXPECT_EQ(info->CountText(), "<color=white>Count:</color>  0");
  // An empty box has no product icon, so its size is encoded as a negative number: a size whose
  // enumerator is 2 would give -3.
  EXPECT_EQ(info->IconShown(), -1 - static_cast<int>(BoxSize::_8x8x8));
  game.Look(70.f);
  game.Frames(2);
  EXPECT_FALSE(info->PanelShown()) << "looking away hides the panel";
}

TEST_F(StockingTest, StockingCompletesItsTutorialStepsInTurn) {
  StockGame& game = Game({.tutorialStep = static_cast<int>(TutorialStep::PickUpBox)});
  game.AddFloor();
  game.AddBin(Vec3(-2.2f, 0.f, 0.f));
  // Energy is read before the first step completes, so the final check measures only what the
  // tutorial adds.
  const int energy = game.save->Progression.Energy;
  Box* box = game.NewBox(&P(MINTS), BoxSize::_8x8x8);
  game.PickUp(box);
  EXPECT_EQ(game.save->Tutorial.Step, 4) << "the box was taken";
  game.boxInteraction->OpenBox();
  EXPECT_EQ(game.save->Tutorial.Step, 5) << "the box was opened";
  game.Seconds(kLidOpenSeconds + 0.05f);
  game.boxInteraction->CheckForPlaceItem();
  game.Seconds(0.5f);
  // After half a second some units are still in the box, so the step must not have moved. The
  // further 1.5 s lets the repetition empty it, and only then does step 6 come.
  EXPECT_EQ(game.save->Tutorial.Step, 5) << "the step waits for the box to be emptied";
  game.Seconds(1.5f);
  ASSERT_TRUE(box->IsEmpty());
  EXPECT_EQ(game.save->Tutorial.Step, 6);
  game.Look(-glm::degrees(std::atan(1.2f / 2.2f)), 90.f);
  game.Frames(2);
  game.boxInteraction->ThrowBox();
  // The step is checked once the box has had time to land, since the throw alone is not what
  // completes it.
  game.Seconds(2.5f);
  EXPECT_EQ(game.save->Tutorial.Step, 7) << "the box landed in the bin";
  game.prices->SetPrice(game.Slot(0, 0));
  // SetPrice() chooses the slot and must come first; confirming is what completes the step, even
  // though no new price is typed.
  game.prices->ConfirmPrice();
  EXPECT_EQ(game.save->Tutorial.Step, 8) << "a price was confirmed";
  // The step went from 4 after the pick-up to 8 after the price, which makes five completed steps,
  // each paying STEP_ENERGY once.
  EXPECT_EQ(game.save->Progression.Energy, energy + 5 * TutorialManager::STEP_ENERGY);
}

}  // namespace
}  // namespace tb::stocktest
