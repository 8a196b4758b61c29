// InputRecording: the player's input frame by frame, as the input system saw it where all its
// sources (SDL fingers, the mouse, the scripted source, keys and controller) meet: the finger
// events that arrived on each frame and the frame's joystick, look, interact and back values.
// Recorded on one run and replayed on another with the same seed and frame times, it drives the
// game to the same state.
//
// Text form, one line a frame that had any input (written by Line(), read by ParseLine()):
//   input FRAME [f KIND SOURCE INDEX X Y]... [j X Y] [l X Y] [i] [b] [dt SECONDS]
// KIND is d (down), m (move), u (up) or c (cancel); SOURCE m (mouse), t (touch) or s (scripted);
// X, Y and SECONDS are written so that they read back to the same float; "-" for no position.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace tb {

struct RecordedFinger {
  enum Kind { Down, Move, Up, Cancel } kind = Down;
  char source = 's';      // 'm' mouse, 't' touch, 's' scripted
  std::int64_t index = 0; // which finger of that source
  Vec2 position{0.f};
  bool hasPosition = true;
};

struct RecordedFrame {
  std::vector<RecordedFinger> fingers;
  Vec2 joystick{0.f};  // the joystick's external value (keys, stick, scripted)
  Vec2 look{0.f};      // the look's extra turn (captured mouse, stick)
  bool interact = false;
  bool back = false;
  std::optional<float> dt;  // the frame's time, when the run had no fixed frame time

  bool Empty() const { return fingers.empty() && joystick == Vec2(0.f) && look == Vec2(0.f) && !interact && !back && !dt; }
};

class InputRecording {
 public:
  // This frame's record (created on first use).
  RecordedFrame& At(std::int64_t frame) { return frames_[frame]; }
  // The frame's record, or nullptr when it had no input.
  const RecordedFrame* Find(std::int64_t frame) const;
  const std::map<std::int64_t, RecordedFrame>& Frames() const { return frames_; }
  void Clear() { frames_.clear(); }

  // One frame as a text line (without a newline).
  static std::string Line(std::int64_t frame, const RecordedFrame& record);
  // Reads the words after "input"; false with `error` set when they are malformed.
  bool ParseLine(const std::vector<std::string>& words, std::string& error);

 private:
  std::map<std::int64_t, RecordedFrame> frames_;
};

}  // namespace tb
