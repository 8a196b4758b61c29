// Touches, the controls on top of them, the desktop mappings and the camera rig, all headless:
// scripted fingers and hand-made SDL events given to ProcessEvent.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <tuple>
#include <vector>

#include "platform/input/CameraRig.h"
#include "platform/input/InputSystem.h"

using namespace tb;

namespace {

// Drives the input system with no window or devices, then reads back what a game would read. Each
// test queues scripted fingers or passes SDL events to ProcessEvent, steps the world by whole
// frames, and checks the touches and the controls fed from them: joystick, look area, world press
// and buttons. The order matters, because queued input shows only after the next step. Camera
// tests call the rig directly, partly with deltas taken from the look area. The recording tests
// compare per-frame snapshots of a played world with those of a replayed one.
constexpr float kDt = 1.f / 60.f;

// Member order matters: the initialiser of input calls world.AddSystem, so world must be declared
// first. The constructor body runs after both, so the world starts with the system already added.
struct InputWorld {
  World world{7};
  InputSystem* input = world.AddSystem<InputSystem>();
  InputWorld() { world.Start(); }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
  ScriptedInput& script() { return input->Scripted(); }
  // EXPECT_EQ does not stop the test, so with no touches a static default Touch is returned
  // instead of calling front() on an empty list. Tests call this again after every step rather
  // than keep the reference.
  const Touch& Only() const {
    EXPECT_EQ(input->Touches().size(), 1u);
    static Touch none;
    return input->Touches().empty() ? none : input->Touches().front();
  }
};

// x and y are fractions of the screen, not pixels. The default device 1 differs from
// SDL_MOUSE_TOUCHID, so the finger counts as a real one unless a test asks for the mouse copy.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Here x and y are pixels. The state field stays zero even for a press, so the event type alone
// tells down from up.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

// Position and relative motion are given separately, so a test can send movement without a
// changing position, as a captured mouse does.
SDL_Event MouseMotion(int x, int y, int dx, int dy, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  e.motion.which = which;
  return e;
}

// Only the scancode is filled in and the key symbol stays zero, so the mappings under test must
// work from scancodes.
SDL_Event Key(Uint32 type, SDL_Scancode code, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// The value is SDL's raw signed 16-bit range, -32768 to 32767, so the two ends are not quite
// symmetric.
SDL_Event PadAxis(SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = Uint8(axis);
  e.caxis.value = value;
  return e;
}

SDL_Event PadButton(Uint32 type, SDL_GameControllerButton button) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.button = Uint8(button);
  return e;
}

// The tolerance is absolute and applies to each component on its own. Where a control must be
// exactly at rest, the tests compare with Vec2(0.f) through EXPECT_EQ instead.
void ExpectVec(Vec2 actual, Vec2 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace

// --- Touches ------------------------------------------------------------------------------------

TEST(Touches, ScriptedFingerGoesThroughEveryPhaseWithItsDeltas) {
  InputWorld w;
  // Doubling the game clock makes real and game time differ from the first frame, so a mix-up of
  // startTime and startGameTime would show.
  w.world.time().timeScale = 2.f;
  const int f = w.script().Down({100, 200});
  // Frames on the script is a wait inside the queue and steps nothing. Down lands on frame 1, Move
  // on frame 2, nothing on frame 3 and Up on frame 4, which gives the four rows expected below.
  w.script().Frames(1);
  w.script().Move(f, {110, 195});
  w.script().Frames(1);
  w.script().Frames(1);
  w.script().Up(f);

  struct Expected {
    TouchPhase phase;
    Vec2 position, delta;
  };
  // Deltas are per frame, not from the start: 110 - 100 = 10 and 195 - 200 = -5 on the second
  // frame, then zero again. The start position and times must stay the same through all four.
  const Expected frames[] = {
      {TouchPhase::Began, {100, 200}, {0, 0}},
      {TouchPhase::Moved, {110, 195}, {10, -5}},
      {TouchPhase::Stationary, {110, 195}, {0, 0}},
      {TouchPhase::Ended, {110, 195}, {0, 0}},
  };
  for (const Expected& e : frames) {
    w.Frames();
    const Touch& t = w.Only();
    EXPECT_EQ(t.phase, e.phase);
    ExpectVec(t.position, e.position);
    ExpectVec(t.deltaPosition, e.delta);
    ExpectVec(t.startPosition, {100, 200});
    EXPECT_NEAR(t.startTime, kDt, 1e-9);            // real time of the first frame
    EXPECT_NEAR(t.startGameTime, 2 * kDt, 1e-9);    // game time runs twice as fast
  }
  // An ended touch is listed for exactly one frame, so the fifth step finds none and the script
  // has run dry.
  w.Frames();
  EXPECT_TRUE(w.input->Touches().empty());
  EXPECT_TRUE(w.script().Idle());
}

// If both events took effect at once the game would never see the tap. The lift therefore has to
// wait for the frame after Began.
TEST(Touches, FingerDownAndUpBetweenTwoFramesStillShowsBeganThenEnded) {
  InputWorld w;
  w.input->ProcessEvent(FingerEvent(SDL_FINGERDOWN, 5, 0.25f, 0.5f));
  w.input->ProcessEvent(FingerEvent(SDL_FINGERUP, 5, 0.25f, 0.5f));
  w.Frames();
  EXPECT_EQ(w.Only().phase, TouchPhase::Began);
  // 0.25 x 1280 = 320 and 0.5 x 720 = 360, with the default screen size.
  ExpectVec(w.Only().position, {320, 360});  // normalised coordinates scaled to the screen
  w.Frames();
  EXPECT_EQ(w.Only().phase, TouchPhase::Ended);
  w.Frames();
  EXPECT_TRUE(w.input->Touches().empty());
}

TEST(Touches, SeveralFingersKeepTheirOwnIdsAndOrder) {
  InputWorld w;
  w.input->ProcessEvent(FingerEvent(SDL_FINGERDOWN, 900, 0.1f, 0.1f));
  w.input->ProcessEvent(FingerEvent(SDL_FINGERDOWN, 901, 0.9f, 0.1f));
  w.Frames();
  ASSERT_EQ(w.input->Touches().size(), 2u);
  // The ids are read back rather than assumed: SDL's 900 and 901 are only keys for matching later
  // events, and the game sees the system's own numbers.
  const int first = w.input->Touches()[0].fingerId;
  const int second = w.input->Touches()[1].fingerId;
  EXPECT_NE(first, second);
  EXPECT_GE(first, 1);  // 0 is the mouse's
  w.input->ProcessEvent(FingerEvent(SDL_FINGERUP, 900, 0.1f, 0.1f));
  w.input->ProcessEvent(FingerEvent(SDL_FINGERMOTION, 901, 0.8f, 0.1f));
  w.Frames();
  // The lifted finger still counts on the frame it ends, so there are two touches here and one
  // after the next step.
  ASSERT_EQ(w.input->Touches().size(), 2u);
  EXPECT_EQ(w.input->FindTouch(first)->phase, TouchPhase::Ended);
  EXPECT_EQ(w.input->FindTouch(second)->phase, TouchPhase::Moved);
  // The finger moved from 0.9 to 0.8 of the width: -0.1 x 1280 = -128 pixels.
  EXPECT_NEAR(w.input->FindTouch(second)->deltaPosition.x, -128.f, 1e-3f);
  w.Frames();
  ASSERT_EQ(w.input->Touches().size(), 1u);
  EXPECT_EQ(w.input->Touches()[0].fingerId, second);
}

TEST(Touches, MouseLeftButtonIsFingerZeroAndSdlCopiesAreIgnored) {
  InputWorld w;
  // SDL's mouse copy of a finger and its finger copy of the mouse must not double the touch.
  w.input->ProcessEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 60, SDL_TOUCH_MOUSEID));
  // SDL marks a finger made from the mouse with SDL_MOUSE_TOUCHID, and a mouse event made from a
  // finger with SDL_TOUCH_MOUSEID. Dropping both copies leaves one touch per real press.
  w.input->ProcessEvent(FingerEvent(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
  w.Frames();
  EXPECT_TRUE(w.input->Touches().empty());

  w.input->ProcessEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 60));
  w.Frames();
  EXPECT_EQ(w.Only().fingerId, 0);
  EXPECT_EQ(w.Only().phase, TouchPhase::Began);
  w.input->ProcessEvent(MouseMotion(70, 65, 20, 5));
  w.Frames();
  // 70 - 50 = 20 and 65 - 60 = 5, measured from where the button went down.
  ExpectVec(w.Only().deltaPosition, {20, 5});
  w.input->ProcessEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 70, 65));
  w.Frames();
  EXPECT_EQ(w.Only().phase, TouchPhase::Ended);
  // Moving the mouse with no button down is no touch.
  w.input->ProcessEvent(MouseMotion(90, 65, 20, 0));
  w.Frames(2);
  EXPECT_TRUE(w.input->Touches().empty());
}

