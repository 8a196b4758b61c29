/*
 * Plays queued finger steps and two independent timers, one for the joystick and one for the
 * interact control, as per-frame input. The gesture methods only queue steps; Tick runs them from
 * the front until a wait still has time left, a new press has to be held back, or the queue is
 * empty. Finger events are appended to the caller's deque, while joystick and interact results
 * stay in members until the next Tick.
 */
#include "platform/input/ScriptedInput.h"

#include <algorithm>
#include <cmath>

namespace tb {

namespace {
// Absorbs float rounding in summed frame times: three ticks of 0.1f fall about 7e-9 short of 0.3f,
// and without this slack the wait would last a fourth frame.
constexpr double kTimeEpsilon = 1e-6;

double SafeSeconds(float s) { return std::isfinite(s) && s > 0.f ? s : 0.0; }
Vec2 SafePoint(Vec2 p) { return (std::isfinite(p.x) && std::isfinite(p.y)) ? p : Vec2(0.f); }
}  // namespace

int ScriptedInput::Down(Vec2 position) {
  const int finger = nextFinger_++;
  steps_.push_back({Step::Down, finger, SafePoint(position)});
  return finger;
}

void ScriptedInput::Move(int finger, Vec2 position) { steps_.push_back({Step::Move, finger, SafePoint(position)}); }

void ScriptedInput::Up(int finger) { steps_.push_back({Step::Up, finger}); }

void ScriptedInput::Frames(int count) {
  if (count > 0) steps_.push_back({Step::Frames, 0, Vec2(0.f), count});
}

void ScriptedInput::Seconds(float seconds) {
  if (SafeSeconds(seconds) > 0.0) steps_.push_back({Step::Seconds, 0, Vec2(0.f), 0, SafeSeconds(seconds)});
}

void ScriptedInput::Tap(Vec2 position) {
  const int f = Down(position);
  Frames(1);
  Up(f);
}

void ScriptedInput::Press(Vec2 position, float seconds) {
  const int f = Down(position);
  if (SafeSeconds(seconds) > 0.0) Seconds(seconds);
  else Frames(1);
  Up(f);
}

void ScriptedInput::Drag(Vec2 from, Vec2 delta, int frames) {
  frames = std::max(frames, 1);
  from = SafePoint(from);
  delta = SafePoint(delta);
  const int f = Down(from);
  // With frames = 2 the finger goes down on one tick, has moved half of delta on the second and
  // all of it on the third, and lifts on the fourth.
  for (int i = 1; i <= frames; ++i) {
    Frames(1);
    Move(f, from + delta * (float(i) / float(frames)));
  }
  Frames(1);
  Up(f);
}

void ScriptedInput::SetJoystick(Vec2 value, float seconds) {
  joystick_ = Timed{SafePoint(value), SafeSeconds(seconds)};
}

void ScriptedInput::TapInteract() { interact_ = Timed{Vec2(0.f), -1.0}; }

void ScriptedInput::HoldInteract(float seconds) { interact_ = Timed{Vec2(0.f), SafeSeconds(seconds)}; }

void ScriptedInput::Clear() {
  steps_.clear();
  waitStarted_ = false;
  // downFingers_ is trimmed only when Tick runs the Up, so a second Clear before then queues the
  // lift again instead of losing it.
  for (int f : downFingers_) steps_.push_back({Step::Up, f});
  joystick_.reset();
  interact_.reset();
}

void ScriptedInput::Tick(float gameDelta, std::deque<FingerEvent>& out) {
  const double dt = std::isfinite(gameDelta) && gameDelta > 0.f ? gameDelta : 0.0;

  // Fingers.
  bool liftedThisFrame = false;
  while (!steps_.empty()) {
    Step& s = steps_.front();
    if (s.kind == Step::Frames || s.kind == Step::Seconds) {
      if (!waitStarted_) {
        waitStarted_ = true;
        waitElapsed_ = 0.0;
        waitFrames_ = 0;
      }
      // Tested before this frame is counted, so Frames(1) ends on the next tick; time beyond a
      // wait's end is not carried into the following one.
      const bool done = s.kind == Step::Frames ? waitFrames_ >= s.frames : waitElapsed_ + kTimeEpsilon >= s.seconds;
      if (!done) {
        // This frame passes inside the wait.
        ++waitFrames_;
        waitElapsed_ += dt;
        break;
      }
      waitStarted_ = false;
      steps_.pop_front();
      continue;
    }
    if (s.kind == Step::Down && liftedThisFrame) break;  // the next frame
    if (s.kind == Step::Down) {
      downFingers_.push_back(s.finger);
      out.push_back({FingerEvent::Down, s.finger, s.position});
    } else if (s.kind == Step::Move) {
      out.push_back({FingerEvent::Move, s.finger, s.position});
    } else {
      std::erase(downFingers_, s.finger);
      out.push_back({FingerEvent::Up, s.finger, Vec2(0.f)});
      liftedThisFrame = true;
    }
    steps_.pop_front();
  }

  // Joystick: held for its seconds, counting the frames it has been applied.
  joystickValue_.reset();
  if (joystick_) {
    if (joystick_->elapsed + kTimeEpsilon >= joystick_->seconds) {
      joystick_.reset();
    } else {
      joystickValue_ = joystick_->value;
      joystick_->elapsed += dt;
    }
  }

  // Interact control.
  interactHeld_ = false;
  if (interact_) {
    if (interact_->seconds < 0.0) {  // a tap: down for exactly one frame
      if (!interact_->started) {
        interact_->started = true;
        interactHeld_ = true;
      } else {
        interact_.reset();
      }
    } else if (interact_->elapsed + kTimeEpsilon >= interact_->seconds && interact_->started) {
      // Requiring started gives even a hold of zero seconds one held frame, whereas a joystick
      // value of zero seconds is dropped unapplied.
      interact_.reset();
    } else {
      interact_->started = true;
      interactHeld_ = true;
      interact_->elapsed += dt;
    }
  }
}

}  // namespace tb
