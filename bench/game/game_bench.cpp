// Whole-game figures: the cost of a frame in a stocked store with exactly N customers (and with
// staff: 20 customers and 8 restockers) (logic,
// physics, navigation and widgets together; rendering on its own at each quality level, with the
// renderer's triangle and draw counts), the worst frame as a p99, the first seconds of a new game
// where the music starts, start-up and quitting with a large stocked save (and with thousands of
// boxes at one spot), the autopilot's day in game days per second and its peak memory.
// bench/README.md lists each figure with its target.
//
//   SDL_VIDEODRIVER=offscreen ./bench_game                       everything
//   ./bench_game --benchmark_filter=Autoplay                     the day and the memory alone
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "automation/GameRig.h"
#include "core/Catalogue.h"
#include "core/SaveController.h"
#include "customers/CustomerController.h"
#include "day/DayNightManager.h"
#include "day/StoreStatus.h"
#include "kit/SoundController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Font.h"
#include "staff/RestockerManager.h"
#include "stock/Box.h"
#include "stock/BoxGenerator.h"
#include "stock/Display.h"
#include "stock/DisplaySlot.h"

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

// A large saved game as the game writes it: 500 closed boxes standing at rest in stacks two or
// three high on the paved ground by the door (each on the ground or on a box of its size), 40 displays with every
// cell of every slot stocked with a product of the display's kind, every section and licence
// bought, every product priced, a queue of deliveries and the tutorial over. Made in two plays: the
// first gathers the records a long game has (the displays still empty), the second loads them,
// fills each slot through the slot itself, as a player's stocking does, and saves.
const std::filesystem::path& LargeSave() {
  static ScratchDir dir("large_save");
  static bool made = false;
  if (made) return dir.path;
  made = true;
  {
    RigOptions o;
    o.saveDir = dir.path;
    GameRig rig(o);
    if (!rig.ok || !SaveController::Instance) return dir.path;
    rig.Frames(2);
    SaveController& save = *SaveController::Instance;
    const auto& products = rig.catalogue.products;
    save.Tutorial.Step = 13;
    save.Progression.Money = 5000.f;
    auto add = [](std::vector<int>& list, int id) {
      if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
    };
    for (const SectionSO& section : rig.catalogue.sections) add(save.Progression.UnlockedSectionList, section.ID);
    for (const LicenseSO& licence : rig.catalogue.licenses) add(save.Progression.UnlockedLicenseList, licence.ID);
    auto& prices = save.Price.PlayerProductPriceList;
    for (const ProductSO& p : products)
      if (std::none_of(prices.begin(), prices.end(), [&](const ProductPrice& q) { return q.productID == p.ID; }))
        prices.emplace_back(p.ID, p.marketPrice > 0.f ? p.marketPrice : p.basePrice);
    // The boxes stand as a player stacks them: 200 places in rows, two or three boxes of one
    // product on each, every one resting on the ground or on the box below (a saved box lies where
    // it came to rest).
    auto& boxes = save.Progression.BoxDataList;
    boxes.clear();
    std::map<BoxSize, float> heights;
    if (BoxGenerator* generator = BoxGenerator::Instance)
      for (const ProductSO& p : products)
        if (!heights.count(p.boxSize))
          if (Box* probe = generator->SpawnBox(p.boxSize, Vec3(0.f, -40.f, 0.f), Quat(1.f, 0.f, 0.f, 0.f))) {
            heights[p.boxSize] = probe->boxCollider ? probe->boxCollider->size().y : 0.2f;
            rig.world->Destroy(&probe->gameObject());
          }
    rig.Frames(1);
    for (int i = 0; i < 500 && !products.empty(); ++i) {
      BoxData b;
      const int place = i % 200, layer = i / 200;
      const ProductSO& p = products[std::size_t(place) % products.size()];
      b.productID = p.ID;
      b.productCount = std::max(1, p.gridLayoutInBox.productCount);
      b.boxSize = p.boxSize;
      const float x = -6.f + float(place % 20) * 0.35f, z = 6.f + float(place / 20) * 0.35f;
      const auto ground =
          Physics::Raycast(Vec3(x, 5.f, z), Vec3(0.f, -1.f, 0.f), 10.f, kAllLayers, QueryTriggers::Ignore);
      const float h = heights.count(p.boxSize) ? heights[p.boxSize] : 0.2f;
      b.pos = Vec3(x, (ground ? ground->point.y : 0.f) + h * (float(layer) + 0.5f), z);
      b.rot = Quat(1.f, 0.f, 0.f, 0.f);
      boxes.push_back(b);
    }
    auto& displays = save.Progression.DisplayDataList;
    if (!displays.empty()) {
      const std::vector<DisplayData> base = displays;
      for (std::size_t i = displays.size(); i < 40; ++i) {
        DisplayData d = base[i % base.size()];
        d.pos += Vec3(float(i % 8) * 1.2f - 4.f, 0.f, float(i / 8) * 1.5f - 3.f);
        d.displayProductQuantityList.clear();
        displays.push_back(d);
      }
    }
    for (int i = 0; i < 12 && !products.empty(); ++i)
      save.Progression.DeliveryOrders.push_back(CartProductQuantity(products[std::size_t(i) % products.size()].ID, 2, CartProduct::PRODUCT));
    save.Save();
  }
  {
    RigOptions o;
    o.saveDir = dir.path;
    GameRig rig(o);
    if (!rig.ok || !SaveController::Instance) return dir.path;
    rig.Frames(2);
    std::size_t next = 0;
    const auto& products = rig.catalogue.products;
    for (Display* display : rig.world->FindAll<Display>())
      for (DisplaySlot* slot : display->displaySlotArray) {
        if (!slot) continue;
        const ProductSO* pick = nullptr;
        for (std::size_t k = 0; k < products.size() && !pick; ++k) {
          const ProductSO& p = products[(next + k) % products.size()];
          if (p.furnitureType == display->GetFurnitureType() && p.gridLayoutInDisplay.productCount > 0) {
            pick = &p;
            next = (next + k + 1) % products.size();
          }
        }
        if (!pick) continue;
        DisplayProductQuantity contents;
        contents.productID = pick->ID;
        contents.displayProductArray.assign(std::size_t(pick->gridLayoutInDisplay.productCount), 1);
        slot->SetDisplayProductQuantity(contents);
      }
    SaveController::Instance->Save();
  }
  return dir.path;
}

