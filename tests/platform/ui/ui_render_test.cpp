// Widgets drawn with GL under SDL's offscreen driver: a button's face colour shows at its rectangle.
// Set TB_UI_SHOTS=DIR to also write PNGs of a sample of widgets at 2400 x 1080 and 1280 x 720.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiShowcase.h"
#include "platform/core/World.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Ui.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace tb::testing {
namespace {

// An SDL window with a GL 3.3 core context, made current; skips the test when there is none.
class GlWindow {
 public:
  GlWindow(int w, int h) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window_ = SDL_CreateWindow("ui test", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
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
  const char* error() const { return SDL_GetError(); }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

class DrawScreen : public Screen {
 public:
  std::function<void(ui::Ui&)> gui;
  void OnGUI(ui::Ui& ui) override { gui(ui); }
};

struct Pixel {
  int r, g, b;
};

Pixel ReadPixel(int x, int yFromTop, int height) {
  unsigned char p[4] = {0, 0, 0, 0};
  glReadPixels(x, height - 1 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

void ExpectColor(Pixel p, int r, int g, int b, const char* where) {
  EXPECT_NEAR(p.r, r, 3) << where;
  EXPECT_NEAR(p.g, g, 3) << where;
  EXPECT_NEAR(p.b, b, 3) << where;
}

TEST(UiRender, AButtonDrawsItsColourAtItsRectangle) {
  GlWindow window(1280, 720);
  if (!window.ok()) GTEST_SKIP() << "no GL context: " << window.error();
  {
    World world;
    UISystem* ui = world.AddSystem<UISystem>();
    auto* screen = world.CreateObject("TestUI")->AddComponent<DrawScreen>();
    ui::ButtonStyle style = ui::ButtonStyle::Colored(ui::Rgb(0x2A64D8));
    screen->gui = [&](ui::Ui& u) { u.Button("Paint", {ui::Anchor::TopLeft, {150.f, -150.f}, {600.f, 300.f}}, style); };

    world.Step(1.f / 60.f);  // lays the button out
    glViewport(0, 0, 1280, 720);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    world.Step(1.f / 60.f);
    ASSERT_TRUE(ui->HasRenderer());
    glFinish();

    ASSERT_EQ(ui->Buttons().size(), 1u);
    const ui::Rect r = ui->Buttons()[0].rect;
    EXPECT_NEAR(r.min.x, 100.f, 0.5f);  // 150 units at 2/3 px per unit
    EXPECT_NEAR(r.Width(), 400.f, 0.5f);
    // The face, away from the label and the corners; the lip below it is darker.
    ExpectColor(ReadPixel(int(r.min.x + r.Width() * 0.12f), int(r.min.y + r.Height() * 0.3f), 720), 0x2A, 0x64, 0xD8, "face");
    const Pixel lip = ReadPixel(int(r.Center().x), int(r.max.y - 2.f), 720);
    EXPECT_LT(lip.b, 0xD8 - 20);
    EXPECT_GT(lip.b, 40);
    // The label is drawn in white on the face.
    bool sawLabel = false;
    for (int x = int(r.Center().x - 60.f); x < int(r.Center().x + 60.f) && !sawLabel; ++x) {
      const Pixel p = ReadPixel(x, int(r.Center().y), 720);
      sawLabel = p.r > 200 && p.g > 200 && p.b > 200;
    }
    EXPECT_TRUE(sawLabel);
    // Outside the button the cleared background stays.
    ExpectColor(ReadPixel(int(r.max.x + 80.f), int(r.Center().y), 720), 0, 0, 0, "outside");
  }
}

// Not a check: writes screenshots of the widget sampler for looking at by eye.
TEST(UiRender, Screenshots) {
  const char* dir = std::getenv("TB_UI_SHOTS");
  if (!dir) GTEST_SKIP() << "set TB_UI_SHOTS=DIR to write screenshots";
  for (int layout : {0, 1})
    for (auto [w, h] : {std::pair{2400, 1080}, std::pair{1280, 720}}) {
      GlWindow window(w, h);
      if (!window.ok()) GTEST_SKIP() << "no GL context";
      World world;
      world.AddSystem<UISystem>();
      Showcase showcase(world, layout);
      for (int frame = 0; frame < 30; ++frame) {
        glViewport(0, 0, w, h);
        glClearColor(0.46f, 0.58f, 0.66f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        world.Step(1.f / 60.f);
      }
      std::vector<unsigned char> pixels(std::size_t(w) * h * 4);
      glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      stbi_flip_vertically_on_write(1);
      const std::string path = std::string(dir) + "/ui" + std::to_string(layout) + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
      stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4);
    }
}

}  // namespace
}  // namespace tb::testing
