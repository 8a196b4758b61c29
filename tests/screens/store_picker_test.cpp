// The store picker's own rules: the keyboard's capitals and length, refused names, the store being
// played kept from deletion, and the figures it reads from each store's file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/World.h"
#include "platform/save/SaveStore.h"
#include "platform/save/StoreList.h"
#include "platform/save/save_test_support.h"
#include "screens/StorePickerUI.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::WriteFile;

// Sets up a picker over a temporary folder of stores, so that tests can type names, create and
// delete stores and read the rows shown. The list is loaded first, then the picker is given the
// list, the file being played and a callback, and only then is the world started and the picker
// opened. The callback merely notes the file in `opened`, which shows what would have been
// started. Tests that change files behind the picker call `Open` or `Refresh` before looking at
// its rows. `dir` is declared before `stores`, which is built from its path.
struct PickerWorld {
  PickerWorld() : stores(dir.path()) {
    stores.Load();
    picker = world.CreateObject("StorePickerUI")->AddComponent<StorePickerUI>();
    picker->stores = &stores;
    picker->currentFile = StoreList::kFirstStoreFile;
    picker->openStore = [this](const std::string& file) { opened.push_back(file); };
    world.Start();
    picker->Open();
  }
  void Type(const std::string& text) {
    for (char c : text) picker->TypeKey(c);
  }

  TempDir dir;
  World world;
  StoreList stores;
  StorePickerUI* picker = nullptr;
  std::vector<std::string> opened;
};

