/*
 * Keeps the list of named stores, each a save file of its own in one folder, and stores that list
 * through a SaveStore holding the records "Stores" and "Last". Load comes first: it fills stores_
 * from the index, then adds store files found on disk, and leaves at least one entry. Create,
 * Rename, Delete and SetLastPlayed check their input, change stores_ or last_ in memory and then
 * call Write to put the list on disk. Entries are identified by file name, which stays fixed,
 * while the shown name may change. Read looks into a store's own save without altering it.
 */
#include "platform/save/StoreList.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "platform/save/SaveStore.h"

namespace tb {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kStorePrefix = "store-";
constexpr const char* kStoreSuffix = ".json";
constexpr const char* kBackupSuffix = ".bak";
// Limits the slug made from a name; SafeFileName allows 8 characters more, which leaves room for a
// number such as "-9999" added by Create.
constexpr std::size_t kMaxSlug = 32;

// Changes ASCII letters only, whatever the locale, so the bytes of a multi-byte UTF-8 letter pass
// through untouched.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Case is ignored for ASCII letters only: "Corner" equals "CORNER", but an accented capital
// differs from its small form.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Letters in `text` when it is well-formed UTF-8, else nullopt.
std::optional<std::size_t> Utf8Letters(std::string_view text) {
  std::size_t letters = 0;
  // Each turn handles one whole letter: the lead byte tells how many bytes follow, and i jumps
  // over them all. The bytes C3 A9 give extra = 1, so i moves by 2 and letters by 1.
  for (std::size_t i = 0; i < text.size(); ++letters) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    if (c >= 0x80) {
      if ((c >> 5) == 0x6) extra = 1;
      else if ((c >> 4) == 0xE) extra = 2;
      else if ((c >> 3) == 0x1E) extra = 3;
      else return std::nullopt;
    }
    // A sequence cut off by the end of the text is refused here, before the loop below could index
    // past it.
    if (i + extra >= text.size() && extra > 0) return std::nullopt;
    for (std::size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return std::nullopt;
    i += extra + 1;
  }
  return letters;
}

// save.json, or store-<small letters, digits and dashes>.json: the only files a list may name.
bool SafeFileName(std::string_view file) {
  if (file == StoreList::kFirstStoreFile) return true;
  const std::string_view prefix = kStorePrefix, suffix = kStoreSuffix;
  // The slug must have at least one character, so the length runs from 12 to 51: 6 for the prefix,
  // 5 for the suffix and up to 40 between. Checking this first also keeps the substr arithmetic
  // below from wrapping.
  if (file.size() <= prefix.size() + suffix.size() || file.size() > prefix.size() + kMaxSlug + 8 + suffix.size())
    return false;
  if (file.substr(0, prefix.size()) != prefix || file.substr(file.size() - suffix.size()) != suffix) return false;
  const std::string_view slug = file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
  return std::all_of(slug.begin(), slug.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

// Looks at the name itself without following a link, so even a dangling link counts as existing
// and its name is not reused.
bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

std::optional<std::time_t> WrittenAt(const fs::path& p) {
  struct stat st{};
  if (::stat(p.c_str(), &st) != 0) return std::nullopt;
  return st.st_mtime;
}

}  // namespace

StoreList::StoreList(fs::path directory) : directory_(directory.empty() ? SaveStore::DefaultDirectory() : std::move(directory)) {}

StoreList::~StoreList() = default;

// Trims both ends and turns each run of spaces and tabs into one space. A blank is only
// remembered, and written when another character follows, so trailing ones vanish: "  Green \t
// Shop " becomes "Green Shop".
std::string StoreList::CleanName(std::string_view name) {
  std::string out;
  bool space = false;
  for (char c : name) {
    if (c == ' ' || c == '\t') {
      space = !out.empty();
      continue;
    }
    if (space) out.push_back(' ');
    space = false;
    out.push_back(c);
  }
  return out;
}

// Returns the reason a name is refused, or an empty string when it will do. It judges the cleaned
// name, so callers must store CleanName(raw) and not the raw text.
std::string StoreList::CheckName(std::string_view raw) {
  const std::string name = CleanName(raw);
  if (name.empty()) return "Give the store a name";
  const std::optional<std::size_t> letters = Utf8Letters(name);
  if (!letters) return "A store's name must be text (UTF-8)";
  if (*letters > kMaxNameLength) return "A store's name has at most " + std::to_string(kMaxNameLength) + " letters";
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return "A store's name cannot hold control characters";
    if (c == '/' || c == '\\') return "A store's name cannot hold / or \\";
  }
  if (name.find("..") != std::string::npos || name == ".") return "A store's name cannot hold \"..\"";
  return {};
}

// Keeps ASCII letters and digits in lower case and turns each run of anything else into one dash:
// "Bob's Shop" gives store-bob-s-shop.json. Different names can give the same file, so Create
// still has to look for a free one.
std::string StoreList::FileNameFor(std::string_view name) {
  std::string slug;
  for (char c : CleanName(name)) {
    const char l = Lower(c);
    if ((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9')) {
      if (slug.size() >= kMaxSlug) break;
      slug.push_back(l);
    } else if (!slug.empty() && slug.back() != '-') {
      slug.push_back('-');
    }
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  // A name with no ASCII letter or digit, such as one in another script, would leave nothing
  // between prefix and suffix, which SafeFileName refuses.
  if (slug.empty()) slug = "store";
  return kStorePrefix + slug + kStoreSuffix;
}

void StoreList::Load() {
  stores_.clear();
  last_.clear();
  warning_.clear();
  listed_ = false;
  index_ = std::make_unique<SaveStore>(directory_, kIndexFile);
  // The index is opened only when it or its backup exists, because opening would create the
  // folder. Merely loading a list that was never written therefore leaves the disk alone.
  const bool hasIndex = Exists(directory_ / kIndexFile) || Exists(directory_ / (std::string(kIndexFile) + kBackupSuffix));
  if (hasIndex) {
    const SaveStoreStatus& status = index_->Open();
    listed_ = true;
    if (status.open == SaveOpenResult::Damaged) {
      // Nothing of the list could be read: start again as a folder without one would.
      warning_ = "the list of stores was damaged; it was made again from the store files";
      stores_.push_back(StoreEntry{kFirstStoreName, kFirstStoreFile});
    }
    if (const Json* list = index_->Find("Stores"); list && list->is_array()) {
      for (const Json& item : *list) {
        // Items that are unusable or beyond the limit are skipped one by one, so a bad item does
        // not cost the rest of the list.
        if (!item.is_object() || stores_.size() >= kMaxStores) continue;
        const auto name = item.find("Name");
        const auto file = item.find("File");
        if (file == item.end() || !file->is_string() || !SafeFileName(file->get_ref<const std::string&>())) continue;
        StoreEntry entry;
        entry.file = file->get<std::string>();
        // Two entries for one file would be two names for the same save; the first one listed
        // wins.
        if (FindFile(entry.file)) continue;
        if (name != item.end() && name->is_string() && CheckName(name->get_ref<const std::string&>()).empty())
          entry.name = CleanName(name->get_ref<const std::string&>());
        // A name lost, refused or taken: the file's own name stands in for it.
        if (entry.name.empty() || Find(entry.name)) entry.name = UniqueName(NameFromFile(entry.file));
        stores_.push_back(std::move(entry));
      }
    }
    // Accepted only when it names an entry already read from the list; otherwise last_ stays empty
    // and LastPlayed falls back to the first store.
    if (const Json* last = index_->Find("Last"); last && last->is_string() && FindFile(last->get_ref<const std::string&>()))
      last_ = last->get<std::string>();
  } else {
    // No list yet: the game's one save file is the first store.
    stores_.push_back(StoreEntry{kFirstStoreName, kFirstStoreFile});
  }
  AddFoundFiles();
  if (stores_.empty()) stores_.push_back(StoreEntry{kFirstStoreName, kFirstStoreFile});
}

// Puts stores on the list that exist on disk but are not named there. Called after the index is
// read, so listed names and order take precedence.
void StoreList::AddFoundFiles() {
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec)) {
    std::string file = it->path().filename().string();
    // A backup stands for its main file, so a store of which only store-x.json.bak is left is
    // still found.
    if (file.size() > 4 && file.compare(file.size() - 4, 4, kBackupSuffix) == 0) file.resize(file.size() - 4);
    std::error_code e2;
    if (!fs::is_regular_file(fs::symlink_status(it->path(), e2)) || !SafeFileName(file)) continue;
    if (std::find(found.begin(), found.end(), file) == found.end()) found.push_back(file);
  }
  // Directory order is unspecified; sorting makes the order of added stores, and the numbers
  // UniqueName gives them, the same on each load.
  std::sort(found.begin(), found.end());
  for (const std::string& file : found) {
    if (FindFile(file) || stores_.size() >= kMaxStores) continue;
    stores_.push_back(StoreEntry{UniqueName(NameFromFile(file)), file});
    if (listed_) warning_ += (warning_.empty() ? "" : "; ") + file + " was not on the list of stores and was put back on it";
  }
}

// Expects a name that SafeFileName accepted. The 11 characters taken off are "store-" and ".json":
// store-corner-shop.json has 22, which leaves the 11 of "corner-shop".
std::string StoreList::NameFromFile(const std::string& file) {
  if (file == kFirstStoreFile) return kFirstStoreName;
  // store-<slug>.json: the slug, at most as long as a name may be.
  std::string name = file.substr(6, file.size() - 11);
  if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
  return name;
}

std::string StoreList::UniqueName(const std::string& base) const {
  std::string name = base;
  // Four characters are kept free for the longest ending, " 999", so the result stays within
  // kMaxNameLength. A taken "corner" becomes "corner 2", then "corner 3".
  for (int n = 2; Find(name) && n < 1000; ++n) name = base.substr(0, kMaxNameLength - 4) + " " + std::to_string(n);
  return name;
}

// The pointer leads into stores_, so it is good only until an entry is added or removed.
const StoreEntry* StoreList::Find(std::string_view name) const {
  const std::string clean = CleanName(name);
  for (const StoreEntry& s : stores_)
    if (SameName(s.name, clean)) return &s;
  return nullptr;
}

const StoreEntry* StoreList::FindFile(std::string_view file) const {
  for (const StoreEntry& s : stores_)
    if (s.file == file) return &s;
  return nullptr;
}

// Needs a non-empty stores_: Load sees to that, and Delete refuses to remove the last entry.
const StoreEntry& StoreList::LastPlayed() const {
  if (const StoreEntry* s = FindFile(last_)) return *s;
  return stores_.front();
}

// Asks the disk as well as the list, so a new store cannot take over a save or backup that no
// entry names.
bool StoreList::FileTaken(const std::string& file) const {
  return FindFile(file) || Exists(directory_ / file) || Exists(directory_ / (file + kBackupSuffix));
}

bool StoreList::Write(std::string& error) {
  if (!index_) index_ = std::make_unique<SaveStore>(directory_, kIndexFile);
  Json list = Json::array();
  for (const StoreEntry& s : stores_) list.push_back(Json{{"Name", s.name}, {"File", s.file}});
  index_->Slot("Stores") = std::move(list);
  index_->Slot("Last") = LastPlayed().file;
  if (!index_->Write()) {
    error = "Can't save the list of stores";
    return false;
  }
  listed_ = true;
  return true;
}

// Adds the entry and writes the list, but makes no save file; Read reports such a store as New
// until one is written. The returned pointer follows the same rule as Find's.
const StoreEntry* StoreList::Create(std::string_view raw, std::string& error) {
  error = CheckName(raw);
  if (!error.empty()) return nullptr;
  const std::string name = CleanName(raw);
  if (Find(name)) {
    error = "There is a store called " + name + " already";
    return nullptr;
  }
  if (stores_.size() >= kMaxStores) {
    error = "No more than " + std::to_string(kMaxStores) + " stores";
    return nullptr;
  }
  const std::string base = FileNameFor(name);
  std::string file = base;
  // Dropping the 5 characters of ".json" lets the number go before it: when store-green.json is
  // taken, store-green-2.json is tried.
  for (int n = 2; FileTaken(file) && n < 10000; ++n)
    file = base.substr(0, base.size() - 5) + "-" + std::to_string(n) + kStoreSuffix;
  stores_.push_back(StoreEntry{name, file});
  if (!Write(error)) {
    // Taken back so that the list in memory does not show a store the disk knows nothing of.
    stores_.pop_back();
    return nullptr;
  }
  return &stores_.back();
}

// Only the shown name changes. The file keeps the name it was created with, so the save, its
// backup and its set-aside copies need no move.
bool StoreList::Rename(std::string_view file, std::string_view raw, std::string& error) {
  auto it = std::find_if(stores_.begin(), stores_.end(), [&](const StoreEntry& s) { return s.file == file; });
  if (it == stores_.end()) {
    error = "That store is gone";
    return false;
  }
  error = CheckName(raw);
  if (!error.empty()) return false;
  const std::string name = CleanName(raw);
  // Finding the store itself is no clash, which allows a change of case alone, such as "corner" to
  // "Corner".
  if (const StoreEntry* other = Find(name); other && other->file != file) {
    error = "There is a store called " + name + " already";
    return false;
  }
  const std::string before = it->name;
  it->name = name;
  if (!Write(error)) {
    it->name = before;
    return false;
  }
  return true;
}

bool StoreList::Delete(std::string_view file, std::string& error) {
  auto it = std::find_if(stores_.begin(), stores_.end(), [&](const StoreEntry& s) { return s.file == file; });
  if (it == stores_.end()) {
    error = "That store is gone";
    return false;
  }
  if (stores_.size() == 1) {
    error = "The last store cannot be deleted";
    return false;
  }
  // A copy, because the file name is still needed after the entry is erased below.
  const StoreEntry entry = *it;
  // Everything of the store: its file, backup and the copies set aside beside them.
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator d(directory_, ec), end; !ec && d != end; d.increment(ec)) {
    const std::string name = d->path().filename().string();
    // The dot after the full file name matters: store-a.json takes in store-a.json.bak and
    // store-a.json.damaged-..., but not the separate store store-a-2.json.
    if (name == entry.file || name.rfind(entry.file + ".", 0) == 0) files.push_back(d->path());
  }
  std::sort(files.begin(), files.end());
  if (!files.empty()) {
    const std::string slug = entry.file.substr(0, entry.file.size() - 5);
    fs::path bin = TrashFolder() / (slug + "-" + SaveStore::TimeStamp());
    // Deleting stores with the same slug twice within one second would give the same folder name,
    // so a number is added.
    for (int n = 2; Exists(bin) && n < 1000; ++n) bin = TrashFolder() / (slug + "-" + SaveStore::TimeStamp() + "-" + std::to_string(n));
    // The trash folder may exist already, but the store's own folder must be new, so that files of
    // two deletions never mix.
    if ((::mkdir(TrashFolder().c_str(), 0700) != 0 && errno != EEXIST) || ::mkdir(bin.c_str(), 0700) != 0) {
      error = "Can't make the trash folder: " + std::string(std::strerror(errno));
      return false;
    }
    {
      // The slug has lost capitals, accents and punctuation, so the shown name is kept beside the
      // files.
      std::ofstream note(bin / "store-name.txt");
      note << entry.name << "\n";
    }
    // The main file first: when even that cannot move, nothing has changed.
    std::stable_partition(files.begin(), files.end(), [&](const fs::path& p) { return p.filename() == entry.file; });
    for (std::size_t i = 0; i < files.size(); ++i) {
      fs::rename(files[i], bin / files[i].filename(), ec);
      // Only the first move can stop the deletion. Without a main file, that is the first of the
      // others in sorted order.
      if (ec && i == 0) {
        error = "Can't move the store to the trash: " + ec.message();
        return false;
      }
    }
  }
  stores_.erase(it);
  if (last_ == entry.file) last_.clear();
  // The files may have moved by now, so the entry stays removed in memory even if writing the list
  // fails; the caller then gets false and the reason.
  return Write(error);
}

