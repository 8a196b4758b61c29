/*
 * Writes a played run as a script and feeds such a script back so that the run repeats. While
 * recording, frame inputs and started commands are gathered in memory, and WriteRecording puts
 * them out at the end as a header, input lines, at lines and an end line. For a replay,
 * ReadRecordingHeader reads the header before the world exists, and StartReplay registers the
 * commands those lines use. FileHash ties a recording to the catalogue it was made with.
 */
#include "RecordedPlay.h"

#include <any>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/World.h"
#include "platform/script/ScriptSystem.h"

namespace tb {

namespace {

// Nine significant digits bring a float back to exactly the same value: 1/60 is written as
// 0.0166666675.
std::string Num(float v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", double(v));
  return buf;
}

// A word as the script reader reads it back: quoted when it holds spaces, quotes or a #.
std::string Word(const std::string& w) {
  if (!w.empty() && w.find_first_of(" \t\"\\#") == std::string::npos) return w;
  std::string out = "\"";
  for (char c : w) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The running state of a replayed command.
struct Replayed {
  std::vector<std::string> args;
  ActionHandler handler;
  std::unique_ptr<ActionContext> ctx;
};

}  // namespace

void RecordedPlay::RecordCommand(std::int64_t frame, const std::vector<std::string>& words) {
  if (!recording_ || words.empty()) return;
  const std::string& name = words.front();
  // These names make up the recording's own lines; kept as commands they would be written a second
  // time, inside at lines.
  if (name == "recording" || name == "input" || name == "at" || name == "end") return;
  commands_recorded_.emplace_back(frame, words);
}

// Mixes in each byte by an exclusive or and a multiplication that wraps at 64 bits, and gives 16
// hex digits. The result is empty when the file cannot be opened.
std::string FileHash(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::uint64_t h = 1469598103934665603ull;
  char buf[65536];
  // The last block may be short: read then fails, but gcount tells how much came. 70000 bytes are
  // handled as 65536 and 4464.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      h ^= static_cast<unsigned char>(buf[i]);
      h *= 1099511628211ull;
    }
  }
  char out[24];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

// There are three outcomes: a header; nothing with ok true, for a script that is no recording;
// nothing with ok false, for a broken header. The first line that holds words decides.
std::optional<RecordingHeader> ReadRecordingHeader(const std::string& path, bool& ok, std::string& error) {
  ok = true;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (in && std::getline(in, line)) {
    std::vector<std::string> words;
    std::string splitError;
    if (!SplitScriptLine(line, words, splitError)) return std::nullopt;  // the script runner reports it
    if (words.empty()) continue;
    if (words[0] != "recording") return std::nullopt;
    RecordingHeader h;
    bool seen = false;
    for (std::size_t i = 1; i + 1 < words.size(); i += 2) {
      const std::string& key = words[i];
      const std::string& value = words[i + 1];
      char* end = nullptr;
      errno = 0;
      if (key == "seed") {
        h.seed = std::strtoull(value.c_str(), &end, 10);
        seen = end && !*end && errno == 0;
        if (!seen) break;
      } else if (key == "fixed-dt") {
        const float dt = std::strtof(value.c_str(), &end);
        if (!end || *end || !(dt > 0.f && dt <= 1.f)) {
          seen = false;
          break;
        }
        h.fixedDt = dt;
      } else if (key == "size") {
        if (std::sscanf(value.c_str(), "%dx%d", &h.width, &h.height) != 2 || h.width < 320 || h.height < 240 ||
            h.width > 16384 || h.height > 16384) {
          seen = false;
          break;
        }
      } else if (key == "catalogue") {
        h.catalogue = value;
      } else if (key == "hash") {
        h.hash = value;
      }
    }
    // The line recording seed 7 size 1280x720 has five words, so an even count means a key without
    // its value. Only a good seed sets seen, so a header without one is refused.
    if (!seen || (words.size() % 2) == 0) {
      ok = false;
      error = path + ": the recording's first line cannot be read";
      return std::nullopt;
    }
    return h;
  }
  return std::nullopt;
}

bool RecordedPlay::StartRecording(const std::string& path, RecordingHeader header, std::string& error) {
  // Append mode tests the path without emptying an existing file; its contents are replaced only
  // in WriteRecording.
  std::ofstream probe(path, std::ios::binary | std::ios::app);
  if (!probe) {
    error = "cannot write the recording " + path + ": " + std::strerror(errno);
    return false;
  }
  path_ = path;
  header_ = std::move(header);
  recording_ = std::make_unique<InputRecording>();
  return true;
}

bool RecordedPlay::WriteRecording(std::int64_t frames, std::string& error) const {
  if (!recording_) return true;
  std::ostringstream out;
  out << "recording seed " << header_.seed;
  if (header_.fixedDt) out << " fixed-dt " << Num(*header_.fixedDt);
  out << " size " << header_.width << 'x' << header_.height << " catalogue \"" << header_.catalogue << "\" hash "
      << header_.hash << '\n';
  // The count is also the first frame number left out: with 600, frame 599 is the last that can be
  // written.
  for (const auto& [frame, record] : recording_->Frames())
    if (!record.Empty() && frame < frames) out << InputRecording::Line(frame, record) << '\n';
  for (const auto& [frame, words] : commands_recorded_) {
    if (frame >= frames) continue;
    out << "at " << frame;
    for (const std::string& w : words) out << ' ' << Word(w);
    out << '\n';
  }
  out << "end " << frames << '\n';
  std::ofstream file(path_, std::ios::binary | std::ios::trunc);
  const std::string text = out.str();
  file.write(text.data(), std::streamsize(text.size()));
  // Buffered bytes must be handed over before the test below, or a full disk could go unnoticed.
  file.flush();
  if (!file) {
    error = "cannot write the recording " + path_;
    return false;
  }
  return true;
}

void RecordedPlay::StartReplay(ScriptSystem& script) {
  replay_ = std::make_unique<InputRecording>();
  ScriptRegistry& reg = script.Registry();
  // The header was read before the world was made; here it only has to be passed.
  commands_.push_back(reg.RegisterAction("recording", [](ActionContext&) { return ActionStatus::Done; }));
  commands_.push_back(reg.RegisterAction("input", [this](ActionContext& ctx) {
    std::string error;
    if (!replay_->ParseLine(ctx.args, error)) return ctx.Fail(error);
    return ActionStatus::Done;
  }));
  // at FRAME COMMAND ARGS...: the command, started on that frame and run as long as it runs.
  commands_.push_back(reg.RegisterAction("at", [&reg](ActionContext& ctx) {
    char* endp = nullptr;
    const long long frame = ctx.args.size() >= 2 ? std::strtoll(ctx.args[0].c_str(), &endp, 10) : -1;
    if (frame < 0 || !endp || *endp) return ctx.Fail("usage: at FRAME COMMAND [ARGS...]");
    const std::int64_t now = ctx.world.time().frameCount;
    // For at 120 the state stays empty up to frame 119 and the command starts on 120. A first look
    // on 121 fails, since a late start would no longer match the recording.
    if (!ctx.state.has_value()) {
      if (now < frame) return ActionStatus::Continue;
      if (now > frame) return ctx.Fail("at: frame " + ctx.args[0] + " has passed (the replay went another way)");
      const ActionHandler* handler = reg.FindAction(ctx.args[1]);
      if (!handler) return ctx.Fail("at: unknown command " + ctx.args[1]);
      // std::any holds only copyable values. The shared pointer is copyable although the context
      // inside is not, and each later frame finds the same running command through it.
      auto run = std::make_shared<Replayed>();
      run->args.assign(ctx.args.begin() + 2, ctx.args.end());
      run->handler = *handler;
      run->ctx = std::make_unique<ActionContext>(ActionContext{ctx.world, ctx.input, run->args, 0, 0.0, {}, {}});
      ctx.state = run;
    }
    auto run = std::any_cast<std::shared_ptr<Replayed>>(ctx.state);
    const ActionStatus status = run->handler(*run->ctx);
    if (status == ActionStatus::Failed) return ctx.Fail(ctx.args[1] + ": " + run->ctx->error);
    if (status == ActionStatus::Continue) {
      ++run->ctx->frame;
      const float dt = ctx.world.time().deltaTime;
      if (std::isfinite(dt) && dt > 0.f) run->ctx->elapsed += dt;
    }
    return status;
  }));
  // end N: the recorded run lasted N frames; the replay quits after as many.
  commands_.push_back(reg.RegisterAction("end", [](ActionContext& ctx) {
    char* endp = nullptr;
    const long long n = ctx.args.size() == 1 ? std::strtoll(ctx.args[0].c_str(), &endp, 10) : -1;
    if (n < 1 || !endp || *endp) return ctx.Fail("usage: end FRAMES");
    // With end 600 this is done when the frame counter shows 599, which is the 600th frame
    // counting from 0.
    return ctx.world.time().frameCount + 1 >= n ? ActionStatus::Done : ActionStatus::Continue;
  }));
}

std::optional<float> RecordedPlay::ReplayDt(std::int64_t frame) const {
  // No value sends NextFrameSeconds on to its other sources, both when nothing is replayed and
  // when the frame has no length of its own.
  if (!replay_) return std::nullopt;
  const RecordedFrame* r = replay_->Find(frame);
  return r ? r->dt : std::nullopt;
}

}  // namespace tb
