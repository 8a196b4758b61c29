// The HUD's layout at every window size and UI scale: what can be on screen at once never
// overlaps, stays on the canvas, and every button keeps a 48 dp tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "kit/HudLayout.h"
#include "kit/HudStyle.h"

namespace tb {
namespace {

using ui::Rect;

Rect Box(float x, float y, float w, float h) { return {{x, y}, {x + w, y + h}}; }

bool Overlap(const Rect& a, const Rect& b) {
  const Rect i = a.Intersect(b);
  return i.Width() > 0.5f && i.Height() > 0.5f;
}

bool OnCanvas(const Rect& r, Vec2 canvas) {
  return r.min.x >= -0.5f && r.min.y >= -0.5f && r.max.x <= canvas.x + 0.5f && r.max.y <= canvas.y + 0.5f;
}

std::string Show(const Rect& r) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "[%.0f, %.0f, %.0f x %.0f]", r.min.x, r.min.y, r.Width(), r.Height());
  return buf;
}

// The canvas the UI system gives a window at a UI scale (reference 1920 x 1080, shorter fit).
Vec2 CanvasOf(Vec2 window, float userScale) {
  const float base = std::min(window.x / 1920.f, window.y / 1080.f);
  return window / (base * userScale);
}

using Named = std::pair<const char*, Rect>;

// Every pair of pieces that are on screen together keeps apart; every piece is on the canvas.
void ExpectApart(const std::vector<Named>& pieces, Vec2 canvas, const std::string& where) {
  for (std::size_t a = 0; a < pieces.size(); ++a) {
    EXPECT_TRUE(OnCanvas(pieces[a].second, canvas)) << where << ": " << pieces[a].first << " " << Show(pieces[a].second) << " off the canvas";
    for (std::size_t b = a + 1; b < pieces.size(); ++b)
      EXPECT_FALSE(Overlap(pieces[a].second, pieces[b].second))
          << where << ": " << pieces[a].first << " " << Show(pieces[a].second) << " meets " << pieces[b].first << " " << Show(pieces[b].second);
  }
}

