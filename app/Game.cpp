/*
 * Takes the parsed options through a whole run: opening, playing and shutting down. Init prepares
 * the window, the recording's header, the catalogue, the store and the seed, in that order, then
 * BuildWorld makes the world on them and starts it. Run steps that world once a frame with the
 * length NextFrameSeconds chooses, and swaps it through SwitchStore when the picker has left a
 * file name in pendingStore_. The script, autopilot and present pointers belong to the current
 * world and go stale with it. After the loop come the save, the report and the recording, in that
 * order.
 */
#include "Game.h"

#include "RecordedPlay.h"

#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <fstream>
#include <random>
#include <vector>


#include "automation/AutomationScript.h"
#include "automation/Autopilot.h"

#include <cstdlib>
#include "content/game/GameAssembly.h"
#include "content/models/ContentSpecs.h"
#include "content/store/StoreLayout.h"
#include "core/Catalogue.h"
#include "core/SaveController.h"
#include "day/DayHistory.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Font.h"
#include "platform/render/PresentSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/save/SaveStore.h"
#include "platform/save/StoreList.h"
#include "platform/script/ScriptRegistry.h"
#include "platform/script/ScriptSystem.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/UISystem.h"
#include "QuitSignals.h"
#include "screens/StorePickerUI.h"

#include <nlohmann/json.hpp>