// Input that makes no sense must leave no trace: no touch appears, the touch list stays bounded
// and the screen size keeps its last good value.
TEST(Touches, BadEventsAreIgnored) {
  InputWorld w;
  w.input->ProcessEvent(FingerEvent(SDL_FINGERUP, 3, 0.5f, 0.5f));            // lifted, never down
  w.input->ProcessEvent(FingerEvent(SDL_FINGERMOTION, 4, 0.5f, 0.5f));        // moved, never down
  w.input->ProcessEvent(FingerEvent(SDL_FINGERDOWN, 6, std::nanf(""), 0.5f));  // no position
  w.Frames();
  EXPECT_TRUE(w.input->Touches().empty());
  // These presses never lift, so without a limit the list would grow to 100. At most 32 may be
  // kept.
  for (int i = 0; i < 100; ++i) w.input->ProcessEvent(FingerEvent(SDL_FINGERDOWN, 100 + i, 0.5f, 0.5f));
  w.Frames();
  EXPECT_LE(w.input->Touches().size(), 32u);
  // A negative or NaN size would spoil every scaled position, so it is refused and the default
  // 1280 x 720 stays.
  w.input->SetScreenSize({-5, std::nanf("")});
  ExpectVec(w.input->ScreenSize(), {1280, 720});
}

