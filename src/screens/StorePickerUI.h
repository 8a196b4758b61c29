// StorePickerUI: the player's stores, reached from the settings screen's "Stores" button.
//
// Opening it saves the store being played, so its row shows what was just saved. Each row shows a
// store's name, day, cash, level and when it was last played, with "Open", "Rename" and "Delete"
// (the store being played has "Play" in place of "Open" and cannot be deleted). "New store" asks
// for a name on an on-screen keyboard (letters, digits, space, - and '; a capital at the start of
// each word, Shift for the next letter) and opens the new store at once. Deleting asks first; the
// store's files go to the trash folder inside the data folder. Opening another store is the app's
// work (`openStore`): it saves and closes this store and loads that one.
//
// Buttons for scripts: "Open NAME", "Rename NAME", "Delete NAME", "Play NAME", "New store", the
// keys by their small letter whatever the face shows ("a", "7", "'", "Space", "Shift", "Del"),
// "Make store" / "Save name" and "Cancel" while naming, "Delete store" / "Keep" while asking, "Previous" / "Next" between pages,
// and "Back".
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Screen.h"

namespace tb {

class StoreList;

class StorePickerUI : public SingletonComponent<StorePickerUI, Screen> {
 public:
  static constexpr int SORT_ORDER = 850;  // over the settings, under the notifications
  static constexpr int ROWS_PER_PAGE = 4;
  static constexpr const char* BACK_LABEL = "Back";
  static constexpr const char* NEW_LABEL = "New store";
  static constexpr const char* MAKE_LABEL = "Make store";
  static constexpr const char* SAVE_NAME_LABEL = "Save name";
  static constexpr const char* CANCEL_LABEL = "Cancel";
  static constexpr const char* DELETE_LABEL = "Delete store";
  static constexpr const char* KEEP_LABEL = "Keep";
  static constexpr const char* SHIFT_LABEL = "Shift";
  static constexpr const char* SPACE_LABEL = "Space";
  static constexpr const char* DEL_LABEL = "Del";

  StorePickerUI();

  // Set by the app before the start step. Without a list the settings show no "Stores" button.
  StoreList* stores = nullptr;
  std::string currentFile;                                   // the store being played
  std::function<void(const std::string& file)> openStore;    // switches to another store

  // One row as the picker shows it.
  struct Row {
    std::string name;
    std::string file;
    int day = 0;
    float cash = 0.f;
    int level = 1;
    std::optional<std::time_t> lastPlayed;
    std::string state;  // "new", "good", "backup" or "damaged"
    bool current = false;
  };
  const std::vector<Row>& Rows() const { return rows_; }
  enum class Mode { List, NewName, Rename, ConfirmDelete };
  Mode mode() const { return mode_; }
  const std::string& Entry() const { return entry_; }
  const std::string& Message() const { return message_; }

  // Saves the store being played, reads the list again and shows the picker.
  void Open();
  // Reads every store's figures again.
  void Refresh();

  // What the buttons do.
  void StartNew();
  void StartRename(const std::string& file);
  void AskDelete(const std::string& file);
  void TypeKey(char c);
  void Backspace();
  // Makes the named store (and opens it) or renames one; false with Message() when refused.
  bool ConfirmName();
  bool ConfirmDelete();
  void Choose(const std::string& file);
  void CancelMode();

  void Start() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  void DrawList(ui::Ui& ui);
  void DrawNaming(ui::Ui& ui);
  void DrawConfirm(ui::Ui& ui);
  const Row* RowOf(const std::string& file) const;

  std::vector<Row> rows_;
  Mode mode_ = Mode::List;
  std::string target_;  // the store being renamed or deleted
  std::string entry_;   // the name being typed
  std::string message_; // a refusal, shown in red
  bool shift_ = true;
  int page_ = 0;
  Subscription query_;  // the script's storePicker query
};

}  // namespace tb