// Units standing on the displays and boxes lying about, as the loaded game holds them.
int UnitsOnDisplays() {
  int n = 0;
  if (SaveController::Instance)
    for (const DisplayData& d : SaveController::Instance->Progression.DisplayDataList)
      for (const DisplayProductQuantity& slot : d.displayProductQuantityList) n += slot.Quantity();
  return n;
}

// The p-th fraction of the sorted times (nearest rank).
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, std::size_t(std::ceil(p * double(v.size()))) - (p > 0.0 ? 1 : 0));
  return v[i];
}

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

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
  if (CustomerController::Instance) {
    CustomerController::Instance->minCustomersInStore = CustomerController::Instance->maxCustomersInStore = customers;
    CustomerController::Instance->UpdateCustomerInfo();
  }
  rig.Frames(60 * 5);  // the loading screen's wait and the first morning
  if (StoreStatus::Instance) StoreStatus::Instance->SetIsOpen(true);
  if (!CustomerController::Instance) {
    if (customers == 0) return true;
    why = "the assembled game has no customers yet";
    return false;
  }
  // The controller keeps exactly this many in the store: no more come by themselves, and the
  // benchmark sends a new one in whenever one has left.
  CustomerController& cc = *CustomerController::Instance;
  cc.minCustomersInStore = cc.maxCustomersInStore = customers;
  cc.rushHourCustomersInStore = 0;
  cc.UpdateCustomerInfo();
  if (customers == 0) return true;
  for (int i = 0; i < 200 && cc.CustomerCount() < customers; ++i) {
    cc.SpawnCustomer();
    rig.Frames(20);
  }
  rig.Frames(60 * 10);  // they spread out over the floor and the counters
  return true;
}

