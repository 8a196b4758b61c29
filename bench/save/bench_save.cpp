// Saving and loading a large store: 500 boxes, 40 displays with 4 full slots each, 50 furniture
// pieces and 60 prices. The goal is each of save and load under 5 ms on one core.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "core/SaveController.h"
#include "platform/core/World.h"
#include "platform/save/SaveStore.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

void FillLargeStore(SaveController& save) {
  auto& p = save.Progression;
  p.IsNew = false;
  p.Money = 12345.67f;
  p.UnlockedLicenseList = {1, 2, 3, 4, 5, 6};
  p.UnlockedSectionList = {1, 2, 3};
  for (int i = 0; i < 500; ++i) {
    BoxData b;
    b.productID = i % 40 + 1;
    b.productCount = i % 12;
    b.isOpen = i % 3 == 0;
    b.boxSize = static_cast<BoxSize>(i % 6);
    b.pos = {0.137f * i, 0.25f + 0.01f * (i % 7), -3.3f + 0.071f * i};
    b.rot = Quat(0.9238795f, 0.f, 0.3826834f * ((i % 2) ? 1.f : -1.f), 0.f);
    p.BoxDataList.push_back(b);
  }
  for (int d = 0; d < 40; ++d) {
    DisplayData display;
    display.furnitureID = d % 5 + 1;
    display.pos = {1.5f * d, 0.f, 4.25f};
    display.rot = Quat(0.7071068f, 0.f, 0.7071068f, 0.f);
    for (int s = 0; s < 4; ++s) {
      DisplayProductQuantity q;
      q.productID = (d * 4 + s) % 40 + 1;
      q.displayProductArray.assign(24, 1);
      display.displayProductQuantityList.push_back(q);
    }
    p.DisplayDataList.push_back(display);
  }
  for (int f = 0; f < 50; ++f)
    p.FurnitureDataList.push_back(FurnitureData{f % 8 + 1, false, {0.33f * f, 0.f, -1.7f}, Quat(1.f, 0.f, 0.f, 0.f)});
  for (int i = 0; i < 60; ++i) save.Price.PlayerProductPriceList.emplace_back(i + 1, 1.99f + 0.37f * i);
  for (int i = 0; i < 5; ++i) p.DeliveryOrders.emplace_back(i + 1, 2, CartProduct::PRODUCT);
}

struct BenchDir {
  BenchDir() {
    std::string pattern = (fs::temp_directory_path() / "tillbrook-bench-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~BenchDir() { fs::remove_all(path); }
  fs::path path;
};

// Turning the containers into the file's text (no disk).
void BM_SaveSerialize(benchmark::State& state) {
  BenchDir dir;
  SaveStore store(dir.path);
  World world;
  auto* save = world.CreateObject("[Game]")->AddComponent<SaveController>(store);
  FillLargeStore(*save);
  std::size_t bytes = 0;
  for (auto _ : state) {
    store.Store(SaveController::PROGRESSION, save->Progression);
    store.Store(SaveController::PRICE, save->Price);
    std::string text = store.Serialize();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveSerialize)->Unit(benchmark::kMillisecond);

// A whole Save(): records, text, temporary file, fsync, backup, rename.
void BM_SaveWrite(benchmark::State& state) {
  BenchDir dir;
  SaveStore store(dir.path);
  World world;
  auto* save = world.CreateObject("[Game]")->AddComponent<SaveController>(store);
  FillLargeStore(*save);
  for (auto _ : state) benchmark::DoNotOptimize(save->Save());
}
BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMillisecond);

// A whole Load(): read and parse the file, fill the six containers.
void BM_Load(benchmark::State& state) {
  BenchDir dir;
  {
    SaveStore store(dir.path);
    World world;
    auto* save = world.CreateObject("[Game]")->AddComponent<SaveController>(store);
    FillLargeStore(*save);
    save->Save();
  }
  for (auto _ : state) {
    SaveStore store(dir.path);
    SaveController save(store);  // not attached to an object: only its Load() is timed
    save.Load();
    benchmark::DoNotOptimize(save.Progression.BoxDataList.data());
    if (save.Progression.BoxDataList.size() != 500) state.SkipWithError("store did not load");
  }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

// Only opening the store (reading and parsing the file), to see how Load's time splits.
void BM_OpenOnly(benchmark::State& state) {
  BenchDir dir;
  {
    SaveStore store(dir.path);
    World world;
    auto* save = world.CreateObject("[Game]")->AddComponent<SaveController>(store);
    FillLargeStore(*save);
    save->Save();
  }
  for (auto _ : state) {
    SaveStore store(dir.path);
    benchmark::DoNotOptimize(store.Open().open);
  }
}
BENCHMARK(BM_OpenOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tb
