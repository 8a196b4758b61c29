// Moving furniture in the largest store: every section bought, 60 pieces standing (displays and
// decor), the whole game assembled headless as the app assembles it.
//
//   taskset -c 2 ./bench_furniture          one core
//
// BM_PickUpFrame / BM_PlaceFrame: the frame in which a piece is picked up / placed (PLACE's call and
// the frame stepped after it), and, as counters, the navigation update that follows: the worst
// frame from the moment the piece changes the walkers' surface until the surface is up to date, and
// how many frames that took (and the navigation system's time summed over them). Each is split into physics (the fixed steps and the physics system's
// frame hooks), navigation (its frame end: tile rebuilds, walkers) and everything else (the game's
// components, input, widgets, audio). Times in microseconds.
// BM_GhostUpdate: the furniture interaction's own frame work while carrying (the aiming ray, the
// tint, moving the ghost). BM_FrameCarrying / BM_FrameIdle: whole frames with and without a carried
// piece and its ghost, standing in the same place; their difference is what carrying costs a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "automation/GameRig.h"
#include "content/store/Building.h"
#include "core/SaveController.h"
#include "furniture/Furniture.h"
#include "furniture/FurnitureInteraction.h"
#include "furniture/PlacingMode.h"
#include "platform/core/GameObject.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "player/InteractionController.h"
#include "player/PlayerController.h"
#include "stock/Display.h"
#include "stock/DisplayManager.h"

namespace tb::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.f / 60.f;
constexpr int kPieces = 60;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Time spent between two marks, summed over every hook of a frame. Marks are world systems placed
// around the physics and navigation systems, so each hook's order is mark, physics, mark,
// navigation, mark.
struct Split {
  Clock::time_point at[3];
  double physics = 0.0, navigation = 0.0;
  void Reset() { physics = navigation = 0.0; }
  void Mark(int i) {
    at[i] = Clock::now();
    if (i == 1) physics += Micros(at[1] - at[0]);
    if (i == 2) navigation += Micros(at[2] - at[1]);
  }
};

class Marker : public WorldSystem {
 public:
  Marker(Split& split, int index) : split_(split), index_(index) {}
  void FrameBegin(World&) override { split_.Mark(index_); }
  void FixedStep(World&, float) override { split_.Mark(index_); }
  void FrameEnd(World&) override { split_.Mark(index_); }

 private:
  Split& split_;
  int index_;
};

// The game as GameRig assembles it, with the marks around physics and navigation.
struct MarkedRig {
  explicit MarkedRig(const std::filesystem::path& saveDir) {
    if (!LoadCatalogue(CataloguePath(), catalogue, error)) return;
    store = std::make_unique<SaveStore>(saveDir);
    store->Open();
    world = std::make_unique<World>(1);
    World& w = *world;
    input = w.AddSystem<InputSystem>();
    input->SetScreenSize(Vec2(1280.f, 720.f));
    input->SetPumpEvents(false);
    ServiceSettings services;
    services.adMode = AdMode::Instant;
    w.AddSystem<PlatformServices>(services, true);
    w.AddSystem<Marker>(split, 0);
    physics = w.AddSystem<PhysicsSystem>(w);
    w.AddSystem<Marker>(split, 1);
    navigation = w.AddSystem<NavigationSystem>();
    w.AddSystem<Marker>(split, 2);
    AudioSettings audio;
    audio.headless = true;
    w.AddSystem<AudioSystem>(audio);
    w.AddSystem<RenderSystem>(w, nullptr);
    w.AddSystem<UISystem>();
    ContentSpecs specs = ContentSpecs::Defaults();
    std::string warning;
    LoadContentSpecs(CataloguePath(), specs, warning);
    assets = std::make_unique<GameAssets>(catalogue, specs);
    GameOptions go;
    go.headless = true;
    scene = AssembleGame(w, *store, catalogue, *assets, go);
    w.Start();
    ok = true;
  }
  ~MarkedRig() {
    if (world) world->SendApplicationQuit();
    world.reset();
    assets.reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(kDt);
  }
  // One frame: its whole time, and the physics and navigation parts of it.
  struct Frame {
    double total = 0.0, physics = 0.0, navigation = 0.0;
    double other() const { return total - physics - navigation; }
  };
  Frame Step() {
    split.Reset();
    const auto t0 = Clock::now();
    world->Step(kDt);
    return {Micros(Clock::now() - t0), split.physics, split.navigation};
  }

  bool ok = false;
  std::string error;
  Split split;
  Catalogue catalogue;
  std::unique_ptr<SaveStore> store;
  std::unique_ptr<GameAssets> assets;
  std::unique_ptr<World> world;
  GameScene scene;
  InputSystem* input = nullptr;
  PhysicsSystem* physics = nullptr;
  NavigationSystem* navigation = nullptr;
};

