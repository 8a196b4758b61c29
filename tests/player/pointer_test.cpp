// The edge-of-screen pointer to the tutorial's arrow: shown only while the arrow is out of view,
// on the border toward it, and the step's action beside the target's prompt.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "PlayerFixture.h"
#include "kit/HudLayout.h"
#include "kit/HudStyle.h"
#include "player/InstructionPointer.h"
#include "player/InteractionUI.h"

namespace tb::test {
namespace {

TEST(InstructionPointerPlacement, ShownOnlyOffScreenOnTheBorderTowardTheTarget) {
  // A 1920 x 1080 view from eye height looking along -Z (60 degrees tall, about 91 wide).
  CameraView view;
  view.position = Vec3(0.f, 1.6f, 0.f);
  const Vec2 screen{1920.f, 1080.f};
  const PointerInsets insets{80.f, 200.f};
  struct Case {
    const char* what;
    Vec3 target;
    float yaw;  // the view turned left by this many degrees
    bool shown;
    ScreenEdge edge;
    Vec2 at;  // where it stands (-1: anywhere along that edge)
  };
  const Case cases[] = {
      {"straight ahead", {0.f, 1.6f, -5.f}, 0.f, false, {}, {}},
      {"ahead, near the right border", {3.9f, 1.6f, -5.f}, 0.f, false, {}, {}},
      {"ahead, near the bottom", {0.f, -1.1f, -5.f}, 0.f, false, {}, {}},
      {"just past the right border", {6.f, 1.6f, -5.f}, 0.f, true, ScreenEdge::Right, {1840.f, -1.f}},
      {"far to the left", {-20.f, 1.6f, -5.f}, 0.f, true, ScreenEdge::Left, {80.f, -1.f}},
      {"high above", {0.f, 12.f, -5.f}, 0.f, true, ScreenEdge::Top, {960.f, 200.f}},
      {"below the feet", {0.f, -8.f, -3.f}, 0.f, true, ScreenEdge::Bottom, {960.f, 1000.f}},
      {"behind, to the right", {2.f, 1.6f, 4.f}, 0.f, true, ScreenEdge::Right, {1840.f, 648.f}},
      {"behind, to the left and low", {-2.f, 0.f, 4.f}, 0.f, true, ScreenEdge::Left, {80.f, 648.f}},
      {"right behind", {0.f, 1.6f, 4.f}, 0.f, true, ScreenEdge::Right, {1840.f, 648.f}},
      {"level with the eye, beside it", {-3.f, 1.6f, 0.f}, 0.f, true, ScreenEdge::Left, {80.f, 648.f}},
      {"behind until the view turns round", {0.f, 1.6f, 5.f}, 180.f, false, {}, {}},
      {"ahead until the view turns left", {0.f, 1.6f, -5.f}, 90.f, true, ScreenEdge::Right, {1840.f, 648.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view.rotation = glm::angleAxis(glm::radians(c.yaw), Vec3(0.f, 1.f, 0.f));
    const PointerPlacement p = PlacePointer(view, screen, c.target, insets, 0.6f);
    ASSERT_EQ(p.shown, c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(p.edge, c.edge);
    if (c.at.x >= 0.f) { EXPECT_NEAR(p.position.x, c.at.x, 1.f); }
    if (c.at.y >= 0.f) { EXPECT_NEAR(p.position.y, c.at.y, 1.f); }
    EXPECT_GE(p.position.y, 200.f - 0.01f);
    EXPECT_LE(p.position.y, 1000.f + 0.01f);
    // It points the way it stands from the centre of its band.
    const Vec2 way{std::cos(p.angle), std::sin(p.angle)};
    if (c.edge == ScreenEdge::Right) { EXPECT_GT(way.x, 0.7f); }
    if (c.edge == ScreenEdge::Left) { EXPECT_LT(way.x, -0.7f); }
    if (c.edge == ScreenEdge::Top) { EXPECT_LT(way.y, -0.7f); }
    if (c.edge == ScreenEdge::Bottom) { EXPECT_GT(way.y, 0.7f); }
  }
}

TEST(InstructionPointerPlacement, ACornerTargetStaysInsideTheInsetRectangle) {
  CameraView view;
  const Vec2 screen{1280.f, 720.f};
  for (float x : {-50.f, -8.f, 8.f, 50.f})
    for (float y : {-50.f, -8.f, 8.f, 50.f}) {
      const PointerPlacement p = PlacePointer(view, screen, Vec3(x, y, -5.f), {60.f, 140.f});
      ASSERT_TRUE(p.shown) << x << ", " << y;
      EXPECT_GE(p.position.x, 60.f - 0.01f);
      EXPECT_LE(p.position.x, 1220.f + 0.01f);
      EXPECT_GE(p.position.y, 140.f - 0.01f);
      EXPECT_LE(p.position.y, 660.f + 0.01f);
    }
}

// Wherever along the screen's border the pointer would stand, at every window size and UI scale,
// its disc keeps off the one-line messages' band at the top (a message sliding in never passes
// under it) while one shows, off the objective card and off the right column, and stays on the
// canvas.
TEST(InstructionPointerPlacement, TheDiscKeepsOffTheMessagesTheObjectiveCardAndTheColumnEverywhere) {
  using R = InstructionPointerUI;
  const Vec2 windows[] = {{1280.f, 720.f}, {1920.f, 1080.f}, {2400.f, 1080.f}, {2560.f, 1600.f}, {1024.f, 768.f}};
  for (Vec2 window : windows) {
    for (int step = 0; step <= 7; ++step) {
      const float userScale = 0.8f + 0.1f * float(step);
      const float base = std::min(window.x / 1920.f, window.y / 1080.f);
      const Vec2 canvas = window / (base * userScale);
      const hud::HudLayout l = hud::LayoutFor(canvas);
      // By day (the speed-up row) and by evening (the day summary's row under it).
      for (int rows = 1; rows <= 2; ++rows) {
        const float reach = hud::ColumnRowTop(l, rows) + hud::kRightButtonHeight;
        // The border the placement keeps to: the inset rectangle's four sides.
        const float side = R::RADIUS + R::EDGE_GAP, top = R::TOP_ROW + R::RADIUS + R::EDGE_GAP;
        std::vector<Vec2> border;
        for (float t = 0.f; t <= 1.f; t += 1.f / 64.f) {
          const float x = side + t * (canvas.x - 2.f * side), y = top + t * (canvas.y - side - top);
          border.insert(border.end(), {{x, top}, {x, canvas.y - side}, {side, y}, {canvas.x - side, y}});
        }
        for (Vec2 from : border) {
          const Vec2 at = PointerClearOfHud(from, l, reach, R::RADIUS, R::EDGE_GAP, /*messageShown=*/true);
          const ui::Rect disc{at - Vec2(R::RADIUS), at + Vec2(R::RADIUS)};
          char where[160];
          std::snprintf(where, sizeof where, "%.0fx%.0f at %.0f %%, %d rows, from (%.0f, %.0f) to (%.0f, %.0f)", window.x, window.y,
                        userScale * 100.f, rows, from.x, from.y, at.x, at.y);
          auto apart = [&](const ui::Rect& r) {
            const ui::Rect i = disc.Intersect(r);
            return !(i.Width() > 0.5f && i.Height() > 0.5f);
          };
          EXPECT_TRUE(apart(l.notification)) << where << ": under the message band";
          EXPECT_TRUE(apart(l.objective)) << where << ": on the objective card";
          EXPECT_TRUE(apart({{l.columnX, 0.f}, {l.canvas.x, reach}})) << where << ": on the right column";
          EXPECT_TRUE(disc.min.x >= -0.5f && disc.min.y >= -0.5f && disc.max.x <= canvas.x + 0.5f && disc.max.y <= canvas.y + 0.5f)
              << where << ": off the canvas";
          if (::testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

// Along the top, a disc that would meet the band comes straight down below it while a message
// shows (still on the same line across, so it still tells which way to turn), and goes back to
// the top line when the message has gone.
TEST(InstructionPointerPlacement, UnderAMessageTheDiscComesStraightDown) {
  using R = InstructionPointerUI;
  const hud::HudLayout l = hud::LayoutFor(Vec2(1920.f, 1080.f));
  const float top = R::TOP_ROW + R::RADIUS + R::EDGE_GAP;
  const Vec2 middle{960.f, top};
  const Vec2 at = PointerClearOfHud(middle, l, 300.f, R::RADIUS, R::EDGE_GAP, true);
  EXPECT_FLOAT_EQ(at.x, middle.x);
  EXPECT_FLOAT_EQ(at.y, l.notification.max.y + R::EDGE_GAP + R::RADIUS);
  EXPECT_EQ(PointerClearOfHud(middle, l, 300.f, R::RADIUS, R::EDGE_GAP, false), middle) << "no message: the top line";
  // Beside the band it stays where it was.
  const Vec2 aside{l.notification.min.x - R::EDGE_GAP - R::RADIUS - 1.f, top};
  EXPECT_EQ(PointerClearOfHud(aside, l, 300.f, R::RADIUS, R::EDGE_GAP, true), aside);
}

class StepActionTest : public PlayerWorld {
 protected:
  void SetUp() override {
    Floor();
    MakePlayer();
    screen = world.CreateObject("InteractionUI")->AddComponent<InteractionUI>();
  }
  InteractionUI* screen = nullptr;
};

TEST_F(StepActionTest, TheStepsActionShowsBesideThePromptOfATargetOfItsKindOnly) {
  Target("Sign", {0.f, kEyeHeight, -2.f}, InteractionType::StoreStatusSign);
  Target("Shelf", {-2.f, kEyeHeight, 0.f}, InteractionType::Furniture, true);
  Start();
  ASSERT_TRUE(screen->MessageShown());
  EXPECT_EQ(screen->StepActionText(), "") << "no step running";
  screen->SetStepAction(
      InteractionUI::StepAction{InteractionType::StoreStatusSign, "Press INTERACT to open the store", {}});
  EXPECT_EQ(screen->StepActionText(), "Press INTERACT to open the store");
  screen->SetStepAction(
      InteractionUI::StepAction{InteractionType::Furniture, "Press SET PRICE", "Look at the products on the shelf"});
  EXPECT_EQ(screen->StepActionText(), "") << "the sign is not what the step is done with";
  // At the shelf: until a stocked slot is aimed at (no SET PRICE button) the step says where to look.
  Face(90.f);
  Frames(2);
  ASSERT_TRUE(screen->MessageShown());
  EXPECT_EQ(screen->StepActionText(), "Look at the products on the shelf");
  // Looking away takes the action with the prompt.
  Face(180.f);
  Frames(2);
  EXPECT_FALSE(screen->MessageShown());
  EXPECT_EQ(screen->StepActionText(), "");
}

}  // namespace
}  // namespace tb::test
