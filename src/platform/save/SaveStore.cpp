#include "platform/save/SaveStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace tb {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kBackupSuffix = ".bak";
constexpr const char* kTempSuffix = ".tmp";

std::string ErrnoText(int error) { return std::strerror(error); }

// Reads a whole file. False (with a reason) when it cannot be opened or read.
bool ReadWholeFile(const fs::path& path, std::string& out, std::string& why) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    why = path.string() + ": " + ErrnoText(errno);
    return false;
  }
  out.clear();
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    why = path.string() + ": read error";
    return false;
  }
  return true;
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// Writes `text` to `path` and makes sure it reached the disk.
bool WriteDurably(const fs::path& path, const std::string& text, std::string& why) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    why = path.string() + ": " + ErrnoText(errno);
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(::fileno(f)) == 0 && ok;
  if (!ok) why = path.string() + ": " + ErrnoText(errno);
  ok = std::fclose(f) == 0 && ok;
  if (!ok && why.empty()) why = path.string() + ": could not be written";
  return ok;
}

void SyncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
  return buffer;
}

}  // namespace

struct SaveStore::Impl {
  fs::path directory;
  Json root = Json::object();
  SaveStoreStatus status;
  bool opened = false;
  bool failBeforeRename = false;
  bool mainUntrusted = false;  // the file in place is a damaged one that could not be moved aside

  fs::path File() const { return directory / kFileName; }
  fs::path Backup() const { return directory / (std::string(kFileName) + kBackupSuffix); }
  fs::path Temp() const { return directory / (std::string(kFileName) + kTempSuffix); }

  bool EnsureDirectory() {
    std::error_code ec;
    if (fs::is_directory(directory, ec)) return true;
    fs::create_directories(directory, ec);
    if (ec || !fs::is_directory(directory)) {
      status.detail = directory.string() + ": " + (ec ? ec.message() : "not a folder");
      return false;
    }
    return true;
  }

  // Parses a save file. False when it is unreadable, not JSON or not an object of records.
  bool Parse(const fs::path& path, Json& out, std::string& why) {
    std::string text;
    if (!ReadWholeFile(path, text, why)) return false;
    try {
      out = Json::parse(text.data(), text.data() + text.size());
    } catch (const std::exception& e) {
      why = path.string() + ": " + e.what();
      return false;
    }
    if (!out.is_object()) {
      why = path.string() + ": not a set of saved records";
      return false;
    }
    return true;
  }