namespace tb {

namespace {

const char* SignalName(int sig) {
  switch (sig) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

double NowSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The catalogue next to the build's sources, unless the command line or TILLBROOK_ASSETS says otherwise.
std::filesystem::path CataloguePath(const Options& o) {
  if (!o.catalogue.empty()) return o.catalogue;
  // The variable names a folder while --catalogue names the file itself: /data gives
  // /data/catalogue.json. Set but empty, it counts as unset.
  if (const char* dir = std::getenv("TILLBROOK_ASSETS"); dir && *dir) return std::filesystem::path(dir) / "catalogue.json";
  return std::filesystem::path(TB_ASSET_DIR) / "catalogue.json";
}

std::filesystem::path SaveFolder(const Options& o) {
  return o.saveDir.empty() ? SaveStore::DefaultDirectory() : std::filesystem::path(o.saveDir);
}

// ParseOptions lets only three names through, so the last line serves both normal and the empty
// string of a command line without --ads.
AdMode AdModeFromOption(const std::string& name) {
  if (name == "never") return AdMode::NeverReady;
  if (name == "instant") return AdMode::Instant;
  return AdMode::Normal;
}

}  // namespace

Game::Game(Options options) : options_(std::move(options)) {}

Game::~Game() {
  world_.reset();  // components first, while the window, its context and the models still exist
  assets_.reset();
  window_.reset();
  // The mask of running subsystems is zero when none was started. SDL_Quit comes last because the
  // window needs SDL until it is destroyed.
  if (SDL_WasInit(0)) SDL_Quit();
}

bool Game::Init(int& exitCode) {
  // Failure is assumed until the end, so a plain return false reports 1; the paths that blame the
  // script or recording set 2 first.
  exitCode = 1;
  if (!options_.headless) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // SIGTERM, SIGINT and SIGHUP are ours (QuitSignals): the same quit with or without a window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr, "tillbrook: cannot start the video system (%s); use --headless to run without a window\n",
                   SDL_GetError());
      return false;
    }
    WindowDesc desc;
    desc.width = options_.width;
    desc.height = options_.height;
    desc.fullscreen = options_.fullscreen;
    std::string error;
    window_ = Window::Create(desc, &error);
    if (!window_) {
      std::fprintf(stderr, "tillbrook: cannot open a window (%s); use --headless to run without one\n", error.c_str());
      return false;
    }
  }

  // A recording replayed through --script brings its own seed, frame time and screen size.
  std::optional<RecordingHeader> replayHeader;
  // An ordinary script passes here too: ReadRecordingHeader returns nothing but leaves ok true.
  // Only a recording's header that cannot be read stops the game.
  if (!options_.script.empty()) {
    bool ok = true;
    std::string headerError;
    replayHeader = ReadRecordingHeader(options_.script, ok, headerError);
    if (!ok) {
      std::fprintf(stderr, "tillbrook: %s\n", headerError.c_str());
      exitCode = 2;
      return false;
    }
    if (replayHeader) {
      options_.seed = replayHeader->seed;
      // A header without a frame time clears any --fixed-dt as well; the frame lengths then come
      // from the recording's own lines, through ReplayDt.
      options_.fixedDt = replayHeader->fixedDt;
      options_.width = replayHeader->width;
      options_.height = replayHeader->height;
      if (replayHeader->catalogue != "default" && options_.catalogue.empty()) options_.catalogue = replayHeader->catalogue;
    }
  }

  catalogue_ = std::make_unique<Catalogue>();
  std::string error;
  const std::filesystem::path cataloguePath = CataloguePath(options_);
  // A header without a hash skips the comparison. A catalogue that cannot be opened hashes to an
  // empty string, so it ends here as a mismatch too.
  if (replayHeader && !replayHeader->hash.empty() && FileHash(cataloguePath.string()) != replayHeader->hash) {
    std::fprintf(stderr, "tillbrook: %s was recorded with another catalogue than %s\n", options_.script.c_str(),
                 cataloguePath.string().c_str());
    exitCode = 2;
    return false;
  }
  if (!LoadCatalogue(cataloguePath, *catalogue_, error) ||
      !CheckFurnitureModels(*catalogue_, cataloguePath.string(), DefaultFittingModels(), error)) {
    std::fprintf(stderr, "tillbrook: %s\n", error.c_str());
    return false;
  }

  if (!OpenStore(exitCode)) return false;
  // Baked fonts are kept in the data folder, so later launches skip the baking.
  if (!options_.headless) Font::SetCacheDirectory(stores_->directory() / "font-cache");

  // A report that cannot be written is refused before any play, so no run is wasted on it.
  if (!options_.report.empty()) {
    // Append mode creates a missing file but keeps the contents of an existing one, so an earlier
    // report survives until the new one is written.
    std::ofstream probe(options_.report, std::ios::binary | std::ios::app);
    if (!probe) {
      std::fprintf(stderr, "tillbrook: cannot write the report %s: %s\n", options_.report.c_str(), std::strerror(errno));
      return false;
    }
  }

  // A drawn seed is kept as if it had been given: the recording's header stores it, and a world
  // built after a store switch starts from it again.
  const std::uint64_t seed = options_.seed ? *options_.seed : std::random_device{}();
  seed_ = seed;
  if (!options_.record.empty() || replayHeader) recorded_ = std::make_unique<RecordedPlay>();
  replaying_ = replayHeader.has_value();
  if (!options_.record.empty()) {
    RecordingHeader header;
    header.seed = seed;
    // Follows the order of NextFrameSeconds: the option, then 1/60 when headless, else nothing.
    // With nothing here, each frame's real length is noted in the recording instead.
    header.fixedDt = options_.fixedDt ? options_.fixedDt : options_.headless ? std::optional<float>(1.f / 60.f) : std::nullopt;
    header.width = options_.width;
    header.height = options_.height;
    header.catalogue = options_.catalogue.empty() ? "default" : options_.catalogue;
    header.hash = FileHash(cataloguePath.string());
    if (!recorded_->StartRecording(options_.record, header, error)) {
      std::fprintf(stderr, "tillbrook: %s\n", error.c_str());
      return false;
    }
  }
  if (!BuildWorld(exitCode, 0)) return false;
  lastFrameTime_ = NowSeconds();
  exitCode = 0;
  return true;
}

