// GameRig: the whole game assembled in one world the way the app assembles it — the engine systems
// (AddEngineSystems), the catalogue, the save in a directory of the caller's, the store and its
// screens — headless or in a window (SDL's offscreen driver gives Mesa's software renderer).
// Optionally with the autopilot in front of the input system.
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "automation/Autopilot.h"
#include "content/game/GameAssembly.h"
#include "content/models/ContentSpecs.h"
#include "core/Catalogue.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/PresentSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/save/SaveStore.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/UISystem.h"

namespace tb::bench {
// (shared by the whole-game benchmarks and the tests)

inline std::filesystem::path CataloguePath() { return std::filesystem::path(TB_ASSET_DIR) / "catalogue.json"; }

struct RigOptions {
  bool window = false;
  int width = 1280, height = 720;
  std::uint64_t seed = 1;
  std::filesystem::path saveDir;
  bool autopilot = false;
  AutopilotSettings pilot;
  bool sound = false;  // open a sound device (SDL_AUDIODRIVER=dummy gives one without a sound card)
};

class GameRig {
 public:
  explicit GameRig(const RigOptions& o) {
    if (o.window) {
      if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return;
      }
      WindowDesc desc;
      desc.width = o.width;
      desc.height = o.height;
      window = Window::Create(desc, &error);
      if (!window) return;
    }
    if (!LoadCatalogue(CataloguePath(), catalogue, error)) return;
    store = std::make_unique<SaveStore>(o.saveDir);
    store->Open();
    world = std::make_unique<World>(o.seed);
    World& w = *world;
    if (o.autopilot) pilot = w.AddSystem<Autopilot>(o.pilot);
    EngineOptions engine;
    engine.window = window.get();
    engine.screenSize = Vec2(float(o.width), float(o.height));
    engine.pumpEvents = window != nullptr;
    engine.serviceSettings.adMode = AdMode::Instant;
    engine.recordAddresses = true;
    engine.audioSettings.headless = !o.sound;
    const EngineSystems systems = AddEngineSystems(w, engine);
    input = systems.input;
    physics = systems.physics;
    navigation = systems.navigation;
    render = systems.render;
    ui = systems.ui;
    present = systems.present;
    ContentSpecs specs = ContentSpecs::Defaults();
    std::string warning;
    LoadContentSpecs(CataloguePath(), specs, warning);
    assets = std::make_unique<GameAssets>(catalogue, specs);
    GameOptions go;
    go.headless = !window;
    scene = AssembleGame(w, *store, catalogue, *assets, go);
    w.Start();
    ok = true;
  }
  ~GameRig() {
    if (world) world->SendApplicationQuit();
    world.reset();
    assets.reset();
    window.reset();
  }

  void Frames(int n, float dt = 1.f / 60.f) {
    for (int i = 0; i < n && !world->quitRequested(); ++i) world->Step(dt);
  }

  bool ok = false;
  std::string error;
  std::unique_ptr<Window> window;
  Catalogue catalogue;
  std::unique_ptr<SaveStore> store;
  std::unique_ptr<GameAssets> assets;
  std::unique_ptr<World> world;  // goes first
  GameScene scene;
  Autopilot* pilot = nullptr;
  InputSystem* input = nullptr;
  PhysicsSystem* physics = nullptr;
  NavigationSystem* navigation = nullptr;
  RenderSystem* render = nullptr;
  UISystem* ui = nullptr;
  PresentSystem* present = nullptr;
};

// A fresh directory under the system's temporary folder, removed with the object.
struct ScratchDir {
  explicit ScratchDir(const std::string& name)
      : path(std::filesystem::temp_directory_path() / ("tb_bench_" + name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchDir() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

}  // namespace tb::bench
