// Walkable-surface builds, furniture changes and crowd steps on store-sized layouts.
//   bench_navigation --benchmark_filter=FullBuild
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "platform/core/World.h"
#include "platform/navigation/NavFixtures.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavigationSystem.h"

using namespace tb;

namespace {

constexpr float kDt = 1.f / 60.f;

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Args: store width, depth (metres), pieces of furniture.
void StoreArgs(benchmark::internal::Benchmark* b) {
  b->Args({30, 20, 40})->Args({45, 30, 60})->Unit(benchmark::kMillisecond);
}

void BM_FullBuild(benchmark::State& state) {
  World world{1};
  auto* nav = world.AddSystem<NavigationSystem>();
  navfixture::BuildStore(world, static_cast<float>(state.range(0)), static_cast<float>(state.range(1)),
                         static_cast<int>(state.range(2)));
  world.Start();
  for (auto _ : state) benchmark::DoNotOptimize(nav->Build());
  const auto stats = nav->GetStats();
  state.counters["tiles"] = stats.tiles;
  state.counters["polygons"] = stats.polygons;
}
BENCHMARK(BM_FullBuild)->Apply(StoreArgs);

// A new section opening beside the store and closing again: the floor and walls of the section
// switched on and the wall between them switched off, or back, applied in full.
void BM_SectionOpenClose(benchmark::State& state) {
  World world{1};
  auto* nav = world.AddSystem<NavigationSystem>();
  const float w = static_cast<float>(state.range(0)), d = static_cast<float>(state.range(1));
  const auto store = navfixture::BuildStore(world, w, d, static_cast<int>(state.range(2)));
  GameObject* section = world.CreateObject("Section");
  const float sw = w * 0.5f, t = 0.2f;
  navfixture::AddFloor(world, w + t + sw * 0.5f, d * 0.5f, sw, d)->transform.SetParent(&section->transform);
  navfixture::AddWall(world, w + t + sw * 0.5f, -t * 0.5f, sw, t)->transform.SetParent(&section->transform);
  navfixture::AddWall(world, w + t + sw * 0.5f, d + t * 0.5f, sw, t)->transform.SetParent(&section->transform);
  navfixture::AddWall(world, w + t + sw + t * 0.5f, d * 0.5f, t, d)->transform.SetParent(&section->transform);
  section->SetActive(false);
  GameObject* partition = store.walls[3];
  world.Start();
  nav->Build();
  bool open = false;
  for (auto _ : state) {
    open = !open;
    section->SetActive(open);
    partition->SetActive(!open);
    nav->Rebuild();
  }
  state.counters["tiles"] = nav->GetStats().tiles;
}
BENCHMARK(BM_SectionOpenClose)->Apply(StoreArgs);

// A piece added to an aisle, or taken away again, the change applied in full before the next.
// The pieces stand in turn on every free aisle spot, so the figure is an average over positions.
void BM_FurnitureAddRemove(benchmark::State& state) {
  World world{1};
  auto* nav = world.AddSystem<NavigationSystem>();
  const auto store = navfixture::BuildStore(world, static_cast<float>(state.range(0)),
                                            static_cast<float>(state.range(1)), static_cast<int>(state.range(2)));
  std::vector<NavMeshObstacle*> pieces;
  for (const Vec3& spot : store.spots) {
    auto* piece = navfixture::AddFurniture(world, spot.x, spot.z, 1.2f, 0.8f)->GetComponent<NavMeshObstacle>();
    piece->SetEnabled(false);
    pieces.push_back(piece);
  }
  world.Start();
  nav->Build();
  std::size_t change = 0;
  for (auto _ : state) {
    NavMeshObstacle* piece = pieces[(change / 2) % pieces.size()];
    piece->SetEnabled(change % 2 == 0);
    nav->Rebuild();
    ++change;
  }
  state.counters["spots"] = static_cast<double>(pieces.size());
}
BENCHMARK(BM_FurnitureAddRemove)->Apply(StoreArgs)->Unit(benchmark::kMicrosecond);

// A piece jumping from aisle spot to aisle spot, each move applied by the system over the frames
// that follow: the time of a whole move and of the most expensive frame.
void BM_FurnitureMoveFrames(benchmark::State& state) {
  World world{1};
  auto* nav = world.AddSystem<NavigationSystem>();
  const auto store = navfixture::BuildStore(world, static_cast<float>(state.range(0)),
                                            static_cast<float>(state.range(1)), static_cast<int>(state.range(2)));
  GameObject* piece = navfixture::AddFurniture(world, store.spots[0].x, store.spots[0].z, 1.2f, 0.8f);
  // Worst case: the old hole filled and the new one cut in the same frame, rather than the new one
  // half a second later.
  piece->GetComponent<NavMeshObstacle>()->carveOnlyStationary = false;
  world.Start();
  world.Step(kDt);
  double worst = 0.0, frames = 0.0;
  std::size_t move = 0;
  for (auto _ : state) {
    piece->transform.localPosition = store.spots[++move % store.spots.size()];
    do {
      const auto t0 = std::chrono::steady_clock::now();
      world.Step(kDt);
      worst = std::max(worst, Ms(std::chrono::steady_clock::now() - t0));
      ++frames;
    } while (!nav->IsUpToDate());
  }
  state.counters["worst_frame_ms"] = worst;
  state.counters["frames_per_move"] = frames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FurnitureMoveFrames)->Apply(StoreArgs)->Unit(benchmark::kMicrosecond);

// Thirty shoppers walking between aisle spots; one frame of the world (crowd step included).
void BM_Crowd30(benchmark::State& state) {
  World world{1};
  auto* nav = world.AddSystem<NavigationSystem>();
  const auto store = navfixture::BuildStore(world, static_cast<float>(state.range(0)),
                                            static_cast<float>(state.range(1)), static_cast<int>(state.range(2)));
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 30; ++i) {
    GameObject* go = world.CreateObject("Shopper");
    go->transform.localPosition = store.spots[static_cast<std::size_t>(i * 7) % store.spots.size()];
    auto* a = go->AddComponent<NavMeshAgent>();
    a->speed = 1.4f;
    a->stoppingDistance = 0.3f;
    agents.push_back(a);
  }
  world.Start();
  world.Step(kDt);
  auto& random = world.random();
  auto nextSpot = [&] { return store.spots[static_cast<std::size_t>(random.Range(0, static_cast<int>(store.spots.size())))]; };
  for (auto* a : agents) a->SetDestination(nextSpot());
  for (int i = 0; i < 120; ++i) world.Step(kDt);  // get everyone moving
  for (auto _ : state) {
    for (auto* a : agents)
      if (!a->pathPending() && glm::distance(a->transform().Position(), a->destination()) <= a->stoppingDistance + 0.05f)
        a->SetDestination(nextSpot());
    world.Step(kDt);
  }
  int moving = 0;
  for (auto* a : agents) moving += glm::length(a->velocity()) > 0.1f ? 1 : 0;
  state.counters["agents"] = nav->GetStats().agents;
  state.counters["moving_at_end"] = moving;
}
BENCHMARK(BM_Crowd30)->Apply(StoreArgs)->Unit(benchmark::kMicrosecond);

}  // namespace
