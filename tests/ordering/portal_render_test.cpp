// The computer's screens drawn with GL under SDL's offscreen driver: the portal covers the view
// with its desktop, and a locked product row shows its lock where an unlocked one shows its add
// button. Set TB_UI_SHOTS=DIR to also write PNGs of the screens at 2400 x 1080 and 1280 x 720.
#include <memory>
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "portal/DeliveryPanelUI.h"
#include "kit/PortalStyle.h"
#include "platform/render/Image.h"
#include "progression/StoreFixture.h"


namespace tb::storetest {
namespace {

// An SDL window with a GL 3.3 core context, made current; the test is skipped when there is none.
class GlWindow {
 public:
  GlWindow(int w, int h) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window_ = SDL_CreateWindow("portal test", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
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

struct Pixel {
  int r, g, b;
};

class PortalRender : public StoreTest {
 protected:
  // A game drawn into a w x h window: frames are cleared to a sky blue first (the 3D view).
  StoreGame& Begin(int w, int h, GameOptions options = {.screens = true}) {
    width = w;
    height = h;
    StoreGame& g = NewGame(options);
    g.input->SetScreenSize({float(w), float(h)});
    g.world.CreateObject("DeliveryPanelUI")->AddComponent<DeliveryPanelUI>();
    g.Start();
    return g;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      glViewport(0, 0, width, height);
      glClearColor(0.46f, 0.58f, 0.66f, 1.f);
      glClear(GL_COLOR_BUFFER_BIT);
      game->Frames(1);
    }
    glFinish();
  }
  // Taps a button while drawing.
  void Press(const std::string& label) {
    const auto p = game->ui->FindButton(label);
    ASSERT_TRUE(p.has_value()) << "no button " << label;
    game->input->Scripted().Tap(*p);
    Frames(4);
  }
  Pixel At(Vec2 p) const {
    unsigned char px[4] = {0, 0, 0, 0};
    glReadPixels(int(p.x), height - 1 - int(p.y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2]};
  }
  const ButtonInfo* Button(const std::string& id) const {
    for (const ButtonInfo& b : game->ui->Buttons())
      if (b.id == id) return &b;
    return nullptr;
  }
  void Write(const std::string& dir, const std::string& name) const {
    Image image(width, height);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    image.FlipVertically();
    image.WritePng(dir + "/" + name + "_" + std::to_string(width) + "x" + std::to_string(height) + ".png");
  }

  // The window lives as long as the test; its GL context outlives the game drawn into it.
  GlWindow& OpenWindow(int w, int h) {
    window_ = std::make_unique<GlWindow>(w, h);
    return *window_;
  }
  ~PortalRender() override { game.reset(); }

  int width = 0, height = 0;
  std::unique_ptr<GlWindow> window_;
};

TEST_F(PortalRender, ThePortalCoversTheViewAndLockedRowsShowTheirLock) {
  GlWindow& window = OpenWindow(1280, 720);
  if (!window.ok()) GTEST_SKIP() << "no GL context";
  StoreGame& g = Begin(1280, 720);
  Frames(2);
  // Before the computer is used the 3D view shows in the middle of the screen.
  const Pixel sky = At({640.f, 600.f});
  EXPECT_NEAR(sky.b, int(0.66f * 255.f), 3);

  g.UseComputer();
  Frames(80);
  ASSERT_TRUE(g.ui->HasRenderer());
  const Color desktop = portal::kDesktop;
  const Pixel corner = At({8.f, 700.f});
  EXPECT_NEAR(corner.r, int(desktop.r * 255.f + 0.5f), 3);
  EXPECT_NEAR(corner.b, int(desktop.b * 255.f + 0.5f), 3);

  // Product 2 (owned) has its green add button; product 3 (locked) a grey lock in that place.
  const ButtonInfo* add = Button("Add##product:2");
  ASSERT_NE(add, nullptr);
  const Pixel face = At({add->rect.min.x + add->rect.Width() * 0.1f, add->rect.min.y + add->rect.Height() * 0.3f});
  EXPECT_GT(face.g, face.r + 40);
  EXPECT_EQ(Button("Add##product:3"), nullptr);
  const ButtonInfo* stepper = Button("+##product:3");
  ASSERT_NE(stepper, nullptr);
  const float lockX = add->rect.Center().x;
  const Pixel lock = At({lockX - add->rect.Width() * 0.35f, stepper->rect.Center().y - add->rect.Height() * 0.3f});
  EXPECT_NEAR(lock.r, lock.g, 8);  // grey, not green
  EXPECT_NEAR(lock.g, lock.b, 8);
}

TEST_F(PortalRender, AnEmptyCartsBuyButtonLooksGreyedAndTurnsGreenWithALine) {
  GlWindow& window = OpenWindow(1280, 720);
  if (!window.ok()) GTEST_SKIP() << "no GL context";
  StoreGame& g = Begin(1280, 720);
  g.money->SetMoney(500.f);
  g.UseComputer();
  Frames(80);
  // A point on the button's face, left of its label.
  auto face = [&](const char* id) {
    const ButtonInfo* b = Button(id);
    EXPECT_NE(b, nullptr) << id;
    if (!b) return Pixel{0, 0, 0};
    return At({b->rect.min.x + b->rect.Width() * 0.06f, b->rect.min.y + b->rect.Height() * 0.3f});
  };
  // Grey: the channels within a few steps of each other (the greyed face is a cool grey).
  auto spread = [](Pixel p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}); };
  EXPECT_LT(spread(face(StoreTabUI::BUY_LABEL)), 16) << "the store tab's Buy: grey, not green";
  Press("Cart");
  Frames(20);
  EXPECT_LT(spread(face(CartTabUI::BUY_LABEL)), 16) << "grey, not green";
  EXPECT_LT(spread(face(CartTabUI::VOUCHER_LABEL)), 16) << "grey, not orange";
  // Still a button: the tap is answered with the refusal.
  Press(CartTabUI::BUY_LABEL);
  EXPECT_EQ(g.LastMessage(), "Cart empty!");