// The largest store: a new game started, then every section bought and the sections furnished
// until 60 pieces stand (displays of every kind and decor, in rows over the sections' floors).
const std::filesystem::path& LargestStore() {
  static ScratchDir dir("furniture_store");
  static bool made = false;
  if (made) return dir.path;
  made = true;
  RigOptions o;
  o.saveDir = dir.path;
  GameRig rig(o);
  if (!rig.ok || !SaveController::Instance) return dir.path;
  rig.Frames(2);
  SaveController& save = *SaveController::Instance;
  save.Tutorial.Step = 13;
  save.Progression.StoreLevel = 20;
  // Music off: its tracks are synthesized a piece at a time as they play, a cost of its own that
  // would land in whichever frame it falls on.
  save.Settings.Music = false;
  save.Progression.UnlockedSectionList.clear();
  for (const SectionSO& s : rig.catalogue.sections) save.Progression.UnlockedSectionList.push_back(s.ID);
  auto& displays = save.Progression.DisplayDataList;
  auto& decor = save.Progression.FurnitureDataList;
  std::vector<Vec3> spots;
  for (const Zone& z : SectionZones())
    for (float x = z.x0 + 1.f; x < z.x1 - 0.8f; x += 1.8f)
      for (float zz = z.z0 + 1.f; zz < z.z1 - 0.8f; zz += 2.f) spots.push_back(Vec3(x, 0.f, zz));
  const Quat upright(1.f, 0.f, 0.f, 0.f);
  for (std::size_t i = 0; i < spots.size() && displays.size() + decor.size() < std::size_t(kPieces); ++i) {
    if (i % 4 == 3) {
      decor.push_back(FurnitureData{7 + int(i / 4) % 7, false, spots[i], upright});
    } else {
      DisplayData d;
      d.furnitureID = 1 + int(i % 6);
      d.pos = spots[i];
      d.rot = upright;
      displays.push_back(d);
    }
  }
  save.Save();
  return dir.path;
}

