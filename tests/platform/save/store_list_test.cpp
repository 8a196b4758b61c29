/*
 * Exercises StoreList, which keeps the named stores of one save folder, against real files in a
 * temporary folder. A test fills the folder through SaveStore or WriteFile, calls Load on a
 * StoreList, changes it, and where the change must reach the disk loads a second StoreList on the
 * same folder to look. Refusals come back as a null pointer or false, with the reason in the error
 * string passed in. The file name, not the shown name, identifies a store when it is renamed,
 * deleted or marked as last played.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/save/SaveStore.h"
#include "platform/save/StoreList.h"
#include "platform/save/save_test_support.h"

namespace tb {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;
namespace fs = std::filesystem;

// Gives the paths relative to dir, folders included, at any depth. A set drops the iterator's
// unspecified order, so two snapshots of a folder can be compared with ==.
std::set<std::string> FilesIn(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) out.insert(fs::relative(e.path(), dir).string());
  return out;
}

// A store file as the game writes it, holding one record.
void WriteStore(const fs::path& dir, const std::string& file, int money) {
  // Writing the same file twice leaves the earlier contents beside it as .bak. Calls with 1 and
  // then 2 give Money 2 in the file and Money 1 in the backup, and several tests below rely on
  // that.
  SaveStore store(dir, file);
  store.Open();
  store.Slot("Progression") = nlohmann::ordered_json{{"Money", money}};
  // A failed ASSERT returns from this helper only; the calling test is marked failed but goes on.
  ASSERT_TRUE(store.Write());
}

TEST(StoreNames, OnlySafeNamesAreTakenAndEveryFileNameStaysInTheFolder) {
  struct Case {
    const char* name;
    bool ok;
  };
  // The length limit counts letters, not bytes, and applies to the cleaned name. The backslashes,
  // slashes and dots cover what could turn a name into a path.
  const Case cases[] = {
      {"Corner Shop", true},
      {"  Corner   Shop  ", true},           // cleaned to "Corner Shop"
      {"Caf\xc3\xa9 No. 2", true},           // UTF-8 letters
      {"\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85"
       "\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85",
       true},                                // 24 letters in 48 bytes
      {"abcdefghijklmnopqrstuvwxy", false},  // 25 letters
      {"", false},
      {"    ", false},
      {"..", false},
      {".", false},
      {"../../etc/passwd", false},
      {"a/b", false},
      {"a\\b", false},
      {"shop..json", false},
      {"tab\there", true},                   // a tab is a space
      {"bell\x07", false},
      {"\xff\xfe", false},                   // not UTF-8
      {"\xc3", false},                       // a cut letter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // CheckName returns the reason for a refusal, so an empty string means the name is accepted.
    EXPECT_EQ(StoreList::CheckName(c.name).empty(), c.ok) << StoreList::CheckName(c.name);
    // The file name is made for refused names too, because it must stay inside the folder whether
    // or not CheckName was asked first.
    const std::string file = StoreList::FileNameFor(c.name);
    EXPECT_EQ(file.rfind("store-", 0), 0u);
    // The sum is "store-" (6), at most 32 characters from the name, and ".json" (5), so 43 in all.
    EXPECT_TRUE(file.find('/') == std::string::npos && file.find("..") == std::string::npos && file.size() <= 6 + 32 + 5);
    EXPECT_TRUE(std::all_of(file.begin(), file.end(), [](char ch) {
      return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.';
    }));
  }
  // Characters outside the allowed set turn into dashes, with none left at the start:
  // "../../etc/passwd" becomes "etc-passwd". A name with nothing left, such as "!!!", falls back
  // to "store".
  EXPECT_EQ(StoreList::FileNameFor("Corner Shop"), "store-corner-shop.json");
  EXPECT_EQ(StoreList::FileNameFor("../../etc/passwd"), "store-etc-passwd.json");
  EXPECT_EQ(StoreList::FileNameFor("!!!"), "store-store.json");
}

TEST(StoreList, AFolderOfOneSaveIsOneStoreAndNothingIsWrittenForIt) {
  TempDir dir;
  WriteStore(dir.path(), "save.json", 77);
  WriteStore(dir.path(), "save.json", 78);  // and a backup
  const std::string save = ReadFile(dir.path() / "save.json"), backup = ReadFile(dir.path() / "save.json.bak");
  const auto before = FilesIn(dir.path());

  StoreList stores(dir.path());
  stores.Load();
  ASSERT_EQ(stores.Stores().size(), 1u);
  // A save.json that no list mentions is shown under a default name.
  EXPECT_EQ(stores.LastPlayed().name, "My Store");
  EXPECT_EQ(stores.LastPlayed().file, "save.json");
  std::string error;
  EXPECT_TRUE(stores.SetLastPlayed("save.json", error));
  EXPECT_EQ(FilesIn(dir.path()), before);  // a single-store player sees no new file

  // A second store leaves the first one's files exactly as they were.
  const StoreEntry* made = stores.Create("Corner Shop", error);
  ASSERT_NE(made, nullptr) << error;
  EXPECT_EQ(made->file, "store-corner-shop.json");
  // A second StoreList knows only what is on the disk, so this proves that Create saved the list.
  StoreList again(dir.path());
  again.Load();
  ASSERT_EQ(again.Stores().size(), 2u);
  EXPECT_EQ(again.Stores()[0].file, "save.json");
  EXPECT_EQ(again.LastPlayed().file, "save.json");
  EXPECT_EQ(ReadFile(dir.path() / "save.json"), save);
  EXPECT_EQ(ReadFile(dir.path() / "save.json.bak"), backup);
  nlohmann::ordered_json records;
  // Money 78 is the second write. Had Read taken the backup, it would give 77.
  EXPECT_EQ(again.Read(again.Stores()[0], records).state, StoreFileState::Good);
  EXPECT_EQ(records["Progression"]["Money"], 78);
}

TEST(StoreList, NamesAreUniqueWhateverTheirCaseAndFilesNeverCollide) {
  TempDir dir;
  StoreList stores(dir.path());
  stores.Load();
  std::string error;
  ASSERT_NE(stores.Create("Corner Shop", error), nullptr);
  EXPECT_EQ(stores.Create("corner shop", error), nullptr);
  EXPECT_FALSE(error.empty());
  // The folder is empty here, yet Load still provides the first store, and its name counts as
  // taken.
  EXPECT_EQ(stores.Create("my store", error), nullptr);  // the first store's name is taken too
  // As a name this differs from "Corner Shop", but both turn into store-corner-shop.json, so the
  // new file gets the suffix -2.
  const StoreEntry* same = stores.Create("Corner-Shop!", error);
  ASSERT_NE(same, nullptr) << error;
  EXPECT_EQ(same->file, "store-corner-shop-2.json");
  EXPECT_EQ(stores.Create("../x", error), nullptr);
  EXPECT_FALSE(error.empty());

  EXPECT_TRUE(stores.Rename("store-corner-shop.json", "The Old Shop", error)) << error;
  EXPECT_FALSE(stores.Rename("store-corner-shop-2.json", "the old shop", error));
  EXPECT_TRUE(stores.SetLastPlayed("store-corner-shop-2.json", error));
  StoreList again(dir.path());
  again.Load();
  ASSERT_NE(again.Find("THE OLD SHOP"), nullptr);
  EXPECT_EQ(again.Find("the old shop")->file, "store-corner-shop.json");  // renaming keeps the file
  EXPECT_EQ(again.LastPlayed().name, "Corner-Shop!");
}

TEST(StoreList, DeletingMovesEveryFileOfTheStoreToTheTrashAndLeavesTheOthers) {
  TempDir dir;
  StoreList stores(dir.path());
  stores.Load();
  std::string error;
  ASSERT_NE(stores.Create("Corner Shop", error), nullptr);
  WriteStore(dir.path(), "save.json", 10);
  WriteStore(dir.path(), "store-corner-shop.json", 20);
  // This second write pushes Money 20 into the .bak file, so the store has a file, a backup and,
  // with the next line, a damaged copy to move.
  WriteStore(dir.path(), "store-corner-shop.json", 21);
  WriteFile(dir.path() / "store-corner-shop.json.damaged-20260101-000000", "{broken");
  const std::string first = ReadFile(dir.path() / "save.json");
  const std::string kept = ReadFile(dir.path() / "store-corner-shop.json");

  ASSERT_TRUE(stores.Delete("store-corner-shop.json", error)) << error;
  EXPECT_FALSE(fs::exists(dir.path() / "store-corner-shop.json"));
  EXPECT_FALSE(fs::exists(dir.path() / "store-corner-shop.json.bak"));
  EXPECT_EQ(ReadFile(dir.path() / "save.json"), first);
  // The test does not rely on how the folder inside trash is named; it only requires that one
  // deletion makes exactly one.
  std::vector<fs::path> bins;
  for (const auto& e : fs::directory_iterator(dir.path() / "trash")) bins.push_back(e.path());
  ASSERT_EQ(bins.size(), 1u);
  EXPECT_EQ(ReadFile(bins[0] / "store-corner-shop.json"), kept);
  EXPECT_TRUE(fs::exists(bins[0] / "store-corner-shop.json.bak"));
  EXPECT_TRUE(fs::exists(bins[0] / "store-corner-shop.json.damaged-20260101-000000"));
  EXPECT_EQ(ReadFile(bins[0] / "store-name.txt"), "Corner Shop\n");

  StoreList again(dir.path());
  again.Load();
  // Load can pick up store files that the list lacks, as the next test shows, so files in the
  // trash must not count as stores.
  ASSERT_EQ(again.Stores().size(), 1u);  // and it is not found again from the files
  EXPECT_FALSE(again.Delete("save.json", error));  // the last store stays
  EXPECT_TRUE(fs::exists(dir.path() / "save.json"));
}

TEST(StoreList, ADamagedListIsSetAsideAndMadeAgainFromTheStoreFiles) {
  TempDir dir;
  {
    // The inner scope ends this StoreList before the files are changed behind its back.
    StoreList stores(dir.path());
    stores.Load();
    std::string error;
    ASSERT_NE(stores.Create("Corner Shop", error), nullptr);
  }
  WriteStore(dir.path(), "store-corner-shop.json", 5);
  WriteFile(dir.path() / "stores.json", "{\"Stores\": [ not json");
  // With the backup gone, the list cannot be restored from it and has to be rebuilt from the store
  // files.
  fs::remove(dir.path() / "stores.json.bak");
  StoreList stores(dir.path());
  stores.Load();
  EXPECT_FALSE(stores.warning().empty());
  ASSERT_EQ(stores.Stores().size(), 2u);
  EXPECT_EQ(stores.Stores()[0].file, "save.json");
  EXPECT_EQ(stores.Stores()[1].file, "store-corner-shop.json");
  bool setAside = false;
  for (const auto& f : FilesIn(dir.path())) setAside |= f.rfind("stores.json.damaged-", 0) == 0;
  EXPECT_TRUE(setAside);
}

TEST(StoreList, EntriesNamingFilesOutsideTheFolderAreDropped) {
  TempDir dir;
  SaveStore index(dir.path(), StoreList::kIndexFile);
  index.Open();
  // Of the nine entries, three name files that are not store files and one repeats
  // store-fine.json, which leaves five. The last file has 33 characters between "store-" and
  // ".json", one more than FileNameFor would make, and is still accepted.
  index.Slot("Stores") = nlohmann::ordered_json::array({
      {{"Name", "Escape"}, {"File", "../outside.json"}},
      {{"Name", "Root"}, {"File", "/etc/passwd"}},
      {{"Name", "Other"}, {"File", "notes.txt"}},
      {{"Name", "../bad"}, {"File", "store-fine.json"}},  // a refused name: the file names it
      {{"Name", "Twice"}, {"File", "store-fine.json"}},
      {{"Name", "Twin"}, {"File", "store-a.json"}},
      {{"Name", "twin"}, {"File", "store-b.json"}},  // a name taken: the file names it
      {{"Name", "A"}, {"File", "store-c.json"}},
      {{"Name", "x"}, {"File", "store-a-very-long-name-for-a-store-file.json"}},
  });
  index.Slot("Last") = "../outside.json";
  ASSERT_TRUE(index.Write());
  StoreList stores(dir.path());
  stores.Load();
  // The list could be read, so save.json is not added to it, unlike in the rebuild above.
  ASSERT_EQ(stores.Stores().size(), 5u);
  EXPECT_EQ(stores.Stores()[0].file, "store-fine.json");
  EXPECT_EQ(stores.Stores()[0].name, "fine");
  EXPECT_EQ(stores.Stores()[1].name, "Twin");
  EXPECT_EQ(stores.Stores()[2].name, "b");
  EXPECT_EQ(stores.Stores()[3].name, "A");
  EXPECT_EQ(stores.Stores()[4].name, "x");
  for (const StoreEntry& s : stores.Stores()) EXPECT_EQ(StoreList::CheckName(s.name), "") << s.name;
  // The last played file was one of the dropped entries, so the first store takes its place.
  EXPECT_EQ(stores.LastPlayed().file, "store-fine.json");
}

TEST(StoreList, ReadingAStoreTellsADamagedFileFromItsBackupWithoutTouchingEither) {
  TempDir dir;
  const StoreEntry store{"Corner Shop", "store-corner-shop.json"};
  StoreList stores(dir.path());
  nlohmann::ordered_json records;
  // Read needs only the entry: Load was not called, and a store without a file is New, not an
  // error.
  EXPECT_EQ(stores.Read(store, records).state, StoreFileState::New);
  WriteStore(dir.path(), store.file, 1);
  WriteStore(dir.path(), store.file, 2);
  EXPECT_EQ(stores.Read(store, records).state, StoreFileState::Good);
  EXPECT_EQ(records["Progression"]["Money"], 2);
  // This text is valid JSON, so a reader that checked only the syntax would accept Money 3.
  WriteFile(dir.path() / store.file, "{\"Progression\":{\"Money\":3},\"Checksum\":\"0000000000000000\"}");
  const StoreFile read = stores.Read(store, records);
  EXPECT_EQ(read.state, StoreFileState::FromBackup);
  EXPECT_TRUE(read.written.has_value());
  EXPECT_EQ(records["Progression"]["Money"], 1);
  WriteFile(dir.path() / (store.file + ".bak"), "garbage");
  EXPECT_EQ(stores.Read(store, records).state, StoreFileState::Damaged);
  // Reading must not set aside, repair or add a file, even after finding both copies damaged.
  EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{store.file, store.file + ".bak"}));
}

}  // namespace
}  // namespace tb
