#include "platform/save/SaveStore.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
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
// The last field of every file written: a check over the text before it.
constexpr std::string_view kChecksumKey = "Checksum";
constexpr std::size_t kChecksumDigits = 16;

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
  return fs::exists(fs::symlink_status(path, ec));
}

// True when no array or object in `text` nests deeper than `limit`. A linear scan, so a hostile
// file is refused before anything recursive (the parser's callers, copies, the dump) sees it.
bool NestingWithin(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

std::uint64_t Fnv1a64(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string Hex64(std::uint64_t v) {
  char buffer[kChecksumDigits + 1];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(v));
  return buffer;
}

// What the check at the end of a file says about the text before it.
enum class Check { Absent, Good, Bad };

// A written file is the records' text with `"Checksum":"<16 hex digits>"` as the last field of the
// top object; the check covers the text as it would read without that field. Files from before the
// check was added have no such field and are taken as they are.
Check VerifyChecksum(std::string_view text, bool hasKey) {
  if (!hasKey) return Check::Absent;
  std::string_view body = text;
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.remove_suffix(1);
  const std::string head = "\"" + std::string(kChecksumKey) + "\":\"";
  const std::size_t tail = head.size() + kChecksumDigits + 2;  // digits, closing quote and brace
  if (body.size() < tail + 1 || body.back() != '}') return Check::Bad;
  const std::size_t at = body.size() - tail;
  if (body.substr(at, head.size()) != head || body[body.size() - 2] != '"') return Check::Bad;
  const std::string_view digits = body.substr(at + head.size(), kChecksumDigits);
  const char before = body[at - 1];
  std::string covered;
  if (before == ',')
    covered = std::string(body.substr(0, at - 1)) + "}";
  else if (before == '{')
    covered = std::string(body.substr(0, at)) + "}";
  else
    return Check::Bad;
  return Hex64(Fnv1a64(covered)) == digits ? Check::Good : Check::Bad;
}

// Writes `text` to a new file at `path` (never through a link, never over an existing file, only
// the player may read it) and makes sure it reached the disk.
bool WriteAllAndSync(int fd, const std::string& text, const fs::path& path, std::string& why);

// Writes `text` to a new file at `path` (never through a link, never over an existing file, only
// the player may read it) and makes sure it reached the disk.
bool WriteNewFileDurably(const fs::path& path, const std::string& text, std::string& why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = path.string() + ": " + ErrnoText(errno);
    return false;
  }
  return WriteAllAndSync(fd, text, path, why);
}

// Makes a temporary file beside the save, created exclusively and readable by the player only.
// Returns its descriptor (or -1 with a reason) and fills `path`.
int MakeTemp(const fs::path& directory, const std::string& fileName, fs::path& path, std::string& why) {
  std::string pattern = (directory / (fileName + kTempSuffix + "-XXXXXX")).string();
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    why = pattern + ": " + ErrnoText(errno);
    return -1;
  }
  ::fchmod(fd, 0600);
  path = pattern;
  return fd;
}

bool WriteAllAndSync(int fd, const std::string& text, const fs::path& path, std::string& why) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  bool ok = done == text.size() && ::fsync(fd) == 0;
  if (!ok) why = path.string() + ": " + ErrnoText(errno ? errno : EIO);
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = path.string() + ": " + ErrnoText(errno);
  }
  return ok;
}

// Creates `dir` and any missing parents, each readable by the player only.
bool MakePrivateFolders(const fs::path& dir, std::string& why) {
  fs::path built;
  for (const fs::path& part : dir) {
    built /= part;
    if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) {
      why = built.string() + ": " + ErrnoText(errno);
      return false;
    }
  }
  return true;
}

void SyncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

struct SaveStore::Impl {
  fs::path directory;
  std::string fileName = SaveStore::kFileName;
  Json root = Json::object();
  SaveStoreStatus status;
  bool opened = false;
  bool failBeforeRename = false;
  bool mainUntrusted = false;  // the file in place is a damaged one that could not be moved aside
  // Opening found damage: the backup is the last good save, and this run's saves never replace it.
  bool backupFrozen = false;
  fs::path loadedFrom;  // the file the records were read from
  std::string lastWarning;

  fs::path File() const { return directory / fileName; }
  fs::path Backup() const { return directory / (fileName + kBackupSuffix); }