// The order matters: systems first, as the input, script and render setup looks them up; then the
// script's text, the assets and the scene; the hooks just before Start, so they are in place when
// the start step runs. A zero resumeAfterLine marks the first world of the run.
bool Game::BuildWorld(int& exitCode, int resumeAfterLine) {
  world_ = std::make_unique<World>(seed_);
  AddSystems();
  const bool firstWorld = resumeAfterLine == 0;
  // Later worlds get neither recorder nor replay. They come only from the store picker, which is
  // absent whenever recorded_ exists.
  if (InputSystem* input = world_->GetSystem<InputSystem>(); input && firstWorld) {
    if (recorded_ && recorded_->Recording()) {
      input->SetRecorder(recorded_->Recording());
      if (script_)
        script_->OnActionStarted.Subscribe(
            [this](std::int64_t frame, const std::vector<std::string>& words) { recorded_->RecordCommand(frame, words); });
    }
    if (replaying_ && script_) {
      recorded_->StartReplay(*script_);
      input->SetReplay(recorded_->Replay());
    }
  }
  if (script_ && firstWorld && !script_->LoadFile(options_.script)) {
    std::fprintf(stderr, "tillbrook: %s\n", script_->Error().c_str());
    exitCode = 2;
    return false;
  }
  if (script_ && !firstWorld) {
    // The same script goes on in the new store: its lines already run are left blank, so each line
    // keeps its number in messages.
    std::ifstream in(options_.script, std::ios::binary);
    std::string text, line;
    for (int n = 1; std::getline(in, line); ++n) text += (n <= resumeAfterLine ? std::string() : line) + "\n";
    script_->LoadText(std::move(text), options_.script);
  }

  ContentSpecs specs = ContentSpecs::Defaults();
  if (std::string warning; !LoadContentSpecs(CataloguePath(options_), specs, warning))
    std::fprintf(stderr, "tillbrook: %s\n", warning.c_str());
  assets_ = std::make_unique<GameAssets>(*catalogue_, specs);
  if (!limiter_) limiter_ = std::make_unique<FrameLimiter>(60);
  // With a window, the store's textures and pictures are sent to the GPU behind the loading
  // screen rather than while the store is built: the first frame comes at once.
  if (RenderSystem* render = world_->GetSystem<RenderSystem>()) {
    render->SetCovered(!render->headless());
    render->SetPrepareAtOnce(options_.fixedDt.has_value());
  }
  GameOptions gameOptions;
  gameOptions.headless = options_.headless;
  gameOptions.frameLimiter = limiter_.get();
  GameScene scene = AssembleGame(*world_, *store_, *catalogue_, *assets_, gameOptions);
  AddStorePicker(scene.screens);

  WireScriptHooks();
  world_->Start();
  return true;
}

bool Game::OpenStore(int& exitCode) {
  stores_ = std::make_unique<StoreList>(SaveFolder(options_));
  stores_->Load();
  if (!stores_->warning().empty()) std::fprintf(stderr, "tillbrook: %s\n", stores_->warning().c_str());
  std::string file = stores_->LastPlayed().file;
  if (!options_.store.empty()) {
    std::string error;
    const StoreEntry* entry = stores_->Find(options_.store);
    if (!entry) entry = stores_->Create(options_.store, error);
    if (!entry) {
      std::fprintf(stderr, "tillbrook: --store %s: %s\n", options_.store.c_str(), error.c_str());
      exitCode = 1;
      return false;
    }
    file = entry->file;
    if (!stores_->SetLastPlayed(file, error)) std::fprintf(stderr, "tillbrook: %s\n", error.c_str());
  }
  storeFile_ = file;
  store_ = std::make_unique<SaveStore>(stores_->directory(), storeFile_);
  store_->Open();
  return true;
}

void Game::AddStorePicker(GameObject* screens) {
  // A recording, and its replay, cover one store: no switching there.
  if (!screens || recorded_) return;
  auto* picker = world_->CreateObject("StorePickerUI", &screens->transform)->AddComponent<StorePickerUI>();
  picker->stores = stores_.get();
  picker->currentFile = storeFile_;
  // Only notes the choice. Switching at once would destroy the world, and this picker with it, in
  // the middle of its own step; Run does it after Step has returned.
  picker->openStore = [this](const std::string& file) { pendingStore_ = file; };
}

// Tears down in order of dependence: the save, the query registered with the script, the world,
// then the assets and the store it was built from. What the old world still uses must not be
// released before the world is.
bool Game::SwitchStore(int& exitCode) {
  const std::string file = std::move(pendingStore_);
  pendingStore_.clear();
  // The script goes on after the line that chose the store.
  const int line = script_ ? script_->CurrentLine() : 0;
  world_->SendApplicationQuit();  // saves the store being left, as quitting does
  storeQuery_.Reset();
  world_.reset();
  script_ = nullptr;
  autopilot_ = nullptr;
  present_ = nullptr;
  assets_.reset();
  storeFile_ = file;
  store_ = std::make_unique<SaveStore>(stores_->directory(), storeFile_);
  store_->Open();
  // At least 1, because BuildWorld takes 0 for the first world of the run: without a script the
  // line is 0, and 1 is passed instead.
  return BuildWorld(exitCode, std::max(line, 1));
}