bool StoreList::SetLastPlayed(std::string_view file, std::string& error) {
  if (!FindFile(file)) {
    error = "That store is gone";
    return false;
  }
  // Choosing the same store again costs no disk write.
  if (listed_ && last_ == file) return true;
  // Without a list the first store is the one played last: nothing to write for it.
  if (!listed_ && file == kFirstStoreFile && stores_.size() == 1) return true;
  last_ = std::string(file);
  return Write(error);
}

// Tries the main file, then the backup, as opening the store would, but sets nothing aside, so it
// suits a mere look at each store.
StoreFile StoreList::Read(const StoreEntry& store, Json& out) const {
  StoreFile result;
  const fs::path file = directory_ / store.file;
  const fs::path backup = directory_ / (store.file + kBackupSuffix);
  std::string why;
  if (Exists(file) && SaveStore::ReadFile(file, out, why)) {
    result.state = StoreFileState::Good;
    result.written = WrittenAt(file);
    return result;
  }
  if (Exists(backup) && SaveStore::ReadFile(backup, out, why)) {
    result.state = StoreFileState::FromBackup;
    result.written = WrittenAt(backup);
    return result;
  }
  // A failed ReadFile leaves `out` as it was, so it is emptied here to keep the caller from seeing
  // records of a store read earlier.
  out = Json::object();
  // Damaged means something is there but neither file could be read; New means neither exists.
  result.state = Exists(file) || Exists(backup) ? StoreFileState::Damaged : StoreFileState::New;
  return result;
}

}  // namespace tb
