/*
 * Lists the player's stores and lets the player open, name, rename or delete them. Open and
 * Refresh copy what StoreList and the save files say into rows_, and the drawing methods work from
 * those copies. mode_ picks which of three views OnGUI draws; the buttons call public methods that
 * change mode_, target_, entry_ and message_, so a script can drive the same steps. After a change
 * to the list, Refresh must run before rows_ is used again. Moving to another store is left to the
 * openStore callback.
 */
#include "screens/StorePickerUI.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/SaveController.h"
#include "core/SaveData.h"
#include "core/MoneyFormat.h"
#include "kit/HudStyle.h"
#include "kit/NotificationController.h"
#include "platform/core/World.h"
#include "platform/save/StoreList.h"
#include "platform/script/ScriptRegistry.h"
#include "platform/ui/Ui.h"
#include "settings/SettingsUI.h"

namespace tb {

namespace {

// Four rows fit above the bottom buttons: the last one starts at -150 - 3 * 142 = -576 and, being
// 130 high, ends at -706. That leaves 154 of the card's 860, and the tallest bottom button reaches
// up to 140.
constexpr float kCardWidth = 1720.f;
constexpr float kCardHeight = 860.f;
constexpr float kRowHeight = 142.f;
constexpr float kFirstRow = -150.f;

// The keyboard: a row of digits, three of letters (with ' and -), then Shift, Space and Del.
constexpr const char* kKeyRows[] = {"1234567890", "qwertyuiop", "asdfghjkl'", "zxcvbnm-"};

// A store without a write time has no date to format. Otherwise the time is given in the
// computer's own time zone.
std::string PlayedText(const std::optional<std::time_t>& when) {
  if (!when) return "Not played yet";
  std::tm local{};
  localtime_r(&*when, &local);
  char buffer[64];
  std::strftime(buffer, sizeof buffer, "Last played %d %b %Y, %H:%M", &local);
  return buffer;
}

// Changes only the letters a to z, so digits, space, - and ' look the same with Shift on or off.
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

StorePickerUI::StorePickerUI() { SetSortOrder(SORT_ORDER); }

void StorePickerUI::Start() {
  SetVisibleImmediate(false);
  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    query_ = reg->RegisterQuery("storePicker", [this](const auto&) {
      // Indexed by the value of mode_, so the order must match the Mode enum: ConfirmDelete is 3
      // and gives "confirmDelete". A new mode needs an entry here.
      static const char* kModes[] = {"list", "newName", "rename", "confirmDelete"};
      nlohmann::json rows = nlohmann::json::array();
      for (const Row& r : rows_)
        rows.push_back({{"name", r.name}, {"file", r.file}, {"day", r.day}, {"cash", r.cash}, {"level", r.level},
                        {"lastPlayed", r.lastPlayed ? nlohmann::json(static_cast<long long>(*r.lastPlayed)) : nlohmann::json()},
                        {"state", r.state}, {"current", r.current}});
      return nlohmann::json{{"shown", IsShown()}, {"mode", kModes[int(mode_)]}, {"entry", entry_}, {"message", message_},
                            {"page", page_}, {"rows", rows}};
    });
  }
  if (stores && SettingsUI::Instance)
    SettingsUI::Instance->onStores = [this] {
      // Looked up again because the button is pressed long after Start, when the settings screen
      // may be gone.
      if (SettingsUI::Instance) SettingsUI::Instance->Hide();
      Open();
    };
}

void StorePickerUI::Open() {
  // The store being played is saved first: its row shows it as it is now, and nothing is lost
  // when the player goes on to another.
  if (SaveController::Instance) SaveController::Instance->Save();
  mode_ = Mode::List;
  message_.clear();
  page_ = 0;
  // The list is loaded before Refresh, which only walks the entries StoreList already holds.
  if (stores) stores->Load();
  // The rows must exist before the page can be chosen. With four rows to a page, a current store
  // at index 5 gives 5 / 4 = 1, the second page.
  Refresh();
  // On the page of the store being played.
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].current) page_ = int(i) / ROWS_PER_PAGE;
  // Choose turns input off when it starts a switch, so each opening turns it on again.
  SetInteractable(true);
  Show();
}

