// Cost of the widget layer for a full HUD (about 15 texts, 8 buttons, 2 bars and a scroll list of
// 40 product rows) at 1280 x 720: headless (layout, hit rectangles, draw lists) and drawn with GL
// under SDL's offscreen driver (software GL; glFinish included, so the figure is the whole cost).
//   SDL_VIDEODRIVER=offscreen ./bench_ui
#include <SDL.h>
#include <epoxy/gl.h>

#include <benchmark/benchmark.h>
#include <imgui.h>

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UiShowcase.h"

namespace {

void Counters(benchmark::State& state, tb::UISystem& ui) {
  if (ImDrawData* d = ImGui::GetDrawData()) {
    state.counters["vertices"] = double(d->TotalVtxCount);
    state.counters["indices"] = double(d->TotalIdxCount);
  }
  state.counters["buttons"] = double(ui.Buttons().size());
}

void BM_HudFrameHeadless(benchmark::State& state) {
  tb::World world;
  auto* input = world.AddSystem<tb::InputSystem>();
  input->SetPumpEvents(false);
  input->SetScreenSize({1280.f, 720.f});
  auto* ui = world.AddSystem<tb::UISystem>();
  tb::testing::Showcase showcase(world, 0);
  world.Step(1.f / 60.f);
  for (auto _ : state) world.Step(1.f / 60.f);
  Counters(state, *ui);
}
BENCHMARK(BM_HudFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_HudFrameRendered(benchmark::State& state) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no SDL video");
    return;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!gl) {
    state.SkipWithError("no GL context");
  } else {
    SDL_GL_MakeCurrent(window, gl);
    {
      tb::World world;
      auto* ui = world.AddSystem<tb::UISystem>();
      tb::testing::Showcase showcase(world, 0);
      world.Step(1.f / 60.f);
      for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        world.Step(1.f / 60.f);
        glFinish();
      }
      Counters(state, *ui);
    }
    SDL_GL_DeleteContext(gl);
  }
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_HudFrameRendered)->Unit(benchmark::kMicrosecond);

// The same without the list, to show what the 40-row list costs (only its rows in view are drawn).
void BM_HudFrameHeadlessNoList(benchmark::State& state) {
  tb::World world;
  auto* input = world.AddSystem<tb::InputSystem>();
  input->SetPumpEvents(false);
  input->SetScreenSize({1280.f, 720.f});
  auto* ui = world.AddSystem<tb::UISystem>();
  tb::testing::Showcase showcase(world, 0);
  showcase.screen->showPortal = false;
  world.Step(1.f / 60.f);
  for (auto _ : state) world.Step(1.f / 60.f);
  Counters(state, *ui);
}
BENCHMARK(BM_HudFrameHeadlessNoList)->Unit(benchmark::kMicrosecond);

}  // namespace