TEST(Touches, FocusLossCancelsFingersAndReleasesKeys) {
  InputWorld w;
  // 0.8 of the width is in the right half, outside the joystick's side. The forward value checked
  // below therefore comes from the W key alone.
  w.input->ProcessEvent(FingerEvent(SDL_FINGERDOWN, 1, 0.8f, 0.5f));
  w.input->ProcessEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
  w.Frames();
  EXPECT_GT(w.input->Joystick().Vertical(), 0.9f);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  w.input->ProcessEvent(focus);
  w.Frames();
  // No finger-up or key-up event was sent. The focus event alone must end the touch as Canceled
  // and let go of W, or the player would keep walking after the window lost focus.
  EXPECT_EQ(w.Only().phase, TouchPhase::Canceled);
  EXPECT_EQ(w.input->Joystick().Value(), Vec2(0.f));
  // A canceled press is still reported as ended, so code waiting for the end gets one. The
  // canceled flag tells it apart from a real tap.
  ASSERT_NE(w.input->WorldTouches().Ended(), nullptr);
  EXPECT_TRUE(w.input->WorldTouches().Ended()->canceled);
}

// --- The widgets own their touches --------------------------------------------------------------

TEST(UiOwnership, TouchThatBeganOnAWidgetNeverReachesTheWorldControls) {
  InputWorld w;
  // Widgets in the bottom-left and top-right corners.
  w.input->SetUiHitTest([](Vec2 p) { return (p.x < 300 && p.y > 500) || (p.x > 1000 && p.y < 200); });

  const int stick = w.script().Down({150, 600});
  const int look = w.script().Down({1100, 100});
  for (int i = 1; i <= 5; ++i) {
    // The stick finger leaves its widget at the fourth move, (270, 480), and the look finger
    // leaves its own at the fifth, (1000, 200). Ownership is settled where the touch began, so
    // neither may be handed to a control afterwards.
    w.script().Frames(1);
    w.script().Move(stick, {150 + 30.f * i, 600 - 30.f * i});  // leaves the widget: still not ours
    w.script().Move(look, {1100 - 20.f * i, 100 + 20.f * i});
  }
  w.script().Frames(1);
  w.script().Up(stick);
  w.script().Up(look);

  // Eight frames cover the whole script: down on the first, moves on the second to sixth, lift on
  // the seventh, and an empty frame at the end.
  for (int frame = 0; frame < 8; ++frame) {
    w.Frames();
    for (const Touch& t : w.input->Touches()) EXPECT_TRUE(t.overUI);
    EXPECT_FALSE(w.input->Joystick().Visible());
    EXPECT_EQ(w.input->Joystick().Value(), Vec2(0.f));
    EXPECT_EQ(w.input->Look().Delta(), Vec2(0.f));
    EXPECT_FALSE(w.input->Look().Active());
    EXPECT_EQ(w.input->WorldTouches().Held(), nullptr);
    EXPECT_EQ(w.input->WorldTouches().Ended(), nullptr);
  }

  // The same drag beside the widgets does turn the view.
  w.script().Drag({900, 400}, {40, 0}, 2);
  // The sum is checked, not each frame, so the result does not depend on how the 40 pixels are
  // split between the drag's frames.
  float total = 0;
  for (int i = 0; i < 4; ++i) {
    w.Frames();
    total += w.input->Look().Delta().x;
  }
  EXPECT_NEAR(total, 40.f, 1e-3f);
}

// --- Floating joystick --------------------------------------------------------------------------