// Rebuilds rows_ from nothing, which invalidates pointers from RowOf and references to rows;
// callers must copy what they need first. Without a list the rows stay empty.
void StorePickerUI::Refresh() {
  rows_.clear();
  if (!stores) return;
  for (const StoreEntry& entry : stores->Stores()) {
    Row row;
    row.name = entry.name;
    row.file = entry.file;
    row.current = entry.file == currentFile;
    nlohmann::ordered_json records;
    const StoreFile file = stores->Read(entry, records);
    // Starts from default figures, which the row keeps when the file has no progression record.
    ProgressionContainer progression;
    if (auto it = records.find(SaveController::PROGRESSION); it != records.end()) {
      RecordReadProblems ignored;  // the figures only; opening the store reports any damage
      ReadRecord(*it, progression);
    }
    // The store being played takes its figures from memory, so its row is right even when the file
    // is older or could not be written.
    if (row.current && SaveController::Instance) progression = SaveController::Instance->Progression;
    row.day = progression.CurrentDay;
    // A damaged record can hold infinity or a value that is no number; the row then shows 0.
    row.cash = std::isfinite(progression.Money) ? progression.Money : 0.f;
    row.level = progression.StoreLevel;
    row.lastPlayed = file.written;
    // These strings are compared by DrawList and DrawConfirm and are handed to scripts, so a
    // changed word must be changed there as well.
    switch (file.state) {
      case StoreFileState::New: row.state = "new"; break;
      case StoreFileState::Good: row.state = "good"; break;
      case StoreFileState::FromBackup: row.state = "backup"; break;
      case StoreFileState::Damaged: row.state = "damaged"; break;
    }
    rows_.push_back(std::move(row));
  }
  // Division rounded up: 9 rows give (9 + 3) / 4 = 3 pages and 8 give 11 / 4 = 2. No rows give 0,
  // raised to 1 so that the clamp below has a valid range.
  const int pages = std::max(1, int((rows_.size() + ROWS_PER_PAGE - 1) / ROWS_PER_PAGE));
  // Deleting the only row of the last page would leave page_ past the end: with 9 stores cut to 8,
  // page 2 becomes page 1, counted from 0.
  page_ = std::clamp(page_, 0, pages - 1);
}

// The result points into rows_ and holds only until the next Refresh; null means no row has that
// file.
const StorePickerUI::Row* StorePickerUI::RowOf(const std::string& file) const {
  for (const Row& r : rows_)
    if (r.file == file) return &r;
  return nullptr;
}

void StorePickerUI::StartNew() {
  mode_ = Mode::NewName;
  // A new store has no file yet, so there is no target; ConfirmName goes by the mode and the typed
  // name.
  target_.clear();
  entry_.clear();
  message_.clear();
  shift_ = true;
}

void StorePickerUI::StartRename(const std::string& file) {
  const Row* row = RowOf(file);
  // An unknown file changes nothing, not even the mode.
  if (!row) return;
  mode_ = Mode::Rename;
  target_ = file;
  entry_ = row->name;
  message_.clear();
  // The same rule as after typing: "Corner Shop" ends in a letter, so the next letter is small,
  // while an empty name starts with a capital.
  shift_ = entry_.empty() || entry_.back() == ' ';
}

void StorePickerUI::AskDelete(const std::string& file) {
  const Row* row = RowOf(file);
  if (!row) return;
  message_.clear();
  // Refused before the question is asked, so the list stays in view with the reason. ConfirmDelete
  // tests this again before it deletes.
  if (row->current) {
    message_ = "This is the store you are playing: open another one first";
    return;
  }
  mode_ = Mode::ConfirmDelete;
  target_ = file;
}

void StorePickerUI::TypeKey(char c) {
  message_.clear();
  // Tested before the space rule, so at the limit a space gets the message too. The message goes
  // away with the next key that is accepted, or with Backspace.
  if (entry_.size() >= StoreList::kMaxNameLength) {
    message_ = "A store's name has at most " + std::to_string(StoreList::kMaxNameLength) + " letters";
    return;
  }
  // Drops leading and doubled spaces and leaves Shift as it was. From an empty entry with Shift
  // on, the keys a, space, b give "A B".
  if (c == ' ' && (entry_.empty() || entry_.back() == ' ')) return;
  entry_.push_back(shift_ ? Upper(c) : c);
  // A capital starts each word, as on a phone.
  shift_ = c == ' ';
}

void StorePickerUI::Backspace() {
  message_.clear();
  if (!entry_.empty()) entry_.pop_back();
  // Works out Shift again from what is left: taking the B off "A B" leaves a space at the end, so
  // the next letter is a capital again.
  shift_ = entry_.empty() || entry_.back() == ' ';
}