// Sends a customer in when fewer than `customers` are in the store.
void HoldCustomers(int customers) {
  if (customers > 0 && CustomerController::Instance && CustomerController::Instance->CustomerCount() < customers)
    CustomerController::Instance->SpawnCustomer();
}

// Frame times in ms: the mean is Google Benchmark's own; the worst frame is given as the p99.
void FrameCounters(benchmark::State& state, const std::vector<double>& ms) {
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["p50_ms"] = Percentile(ms, 0.5);
}

// Bodies in physics and those awake at the end (awake ones cost the solver every step).
void BodyCounters(benchmark::State& state, World& world) {
  if (const auto* physics = world.GetSystem<PhysicsSystem>()) {
    state.counters["bodies"] = physics->BodyCount();
    state.counters["awake_bodies"] = physics->AwakeBodyCount();
  }
}

// The frame loop of the frame benchmarks: one headless frame at 60 Hz per iteration, exactly
// `customers` customers held in the store, the staff counted when there is a manager to ask.
void RunFrames(benchmark::State& state, GameRig& rig, int customers, const RestockerManager* staff) {
  std::vector<double> ms;
  int least = customers, most = 0;
  int leastStaff = staff ? int(staff->restockerList.size()) : 0, mostStaff = 0;
  for (auto _ : state) {
    HoldCustomers(customers);
    const auto t0 = Clock::now();
    rig.world->Step(1.f / 60.f);
    ms.push_back(MsSince(t0));
    const int now = CustomerController::Instance ? CustomerController::Instance->CustomerCount() : 0;
    least = std::min(least, now);
    most = std::max(most, now);
    if (staff) {
      const int working = int(staff->restockerList.size());
      leastStaff = std::min(leastStaff, working);
      mostStaff = std::max(mostStaff, working);
    }
  }
  FrameCounters(state, ms);
  state.counters["customers_min"] = least;
  state.counters["customers_max"] = most;
  if (staff) {
    state.counters["staff_min"] = leastStaff;
    state.counters["staff_max"] = mostStaff;
  }
  state.counters["walkers"] = rig.navigation->GetStats().agents;
  state.counters["units_on_displays"] = UnitsOnDisplays();
  state.counters["objects"] = double(rig.world->ObjectCount());
  BodyCounters(state, *rig.world);
}

void BM_FrameLogic(benchmark::State& state) {
  SaveCopy save;
  RigOptions o;
  o.saveDir = save.dir.path;
  GameRig rig(o);
  if (!rig.ok) return state.SkipWithError(rig.error.c_str());
  std::string why;
  const int customers = int(state.range(0));
  if (!FillStore(rig, customers, why)) return state.SkipWithError(why.c_str());
  RunFrames(state, rig, customers, nullptr);
}
BENCHMARK(BM_FrameLogic)->Arg(0)->Arg(5)->Arg(20)->Unit(benchmark::kMicrosecond);

// The same with staff at work: exactly N customers and M restockers (hired through the manager, as
// the services page hires them) walk the store.
void BM_FrameLogicWithStaff(benchmark::State& state) {
  SaveCopy save;
  RigOptions o;
  o.saveDir = save.dir.path;
  GameRig rig(o);
  if (!rig.ok) return state.SkipWithError(rig.error.c_str());
  const int customers = int(state.range(0)), staff = int(state.range(1));
  if (!RestockerManager::Instance) return state.SkipWithError("the assembled game has no restockers");
  RestockerManager& restockers = *RestockerManager::Instance;
  restockers.MaxRestockerCount = std::max(restockers.MaxRestockerCount, staff);
  std::string why;
  if (!FillStore(rig, customers, why)) return state.SkipWithError(why.c_str());
  for (int i = 0; i < staff * 4 && int(restockers.restockerList.size()) < staff; ++i) restockers.SpawnNewRestocker();
  if (int(restockers.restockerList.size()) != staff) return state.SkipWithError("could not hire the restockers");
  rig.Frames(60 * 5);  // they set off to their first shelves
  RunFrames(state, rig, customers, &restockers);
}
BENCHMARK(BM_FrameLogicWithStaff)->Args({20, 8})->Unit(benchmark::kMicrosecond);