TEST(Joystick, DeadZoneClampAndDirectionForFingerOffsets) {
  InputWorld w;
  // One step is needed before RadiusPixels is read, since the radius is worked out from the screen
  // height: 0.11 x 720 = 79.2.
  w.Frames();  // radius from the screen: 0.11 x 720
  const float r = w.input->Joystick().RadiusPixels();
  ASSERT_NEAR(r, 79.2f, 1e-3f);
  const float dz = w.input->Joystick().deadZone;
  struct Case {
    const char* name;
    Vec2 offset;  // pixels, y down
    Vec2 value;   // y forward
  };
  // Travel is rescaled between the dead zone and the rim, so the value starts from 0 at the edge
  // instead of jumping. A dead zone of 0.2, for example, would give 0.3 / 0.8 = 0.375 at half way.
  const float half = (0.5f - dz) / (1.f - dz);
  // Offsets are multiples of the radius, so the table holds for other screen sizes. The vertical
  // sign flips: a finger below the start, with positive y, gives a negative forward value.
  const Case cases[] = {
      {"inside the dead zone", {0.05f * r, 0}, {0, 0}},
      {"edge of the dead zone", {0, -dz * r}, {0, 0}},
      {"half way right", {0.5f * r, 0}, {half, 0}},
      {"full up is forward", {0, -r}, {0, 1}},
      {"beyond the rim is clamped", {0, 3 * r}, {0, -1}},
      {"diagonal beyond the rim has length 1", {2 * r, -2 * r}, {0.70710678f, 0.70710678f}},
  };
  // Each case uses four frames: down, moved, lifted and one with no touch, so that the next case
  // starts from a free stick.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec2 start{200, 400};
    const int f = w.script().Down(start);
    w.script().Frames(1);
    w.script().Move(f, start + c.offset);
    w.script().Frames(1);
    w.script().Up(f);
    w.Frames();
    EXPECT_TRUE(w.input->Joystick().Visible());
    // The stick has no fixed place: its centre is wherever the finger came down, so the first
    // frame always reads zero.
    ExpectVec(w.input->Joystick().Center(), start);
    EXPECT_EQ(w.input->Joystick().Value(), Vec2(0.f));
    w.Frames();
    ExpectVec(w.input->Joystick().Value(), c.value);
    // The drawn knob stays inside the rim even when the finger is three radii away.
    EXPECT_LE(glm::length(w.input->Joystick().Knob() - start), r + 1e-3f);
    w.Frames();  // lifted
    EXPECT_EQ(w.input->Joystick().Value(), Vec2(0.f));
    EXPECT_FALSE(w.input->Joystick().Visible());
    w.Frames();
  }
}

TEST(Joystick, OnlyLeftHalfFingersAndReleaseLetsGoUntilLifted) {
  InputWorld w;
  const int right = w.script().Down({700, 400});  // just right of the middle: the look area's
  w.script().Frames(1);
  w.script().Move(right, {700, 300});
  w.Frames(2);
  EXPECT_FALSE(w.input->Joystick().Visible());
  EXPECT_EQ(w.input->Joystick().Value(), Vec2(0.f));
  w.script().Up(right);
  w.Frames(2);

  const int f = w.script().Down({200, 400});
  w.script().Frames(1);
  w.script().Move(f, {200, 300});
  w.Frames(2);
  // The finger went up 100 pixels, more than the 79.2 pixel radius, so the value is full forward.
  EXPECT_GT(w.input->Joystick().Vertical(), 0.99f);
  // The movement panel hides: the stick lets go although the finger stays down...
  w.input->Joystick().Release();
  // The same finger moves on after the release. It must not take the stick again until it has been
  // lifted and put down anew.
  w.script().Frames(1);
  w.script().Move(f, {200, 250});
  w.Frames(2);
  EXPECT_EQ(w.input->Joystick().Value(), Vec2(0.f));
  EXPECT_FALSE(w.input->Joystick().Visible());
  // ...and that finger does not count as a tap on the world either.
  EXPECT_EQ(w.input->WorldTouches().Held(), nullptr);
  w.script().Up(f);
  w.Frames(2);

  // A disabled stick ignores new fingers and keys.
  w.input->Joystick().SetEnabled(false);
  w.input->ProcessEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
  // Down, two moves and the lift fill the four frames below, so by the time the stick is enabled
  // again no finger is left to drive it.
  w.script().Drag({200, 400}, {0, -100}, 2);
  for (int i = 0; i < 4; ++i) {
    w.Frames();
    EXPECT_EQ(w.input->Joystick().Value(), Vec2(0.f));
  }
  w.input->Joystick().SetEnabled(true);
  // No new key event is sent here. Key state has to be tracked while the stick is disabled, or W
  // would be lost until it was pressed again.
  w.Frames();
  EXPECT_GT(w.input->Joystick().Vertical(), 0.99f);  // W is still held
}

