// The controls built on top of the touches every frame: the floating joystick, the look area, the
// world touch (taps and holds on the 3D view) and the buttons (interact, back).
// They are owned and updated by the InputSystem; the game reads them.
#pragma once

#include <vector>

#include "platform/input/Touch.h"

namespace tb {

// The on-screen movement stick. It appears where a finger goes down on the left half of the screen
// (outside the widgets) and follows that finger until it is lifted. Keys, a game controller or a
// script drive the same value while no finger holds it.
class FloatingJoystick {
 public:
  // Radius of the stick's travel as a fraction of the screen's shorter side.
  float radiusFraction = 0.11f;
  // Inside this fraction of the radius the value is zero; beyond it the value grows from 0 to 1.
  float deadZone = 0.1f;

  // -1..1 each: x to the right, y forward (up on the screen). Length at most 1.
  Vec2 Value() const { return value_; }
  float Horizontal() const { return value_.x; }
  float Vertical() const { return value_.y; }

  // For drawing: shown only while a finger holds it.
  bool Visible() const { return fingerId_ >= 0; }
  Vec2 Center() const { return center_; }
  Vec2 Knob() const { return knob_; }
  float RadiusPixels() const { return radiusPixels_; }
  int FingerId() const { return fingerId_; }

  // Lets go as if the finger had been lifted; the value returns to zero. The finger that held it
  // does not take it back.
  void Release();
  // A disabled joystick (its panel is hidden) ignores fingers, keys and scripts and reads zero.
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }

  // Called by the input system every frame.
  void Update(const std::vector<Touch>& touches, Vec2 screenSize, Vec2 externalValue);
  // The stick value for a finger offset (pixels, y down) from the centre, with the clamp and dead zone.
  Vec2 ValueForOffset(Vec2 offsetPixels) const;

 private:
  bool enabled_ = true;
  int fingerId_ = -1;
  Vec2 center_{0.f};
  Vec2 knob_{0.f};
  Vec2 value_{0.f};
  float radiusPixels_ = 80.f;
};

// The look area: a drag that begins on the right half of the screen (outside the widgets) turns
// the view. Only one finger drags the view at a time.
class LookArea {
 public:
  // Pixels the view was dragged this frame (y down, like the touches): the look finger's movement,
  // plus the captured mouse and a controller's right stick on desktops.
  Vec2 Delta() const { return delta_; }
  // A finger is dragging the view.
  bool Active() const { return fingerId_ >= 0; }
  int FingerId() const { return fingerId_; }
  // Something turned the view this frame or a look finger is down.
  bool IsLooking() const { return Active() || delta_ != Vec2(0.f); }

  // Stops the drag in progress; that finger does not turn the view again until it is lifted.
  void Cancel();
  // A disabled look area ignores fingers and reads zero.
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }

  // Called by the input system every frame. `claimed` is the joystick's finger (or -1).
  void Update(const std::vector<Touch>& touches, Vec2 screenSize, int claimedFinger, Vec2 extraDelta);

 private:
  bool enabled_ = true;
  int fingerId_ = -1;
  int canceledFinger_ = -1;
  Vec2 delta_{0.f};
};

// One press on the 3D view: a finger that went down outside the widgets and not on the joystick.
struct WorldPress {
  int fingerId = -1;
  Vec2 startPosition{0.f};
  Vec2 position{0.f};
  double startTime = 0.0;      // game seconds when the finger went down
  double startRealTime = 0.0;  // real seconds when the finger went down
  double endTime = 0.0;        // game seconds when it was lifted (only once ended)
  bool canceled = false;       // taken away (focus lost) rather than lifted
};

// Tracks the first such press at a time, for the taps and holds on objects.
class WorldTouch {
 public:
  // The press that went down this frame, or nullptr.
  const WorldPress* Began() const { return began_ ? &current_ : nullptr; }
  // The press held now (including the frame it began), or nullptr.
  const WorldPress* Held() const { return held_ ? &current_ : nullptr; }
  // The press lifted this frame, or nullptr.
  const WorldPress* Ended() const { return ended_ ? &last_ : nullptr; }

  void Update(const std::vector<Touch>& touches, int claimedFinger, double gameTime);

 private:
  WorldPress current_;
  WorldPress last_;
  bool held_ = false;
  bool began_ = false;
  bool ended_ = false;
};

// A control that is pressed and released (the interact control, back).
struct ControlButton {
  bool held = false;      // down now
  bool pressed = false;   // went down this frame
  bool released = false;  // went up this frame

  void Set(bool down) {
    pressed = down && !held;
    released = !down && held;
    held = down;
  }
};

}  // namespace tb
