// The checkout screen drawn under SDL's offscreen driver over a small store: the cash drawer and
// the card terminal show where they should, whatever the window's shape.
// Set TB_CHECKOUT_SHOTS=DIR to also write PNGs of the screen at 2400 x 1080 and 1280 x 720.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "customers/StoreFixture.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Image.h"
#include "day/DayInfoUI.h"
#include "platform/ui/Style.h"
#include "progression/StoreLevelUI.h"
#include "shell/OverlayUI.h"
#include "shell/ResourcesUI.h"

namespace tb::test {
namespace {

struct WindowHolder {
  std::unique_ptr<Window> window;
  std::string error;
  static std::unique_ptr<Window> Open(int w, int h, std::string* error) {
    WindowDesc desc;
    desc.width = w;
    desc.height = h;
    desc.highDpi = false;
    desc.title = "checkout screen test";
    return Window::Create(desc, error);
  }
};

// The window first (it outlives the world), then the store drawn into it.
class ScreenWorld : public WindowHolder, public StoreWorld {
 public:
  ScreenWorld(int w, int h) : WindowHolder{Open(w, h, &error), {}}, StoreWorld(window.get()) {}
  void TestBody() override {}
  UISystem& Ui() const { return *uiSystem; }

  // A customer of `type` standing at the head spot, its units scanned and its payment taken.
  void PaymentTaken(PaymentType type) {
    customerTemplates = {&frozenFigure};
    SetPrice(*cheese, 23.45f);
    SetPrice(*milk, 2.f);
    counter = MakeCounter({2.f, 0.f, -2.f});
    MakePlayer(counter);
    // The HUD as the player sees it over the till.
    world.CreateObject("ResourcesUI")->AddComponent<ResourcesUI>();
    world.CreateObject("OverlayUI")->AddComponent<OverlayUI>();
    world.CreateObject("DayInfoUI")->AddComponent<DayInfoUI>();
    world.CreateObject("StoreLevelUI")->AddComponent<StoreLevelUI>();
    // Frames before the capture are drawn small and plain: only the last one is looked at.
    render->SetQualityLevel(0);
    render->SetRenderScale(0.25f);
    Build();
    Start();
    interaction->SetInteractable(counter);
    interaction->Interact();
    Customer* c = FirstCustomer();
    c->SetPaymentType(type);
    c->agent->Warp(counter->checkoutPositionTransformArray[0]->Position());
    c->transform().SetRotation(counter->checkoutPositionTransformArray[0]->Rotation());
    counter->AddCustomer(c);
    counter->AddProducts({{cheese->ID, 1, CartProduct::PRODUCT}, {milk->ID, 2, CartProduct::PRODUCT}}, c->bagTransform);
    Wait(0.7f);
    const std::vector<Product*> units = counter->ProductList();
    checkoutInteraction->ScanProduct(units[0]);
    checkoutInteraction->ScanProduct(units[1]);
    Wait(0.3f);
    scanning = Capture();  // a sale under way: the running total, a price floating up
    checkoutInteraction->ScanProduct(units[2]);
    checkoutInteraction->ProcessPayment();
    if (type == PaymentType::Cash) {
      checkoutInteraction->GiveCashChange(Cash::Five);
    } else {
      // Three wrong entries: the autopay button joins the terminal.
      for (int i = 0; i < 3; ++i) checkoutInteraction->GiveCardChange("1");
    }
    Wait(0.4f);
  }

  // Software rendering makes every frame dear: waits that only let the sale move on take long
  // steps (the sale's timing is checked, frame by frame, in the logic tests).
  void Wait(float seconds) {
    for (float t = 0.f; t < seconds; t += 0.1f) world.Step(0.1f);
  }

  Image Capture() {
    render->SetQualityLevel(2);
    render->SetRenderScale(1.f);
    present->RequestCapture();
    world.Step(kFrame);
    render->SetQualityLevel(0);
    render->SetRenderScale(0.25f);
    return present->LastCapture();
  }