TEST(Joystick, KeysControllerAndScriptDriveTheSameValue) {
  InputWorld w;
  w.input->ProcessEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
  w.input->ProcessEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_D));
  w.Frames();
  // Two keys would add up to (1, 1), of length 1.41. Scaling to length 1 gives 0.7071 on each
  // axis.
  ExpectVec(w.input->Joystick().Value(), {0.70710678f, 0.70710678f});  // diagonal is no faster
  w.input->ProcessEvent(Key(SDL_KEYUP, SDL_SCANCODE_W));
  w.input->ProcessEvent(Key(SDL_KEYUP, SDL_SCANCODE_D));
  w.input->ProcessEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT));
  w.Frames();
  ExpectVec(w.input->Joystick().Value(), {-1, 0});
  w.input->ProcessEvent(Key(SDL_KEYUP, SDL_SCANCODE_LEFT));

  // Controller: stick up is forward; small tilts are ignored.
  w.input->ProcessEvent(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768));
  w.Frames();
  ExpectVec(w.input->Joystick().Value(), {0, 1});
  // 3000 / 32768 is about 0.09 of full tilt, which falls in the dead zone. It also clears the
  // earlier full tilt, since an axis keeps its last reported value.
  w.input->ProcessEvent(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, 3000));
  w.Frames();
  EXPECT_EQ(w.input->Joystick().Value(), Vec2(0.f));

  // Script: a value for 0.5 s of game time; at double speed that is 15 frames.
  w.world.time().timeScale = 2.f;
  // Each frame advances game time by 2/60 s, so 0.5 s lasts 0.5 x 60 / 2 = 15 frames.
  w.script().SetJoystick({0.f, 1.f}, 0.5f);
  int framesDriven = 0;
  for (int i = 0; i < 40; ++i) {
    w.Frames();
    if (w.input->Joystick().Vertical() > 0.99f) ++framesDriven;
  }
  EXPECT_EQ(framesDriven, 15);
  EXPECT_TRUE(w.script().JoystickIdle());
}

// --- Look area ----------------------------------------------------------------------------------

TEST(Look, TwentyPixelsInAFrameAtTheDefaultSensitivityGiveHalf) {
  InputWorld w;
  CameraRig rig;
  // The setting is scaled by a tenth here, so 20 pixels x 0.025 give an input of 0.5.
  const float sensitivity = CameraRig::SensitivityFromSetting(0.25f);
  EXPECT_FLOAT_EQ(sensitivity, 0.025f);
  w.script().Drag({960, 360}, {20, 0}, 1);
  std::vector<Vec2> inputs;
  for (int i = 0; i < 4; ++i) {
    w.Frames();
    // ApplyLook runs on frames without movement too. That is what brings inputValue back to 0 once
    // the drag stops.
    inputs.push_back(rig.ApplyLook(w.input->Look().Delta(), sensitivity));
  }
  // Began (no movement), the 20 px frame, lifted.
  ExpectVec(inputs[0], {0, 0});
  ExpectVec(inputs[1], {0.5f, 0});
  ExpectVec(inputs[2], {0, 0});
  EXPECT_FLOAT_EQ(rig.yaw.inputValue, 0.f);
  // Dragging right lowers the yaw. The input is multiplied by the speed only, not by frame time,
  // because a drag is already a distance.
  EXPECT_NEAR(rig.yaw.value, -0.5f * rig.yaw.speed, 1e-5f);  // turned right by one frame's input
}

TEST(Look, OneFingerAtATimeAndLeftHalfDoesNotLook) {
  InputWorld w;
  const int left = w.script().Down({300, 360});
  const int a = w.script().Down({800, 360});
  w.script().Frames(1);
  // Finger b lands in the look area while a already holds it. It moves 100 pixels on the third
  // frame, so a delta of 20 there proves that only a is followed.
  const int b = w.script().Down({1000, 360});
  w.script().Move(left, {340, 360});
  w.script().Move(a, {810, 360});
  w.script().Frames(1);
  w.script().Move(a, {830, 360});
  w.script().Move(b, {1100, 360});
  w.Frames();
  EXPECT_TRUE(w.input->Look().Active());
  w.Frames();
  ExpectVec(w.input->Look().Delta(), {10, 0});  // the left finger is the joystick's
  w.Frames();
  ExpectVec(w.input->Look().Delta(), {20, 0});  // finger b is not the look finger
  const int lookFinger = w.input->Look().FingerId();

  // A computer screen opens mid-drag: the view stops until that finger is lifted.
  w.input->Look().Cancel();
  // The finger is still down and still moving after Cancel, yet the view must stay still.
  w.script().Move(a, {900, 360});
  w.Frames(2);
  EXPECT_EQ(w.input->Look().Delta(), Vec2(0.f));
  EXPECT_FALSE(w.input->Look().Active());
  w.script().Up(a);
  w.script().Up(b);
  w.script().Up(left);
  // These frames let the lifts through, so the next drag begins with a new finger in a free look
  // area.
  w.Frames(2);
  w.script().Drag({900, 360}, {15, -5}, 1);
  w.Frames(2);
  ExpectVec(w.input->Look().Delta(), {15, -5});
  EXPECT_NE(lookFinger, -1);
}