void Game::AddSystems() {
  World& w = *world_;
  if (!options_.script.empty()) {
    script_ = w.AddSystem<ScriptSystem>();
    w.AddSystem<AutomationScript>();  // walkto, face, screenshot
  }
  if (options_.autoplay) {
    AutopilotSettings autopilot;
    autopilot.days = options_.days.value_or(0);  // no --days: play on until the window closes
    autopilot.verbose = std::getenv("TB_AUTOPILOT_VERBOSE") != nullptr;  // names each task on stderr
    autopilot_ = w.AddSystem<Autopilot>(autopilot);
  }
  EngineOptions engine;
  engine.window = window_.get();
  engine.screenSize = Vec2(static_cast<float>(options_.width), static_cast<float>(options_.height));
  engine.serviceSettings.adMode = AdModeFromOption(options_.ads);
  engine.recordAddresses = options_.headless;
  engine.audioSettings.headless = options_.headless;
  const EngineSystems systems = AddEngineSystems(w, engine);
  present_ = systems.present;
  systems.input->OnSdlEvent.Subscribe([this](const SDL_Event& e) {
    if (window_) window_->HandleEvent(e);
    // Closing the window only raises the request; Run sees it before the next step and does the
    // saving and reporting.
    if (e.type == SDL_QUIT) world_->RequestQuit();
    if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world_->SendApplicationFocus(true);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world_->SendApplicationFocus(false);
    }
  });
}

void Game::WireScriptHooks() {
  if (!script_) return;
  UISystem* ui = world_->GetSystem<UISystem>();
  script_->SetButtonPresser([ui](const std::string& label) { return ui->FindButton(label); });
  script_->SetButtonLister([ui] { return ui->VisibleButtonLabels(); });
  script_->SetKeypadTyper([ui](const std::string& key) -> std::optional<Vec2> {
    // The keypad on show has first claim on a key; only when it offers no point is the picker's
    // keyboard tried.
    if (auto points = ui->KeypadTapPoints(key); points && !points->empty()) return points->front();
    // The store picker's keyboard: letters by their face (in either case: the keyboard chooses the
    // capitals itself), the space bar by its name.
    if (key == " ") return ui->FindButton(StorePickerUI::SPACE_LABEL);
    if (key.size() != 1) return std::nullopt;
    if (auto p = ui->FindButton(key)) return p;
    const char c = key[0];
    // Swaps the case of a letter: q becomes Q and Q becomes q. A digit or sign stays as it is, and
    // having been looked up above, it leaves nothing more to try.
    const char other = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    if (other == c) return std::nullopt;
    return ui->FindButton(std::string(1, other));
  });
  script_->SetSaveHook([] { return SaveController::Instance && SaveController::Instance->Save(); });
  storeQuery_ = script_->Registry().RegisterQuery("store", [this](const std::vector<std::string>&) {
    nlohmann::json list = nlohmann::json::array();
    std::string name;
    for (const StoreEntry& s : stores_->Stores()) {
      list.push_back({{"name", s.name}, {"file", s.file}});
      if (s.file == storeFile_) name = s.name;
    }
    return nlohmann::json{{"name", name}, {"file", storeFile_}, {"folder", stores_->directory().string()}, {"stores", list}};
  });
}

// Takes the first source that applies: the recorded length of this frame, --fixed-dt, 1/60 when
// headless, else the time since the last call. lastFrameTime_ moves on in every case, so real time
// never includes an old gap.
float Game::NextFrameSeconds() {
  const double now = NowSeconds();
  double real = now - lastFrameTime_;
  lastFrameTime_ = now;
  const std::int64_t frame = world_->time().frameCount;
  if (recorded_)
    if (std::optional<float> dt = recorded_->ReplayDt(frame)) return *dt;
  if (options_.fixedDt) return *options_.fixedDt;
  if (options_.headless) return 1.f / 60.f;
  if (real > 0.25) real = 0.25;  // a stall (dragging the window, a breakpoint) is not a leap in time
  const float dt = static_cast<float>(real);
  // The capped value is stored, so a two-second stall is replayed as 0.25, just as it was played.
  // The frame number was read before the step and names the frame about to run.
  if (recorded_ && recorded_->Recording()) recorded_->Recording()->At(frame).dt = dt;
  return dt;
}

