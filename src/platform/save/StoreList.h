// StoreList: the player's stores in the data folder. Each store is a save file of its own (with its
// own backup and set-aside copies beside it, as SaveStore keeps them); the list of names and files
// and the store played last are kept in "stores.json" in the same folder.
//
//   StoreList stores(folder);
//   stores.Load();                                  // never fails; see below
//   const StoreEntry& last = stores.LastPlayed();   // what a start without --store opens
//   SaveStore save(folder, last.file);
//
// The first store is the game's original file, save.json: a folder from before there were several
// stores (or a new player's) is one store, "My Store", and nothing is written until the player makes,
// renames, deletes or switches stores. Later stores get a file name made from their name
// ("Corner Shop" -> store-corner-shop.json): only small letters, digits and dashes, so a name never
// reaches outside the folder whatever the player types; the name itself is kept in the list.
//
// A deleted store's files (its save, backup and set-aside copies) are moved into a folder of their
// own under trash/ in the data folder, with a note of the store's name; nothing is ever unlinked.
//
// Loading is forgiving: a damaged list is set aside as SaveStore does and the list is rebuilt from
// the store files found in the folder; entries with unsafe file names are dropped; a store file the
// list does not name (save.json written again by an older game, say) is listed again, so no saved
// store is ever lost from sight.
#pragma once

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tb {

class SaveStore;

struct StoreEntry {
  std::string name;  // as the player wrote it
  std::string file;  // the save file's name in the data folder
};

// What reading a store's file found (for the picker's figures).
enum class StoreFileState {
  New,         // never saved: neither the file nor a backup exists
  Good,        // the file was read
  FromBackup,  // the file is missing or damaged; its backup was read (opening it restores that)
  Damaged,     // neither could be read; opening it sets them aside and starts afresh
};

struct StoreFile {
  StoreFileState state = StoreFileState::New;
  std::optional<std::time_t> written;  // when the file that was read was last written
};

class StoreList {
 public:
  static constexpr const char* kIndexFile = "stores.json";
  static constexpr const char* kTrashFolder = "trash";
  static constexpr const char* kFirstStoreName = "My Store";
  static constexpr const char* kFirstStoreFile = "save.json";
  // Letters (not bytes) in a store's name.
  static constexpr std::size_t kMaxNameLength = 24;
  static constexpr std::size_t kMaxStores = 50;

  explicit StoreList(std::filesystem::path directory);
  ~StoreList();
  StoreList(const StoreList&) = delete;
  StoreList& operator=(const StoreList&) = delete;

  // Reads the list (once; later calls read it again). Never fails: see the top of this file.
  void Load();

  const std::vector<StoreEntry>& Stores() const { return stores_; }
  // The store of this name (spaces at the ends ignored, letters A-Z in either case), or nullptr.
  const StoreEntry* Find(std::string_view name) const;
  const StoreEntry* FindFile(std::string_view file) const;
  // The store opened last, else the first one.
  const StoreEntry& LastPlayed() const;

  // The name as it is kept: spaces at the ends dropped, runs of spaces made one.
  static std::string CleanName(std::string_view name);
  // Empty when `name` (cleaned) may name a store; otherwise a one-line reason for the player.
  // Never allowed: nothing, more than kMaxNameLength letters, / or \, "..", control characters,
  // text that is not UTF-8.
  static std::string CheckName(std::string_view name);
  // The file name a new store of this name would get, before making it unique.
  static std::string FileNameFor(std::string_view name);

  // Makes a store (listed at once; its file is written when it is first saved). Null with a reason
  // when the name is refused, taken, the list is full or cannot be written.
  const StoreEntry* Create(std::string_view name, std::string& error);
  bool Rename(std::string_view file, std::string_view name, std::string& error);
  // Moves the store's files into trash/ and takes it off the list.
  bool Delete(std::string_view file, std::string& error);
  // Remembers the store as the one played last (written only when it changes).
  bool SetLastPlayed(std::string_view file, std::string& error);

  // Reads a store's records (its file, else its backup) without touching them.
  StoreFile Read(const StoreEntry& store, nlohmann::ordered_json& out) const;

  const std::filesystem::path& directory() const { return directory_; }
  std::filesystem::path TrashFolder() const { return directory_ / kTrashFolder; }
  // What loading found wrong with the list (empty when all was well), for standard error.
  const std::string& warning() const { return warning_; }

 private:
  bool Write(std::string& error);
  bool FileTaken(const std::string& file) const;
  // The name a store found without one gets: "My Store" for save.json, else its file's slug.
  static std::string NameFromFile(const std::string& file);
  // `base`, or "base 2", "base 3", ... when taken.
  std::string UniqueName(const std::string& base) const;
  void AddFoundFiles();

  std::filesystem::path directory_;
  std::unique_ptr<SaveStore> index_;
  std::vector<StoreEntry> stores_;
  std::string last_;
  std::string warning_;
  bool listed_ = false;  // the list file exists (or was written this run)
};

}  // namespace tb