TEST(Look, CapturedMouseAndRightStickTurnTheView) {
  InputWorld w;
  w.input->SetMouseCaptured(true);
  // Both motions arrive within one frame and must be added: 12 + 3 = 15 and -4 + 1 = -3. The
  // position stays at 0, so only the relative motion can turn the view.
  w.input->ProcessEvent(MouseMotion(0, 0, 12, -4));
  w.input->ProcessEvent(MouseMotion(0, 0, 3, 1));
  w.Frames();
  ExpectVec(w.input->Look().Delta(), {15, -3});
  EXPECT_TRUE(w.input->Touches().empty());
  // While captured a click is the interact control, not a finger.
  w.input->ProcessEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
  w.Frames();
  EXPECT_TRUE(w.input->Interact().pressed);
  EXPECT_TRUE(w.input->Touches().empty());
  w.input->ProcessEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10));
  w.Frames();
  EXPECT_TRUE(w.input->Interact().released);
  // Escape first gives the mouse back; only the next one is "back".
  w.input->ProcessEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
  w.Frames();
  EXPECT_FALSE(w.input->MouseCaptured());
  EXPECT_FALSE(w.input->Back().pressed);

  w.input->ProcessEvent(PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 32767));
  w.Frames();
  // A stick reports a tilt, not a distance, so its look delta is a speed times the frame time.
  // Full tilt gives stickLookSpeed x 1/60 per frame.
  ExpectVec(w.input->Look().Delta(), {w.input->stickLookSpeed * kDt, 0}, 1e-3f);
}

// --- World touch --------------------------------------------------------------------------------

TEST(WorldTouch, TracksOnePressOutsideTheJoystickWithGameTimes) {
  InputWorld w;
  w.world.time().timeScale = 2.f;
  const int stick = w.script().Down({200, 500});  // the joystick's, never a world press
  w.script().Frames(1);
  w.script().Press({640, 360}, 0.5f);  // half a second of game time: 15 frames
  w.Frames();
  // Only the joystick finger is down on the first frame. The press follows one frame later because
  // of the wait in the script.
  EXPECT_EQ(w.input->WorldTouches().Held(), nullptr);
  w.Frames();
  const WorldPress* began = w.input->WorldTouches().Began();
  ASSERT_NE(began, nullptr);
  ExpectVec(began->startPosition, {640, 360});
  const double start = began->startTime;
  EXPECT_NEAR(start, w.world.time().time, 1e-9);
  int held = 0;
  const WorldPress* ended = nullptr;
  // The limit of 30 frames keeps the loop from running forever if the press never ends. ASSERT_NE
  // then guards the pointer before it is read.
  for (int i = 0; i < 30 && !ended; ++i) {
    if (w.input->WorldTouches().Held()) ++held;
    w.Frames();
    ended = w.input->WorldTouches().Ended();
  }
  ASSERT_NE(ended, nullptr);
  // The frame on which the press began is counted too: 15 held frames of 2/60 s make the 0.5 s
  // checked next.
  EXPECT_EQ(held, 15);
  EXPECT_NEAR(ended->endTime - ended->startTime, 0.5, 1e-6);
  EXPECT_FALSE(ended->canceled);
  w.script().Up(stick);
  w.Frames(2);
}

// --- Buttons ------------------------------------------------------------------------------------