// When the name is refused, the mode and the typed text stay as they are, so the player can
// correct it. On success the list is back before anything else happens.
bool StorePickerUI::ConfirmName() {
  if (!stores) return false;
  std::string error;
  if (mode_ == Mode::NewName) {
    const StoreEntry* made = stores->Create(entry_, error);
    if (!made) {
      message_ = error;
      return false;
    }
    // Copied out of the entry, so Refresh and Choose do not depend on a pointer into the list.
    const std::string file = made->file;
    mode_ = Mode::List;
    Refresh();
    Choose(file);
    return true;
  }
  if (mode_ == Mode::Rename) {
    // The store is found by its file, not its old name.
    if (!stores->Rename(target_, entry_, error)) {
      message_ = error;
      return false;
    }
    mode_ = Mode::List;
    Refresh();
    return true;
  }
  return false;
}

bool StorePickerUI::ConfirmDelete() {
  if (!stores || mode_ != Mode::ConfirmDelete) return false;
  const Row* row = RowOf(target_);
  // Taken before the deletion, because Refresh discards the row and the notification still needs
  // the name.
  const std::string name = row ? row->name : target_;
  std::string error;
  if (target_ == currentFile) {
    error = "This is the store you are playing: open another one first";
  } else if (stores->Delete(target_, error)) {
    mode_ = Mode::List;
    Refresh();
    if (NotificationController::Instance)
      NotificationController::Instance->DisplayMessage(name + " was moved to the trash", Colors::White);
    return true;
  }
  // A refusal also ends the question: the list returns with the reason under it, and a new attempt
  // starts at AskDelete.
  mode_ = Mode::List;
  message_ = error;
  return false;
}

void StorePickerUI::Choose(const std::string& file) {
  // A file the list does not know is ignored, and the picker stays open.
  if (!stores || !stores->FindFile(file)) return;
  std::string error;
  // Failing to note the last played store does not stop the switch; the message is only set.
  if (!stores->SetLastPlayed(file, error)) message_ = error;
  // For the store already being played there is nothing to load, so closing the picker is enough.
  // The same happens when no openStore was set.
  if (file == currentFile || !openStore) {
    Hide();
    return;
  }
  // The app closes this store and loads the chosen one after this frame.
  SetInteractable(false);
  // Input is already off here, so a second press cannot start another switch while this one is
  // pending.
  openStore(file);
}

void StorePickerUI::CancelMode() {
  mode_ = Mode::List;
  message_.clear();
}

void StorePickerUI::OnGUI(ui::Ui& ui) {
  using namespace ui;
  ui.Scrim();
  auto card = ui.Panel("StoresCard", {Anchor::Top, {0.f, -hud::kModalTop + 40.f}, {kCardWidth, kCardHeight}});
  // Buttons act while they are drawn, so a press can change mode_ in the middle of a frame. The
  // view was already picked here; the new one appears in the next frame, while a new message shows
  // in this one.
  switch (mode_) {
    case Mode::List: DrawList(ui); break;
    case Mode::NewName:
    case Mode::Rename: DrawNaming(ui); break;
    case Mode::ConfirmDelete: DrawConfirm(ui); break;
  }
  if (!message_.empty())
    ui.Text(message_, {Anchor::Bottom, {0.f, 150.f}, {kCardWidth - 120.f, 60.f}},
            TextStyle::Of(TextSize::Body, Palette::Danger, Align::Center, true));
}