struct StoreCopy {
  StoreCopy() : dir("furniture_run") {
    std::filesystem::copy(LargestStore(), dir.path,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  ScratchDir dir;
};

// The rig with the store loaded and settled, the player standing in the hall looking at a clear
// patch of floor, and the piece to move: the large shelf in the middle of the hall.
struct Scene {
  StoreCopy copy;
  MarkedRig rig{copy.dir.path};
  Furniture* piece = nullptr;
  std::string why;

  Scene() {
    if (!rig.ok) {
      why = rig.error;
      return;
    }
    rig.Frames(60 * 5);
    if (DisplayManager::Instance)
      if (Display* d = DisplayManager::Instance->DisplayAt(2)) piece = d->GetFurniture();
    if (!piece || !PlayerController::Instance || !InteractionController::Instance || !FurnitureInteraction::Instance) {
      why = "the assembled store has no large shelf or no player";
      return;
    }
    Stand();
  }
  void Stand() { PlayerController::Instance->SetPositionAndRotation(Vec3(0.6f, 0.f, -4.6f), Vec3(-35.f, 0.f, 0.f)); }
  int Pieces() const {
    int n = 0;
    for (GameObject* go : rig.world->FindWithTag(Furniture::TAG)) n += go->activeInHierarchy() ? 1 : 0;
    return n;
  }
  // Picks the piece up through the interaction controller, as a finished hold does.
  void PickUp() {
    InteractionController::Instance->SetInteractable(piece);
    InteractionController::Instance->Interact();
  }
  // Frames until the walkers' surface has caught up (at most 10 s); the worst frame and the count.
  struct Settle {
    MarkedRig::Frame worst;
    double navigation = 0.0;  // summed over the frames
    int frames = 0;
  };
  Settle UntilSurfaceUpToDate(float atLeastSeconds) {
    Settle s;
    for (int i = 0; i < 600; ++i) {
      const bool waiting = float(i) * kDt < atLeastSeconds;
      if (!waiting && rig.navigation->IsUpToDate()) break;
      const MarkedRig::Frame f = rig.Step();
      if (f.total > s.worst.total) s.worst = f;
      s.navigation += f.navigation;
      if (std::getenv("TB_BENCH_FRAMES")) std::fprintf(stderr, "frame %d: %.0f us (physics %.0f, navigation %.0f)\n", i, f.total, f.physics, f.navigation);
      ++s.frames;
    }
    return s;
  }
};

void Report(benchmark::State& state, const char* prefix, const MarkedRig::Frame& f, double n) {
  state.counters[std::string(prefix) + "physics_us"] = f.physics / n;
  state.counters[std::string(prefix) + "navigation_us"] = f.navigation / n;
  state.counters[std::string(prefix) + "game_us"] = f.other() / n;
}

void BM_PlaceFrame(benchmark::State& state) {
  Scene scene;
  if (!scene.piece) return state.SkipWithError(scene.why.c_str());
  MarkedRig::Frame sum, navWorst;
  double navFrames = 0.0, navTotal = 0.0;
  std::int64_t placed = 0;
  for (auto _ : state) {
    scene.Stand();
    scene.PickUp();
    scene.UntilSurfaceUpToDate(0.5f);  // carried, the ghost on a clear patch of floor
    PlacingMode* ghost = FurnitureInteraction::Instance->GetPlacingMode();
    if (!ghost || !ghost->CanBePlaced()) return state.SkipWithError("the ghost is red where the benchmark places");
    scene.rig.split.Reset();
    const auto t0 = Clock::now();
    FurnitureInteraction::Instance->PlaceFurniture();
    scene.rig.world->Step(kDt);
    const MarkedRig::Frame f{Micros(Clock::now() - t0), scene.rig.split.physics, scene.rig.split.navigation};
    state.SetIterationTime(f.total * 1e-6);
    sum.total += f.total, sum.physics += f.physics, sum.navigation += f.navigation;
    const Scene::Settle nav = scene.UntilSurfaceUpToDate(FurnitureInteraction::NAVIGATION_DELAY + 0.05f);
    if (nav.worst.total > navWorst.total) navWorst = nav.worst;
    navFrames += nav.frames;
    navTotal += nav.navigation;
    ++placed;
  }
  const double n = double(std::max<std::int64_t>(placed, 1));
  Report(state, "place_", sum, n);
  state.counters["nav_worst_frame_us"] = navWorst.total;
  Report(state, "nav_worst_", navWorst, 1.0);
  state.counters["nav_frames"] = navFrames / n;
  state.counters["nav_all_frames_navigation_us"] = navTotal / n;
  state.counters["pieces"] = scene.Pieces();
}
BENCHMARK(BM_PlaceFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30);

void BM_PickUpFrame(benchmark::State& state) {
  Scene scene;
  if (!scene.piece) return state.SkipWithError(scene.why.c_str());
  MarkedRig::Frame sum, navWorst;
  std::int64_t picked = 0;
  for (auto _ : state) {
    scene.Stand();
    scene.rig.split.Reset();
    const auto t0 = Clock::now();
    scene.PickUp();
    scene.rig.world->Step(kDt);
    const MarkedRig::Frame f{Micros(Clock::now() - t0), scene.rig.split.physics, scene.rig.split.navigation};
    state.SetIterationTime(f.total * 1e-6);
    sum.total += f.total, sum.physics += f.physics, sum.navigation += f.navigation;
    const Scene::Settle nav = scene.UntilSurfaceUpToDate(0.f);
    if (nav.worst.total > navWorst.total) navWorst = nav.worst;
    ++picked;
    scene.rig.Frames(20);
    FurnitureInteraction::Instance->PlaceFurniture();
    scene.UntilSurfaceUpToDate(FurnitureInteraction::NAVIGATION_DELAY + 0.05f);
  }
  const double n = double(std::max<std::int64_t>(picked, 1));
  Report(state, "pickup_", sum, n);
  state.counters["nav_worst_frame_us"] = navWorst.total;
  Report(state, "nav_worst_", navWorst, 1.0);
}
BENCHMARK(BM_PickUpFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30);

// The walkers' surface taking the placed piece back in (what the delayed call 0.3 s after placing
// does: the obstacle switched on, registering with the navigation system). It runs inside the
// game's tweens, so the frame split above counts it as game code; this is its own cost.
void BM_ObstacleBackOn(benchmark::State& state) {
  Scene scene;
  if (!scene.piece) return state.SkipWithError(scene.why.c_str());
  auto* obstacle = scene.piece->gameObject().GetComponent<NavMeshObstacle>();
  if (!obstacle) return state.SkipWithError("the large shelf is no obstacle");
  for (auto _ : state) {
    state.PauseTiming();
    obstacle->SetEnabled(false);
    scene.UntilSurfaceUpToDate(0.f);
    state.ResumeTiming();
    obstacle->SetEnabled(true);
  }
  scene.UntilSurfaceUpToDate(0.f);
}
BENCHMARK(BM_ObstacleBackOn)->Unit(benchmark::kMicrosecond)->Iterations(30);

void BM_GhostUpdate(benchmark::State& state) {
  Scene scene;
  if (!scene.piece) return state.SkipWithError(scene.why.c_str());
  scene.PickUp();
  scene.rig.Frames(30);
  FurnitureInteraction& interaction = *FurnitureInteraction::Instance;
  for (auto _ : state) interaction.Update();
  state.counters["green"] = interaction.GetPlacingMode() && interaction.GetPlacingMode()->CanBePlaced();
}
BENCHMARK(BM_GhostUpdate)->Unit(benchmark::kMicrosecond);

void FrameWhileStanding(benchmark::State& state, bool carrying) {
  Scene scene;
  if (!scene.piece) return state.SkipWithError(scene.why.c_str());
  if (carrying) scene.PickUp();
  scene.UntilSurfaceUpToDate(1.f);
  for (auto _ : state) scene.rig.world->Step(kDt);
  state.counters["carrying"] = FurnitureInteraction::Instance->GetFurniture() != nullptr;
}
void BM_FrameCarrying(benchmark::State& state) { FrameWhileStanding(state, true); }
void BM_FrameIdle(benchmark::State& state) { FrameWhileStanding(state, false); }
BENCHMARK(BM_FrameIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameCarrying)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tb::bench
