// SaveController: owns the six saved containers and moves them to and from the save store.
//
// Created first of all the game's components: it loads the containers when it is added (Awake),
// so every later component can read them at its own creation. It clears Progression.IsNew in its
// start step (in memory: the flag reaches the file with the first save), and saves on every change
// of application focus (gained or lost), when the application quits, and when Save() is called.
//
// Problems with the save file (a damaged file set aside and the backup restored, a fresh start
// because nothing could be read, or a folder that cannot be written) are kept as one pending
// message. NotificationController shows it once, shortly after start, as soon as something listens
// for notifications; screens may also take it themselves with TakePendingMessage().
#pragma once

#include <optional>
#include <string>

#include "core/SaveData.h"
#include "platform/core/Component.h"

namespace tb {

class SaveStore;

// A one-line message for the player and its colour.
struct SaveNotice {
  std::string message;
  Color color{1.f};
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

  // The message about the save file waiting to be shown, if any.
  const std::optional<SaveNotice>& PendingMessage() const { return pending_; }
  // Returns the pending message and forgets it, so it is shown once.
  std::optional<SaveNotice> TakePendingMessage();

  SaveStore& store() const { return *store_; }

  void Awake() override;
  void Start() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationQuit() override;

 private:
  SaveStore* store_;
  std::optional<SaveNotice> pending_;
  bool lastSaveFailed_ = false;
};

}  // namespace tb
