// Frame time of a store-sized scene at 1280 × 720 on whatever OpenGL the machine offers (Mesa's
// software renderer under SDL_VIDEODRIVER=offscreen), at each quality level, with the draw calls
// of a frame. Set TB_BENCH_SHOTS=DIR to also write one screenshot per level.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "StoreScene.h"
#include "platform/render/Font.h"
#include "platform/render/TextMesh.h"
#include "platform/render/PresentSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

namespace {

void BM_StoreFrame(benchmark::State& state) {
  const int level = int(state.range(0));
  tb::WindowDesc desc;
  desc.width = 1280;
  desc.height = 720;
  std::string error;
  auto window = tb::Window::Create(desc, &error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    tb::World world(1);
    auto* render = world.AddSystem<tb::RenderSystem>(world, window.get());
    auto* present = world.AddSystem<tb::PresentSystem>(window.get());
    render->SetQualityLevel(level);
    render->SetRenderScale(float(state.range(1)) / 100.f);
    tb::bench::StoreScene scene = tb::bench::BuildStoreScene(world);
    world.Start();
    for (int i = 0; i < 3; ++i) world.Step(1.f / 60.f);  // uploads and shader warm-up
    float t = 0.f;
    for (auto _ : state) {
      t += 1.f / 60.f;
      tb::bench::AnimateStoreScene(scene, t);
      world.Step(1.f / 60.f);
    }
    const tb::RenderStats& st = render->stats();
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["shadow_draws"] = st.shadowDrawCalls;
    state.counters["instances"] = st.instances;
    state.counters["triangles"] = st.triangles;
    state.counters["texts"] = st.texts;
    state.counters["lamps"] = st.lampsLit;
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(render->CurrentQuality().name);
    if (const char* dir = std::getenv("TB_BENCH_SHOTS")) {
      present->RequestScreenshot(std::string(dir) + "/store_" + render->CurrentQuality().name + "_" +
                                 std::to_string(state.range(1)) + ".png");
      world.Step(1.f / 60.f);
    }
  }
}
// Arguments: quality level, render scale in percent.
BENCHMARK(BM_StoreFrame)
    ->ArgsProduct({{0, 1, 2, 3}, {100}})
    ->Args({2, 60})
    ->Args({2, 25})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

// Building the store's meshes and objects on the CPU, headless (what physics and navigation also read).
void BM_BuildStoreScene(benchmark::State& state) {
  for (auto _ : state) {
    tb::World world(1);
    world.AddSystem<tb::RenderSystem>(world, nullptr);
    benchmark::DoNotOptimize(tb::bench::BuildStoreScene(world).products);
  }
}
BENCHMARK(BM_BuildStoreScene)->Unit(benchmark::kMillisecond);

// Laying out a price that changes every frame (price tags, countdown labels).
void BM_LayoutPrice(benchmark::State& state) {
  auto font = tb::Font::Load(tb::Font::DefaultPath(false));
  if (!font) {
    state.SkipWithError("no font");
    return;
  }
  int cents = 0;
  for (auto _ : state) {
    const std::string text = "$" + std::to_string(cents / 100) + "." + std::to_string(10 + cents % 90);
    benchmark::DoNotOptimize(font->Layout(text, tb::TextAlignment::Center, tb::TextVerticalAlignment::Middle));
    ++cents;
  }
}
BENCHMARK(BM_LayoutPrice);

}  // namespace
