// Input played from a queue: fingers going down, moving and lifting at chosen points and times,
// a joystick value held for a while, and the interact control tapped or held. Tests and the script
// runner drive the game through it; the input system turns it into the same touches and control
// values as a real finger, key or controller.
//
// Fingers: the steps queue up one after another. Down/Move/Up happen on the input frame the queue
// reaches them; Frames and Seconds let frames pass with the fingers where they are. A new finger never
// goes down on the same frame as another scripted finger is lifted (it waits one frame), so every
// press shows as its own began..ended sequence. Seconds are game time.
// The joystick and the interact control each run on their own, alongside the fingers.
#pragma once

#include <deque>
#include <optional>

#include "platform/core/Math.h"

namespace tb {

class ScriptedInput {
 public:
  // Finger steps. Down returns a handle for the finger's later Move and Up.
  int Down(Vec2 position);
  void Move(int finger, Vec2 position);
  void Up(int finger);
  void Frames(int count);
  void Seconds(float seconds);

  // Gestures made of the steps above.
  void Tap(Vec2 position);                         // down, then up on the next frame
  void Press(Vec2 position, float seconds);        // down, held `seconds`, then up
  void Drag(Vec2 from, Vec2 delta, int frames);    // down, `frames` equal moves (one a frame), up

  // Drives the joystick with `value` (x right, y forward) for `seconds` of game time, then zero.
  void SetJoystick(Vec2 value, float seconds);
  // The interact control: down for one frame, or held for `seconds` of game time.
  void TapInteract();
  void HoldInteract(float seconds);

  bool FingersIdle() const { return steps_.empty(); }
  bool JoystickIdle() const { return !joystick_; }
  bool InteractIdle() const { return !interact_; }
  bool Idle() const { return FingersIdle() && JoystickIdle() && InteractIdle(); }
  // Drops everything queued; fingers that are down are lifted on the next frame.
  void Clear();

  // Called by the input system once a frame ------------------------------------------------------
  struct FingerEvent {
    enum Kind { Down, Move, Up } kind;
    int finger;
    Vec2 position;
  };
  // Runs this frame's finger steps and appends their events; advances the joystick and interact
  // timers by this frame's game time.
  void Tick(float gameDelta, std::deque<FingerEvent>& out);
  // This frame's joystick value (nullopt when the script does not drive it) and interact state.
  std::optional<Vec2> JoystickValue() const { return joystickValue_; }
  bool InteractHeld() const { return interactHeld_; }

 private:
  struct Step {
    enum Kind { Down, Move, Up, Frames, Seconds } kind;
    int finger = 0;
    Vec2 position{0.f};
    int frames = 0;
    double seconds = 0.0;
  };
  struct Timed {
    Vec2 value{0.f};
    double seconds = 0.0;
    double elapsed = 0.0;
    bool started = false;
  };

  std::deque<Step> steps_;
  std::deque<int> downFingers_;  // fingers down now, for Clear
  int nextFinger_ = 1;
  bool waitStarted_ = false;
  double waitElapsed_ = 0.0;
  int waitFrames_ = 0;

  std::optional<Timed> joystick_;
  std::optional<Vec2> joystickValue_;
  std::optional<Timed> interact_;  // seconds < 0: a one-frame tap
  bool interactHeld_ = false;
};

}  // namespace tb