TEST(StorePicker, TheKeyboardCapitalisesEachWordAndStopsAtTheLongestName) {
  PickerWorld w;
  w.picker->StartNew();
  w.Type("corner  shop 2");
  EXPECT_EQ(w.picker->Entry(), "Corner Shop 2");  // a doubled space is one
  // This removes the 2 but leaves the space before it, so the entry ends at the start of a word.
  w.picker->Backspace();
  w.Type("x");  // after a space: a capital again
  EXPECT_EQ(w.picker->Entry(), "Corner Shop X");
  w.picker->Backspace();
  // The second press takes the space away too, leaving "Corner Shop", so the next letter continues
  // a word.
  w.picker->Backspace();
  w.Type("s");  // within a word: small
  EXPECT_EQ(w.picker->Entry(), "Corner Shops");
  // "Corner Shops" has 12 characters and 26 more would make 38, past the limit. The surplus keys
  // are dropped and a message is left.
  w.Type("abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(w.picker->Entry().size(), StoreList::kMaxNameLength);
  EXPECT_FALSE(w.picker->Message().empty());
}

TEST(StorePicker, ATakenNameIsRefusedAndANewStoreIsMadeAndOpened) {
  PickerWorld w;
  w.picker->StartNew();
  w.Type("my store");
  // The typed name becomes "My Store", which the list already holds. The refusal keeps the entry
  // and the naming mode, so the player can type on.
  EXPECT_FALSE(w.picker->ConfirmName());
  EXPECT_EQ(w.picker->Message(), "There is a store called My Store already");
  EXPECT_EQ(w.picker->mode(), StorePickerUI::Mode::NewName);
  EXPECT_TRUE(w.opened.empty());
  // Added to the refused entry, this gives "My Store Two", from which the file name is formed in
  // small letters with hyphens.
  w.Type(" two");
  ASSERT_TRUE(w.picker->ConfirmName());
  ASSERT_EQ(w.opened, std::vector<std::string>{"store-my-store-two.json"});
  ASSERT_EQ(w.picker->Rows().size(), 2u);
  EXPECT_EQ(w.picker->Rows()[1].state, "new");
  EXPECT_EQ(w.stores.LastPlayed().name, "My Store Two");
}

TEST(StorePicker, TheStoreBeingPlayedCannotBeDeletedAndAnotherGoesOnlyOnceAsked) {
  PickerWorld w;
  std::string error;
  ASSERT_NE(w.stores.Create("Corner Shop", error), nullptr);
  {
    SaveStore save(w.dir.path(), "store-corner-shop.json");
    save.Open();
    save.Slot("Progression") = nlohmann::ordered_json{{"Money", 12.5}, {"CurrentDay", 3}, {"StoreLevel", 2}};
    ASSERT_TRUE(save.Write());
  }
  // The picker was first opened before this store existed, so it is opened again to read the new
  // file.
  w.picker->Open();
  ASSERT_EQ(w.picker->Rows().size(), 2u);
  // This refers into the picker's own rows, so it is read only before the deletion calls below,
  // which can change the list.
  const StorePickerUI::Row& row = w.picker->Rows()[1];
  EXPECT_EQ(row.day, 3);
  EXPECT_FLOAT_EQ(row.cash, 12.5f);
  EXPECT_EQ(row.level, 2);
  EXPECT_EQ(row.state, "good");
  EXPECT_TRUE(row.lastPlayed.has_value());
  EXPECT_TRUE(w.picker->Rows()[0].current);

  // For the store being played the picker never reaches the confirming mode; it stays on the list
  // and gives a message.
  w.picker->AskDelete(StoreList::kFirstStoreFile);
  EXPECT_EQ(w.picker->mode(), StorePickerUI::Mode::List);
  EXPECT_FALSE(w.picker->Message().empty());

  w.picker->AskDelete("store-corner-shop.json");
  ASSERT_EQ(w.picker->mode(), StorePickerUI::Mode::ConfirmDelete);
  w.picker->CancelMode();
  // Asking and then cancelling leaves the file alone; only a confirmed request removes it from its
  // place.
  EXPECT_TRUE(fs::exists(w.dir.path() / "store-corner-shop.json"));
  w.picker->AskDelete("store-corner-shop.json");
  ASSERT_TRUE(w.picker->ConfirmDelete());
  EXPECT_FALSE(fs::exists(w.dir.path() / "store-corner-shop.json"));
  EXPECT_TRUE(fs::is_directory(w.dir.path() / StoreList::kTrashFolder));
  EXPECT_EQ(w.picker->Rows().size(), 1u);
}

TEST(StorePicker, ADamagedStoreIsListedAsSuchWithItsBackupsFigures) {
  PickerWorld w;
  std::string error;
  ASSERT_NE(w.stores.Create("Corner Shop", error), nullptr);
  // Two saves are needed to get a backup: the second writes 8 and keeps the first, with 7, as the
  // `.bak` file.
  for (int money : {7, 8}) {
    SaveStore save(w.dir.path(), "store-corner-shop.json");
    save.Open();
    save.Slot("Progression") = nlohmann::ordered_json{{"Money", money}};
    ASSERT_TRUE(save.Write());
  }
  // The text breaks off after the key, so it cannot be parsed and the figures have to come from
  // the backup, hence 7 and not 8.
  WriteFile(w.dir.path() / "store-corner-shop.json", "{\"Progression\":");
  w.picker->Open();
  ASSERT_EQ(w.picker->Rows().size(), 2u);
  EXPECT_EQ(w.picker->Rows()[1].state, "backup");
  EXPECT_FLOAT_EQ(w.picker->Rows()[1].cash, 7.f);
  // With the backup unreadable too, no figures are left to read and the state moves from "backup"
  // to "damaged".
  WriteFile(w.dir.path() / "store-corner-shop.json.bak", "{");
  w.picker->Refresh();
  EXPECT_EQ(w.picker->Rows()[1].state, "damaged");
  EXPECT_FLOAT_EQ(w.picker->Rows()[1].cash, 40.f);  // a new game's figures: nothing could be read
  EXPECT_TRUE(fs::exists(w.dir.path() / "store-corner-shop.json"));  // listing sets nothing aside
}

}  // namespace
}  // namespace tb
