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
#include "platform/script/ScriptSystem.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/UISystem.h"
#include "QuitSignals.h"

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
  if (const char* dir = std::getenv("TILLBROOK_ASSETS"); dir && *dir) return std::filesystem::path(dir) / "catalogue.json";
  return std::filesystem::path(TB_ASSET_DIR) / "catalogue.json";
}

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
  if (SDL_WasInit(0)) SDL_Quit();
}

bool Game::Init(int& exitCode) {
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
      options_.fixedDt = replayHeader->fixedDt;
      options_.width = replayHeader->width;
      options_.height = replayHeader->height;
      if (replayHeader->catalogue != "default" && options_.catalogue.empty()) options_.catalogue = replayHeader->catalogue;
    }
  }

  catalogue_ = std::make_unique<Catalogue>();
  std::string error;
  const std::filesystem::path cataloguePath = CataloguePath(options_);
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

  store_ = std::make_unique<SaveStore>(options_.saveDir.empty() ? SaveStore::DefaultDirectory()
                                                                : std::filesystem::path(options_.saveDir));
  store_->Open();
  // Baked fonts are kept in the data folder, so later launches skip the baking.
  if (!options_.headless) Font::SetCacheDirectory(store_->directory() / "font-cache");

  // A report that cannot be written is refused before any play, so no run is wasted on it.
  if (!options_.report.empty()) {
    std::ofstream probe(options_.report, std::ios::binary | std::ios::app);
    if (!probe) {
      std::fprintf(stderr, "tillbrook: cannot write the report %s: %s\n", options_.report.c_str(), std::strerror(errno));
      return false;
    }
  }

  const std::uint64_t seed = options_.seed ? *options_.seed : std::random_device{}();
  seed_ = seed;
  if (!options_.record.empty() || replayHeader) recorded_ = std::make_unique<RecordedPlay>();
  if (!options_.record.empty()) {
    RecordingHeader header;
    header.seed = seed;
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
  world_ = std::make_unique<World>(seed);
  AddSystems();
  if (InputSystem* input = world_->GetSystem<InputSystem>()) {
    if (recorded_ && recorded_->Recording()) {
      input->SetRecorder(recorded_->Recording());
      if (script_)
        script_->OnActionStarted.Subscribe(
            [this](std::int64_t frame, const std::vector<std::string>& words) { recorded_->RecordCommand(frame, words); });
    }
    if (replayHeader && script_) {
      recorded_->StartReplay(*script_);
      input->SetReplay(recorded_->Replay());
    }
  }
  if (script_ && !script_->LoadFile(options_.script)) {
    std::fprintf(stderr, "tillbrook: %s\n", script_->Error().c_str());
    exitCode = 2;
    return false;
  }

  ContentSpecs specs = ContentSpecs::Defaults();
  if (std::string warning; !LoadContentSpecs(CataloguePath(options_), specs, warning))
    std::fprintf(stderr, "tillbrook: %s\n", warning.c_str());
  assets_ = std::make_unique<GameAssets>(*catalogue_, specs);
  limiter_ = std::make_unique<FrameLimiter>(60);
  // With a window, the store's textures and pictures are sent to the GPU behind the loading
  // screen rather than while the store is built: the first frame comes at once.
  if (RenderSystem* render = world_->GetSystem<RenderSystem>()) render->SetCovered(!render->headless());
  GameOptions gameOptions;
  gameOptions.headless = options_.headless;
  gameOptions.frameLimiter = limiter_.get();
  AssembleGame(*world_, *store_, *catalogue_, *assets_, gameOptions);

  WireScriptHooks();
  world_->Start();
  lastFrameTime_ = NowSeconds();
  exitCode = 0;
  return true;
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
    auto points = ui->KeypadTapPoints(key);
    if (!points || points->empty()) return std::nullopt;
    return points->front();
  });
  script_->SetSaveHook([] { return SaveController::Instance && SaveController::Instance->Save(); });
}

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
  if (recorded_ && recorded_->Recording()) recorded_->Recording()->At(frame).dt = dt;
  return dt;
}

int Game::Run() {
  World& w = *world_;
  long frames = 0;
  while (!w.quitRequested()) {
    if (QuitSignalReceived()) break;
    if (options_.frames && frames >= *options_.frames) break;
    const bool last = options_.frames && frames + 1 == *options_.frames;
    if (present_ && last && !options_.screenshot.empty()) present_->RequestScreenshot(options_.screenshot);
    w.Step(NextFrameSeconds());
    ++frames;
    if (window_) limiter_->WaitForNextFrame();
  }
  framesRun_ = frames;
  if (present_ && !options_.screenshot.empty() && !options_.frames) {
    present_->RequestScreenshot(options_.screenshot);
    w.Step(NextFrameSeconds());
  }
  const int sig = QuitSignalReceived();
  if (sig) std::fprintf(stderr, "tillbrook: %s received, saving and quitting\n", SignalName(sig));
  w.SendApplicationQuit();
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
  return !o.report.empty() && !o.autoplay && o.script.empty() && !o.frames;
}

int Game::WriteReportOfSave(const Options& options) {
  SaveStore store(options.saveDir.empty() ? SaveStore::DefaultDirectory() : std::filesystem::path(options.saveDir));
  store.Open();
  ProgressionContainer progression;
  if (store.HasKey(SaveController::PROGRESSION)) store.Load(SaveController::PROGRESSION, progression);
  std::string error;
  if (!WriteDayHistoryCsv(options.report, progression.DayHistory, error)) {
    std::fprintf(stderr, "tillbrook: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace tb