TEST(Buttons, InteractAndBackFromKeysControllerAndScript) {
  InputWorld w;
  // A key pressed and released between two frames is still one press.
  w.input->ProcessEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_E));
  w.input->ProcessEvent(Key(SDL_KEYUP, SDL_SCANCODE_E));
  w.Frames();
  EXPECT_TRUE(w.input->Interact().pressed);
  // The release arrived together with the press but is shown one frame later, so a quick tap gives
  // both edges in order.
  w.Frames();
  EXPECT_TRUE(w.input->Interact().released);
  w.Frames();
  EXPECT_FALSE(w.input->Interact().held);

  // Held space: one press, held for frames, key repeats change nothing.
  w.input->ProcessEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
  w.Frames();
  EXPECT_TRUE(w.input->Interact().pressed);
  w.input->ProcessEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, true));
  w.Frames(3);
  EXPECT_TRUE(w.input->Interact().held);
  // pressed marks only the first frame. A repeat event from the keyboard must not set it again
  // while the key is down.
  EXPECT_FALSE(w.input->Interact().pressed);
  w.input->ProcessEvent(Key(SDL_KEYUP, SDL_SCANCODE_SPACE));
  w.Frames();
  EXPECT_TRUE(w.input->Interact().released);

  w.input->ProcessEvent(PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
  w.Frames();
  EXPECT_TRUE(w.input->Interact().pressed);
  w.input->ProcessEvent(PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A));
  w.Frames();
  EXPECT_TRUE(w.input->Interact().released);

  // Script: held for 0.25 s of game time is 15 frames at normal speed.
  w.script().HoldInteract(0.25f);
  int held = 0;
  for (int i = 0; i < 30; ++i) {
    w.Frames();
    held += w.input->Interact().held ? 1 : 0;
  }
  EXPECT_EQ(held, 15);

  // No up event is sent for either one. pressed must therefore drop by itself after one frame, and
  // the controller's button must register although Escape is still down.
  for (SDL_Event e : {Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE), PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B)}) {
    w.input->ProcessEvent(e);
    w.Frames();
    EXPECT_TRUE(w.input->Back().pressed);
    w.Frames();
    EXPECT_FALSE(w.input->Back().pressed);
  }
}

// --- Camera rig ---------------------------------------------------------------------------------

TEST(CameraRig, DragDirectionsLimitsAndInversion) {
  CameraRig rig;
  // A round speed makes the angles easy to follow: 100 pixels x 0.025 x 10 = 25 degrees per call.
  rig.yaw.speed = rig.pitch.speed = 10.f;
  rig.ApplyLook({100, 0}, 0.025f);  // 2.5 input to the right
  EXPECT_NEAR(rig.yaw.value, -25.f, 1e-4f);
  EXPECT_GT(rig.Forward().x, 0.f);  // turned right
  rig.SetAngles(0, 0);
  rig.ApplyLook({0, -100}, 0.025f);  // finger up
  EXPECT_NEAR(rig.pitch.value, 25.f, 1e-4f);
  EXPECT_GT(rig.Forward().y, 0.f);  // looks up
  // Twenty more drags would add 500 degrees, so the pitch is sure to reach its limit and must stop
  // exactly there.
  for (int i = 0; i < 20; ++i) rig.ApplyLook({0, -100}, 0.025f);
  EXPECT_FLOAT_EQ(rig.pitch.value, rig.pitch.maxValue);
  for (int i = 0; i < 8; ++i) rig.ApplyLook({-100, 0}, 0.025f);  // 200 degrees left
  // The yaw was 0 before this. Eight drags of 25 degrees make 200, and 200 - 360 = -160, so yaw
  // wraps where pitch stops.
  EXPECT_NEAR(rig.yaw.value, -160.f, 1e-3f);                    // wrapped
  rig.pitch.invert = true;
  rig.SetAngles(0, 0);
  rig.ApplyLook({0, -100}, 0.025f);
  EXPECT_NEAR(rig.pitch.value, -25.f, 1e-4f);
  rig.SetAngles(90.f, 500.f);  // placing the player faces the direction at once, within limits
  EXPECT_FLOAT_EQ(rig.yaw.value, 90.f);
  EXPECT_FLOAT_EQ(rig.pitch.value, rig.pitch.maxValue);
  // One axis is NaN and the other overflows a float to infinity when multiplied. Either would stay
  // in the angles for good if it were added.
  rig.ApplyLook({std::nanf(""), 1e30f}, 1e30f);  // nonsense input turns nothing
  EXPECT_FLOAT_EQ(rig.yaw.value, 90.f);
  EXPECT_TRUE(std::isfinite(rig.pitch.value));
}

// --- Recording and replay ---------------------------------------------------------------------

namespace {

// What the game reads from the input system on one frame.
struct Seen {
  std::vector<std::tuple<int, int, float, float, bool>> touches;  // id, phase, x, y, overUI
  Vec2 joystick{0.f};
  Vec2 look{0.f};
  bool interact = false;
  bool back = false;
  // The comparison is exact, floats and touch order included, so a replay that is merely close
  // fails.
  bool operator==(const Seen&) const = default;
};

Seen Snapshot(const InputSystem& in) {
  Seen s;
  for (const Touch& t : in.Touches()) s.touches.emplace_back(t.fingerId, int(t.phase), t.position.x, t.position.y, t.overUI);
  s.joystick = in.Joystick().Value();
  s.look = in.Look().Delta();
  s.interact = in.Interact().held;
  s.back = in.Back().held;
  return s;
}

}  // namespace