  g.cart->AddItemToCart({1, 1, CartProduct::PRODUCT}, false);
  Frames(4);
  const Pixel buy = face(CartTabUI::BUY_LABEL);
  EXPECT_GT(buy.g, buy.r + 40);
  EXPECT_GT(buy.g, buy.b + 40);
  const Pixel voucher = face(CartTabUI::VOUCHER_LABEL);
  EXPECT_GT(voucher.r, voucher.b + 80);
  Press(CartTabUI::CLOSE_LABEL);
  Frames(20);
  const Pixel storeBuy = face(StoreTabUI::BUY_LABEL);
  EXPECT_GT(storeBuy.g, storeBuy.r + 40);
}

// Not a check: pictures of the screens for looking at by eye.
TEST_F(PortalRender, Screenshots) {
  const char* dir = std::getenv("TB_UI_SHOTS");
  if (!dir) GTEST_SKIP() << "set TB_UI_SHOTS=DIR to write screenshots";
  for (auto [w, h] : {std::pair{2400, 1080}, std::pair{1280, 720}}) {
    GlWindow window(w, h);
    if (!window.ok()) GTEST_SKIP() << "no GL context";
    {
      StoreGame& g = Begin(w, h);
      g.money->SetMoney(500.f);
      g.UseComputer();
      Frames(80);
      Press("+##product:1");
      Press("+##product:1");
      Press("Add##product:1");
      g.cart->AddItemToCart({1, 3, CartProduct::BOX}, false);
      g.cart->AddItemToCart({SHELF, 1, CartProduct::FURNITURE}, false);
      Frames(130);
      Write(dir, "portal_products");
      Press("Furniture");
      Frames(30);
      Write(dir, "portal_furniture");
      g.portal->storeTabUI.furnitureScroller.List().SetScrollOffset(1e6f);
      Frames(10);
      Write(dir, "portal_boxes");
      Press("Cart");
      Frames(20);
      Write(dir, "portal_cart");
      Press("Close##cart");
      Frames(20);
      Press("Manage");
      Frames(30);
      Write(dir, "portal_licenses");
      Press("Growth");
      Frames(30);
      Write(dir, "portal_growth");
      Press("Services");
      Frames(30);
      Write(dir, "portal_services");
      Press("Bank");
      Frames(30);
      Write(dir, "portal_bank");
      Press("Store");
      Frames(8);
      Write(dir, "portal_switching");
      g.computerInteraction->Leave();
      g.UseComputer();
      Frames(20);
      Write(dir, "monitor_loading");
    }
    {
      StoreGame& g = Begin(w, h, {.screens = true, .tutorialDone = false});
      Frames(30);
      Write(dir, "tutorial_intro");
      Press(TutorialUI::CONFIRM_LABEL);
      Frames(30);
      Write(dir, "tutorial_look");
      g.tutorial->NextStep();
      g.tutorial->NextStep();
      Frames(30);
      Write(dir, "tutorial_follow");
      g.level->SetStoreExperience(400);
      g.level->UpdateStoreExperience(50);
      g.tutorial->NextStep();
      g.delivery->SetDeliveryItems({{TOMATO, 1, CartProduct::PRODUCT}});
      g.checkoutInteraction->SetEnabled(true);
      g.checkoutInteraction->SetEnabled(false);
      glViewport(0, 0, w, h);
      glClearColor(0.46f, 0.58f, 0.66f, 1.f);
      glClear(GL_COLOR_BUFFER_BIT);
      g.world.Step(0.f);
      Write(dir, "hud_open_box");
    }
    {
      StoreGame& g = Begin(w, h);
      g.save->Objective.Step = 4;
      g.objectives->CheckForCheckoutObjective();
      g.level->SetStoreLevel(3);
      g.level->UpdateStoreExperience(1200);
      Frames(40);
      Write(dir, "hud_objective");
    }
  }
}

}  // namespace
}  // namespace tb::storetest
