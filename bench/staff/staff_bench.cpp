// The cost of hired staff in a frame of the real store: game logic, physics, navigation (and the
// HUD's widgets) with 20 customers shopping (topped up as they leave), with no staff against 8 restockers kept busy by a
// back room of boxes and the shelves the shoppers empty. Also how often the restockers look for a box.
//
//   ./bench_staff                         both cases; subtract the frame times
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "automation/GameRig.h"
#include "core/SaveController.h"
#include "customers/CustomerController.h"
#include "day/DayNightManager.h"
#include "day/StoreStatus.h"
#include "staff/Restocker.h"
#include "staff/RestockerManager.h"
#include "stock/BoxManager.h"

namespace tb::bench {
namespace {

constexpr float kFrame = 1.f / 60.f;

// A store whose shelves are full (the shoppers empty them, the restockers fill them up) with 90 boxes of four units waiting by
// the delivery point, the tutorial over, and `restockers` hired.
void PrepareSave(const std::filesystem::path& dir, int restockers) {
  RigOptions o;
  o.saveDir = dir;
  GameRig rig(o);
  if (!rig.ok || !SaveController::Instance) return;
  rig.Frames(2);
  SaveController& save = *SaveController::Instance;
  const auto& products = rig.catalogue.products;
  save.Tutorial.Step = 13;
  save.Progression.Money = 5000.f;
  save.Progression.StoreLevel = 3;
  save.Progression.RestockerCount = restockers;
  auto& boxes = save.Progression.BoxDataList;
  boxes.clear();
  for (int i = 0; i < 90 && !products.empty(); ++i) {
    BoxData b;
    const ProductSO& p = products[std::size_t(i) % 12];
    b.productID = p.ID;
    b.productCount = 4;
    b.pos = Vec3(-4.8f + float(i % 6) * 0.4f, 0.15f + float(i / 36) * 0.35f, -1.4f - float((i / 6) % 6) * 0.4f);
    b.rot = Quat(1.f, 0.f, 0.f, 0.f);
    boxes.push_back(b);
  }
  int n = 0;
  for (DisplayData& d : save.Progression.DisplayDataList)
    for (auto& slot : d.displayProductQuantityList) {
      if (products.empty()) continue;
      ++n;
      const ProductSO& p = products[std::size_t(n) % 12];
      slot.productID = p.ID;
      slot.displayProductArray.assign(std::size_t(std::max(0, p.gridLayoutInDisplay.productCount)), 1);
    }
  save.Save();
}

void BM_FrameWithStaff(benchmark::State& state) {
  const int restockers = int(state.range(0));
  ScratchDir dir("staff");
  PrepareSave(dir.path, restockers);
  RigOptions o;
  o.saveDir = dir.path;
  GameRig rig(o);
  if (!rig.ok) return state.SkipWithError(rig.error.c_str());
  rig.Frames(60 * 5);  // the loading screen and the first morning
  if (StoreStatus::Instance) StoreStatus::Instance->SetIsOpen(true);
  if (!CustomerController::Instance) return state.SkipWithError("no customers in the assembled game");
  for (int i = 0; i < 20; ++i) {
    CustomerController::Instance->SpawnCustomer();
    rig.Frames(20);
  }
  rig.Frames(60 * 5);
  auto searches = [] {
    int n = 0;
    if (RestockerManager::Instance)
      for (const Restocker* r : RestockerManager::Instance->restockerList) n += r->SearchCount();
    return n;
  };
  const int searchesBefore = searches();
  const int customersAtStart = CustomerController::Instance->CustomerCount();
  const int boxesBefore = BoxManager::Instance ? BoxManager::Instance->BoxCount() : 0;
  long frames = 0;
  for (auto _ : state) {
    // Nobody serves the counters, so shoppers leave once the queues are full: the store is topped
    // up to 20 (the same in both cases).
    if (frames % 30 == 0 && CustomerController::Instance->CustomerCount() < 20) CustomerController::Instance->SpawnCustomer();
    rig.world->Step(kFrame);
    ++frames;
  }
  const double gameSeconds = double(frames) * kFrame;
  state.counters["walkers"] = rig.navigation->GetStats().agents;
  state.counters["customers"] = CustomerController::Instance->CustomerCount();
  state.counters["customers_at_start"] = customersAtStart;
  state.counters["restockers"] = RestockerManager::Instance ? double(RestockerManager::Instance->restockerList.size()) : 0.0;
  state.counters["searches_per_restocker_s"] =
      restockers > 0 ? double(searches() - searchesBefore) / (gameSeconds * restockers) : 0.0;
  state.counters["boxes_used"] = double(boxesBefore - (BoxManager::Instance ? BoxManager::Instance->BoxCount() : 0));
  int busy = 0;
  if (RestockerManager::Instance)
    for (const Restocker* r : RestockerManager::Instance->restockerList)
      busy += r->CurrentState() != Restocker::State::WaitingForBox && r->CurrentState() != Restocker::State::MoveToSpawn;
  state.counters["busy_at_end"] = busy;
}
BENCHMARK(BM_FrameWithStaff)->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond)->Iterations(3600);

}  // namespace
}  // namespace tb::bench