// The recording is taken after the sources are merged, so a replay needs no knowledge of which
// device made a touch. The test plays a mix, writes it as text, reads it back and compares every
// frame.
TEST(Recording, EverySourceRecordedWhereTheyMeetReplaysFrameForFrameThroughItsText) {
  // Played: SDL fingers, the mouse, keys, the scripted source, all mixed, some on the same frame.
  InputWorld played;
  InputRecording recording;
  // The recorder is set before the first step, so the recorded frames line up with the snapshots
  // from the very start.
  played.input->SetRecorder(&recording);
  std::vector<Seen> seen;
  auto frame = [&](InputWorld& w, std::vector<Seen>& out) {
    w.Frames();
    out.push_back(Snapshot(*w.input));
  };
  played.script().Tap({640.f, 360.f});
  // 1/3 has no short decimal form, so the text has to keep enough digits to give back the same
  // float.
  played.script().SetJoystick({0.25f, 1.f / 3.f}, 0.2f);
  played.input->ProcessEvent(FingerEvent(SDL_FINGERDOWN, 7, 0.8f, 0.3f));
  frame(played, seen);
  played.input->ProcessEvent(FingerEvent(SDL_FINGERMOTION, 7, 0.81f, 0.31f));
  played.input->ProcessEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 60));
  frame(played, seen);
  played.input->ProcessEvent(FingerEvent(SDL_FINGERUP, 7, 0.81f, 0.31f));
  played.input->ProcessEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 50, 60));
  // Finger 0 is still ending on this frame, so the second click can only begin on the next one.
  // The recording must keep that delay.
  played.input->ProcessEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 52, 61));  // waits a frame
  played.input->ProcessEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
  played.input->ProcessEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_E));
  frame(played, seen);
  played.input->ProcessEvent(Key(SDL_KEYUP, SDL_SCANCODE_E));
  played.input->ProcessEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
  frame(played, seen);
  played.input->ProcessEvent(Key(SDL_KEYUP, SDL_SCANCODE_W));
  played.input->ProcessEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 52, 61));
  played.script().Drag({100.f, 100.f}, {33.3f, -7.1f}, 3);
  for (int i = 0; i < 20; ++i) frame(played, seen);

  // Through the text form, into a world whose own sources say something else.
  std::string text;
  // Frames without input are left out of the text. Each line carries its frame number, so the gaps
  // survive the round trip.
  for (const auto& [f, r] : recording.Frames())
    if (!r.Empty()) text += InputRecording::Line(f, r) + "\n";
  InputRecording replay;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> words;
    std::istringstream ws(line);
    for (std::string w; ws >> w;) words.push_back(w);
    ASSERT_EQ(words.front(), "input");
    std::string error;
    // The leading word "input" is dropped, because ParseLine expects the frame number first.
    ASSERT_TRUE(replay.ParseLine({words.begin() + 1, words.end()}, error)) << line << ": " << error;
  }
  InputWorld replayed;
  replayed.input->SetReplay(&replay);
  replayed.script().Tap({10.f, 10.f});
  // This key and the tap above are decoys. If the replay let the world's own sources through, the
  // snapshots would differ.
  replayed.input->ProcessEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_D));
  std::vector<Seen> again;
  for (std::size_t i = 0; i < seen.size(); ++i) frame(replayed, again);
  ASSERT_EQ(again.size(), seen.size());
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_TRUE(again[i] == seen[i]) << "frame " << i;
  // The mix really was there to record.
  EXPECT_EQ(seen[1].touches.size(), 3u);
  EXPECT_TRUE(seen[2].interact);
  EXPECT_TRUE(seen[3].back);
  EXPECT_NE(seen[2].joystick, Vec2(0.f));
}

TEST(Recording, MalformedInputLinesAreRefusedWithAReason) {
  // Each line breaks one thing, such as no words at all, a frame that is no number or is negative,
  // a finger line one number short, an unknown letter, or a NaN joystick value.
  const std::vector<std::vector<std::string>> bad = {
      {}, {"x"}, {"-1"}, {"3", "f", "d", "s", "1", "2"}, {"3", "f", "z", "s", "1", "2", "3"},
      {"3", "f", "d", "q", "1", "2", "3"}, {"3", "j", "nan", "0"}, {"3", "dt", "5"}, {"3", "what"}};
  for (const auto& words : bad) {
    InputRecording r;
    std::string error;
    // The empty line has no first word, so the message must check for that before indexing.
    EXPECT_FALSE(r.ParseLine(words, error)) << (words.empty() ? "" : words[0]);
    EXPECT_FALSE(error.empty());
  }
}
