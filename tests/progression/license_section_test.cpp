// Product licences and store sections: owning, buying, the rent and the building's look.
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "progression/LicensePurchaseSingleUI.h"
#include "progression/SectionPurchaseSingleUI.h"
#include "core/MoneyFormat.h"

namespace tb::storetest {
namespace {

// Buys licences and store sections through their managers and through the purchase rows, then
// checks cash, save, messages, sounds and scene objects. A purchase has to pass its level,
// ownership and cash conditions; only a lack of cash is reported to the player, the other refusals
// being silent. Rows are started before the state changes, so their later colours and buttons show
// that they follow the game by themselves. Tests that begin a second game rely on the progress
// stored by the first.
class LicenseTest : public StoreTest {};

TEST_F(LicenseTest, ANewGameOwnsTheDefaultsAndALoadedListIsKeptAsItIs) {
  StoreGame& g = NewGame();
  g.Start();
  EXPECT_EQ(g.licenses->UnlockedLicenseList(), std::vector<int>{BASICS});
  EXPECT_EQ(g.save->Progression.UnlockedLicenseList, std::vector<int>{BASICS});
  EXPECT_EQ(g.licenses->UnlockedProductsList(), (std::vector<int>{TOMATO, PENNE}));
  EXPECT_TRUE(g.licenses->IsProductUnlocked(PENNE));
  EXPECT_FALSE(g.licenses->IsProductUnlocked(COCOA));

  // BASICS is left out on purpose: a loaded list must not get the defaults merged back in, so
  // TOMATO ends up locked.
  g.save->Progression.UnlockedLicenseList = {DAIRY, SNACKS};
  StoreGame& again = Restart();
  EXPECT_EQ(again.licenses->UnlockedLicenseList(), (std::vector<int>{DAIRY, SNACKS}));
  // The vector comparison also fixes the order: products come grouped by licence, in the order of
  // the licence list.
  EXPECT_EQ(again.licenses->UnlockedProductsList(), (std::vector<int>{FLAKES, MILK, COCOA, CHIPS}));
  EXPECT_FALSE(again.licenses->IsProductUnlocked(TOMATO));
}

TEST_F(LicenseTest, BuyingAtExactlyTheCostSavesBeforeAnnouncing) {
  StoreGame& g = NewGame();
  g.Start();
  g.money->SetMoney(50.f);
  bool savedBeforeEvent = false;
  // The handler reads the stored progression back while the event is still running, so it sees the
  // new licence and the cash of 0 only if both were saved before the announcement. The
  // subscription is held in a local to last through the purchase.
  Subscription s = g.licenses->OnLicensePurchased.Scoped([&] {
    ProgressionContainer stored;
    store.Load(SaveController::PROGRESSION, stored);
    savedBeforeEvent = stored.UnlockedLicenseList == std::vector<int>{BASICS, SNACKS} && stored.Money == 0.f;
  });
  g.licenses->PurchaseLicense(SNACKS);
  EXPECT_TRUE(savedBeforeEvent);
  EXPECT_FLOAT_EQ(g.money->Money(), 0.f);
  EXPECT_TRUE(g.licenses->IsProductUnlocked(COCOA));
  EXPECT_EQ(g.LastMessage(), "License acquired");
  EXPECT_EQ(g.LastColor(), Colors::Green);
  EXPECT_EQ(g.Sounds(AudioName::Purchase), 1);
}

TEST_F(LicenseTest, RefusedPurchasesChangeNothing) {
  StoreGame& g = NewGame();
  g.Start();
  int announced = 0;
  Subscription s = g.licenses->OnLicensePurchased.Scoped([&] { ++announced; });

  // Plenty of cash, so none of the three refusals below can be due to the price.
  g.money->SetMoney(1000.f);
  g.licenses->PurchaseLicense(DAIRY);  // needs level 2: silently nothing
  g.licenses->PurchaseLicense(BASICS);  // owned already
  g.licenses->PurchaseLicense(42);      // no such licence
  EXPECT_TRUE(g.messages.empty());
  EXPECT_FLOAT_EQ(g.money->Money(), 1000.f);

  // One cent under the cost of 50, the counterpart of the purchase at exactly 50 in the test
  // above.
  g.money->SetMoney(49.99f);
  g.licenses->PurchaseLicense(SNACKS);
  EXPECT_EQ(g.LastMessage(), "Not enough cash!");
  EXPECT_EQ(g.LastColor(), Colors::Red);
  EXPECT_EQ(g.Sounds(AudioName::Error), 1);
  EXPECT_EQ(g.licenses->UnlockedLicenseList(), std::vector<int>{BASICS});
  EXPECT_EQ(announced, 0);
}

TEST_F(LicenseTest, TheLicenceRowFollowsTheLevelAndOwnership) {
  StoreGame& g = NewGame();
  g.Start();
  LicensePurchaseSingleUI row(g.ids->GetLicenseFromID(DAIRY));
  row.Start();
  EXPECT_EQ(row.RequiredStoreLevelText(), "Required Store Level: 2");
  EXPECT_EQ(row.CostText(), "$150");
  EXPECT_EQ(row.RequiredStoreLevelColor(), Colors::Red);
  EXPECT_FALSE(row.PurchaseInteractable());

  g.level->SetStoreExperience(999);
  // 999 + 1 reaches the level 1 threshold of 1000, a real level-up that raises the level event.
  // The row already exists and is not started again, so it has to refresh itself.
  g.level->UpdateStoreExperience(1);
  EXPECT_EQ(row.RequiredStoreLevelColor(), Colors::Green);
  EXPECT_TRUE(row.PurchaseInteractable());
  g.money->SetMoney(500.f);
  row.Purchase();
  EXPECT_TRUE(row.OwnedShown());
  EXPECT_FALSE(row.PurchaseShown());
  EXPECT_FLOAT_EQ(g.money->Money(), 500.f - 150.f);

  // The general format drops trailing zeros and puts no separator between thousands.
  EXPECT_EQ(money::General(99.5f), "$99.5");
  EXPECT_EQ(money::General(1900.f), "$1900");
}

class SectionTest : public StoreTest {
 protected:
  // Scene parts for the sections: BACK_ROOM opens the back wall; SIDE_AISLE describes the store
  // with both (back wall still open, side wall open too).
  void MakeParts(StoreGame& g) {
    backWall = g.world.CreateObject("BackWall");
    sideWall = g.world.CreateObject("SideWall");
    backRoom = g.world.CreateObject("BackRoomFloor");
    sideAisle = g.world.CreateObject("SideAisleFloor");
    // The new rooms begin hidden and the walls visible, so each later change can be traced to a
    // toggle.
    backRoom->SetActive(false);
    sideAisle->SetActive(false);
    // Each entry holds a section, the objects to switch off and the objects to switch on.
    // SIDE_AISLE repeats the parts of BACK_ROOM because its entry may be the only one applied.
    g.sections->sectionToggleList = {{BACK_ROOM, {backWall}, {backRoom}}, {SIDE_AISLE, {backWall, sideWall}, {backRoom, sideAisle}}};
  }
  // Every MakeParts call overwrites these, so they refer to the game prepared last.
  GameObject *backWall = nullptr, *sideWall = nullptr, *backRoom = nullptr, *sideAisle = nullptr;
};

TEST_F(SectionTest, BuyingSectionsSetsTheRentAndOnlyTheLastTogglesTheScene) {
  StoreGame& g = NewGame();
  // The parts must be in place before Start, which applies the toggle of the last owned section.
  MakeParts(g);
  g.Start();
  EXPECT_FLOAT_EQ(g.sections->GetCurrentRent(), 10.f);
  EXPECT_TRUE(backWall->activeSelf());
  EXPECT_FALSE(backRoom->activeSelf());

  // Exactly the price of both sections: 1100 - 300 leaves 800, and 800 - 800 leaves 0.
  g.money->SetMoney(1100.f);
  g.sections->PurchaseSection(BACK_ROOM);
  EXPECT_FLOAT_EQ(g.money->Money(), 800.f);
  EXPECT_FALSE(backWall->activeSelf());
  EXPECT_TRUE(backRoom->activeSelf());
  EXPECT_FLOAT_EQ(g.sections->GetCurrentRent(), 20.f);
  EXPECT_EQ(g.LastMessage(), "Section opened");

  g.level->SetStoreLevel(2);
  g.sections->PurchaseSection(SIDE_AISLE);
  EXPECT_FLOAT_EQ(g.money->Money(), 0.f);
  // Each section adds its own share to the base rent of 10: 10 + 10 = 20, then 20 + 15 = 35.
  EXPECT_FLOAT_EQ(g.sections->GetCurrentRent(), 35.f);
  EXPECT_FALSE(sideWall->activeSelf());
  EXPECT_TRUE(sideAisle->activeSelf());
  EXPECT_EQ(g.save->Progression.UnlockedSectionList, (std::vector<int>{BACK_ROOM, SIDE_AISLE}));

  // At the next start only the last section's toggle runs: a part that only the first section's
  // toggle would switch stays as the scene has it.
  StoreGame& again = NewGame();
  MakeParts(again);
  // Added to the first entry alone; if Start ran every owned section's toggle, this object would
  // be switched on.
  again.sections->sectionToggleList[0].enableObjectList.push_back(again.world.CreateObject("OnlyForBackRoom"));
  GameObject* onlyFirst = again.sections->sectionToggleList[0].enableObjectList.back();
  onlyFirst->SetActive(false);
  again.Start();
  EXPECT_FALSE(again.world.Find("BackWall")->activeSelf());
  EXPECT_FALSE(again.world.Find("SideWall")->activeSelf());
  EXPECT_TRUE(again.world.Find("SideAisleFloor")->activeSelf());
  EXPECT_FALSE(onlyFirst->activeSelf());
  EXPECT_FLOAT_EQ(again.sections->GetCurrentRent(), 35.f);
}

TEST_F(SectionTest, RefusedPurchasesLeaveCashListAndSceneAlone) {
  StoreGame& g = NewGame();
  MakeParts(g);
  g.Start();
  // One short of the price of 300.
  g.money->SetMoney(299.f);
  g.sections->PurchaseSection(BACK_ROOM);
  EXPECT_EQ(g.LastMessage(), "Not enough cash!");
  EXPECT_EQ(g.Sounds(AudioName::Error), 1);
  EXPECT_FLOAT_EQ(g.money->Money(), 299.f);
  EXPECT_TRUE(g.sections->UnlockedSectionList().empty());
  EXPECT_TRUE(backWall->activeSelf());

  // Below its level, or without the section it builds on: nothing, silently.
  g.money->SetMoney(5000.f);
  // Removes the cash message from the refusal above, so that the check for silence covers just the
  // calls below.
  g.messages.clear();
  g.sections->PurchaseSection(SIDE_AISLE);  // level 1 < 2
  // Level 5 rules out the level as the reason, leaving the missing section as what stops the next
  // call.
  g.level->SetStoreLevel(5);
  g.sections->PurchaseSection(SIDE_AISLE);  // BACK_ROOM not owned
  g.sections->PurchaseSection(ANNEX);
  EXPECT_TRUE(g.messages.empty());
  EXPECT_TRUE(g.sections->UnlockedSectionList().empty());
  EXPECT_FLOAT_EQ(g.money->Money(), 5000.f);
}

TEST_F(SectionTest, ASectionRowCanBePressedOnlyWithItsLevelAndItsRequiredSection) {
  StoreGame& g = NewGame();
  g.Start();
  SectionPurchaseSingleUI first(g.ids->GetSectionFromID(BACK_ROOM));
  SectionPurchaseSingleUI second(g.ids->GetSectionFromID(SIDE_AISLE));
  first.Start();
  second.Start();
  // With no section required, the condition counts as met and shows green from the start.
  EXPECT_EQ(first.RequireSectionText(), "Required Section: none");
  EXPECT_EQ(first.RequireSectionColor(), Colors::Green);
  EXPECT_TRUE(first.PurchaseInteractable());
  EXPECT_EQ(second.RequiredStoreLevelText(), "Required Store Level: 2");
  EXPECT_EQ(second.RequireSectionText(), "Required Section: 1");
  EXPECT_EQ(second.CostText(), "$800");

  g.level->SetStoreExperience(999);
  g.level->UpdateStoreExperience(1);  // level 2 now
  EXPECT_EQ(second.RequiredStoreLevelColor(), Colors::Green);
  EXPECT_EQ(second.RequireSectionColor(), Colors::Red);
  EXPECT_FALSE(second.PurchaseInteractable());
  // Cash and level now suffice, so the refusal comes from the missing section. Purchase is called
  // although the button is disabled, which shows that the refusal does not depend on the button
  // alone.
  g.money->SetMoney(5000.f);
  second.Purchase();
  EXPECT_TRUE(g.sections->UnlockedSectionList().empty());

  first.Purchase();
  EXPECT_TRUE(first.OwnedShown());
  EXPECT_FALSE(first.PurchaseShown());
  // Nothing was called on the second row: buying the first section alone turns its requirement
  // green and enables its button.
  EXPECT_EQ(second.RequireSectionColor(), Colors::Green);
  EXPECT_TRUE(second.PurchaseInteractable());
}

}  // namespace
}  // namespace tb::storetest
