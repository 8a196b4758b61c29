// The layout check's rules on small hand-made screens, and the widget listing it reads, from real
// widgets drawn by the UISystem.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "automation/LayoutCheck.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Ui.h"

namespace tb {
namespace {

using Kind = WidgetInfo::Kind;

// Corner plus size, not two corners: R(100, 0, 100, 100) spans x from 100 to 200.
ui::Rect R(float x, float y, float w, float h) { return ui::Rect::FromPosSize({x, y}, {w, h}); }

// Builds a widget that is wholly visible, with `interactable` and `tappable` set from the one
// flag. A text's ink starts out equal to its box, so it counts as fitting until TextInk replaces
// the ink.
LayoutWidget W(Kind kind, const char* screen, ui::Rect rect, bool tappable = false, const char* text = "") {
  LayoutWidget w;
  w.info.kind = kind;
  w.info.screen = screen;
  w.info.text = text;
  w.info.rect = rect;
  w.info.visible = rect;
  w.info.interactable = tappable;
  w.tappable = tappable;
  if (kind == Kind::Text) w.info.ink = rect;
  return w;
}

// Takes the widget by value and returns the changed copy, so the helpers nest in either order
// inside a table row. Without this call a widget keeps its default card and depth.
LayoutWidget InCard(LayoutWidget w, ui::Rect card) {
  w.info.card = card;
  w.info.depth = 1;
  return w;
}

// Sets the measured extent of the text apart from its box. Ink may be wider than the box, as in
// the row with 140 px of ink in a 100 px box, where `fits` is false too.
LayoutWidget TextInk(LayoutWidget w, ui::Rect ink, bool fits = true) {
  w.info.ink = ink;
  w.info.fits = fits;
  return w;
}

struct RuleCase {
  // Becomes the last part of the test's name through the lambda at the end of the suite, so it
  // must be unique and hold only letters, digits or underscores.
  const char* name;
  std::vector<LayoutWidget> widgets;
  // Compared as a whole list: an extra finding, a missing one or another order fails the row.
  // Empty means the screen must pass.
  std::vector<std::string> rules;  // the rules broken, in order
  // Last and defaulted, so that only a row about the UI scale needs to give it.
  float userScale = 1.f;
};

class LayoutRules : public ::testing::TestWithParam<RuleCase> {};

// A 1000 x 600 screen at 2 pixels per dp: 48 dp is 96 pixels.
TEST_P(LayoutRules, FindWhatAPlayerWouldTripOver) {
  const RuleCase& c = GetParam();
  LayoutCheckInput in;
  in.widgets = c.widgets;
  in.screen = {1000.f, 600.f};
  in.pixelsPerDp = 2.f;
  in.userScale = c.userScale;
  std::vector<std::string> rules;
  std::string messages;
  // The messages are gathered only to be printed on a failure; the comparison rests on the rule
  // names.
  for (const LayoutProblem& p : CheckLayout(in)) {
    rules.push_back(p.rule);
    messages += p.message + "\n";
  }
  EXPECT_EQ(rules, c.rules) << messages;
}

// Spans x 100 to 600 and y 100 to 500. The text rows place their ink against these edges: ink from
// 500 to 650 passes the right edge by 50 px.
const ui::Rect kCard = R(100, 100, 500, 400);

// Widgets are listed from back to front, so a scrim or page affects those before it in the list.
// Edges that only touch are accepted: buttons meeting at x = 100 pass, while a 10 px overlap is
// reported. At 2 pixels per dp a 90 px high button is 45 dp, short of 48, yet the same button
// passes at a user scale of 0.8.
INSTANTIATE_TEST_SUITE_P(
    Screens, LayoutRules,
    ::testing::Values(
        RuleCase{"CleanButtonsSideBySide", {W(Kind::Button, "A", R(0, 0, 100, 100), true), W(Kind::Button, "A", R(100, 0, 100, 100), true)}, {}},
        RuleCase{"OverlappingButtons", {W(Kind::Button, "A", R(0, 0, 100, 100), true), W(Kind::Button, "A", R(90, 0, 100, 100), true)}, {"overlap"}},
        RuleCase{"ASliderOverAButton", {W(Kind::Slider, "A", R(0, 0, 300, 100), true), W(Kind::Button, "A", R(250, 50, 100, 100), true)}, {"overlap"}},
        // A greyed or covered button is no tap target: only what a tap reaches counts.
        RuleCase{"OverAButtonThatCannotBeTapped", {W(Kind::Button, "A", R(0, 0, 100, 100), false), InCard(W(Kind::Button, "A", R(50, 0, 100, 100), true), kCard)}, {}},
        RuleCase{"SmallButton", {W(Kind::Button, "A", R(0, 0, 300, 90), true)}, {"small"}},
        RuleCase{"SmallButtonAtASmallerUiScale", {W(Kind::Button, "A", R(0, 0, 300, 90), true)}, {}, 0.8f},
        RuleCase{"SmallGreyedButtonIsNoTarget", {W(Kind::Button, "A", R(0, 0, 30, 30), false)}, {}},
        RuleCase{"TextThatDoesNotFit", {InCard(TextInk(W(Kind::Text, "A", R(120, 120, 100, 40)), R(120, 120, 140, 40), false), kCard)}, {"clipped"}},
        RuleCase{"TextSpillingOutOfItsCard", {InCard(TextInk(W(Kind::Text, "A", R(500, 120, 200, 40)), R(500, 120, 150, 40)), kCard)}, {"clipped"}},
        RuleCase{"TextInItsCard", {InCard(TextInk(W(Kind::Text, "A", R(120, 120, 300, 40)), R(130, 120, 150, 40)), kCard)}, {}},
        RuleCase{"TextOffTheScreen", {TextInk(W(Kind::Text, "A", R(900, 10, 200, 40)), R(950, 10, 120, 40))}, {"clipped"}},
        RuleCase{"ScrolledRowTextLeavesItsCard", {[] {
                   // The ink runs from y 480 to 520, 20 px past the card's bottom at 500. Being
                   // scrolled, with its visible part cut off at 500, the row must not be reported
                   // as clipped.
                   LayoutWidget w = InCard(TextInk(W(Kind::Text, "A", R(120, 480, 200, 40)), R(120, 480, 150, 40)), kCard);
                   w.info.scrolled = true;
                   w.info.visible = R(120, 480, 200, 20);
                   return w;
                 }()},
                 {}},
        RuleCase{"OneScreenOverAnother", {W(Kind::Panel, "HudUI", R(0, 0, 200, 100)), W(Kind::Panel, "PriceUI", R(150, 50, 400, 400))}, {"covers"}},
        RuleCase{"OneScreensCardsSideBySide", {W(Kind::Panel, "A", R(0, 0, 200, 100)), W(Kind::Panel, "A", R(200, 0, 200, 100))}, {}},
        RuleCase{"OneScreensPageOverItsForm", {W(Kind::Panel, "A", kCard), W(Kind::Panel, "A", kCard)}, {}},
        RuleCase{"OneScreensButtonHalfOverItsCard", {W(Kind::Panel, "A", kCard), W(Kind::Button, "A", R(50, 450, 120, 100), true)}, {"covers"}},
        RuleCase{"WhatIsInsideACardIsTheCardsOwn", {W(Kind::Panel, "HudUI", R(0, 0, 200, 100)), InCard(W(Kind::Text, "HudUI", R(10, 10, 100, 40)), R(0, 0, 200, 100))}, {}},
        // A modal screen's scrim, or a full-screen page, takes what lies under it out of play.
        RuleCase{"UnderAScrim",
                 {W(Kind::Button, "A", R(0, 0, 30, 30), true), W(Kind::Panel, "B", R(0, 0, 200, 100)), W(Kind::Scrim, "C", R(0, 0, 1000, 600)),
                  W(Kind::Panel, "C", R(100, 50, 300, 300))},
                 {}},
        RuleCase{"UnderAFullScreenPage",
                 {W(Kind::Panel, "HudUI", R(800, 0, 200, 100)), W(Kind::Panel, "PortalUI", R(0, 0, 1000, 600)),
                  W(Kind::Button, "LeaveUI", R(850, 0, 150, 100), true)},
                 {}},
        RuleCase{"ClippedTextUnderAScrimIsOutOfPlay",
                 {TextInk(W(Kind::Text, "A", R(900, 10, 200, 40)), R(950, 10, 120, 40)), W(Kind::Scrim, "C", R(0, 0, 1000, 600))},
                 {}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

class LambdaScreen : public Screen {
 public:
  std::function<void(ui::Ui&)> gui;
  void OnGUI(ui::Ui& ui) override {
    // Calling an empty std::function throws, so a screen that has no `gui` yet draws nothing.
    if (gui) gui(ui);
  }
};

// A 1280 x 720 window, as on a desktop: a reference unit is 2/3 pixel, 48 dp is 84 pixels.
class Listing : public ::testing::Test {
 protected:
  // With event pumping off the window size has to be given by hand. The listing must be switched
  // on for Find to have widgets to search.
  Listing() {
    input = world.AddSystem<InputSystem>();
    input->SetPumpEvents(false);
    input->SetScreenSize({1280.f, 720.f});
    ui = world.AddSystem<UISystem>();
    ui->SetWidgetListing(true);
  }
  // The object's name is what the widgets report as their screen, which is how a test can expect
  // "CardUI".
  LambdaScreen* AddScreen(const std::string& name, std::function<void(ui::Ui&)> gui, int order = 0) {
    auto* s = world.CreateObject(name)->AddComponent<LambdaScreen>();
    s->gui = std::move(gui);
    s->SetSortOrder(order);
    return s;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 60.f);
  }
  // Returns the first match, or null if none was drawn. Panels are found by the name they were
  // given, buttons and texts by their label. The pointer leads into the listing, so look the
  // widget up again after stepping the world.
  const WidgetInfo* Find(Kind kind, const std::string& text) const {
    for (const WidgetInfo& w : ui->Widgets())
      if (w.kind == kind && w.text == text) return &w;
    return nullptr;
  }
  World world{3};
  InputSystem* input = nullptr;
  UISystem* ui = nullptr;
};

TEST_F(Listing, ListsWhatIsDrawnWithTouchAreasOf48DpAndTextsThatDoNotFit) {
  using ui::Anchor;
  AddScreen("CardUI", [](ui::Ui& u) {
    auto card = u.Panel("Card", {Anchor::Center, {0.f, 0.f}, {900.f, 600.f}});
    u.Text("Fits", {Anchor::Top, {0.f, -40.f}, {400.f, 80.f}});
    ui::TextStyle rigid;
    // Keeps the sentence from being fitted to its box, so that it really overflows and gives the
    // check something to find.
    rigid.fit = false;
    u.Text("A sentence far too long for its little box", {Anchor::Top, {0.f, -140.f}, {200.f, 60.f}}, rigid);
    u.Button("Small", {Anchor::Bottom, {-200.f, 40.f}, {200.f, 60.f}});
    u.Button("Greyed", {Anchor::Bottom, {200.f, 40.f}, {200.f, 130.f}}, ui::ButtonStyle::Primary().Interactable(false));
  });
  Frames(2);
  EXPECT_NEAR(ui->PixelsPerDp(), 2.f / 3.f * UISystem::kUnitsPerDp, 1e-4f);

  const WidgetInfo* card = Find(Kind::Panel, "Card");
  ASSERT_NE(card, nullptr);
  // 900 units at 2/3 pixel each.
  EXPECT_NEAR(card->rect.Width(), 600.f, 0.5f);
  EXPECT_EQ(card->screen, "CardUI");

  // The 60-unit (40 px) face takes touches over 84 px, centred on it; it is still one target.
  const WidgetInfo* small = Find(Kind::Button, "Small");
  ASSERT_NE(small, nullptr);
  EXPECT_NEAR(small->rect.Height(), 48.f * ui->PixelsPerDp(), 0.5f);
  // The width is already 133 px, above the 84 px minimum, so only the height is widened.
  EXPECT_NEAR(small->rect.Width(), 200.f * 2.f / 3.f, 0.5f);
  EXPECT_TRUE(ui->IsTappable(*small));
  EXPECT_EQ(small->card.min, card->rect.min);
  EXPECT_EQ(small->card.max, card->rect.max);
  const WidgetInfo* greyed = Find(Kind::Button, "Greyed");
  ASSERT_NE(greyed, nullptr);
  EXPECT_FALSE(ui->IsTappable(*greyed));

  const WidgetInfo* fits = Find(Kind::Text, "Fits");
  ASSERT_NE(fits, nullptr);
  // Stops here if nothing was measured, since the fit results below would then mean nothing.
  ASSERT_FALSE(fits->ink.Empty()) << "no font to measure with";
  EXPECT_TRUE(fits->fits);
  const WidgetInfo* tooLong = Find(Kind::Text, "A sentence far too long for its little box");
  ASSERT_NE(tooLong, nullptr);
  EXPECT_FALSE(tooLong->fits);

  const std::vector<LayoutProblem> problems = CheckLayout(LayoutOf(*ui));
  // Only the long sentence remains: the small button passes through its widened touch area, and
  // the greyed one is no tap target.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rule, "clipped");
  EXPECT_NE(problems[0].message.find("does not fit"), std::string::npos) << problems[0].message;
}

TEST_F(Listing, AUiScaleResizesScreensAndACardTooLargeForTheWindowIsDrawnToFit) {
  using ui::Anchor;
  AddScreen("SettingsUI", [](ui::Ui& u) {
    // At scale 1 the card is 600 px high and starts 67 px down, so it ends near 667 and fits the
    // 720 px window without shrinking.
    auto card = u.Panel("Card", {Anchor::Top, {0.f, -100.f}, {1200.f, 900.f}});
    u.Button("Back", {Anchor::TopRight, {-20.f, -20.f}, {130.f, 130.f}});
  });
  AddScreen("HudUI", [](ui::Ui& u) { u.Button("Settings", {Anchor::TopLeft, {30.f, -30.f}, {130.f, 130.f}}); });
  Frames(2);
  // Taken at scale 1 as the base for the later widths. This button stands in no card, so it must
  // follow the scale exactly, with no shrinking to fit.
  const float settings100 = Find(Kind::Button, "Settings")->rect.Width();
  EXPECT_NEAR(Find(Kind::Panel, "Card")->rect.Height(), 600.f, 0.5f);

  ui->SetUserScale(1.5f);
  Frames(2);
  EXPECT_FLOAT_EQ(ui->UserScale(), 1.5f);
  EXPECT_NEAR(Find(Kind::Button, "Settings")->rect.Width(), settings100 * 1.5f, 0.5f);
  // 900 units at 1.5 would be 900 px, past the bottom: the card and its button shrink to fit,
  // hanging from where it is anchored.
  const WidgetInfo* card = Find(Kind::Panel, "Card");
  EXPECT_LE(card->rect.max.y, 720.5f);
  // Shrunk from 900 px, but still larger than at scale 1: fitting must not cancel the whole
  // enlargement.
  EXPECT_GT(card->rect.Height(), 600.f);
  EXPECT_NEAR(card->rect.Center().x, 640.f, 0.5f);
  const WidgetInfo* back = Find(Kind::Button, "Back");
  EXPECT_LE(back->rect.max.x, card->rect.max.x + 0.5f);
  // Out of range factors are held to 80 %..150 %; the HUD's size follows.
  ui->SetUserScale(7.f);
  // Read before any frame is stepped, so the setter itself must hold the factor to its limit.
  EXPECT_FLOAT_EQ(ui->UserScale(), UISystem::kMaxUserScale);
  ui->SetUserScale(0.1f);
  Frames(2);
  EXPECT_FLOAT_EQ(ui->UserScale(), UISystem::kMinUserScale);
  // About 69 px, less than the 84 px touch minimum at scale 1, so that minimum has to come down
  // with the scale for this to hold.
  EXPECT_NEAR(Find(Kind::Button, "Settings")->rect.Width(), settings100 * 0.8f, 0.5f);
}

}  // namespace
}  // namespace tb
