// Widgets driven headless by scripted touches: buttons, screens' fades, layering, keypad,
// slider, tabs and the layout of places.
#include <cmath>

#include "UiFixture.h"
#include "platform/ui/Layout.h"

namespace tb::testing {
namespace {

using ui::Anchor;
using ui::Place;

// At the 1080 px high screen, where one unit is one pixel, this button covers y 470 to 610. Inside
// a centred panel it resolves to the same spot, so tests can aim at the middle of the screen
// either way.
const Place kButtonPlace{Anchor::Center, {0.f, 0.f}, {400.f, 140.f}};

// --- Buttons ------------------------------------------------------------------------------------

struct TouchCase {
  const char* name;
  bool interactable;
  // Receives the centre of the screen, which is also the centre of the button. It only scripts the
  // touch, and the frames run afterwards play it.
  std::function<void(ScriptedInput&, Vec2 button)> gesture;
  // Expected number of presses, and also the expected number of button sounds.
  int clicks;
  bool overUi;  // the touch was the UI's, never the world's
};

class ButtonTouches : public UiWorld, public ::testing::WithParamInterface<TouchCase> {};

// Each gesture is scripted against the same screen: free text near the bottom, a card in the
// middle and a button on the card. Clicks, sounds and the probe's view of the touch are then
// compared with the case.
TEST_P(ButtonTouches, FireOnlyOnReleaseOverAnInteractableButton) {
  const TouchCase& c = GetParam();
  int clicks = 0;
  int sounds = 0;
  // The handler captures a local by reference, and the subscription is held in a local too, so
  // counting goes on until the test ends.
  Subscription sound = ui->OnButtonSound.Scoped([&] { ++sounds; });
  AddScreen("ShopUI", [&](ui::Ui& u) {
    // Bottom-anchored text spans y 940 to 1020, below the card, which ends at 840. The case that
    // taps 450 px under the centre lands at y 990, on the text but on no panel, so that touch
    // stays the world's.
    u.Text("Words straight over the world", {Anchor::Bottom, {0.f, 60.f}, {800.f, 80.f}}, ui::TextStyle::Hud());
    auto panel = u.Panel("Card", {Anchor::Center, {0.f, 0.f}, {900.f, 600.f}});
    if (u.Button("Buy", kButtonPlace, ui::ButtonStyle::Primary().Interactable(c.interactable))) ++clicks;
  });
  Frames(1);
  const Vec2 centre = ui->ScreenSize() * 0.5f;
  c.gesture(input->Scripted(), centre);
  // At 60 frames a second this is 1.5 s, enough for the longest gesture, a one second press, to be
  // released.
  Frames(90);
  EXPECT_EQ(clicks, c.clicks);
  // A greyed button must be silent as well as inert, so the sounds have to match the clicks
  // exactly.
  EXPECT_EQ(sounds, c.clicks);
  EXPECT_TRUE(probe->sawTouch);
  // Where a touch begins decides who owns it. A drag from y 990 up to the button remains the
  // world's, while one begun on the button remains the UI's even after it leaves the card.
  EXPECT_EQ(probe->sawWorldTouch, !c.overUi);
}

// The wobble of (30, 10) stays within the button's half size of 200 by 70, so it still clicks. The
// 400 px drag ends well outside and does not.
INSTANTIATE_TEST_SUITE_P(
    Gestures, ButtonTouches,
    ::testing::Values(
        TouchCase{"TapOnButton", true, [](ScriptedInput& s, Vec2 b) { s.Tap(b); }, 1, true},
        TouchCase{"LongPressOnButton", true, [](ScriptedInput& s, Vec2 b) { s.Press(b, 1.f); }, 1, true},
        TouchCase{"SmallWobbleStaysAPress", true, [](ScriptedInput& s, Vec2 b) { s.Drag(b, {30.f, 10.f}, 5); }, 1, true},
        TouchCase{"DraggedOffBeforeRelease", true, [](ScriptedInput& s, Vec2 b) { s.Drag(b, {0.f, 400.f}, 8); }, 0, true},
        TouchCase{"BeganOffThenSlidOn", true, [](ScriptedInput& s, Vec2 b) { s.Drag(b + Vec2(0.f, 450.f), {0.f, -450.f}, 8); }, 0,
                  false},
        TouchCase{"TapOnGreyedButton", false, [](ScriptedInput& s, Vec2 b) { s.Tap(b); }, 0, true},
        TouchCase{"TapOnPanelBackground", true, [](ScriptedInput& s, Vec2 b) { s.Tap(b + Vec2(0.f, 200.f)); }, 0, true},
        TouchCase{"TapOnTextOutsideAnyPanel", true, [](ScriptedInput& s, Vec2 b) { s.Tap(b + Vec2(0.f, 450.f)); }, 0, false},
        TouchCase{"TwoTaps", true,
                  [](ScriptedInput& s, Vec2 b) {
                    s.Tap(b);
                    s.Frames(3);
                    s.Tap(b);
                  },
                  2, true}),
    [](const ::testing::TestParamInfo<TouchCase>& info) { return std::string(info.param.name); });

TEST_F(UiWorld, ButtonRegistryListsWhatIsOnScreen) {
  bool showSecond = true;
  AddScreen("PortalUI", [&](ui::Ui& u) {
    // The part after ## belongs to the id and is not shown, so this button's label is "Buy" while
    // its id stays "Buy##cart".
    u.Button("Buy##cart", {Anchor::Left, {100.f, 0.f}, {300.f, 120.f}});
    u.Button("Leave", {Anchor::Right, {-100.f, 0.f}, {300.f, 120.f}}, ui::ButtonStyle::Danger().Interactable(false));
    if (showSecond) u.IconButton("Settings", ui::Glyph::Gear, {Anchor::TopRight, {-40.f, -40.f}, {120.f, 120.f}});
  });
  Frames(1);
  // Asserted rather than expected, because the indexing below would run out of bounds on a shorter
  // list.
  ASSERT_EQ(ui->Buttons().size(), 3u);
  EXPECT_EQ(ui->Buttons()[0].label, "Buy");
  EXPECT_EQ(ui->Buttons()[0].id, "Buy##cart");
  EXPECT_EQ(ui->Buttons()[0].screen, "PortalUI");
  EXPECT_FALSE(ui->Buttons()[1].interactable);

  // Found by shown label, by written label and qualified by screen; greyed ones are not found.
  const auto buy = ui->FindButton("Buy");
  ASSERT_TRUE(buy.has_value());
  // The left edge is 100 units in and half the width is 150, so the tap point is x 250. Vertically
  // it is the middle of 1080.
  EXPECT_NEAR(buy->x, 100.f + 150.f, 0.5f);
  EXPECT_NEAR(buy->y, 540.f, 0.5f);
  EXPECT_EQ(ui->FindButton("Buy##cart"), buy);
  EXPECT_EQ(ui->FindButton("PortalUI/Buy"), buy);
  EXPECT_FALSE(ui->FindButton("OtherUI/Buy").has_value());
  EXPECT_FALSE(ui->FindButton("Leave").has_value());
  EXPECT_TRUE(ui->FindButton("Settings").has_value());
  EXPECT_EQ(ui->VisibleButtonLabels(), (std::vector<std::string>{"PortalUI/Buy", "PortalUI/Settings"}));

  // The list reflects the latest frame, so a widget that is no longer drawn drops out after one
  // more step.
  showSecond = false;
  Frames(1);
  EXPECT_FALSE(ui->FindButton("Settings").has_value());
}

// --- Screens: fades and layering ---------------------------------------------------------------

TEST_F(UiWorld, FadingOutAndHiddenScreensDoNotFireOrBlock) {
  int clicks = 0;
  LambdaScreen* screen = AddScreen("SettingsUI", [&](ui::Ui& u) {
    auto panel = u.Panel("Card", {Anchor::Center, {0.f, 0.f}, {900.f, 600.f}});
    if (u.Button("Back", kButtonPlace)) ++clicks;
  });
  Frames(1);
  // Taken while the button can still be found; once the screen starts to hide, the lookup returns
  // nothing.
  const Vec2 at = *ui->FindButton("Back");

  screen->Hide();
  Frames(2);  // fading out: still drawn, no longer the player's
  EXPECT_TRUE(screen->gameObject().activeSelf());
  EXPECT_GT(screen->Alpha(), 0.f);
  EXPECT_FALSE(ui->FindButton("Back").has_value());
  EXPECT_FALSE(ui->HitTest(at));
  Tap(at);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(probe->sawWorldTouch);

  // Longer than the 0.35 s fade, so the screen has finished it and been deactivated.
  Seconds(0.5f);  // hidden
  EXPECT_FALSE(screen->gameObject().activeSelf());
  Tap(at);
  EXPECT_EQ(clicks, 0);

  screen->Show();
  // The button has to be drawn once before it can be looked up. The press then lands while the
  // screen is still fading in, which is allowed.
  Frames(1);
  Press("Back");
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiWorld, FadeTakesAThirdOfASecondWithSineEasingOnGameTime) {
  LambdaScreen* screen = AddScreen("FaderUI", nullptr);
  // Starts from fully hidden with no fade running, so the frames counted below belong to the one
  // Show.
  screen->SetVisibleImmediate(false);
  EXPECT_FALSE(screen->gameObject().activeSelf());

  // In: ease-out sine, active at once.
  screen->Show();
  EXPECT_TRUE(screen->gameObject().activeSelf());
  EXPECT_TRUE(screen->IsInteractable());
  Frames(10);  // half of 0.35 s (10.5 frames)
  // The fade lasts 21 frames, so after 10 the expected alpha is sin(10/21 * pi/2), about 0.68.
  EXPECT_NEAR(screen->Alpha(), std::sin(10.f / 21.f * 3.14159265f / 2.f), 0.02f);
  Frames(11);
  EXPECT_NEAR(screen->Alpha(), 1.f, 1e-4f);

  // Out: ease-in sine, deactivated when it ends and not before.
  screen->Hide();
  EXPECT_FALSE(screen->IsInteractable());
  Frames(10);
  // The eased progress is 1 - cos, and alpha is one minus that, about 0.73 after 10 frames.
  EXPECT_NEAR(screen->Alpha(), 1.f - (1.f - std::cos(10.f / 21.f * 3.14159265f / 2.f)), 0.02f);
  // 20 frames make 0.333 s, just short of 0.35, so the object must still be active. Two more make
  // 0.367 s and end the fade.
  Frames(10);
  EXPECT_TRUE(screen->gameObject().activeSelf());
  Frames(2);
  EXPECT_FALSE(screen->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(screen->Alpha(), 0.f);

  // Doubled game speed halves it.
  world.time().timeScale = 2.f;
  screen->Show();
  // At double speed 5 frames count as 10, about half the fade. After 6 more the total counts as 22
  // and the fade is over.
  Frames(5);
  EXPECT_LT(screen->Alpha(), 1.f);
  Frames(6);
  EXPECT_FALSE(screen->IsFading());
  EXPECT_NEAR(screen->Alpha(), 1.f, 1e-4f);
}

TEST_F(UiWorld, ShowWhileFadingOutTurnsBackWithoutFlicker) {
  LambdaScreen* screen = AddScreen("PopupUI", nullptr);
  screen->Hide();
  Frames(10);
  const float mid = screen->Alpha();
  screen->Show();  // from where it is, not from 0
  // No frame has run since the alpha was read, so any jump here would come from Show itself.
  EXPECT_FLOAT_EQ(screen->Alpha(), mid);
  Seconds(0.5f);
  EXPECT_TRUE(screen->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(screen->Alpha(), 1.f);
  screen->Hide();
  screen->Hide();  // a second Hide does not restart the fade
  Frames(22);
  EXPECT_FALSE(screen->gameObject().activeSelf());
}

// A notification-style panel that slides in: its button follows the tweened position, and the
// screen can go away mid-slide.
class SlidingUI : public LambdaScreen {
 public:
  // With a Top anchor, y = 200 puts the 100 unit high panel wholly above the screen.
  Vec2 position{0.f, 200.f};
  // The tween writes to this member while it runs, and the screen's drawing reads it each frame.
  // The tween therefore must not outlive the screen.
  void SlideIn() { TweenPosition(position, {0.f, -100.f}, 0.3f).SetEase(Ease::OutSine); }
};

TEST_F(UiWorld, TweenedPanelsMoveTheirButtons) {
  auto* s = world.CreateObject("NotificationUI")->AddComponent<SlidingUI>();
  s->gui = [s](ui::Ui& u) {
    auto p = u.Panel("Message", {Anchor::Top, s->position, {700.f, 100.f}});
    u.Button("Dismiss", Place::Fill(10.f));
  };
  Frames(1);
  EXPECT_FALSE(ui->FindButton("Dismiss").has_value());  // above the top edge
  s->SlideIn();
  // Nine frames are half of the 0.3 s slide, so the panel is strictly between its ends. Ten more
  // take it past the 18th frame and the position is exact.
  Frames(9);
  EXPECT_GT(s->position.y, -100.f);
  EXPECT_LT(s->position.y, 200.f);
  Frames(10);
  EXPECT_EQ(s->position, Vec2(0.f, -100.f));
  const auto at = ui->FindButton("Dismiss");
  ASSERT_TRUE(at.has_value());
  // The panel's top edge is 100 px down and it is 100 px high. The button fills it with equal
  // margins, so its centre is at 150.
  EXPECT_NEAR(at->y, 150.f, 0.5f);

  s->position = {0.f, 200.f};
  s->SlideIn();
  Frames(5);
  // Destroyed after 5 of the slide's 18 frames. The 20 frames that follow would cover the rest of
  // the slide if the tween were still running.
  world.Destroy(&s->gameObject());
  Frames(20);  // the tween went with the screen
  EXPECT_TRUE(ui->Buttons().empty());
}

TEST_F(UiWorld, HigherSortOrderIsOnTopAndTakesTheTouch) {
  int lower = 0, upper = 0;
  LambdaScreen* a = AddScreen("HudUI", [&](ui::Ui& u) {
    if (u.Button("Open##hud", kButtonPlace)) ++lower;
  });
  LambdaScreen* b = AddScreen("PopupUI", [&](ui::Ui& u) {
    auto panel = u.Panel("Card", {Anchor::Center, {0.f, 0.f}, {800.f, 500.f}});
    if (u.Button("Close##popup", {Anchor::Bottom, {0.f, 30.f}, {300.f, 100.f}})) ++upper;
  });
  a->SetSortOrder(0);
  b->SetSortOrder(10);
  Frames(1);
  // The HUD button lies under the pop-up's card: not offered, and a tap there hits the card.
  EXPECT_FALSE(ui->FindButton("Open##hud").has_value());
  Tap(ui->ScreenSize() * 0.5f);
  EXPECT_EQ(lower, 0);
  Press("Close##popup");
  EXPECT_EQ(upper, 1);

  b->SetSortOrder(-1);  // now the HUD draws last
  Frames(1);
  Press("Open##hud");
  EXPECT_EQ(lower, 1);
}

// Screens run in ascending sort order, and screens of one order in the order they were made, also
// once orders change, hidden screens are skipped and a renamed screen's widgets take the new name.
TEST_F(UiWorld, ScreensRunBySortOrderThenByTheOrderTheyWereMade) {
  std::string ran;
  struct Made {
    const char* name;
    int order;
  };
  // Ascending order with ties by creation gives D (-2), then B and E (0), then A, C and F (5).
  const Made made[] = {{"A", 5}, {"B", 0}, {"C", 5}, {"D", -2}, {"E", 0}, {"F", 5}};
  std::vector<LambdaScreen*> screens;
  for (const Made& m : made) {
    // Copied into a string that the closure captures by value, because the screen's drawing runs
    // long after this loop iteration has ended.
    const std::string name = m.name;
    screens.push_back(AddScreen(name, [&ran, name](ui::Ui& u) {
      ran += name;
      u.Button("Go##" + name, kButtonPlace);
    }, m.order));
  }
  Frames(1);
  EXPECT_EQ(ran, "DBEACF");
  ran.clear();
  screens[0]->SetSortOrder(-2);  // A joins D's order, before it: made first
  screens[4]->gameObject().SetActive(false);
  Frames(1);
  EXPECT_EQ(ran, "ADBCF");
  screens[5]->gameObject().name = "Renamed";
  Frames(1);
  std::vector<std::string> owners;
  // These buttons share one place and cover each other, yet the registry lists them all in drawing
  // order. Being covered affects only whether a button can be found.
  for (const ButtonInfo& b : ui->Buttons()) owners.push_back(b.screen);
  EXPECT_EQ(owners, (std::vector<std::string>{"A", "D", "B", "C", "Renamed"}));
}

TEST_F(UiWorld, ScrimEatsTouchesAndReportsTapsOutside) {
  int closes = 0, buys = 0;
  AddScreen("CartTabUI", [&](ui::Ui& u) {
    // Drawn before the card, so the card lies above it and taps on the card do not count as taps
    // outside.
    if (u.Scrim()) ++closes;
    auto card = u.Panel("Card", {Anchor::Center, {0.f, 0.f}, {800.f, 500.f}});
    if (u.Button("Buy", kButtonPlace)) ++buys;
  });
  Frames(1);
  Tap({50.f, 50.f});
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(probe->sawWorldTouch);
  Press("Buy");
  EXPECT_EQ(buys, 1);
  EXPECT_EQ(closes, 1);
}

TEST_F(UiWorld, PassThroughPanelsLetTouchesReachTheWorldAndHoldNoButtons) {
  AddScreen("TutorialUI", [&](ui::Ui& u) {
    // Kept in a named local so that its effect covers the panel and button drawn after it. A
    // discarded temporary would end at once.
    auto through = u.PassThrough();
    auto hint = u.Panel("Hint", {Anchor::Center, {0.f, 0.f}, {800.f, 500.f}}, ui::PanelStyle::Card());
    u.Button("Hidden", kButtonPlace);
  });
  Frames(1);
  Tap({640.f, 360.f});  // the middle of the hint card
  EXPECT_TRUE(probe->sawWorldTouch);
  EXPECT_FALSE(ui->FindButton("Hidden").has_value());
}

// --- Keypad, slider, tabs ------------------------------------------------------------------------

TEST_F(UiWorld, KeypadTypesThroughItsKeys) {
  std::string typed;
  int oks = 0;
  AddScreen("PriceUI", [&](ui::Ui& u) {
    auto panel = u.Panel("Keys", {Anchor::Right, {-60.f, 0.f}, {640.f, 900.f}});
    // The keypad stores no text: it reports a key press, and the caller edits the string and
    // passes it back for display next frame.
    const ui::KeyPress k = u.Keypad("Terminal", Place::Fill(30.f), "$" + typed);
    if (k.kind == ui::KeyPress::Kind::Char) typed += k.ch;
    // The empty check is needed because pop_back on an empty string is undefined.
    if (k.kind == ui::KeyPress::Kind::Delete && !typed.empty()) typed.pop_back();
    if (k.kind == ui::KeyPress::Kind::Ok) ++oks;
  });
  Frames(1);
  for (const char* key : {"1", "2", ".", "5", "9", "Del", "0"}) Press(key);
  EXPECT_EQ(typed, "12.50");

  std::string missing;
  // With true the OK key is appended, so four characters give five points.
  auto taps = ui->KeypadTapPoints("7.25", true, &missing);
  ASSERT_TRUE(taps.has_value());
  ASSERT_EQ(taps->size(), 5u);
  for (Vec2 p : *taps) Tap(p);
  // The new price is appended to "12.50", as nothing clears the string in between.
  EXPECT_EQ(typed, "12.507.25");
  EXPECT_EQ(oks, 1);

  EXPECT_FALSE(ui->KeypadTapPoints("1x", false, &missing).has_value());
  // There is no key for x, so no points are returned at all and the character is reported instead.
  EXPECT_EQ(missing, "x");
}

TEST_F(UiWorld, SliderFollowsTheFingerWithinItsBounds) {
  float value = 0.5f;
  int changes = 0;
  AddScreen("SettingsUI", [&](ui::Ui& u) {
    if (u.Slider("Sensitivity", value, 0.1f, 1.f, {Anchor::Center, {0.f, 0.f}, {1000.f, 100.f}})) ++changes;
  });
  Frames(1);
  const Vec2 c = ui->ScreenSize() * 0.5f;
  // Dragged far past the right end: held at the maximum.
  input->Scripted().Drag(c, {900.f, 0.f}, 6);
  Frames(12);
  // The finger ends 900 px right of the centre, while the slider reaches only 500.
  EXPECT_FLOAT_EQ(value, 1.f);
  EXPECT_GT(changes, 0);
  // A tap at the left end of the track jumps to the minimum.
  Tap({c.x - 500.f + 10.f, c.y});
  // The tap is 10 px inside the left edge. Mapping the full 1000 px width linearly would give
  // 0.109, so the minimum has to be reached a little before the edge.
  EXPECT_NEAR(value, 0.1f, 1e-4f);
  // A value from nowhere is brought back into range, not passed on.
  value = std::nanf("");
  Frames(1);
  // NaN fails every ordered comparison, so it needs handling that ends at the minimum. This
  // happens on drawing alone, without a touch.
  EXPECT_FLOAT_EQ(value, 0.1f);
}

TEST_F(UiWorld, TabsReportTheTabTapped) {
  int selected = 0;
  AddScreen("OrderPortalUI", [&](ui::Ui& u) {
    // A negative result means no tab was tapped this frame, and the caller then keeps its own
    // selection.
    const int t = u.Tabs("Portal", {"Store", "Manage", "Bank"}, selected, {Anchor::Top, {0.f, -40.f}, {1200.f, 120.f}});
    if (t >= 0) selected = t;
  });
  Frames(1);
  Press("Bank");
  EXPECT_EQ(selected, 2);
  Press("Store");
  EXPECT_EQ(selected, 0);
}

// --- Layout --------------------------------------------------------------------------------------

struct PlaceCase {
  Place place;
  ui::Rect expected;  // pixels, in a 1000 x 500 parent at (100, 50), scale 2
};

TEST(UiLayout, PlacesResolveFromTheirAnchorWithYUp) {
  const ui::Rect parent{{100.f, 50.f}, {1100.f, 550.f}};
  // Offsets and sizes are both multiplied by the scale, and y is flipped. For the first case x is
  // 100 + 10 * 2 = 120, y is 50 + 10 * 2 = 70, and the size becomes 100 by 40. Unless a pivot is
  // given it matches the anchor; in the last case pivot x = 1 puts the right edge on the parent's
  // left edge at 100.
  const PlaceCase cases[] = {
      {{Anchor::TopLeft, {10.f, -10.f}, {50.f, 20.f}}, {{120.f, 70.f}, {220.f, 110.f}}},
      {{Anchor::Center, {0.f, 0.f}, {100.f, 50.f}}, {{500.f, 250.f}, {700.f, 350.f}}},
      {{Anchor::Center, {0.f, 25.f}, {100.f, 50.f}}, {{500.f, 200.f}, {700.f, 300.f}}},  // +y moves up
      {{Anchor::BottomRight, {-10.f, 10.f}, {50.f, 20.f}}, {{980.f, 490.f}, {1080.f, 530.f}}},
      {{Anchor::Top, {0.f, 100.f}, {50.f, 20.f}}, {{550.f, -150.f}, {650.f, -110.f}}},  // slid out above
      {Place::Fill(10.f), {{120.f, 70.f}, {1080.f, 530.f}}},
      {{Anchor::Left, {0.f, 0.f}, {50.f, 20.f}, {1.f, 0.5f}}, {{0.f, 280.f}, {100.f, 320.f}}},  // pivot right
  };
  for (const PlaceCase& c : cases) {
    const ui::Rect r = ui::Resolve(c.place, parent, 2.f);
    EXPECT_EQ(r.min, c.expected.min) << int(c.place.anchor);
    EXPECT_EQ(r.max, c.expected.max) << int(c.place.anchor);
  }
}

class WideScreen : public UiWorld {
 protected:
  WideScreen() : UiWorld({1280.f, 720.f}) {}
};

TEST_F(WideScreen, ReferenceUnitsScaleToTheWindow) {
  AddScreen("HudUI", [&](ui::Ui& u) { u.Button("Go", {Anchor::BottomRight, {-30.f, 30.f}, {300.f, 150.f}}); });
  Frames(1);
  // 720 / 1080 is 2/3, so the 30 unit margin becomes 20 px and the 300 by 150 button 200 by 100.
  EXPECT_NEAR(ui->Scale(), 2.f / 3.f, 1e-5f);
  ASSERT_EQ(ui->Buttons().size(), 1u);
  const ui::Rect r = ui->Buttons()[0].rect;
  EXPECT_NEAR(r.max.x, 1280.f - 20.f, 0.01f);
  EXPECT_NEAR(r.Width(), 200.f, 0.01f);
  EXPECT_NEAR(r.Height(), 100.f, 0.01f);

  input->SetScreenSize({2400.f, 1080.f});  // a wide phone: fonts rebuilt, layout follows
  Frames(1);
  // Height sets the scale here: 1080 gives 1, even though the window is wider than 1920. The extra
  // width only moves right-anchored widgets outwards.
  EXPECT_NEAR(ui->Scale(), 1.f, 1e-5f);
  EXPECT_NEAR(ui->Buttons()[0].rect.max.x, 2400.f - 30.f, 0.01f);
}

}  // namespace
}  // namespace tb::testing
