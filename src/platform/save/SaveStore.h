// SaveStore: the game's key-value save file.
//
//   SaveStore store(SaveStore::DefaultDirectory());
//   store.Open();                        // reads save.json (once)
//   if (store.HasKey("Progression")) store.Load("Progression", progression);
//   store.Store("Progression", progression);
//   store.Write();                       // atomic: temporary file, fsync, rename
//
// Records are stored as JSON objects under string keys. A record type T provides, in its own
// namespace, `void ReadRecord(const nlohmann::ordered_json&, T&)` (fill an existing object: a field
// present replaces the default, an absent or mistyped one keeps it, an unknown one is ignored) and
// `void WriteRecord(nlohmann::ordered_json&, const T&)`; platform/save/SaveJson.h has the helpers.
//
// Safety: every write goes to a new temporary file in the same folder (created exclusively, never
// through a link, readable by the player only), is flushed and fsynced, the current file is kept as
// save.json.bak, and only then is the temporary renamed over save.json. Folders the store creates
// are private to the player too. The file ends with a check over its text ("Checksum", the last
// field of the top object); files without one, written before it existed, are read as they are.
//
// A file that cannot be read, is larger than kMaxFileBytes, is nested more than kMaxNesting levels deep, does not parse or does
// not match its check is moved aside under a time-stamped name (never deleted), the backup is tried,
// and only then does the game start from defaults. Whenever opening found damage (or the game says
// so later with KeepCopyOfDamaged) the backup is left alone for the rest of the run: it stays the
// last good save. Each file set aside or failed write is also told on standard error with its path
// and reason. A folder that cannot be created or written never stops the game: the store keeps
// working in memory and says so in its status.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tb {

// What opening the save file found.
enum class SaveOpenResult {
  NotOpened,       // Open() has not run yet
  NoSave,          // no save file: a new game
  Loaded,          // the save file was read
  RestoredBackup,  // the save file was missing or damaged; the backup was read
  Damaged,         // the save file (and any backup) was damaged and set aside; starting afresh
};

struct SaveStoreStatus {
  SaveOpenResult open = SaveOpenResult::NotOpened;
  // False while the folder cannot be created or written: progress is kept in memory only.
  bool writable = true;
  // One line for the player about what opening found (empty when all went well).
  std::string message;
  // Technical detail of what opening found (paths and system errors), for the terminal.
  std::string detail;
  // Damaged files moved aside while opening, and copies kept by KeepCopyOfDamaged().
  std::vector<std::filesystem::path> setAside;
  // Why the last Write() failed; empty after a successful one.
  std::string writeError;
};

class SaveStore {
 public:
  static constexpr const char* kFileName = "save.json";
  // Deepest nesting of arrays and objects a save file may have (the game writes 7 levels).
  static constexpr int kMaxNesting = 64;
  // Largest save file read (a store full of boxes writes well under 1 MB); a larger one is damaged.
  static constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

  // `directory` empty means DefaultDirectory(); `fileName` empty means kFileName (a store of the
  // game's several stores has its own file, with its own backup and set-aside copies beside it).
  // Nothing touches the disk until Open().
  explicit SaveStore(std::filesystem::path directory = {}, std::string fileName = {});
  ~SaveStore();
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  // $XDG_DATA_HOME/tillbrook, else $HOME/.local/share/tillbrook, else ./tillbrook-save.
  static std::filesystem::path DefaultDirectory();
  // The local time as "20261226-013000": the stamp on files set aside or moved to the trash.
  static std::string TimeStamp();

  // Creates the folder if needed and reads the save file. Runs once; later calls return the
  // first result. Never throws.
  const SaveStoreStatus& Open();
  bool IsOpen() const;

  bool HasKey(std::string_view key) const;

  // Fills `into` from the record under `key`; false (and `into` untouched) when there is none.
  template <class T>
  bool Load(std::string_view key, T& into) const {
    const nlohmann::ordered_json* value = Find(key);
    if (!value) return false;
    ReadRecord(*value, into);
    return true;
  }

  // Replaces the record under `key` (in memory; Write() puts it on disk).
  template <class T>
  void Store(std::string_view key, const T& record) {
    WriteRecord(Slot(key), record);
  }

  // Writes every record to disk atomically, opening the store first if needed. False when the
  // file could not be written; the previous save is then untouched.
  bool Write();

  // The stored value under `key`, or nullptr.
  const nlohmann::ordered_json* Find(std::string_view key) const;
  // The value under `key`, created (null) when missing; for WriteRecord.
  nlohmann::ordered_json& Slot(std::string_view key);
  void Remove(std::string_view key);

  // The whole file's text as Write() would put it (for tests and benchmarks).
  std::string Serialize() const;

  const SaveStoreStatus& status() const;
  const std::filesystem::path& directory() const;
  std::filesystem::path filePath() const;
  std::filesystem::path backupPath() const;

  // Reads a save file as opening would, without touching it: false (with the reason) when it is
  // missing or damaged. Nothing is set aside; the picker of stores reads each store's figures so.
  static bool ReadFile(const std::filesystem::path& path, nlohmann::ordered_json& out, std::string& why);

  // The records were read, but some values in them were not (mistyped, out of range): keeps a copy
  // of the file they came from beside it under a time-stamped name, and keeps this run's saves off
  // the backup. Returns the copy's path, empty when none could be made.
  std::filesystem::path KeepCopyOfDamaged(const std::string& why);

  // Fault injection for tests: the next writes stop just before the final rename, as if the game
  // had been killed there.
  void SetFailBeforeRenameForTesting(bool fail);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tb
