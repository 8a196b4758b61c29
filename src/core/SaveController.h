// SaveController: owns the six saved containers and moves them to and from the save store.
//
// Created first of all the game's components: it loads the containers when it is added (Awake),
// so every later component can read them at its own creation. It clears Progression.IsNew in its
// start step (in memory: the flag reaches the file with the first save), and saves on every change
// of application focus (gained or lost), when the application quits, and when Save() is called.
//
// Loading also checks what it read: values that could not be read (mistyped, unknown) and values
// outside what the game itself produces (SaveLimits: they are clamped into range) count as damage.
// The store then keeps a copy of the file and leaves the backup alone for the rest of the run.
//
// Problems with the save file (a damaged file set aside and the backup restored, a fresh start
// because nothing could be read, values reset or corrected, where the damaged copy was kept, or a
// folder that cannot be written) wait as pending messages, in order. NotificationController shows
// each once, after the loading screen has gone; screens may also take them with
// TakePendingMessage().
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "core/Catalogue.h"
#include "core/SaveData.h"
#include "platform/core/Component.h"

namespace tb {

class SaveStore;

// A one-line message for the player and its colour.
struct SaveNotice {
  std::string message;
  Color color{1.f};
};

// The ranges the game itself keeps its saved values in; loading clamps anything outside them.
struct SaveLimits {
  static constexpr int MaxRestockers = 8;
  static constexpr int MaxStoreLevel = 10000;
  static constexpr int TutorialFinishedStep = 13;
  // Counters (days, deliveries, experience, energy, objective progress): far beyond any game,
  // far enough from the int limit that adding to them cannot overflow.
  static constexpr int MaxCount = 1000000000;
  // Pieces on one delivery line: a cart line is raised one press at a time, so no player reaches
  // this, while a line beyond it would keep the delivery point spawning boxes for hours.
  static constexpr int MaxLineQuantity = 9999;
  // Units in one box: the catalogue's own limit for a box.
  static constexpr int MaxBoxUnits = CatalogueLimits::MaxBoxUnits;
  static constexpr float MaxMoney = 1e9f;
  // Finished days kept in the day history.
  static constexpr int MaxHistoryDays = 365;
};

class SaveController : public SingletonComponent<SaveController> {
 public:
  static constexpr const char* PROGRESSION = "Progression";
  static constexpr const char* TUTORIAL = "Tutorial";
  static constexpr const char* OBJECTIVE = "Objective";
  static constexpr const char* PRICE = "Price";
  static constexpr const char* SETTINGS = "Settings";
  static constexpr const char* PERMISSIONS = "Permissions";

  // The store must outlive the controller.
  explicit SaveController(SaveStore& store);

  ProgressionContainer Progression;
  TutorialContainer Tutorial;
  ObjectiveContainer Objective;
  PriceContainer Price;
  SettingsContainer Settings;
  PermissionsContainer Permissions;

  // Fills the containers from the store, key by key; a missing key keeps its container's defaults.
  void Load();
  // Writes all six containers. False when the file could not be written (the game goes on).
  bool Save();

  // The first message about the save file waiting to be shown, if any.
  std::optional<SaveNotice> PendingMessage() const;
  // Returns the first pending message and forgets it, so each is shown once.
  std::optional<SaveNotice> TakePendingMessage();

  SaveStore& store() const { return *store_; }

  void Awake() override;
  void Start() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationQuit() override;

 private:
  // Clamps loaded values into SaveLimits; returns how many had to change.
  int ClampToValidRanges();

  SaveStore* store_;
  std::deque<SaveNotice> pending_;
  bool lastSaveFailed_ = false;
};

}  // namespace tb