TEST(HudLayout, NothingMeetsAtAnySizeOrScale) {
  const Vec2 windows[] = {{1280.f, 720.f}, {1920.f, 1080.f}, {2400.f, 1080.f}, {2560.f, 1600.f}, {1024.f, 768.f}, {3200.f, 1440.f}};
  for (Vec2 window : windows) {
    for (int step = 0; step <= 7; ++step) {
      const float scale = 0.8f + 0.1f * float(step);
      const Vec2 canvas = CanvasOf(window, scale);
      char where[96];
      std::snprintf(where, sizeof where, "%.0fx%.0f at %.0f %%", window.x, window.y, scale * 100.f);
      const hud::HudLayout l = hud::LayoutFor(canvas);
      const float W = canvas.x;

      // Always up: the counters with their change pop-ups, the round buttons, the day display,
      // the level chip with its pop-up, the speed-up row, the objective card.
      const Rect cashPopup = Box(l.cash.max.x + 14.f, l.cash.min.y, 220.f, l.cash.Height());
      const Rect energyPopup = Box(l.energy.max.x + 14.f, l.energy.min.y, 220.f, l.energy.Height());
      const Rect roundButtons = Box(hud::kEdge, l.energy.max.y + hud::kGap, 2.f * hud::kRoundButton + hud::kGap, hud::kRoundButton);
      // The level chip's pop-up: beside it in the top row, over its right end in the column.
      const float levelPopupWidth = 60.f + 24.f * 3.f;  // "+25"
      const Rect levelPopup = l.levelInColumn ? Rect{}
                                              : Box(l.level.max.x + hud::kGap, l.level.Center().y - 31.f, levelPopupWidth, 62.f);
      const float speedTop = hud::ColumnRowTop(l, 1);
      const Rect speedUp = Box(l.columnX, speedTop, l.columnWidth, hud::kRightButtonHeight);
      const std::vector<Named> hud = {{"cash", l.cash},         {"cash pop-up", cashPopup},   {"energy", l.energy},
                                      {"energy pop-up", energyPopup}, {"round buttons", roundButtons}, {"day", l.dayInfo},
                                      {"level", l.level},       {"level pop-up", levelPopup}, {"speed up", speedUp},
                                      {"objective", l.objective}};
      ExpectApart(hud, canvas, where);
      // A one-line message at rest, over the always-up pieces but clear of each; where the room
      // right of the counters' change pop-ups is too narrow for it, it may pass over those.
      const bool besidePopups = cashPopup.max.x + hud::kGap + 320.f <= l.columnX - hud::kGap;
      std::vector<Named> message;
      for (const Named& n : hud)
        if (besidePopups || (std::string(n.first) != "cash pop-up" && std::string(n.first) != "energy pop-up")) message.push_back(n);
      message.push_back({"message band", l.notification});
      ExpectApart(message, canvas, std::string(where) + ", message");
      EXPECT_GE(l.notification.Width(), 320.f) << where;

      // Looking at a shelf: the prompts (the step's action over the target's text), INTERACT and
      // SET PRICE, by day (speed-up row) and by evening (the day summary row under it too).
      const Rect prompts = Box(W * 0.5f - l.promptWidth * 0.5f, l.promptY - 35.f, l.promptWidth, l.promptUnderY + 31.f - (l.promptY - 35.f));
      EXPECT_GE(l.promptWidth, 340.f) << where;
      for (int rows = 1; rows <= 2; ++rows) {
        const float reach = hud::ColumnRowTop(l, rows) + hud::kRightButtonHeight;
        const hud::InteractPlaces p = hud::PlaceInteract(l, reach, scale);
        if (scale >= 1.f) {
          EXPECT_GE(p.interact.Width(), hud::MinTapUnits(scale) - 0.5f) << where;
        }
        std::vector<Named> looking = hud;
        looking.push_back({"evening row", Box(l.columnX, hud::ColumnRowTop(l, 2), l.columnWidth, rows == 2 ? hud::kRightButtonHeight : 0.f)});
        looking.push_back({"prompts", prompts});
        looking.push_back({"INTERACT", p.interact});
        looking.push_back({"SET PRICE", p.setPrice});
        ExpectApart(looking, canvas, std::string(where) + (rows == 2 ? ", evening" : ", day"));
        // A fridge: its OPEN beside INTERACT and SET PRICE; on a short canvas, where it leaves the
        // view's middle, also clear of the prompts and the objective card.
        EXPECT_FALSE(Overlap(p.openClose, p.interact)) << where;
        EXPECT_FALSE(Overlap(p.openClose, p.setPrice)) << where;
        if (l.narrowObjective) {
          EXPECT_FALSE(Overlap(p.openClose, prompts)) << where << ": OPEN " << Show(p.openClose) << " prompts " << Show(prompts);
          EXPECT_FALSE(Overlap(p.openClose, l.objective)) << where;
        }
      }

      // Carrying a box: its four buttons and its count line.
      std::vector<Named> box = hud;
      box.push_back({"box count", l.boxCount});
      box.push_back({"THROW", l.boxThrow});
      box.push_back({"OPEN", l.boxOpenClose});
      box.push_back({"PLACE", l.boxPlace});
      box.push_back({"TAKE", l.boxTake});
      ExpectApart(box, canvas, std::string(where) + ", box");
      EXPECT_GE(l.boxCount.Width(), 300.f) << where;

      // The welcome hints' card, over the HUD but clear of it. Where the card has to take the
      // room between the counters and the column, the counters' change pop-ups (up for 1.7 s
      // after a change) may pass under its left edge: those are left out here.
      std::vector<Named> welcome;
      for (const Named& n : hud)
        if (!(l.instructionsStacked || l.levelInColumn) || (std::string(n.first) != "cash pop-up" && std::string(n.first) != "energy pop-up"))
          welcome.push_back(n);
      welcome.push_back({"follow the instructions", l.followInstructions});
      ExpectApart(welcome, canvas, std::string(where) + ", welcome");
    }
  }
}

