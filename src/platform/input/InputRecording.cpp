/*
 * Keeps input records in a map keyed by frame number and converts them to and from a line of text.
 * Line writes the leading word "input", while ParseLine expects the words after it, already split,
 * starting with the frame number. The two must be changed together: each tag that Line writes has
 * a branch in ParseLine that knows how many values follow it.
 */
#include "platform/input/InputRecording.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tb {

namespace {

// Nine significant digits tell any two different floats apart, where six would merge close
// neighbours.
std::string Num(float v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", double(v));
  return buf;
}

// Leaves out unchanged unless the whole string is one finite number in range.
bool ReadFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtof sets errno on a range error but does not reset it on success, so it is cleared first.
  // The later test of *end requires the number to fill the string: "1.5x" is refused, not read as
  // 1.5.
  errno = 0;
  const float v = std::strtof(s.c_str(), &end);
  if (!end || *end || errno == ERANGE || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool ReadInt(const std::string& s, std::int64_t& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (!end || *end || errno == ERANGE) return false;
  out = v;
  return true;
}

}  // namespace

const RecordedFrame* InputRecording::Find(std::int64_t frame) const {
  auto it = frames_.find(frame);
  return it == frames_.end() ? nullptr : &it->second;
}

std::string InputRecording::Line(std::int64_t frame, const RecordedFrame& r) {
  std::string out = "input " + std::to_string(frame);
  for (const RecordedFinger& f : r.fingers) {
    const char kind = f.kind == RecordedFinger::Down ? 'd' : f.kind == RecordedFinger::Move ? 'm' : f.kind == RecordedFinger::Up ? 'u' : 'c';
    out += std::string(" f ") + kind + ' ' + f.source + ' ' + std::to_string(f.index) + ' ';
    out += f.hasPosition ? Num(f.position.x) + ' ' + Num(f.position.y) : std::string("- -");
  }
  // Fields at their default are left out; a record read back starts from the same defaults, so a
  // missing field means zero or not pressed.
  if (r.joystick != Vec2(0.f)) out += " j " + Num(r.joystick.x) + ' ' + Num(r.joystick.y);
  if (r.look != Vec2(0.f)) out += " l " + Num(r.look.x) + ' ' + Num(r.look.y);
  if (r.interact) out += " i";
  if (r.back) out += " b";
  if (r.dt) out += " dt " + Num(*r.dt);
  return out;
}

bool InputRecording::ParseLine(const std::vector<std::string>& w, std::string& error) {
  std::int64_t frame = 0;
  if (w.empty() || !ReadInt(w[0], frame) || frame < 0) {
    error = "input: needs a frame number";
    return false;
  }
  // Lines for the same frame add up: finger events are appended in order, while a later j, l or dt
  // replaces the earlier one.
  RecordedFrame& r = frames_[frame];
  for (std::size_t i = 1; i < w.size();) {
    const std::string& tag = w[i];
    auto need = [&](std::size_t n) {
      // i is at the tag, so the last value is at i + n and must lie inside the vector. An f at
      // index 1 needs index 6 to exist, so at least seven words.
      if (i + n < w.size()) return true;
      error = "input: '" + tag + "' needs " + std::to_string(n) + " values";
      return false;
    };
    if (tag == "f") {
      if (!need(5)) return false;
      RecordedFinger f;
      const std::string& k = w[i + 1];
      if (k == "d") f.kind = RecordedFinger::Down;
      else if (k == "m") f.kind = RecordedFinger::Move;
      else if (k == "u") f.kind = RecordedFinger::Up;
      else if (k == "c") f.kind = RecordedFinger::Cancel;
      else return error = "input: unknown finger event '" + k + "'", false;
      const std::string& src = w[i + 2];
      if (src != "m" && src != "t" && src != "s") return error = "input: unknown source '" + src + "'", false;
      f.source = src[0];
      if (!ReadInt(w[i + 3], f.index)) return error = "input: bad finger '" + w[i + 3] + "'", false;
      if (w[i + 4] == "-" && w[i + 5] == "-") {
        f.hasPosition = false;
      } else if (!ReadFloat(w[i + 4], f.position.x) || !ReadFloat(w[i + 5], f.position.y)) {
        return error = "input: bad position", false;
      }
      r.fingers.push_back(f);
      i += 6;
    } else if (tag == "j" || tag == "l") {
      if (!need(2)) return false;
      Vec2& v = tag == "j" ? r.joystick : r.look;
      if (!ReadFloat(w[i + 1], v.x) || !ReadFloat(w[i + 2], v.y)) return error = "input: bad value after '" + tag + "'", false;
      i += 3;
    } else if (tag == "i") {
      r.interact = true;
      ++i;
    } else if (tag == "b") {
      r.back = true;
      ++i;
    } else if (tag == "dt") {
      if (!need(1)) return false;
      float dt = 0.f;
      if (!ReadFloat(w[i + 1], dt) || dt < 0.f || dt > 1.f) return error = "input: bad frame time", false;
      r.dt = dt;
      i += 2;
    } else {
      error = "input: unknown field '" + tag + "'";
      return false;
    }
  }
  return true;
}

}  // namespace tb