int Game::Run() {
  long frames = 0;
  while (!world_->quitRequested()) {
    if (QuitSignalReceived()) break;
    if (options_.frames && frames >= *options_.frames) break;
    // With --frames 10 this is true when nine frames are done, so the picture is asked for before
    // the tenth step draws it.
    const bool last = options_.frames && frames + 1 == *options_.frames;
    if (present_ && last && !options_.screenshot.empty()) present_->RequestScreenshot(options_.screenshot);
    world_->Step(NextFrameSeconds());
    ++frames;
    // Step has returned, so the world can be replaced. A quit asked for in the same frame wins,
    // and the chosen store is then not opened.
    if (!pendingStore_.empty() && !world_->quitRequested()) {
      int code = 1;
      if (!SwitchStore(code)) return code;
      lastFrameTime_ = NowSeconds();
    }
    if (window_) limiter_->WaitForNextFrame();
  }
  World& w = *world_;
  framesRun_ = frames;
  // Without --frames the last frame is not known beforehand, so one more is run for the picture.
  // It is not in framesRun_, and WriteRecording leaves its input out.
  if (present_ && !options_.screenshot.empty() && !options_.frames) {
    present_->RequestScreenshot(options_.screenshot);
    w.Step(NextFrameSeconds());
  }
  const int sig = QuitSignalReceived();
  if (sig) std::fprintf(stderr, "tillbrook: %s received, saving and quitting\n", SignalName(sig));
  w.SendApplicationQuit();
  // Written after the quit has saved. A failure is only kept for the exit code, so that the
  // recording is still attempted.
  bool reported = WriteReport();
  if (recorded_ && recorded_->Recording()) {
    std::string error;
    if (!recorded_->WriteRecording(framesRun_, error)) {
      std::fprintf(stderr, "tillbrook: %s\n", error.c_str());
      reported = false;
    }
  }
  // A quit signal is a requested stop, not a failure of the run.
  const int code = sig ? 0 : autopilot_ ? autopilot_->ExitCode() : script_ ? script_->ExitCode() : 0;
  // A failed report or recording turns 0 into 1 but never hides another code from the autopilot or
  // the script.
  return code == 0 && !reported ? 1 : code;
}

bool Game::WriteReport() {
  if (options_.report.empty()) return true;
  static const std::vector<DayRecord> kNone;
  const std::vector<DayRecord>& days = SaveController::Instance ? SaveController::Instance->Progression.DayHistory : kNone;
  std::string error;
  if (WriteDayHistoryCsv(options_.report, days, error)) return true;
  std::fprintf(stderr, "tillbrook: %s\n", error.c_str());
  return false;
}

bool Game::ReportOnly(const Options& o) {
  // Any of --autoplay, --script or --frames, even --frames 0, means a game is run and the report
  // follows it.
  return !o.report.empty() && !o.autoplay && o.script.empty() && !o.frames;
}

int Game::WriteReportOfSave(const Options& options) {
  // The last played store, or the one --store names (only read: none is made here).
  StoreList stores(SaveFolder(options));
  stores.Load();
  const StoreEntry* entry = options.store.empty() ? &stores.LastPlayed() : stores.Find(options.store);
  if (!entry) {
    std::fprintf(stderr, "tillbrook: --store %s: there is no store of that name\n", options.store.c_str());
    return 1;
  }
  SaveStore store(stores.directory(), entry->file);
  store.Open();
  ProgressionContainer progression;
  // A store without saved progress has no such key; the report is then made from a default
  // container.
  if (store.HasKey(SaveController::PROGRESSION)) store.Load(SaveController::PROGRESSION, progression);
  std::string error;
  if (!WriteDayHistoryCsv(options.report, progression.DayHistory, error)) {
    std::fprintf(stderr, "tillbrook: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace tb