  // Moves a damaged file out of the way under a time-stamped name; it is never deleted.
  void SetAside(const fs::path& path) {
    const std::string base = path.string() + ".damaged-" + TimeStamp();
    fs::path target = base;
    for (int n = 2; Exists(target) && n < 1000; ++n) target = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, target, ec);
    if (!ec)
      status.setAside.push_back(target);
    else if (path == File())
      mainUntrusted = true;  // still in place: never let it become the backup
  }

  void Open() {
    opened = true;
    status.writable = EnsureDirectory();
    const fs::path file = File();
    const fs::path backup = Backup();
    std::string why;

    if (Exists(file)) {
      if (Parse(file, root, why)) {
        status.open = SaveOpenResult::Loaded;
        return;
      }
      status.detail = why;
      SetAside(file);
      root = Json::object();
    } else if (!Exists(backup)) {
      status.open = SaveOpenResult::NoSave;
      if (!status.writable) status.message = "Can't save the game: progress will not be kept";
      return;
    }

    // The main file is damaged or missing but a backup exists.
    if (Exists(backup)) {
      std::string backupWhy;
      if (Parse(backup, root, backupWhy)) {
        status.open = SaveOpenResult::RestoredBackup;
        if (status.detail.empty()) {
          status.message = "Save file was missing: the previous save was restored";
          status.detail = file.string() + ": missing, backup used";
        } else {
          status.message = "Save file was damaged: the previous save was restored";
        }
        return;
      }
      status.detail += (status.detail.empty() ? "" : "; ") + backupWhy;
      SetAside(backup);
      root = Json::object();
    }
    status.open = SaveOpenResult::Damaged;
    status.message = "Save file was damaged: starting a new game";
  }

  // Keeps the current save file as the backup. The main file stays in place all the while.
  bool KeepBackup(std::string& why) {
    const fs::path file = File();
    // Nothing to keep: a first save, or the old file was damaged.
    if (!Exists(file) || mainUntrusted) return true;
    const fs::path backup = Backup();
    const fs::path staging = backup.string() + kTempSuffix;
    std::error_code ec;
    fs::remove(staging, ec);
    if (::link(file.c_str(), staging.c_str()) != 0) {
      // No hard links on this file system: copy instead.
      std::string text;
      if (!ReadWholeFile(file, text, why) || !WriteDurably(staging, text, why)) return false;
    }
    fs::rename(staging, backup, ec);
    if (ec) {
      why = backup.string() + ": " + ec.message();
      fs::remove(staging, ec);
      return false;
    }
    return true;
  }

  bool Write() {
    if (!opened) Open();
    if (!EnsureDirectory()) return Fail(directory.string() + ": the folder cannot be created", {});
    std::string why;
    const fs::path temp = Temp();
    const std::string text = Serialize();
    if (!WriteDurably(temp, text, why)) return Fail(why, temp);
    if (!KeepBackup(why)) return Fail(why, temp);
    if (failBeforeRename) return Fail("stopped before the rename (test)", {});
    std::error_code ec;
    fs::rename(temp, File(), ec);
    if (ec) return Fail(File().string() + ": " + ec.message(), temp);
    SyncDirectory(directory);
    mainUntrusted = false;
    status.writable = true;
    status.writeError.clear();
    return true;
  }

  bool Fail(const std::string& why, const fs::path& leftover) {
    status.writable = false;
    status.writeError = why;
    if (!leftover.empty()) {
      std::error_code ec;
      fs::remove(leftover, ec);
    }
    return false;
  }

  std::string Serialize() const {
    // Text that is not valid UTF-8 is replaced rather than refused: a write never throws.
    std::string text = root.dump(-1, ' ', false, Json::error_handler_t::replace);
    text.push_back('\n');
    return text;
  }
};

SaveStore::SaveStore(fs::path directory) : impl_(std::make_unique<Impl>()) {
  impl_->directory = directory.empty() ? DefaultDirectory() : std::move(directory);
}

SaveStore::~SaveStore() = default;

fs::path SaveStore::DefaultDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "tillbrook";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "share" / "tillbrook";
  return fs::path("tillbrook-save");
}

const SaveStoreStatus& SaveStore::Open() {
  if (!impl_->opened) impl_->Open();
  return impl_->status;
}

bool SaveStore::IsOpen() const { return impl_->opened; }

bool SaveStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

const Json* SaveStore::Find(std::string_view key) const {
  const auto& obj = impl_->root.get_ref<const Json::object_t&>();
  for (const auto& entry : obj)
    if (entry.first == key) return &entry.second;
  return nullptr;
}

Json& SaveStore::Slot(std::string_view key) {
  auto& obj = impl_->root.get_ref<Json::object_t&>();
  for (auto& entry : obj)
    if (entry.first == key) return entry.second;
  return impl_->root[std::string(key)];
}

void SaveStore::Remove(std::string_view key) { impl_->root.erase(std::string(key)); }

bool SaveStore::Write() { return impl_->Write(); }

std::string SaveStore::Serialize() const { return impl_->Serialize(); }

const SaveStoreStatus& SaveStore::status() const { return impl_->status; }
const fs::path& SaveStore::directory() const { return impl_->directory; }
fs::path SaveStore::filePath() const { return impl_->File(); }
fs::path SaveStore::backupPath() const { return impl_->Backup(); }
fs::path SaveStore::tempPath() const { return impl_->Temp(); }

void SaveStore::SetFailBeforeRenameForTesting(bool fail) { impl_->failBeforeRename = fail; }

}  // namespace tb