void StorePickerUI::DrawList(ui::Ui& ui) {
  using namespace ui;
  ui.Text("Stores", {Anchor::Top, {0.f, -26.f}, {800.f, 80.f}}, TextStyle::Title());
  ButtonStyle close = ButtonStyle::Secondary();
  close.radius = -1.f;
  if (ui.IconButton(BACK_LABEL, Glyph::Close, {Anchor::TopRight, {-28.f, -24.f}, {88.f, 88.f}}, close)) Hide();

  const int first = page_ * ROWS_PER_PAGE;
  // With 9 rows, page 1 covers indices 4 to 7 and page 2 only index 8.
  const int last = std::min<int>(int(rows_.size()), first + ROWS_PER_PAGE);
  for (int i = first; i < last; ++i) {
    const Row row = rows_[std::size_t(i)];  // a copy: a button below may read the list again
    const float y = kFirstRow - float(i - first) * kRowHeight;
    ui.Solid({Anchor::Top, {0.f, y}, {kCardWidth - 80.f, kRowHeight - 12.f}}, row.current ? Rgb(0xE4F3DF) : Palette::PanelAlt, 22.f);
    // The place is centred on its x: -860 + 60 + 380 = -420, and with a width of 760 the text
    // starts at -800, 60 inside the card's left edge.
    const float textX = -kCardWidth / 2.f + 60.f + 380.f;
    std::string title = row.name;
    if (row.current) title += "  (playing now)";
    ui.Text(title, {Anchor::Top, {textX, y - 8.f}, {760.f, 54.f}}, TextStyle::Of(TextSize::Large, Palette::Ink, Align::Left, true));
    std::string figures = "Day " + std::to_string(row.day) + "    " + money::Format(row.cash) + "    Level " + std::to_string(row.level);
    // A new store has no played figures, so the default day, cash and level are not shown.
    if (row.state == "new") figures = "A new store";
    ui.Text(figures, {Anchor::Top, {textX, y - 62.f}, {760.f, 40.f}}, TextStyle::Of(TextSize::Body, Palette::Ink, Align::Left));
    std::string note = PlayedText(row.lastPlayed);
    Color noteColor = Palette::InkMuted;
    if (row.state == "backup") {
      note = "Its file is damaged: opening it restores the previous save";
      noteColor = Palette::Danger;
    } else if (row.state == "damaged") {
      note = "Damaged: opening it sets the file aside and starts afresh";
      noteColor = Palette::Danger;
    }
    ui.Text(note, {Anchor::Top, {textX, y - 100.f}, {760.f, 34.f}}, TextStyle::Of(TextSize::Small, noteColor, Align::Left));

    // Open, Rename and Delete from the card's right edge inwards.
    const float right = kCardWidth / 2.f - 60.f - 110.f;
    // right is 860 - 60 - 110 = 690, so the centres are 210, 450 and 690. Being 220 wide, the
    // buttons have gaps of 20 and end 60 inside the card's edge.
    const Place open{Anchor::Top, {right - 480.f, y - 20.f}, {220.f, 92.f}};
    const Place rename{Anchor::Top, {right - 240.f, y - 20.f}, {220.f, 92.f}};
    const Place del{Anchor::Top, {right, y - 20.f}, {220.f, 92.f}};
    if (row.current) {
      // The first text identifies the button and the second is its face. Including the store's
      // name keeps the equal faces of different rows apart.
      if (hud::NamedButton(ui, "Play " + row.name, "Play", open, ButtonStyle::Primary())) Choose(row.file);
    } else if (hud::NamedButton(ui, "Open " + row.name, "Open", open, ButtonStyle::Primary())) {
      Choose(row.file);
      // Another store may now be on its way in, so nothing more of this list is drawn.
      return;
    }
    if (hud::NamedButton(ui, "Rename " + row.name, "Rename", rename, ButtonStyle::Info())) StartRename(row.file);
    ButtonStyle danger = ButtonStyle::Danger();
    danger.interactable = !row.current;
    if (hud::NamedButton(ui, "Delete " + row.name, "Delete", del, danger)) AskDelete(row.file);
    // Rename or Delete has left the list view; stopping here keeps the remaining buttons from
    // acting on a changed mode.
    if (mode_ != Mode::List) return;
  }

  const int pages = std::max(1, int((rows_.size() + ROWS_PER_PAGE - 1) / ROWS_PER_PAGE));
  if (pages > 1) {
    ButtonStyle arrow = ButtonStyle::Info();
    arrow.radius = -1.f;
    // The arrows have no range check of their own: being disabled at the first and last page is
    // what keeps page_ in range.
    arrow.interactable = page_ > 0;
    if (ui.IconButton("Previous", Glyph::Left, {Anchor::Bottom, {-560.f, 40.f}, {92.f, 92.f}}, arrow)) --page_;
    ui.Text("Page " + std::to_string(page_ + 1) + " of " + std::to_string(pages), {Anchor::Bottom, {-400.f, 40.f}, {220.f, 92.f}},
            TextStyle::Of(TextSize::Body, Palette::InkMuted));
    arrow.interactable = page_ + 1 < pages;
    if (ui.IconButton("Next", Glyph::Right, {Anchor::Bottom, {-240.f, 40.f}, {92.f, 92.f}}, arrow)) ++page_;
  }
  ButtonStyle add = ButtonStyle::Accent();
  add.interactable = rows_.size() < StoreList::kMaxStores;
  // With more than one page the button moves 400 to the right to make room for the arrows;
  // otherwise it is centred.
  if (ui.Button(NEW_LABEL, {Anchor::Bottom, {pages > 1 ? 400.f : 0.f, 40.f}, {440.f, 100.f}}, add)) StartNew();
}

