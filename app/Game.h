// Game: the running application — the world, its engine systems, the saved game and the store.
//
// Init() opens what the options ask for (a window or none), loads the catalogue and the save of
// the store to play (--store, else the last played one), builds the store and runs the start step;
// Run() drives frames until the player, the script or --frames ends them, then quits as the
// application quits (saving). When the store picker chooses another store, Run() quits the world
// as the application would (saving), and builds a new one on that store's file; a script goes on
// with its next line there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Options.h"
#include "platform/core/Event.h"

namespace tb {

class Autopilot;
class Catalogue;
class FrameLimiter;
class GameObject;
struct GameAssets;
class PresentSystem;
class RecordedPlay;
class SaveStore;
class ScriptSystem;
class StoreList;
class Window;
class World;

class Game {
 public:
  explicit Game(Options options);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // False with a message on stderr when the game cannot start; `exitCode` says which code to return.
  bool Init(int& exitCode);
  int Run();

  World& world() { return *world_; }

  // --report with nothing to play: writes the saved game's day history as CSV and returns the
  // exit code (0, or 1 with a message when the file cannot be written).
  static int WriteReportOfSave(const Options& options);
  // True when the options ask only for the report of the save.
  static bool ReportOnly(const Options& options);

 private:
  // Picks the store to open (--store, else the last played) from the data folder's list.
  bool OpenStore(int& exitCode);
  // Makes the world on the open store and runs its start step. `resumeAfterLine` > 0 goes on with
  // the script after that line (the world before it ran them).
  bool BuildWorld(int& exitCode, int resumeAfterLine);
  // Saves and closes the store being played and opens the one the picker chose.
  bool SwitchStore(int& exitCode);
  void AddStorePicker(GameObject* screens);
  void AddSystems();
  void WireScriptHooks();
  float NextFrameSeconds();
  bool WriteReport();

  Options options_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Catalogue> catalogue_;
  std::unique_ptr<StoreList> stores_;
  std::unique_ptr<SaveStore> store_;
  std::string storeFile_;     // the open store's file in the data folder
  std::string pendingStore_;  // the store the picker chose, opened after this frame
  Subscription storeQuery_;  // the script's `store` query
  std::unique_ptr<GameAssets> assets_;
  std::unique_ptr<FrameLimiter> limiter_;
  std::unique_ptr<RecordedPlay> recorded_;  // --record, or the replay of a recording
  std::uint64_t seed_ = 0;
  std::int64_t framesRun_ = 0;
  std::unique_ptr<World> world_;  // last: goes first, while what it was built from still exists
  ScriptSystem* script_ = nullptr;
  Autopilot* autopilot_ = nullptr;
  PresentSystem* present_ = nullptr;
  double lastFrameTime_ = 0.0;
  bool quitting_ = false;
  bool replaying_ = false;  // --script is a recording
};

}  // namespace tb
