// The stocked store of the real game (every section open, 40 full displays, 500 boxes in the back)
// rendered at 1280 × 720 from the player's place at each quality level, with the renderer's counts
// beside the time. Arg 1 is 1 for the levels as shipped and 0 for the same level with every mesh
// drawn whole and unmerged (how the store was drawn before levels of detail), so both stand side by
// side in one run. Set TB_BENCH_SHOTS=DIR to write one screenshot per run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <string>

#include "automation/GameRig.h"
#include "automation/StockedStore.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/PresentSystem.h"
#include "platform/render/RenderSystem.h"
#include "shell/LoadingUI.h"

namespace {

const std::filesystem::path& StockedSave() {
  static tb::bench::ScratchDir dir("stocked_store");
  static bool made = false;
  static std::string why;
  if (!made) {
    made = true;
    if (!tb::test::MakeStockedSave(dir.path, why)) std::fprintf(stderr, "stocked store: %s\n", why.c_str());
  }
  return dir.path;
}

void BM_StockedStoreFrame(benchmark::State& state) {
  tb::bench::ScratchDir dir("stocked_run");
  std::filesystem::copy(StockedSave(), dir.path, std::filesystem::copy_options::recursive |
                                                     std::filesystem::copy_options::overwrite_existing);
  tb::bench::RigOptions o;
  o.window = true;
  o.saveDir = dir.path;
  tb::bench::GameRig rig(o);
  if (!rig.ok) return state.SkipWithError(rig.error.c_str());
  const int level = int(state.range(0));
  tb::QualitySettings& q = rig.render->QualityLevelSettings(level);
  if (state.range(1) == 0) {
    q.lodDistance = q.standInDistance = 1e9f;
    q.mergePieces = false;
  }
  rig.render->SetQualityLevel(level);
  const char* shots = std::getenv("TB_BENCH_SHOTS");
  // Past the loading screen (it stays until the store is prepared, a few things a frame) and the
  // second it takes to go away: the frames timed are the store's own.
  for (int i = 0; i < 600 && tb::LoadingUI::Instance && tb::LoadingUI::Instance->IsLoading(); ++i) rig.Frames(1, 0.1f);
  rig.Frames(15, 0.1f);
  rig.Frames(5);
  // Pictures first, so every build is seen in the same state (the timed frames move the game on).
  if (shots) {
    const std::string suffix = std::string(rig.render->CurrentQuality().name) + (state.range(1) ? "" : "_whole") + ".png";
    rig.present->RequestScreenshot(std::string(shots) + "/stocked_" + suffix);
    rig.Frames(1);
    // Along a shelf, where units switch between their levels of detail.
    tb::GameObject* go = rig.world->CreateObject("ShotCamera");
    auto* cam = go->AddComponent<tb::Camera>(60.f);
    cam->blendTime = 0.f;
    cam->priority = 100;
    go->transform.localPosition = tb::Vec3(-4.f, 1.5f, -5.f);
    go->transform.LookAt(tb::Vec3(4.f, 0.9f, 4.f));
    rig.Frames(1);
    rig.present->RequestScreenshot(std::string(shots) + "/aisle_" + suffix);
    rig.Frames(1);
    rig.world->Destroy(go);  // back to the player's view for the timed frames
    rig.Frames(5);
  }
  // CPU time of the whole process, the software renderer's threads with it: on a shared machine
  // the wall time waits for cores, this does not.
  auto processSeconds = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  };
  const double cpuStart = processSeconds();
  for (auto _ : state) rig.world->Step(1.f / 60.f);
  const double cpuAll = processSeconds() - cpuStart;
  const tb::RenderStats& st = rig.render->stats();
  state.counters["triangles"] = st.triangles;
  state.counters["draw_calls"] = st.drawCalls;
  state.counters["instances"] = st.instances;
  state.counters["texts"] = st.texts;
  state.counters["all_threads_cpu_ms"] = cpuAll * 1e3 / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.SetLabel(std::string(rig.render->CurrentQuality().name) + (state.range(1) ? "" : " whole meshes"));
}
// Arguments: quality level, levels of detail on (1) or off (0).
BENCHMARK(BM_StockedStoreFrame)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();

}  // namespace
