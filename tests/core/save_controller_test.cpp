/*
 * Drives SaveController through whole game runs against real files in a temporary folder: boot a
 * world, change or damage the state, save, then boot again and look at what was loaded. The cases
 * cover defaults, field-by-field tolerance of bad values, clamping, restoring the backup, files
 * from older formats, and saves triggered by focus and quit. What the player must be told is read
 * through PendingMessage, which peeks, and TakePendingMessage, which removes one notice at a time.
 * Each Boot replaces both world and store, so a SaveController reference is good only until the
 * next Boot.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "core/Catalogue.h"
#include "core/GameState.h"
#include "core/IDManager.h"
#include "core/MoneyController.h"
#include "core/SaveController.h"
#include "platform/core/World.h"
#include "platform/save/SaveStore.h"
#include "platform/save/save_test_support.h"

namespace tb {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// A world with a SaveController over a store in its own temporary folder.
class SaveControllerTest : public ::testing::Test {
 protected:
  // A new world and store, as at a fresh start of the game.
  SaveController& Boot(const std::filesystem::path& dir) {
    // The old world goes before its store is replaced, because its SaveController was given a
    // reference to that store.
    world.reset();
    store = std::make_unique<SaveStore>(dir);
    world = std::make_unique<World>(1);
    return *world->CreateObject("[Game]")->AddComponent<SaveController>(*store);
  }
  // Booting again on the same folder plays a restart: the new controller sees only what the
  // previous run left on disk.
  SaveController& Boot() { return Boot(dir.path()); }
  std::string SaveText() const { return ReadFile(dir.path() / "save.json"); }

  TempDir dir;
  std::unique_ptr<SaveStore> store;
  std::unique_ptr<World> world;  // declared last: goes first
};

TEST_F(SaveControllerTest, FirstStartHoldsEveryDefault) {
  SaveController& save = Boot();
  const auto& p = save.Progression;
  EXPECT_TRUE(p.IsNew);
  EXPECT_FALSE(p.IsDaySummaryOpened);
  EXPECT_FALSE(p.HasCashier);
  EXPECT_EQ(p.RestockerCount, 0);
  EXPECT_TRUE(p.UnlockedLicenseList.empty());
  EXPECT_TRUE(p.UnlockedSectionList.empty());
  EXPECT_EQ(p.Money, 40.f);
  EXPECT_EQ(p.Energy, 50);
  EXPECT_EQ(p.DeliveryCount, 0);
  EXPECT_TRUE(p.DeliveryOrders.empty());
  EXPECT_TRUE(p.BoxDataList.empty());
  EXPECT_TRUE(p.FurnitureDataList.empty());
  EXPECT_TRUE(p.DisplayDataList.empty());
  EXPECT_EQ(p.CurrentDay, 0);
  EXPECT_EQ(p.StoreLevel, 1);
  EXPECT_EQ(p.StoreExperience, 0);
  EXPECT_EQ(save.Tutorial.Step, 0);
  EXPECT_EQ(save.Tutorial.Checkouts, 0);
  EXPECT_EQ(save.Objective.Step, 0);
  // One sum covers three counters that all start at zero.
  EXPECT_EQ(save.Objective.Checkouts + save.Objective.ProductOrdered + save.Objective.FurnitureOrdered, 0);
  EXPECT_TRUE(save.Price.PlayerProductPriceList.empty());
  EXPECT_TRUE(save.Settings.Music);
  EXPECT_TRUE(save.Settings.Sound);
  EXPECT_EQ(save.Settings.Sensitivity, 0.25f);
  EXPECT_EQ(save.Settings.GraphicQuality, 2);
  EXPECT_EQ(save.Settings.TargetFrameRate, 60);
  EXPECT_EQ(save.Settings.ScreenResolution, 2);
  EXPECT_FALSE(save.Permissions.AllowAnalytics);
  EXPECT_FALSE(save.Permissions.HasRated);
  // A missing file is an ordinary first start, not damage, so there is nothing to tell.
  EXPECT_FALSE(save.PendingMessage().has_value());
  // World::Start has not run yet, so Instance is already set when the component is added.
  EXPECT_EQ(SaveController::Instance, &save);
}

TEST_F(SaveControllerTest, AStoreWithOnlyProgressionLeavesTheOthersAtDefaults) {
  // Written before most fields existed: the missing ones keep their defaults.
  WriteFile(dir.path() / "save.json",
            R"({"Progression": {"IsNew": false, "Money": 12.5, "StoreLevel": 3, "UnlockedLicenseList": [1, 4]}})");
  SaveController& save = Boot();
  EXPECT_FALSE(save.Progression.IsNew);
  EXPECT_EQ(save.Progression.Money, 12.5f);
  EXPECT_EQ(save.Progression.StoreLevel, 3);
  EXPECT_EQ(save.Progression.UnlockedLicenseList, (std::vector<int>{1, 4}));
  EXPECT_EQ(save.Progression.Energy, 50);
  EXPECT_EQ(save.Progression.CurrentDay, 0);
  EXPECT_EQ(save.Tutorial.Step, 0);
  EXPECT_EQ(save.Settings.TargetFrameRate, 60);
  EXPECT_TRUE(save.Settings.Music);
  EXPECT_FALSE(save.Permissions.HasRated);
}

// Each field is judged alone: a value of the wrong type falls back to its default without spoiling
// its neighbours. The file is valid JSON throughout, so the backup path plays no part.
TEST_F(SaveControllerTest, MistypedAndOutOfRangeValuesKeepTheirDefaults) {
  WriteFile(dir.path() / "save.json", R"({
    "Progression": {"Money": "lots", "Energy": 1.5, "StoreLevel": null, "IsNew": 1,
                    "UnlockedLicenseList": [1, "two", 3, 2.5],
                    "BoxDataList": [{"productID": 4, "boxSize": 17, "pos": [1, 2]}, 5,
                                    {"productID": 6, "boxSize": 2, "pos": [1, 2, 3], "rot": [0, 0, 0, 1]}],
                    "DeliveryOrders": [{"productID": 3, "quantity": 2, "productType": -1}],
                    "DisplayDataList": [{"displayProductQuantityList": [{"productID": 2, "displayProductArray": [1, "x", 1, null]}]}],
                    "CurrentDay": 99999999999},
    "Tutorial": "not a record",
    "Settings": {"Sensitivity": 1e300, "Music": false}
  })");
  SaveController& save = Boot();
  const auto& p = save.Progression;
  EXPECT_EQ(p.Money, 40.f);
  EXPECT_EQ(p.Energy, 50);
  EXPECT_EQ(p.StoreLevel, 1);
  EXPECT_TRUE(p.IsNew);
  // 99999999999 does not fit a 32-bit int; it counts as unreadable and gives the default rather
  // than a clamped maximum.
  EXPECT_EQ(p.CurrentDay, 0);
  // Bad elements are dropped and the list closes up: [1, "two", 3, 2.5] leaves 1 and 3.
  EXPECT_EQ(p.UnlockedLicenseList, (std::vector<int>{1, 3}));
  ASSERT_EQ(p.BoxDataList.size(), 2u);  // the non-record entry is skipped
  EXPECT_EQ(p.BoxDataList[0].productID, 4);
  // 17 names no box size, so the size falls back while the record and its productID are kept.
  EXPECT_EQ(p.BoxDataList[0].boxSize, BoxSize::_15x15x15);
  // Two numbers do not make a position, so the whole vector stays zero instead of being half
  // filled.
  EXPECT_EQ(p.BoxDataList[0].pos, Vec3(0.f));
  EXPECT_EQ(p.BoxDataList[1].boxSize, BoxSize::_20x10x7);
  EXPECT_EQ(p.BoxDataList[1].pos, Vec3(1.f, 2.f, 3.f));
  EXPECT_EQ(p.BoxDataList[1].rot.w, 1.f);
  ASSERT_EQ(p.DeliveryOrders.size(), 1u);
  // -1 is no product type and falls back to PRODUCT; the order line itself stays.
  EXPECT_EQ(p.DeliveryOrders[0].productType, CartProduct::PRODUCT);
  // A bad cell reads as free and keeps every later cell in its place.
  ASSERT_EQ(p.DisplayDataList.size(), 1u);
  EXPECT_EQ(p.DisplayDataList[0].displayProductQuantityList.at(0).displayProductArray, (std::vector<int>{1, 0, 1, 0}));
  // A string stands where the record should be, so all of Tutorial keeps its defaults.
  EXPECT_EQ(save.Tutorial.Step, 0);
  // 1e300 is a valid JSON number but too large for a float, so the default stays, while Music next
  // to it is still read.
  EXPECT_EQ(save.Settings.Sensitivity, 0.25f);
  EXPECT_FALSE(save.Settings.Music);
}

// Fills at least one field in every top-level record except Tutorial with a value that differs
// from its default, so a field left out of either the writer or the reader shows up after the
// second Boot.
TEST_F(SaveControllerTest, EveryRecordKindSurvivesASaveAndALoad) {
  {
    SaveController& save = Boot();
    auto& p = save.Progression;
    p.HasCashier = true;
    p.RestockerCount = 2;
    p.UnlockedLicenseList = {1, 3};
    p.UnlockedSectionList = {2};
    p.Money = 1234.57f;
    p.Energy = -3;
    // One line of each product type, so a type stored under the wrong number cannot go unnoticed.
    p.DeliveryOrders = {{5, 2, CartProduct::PRODUCT}, {1, 1, CartProduct::FURNITURE}, {4, 3, CartProduct::BOX}};
    BoxData box;
    box.productID = 5;
    box.productCount = 6;
    box.isOpen = true;
    box.boxSize = BoxSize::_30x20x20;
    box.pos = {0.1f, 1.3f, -2.6f};
    // The arguments run w, x, y, z; after loading, w and y are compared because those two are not
    // zero.
    box.rot = Quat(0.7071068f, 0.f, 0.7071068f, 0.f);
    // The second box is left at its defaults, to show that an empty box keeps its place in the
    // list instead of being skipped.
    p.BoxDataList = {box, BoxData{}};
    DisplayData display;
    display.furnitureID = 2;
    display.isThrown = true;
    display.pos = {3.f, 0.f, 1.f};
    // The zero in the middle of {1, 0, 1, 1} is a free cell and has to come back in the same
    // position.
    display.displayProductQuantityList = {DisplayProductQuantity{7, {1, 0, 1, 1}}, DisplayProductQuantity{}};
    p.DisplayDataList = {display};
    p.FurnitureDataList = {FurnitureData{9, false, {1.f, 2.f, 3.f}, Quat(1.f, 0.f, 0.f, 0.f)}};
    save.Objective.ProductOrdered = 2;
    save.Price.PlayerProductPriceList = {{5, 2.99f}, {7, 0.1f}};
    save.Settings.ScreenResolution = 0;
    save.Permissions.HasRated = true;
    ASSERT_TRUE(save.Save());
  }
  SaveController& save = Boot();
  const auto& p = save.Progression;
  EXPECT_TRUE(p.HasCashier);
  EXPECT_EQ(p.RestockerCount, 2);
  EXPECT_EQ(p.UnlockedSectionList, (std::vector<int>{2}));
  // Compared exactly, not nearly: the written decimal text must lead back to the very same float.
  EXPECT_EQ(p.Money, 1234.57f);
  EXPECT_EQ(p.Energy, -3);
  ASSERT_EQ(p.DeliveryOrders.size(), 3u);
  EXPECT_EQ(p.DeliveryOrders[2].productID, 4);
  EXPECT_EQ(p.DeliveryOrders[2].quantity, 3);
  EXPECT_EQ(p.DeliveryOrders[2].productType, CartProduct::BOX);
  ASSERT_EQ(p.BoxDataList.size(), 2u);
  const BoxData& box = p.BoxDataList[0];
  EXPECT_EQ(box.productID, 5);
  EXPECT_EQ(box.productCount, 6);
  EXPECT_TRUE(box.isOpen);
  EXPECT_EQ(box.boxSize, BoxSize::_30x20x20);
  EXPECT_EQ(box.pos, Vec3(0.1f, 1.3f, -2.6f));
  EXPECT_EQ(box.rot.w, 0.7071068f);
  EXPECT_EQ(box.rot.y, 0.7071068f);
  EXPECT_EQ(p.BoxDataList[1].productID, -1);  // an emptied box stays -1 / 0
  EXPECT_EQ(p.BoxDataList[1].productCount, 0);
  ASSERT_EQ(p.DisplayDataList.size(), 1u);
  const DisplayData& display = p.DisplayDataList[0];
  EXPECT_EQ(display.furnitureID, 2);
  EXPECT_TRUE(display.isThrown);
  ASSERT_EQ(display.displayProductQuantityList.size(), 2u);
  EXPECT_EQ(display.displayProductQuantityList[0].productID, 7);
  EXPECT_EQ(display.displayProductQuantityList[0].displayProductArray, (std::vector<int>{1, 0, 1, 1}));
  // Counts the filled cells, so {1, 0, 1, 1} gives 3 and not the array's length of 4.
  EXPECT_EQ(display.displayProductQuantityList[0].Quantity(), 3);
  EXPECT_EQ(display.displayProductQuantityList[1].productID, -1);
  EXPECT_EQ(display.displayProductQuantityList[1].Quantity(), 0);
  ASSERT_EQ(p.FurnitureDataList.size(), 1u);
  EXPECT_EQ(p.FurnitureDataList[0].furnitureID, 9);
  EXPECT_EQ(p.FurnitureDataList[0].pos, Vec3(1.f, 2.f, 3.f));
  EXPECT_EQ(save.Objective.ProductOrdered, 2);
  ASSERT_EQ(save.Price.PlayerProductPriceList.size(), 2u);
  EXPECT_EQ(save.Price.PlayerProductPriceList[1].price, 0.1f);
  EXPECT_EQ(save.Settings.ScreenResolution, 0);
  EXPECT_TRUE(save.Permissions.HasRated);
}

// Looks at the text itself, since renaming a key in both writer and reader would pass a round trip
// and still lose the values in existing saves.
TEST_F(SaveControllerTest, TheFileUsesTheStoredNamesAndShortFloats) {
  SaveController& save = Boot();
  save.Progression.Money = 0.1f;
  save.Progression.BoxDataList = {BoxData{}};
  ASSERT_TRUE(save.Save());
  const std::string text = SaveText();
  // The comma after 0.1 matters: it proves the number ends there and is not written out as the
  // float's longer exact value, 0.100000001 and so on.
  for (const char* key : {"\"Progression\"", "\"Tutorial\"", "\"Objective\"", "\"Price\"", "\"Settings\"",
                          "\"Permissions\"", "\"Money\":0.1,", "\"boxSize\":0", "\"rot\":[0.0,0.0,0.0,0.0]",
                          "\"Sensitivity\":0.25"})
    EXPECT_NE(text.find(key), std::string::npos) << key << " in " << text;
  // Keys in their fixed order.
  EXPECT_LT(text.find("\"Progression\""), text.find("\"Tutorial\""));
  EXPECT_LT(text.find("\"Settings\""), text.find("\"Permissions\""));
}

// Compares bytes, so the file may depend on the state alone: nothing in it may change with the
// time or with the number of saves made.
TEST_F(SaveControllerTest, SavingTwiceWritesIdenticalFiles) {
  SaveController& save = Boot();
  save.Progression.Money = 77.7f;
  save.Progression.DisplayDataList = {DisplayData{1, false, {0.3f, 0.f, 0.7f}, Quat(1.f, 0.f, 0.f, 0.f),
                                                  {DisplayProductQuantity{2, {1, 1, 0}}}}};
  save.Price.PlayerProductPriceList = {{2, 1.99f}};
  ASSERT_TRUE(save.Save());
  // Copied now because the next Save overwrites the file.
  const std::string first = SaveText();
  ASSERT_TRUE(save.Save());
  EXPECT_EQ(SaveText(), first);

  // Loading what was written and saving it again changes nothing either.
  Boot().Save();
  EXPECT_EQ(SaveText(), first);
}

TEST_F(SaveControllerTest, SavesOnEveryFocusChangeAndOnQuit) {
  SaveController& save = Boot();
  world->Start();
  // Reads the value back by booting a new world, which ends the current one. That is why every
  // step below starts with its own Boot and its own reference.
  const auto savedMoney = [&] { return Boot().Progression.Money; };

  save.Progression.Money = 1.f;
  world->SendApplicationFocus(false);
  // No test code called Save, so the file can only come from the focus change.
  ASSERT_TRUE(std::filesystem::exists(dir.path() / "save.json"));
  EXPECT_EQ(savedMoney(), 1.f);

  SaveController& again = Boot();
  world->Start();
  again.Progression.Money = 2.f;
  // Gaining focus saves as well as losing it.
  world->SendApplicationFocus(true);
  EXPECT_EQ(savedMoney(), 2.f);

  SaveController& last = Boot();
  world->Start();
  last.Progression.Money = 3.f;
  world->SendApplicationQuit();
  EXPECT_EQ(savedMoney(), 3.f);
}

// IsNew changes in two steps: Start clears it in memory, and only a later save makes that last.
TEST_F(SaveControllerTest, IsNewIsClearedAtTheStartStepInMemoryOnly) {
  SaveController& save = Boot();
  EXPECT_TRUE(save.Progression.IsNew);  // readers at creation still see a new game
  world->Start();
  EXPECT_FALSE(save.Progression.IsNew);
  // Start must not write by itself, or a game closed straight away would no longer count as new.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "save.json"));

  // Closed before any save: the next start is new again.
  EXPECT_TRUE(Boot().Progression.IsNew);
  world->Start();
  // This save stores the cleared flag, so the following Boot reads false.
  world->SendApplicationFocus(false);
  EXPECT_FALSE(Boot().Progression.IsNew);
}

TEST_F(SaveControllerTest, ADamagedFileRestoresTheBackupAndSaysWhereTheDamagedCopyWent) {
  {
    SaveController& save = Boot();
    save.Progression.Money = 100.f;
    ASSERT_TRUE(save.Save());
    save.Progression.Money = 200.f;
    // The second save turns the first file into the backup: save.json then holds 200 and the
    // backup 100.
    ASSERT_TRUE(save.Save());
  }
  // The text breaks off inside the Money record and cannot be parsed, so the backup with 100 is
  // loaded instead.
  WriteFile(dir.path() / "save.json", R"({"Progression": {"Money": 2)");
  SaveController& save = Boot();
  EXPECT_EQ(save.Progression.Money, 100.f);
  ASSERT_TRUE(save.PendingMessage().has_value());
  // Notices come out one per call and in order: first what happened, then where the damaged copy
  // is.
  const auto notice = save.TakePendingMessage();
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(notice->message, "Save file was damaged: the previous save was restored");
  ASSERT_EQ(store->status().setAside.size(), 1u);
  const auto kept = save.TakePendingMessage();
  ASSERT_TRUE(kept.has_value());
  // Shows the file name only, not the full path of the folder.
  EXPECT_EQ(kept->message, "A copy of the damaged file was kept: " + store->status().setAside[0].filename().string());
  EXPECT_FALSE(save.TakePendingMessage().has_value());
}

TEST_F(SaveControllerTest, ASaveWrittenBeforeTheCheckExistedLoadsUnchanged) {
  // Written by the game before save files carried their check: a store after a sale-ready shelf.
  const std::string original = ReadFile(std::string(TB_CORE_FIXTURES) + "/save_before_checksum.json");
  ASSERT_FALSE(original.empty());
  WriteFile(dir.path() / "save.json", original);
  {
    SaveController& save = Boot();
    EXPECT_EQ(store->status().open, SaveOpenResult::Loaded);
    EXPECT_FALSE(save.PendingMessage().has_value());
    EXPECT_TRUE(store->status().setAside.empty());
    // The stored value is a decimal read into a float, so it is compared with a small tolerance.
    EXPECT_NEAR(save.Progression.Money, 32.8f, 1e-4f);
    EXPECT_EQ(save.Progression.DisplayDataList.size(), 5u);
    ASSERT_TRUE(save.Save());
  }
  // Every record reads back the same after this version has written it.
  const auto before = nlohmann::ordered_json::parse(original);
  // Parsed with the same ordered type as the original, so a changed key order fails the comparison
  // too.
  auto after = nlohmann::ordered_json::parse(SaveText());
  EXPECT_TRUE(after.contains("Checksum"));
  // The check is the one addition a save makes to this older file; it is taken out so that the
  // rest can be compared as a whole.
  after.erase("Checksum");
  EXPECT_EQ(after, before);
}

// An empty DayHistory has to be left out of the file when saving. Writing even an empty list would
// change the bytes and fail the last comparison.
TEST_F(SaveControllerTest, ASaveWithoutTheDayHistoryLoadsUnchangedWithAnEmptyHistory) {
  // Written by the game before it kept a day history (with its check): five days into a store.
  const std::string original = ReadFile(std::string(TB_CORE_FIXTURES) + "/save_before_day_history.json");
  ASSERT_FALSE(original.empty());
  WriteFile(dir.path() / "save.json", original);
  {
    SaveController& save = Boot();
    EXPECT_EQ(store->status().open, SaveOpenResult::Loaded);
    EXPECT_FALSE(save.PendingMessage().has_value());
    EXPECT_TRUE(store->status().setAside.empty());
    EXPECT_TRUE(save.Progression.DayHistory.empty());
    EXPECT_EQ(save.Progression.CurrentDay, 5);
    ASSERT_TRUE(save.Save());
  }
  // Without a finished day since, the file is written as it was, byte for byte.
  EXPECT_EQ(SaveText(), original);
}

TEST_F(SaveControllerTest, TheGuidedSalesCountIsStoredOnlyOnceKnown) {
  {
    SaveController& save = Boot();
    // -1 stands for "not known" and is kept apart from 0, which would be a real count.
    EXPECT_EQ(save.Progression.GuidedSales, -1);  // a new game: not known until the tutorial says
    ASSERT_TRUE(save.Save());
  }
  // The unknown count is left out of the file rather than written as -1; a missing key then loads
  // as -1 again.
  EXPECT_FALSE(nlohmann::json::parse(SaveText())["Progression"].contains("GuidedSales"));
  {
    SaveController& save = Boot();
    EXPECT_EQ(save.Progression.GuidedSales, -1);
    save.Progression.GuidedSales = 3;
    ASSERT_TRUE(save.Save());
  }
  EXPECT_EQ(nlohmann::json::parse(SaveText())["Progression"]["GuidedSales"], 3);
  EXPECT_EQ(Boot().Progression.GuidedSales, 3);
}

TEST_F(SaveControllerTest, TheDayHistoryRoundTripsAndALongerOneKeepsTheNewestDays) {
  {
    SaveController& save = Boot();
    // Three records more than the limit, with days 0 to MaxHistoryDays + 2. Loading must drop days
    // 0, 1 and 2, so the first day left is 3.
    for (int d = 0; d < SaveLimits::MaxHistoryDays + 3; ++d) {
      DayRecord r;
      r.day = d;
      r.revenue = 10.25f + float(d);
      // Cycles through 0 to 3 so that neighbouring days differ and a shifted record is noticed.
      r.leftOutOfStock = d % 4;
      r.products = {{1, 3, 4.5f}, {7, 1, 2.f}};
      save.Progression.DayHistory.push_back(r);
    }
    ASSERT_TRUE(save.Save());
  }
  // A file the game never writes (it keeps MaxHistoryDays): the oldest days are dropped, once.
  auto edited = nlohmann::ordered_json::parse(SaveText());
  // A save without a check is still accepted, as older files had none, so the rewritten text is
  // not held against a check made for the original bytes.
  edited.erase("Checksum");
  WriteFile(dir.path() / "save.json", edited.dump());
  {
    SaveController& save = Boot();
    const auto& h = save.Progression.DayHistory;
    // The limit is applied on loading, whatever the length of the list in the file.
    ASSERT_EQ(h.size(), std::size_t(SaveLimits::MaxHistoryDays));
    EXPECT_EQ(h.front().day, 3);
    EXPECT_EQ(h.back().day, SaveLimits::MaxHistoryDays + 2);
    EXPECT_FLOAT_EQ(h.back().revenue, 10.25f + float(SaveLimits::MaxHistoryDays + 2));
    EXPECT_EQ(h.back().leftOutOfStock, (SaveLimits::MaxHistoryDays + 2) % 4);
    ASSERT_EQ(h.back().products.size(), 2u);
    EXPECT_EQ(h.back().products[1].productID, 7);
    EXPECT_FLOAT_EQ(h.back().products[0].revenue, 4.5f);
    EXPECT_TRUE(save.PendingMessage().has_value());  // told that values were corrected
  }
}

// Values no game of ours writes: each is clamped into range once, the player is told, a copy of the
// file is kept and the run's saves leave the backup alone.
struct OutOfRange {
  const char* name;
  // Goes between the braces of the record as raw JSON text; an empty string leaves the record
  // empty and all its fields at their defaults.
  const char* progression;  // fields of "Progression"
  const char* tutorial;     // fields of "Tutorial"
  // Run twice per case: on the load that corrects the values, and on the next start, which reads
  // them from the corrected file.
  std::function<void(const SaveController&)> check;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const OutOfRange& c, std::ostream* os) { *os << c.name; }

class SaveControllerOutOfRange : public SaveControllerTest, public ::testing::WithParamInterface<OutOfRange> {};

// The order of steps counts: the first Boot corrects the values and sets the original aside, the
// saves write the corrected state, and the second Boot must then find nothing left to correct.
TEST_P(SaveControllerOutOfRange, IsClampedAndToldOnce) {
  const OutOfRange& c = GetParam();
  // For the money case this gives {"Progression":{"Money":1e30},"Tutorial":{}}. There is no
  // Checksum, so the values alone decide the outcome.
  const std::string text = std::string(R"({"Progression":{)") + c.progression + R"(},"Tutorial":{)" + c.tutorial + "}}";
  WriteFile(dir.path() / "save.json", text);
  // Holds a Money of its own, 77, so any write to the backup can be recognised.
  WriteFile(dir.path() / "save.json.bak", R"({"Progression":{"Money":77}})");
  SaveController& save = Boot();
  c.check(save);
  auto notice = save.TakePendingMessage();
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(notice->message, "Some saved values were out of range and were corrected");
  EXPECT_EQ(notice->color, Colors::Red);
  notice = save.TakePendingMessage();
  ASSERT_TRUE(notice.has_value());
  // Searches for the fixed beginning only, because the rest of the copy's name is not known to the
  // test.
  EXPECT_NE(notice->message.find("A copy of the damaged file was kept: save.json.damaged-"), std::string::npos);
  EXPECT_FALSE(save.TakePendingMessage().has_value());
  ASSERT_EQ(store->status().setAside.size(), 1u);
  // The copy is made before any correction and must match the damaged text byte for byte.
  EXPECT_EQ(ReadFile(store->status().setAside[0]), text);
  // Saves twice because the second save is the one that would normally push the corrected file
  // over the backup.
  ASSERT_TRUE(save.Save());
  ASSERT_TRUE(save.Save());
  EXPECT_EQ(ReadFile(dir.path() / "save.json.bak"), R"({"Progression":{"Money":77}})");
  // Once corrected, the next start finds nothing to say.
  SaveController& again = Boot();
  c.check(again);
  EXPECT_FALSE(again.PendingMessage().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveControllerOutOfRange,
    ::testing::Values(
        OutOfRange{"delivery_quantity_max_int", R"("DeliveryOrders":[{"productID":1,"quantity":2147483647,"productType":0},
                   {"productID":2,"quantity":3,"productType":0}])", "",
                   [](const SaveController& s) {
                     ASSERT_EQ(s.Progression.DeliveryOrders.size(), 2u);
                     // The largest int is lowered to the line limit, while the valid quantity
                     // beside it stays 3.
                     EXPECT_EQ(s.Progression.DeliveryOrders[0].quantity, SaveLimits::MaxLineQuantity);
                     EXPECT_EQ(s.Progression.DeliveryOrders[1].quantity, 3);
                   }},
        OutOfRange{"delivery_quantity_zero_or_less", R"("DeliveryOrders":[{"productID":1,"quantity":0,"productType":0},
                   {"productID":1,"quantity":-5,"productType":2},{"productID":4,"quantity":1,"productType":1}])", "",
                   [](const SaveController& s) {
                     // Lines with a quantity of 0 or -5 order nothing, so they are removed instead
                     // of being raised to 1; only product 4 is left.
                     ASSERT_EQ(s.Progression.DeliveryOrders.size(), 1u);
                     EXPECT_EQ(s.Progression.DeliveryOrders[0].productID, 4);
                   }},
        OutOfRange{"box_units", R"("BoxDataList":[{"productID":1,"productCount":1000000},{"productID":-1,"productCount":4},
                   {"productID":2,"productCount":-3}])", "",
                   [](const SaveController& s) {
                     // Unlike empty order lines, boxes are never dropped here: all three stay and
                     // only their counts change.
                     ASSERT_EQ(s.Progression.BoxDataList.size(), 3u);
                     EXPECT_EQ(s.Progression.BoxDataList[0].productCount, SaveLimits::MaxBoxUnits);
                     // A box with productID -1 has no product, so its 4 units cannot stand and
                     // become 0.
                     EXPECT_EQ(s.Progression.BoxDataList[1].productCount, 0);
                     EXPECT_EQ(s.Progression.BoxDataList[2].productCount, 0);
                   }},
        OutOfRange{"levels_and_counts", R"("StoreLevel":0,"RestockerCount":1000,"DeliveryCount":2147483647,"CurrentDay":-4,
                   "StoreExperience":-1)", "",
                   [](const SaveController& s) {
                     // The store level starts at 1, so 0 is raised to 1, while the day and the
                     // experience below have 0 as their lowest value.
                     EXPECT_EQ(s.Progression.StoreLevel, 1);
                     EXPECT_EQ(s.Progression.RestockerCount, SaveLimits::MaxRestockers);
                     EXPECT_EQ(s.Progression.DeliveryCount, SaveLimits::MaxCount);
                     EXPECT_EQ(s.Progression.CurrentDay, 0);
                     EXPECT_EQ(s.Progression.StoreExperience, 0);
                   }},
        OutOfRange{"money", R"("Money":1e30)", "",
                   [](const SaveController& s) { EXPECT_EQ(s.Progression.Money, SaveLimits::MaxMoney); }},
        OutOfRange{"tutorial_step", "", R"("Step":40,"Checkouts":-2)", [](const SaveController& s) {
                     // Step 40 lies past the end, so the tutorial counts as finished rather than
                     // starting over.
                     EXPECT_EQ(s.Tutorial.Step, SaveLimits::TutorialFinishedStep);
                     EXPECT_EQ(s.Tutorial.Checkouts, 0);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// A wrong type resets the field to its default and could cost the player the real value, so that
// value must survive outside save.json.
TEST_F(SaveControllerTest, AValueOfTheWrongTypeIsToldAndTheOldValueStaysOnDisk) {
  {
    SaveController& save = Boot();
    save.Progression.Money = 369.9f;
    ASSERT_TRUE(save.Save());
    ASSERT_TRUE(save.Save());  // both the save and its backup hold 369.9
  }
  // Damage that still parses, in a file without a check (as older versions wrote).
  std::string text = SaveText();
  // Cuts from the Checksum key to the end and closes the object again, which relies on Checksum
  // being the last key.
  text.replace(text.find(",\"Checksum\""), std::string::npos, "}\n");
  // 13 is the length of "Money":369.9 with its quotes: 7 for the name, 1 for the colon and 5 for
  // the number.
  text.replace(text.find("\"Money\":369.9"), 13, "\"Money\":\"369.9\"");
  WriteFile(dir.path() / "save.json", text);

  SaveController& save = Boot();
  // The quoted "369.9" is not converted to a number; Money returns to its default of 40.
  EXPECT_EQ(save.Progression.Money, 40.f);
  auto notice = save.TakePendingMessage();
  ASSERT_TRUE(notice.has_value());
  // A reset value has its own wording, distinct from the one for values clamped into range.
  EXPECT_EQ(notice->message, "Save file was partly damaged: some values were reset");
  ASSERT_TRUE(save.TakePendingMessage().has_value());  // where the copy is
  ASSERT_EQ(store->status().setAside.size(), 1u);
  EXPECT_EQ(ReadFile(store->status().setAside[0]), text);
  // Two saves, since after only one the backup could still be intact even if saves were replacing
  // it.
  ASSERT_TRUE(save.Save());
  ASSERT_TRUE(save.Save());
  // The real value is still on disk, in the backup and in the copy.
  EXPECT_NE(ReadFile(dir.path() / "save.json.bak").find("\"Money\":369.9,"), std::string::npos);
}

// The file named blocker stands where a folder is needed, so the save folder below it cannot be
// created.
TEST_F(SaveControllerTest, AFolderThatCannotBeWrittenIsReportedOnceAndPlayGoesOn) {
  WriteFile(dir.path() / "blocker", "");
  SaveController& save = Boot(dir.path() / "blocker" / "tillbrook");
  ASSERT_TRUE(save.PendingMessage().has_value());
  EXPECT_EQ(save.TakePendingMessage()->color, Colors::Red);
  save.Progression.Money = 5.f;
  EXPECT_FALSE(save.Save());
  // Tries another save, which fails as well but must not queue a second notice.
  world->SendApplicationFocus(false);
  EXPECT_FALSE(save.PendingMessage().has_value());  // already told
  EXPECT_EQ(save.Progression.Money, 5.f);
}

TEST_F(SaveControllerTest, SavingThatStartsFailingLaterIsReportedOnce) {
  SaveController& save = Boot();
  ASSERT_TRUE(save.Save());
  EXPECT_FALSE(save.PendingMessage().has_value());
  // From here Save fails before the new file takes its final name, until the switch is turned off
  // again.
  store->SetFailBeforeRenameForTesting(true);
  EXPECT_FALSE(save.Save());
  ASSERT_TRUE(save.TakePendingMessage().has_value());
  // Still returns false for the caller, though the player has already been told.
  EXPECT_FALSE(save.Save());
  EXPECT_FALSE(save.PendingMessage().has_value());
  store->SetFailBeforeRenameForTesting(false);
  EXPECT_TRUE(save.Save());
}

// Builds its own store and world instead of calling Boot, because here AddGameStateManagers has to
// create the SaveController.
TEST_F(SaveControllerTest, GameStateManagersAreCreatedSaveFirst) {
  WriteFile(dir.path() / "save.json", R"({"Progression": {"Money": 9.5, "BoxDataList": [{"productID": 1}]}})");
  store = std::make_unique<SaveStore>(dir.path());
  world = std::make_unique<World>(1);
  Catalogue catalogue;
  ProductSO& product = catalogue.products.emplace_back();
  product.ID = 1;
  product.productName = "Corn Flakes";

  // A component added after them can already read the loaded state and look definitions up.
  struct Reader : Component {
    // The checks below run without World::Start, so Awake must already have run inside
    // AddComponent, with the save loaded by then.
    void Awake() override {
      money = MoneyController::Instance->Money();
      // The box stores only the ID 1; Product() looks the definition up and gives null when there
      // is none.
      const ProductSO* p = SaveController::Instance->Progression.BoxDataList.at(0).Product();
      name = p ? p->productName : "none";
    }
    float money = 0.f;
    std::string name;
  };
  GameObject* game = world->CreateObject("[Game]");
  const GameStateManagers m = AddGameStateManagers(*game, *store, catalogue);
  auto* reader = game->AddComponent<Reader>();
  EXPECT_EQ(m.save, SaveController::Instance);
  EXPECT_EQ(m.ids, IDManager::Instance);
  EXPECT_EQ(m.money, MoneyController::Instance);
  EXPECT_EQ(reader->money, 9.5f);
  EXPECT_EQ(reader->name, "Corn Flakes");
}

}  // namespace
}  // namespace tb
