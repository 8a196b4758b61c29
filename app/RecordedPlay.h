// RecordedPlay: --record FILE and the replay of such a file through --script.
//
// A recording is a script: its first line names the run it came from, then one `input` line per
// frame that had input (InputRecording.h), then `end N`, the number of frames the run lasted:
//   recording seed 7 fixed-dt 0.0500000007 size 1280x720 catalogue default hash 9f3c...
//   input 41 f d s 1 640 360
//   input 42 f u s 1 640 360
//   at 300 teleport -4.2 -2.1 0 -58
//   end 5210
// `at FRAME COMMAND...` replays a script command that changes the game without input (teleport,
// scan, takePayment, operateSign, ...) on the frame it ran.
// Replayed with `tillbrook --headless --script FILE`, the run takes the recording's seed, frame
// time and screen size, refuses another catalogue, ignores live input and quits after the same
// number of frames, so it ends with the same saved game.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/input/InputRecording.h"

namespace tb {

class ScriptSystem;
class World;

struct RecordingHeader {
  std::uint64_t seed = 0;
  std::optional<float> fixedDt;  // none: every input line carries its frame's time
  int width = 1280;
  int height = 720;
  std::string catalogue = "default";  // the --catalogue of the run, or "default"
  std::string hash;                   // of the catalogue file's bytes
};

// The header of the script at `path` when it is a recording; nullopt when it is a plain script.
// False in `ok` (with `error`) when it is a recording whose header cannot be read.
std::optional<RecordingHeader> ReadRecordingHeader(const std::string& path, bool& ok, std::string& error);

// FNV-1a over the file's bytes, as 16 hex digits ("" when it cannot be read).
std::string FileHash(const std::string& path);

class RecordedPlay {
 public:
  // Recording: checks that `path` can be written (false with `error`).
  bool StartRecording(const std::string& path, RecordingHeader header, std::string& error);
  InputRecording* Recording() { return recording_.get(); }
  // A script command that changes the game without input, started on `frame`.
  void RecordCommand(std::int64_t frame, const std::vector<std::string>& words);
  // Writes the recording of a run that lasted `frames` frames.
  bool WriteRecording(std::int64_t frames, std::string& error) const;

  // Replay: the recording's commands for the script (recording, input, end).
  void StartReplay(ScriptSystem& script);
  const InputRecording* Replay() const { return replay_.get(); }
  // The recorded time of `frame`, when the recording has one.
  std::optional<float> ReplayDt(std::int64_t frame) const;

 private:
  std::string path_;
  RecordingHeader header_;
  std::unique_ptr<InputRecording> recording_;
  std::vector<std::pair<std::int64_t, std::vector<std::string>>> commands_recorded_;
  std::unique_ptr<InputRecording> replay_;
  std::vector<Subscription> commands_;
};

}  // namespace tb
