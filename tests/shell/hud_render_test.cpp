// The HUD drawn with GL under SDL's offscreen driver: the fader's black and the loading cover
// show where they should. Set TB_HUD_SHOTS=DIR to also write PNGs of every screen of the shell,
// the day and the settings at 2400 x 1080 and 1280 x 720.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "day/DayWorld.h"
#include "progression/ObjectiveUI.h"
#include "kit/HudStyle.h"
#include "settings/SettingsController.h"
#include "settings/SettingsUI.h"
#include "platform/render/Image.h"

namespace tb::testing {
namespace {

class GlWindow {
 public:
  GlWindow(int w, int h) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window_ = SDL_CreateWindow("hud test", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) return;
    context_ = SDL_GL_CreateContext(window_);
    if (context_) SDL_GL_MakeCurrent(window_, context_);
  }
  ~GlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool ok() const { return context_ != nullptr; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

struct Rgb {
  int r, g, b;
};

// Frames drawn over a plain "store" colour, as the 3D view would be.
void Draw(DayWorld& w, int frames, int width, int height, float dt = kFrame) {
  for (int i = 0; i < frames; ++i) {
    glViewport(0, 0, width, height);
    glClearColor(0.55f, 0.62f, 0.58f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    w.world.Step(dt);
  }
  glFinish();
}

Rgb Pixel(int x, int yFromTop, int height) {
  unsigned char p[4] = {0, 0, 0, 0};
  glReadPixels(x, height - 1 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

void Shot(const std::string& dir, const std::string& name, int w, int h) {
  Image image(w, h);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  image.FlipVertically();
  image.WritePng(dir + "/" + name + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
}

TEST(HudRender, TheFaderBlacksOutTheScreenAndTheLoadingScreenCoversIt) {
  GlWindow window(1280, 720);
  if (!window.ok()) GTEST_SKIP() << "no GL context";
  {
    DayWorld w({.loading = true, .screen = {1280.f, 720.f}});
    Draw(w, 3, 1280, 720);
    ASSERT_TRUE(w.ui->HasRenderer());
    // Loading: its dark green cover everywhere, the store's colour nowhere.
    const Rgb cover = Pixel(100, 360, 720);
    EXPECT_LT(cover.r, 60);
    EXPECT_GT(cover.g, cover.r + 20);
    Draw(w, 200, 1280, 720);  // loading ends; the first morning fades in
    Draw(w, 120, 1280, 720);
    const Rgb store = Pixel(640, 500, 720);
    EXPECT_NEAR(store.r, 140, 6);
    EXPECT_NEAR(store.g, 158, 6);
    w.fader->Fade();
    Draw(w, 61, 1280, 720);  // fully black after a second
    const Rgb black = Pixel(640, 500, 720);
    EXPECT_LT(black.r + black.g + black.b, 12);
  }
}

// The objective panel belongs to the top-left group of the HUD: while the day summary has that
// group hidden, the panel is gone too instead of peeking out from under the summary.
TEST(HudRender, TheObjectivePanelGoesWithTheTopLeftGroup) {
  GlWindow window(1280, 720);
  if (!window.ok()) GTEST_SKIP() << "no GL context";
  ObjectiveUI* objective = nullptr;
  DayWorld w({.screen = {1280.f, 720.f}, .beforeStart = [&](World& world) {
                objective = world.CreateObject("ObjectiveUI")->AddComponent<ObjectiveUI>();
              }});
  objective->SetTexts("Objective 1", "Sell 3 products", "+5");
  Draw(w, 3, 1280, 720);
  ASSERT_TRUE(w.ui->HasRenderer());
  // Inside the panel, right of its texts: the panel's dark card over the store's colour.
  const float s = w.ui->Scale();
  const float top = hud::kEdge + 2.f * (hud::kChipHeight + hud::kGap) + hud::kRoundButton + 2.f * hud::kGap;
  const int x = int((hud::kEdge + 560.f) * s), y = int((top + 150.f) * s);
  const Rgb card = Pixel(x, y, 720);
  EXPECT_LT(card.g, 60) << "the panel is drawn, nearly opaque";

  w.overlay->HideTopLeft();
  Draw(w, 2, 1280, 720);
  const Rgb hidden = Pixel(x, y, 720);
  EXPECT_NEAR(hidden.g, 158, 6) << "the store shows where the panel was";
  w.overlay->ShowTopLeft();
  Draw(w, 2, 1280, 720);
  EXPECT_LT(Pixel(x, y, 720).g, 60);
}

// Not a check: pictures of every screen, for looking at by eye.
TEST(HudRender, Screenshots) {
  const char* dir = std::getenv("TB_HUD_SHOTS");
  if (!dir) GTEST_SKIP() << "set TB_HUD_SHOTS=DIR to write screenshots";
  for (auto [width, height] : {std::pair{2400, 1080}, std::pair{1280, 720}}) {
    GlWindow window(width, height);
    if (!window.ok()) GTEST_SKIP() << "no GL context";
    auto settingsScene = [](World& world) {
      world.CreateObject("[Settings]")->AddComponent<SettingsController>();
      world.CreateObject("SettingsUI")->AddComponent<SettingsUI>();
    };
    {
      DayWorld w({.ads = AdMode::Normal, .loading = true, .screen = {float(width), float(height)}, .beforeStart = settingsScene});
      Draw(w, 90, width, height);
      Shot(dir, "loading", width, height);
      Draw(w, 200, width, height);
      Shot(dir, "hud_morning", width, height);  // the store still closed

      // The day's HUD: open store, counters with their pop-ups, a notification, the summary button.
      w.OpenStore();
      w.clock->SetCurrentTime(1285);
      Draw(w, 70, width, height);
      w.summary->PromptDaySummary();
      w.money->UpdateMoney(12.5f);
      w.money->UpdateEnergy(-5);
      w.notifications->DisplayMessage("Checkout success!", Colors::Green);
      Draw(w, 40, width, height);
      Shot(dir, "hud_day", width, height);

      SettingsUI::Instance->Show();
      Draw(w, 30, width, height);
      Shot(dir, "settings", width, height);
      SettingsUI::Instance->Hide();
      Draw(w, 30, width, height);

      w.summary->ShowDaySummary();
      Draw(w, 30, width, height);
      Shot(dir, "summary", width, height);
      w.save->Progression.Money = 2.f;
      w.summary->Continue(false);
      Draw(w, 30, width, height);
      Shot(dir, "bankrupt", width, height);
      w.summary->NoLoan();
      Draw(w, 120, width, height);

      // The night: the skip button, time sped up.
      w.speedUp->SpeedUpTime();
      w.notifications->DisplayMessage("Not enough cash!", Colors::Red);
      Draw(w, 30, width, height);
      Shot(dir, "hud_night", width, height);

      // The house ad's break, counting down and then with its close button.
      w.speedUp->StopSpedUpTime();
      Draw(w, 120, width, height);
      w.ads->ShowRewardedAd({});
      Draw(w, 30, width, height);
      Shot(dir, "ad_countdown", width, height);
      Draw(w, 330, width, height);
      Shot(dir, "ad_close", width, height);
    }
  }
}

}  // namespace
}  // namespace tb::testing