void StorePickerUI::DrawNaming(ui::Ui& ui) {
  using namespace ui;
  ui.Text(mode_ == Mode::NewName ? "Name your new store" : "Rename the store", {Anchor::Top, {0.f, -26.f}, {1200.f, 80.f}},
          TextStyle::Title());
  // The field, with a caret after the text.
  ui.Solid({Anchor::Top, {0.f, -120.f}, {1000.f, 96.f}}, Palette::PanelAlt, 20.f);
  ui.Text(entry_ + "|", {Anchor::Top, {0.f, -120.f}, {940.f, 96.f}}, TextStyle::Of(TextSize::Large, Palette::Ink, Align::Left, true));

  const float key = 118.f, gap = 12.f;
  float y = -236.f;
  for (const char* rowKeys : kKeyRows) {
    const std::string keys = rowKeys;
    // Centres each row by its own length: ten keys are 10 * 118 + 9 * 12 = 1288 wide, so the first
    // key's centre is at -644 + 59 = -585.
    const float width = float(keys.size()) * key + float(keys.size() - 1) * gap;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const char c = keys[i];
      const char shown = shift_ ? Upper(c) : c;
      const float x = -width / 2.f + key / 2.f + float(i) * (key + gap);
      // Known by its small letter whatever its face shows, so a key keeps its identity (and a
      // touch on it its click) when Shift changes the face.
      if (hud::NamedButton(ui, std::string(1, c), std::string(1, shown), {Anchor::Top, {x, y}, {key, 88.f}}, ButtonStyle::Secondary()))
        TypeKey(c);
    }
    y -= 100.f;
  }
  ButtonStyle shift = shift_ ? ButtonStyle::Info() : ButtonStyle::Secondary();
  // The letter keys above are already drawn, so their faces change in the next frame.
  if (ui.Button(SHIFT_LABEL, {Anchor::Top, {-500.f, y}, {240.f, 88.f}}, shift)) shift_ = !shift_;
  if (ui.Button(SPACE_LABEL, {Anchor::Top, {0.f, y}, {700.f, 88.f}}, ButtonStyle::Secondary())) TypeKey(' ');
  if (ui.Button(DEL_LABEL, {Anchor::Top, {500.f, y}, {240.f, 88.f}}, ButtonStyle::Secondary())) Backspace();

  if (ui.Button(CANCEL_LABEL, {Anchor::Bottom, {-260.f, 36.f}, {420.f, 100.f}}, ButtonStyle::Secondary())) CancelMode();
  ButtonStyle ok = ButtonStyle::Primary();
  // Tests the cleaned name, not the typed one, so an entry that cleaning leaves empty cannot be
  // confirmed.
  ok.interactable = !StoreList::CleanName(entry_).empty();
  if (ui.Button(mode_ == Mode::NewName ? MAKE_LABEL : SAVE_NAME_LABEL, {Anchor::Bottom, {260.f, 36.f}, {420.f, 100.f}}, ok))
    ConfirmName();
}

void StorePickerUI::DrawConfirm(ui::Ui& ui) {
  using namespace ui;
  const Row* row = RowOf(target_);
  const std::string name = row ? row->name : target_;
  ui.Text("Delete " + name + "?", {Anchor::Top, {0.f, -60.f}, {1400.f, 90.f}}, TextStyle::Title());
  TextStyle body = TextStyle::Of(TextSize::Body, Palette::Ink, Align::Center);
  body.wrap = true;
  std::string figures;
  if (row && row->state != "new")
    figures = "Day " + std::to_string(row->day) + ", " + money::Format(row->cash) + ", level " + std::to_string(row->level) + ". ";
  ui.Text(figures + "The store's files are moved to the trash folder in the save folder, where they can be found again.",
          {Anchor::Top, {0.f, -190.f}, {1300.f, 200.f}}, body);
  if (ui.Button(KEEP_LABEL, {Anchor::Bottom, {-260.f, 220.f}, {420.f, 110.f}}, ButtonStyle::Secondary())) CancelMode();
  // The last step of the method, because a successful deletion rebuilds rows_ and leaves row
  // dangling. The result is not needed: message_ or the notification tells the player.
  if (ui.Button(DELETE_LABEL, {Anchor::Bottom, {260.f, 220.f}, {420.f, 110.f}}, ButtonStyle::Danger())) ConfirmDelete();
}

}  // namespace tb