  bool EnsureDirectory() {
    std::error_code ec;
    if (fs::is_directory(directory, ec)) return true;
    std::string why;
    if (!MakePrivateFolders(directory, why) || !fs::is_directory(directory, ec)) {
      status.detail = why.empty() ? directory.string() + ": not a folder" : why;
      return false;
    }
    return true;
  }

  // Temporary files left by a write that was killed before its rename (none is ever read).
  void RemoveStaleTemps() {
    const std::string prefix = fileName + kTempSuffix + "-";
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
      std::error_code e2;
      if (!fs::is_regular_file(fs::symlink_status(it->path(), e2))) continue;
      // A minute old at least: another copy of the game may be writing this very file.
      const auto written = fs::last_write_time(it->path(), e2);
      if (!e2 && now - written > std::chrono::minutes(1)) fs::remove(it->path(), e2);
    }
  }

  // Parses a save file. False when it is unreadable, nested too deep, not JSON, not an object of
  // records, or its check does not match the text.
  static bool Parse(const fs::path& path, Json& out, std::string& why) {
    std::error_code ec;
    // Not a plain file (a folder, a pipe that would never end): nothing the game wrote.
    if (const fs::file_status st = fs::status(path, ec); !ec && !fs::is_regular_file(st)) {
      why = path.string() + ": not a plain file";
      return false;
    }
    if (const auto size = fs::file_size(path, ec); !ec && size > SaveStore::kMaxFileBytes) {
      why = path.string() + ": " + std::to_string(size) + " bytes, more than any save the game writes";
      return false;
    }
    std::string text;
    if (!ReadWholeFile(path, text, why)) return false;
    if (!NestingWithin(text, SaveStore::kMaxNesting)) {
      why = path.string() + ": values nested more than " + std::to_string(SaveStore::kMaxNesting) + " levels deep";
      return false;
    }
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
    const bool hasCheck = out.find(kChecksumKey) != out.end();
    if (VerifyChecksum(text, hasCheck) == Check::Bad) {
      why = path.string() + ": its contents do not match the check written with them";
      return false;
    }
    if (hasCheck) out.erase(std::string(kChecksumKey));
    return true;
  }

  void Warn(const std::string& text) {
    std::fprintf(stderr, "tillbrook: %s\n", text.c_str());
    lastWarning = text;
  }

  std::string StampedName(const fs::path& path) const {
    const std::string base = path.string() + ".damaged-" + SaveStore::TimeStamp();
    std::string target = base;
    for (int n = 2; Exists(target) && n < 1000; ++n) target = base + "-" + std::to_string(n);
    return target;
  }

  // Moves a damaged file out of the way under a time-stamped name; it is never deleted.
  void SetAside(const fs::path& path, const std::string& why) {
    const fs::path target = StampedName(path);
    std::error_code ec;
    fs::rename(path, target, ec);
    if (!ec) {
      status.setAside.push_back(target);
      Warn(why + "; set aside as " + target.string());
    } else {
      Warn(why + "; could not be set aside (" + ec.message() + ")");
      if (path == File()) mainUntrusted = true;  // still in place: never let it become the backup
    }
  }

  void Open() {
    opened = true;
    status.writable = EnsureDirectory();
    if (status.writable) RemoveStaleTemps();
    const fs::path file = File();
    const fs::path backup = Backup();
    std::string why;

    if (Exists(file)) {
      if (Parse(file, root, why)) {
        status.open = SaveOpenResult::Loaded;
        loadedFrom = file;
        return;
      }
      status.detail = why;
      SetAside(file, why);
      root = Json::object();
    } else if (!Exists(backup)) {
      status.open = SaveOpenResult::NoSave;
      if (!status.writable) {
        status.message = "Can't save the game: progress will not be kept";
        Warn(status.detail + ": progress will not be kept");
      }
      return;
    }

    // The main file is damaged or missing but a backup exists.
    backupFrozen = true;
    if (Exists(backup)) {
      std::string backupWhy;
      if (Parse(backup, root, backupWhy)) {
        status.open = SaveOpenResult::RestoredBackup;
        loadedFrom = backup;
        if (status.detail.empty()) {
          status.message = "Save file was missing: the previous save was restored";
          status.detail = file.string() + ": missing, backup used";
        } else {
          status.message = "Save file was damaged: the previous save was restored";
        }
        Warn(status.detail + "; loaded " + backup.string());
        return;
      }
      status.detail += (status.detail.empty() ? "" : "; ") + backupWhy;
      SetAside(backup, backupWhy);
      root = Json::object();
    }
    status.open = SaveOpenResult::Damaged;
    status.message = "Save file was damaged: starting a new game";
  }

  fs::path KeepCopy(const std::string& why) {
    backupFrozen = true;
    if (loadedFrom.empty()) return {};
    std::string text, error;
    const fs::path target = StampedName(loadedFrom);
    if (!ReadWholeFile(loadedFrom, text, error) || !WriteNewFileDurably(target, text, error)) {
      Warn(loadedFrom.string() + ": " + why + "; no copy could be kept (" + error + ")");
      return {};
    }
    status.setAside.push_back(target);
    Warn(loadedFrom.string() + ": " + why + "; a copy was kept as " + target.string());
    return target;
  }

  // Keeps the current save file as the backup. The main file stays in place all the while.
  bool KeepBackup(std::string& why) {
    const fs::path file = File();
    // Nothing to keep: a first save, the old file was damaged, or the backup is the last good save.
    if (!Exists(file) || mainUntrusted || backupFrozen) return true;
    const fs::path backup = Backup();
    const fs::path staging = backup.string() + kTempSuffix;
    std::error_code ec;
    fs::remove(staging, ec);
    if (::link(file.c_str(), staging.c_str()) != 0) {
      // No hard links on this file system: copy instead.
      std::string text;
      if (!ReadWholeFile(file, text, why) || !WriteNewFileDurably(staging, text, why)) return false;
    } else {
      ::chmod(staging.c_str(), 0600);  // a file from an older version may be readable by all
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
    if (!EnsureDirectory()) return Fail(status.detail + ": the folder cannot be created", {});
    std::string why;
    fs::path temp;
    const int fd = MakeTemp(directory, fileName, temp, why);
    if (fd < 0) return Fail(why, {});
    if (!WriteAllAndSync(fd, Serialize(), temp, why)) return Fail(why, temp);
    if (!KeepBackup(why)) return Fail(why, temp);
    if (failBeforeRename) return Fail("stopped before the rename (test)", {});
    std::error_code ec;
    fs::rename(temp, File(), ec);
    if (ec) return Fail(File().string() + ": " + ec.message(), temp);
    SyncDirectory(directory);
    mainUntrusted = false;
    status.writable = true;
    status.writeError.clear();
    lastWarning.clear();
    return true;
  }

  bool Fail(const std::string& why, const fs::path& leftover) {
    status.writable = false;
    status.writeError = why;
    // Once per kind of failure, not at every save that meets it again.
    if (why != lastWarning) Warn("the game could not be saved: " + why);
    lastWarning = why;
    if (!leftover.empty()) {
      std::error_code ec;
      fs::remove(leftover, ec);
    }
    return false;
  }

  std::string Serialize() const {
    // Text that is not valid UTF-8 is replaced rather than refused: a write never throws.
    std::string text = root.dump(-1, ' ', false, Json::error_handler_t::replace);
    const std::string check = Hex64(Fnv1a64(text));
    text.pop_back();  // the closing brace: the check is the last field
    if (text.size() > 1) text.push_back(',');
    text += "\"" + std::string(kChecksumKey) + "\":\"" + check + "\"}\n";
    return text;
  }
};

SaveStore::SaveStore(fs::path directory, std::string fileName) : impl_(std::make_unique<Impl>()) {
  impl_->directory = directory.empty() ? DefaultDirectory() : std::move(directory);
  if (!fileName.empty()) impl_->fileName = std::move(fileName);
}

SaveStore::~SaveStore() = default;

std::string SaveStore::TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
  return buffer;
}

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

bool SaveStore::ReadFile(const fs::path& path, Json& out, std::string& why) {
  Json parsed;
  if (!Impl::Parse(path, parsed, why)) return false;
  out = std::move(parsed);
  return true;
}

fs::path SaveStore::KeepCopyOfDamaged(const std::string& why) { return impl_->KeepCopy(why); }

void SaveStore::SetFailBeforeRenameForTesting(bool fail) { impl_->failBeforeRename = fail; }

}  // namespace tb
