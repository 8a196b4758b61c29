// Whole-game figures: the cost of a frame in a stocked store with walkers (logic, physics,
// navigation and widgets together; rendering on its own at each quality level), start-up with a
// large save and with thousands of boxes at one spot, the autopilot's simulation speed in game days per second, and its peak memory.
//
//   SDL_VIDEODRIVER=offscreen ./bench_game                       everything
//   ./bench_game --benchmark_filter=Autoplay                     the day and the memory alone
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "automation/GameRig.h"
#include "core/Catalogue.h"
#include "core/SaveController.h"
#include "customers/CustomerController.h"
#include "day/DayNightManager.h"
#include "day/StoreStatus.h"
#include "platform/render/Font.h"

namespace tb::bench {
namespace {

// Peak resident memory of this process so far, in MB (Linux).
double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}

// A large saved game: 500 boxes in the back, 40 displays with every slot full, a queue of
// deliveries and the tutorial over. Made once by playing a new game's start and saving it.
const std::filesystem::path& LargeSave() {
  static ScratchDir dir("large_save");
  static bool made = false;
  if (made) return dir.path;
  made = true;
  RigOptions o;
  o.saveDir = dir.path;
  GameRig rig(o);
  if (!rig.ok || !SaveController::Instance) return dir.path;
  rig.Frames(2);
  SaveController& save = *SaveController::Instance;
  const auto& products = rig.catalogue.products;
  save.Tutorial.Step = 13;
  save.Progression.Money = 5000.f;
  auto& boxes = save.Progression.BoxDataList;
  boxes.clear();
  for (int i = 0; i < 500 && !products.empty(); ++i) {
    BoxData b;
    const ProductSO& p = products[std::size_t(i) % products.size()];
    b.productID = p.ID;
    b.productCount = 4;
    b.pos = Vec3(-6.f + float(i % 20) * 0.35f, 0.2f + float(i / 200) * 0.4f, 6.f + float((i / 20) % 10) * 0.35f);
    b.rot = Quat(1.f, 0.f, 0.f, 0.f);
    boxes.push_back(b);
  }
  auto& displays = save.Progression.DisplayDataList;
  if (!displays.empty()) {
    const std::vector<DisplayData> base = displays;
    for (std::size_t i = displays.size(); i < 40; ++i) {
      DisplayData d = base[i % base.size()];
      d.pos += Vec3(float(i % 8) * 1.2f - 4.f, 0.f, float(i / 8) * 1.5f - 3.f);
      displays.push_back(d);
    }
    for (std::size_t i = 0; i < displays.size(); ++i)
      for (auto& slot : displays[i].displayProductQuantityList) {
        if (products.empty()) break;
        slot.productID = products[i % products.size()].ID;
        for (int& cell : slot.displayProductArray) cell = 1;
      }
  }
  for (int i = 0; i < 12 && !products.empty(); ++i)
    save.Progression.DeliveryOrders.push_back(CartProductQuantity(products[std::size_t(i) % products.size()].ID, 2, CartProduct::PRODUCT));
  save.Save();
  return dir.path;
}

// A copy of the large save for one run (a run writes its own save back).
struct SaveCopy {
  SaveCopy() : dir("run") {
    std::filesystem::copy(LargeSave(), dir.path, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  ScratchDir dir;
};

// Opens the store and brings `customers` walkers in; false (with the reason) when the game has no
// customers to bring.
bool FillStore(GameRig& rig, int customers, std::string& why) {
  rig.Frames(60 * 5);  // the loading screen's wait and the first morning
  if (StoreStatus::Instance) StoreStatus::Instance->SetIsOpen(true);
  if (customers == 0) return true;
  if (!CustomerController::Instance) {
    why = "the assembled game has no customers yet";
    return false;
  }
  for (int i = 0; i < customers; ++i) {
    CustomerController::Instance->SpawnCustomer();
    rig.Frames(20);
  }
  rig.Frames(60 * 10);  // they spread out over the floor and the counters
  return true;
}

void BM_FrameLogic(benchmark::State& state) {
  SaveCopy save;
  RigOptions o;
  o.saveDir = save.dir.path;
  GameRig rig(o);
  if (!rig.ok) return state.SkipWithError(rig.error.c_str());
  std::string why;
  if (!FillStore(rig, int(state.range(0)), why)) return state.SkipWithError(why.c_str());
  for (auto _ : state) rig.world->Step(1.f / 60.f);
  state.counters["walkers"] = rig.navigation->GetStats().agents;
  state.counters["objects"] = double(rig.world->ObjectCount());
}
BENCHMARK(BM_FrameLogic)->Arg(0)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_FrameRendered(benchmark::State& state) {
  SaveCopy save;
  RigOptions o;
  o.window = true;
  o.saveDir = save.dir.path;
  GameRig rig(o);
  if (!rig.ok) return state.SkipWithError(rig.error.c_str());
  std::string why;
  if (!FillStore(rig, int(state.range(1)), why)) return state.SkipWithError(why.c_str());
  rig.render->SetQualityLevel(int(state.range(0)));
  rig.Frames(3);
  for (auto _ : state) rig.world->Step(1.f / 60.f);
  state.SetLabel(rig.render->CurrentQuality().name);
  state.counters["draw_calls"] = rig.render->stats().drawCalls;
}
BENCHMARK(BM_FrameRendered)->ArgsProduct({{0, 1, 2, 3}, {0, 20}})->Unit(benchmark::kMillisecond);

// From nothing to the first frame: catalogue, save, models and sounds, the store, the start step.
// Arg 0: headless; 1: with a window (the renderer's start and the first frame's uploads too).
void BM_StartUpLargeSave(benchmark::State& state) {
  LargeSave();
  for (auto _ : state) {
    state.PauseTiming();
    SaveCopy save;
    Font::ForgetBakes();  // a launch bakes its fonts afresh
    state.ResumeTiming();
    {
      RigOptions o;
      o.window = state.range(0) != 0;
      o.saveDir = save.dir.path;
      GameRig rig(o);
      if (!rig.ok) return state.SkipWithError(rig.error.c_str());
      rig.world->Step(1.f / 60.f);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpLargeSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// From nothing to the first second of play on a save whose boxes all lie at one spot (range(0) of
// them, the same record repeated): restoring must cost in proportion to the boxes.
void BM_StartUpBoxesAtOneSpot(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ScratchDir dir("one_spot");
    {
      std::ofstream out(dir.path / "save.json");
      out << R"({"Progression":{"IsNew":false,"BoxDataList":[)";
      for (int i = 0; i < state.range(0); ++i)
        out << (i ? "," : "")
            << R"({"productID":1,"productCount":8,"isOpen":false,"boxSize":3,"pos":[1.0,0.5,-3.0],"rot":[0.0,0.0,0.0,1.0]})";
      out << "]}}";
    }
    Font::ForgetBakes();
    state.ResumeTiming();
    {
      RigOptions o;
      o.saveDir = dir.path;
      GameRig rig(o);
      if (!rig.ok) return state.SkipWithError(rig.error.c_str());
      rig.world->Step(1.f / 60.f);
      state.counters["first_frame_peak_MB"] = PeakMegabytes();
      rig.Frames(59);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_StartUpBoxesAtOneSpot)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);

// One day played by the autopilot from an empty save with 0.05 s frames.
void BM_AutoplayDay(benchmark::State& state) {
  for (auto _ : state) {
    ScratchDir dir("autoplay");
    std::ostringstream out, err;
    RigOptions o;
    o.saveDir = dir.path;
    o.autopilot = true;
    o.pilot.days = 1;
    o.pilot.out = &out;
    o.pilot.err = &err;
    o.pilot.verbose = std::getenv("TB_AUTOPILOT_VERBOSE") != nullptr;
    const auto t0 = std::chrono::steady_clock::now();
    GameRig rig(o);
    if (!rig.ok) return state.SkipWithError(rig.error.c_str());
    long frames = 0;
    while (!rig.world->quitRequested() && frames < 400000) {
      rig.world->Step(0.05f);
      ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["days_per_second"] = rig.pilot->Reports().empty() ? 0.0 : double(rig.pilot->Reports().size()) / seconds;
    state.counters["exit_code"] = rig.pilot->ExitCode();
    state.counters["frames"] = double(frames);
    state.counters["peak_MB"] = PeakMegabytes();
    if (o.pilot.verbose) std::fputs(err.str().c_str(), stderr);
    state.SetLabel(rig.pilot->Reports().empty() ? "stopped: " + rig.pilot->StopReason() : FormatDayReport(rig.pilot->Reports().back()));
  }
}
BENCHMARK(BM_AutoplayDay)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tb::bench
