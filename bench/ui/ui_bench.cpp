// Cost of the widget layer for a full HUD (about 15 texts, 8 buttons, 2 bars and a scroll list of
// 40 product rows) at 1280 x 720: headless (layout, hit rectangles, draw lists) and drawn with GL
// under SDL's offscreen driver (software GL; glFinish included, so the figure is the whole cost).
//   SDL_VIDEODRIVER=offscreen ./bench_ui
#include <SDL.h>
#include <epoxy/gl.h>

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/FontMetrics.h"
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

// The widgets' fonts as the game loads them at 1280 x 720 (three regular and five bold sizes of
// the game's glyph set), built with ImGui's own builder (first argument 0: every glyph rasterised
// into the atlas, what a window needs) or for their metrics only (1: what a headless run builds);
// the font files copied by the atlas once per size (second argument 0) or read in place (1).
void BM_FontAtlasBuild(benchmark::State& state) {
  static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2013, 0x2014, 0x2022, 0x2022, 0x2026, 0x2026, 0x20AC, 0x20AC,
                                   0x2190, 0x2193, 0x2713, 0x2715, 0x2605, 0x2606, 0};
  const tb::UISystemOptions paths;
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  std::vector<unsigned char> files[2] = {read(paths.fontRegular), read(paths.fontBold)};
  if (files[0].empty() || files[1].empty()) return state.SkipWithError("no font files");
  const float scale = 720.f / 1080.f;
  const std::pair<int, float> sizes[] = {{0, 24.f}, {0, 36.f}, {0, 52.f}, {1, 24.f}, {1, 36.f}, {1, 52.f}, {1, 72.f}, {1, 100.f}};
  int glyphs = 0;
  for (auto _ : state) {
    ImFontAtlas atlas;
    atlas.Flags |= ImFontAtlasFlags_NoMouseCursors | ImFontAtlasFlags_NoPowerOfTwoHeight;
    if (state.range(0) == 1) atlas.FontBuilderIO = tb::MetricsOnlyFontBuilder();
    for (const auto& [weight, size] : sizes) {
      const float px = std::round(size * scale);
      ImFontConfig cfg;
      cfg.OversampleH = px > 40.f ? 1 : 2;
      if (state.range(1) == 1) {
        tb::AddFontInPlace(atlas, files[weight], px, cfg, ranges);
      } else {
        cfg.FontDataOwnedByAtlas = false;  // copied by the atlas, once per size
        atlas.AddFontFromMemoryTTF(files[weight].data(), int(files[weight].size()), px, &cfg, ranges);
      }
    }
    atlas.Build();
    glyphs = 0;
    for (ImFont* f : atlas.Fonts) glyphs += f->Glyphs.Size;
  }
  state.counters["glyphs"] = double(glyphs);
}
BENCHMARK(BM_FontAtlasBuild)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