TEST(HudLayout, ARoomyScreenKeepsTheLevelChipInTheTopRowAndTheWideObjective) {
  // 1920 x 1080 at 100 %: the store level in the middle of the top row, the speed-up row under
  // the day display, the objective card 600 wide, the prompts and the box's buttons as they were.
  const hud::HudLayout l = hud::LayoutFor(Vec2(1920.f, 1080.f));
  EXPECT_FALSE(l.levelInColumn);
  EXPECT_FLOAT_EQ(l.level.Center().x, 960.f);
  EXPECT_FLOAT_EQ(hud::ColumnRowTop(l, 1), hud::kEdge + hud::kDayInfoHeight + hud::kGap);
  EXPECT_FALSE(l.narrowObjective);
  EXPECT_FLOAT_EQ(l.objective.Width(), 600.f);
  EXPECT_FLOAT_EQ(l.promptY, 540.f + 120.f);
  EXPECT_FLOAT_EQ(l.boxButton.x, 280.f);
  EXPECT_FALSE(l.instructionsStacked);
  const hud::InteractPlaces p = hud::PlaceInteract(l, hud::ColumnRowTop(l, 1) + hud::kRightButtonHeight, 1.f);
  EXPECT_FLOAT_EQ(p.interact.Width(), 230.f);
  EXPECT_FLOAT_EQ(p.interact.max.y, 1080.f - 250.f);

  // 1280 x 720 at 150 % (the same canvas in units as 1920 x 1080 at 150 %): the chip joins the
  // column, the card narrows and the prompts come up.
  const hud::HudLayout s = hud::LayoutFor(CanvasOf({1280.f, 720.f}, 1.5f));
  EXPECT_TRUE(s.levelInColumn);
  EXPECT_TRUE(s.narrowObjective);
  EXPECT_LT(s.objective.Width(), 600.f);
  EXPECT_GT(hud::ColumnRowTop(s, 1), s.level.max.y);
}

TEST(HudLayout, InteractTakesTheCornerWhenTheColumnReachesTooLow) {
  // Under the column while there is room above SET PRICE; with the column's evening rows down
  // to near the bottom, the corner, SET PRICE to its left.
  const hud::HudLayout tablet = hud::LayoutFor(CanvasOf({2560.f, 1600.f}, 1.5f));
  const float dayReach = hud::ColumnRowTop(tablet, 1) + hud::kRightButtonHeight;
  const hud::InteractPlaces under = hud::PlaceInteract(tablet, dayReach, 1.5f);
  EXPECT_GT(under.interact.min.y, dayReach);
  EXPECT_LT(under.interact.max.y, under.setPrice.min.y);
  EXPECT_FLOAT_EQ(under.setPrice.max.x, tablet.setPrice.max.x);
  const hud::HudLayout l = hud::LayoutFor(CanvasOf({1280.f, 720.f}, 1.5f));
  const float lowReach = l.canvas.y - 200.f;
  const hud::InteractPlaces corner = hud::PlaceInteract(l, lowReach, 1.5f);
  EXPECT_GT(corner.interact.min.y, lowReach);
  EXPECT_NEAR(corner.interact.max.x, l.canvas.x - hud::kEdge, 0.5f);
  EXPECT_GE(corner.interact.Width(), hud::MinTapUnits(1.5f) - 0.5f);
  EXPECT_LE(corner.setPrice.max.x, corner.interact.min.x);
  EXPECT_FLOAT_EQ(corner.setPrice.max.y, corner.interact.max.y);
}

}  // namespace
}  // namespace tb