void BM_FrameRendered(benchmark::State& state) {
  SaveCopy save;
  RigOptions o;
  o.window = true;
  o.saveDir = save.dir.path;
  GameRig rig(o);
  if (!rig.ok) return state.SkipWithError(rig.error.c_str());
  std::string why;
  const int customers = int(state.range(1));
  if (!FillStore(rig, customers, why)) return state.SkipWithError(why.c_str());
  rig.render->SetQualityLevel(int(state.range(0)));
  rig.Frames(3);
  std::vector<double> ms;
  for (auto _ : state) {
    HoldCustomers(customers);
    const auto t0 = Clock::now();
    rig.world->Step(1.f / 60.f);
    ms.push_back(MsSince(t0));
  }
  FrameCounters(state, ms);
  state.SetLabel(rig.render->CurrentQuality().name);
  const RenderStats& stats = rig.render->stats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = stats.triangles;
  state.counters["instances"] = stats.instances;
  state.counters["units_on_displays"] = UnitsOnDisplays();
}
BENCHMARK(BM_FrameRendered)->ArgsProduct({{0, 1, 2, 3}, {0, 20}})->Unit(benchmark::kMillisecond);

// The first seconds of a new game, where the music starts (the settings switch it on, the first
// track fades in after a second): the worst frame after the first (which is the start step's). Arg 0: no sound device (headless); 1: a sound
// device (SDL's dummy driver, so no sound card is needed), where the track is really made.
void BM_NewGameMusicFrames(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  for (auto _ : state) {
    ScratchDir dir("new_game_music");
    RigOptions o;
    o.saveDir = dir.path;
    o.sound = state.range(0) != 0;
    GameRig rig(o);
    if (!rig.ok) return state.SkipWithError(rig.error.c_str());
    // Paced at 60 frames a second of real time, as a player's frames are, so a worker making the
    // track has the time it would have in the game.
    std::vector<double> ms;
    auto next = Clock::now();
    for (int i = 0; i < 60 * 5; ++i) {
      const auto t0 = Clock::now();
      rig.world->Step(1.f / 60.f);
      ms.push_back(MsSince(t0));
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
    // The music's own frames: the frame the track is chosen (the first) and those after it.
    state.counters["worst_ms"] = *std::max_element(ms.begin() + 1, ms.end());
    state.counters["first_ms"] = ms.front();
    FrameCounters(state, ms);
    const AudioSystem* audio = rig.world->GetSystem<AudioSystem>();
    state.counters["device"] = audio && audio->hasDevice() ? 1 : 0;
    // Tracks made: made whole, or streamed (each stream opened counts).
    int made = audio ? audio->streamsOpened() : 0;
    if (SoundController::Instance)
      for (const auto& track : SoundController::Instance->Sounds().musicAudioClipArray) made += track && track->loaded() ? 1 : 0;
    state.counters["tracks_made"] = made;
    state.counters["music_held_MB"] = audio ? static_cast<double>(audio->streamedBytes()) / 1e6 : 0.0;
    state.counters["underrun_ms"] = audio ? static_cast<double>(audio->streamUnderrunFrames()) * 1000.0 / audio->sampleRate() : 0.0;
    state.counters["peak_MB"] = PeakMegabytes();
  }
}
BENCHMARK(BM_NewGameMusicFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Quitting with the large save loaded: every object destroyed (the world's teardown).
void BM_QuitLargeSave(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto save = std::make_unique<SaveCopy>();
    RigOptions o;
    o.saveDir = save->dir.path;
    auto rig = std::make_unique<GameRig>(o);
    if (!rig->ok) return state.SkipWithError(rig->error.c_str());
    rig->Frames(10);
    state.counters["objects"] = double(rig->world->ObjectCount());
    state.ResumeTiming();
    rig->world->SendApplicationQuit();
    rig->world.reset();
    state.PauseTiming();
    rig.reset();
    save.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_QuitLargeSave)->Unit(benchmark::kMillisecond)->Iterations(5);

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
      state.counters["units_on_displays"] = UnitsOnDisplays();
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
