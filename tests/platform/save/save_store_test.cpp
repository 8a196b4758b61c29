/*
 * Checks that records survive the trip to disk and back, and that a damaged, missing or unwritable
 * save ends in the backup or in defaults. A Sample becomes JSON through WriteRecord and comes back
 * through ReadRecord; SaveCount and LoadCount each open a store of their own, so a count checked
 * with them has passed through save.json. A normal write leaves the previous file as
 * save.json.bak, and many tests save 1 and then 2 so that the count shows which file was read. The
 * last tests cover the JSON number conversions without a store.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/save/SaveJson.h"
#include "platform/save/SaveStore.h"
#include "platform/save/save_test_support.h"

namespace tb {
namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;
namespace fs = std::filesystem;

// A small record with a field of each kind the store must carry.
struct Sample {
  // The defaults double as markers: SaveCount is not called with 7 in any test, so a 7 after a
  // load means that the field was left alone.
  int count = 7;
  float ratio = 0.5f;
  std::string name = "fresh";
  std::vector<int> cells;
};

// Each field is optional. Field gives null for a missing key and Read leaves its target alone when
// the type is wrong, so s keeps the value it had and a half usable record still loads.
void ReadRecord(const savejson::Json& j, Sample& s) {
  if (auto* v = savejson::Field(j, "count")) savejson::Read(*v, s.count);
  if (auto* v = savejson::Field(j, "ratio")) savejson::Read(*v, s.ratio);
  if (auto* v = savejson::Field(j, "name")) savejson::Read(*v, s.name);
  if (auto* v = savejson::Field(j, "cells")) savejson::Read(*v, s.cells);
}

void WriteRecord(savejson::Json& j, const Sample& s) {
  j = savejson::Json::object();
  // Append order is text order. Tests search the backup for "count":1, with its comma, which tells
  // 1 from 10 or 12, so another field has to follow count.
  savejson::Append(j, "count", savejson::Value(s.count));
  savejson::Append(j, "ratio", savejson::Value(s.ratio));
  savejson::Append(j, "name", savejson::Value(s.name));
  savejson::Append(j, "cells", savejson::Value(s.cells));
}

// Writes one Sample with `count` under "A" into a store in `dir`.
void SaveCount(const fs::path& dir, int count) {
  SaveStore store(dir);
  store.Open();
  Sample s;
  s.count = count;
  store.Store("A", s);
  // ASSERT_TRUE leaves this helper, not the test that called it; the test is marked as failed but
  // runs on.
  ASSERT_TRUE(store.Write());
}

// Gives no value when "A" is missing, so that this differs from a saved count. Opening can change
// the folder: a damaged save found here is set aside.
std::optional<int> LoadCount(const fs::path& dir) {
  SaveStore store(dir);
  store.Open();
  Sample s;
  if (!store.Load("A", s)) return std::nullopt;
  return s.count;
}

TEST(SaveStore, RecordsRoundTripAndMissingKeysLeaveDefaults) {
  TempDir dir;
  {
    SaveStore store(dir.path());
    EXPECT_EQ(store.Open().open, SaveOpenResult::NoSave);
    Sample s{3, 0.1f, "shop", {1, 0, 1}};
    store.Store("A", s);
    ASSERT_TRUE(store.Write());
  }
  SaveStore store(dir.path());
  EXPECT_EQ(store.Open().open, SaveOpenResult::Loaded);
  EXPECT_TRUE(store.Open().message.empty());
  EXPECT_TRUE(store.HasKey("A"));
  EXPECT_FALSE(store.HasKey("B"));
  Sample a;
  ASSERT_TRUE(store.Load("A", a));
  EXPECT_EQ(a.count, 3);
  EXPECT_EQ(a.ratio, 0.1f);
  EXPECT_EQ(a.name, "shop");
  EXPECT_EQ(a.cells, (std::vector<int>{1, 0, 1}));
  Sample b;
  EXPECT_FALSE(store.Load("B", b));
  EXPECT_EQ(b.count, 7);
}

TEST(SaveStore, LoadFillsAnExistingObjectFieldByField) {
  TempDir dir;
  WriteFile(dir.path() / "save.json", R"({"A": {"count": 12, "name": 5, "ratio": "x", "extra": true}})");
  SaveStore store(dir.path());
  store.Open();
  Sample s;
  // Neither the default 0.5 nor a value in the file, so the check below shows that Load does not
  // reset the object first.
  s.ratio = 2.f;
  store.Load("A", s);
  EXPECT_EQ(s.count, 12);       // present: replaces
  EXPECT_EQ(s.name, "fresh");   // wrong type: keeps the default
  EXPECT_EQ(s.ratio, 2.f);      // wrong type: keeps what was there
}

TEST(SaveStore, UnknownKeysInTheFileSurviveAWrite) {
  TempDir dir;
  WriteFile(dir.path() / "save.json", R"({"Later": {"x": 1}, "A": {"count": 1}})");
  {
    SaveStore store(dir.path());
    store.Open();
    store.Store("A", Sample{});
    ASSERT_TRUE(store.Write());
  }
  SaveStore store(dir.path());
  store.Open();
  EXPECT_TRUE(store.HasKey("Later"));
}

TEST(SaveStore, DefaultDirectoryFollowsXdgDataHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied before the first setenv, since changing the environment can invalidate what getenv
  // returned. Later the old pointers serve just to tell set from unset.
  const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

  ::setenv("XDG_DATA_HOME", "/data/here", 1);
  ::setenv("HOME", "/home/player", 1);
  EXPECT_EQ(SaveStore::DefaultDirectory(), fs::path("/data/here/tillbrook"));
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);  // only absolute paths count
  EXPECT_EQ(SaveStore::DefaultDirectory(), fs::path("/home/player/.local/share/tillbrook"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(SaveStore::DefaultDirectory(), fs::path("/home/player/.local/share/tillbrook"));

  if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1); else ::unsetenv("HOME");
}

TEST(SaveStore, CreatesAMissingFolder) {
  TempDir dir;
  const fs::path nested = dir.path() / "a" / "b" / "tillbrook";
  SaveCount(nested, 4);
  EXPECT_TRUE(fs::is_regular_file(nested / "save.json"));
  EXPECT_EQ(LoadCount(nested), 4);
}

TEST(SaveStore, WriteKeepsThePreviousFileAsBackup) {
  TempDir dir;
  SaveCount(dir.path(), 1);
  SaveCount(dir.path(), 2);
  EXPECT_EQ(LoadCount(dir.path()), 2);
  fs::rename(dir.path() / "save.json.bak", dir.path() / "save.json");
  EXPECT_EQ(LoadCount(dir.path()), 1);
}

TEST(SaveStore, WriteWithoutOpenNeverClobbersTheExistingSave) {
  TempDir dir;
  SaveCount(dir.path(), 5);
  {
    SaveStore store(dir.path());
    // Nothing was opened here, so the store's memory holds only "B"; a plain dump of it would lose
    // the count 5 on disk.
    store.Store("B", Sample{});
    ASSERT_TRUE(store.Write());  // reads the file first, so "A" is kept
  }
  EXPECT_EQ(LoadCount(dir.path()), 5);
}

TEST(SaveStore, InterruptedWritesLeaveThePreviousSaveLoadable) {
  TempDir dir;
  SaveCount(dir.path(), 1);

  // A crash while writing the temporary file leaves it half written beside the save.
  WriteFile(dir.path() / "save.json.tmp", "{\"A\": {\"cou");
  EXPECT_EQ(LoadCount(dir.path()), 1);

  // A write that stops just before the rename.
  {
    SaveStore store(dir.path());
    store.Open();
    store.SetFailBeforeRenameForTesting(true);
    Sample s;
    s.count = 2;
    store.Store("A", s);
    // Without the rename save.json still holds 1. The failure shows in three places: the return
    // value, writeError and writable going false.
    EXPECT_FALSE(store.Write());
    EXPECT_FALSE(store.status().writeError.empty());
    EXPECT_FALSE(store.status().writable);
  }
  SaveStore store(dir.path());
  EXPECT_EQ(store.Open().open, SaveOpenResult::Loaded);
  EXPECT_EQ(LoadCount(dir.path()), 1);

  // The next good write replaces the leftover temporary file.
  SaveCount(dir.path(), 3);
  EXPECT_EQ(LoadCount(dir.path()), 3);
}

// The bytes are a std::string rather than a C string because one case contains a zero byte and its
// length has to be kept.
struct Damage {
  const char* name;
  std::string bytes;
};
// GoogleTest finds this by its name and argument type and shows the case name; without it a
// failure would print the raw memory of the struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedSave : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedSave, IsSetAsideAndTheBackupIsLoaded) {
  TempDir dir;
  SaveCount(dir.path(), 1);
  SaveCount(dir.path(), 2);  // save.json.bak now holds count 1
  WriteFile(dir.path() / "save.json", GetParam().bytes);

  SaveStore store(dir.path());
  const SaveStoreStatus& status = store.Open();
  EXPECT_EQ(status.open, SaveOpenResult::RestoredBackup);
  EXPECT_FALSE(status.message.empty());
  ASSERT_EQ(status.setAside.size(), 1u);
  // Never deleted: the damaged bytes are kept under the new name.
  EXPECT_NE(status.setAside[0].filename().string().find("save.json.damaged-"), std::string::npos);
  EXPECT_EQ(ReadFile(status.setAside[0]), GetParam().bytes);
  Sample s;
  ASSERT_TRUE(store.Load("A", s));
  EXPECT_EQ(s.count, 1);

  // Saving again works and keeps the restored state.
  s.count = 9;
  store.Store("A", s);
  ASSERT_TRUE(store.Write());
  EXPECT_EQ(LoadCount(dir.path()), 9);
}

TEST_P(DamagedSave, WithoutABackupStartsFromDefaults) {
  TempDir dir;
  WriteFile(dir.path() / "save.json", GetParam().bytes);
  SaveStore store(dir.path());
  const SaveStoreStatus& status = store.Open();
  // With no backup to fall back on the result is Damaged, not NoSave, so a lost save can be told
  // from a first run.
  EXPECT_EQ(status.open, SaveOpenResult::Damaged);
  EXPECT_FALSE(status.message.empty());
  ASSERT_EQ(status.setAside.size(), 1u);
  EXPECT_TRUE(fs::exists(status.setAside[0]));
  EXPECT_FALSE(store.HasKey("A"));
}

// Has no check at its end, so it would load as it stands; the cases built on it break its
// structure or add a check of the wrong type.
const std::string kValid = R"({"A":{"count":1,"ratio":0.5,"name":"fresh","cells":[1,1,0]}})";

// The text the store writes for one Sample with `count` (nothing touches the disk).
std::string Written(int count) {
  SaveStore store(fs::path("/nonexistent/tillbrook-written"));
  Sample s;
  s.count = count;
  store.Store("A", s);
  // Serialize gives the text with its check, as Write would put it in the file. A value edited in
  // this text afterwards no longer fits the check, which is what the value_changed and
  // value_mistyped cases rely on.
  return store.Serialize();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  // Replaces the first match. Without a match the text stays whole, and a damage case built from
  // it would fail because the store loads it.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string Nested(const std::string& before, std::size_t depth, const std::string& after) {
  return before + std::string(depth, '[') + std::string(depth, ']') + after;
}

// The text of a written file with the last digit of its check changed.
std::string FlippedCheck(std::string text) {
  // The check is the last string in the file, so the last quote followed by a brace ends it and at
  // - 1 is its last digit. A 0 becomes 1 and anything else becomes 0, so the digit does change.
  // The text must contain such a quote and brace.
  const auto at = text.rfind("\"}");
  text[at - 1] = text[at - 1] == '0' ? '1' : '0';
  return text;
}

// Each case runs through both DamagedSave tests. The garbage case passes its length, 3 + 15 = 18,
// because its first byte is zero and would end a C string at once. In the string case the four
// brackets inside quotes are harmless; the 100 real levels after them are what the store refuses.
// The check_not_last case adds a record in front, so the check no longer matches. The names become
// test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedSave,
    ::testing::Values(Damage{"truncated", kValid.substr(0, kValid.size() / 2)},
                      Damage{"garbage", std::string("\x00\xff\x13not json at all", 18)},
                      Damage{"empty", ""},
                      Damage{"not_records", "[1, 2, 3]"},
                      Damage{"trailing_junk", kValid + "}}"},
                      // Nesting that would exhaust the stack of a recursive parser or dump.
                      Damage{"deep_unknown_key", Nested(R"({"A":{"count":1},"Z":)", 100000, "}")},
                      Damage{"deep_known_field", Nested(R"({"A":{"count":1,"cells":)", 1000000, "}}")},
                      Damage{"deep_in_a_string_is_fine_but_deep_after_it_is_not",
                             Nested(R"({"A":{"name":"[[[[","cells":)", 100, "}}")},
                      // Damage that still parses: the check at the end no longer matches.
                      Damage{"value_changed", Replaced(Written(3), "\"count\":3", "\"count\":4")},
                      Damage{"value_mistyped", Replaced(Written(3), "\"count\":3", "\"count\":\"3\"")},
                      Damage{"check_digit_flipped", FlippedCheck(Written(3))},
                      Damage{"check_not_last", Replaced(Written(3), "{\"A\"", "{\"B\":1,\"A\"")},
                      Damage{"check_mistyped", Replaced(kValid, "}}", R"(},"Checksum":12})")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveStore, DamagedSaveAndBackupAreBothSetAside) {
  TempDir dir;
  WriteFile(dir.path() / "save.json", "{oops");
  WriteFile(dir.path() / "save.json.bak", "also broken");
  SaveStore store(dir.path());
  const SaveStoreStatus& status = store.Open();
  EXPECT_EQ(status.open, SaveOpenResult::Damaged);
  ASSERT_EQ(status.setAside.size(), 2u);
  for (const auto& p : status.setAside) EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_FALSE(fs::exists(dir.path() / "save.json.bak"));
}

TEST(SaveStore, AMissingSaveWithABackupRestoresTheBackup) {
  TempDir dir;
  SaveCount(dir.path(), 1);
  SaveCount(dir.path(), 2);
  fs::remove(dir.path() / "save.json");
  SaveStore store(dir.path());
  EXPECT_EQ(store.Open().open, SaveOpenResult::RestoredBackup);
  Sample s;
  ASSERT_TRUE(store.Load("A", s));
  EXPECT_EQ(s.count, 1);
}

TEST(SaveStore, AFolderThatCannotBeMadeKeepsTheGameInMemory) {
  TempDir dir;
  WriteFile(dir.path() / "plain-file", "x");
  // A plain file in the middle of the path stops the folder from being made even for a user with
  // full rights, which permissions alone would not.
  SaveStore store(dir.path() / "plain-file" / "tillbrook");
  const SaveStoreStatus& status = store.Open();
  EXPECT_FALSE(status.writable);
  EXPECT_FALSE(status.message.empty());
  Sample s;
  s.count = 11;
  store.Store("A", s);
  EXPECT_FALSE(store.Write());
  EXPECT_FALSE(store.status().writeError.empty());
  Sample back;
  ASSERT_TRUE(store.Load("A", back));
  EXPECT_EQ(back.count, 11);
}

TEST(SaveStore, WrittenFilesEndWithTheirCheckAndFilesWithoutOneStillLoad) {
  TempDir dir;
  SaveCount(dir.path(), 4);
  const std::string text = ReadFile(dir.path() / "save.json");
  EXPECT_NE(text.find(R"(,"Checksum":")"), std::string::npos);
  // FlippedCheck depends on this ending: closing quote, brace, newline.
  EXPECT_EQ(text.substr(text.size() - 3), "\"}\n");
  {
    SaveStore store(dir.path());
    EXPECT_EQ(store.Open().open, SaveOpenResult::Loaded);
    EXPECT_FALSE(store.HasKey("Checksum"));  // not a record
  }
  // A file from before the check (here pretty-printed by hand, too) is read as it is.
  WriteFile(dir.path() / "save.json", "{\n  \"A\": {\"count\": 12}\n}\n");
  SaveStore store(dir.path());
  EXPECT_EQ(store.Open().open, SaveOpenResult::Loaded);
  EXPECT_TRUE(store.status().setAside.empty());
  EXPECT_EQ(LoadCount(dir.path()), 12);
}

TEST(SaveStore, EverySingleBitFlipIsCaughtOrHarmless) {
  TempDir dir;
  SaveCount(dir.path(), 1);  // the backup
  SaveCount(dir.path(), 2);
  const std::string good = ReadFile(dir.path() / "save.json");
  const std::string backup = ReadFile(dir.path() / "save.json.bak");
  int caught = 0, harmless = 0;
  // Tries 8 flips for each byte of the file. The two files hold counts 1 and 2, so the count tells
  // which one was loaded.
  for (std::size_t byte = 0; byte < good.size(); ++byte)
    for (int bit = 0; bit < 8; ++bit) {
      std::string flipped = good;
      flipped[byte] = static_cast<char>(flipped[byte] ^ (1 << bit));
      for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove(entry.path());
      WriteFile(dir.path() / "save.json", flipped);
      WriteFile(dir.path() / "save.json.bak", backup);
      SaveStore store(dir.path());
      const SaveOpenResult result = store.Open().open;
      Sample s;
      // A name that neither file holds, so a record that loads without its name is noticed.
      s.name = "unset";
      store.Load("A", s);
      if (result == SaveOpenResult::RestoredBackup) {
        EXPECT_EQ(s.count, 1);
        ++caught;
      } else {
        // Only a flip that leaves every value as it was may load (in the check's own name, or
        // the final newline).
        ASSERT_EQ(result, SaveOpenResult::Loaded) << "byte " << byte << " bit " << bit;
        EXPECT_EQ(s.count, 2) << "byte " << byte << " bit " << bit;
        EXPECT_EQ(s.name, "fresh") << "byte " << byte << " bit " << bit;
        EXPECT_EQ(s.ratio, 0.5f) << "byte " << byte << " bit " << bit;
        ++harmless;
      }
    }
  EXPECT_GT(caught, 0);
  // A flip in the name Checksum can turn the check into an unknown record, and the file then loads
  // like one without a check. Such flips have to stay under a tenth of those caught.
  EXPECT_LT(harmless, caught / 10);
}

TEST(SaveStore, ASaveThatIsAPipeOrAFolderIsSetAsideUnread) {
  for (const char* kind : {"pipe", "folder"}) {
    SCOPED_TRACE(kind);
    TempDir dir;
    SaveCount(dir.path(), 1);
    SaveCount(dir.path(), 2);
    const fs::path file = dir.path() / "save.json";
    fs::remove(file);
    if (std::string(kind) == "pipe")
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);  // reading it would wait for ever
    else
      fs::create_directory(file);
    SaveStore store(dir.path());
    EXPECT_EQ(store.Open().open, SaveOpenResult::RestoredBackup);
    EXPECT_EQ(store.status().setAside.size(), 1u);
    EXPECT_EQ(LoadCount(dir.path()), 1);
  }
}

TEST(SaveStore, AFileLargerThanAnySaveIsSetAsideUnread) {
  TempDir dir;
  SaveCount(dir.path(), 1);
  SaveCount(dir.path(), 2);
  // Sparse: it takes no room on the disk, only its size is large.
  ASSERT_EQ(::truncate((dir.path() / "save.json").c_str(), static_cast<off_t>(SaveStore::kMaxFileBytes) + 1), 0);
  SaveStore store(dir.path());
  EXPECT_EQ(store.Open().open, SaveOpenResult::RestoredBackup);
  // Shows that size was the reason, not a parse error: one byte over kMaxFileBytes is enough.
  EXPECT_NE(store.status().detail.find("more than any save"), std::string::npos) << store.status().detail;
  EXPECT_EQ(LoadCount(dir.path()), 1);
}

TEST(SaveStore, AfterDamageTheRunsSavesNeverReplaceTheLastGoodBackup) {
  TempDir dir;
  SaveCount(dir.path(), 1);
  SaveCount(dir.path(), 2);  // the backup holds 1
  WriteFile(dir.path() / "save.json", FlippedCheck(Written(2)));
  {
    SaveStore store(dir.path());
    ASSERT_EQ(store.Open().open, SaveOpenResult::RestoredBackup);
    // Three writes in one run. With the usual rotation the backup would end as 11; here it has to
    // stay at 1, since this run began with a damaged save.
    for (int count : {10, 11, 12}) {
      Sample s;
      s.count = count;
      store.Store("A", s);
      ASSERT_TRUE(store.Write());
    }
  }
  EXPECT_EQ(LoadCount(dir.path()), 12);
  EXPECT_NE(ReadFile(dir.path() / "save.json.bak").find("\"count\":1,"), std::string::npos);
  // The next run found nothing wrong: saving keeps backups again.
  SaveCount(dir.path(), 13);
  EXPECT_NE(ReadFile(dir.path() / "save.json.bak").find("\"count\":12,"), std::string::npos);
}

TEST(SaveStore, AFilePartlyReadKeepsACopyAsideAndTheBackupStays) {
  TempDir dir;
  SaveCount(dir.path(), 1);
  SaveCount(dir.path(), 2);
  const std::string loaded = ReadFile(dir.path() / "save.json");
  SaveStore store(dir.path());
  ASSERT_EQ(store.Open().open, SaveOpenResult::Loaded);
  ::testing::internal::CaptureStderr();
  // The file parsed, so Open called it Loaded; here the caller reports values that it could not
  // read. From then on this store leaves the backup alone, as after damage.
  const fs::path copy = store.KeepCopyOfDamaged("2 saved values could not be read");
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(ReadFile(copy), loaded);
  EXPECT_NE(err.find(copy.string()), std::string::npos) << err;
  EXPECT_NE(err.find("2 saved values could not be read"), std::string::npos) << err;
  for (int count : {20, 21}) {
    Sample s;
    s.count = count;
    store.Store("A", s);
    ASSERT_TRUE(store.Write());
  }
  EXPECT_NE(ReadFile(dir.path() / "save.json.bak").find("\"count\":1,"), std::string::npos);
}

TEST(SaveStore, SettingAsideOrFailingToWriteIsToldOnStandardError) {
  TempDir dir;
  WriteFile(dir.path() / "save.json", "{oops");
  ::testing::internal::CaptureStderr();
  {
    SaveStore store(dir.path());
    store.Open();
  }
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find((dir.path() / "save.json").string()), std::string::npos) << err;
  EXPECT_NE(err.find("set aside as"), std::string::npos) << err;
  EXPECT_NE(err.find("parse error"), std::string::npos) << err;

  WriteFile(dir.path() / "blocker", "");
  ::testing::internal::CaptureStderr();
  {
    SaveStore store(dir.path() / "blocker" / "tillbrook");
    store.Open();
    store.Write();
  }
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find((dir.path() / "blocker").string()), std::string::npos) << err;
  EXPECT_NE(err.find("could not be saved"), std::string::npos) << err;
}

TEST(SaveStore, WritesNeverFollowLinksAndKeepFilesAndFoldersPrivate) {
  TempDir dir;
  const fs::path folder = dir.path() / "made" / "tillbrook";
  const fs::path victim = dir.path() / "victim";
  WriteFile(victim, "precious");
  SaveCount(folder, 1);
  // Links where the old fixed temporary names were, and where the backup is staged.
  fs::create_symlink(victim, folder / "save.json.tmp");
  fs::create_symlink(victim, folder / "save.json.bak.tmp");
  ::umask(022);
  // Under umask 022 a file made with default rights would be 0644, so the owner-only modes checked
  // below have to come from the store. Two saves renew both save.json and its backup while the
  // links are there.
  SaveCount(folder, 2);
  SaveCount(folder, 3);
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(folder / "save.json"));
  EXPECT_FALSE(fs::is_symlink(folder / "save.json.bak"));
  EXPECT_EQ(LoadCount(folder), 3);
  auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
  EXPECT_EQ(mode(folder / "save.json"), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(mode(folder / "save.json.bak"), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(mode(folder), fs::perms::owner_all);
  EXPECT_EQ(mode(dir.path() / "made"), fs::perms::owner_all);
  // Every temporary file was renamed or removed.
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "save.json" || name == "save.json.bak" || name == "save.json.tmp" ||
                name == "save.json.bak.tmp")
        << name;
  }
}

TEST(SaveJson, FloatsAreWrittenWithTheFewestDigitsThatReadBack) {
  const std::pair<float, const char*> cases[] = {
      {0.1f, "0.1"}, {1.3f, "1.3"}, {40.f, "40.0"}, {0.25f, "0.25"}, {-2.6f, "-2.6"}, {1e-7f, "1e-07"},
  };
  // 40.0 keeps its decimal point, so it stays a float in the text. Dumped as a double, 0.1f would
  // read 0.10000000149011612.
  for (const auto& [value, text] : cases) EXPECT_EQ(savejson::Value(value).dump(), text) << value;
}

TEST(SaveJson, EveryFiniteFloatReadsBackExactly) {
  std::mt19937 rng(1234);
  int checked = 0;
  for (int i = 0; i < 20000; ++i) {
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
    // Infinities and NaN have no JSON number. They are about 1 in 256 bit patterns, some 78 of
    // 20000, so more than 19000 values must remain.
    if (!std::isfinite(f)) continue;
    const auto text = savejson::Value(f).dump();
    float back = 0.f;
    ASSERT_TRUE(savejson::Read(savejson::Json::parse(text), back)) << text;
    // Compares bits, because == would take -0 for 0.
    ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(f)) << text;
    ++checked;
  }
  EXPECT_GT(checked, 19000);
}

TEST(SaveJson, ReadRefusesValuesThatDoNotFit) {
  using savejson::Json;
  int i = 5;
  // 1.5 has a fraction, 4294967296 is 2^32 and too large for int, and a string or a bool is not
  // converted. A refused read leaves i at 5, while 3.0 is whole and so accepted.
  EXPECT_FALSE(savejson::Read(Json(1.5), i));
  EXPECT_FALSE(savejson::Read(Json(4294967296.0), i));
  EXPECT_FALSE(savejson::Read(Json("3"), i));
  EXPECT_FALSE(savejson::Read(Json(true), i));
  EXPECT_EQ(i, 5);
  EXPECT_TRUE(savejson::Read(Json(3.0), i));
  EXPECT_EQ(i, 3);

  float f = 1.f;
  // 1e300 is beyond the largest float, about 3.4e38; it is refused rather than turned into
  // infinity.
  EXPECT_FALSE(savejson::Read(Json(1e300), f));
  EXPECT_FALSE(savejson::Read(Json(nullptr), f));
  EXPECT_EQ(f, 1.f);

  Vec3 v(1.f);
  EXPECT_FALSE(savejson::Read(Json::parse("[1, 2]"), v));
  // The first two numbers are good, yet v keeps its old value: a vector is read whole or not at
  // all.
  EXPECT_FALSE(savejson::Read(Json::parse("[1, 2, \"z\"]"), v));
  EXPECT_EQ(v, Vec3(1.f));
  Quat q(1.f, 0.f, 0.f, 0.f);
  ASSERT_TRUE(savejson::Read(Json::parse("[0.1, 0.2, 0.3, 0.9]"), q));
  // The order in the file is x, y, z, w, and Value writes it back the same way.
  EXPECT_EQ(q.x, 0.1f);
  EXPECT_EQ(q.w, 0.9f);
  EXPECT_EQ(savejson::Value(q).dump(), "[0.1,0.2,0.3,0.9]");
}

}  // namespace
}  // namespace tb