  Checkout* counter = nullptr;
  Image scanning;
};

bool Near(const Color& a, const Color& b, float tolerance = 0.03f) {
  return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
}

// The centre of a button's face, a little above its middle (away from the label's glyphs).
Vec2 FacePoint(const ButtonInfo& b) { return {b.rect.min.x + b.rect.Width() * 0.12f, b.rect.min.y + b.rect.Height() * 0.3f}; }

const ButtonInfo* Find(const UISystem& ui, const std::string& label) {
  for (const ButtonInfo& b : ui.Buttons())
    if (b.label == label) return &b;
  return nullptr;
}

struct Shape {
  int w, h;
};

class CheckoutScreenRender : public ::testing::TestWithParam<Shape> {};

TEST_P(CheckoutScreenRender, TheDrawerAndTheTerminalFitTheWindow) {
  const Shape shape = GetParam();
  for (PaymentType type : {PaymentType::Cash, PaymentType::Card}) {
    ScreenWorld s(shape.w, shape.h);
    if (!s.window) GTEST_SKIP() << "no window: " << s.error;
    s.PaymentTaken(type);
    const Image frame = s.Capture();
    ASSERT_FALSE(frame.Empty());
    const ui::Rect screen{{0.f, 0.f}, {float(shape.w), float(shape.h)}};
    // Every button of the screen lies wholly inside the window, none on top of another.
    std::vector<const ButtonInfo*> buttons;
    for (const ButtonInfo& b : s.Ui().Buttons())
      if (b.screen == "CheckoutInteractionUI") buttons.push_back(&b);
    ASSERT_FALSE(buttons.empty());
    for (const ButtonInfo* b : buttons) {
      EXPECT_GE(b->rect.min.x, screen.min.x) << b->label;
      EXPECT_GE(b->rect.min.y, screen.min.y) << b->label;
      EXPECT_LE(b->rect.max.x, screen.max.x) << b->label;
      EXPECT_LE(b->rect.max.y, screen.max.y) << b->label;
      for (const ButtonInfo* other : buttons) {
        if (other == b) continue;
        EXPECT_TRUE(b->rect.Intersect(other->rect).Empty()) << b->label << " overlaps " << other->label;
      }
    }
    if (type == PaymentType::Cash) {
      const ButtonInfo* note = Find(s.Ui(), "20");
      ASSERT_NE(note, nullptr);
      const Vec2 p = FacePoint(*note);
      EXPECT_TRUE(Near(frame.At(int(p.x), int(p.y)), ui::Rgb(0x4E9F5B))) << "the note's face";
      EXPECT_NE(Find(s.Ui(), "0.25"), nullptr);
      EXPECT_EQ(s.counter->CashGiveText(), "$5.00");
    } else {  // the card terminal
      const ButtonInfo* seven = Find(s.Ui(), "7");
      ASSERT_NE(seven, nullptr);
      EXPECT_GT(seven->rect.Center().x, shape.w * 0.5f) << "the terminal stands on the right";
      EXPECT_EQ(Find(s.Ui(), "20"), nullptr);
      EXPECT_NE(Find(s.Ui(), "Autopay"), nullptr);
    }
    if (const char* dir = std::getenv("TB_CHECKOUT_SHOTS")) {
      if (type == PaymentType::Cash) {
        EXPECT_TRUE(s.scanning.WritePng(std::string(dir) + "/checkout_scan_" + std::to_string(shape.w) + "x" + std::to_string(shape.h) + ".png"));
      }
      const std::string path = std::string(dir) + "/checkout_" + (type == PaymentType::Cash ? "cash_" : "card_") +
                               std::to_string(shape.w) + "x" + std::to_string(shape.h) + ".png";
      EXPECT_TRUE(frame.WritePng(path));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, CheckoutScreenRender, ::testing::Values(Shape{2400, 1080}, Shape{1280, 720}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
}  // namespace tb::test
