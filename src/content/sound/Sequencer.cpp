#include "content/sound/Sequencer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "content/sound/Synth.h"

namespace tb::synth {

namespace {

// Beats to seconds, with the off-beat eighths moved late by the swing.
double SwungBeat(double beat, float swing) {
  if (swing <= 0.f) return beat;
  const double whole = std::floor(beat);
  const double frac = beat - whole;
  // Within each beat, 0 .. 0.5 stretches to 0 .. 0.5 + swing / 6 and the rest shrinks to fit.
  const double mid = 0.5 + static_cast<double>(std::clamp(swing, 0.f, 1.f)) / 6.0;
  const double warped = frac < 0.5 ? frac / 0.5 * mid : mid + (frac - 0.5) / 0.5 * (1.0 - mid);
  return whole + warped;
}

// A small room: four damped combs shared by both sides, then two all-passes per side with slightly
// different lengths to spread it. It runs at a quarter of the output rate: a room's tail has no
// highs to lose, and this is the costliest part of making a song.
class Room {
 public:
  explicit Room(int rate)
      : c0_(Len(1116, rate)), c1_(Len(1188, rate)), c2_(Len(1277, rate)), c3_(Len(1356, rate)), l0_(Len(556, rate)),
        l1_(Len(441, rate)), r0_(Len(579, rate)), r1_(Len(464, rate)) {}
  void Process(float x, float& outL, float& outR) {
    const float sum = 0.25f * (c0_.Comb(x) + c1_.Comb(x) + c2_.Comb(x) + c3_.Comb(x));
    outL = l1_.Pass(l0_.Pass(sum));
    outR = r1_.Pass(r0_.Pass(sum));
  }

 private:
  // Line lengths are given in samples at 44.1 kHz.
  static int Len(int at44k, int rate) { return std::max(1, at44k * rate / 44100); }
  class Line {
   public:
    explicit Line(int n) : buf_(static_cast<std::size_t>(n), 0.f), p_(buf_.data()), end_(buf_.data() + n) {}
    float Comb(float x) {
      const float y = *p_;
      store_ += 0.35f * (y - store_);  // damping: the room swallows the highs first
      *p_ = x + store_ * 0.8f;
      Advance();
      return y;
    }
    float Pass(float v) {
      const float b = *p_;
      *p_ = v + b * 0.5f;
      Advance();
      return b - v;
    }

   private:
    void Advance() {
      if (++p_ == end_) p_ = buf_.data();
    }
    std::vector<float> buf_;
    float* p_;
    float* end_;
    float store_ = 0.f;
  };
  Line c0_, c1_, c2_, c3_, l0_, l1_, r0_, r1_;
};

// Adds a note into the two sides and the room's send from frame `at`, wrapping past the end. The
// loops run over plain spans so the compiler can do several samples at once.
void MixNote(std::vector<float>& left, std::vector<float>& right, std::vector<float>& send,
             const std::vector<float>& note, std::size_t at, float gl, float gr, float gs) {
  const std::size_t n = left.size();
  std::size_t done = 0;
  while (done < note.size()) {
    const std::size_t count = std::min(note.size() - done, n - at);
    const float* src = note.data() + done;
    float* l = left.data() + at;
    float* r = right.data() + at;
    for (std::size_t i = 0; i < count; ++i) {
      l[i] += gl * src[i];
      r[i] += gr * src[i];
    }
    if (gs > 0.f) {
      float* s = send.data() + at;
      for (std::size_t i = 0; i < count; ++i) s[i] += gs * src[i];
    }
    done += count;
    at = 0;
  }
}

}  // namespace

std::size_t LoopFrames(const Song& song, int rate) {
  return static_cast<std::size_t>(std::llround(song.Seconds() * rate));
}

struct LoopRenderer::State {
  enum class Stage { Notes, Room, AddRoom, Peak, Output, Done };
  Song song;
  int rate;
  float peak;
  std::size_t frames;
  double spb;
  Stage stage = Stage::Notes;
  std::size_t next = 0;  // the note, coarse room frame or output frame to go on from
  std::vector<float> left, right, send;
  std::map<std::tuple<int, int, long>, std::vector<float>> rendered;
  // The room, run on every fourth frame.
  static constexpr std::size_t kStep = 4;
  std::unique_ptr<Room> room;
  std::size_t coarse = 0;
  std::vector<float> wetL, wetR;
  float loudest = 0.f;
  std::vector<float> out;

  float RoomInput(std::size_t c) const {
    const float* p = send.data() + c * kStep;
    return 0.25f * (p[0] + p[1] + p[2] + p[3]);
  }

  // Mixes notes until about `budget` samples of work are done (a rendered sample counts as eight
  // mixed ones).
  void MixNotes(std::size_t budget) {
    std::size_t work = 0;
    for (; next < song.notes.size() && work < budget; ++next) {
      const Note& n = song.notes[next];
      if (n.instrument < 0 || n.instrument >= static_cast<int>(song.instruments.size())) continue;
      const Instrument& inst = song.instruments[static_cast<std::size_t>(n.instrument)];
      if (!inst.render) continue;
      const double start = SwungBeat(n.beat, song.swing) * spb;
      const double stop = SwungBeat(n.beat + n.length, song.swing) * spb;
      const long heldMs = std::lround(std::max(0.01, stop - start) * 1000.0);
      const int cents = static_cast<int>(std::lround(n.pitch * 100.f));
      // A note of one instrument, pitch and length sounds the same every time: render it once.
      auto key = std::make_tuple(n.instrument, cents, heldMs);
      auto it = rendered.find(key);
      if (it == rendered.end()) {
        const float hz = inst.pitched ? MidiToHz(n.pitch) : n.pitch;
        it = rendered.emplace(key, inst.render(hz, static_cast<float>(heldMs) / 1000.f, rate)).first;
        work += 8 * it->second.size();
      }
      work += it->second.size();
      const float pan = std::clamp(inst.pan + n.pan, -1.f, 1.f);
      const float g = inst.gain * std::clamp(n.velocity, 0.f, 1.f);
      const std::size_t at = static_cast<std::size_t>(std::llround(start * rate)) % frames;
      MixNote(left, right, send, it->second, at, g * std::min(1.f, 1.f - pan), g * std::min(1.f, 1.f + pan),
              g * inst.reverbSend);
    }
    if (next >= song.notes.size()) {
      rendered.clear();
      next = 0;
      stage = song.room > 0.f && frames >= 8 * kStep ? Stage::Room : Stage::Peak;
    }
  }

  void RunRoom(std::size_t count) {
    if (!room) {
      // Run it over the loop's last seconds first, so what rings at the end rings on at the start.
      room = std::make_unique<Room>(rate / static_cast<int>(kStep));
      coarse = frames / kStep;
      const std::size_t warm = std::min(coarse, static_cast<std::size_t>(3 * rate) / kStep);
      float l, r;
      for (std::size_t c = coarse - warm; c < coarse; ++c) room->Process(RoomInput(c), l, r);
      wetL.assign(coarse + 1, 0.f);
      wetR.assign(coarse + 1, 0.f);
    }
    const std::size_t end = std::min(coarse, next + count);
    for (; next < end; ++next) room->Process(RoomInput(next), wetL[next], wetR[next]);
    if (next < coarse) return;
    wetL[coarse] = wetL[0];
    wetR[coarse] = wetR[0];
    room.reset();
    std::vector<float>().swap(send);
    next = 0;
    stage = Stage::AddRoom;
  }

  // Straight lines between the room's frames, added to both sides.
  void AddRoom(std::size_t count) {
    const std::size_t end = std::min(frames, next + count);
    for (std::size_t i = next; i < end; ++i) {
      const std::size_t c = std::min(coarse - 1, i / kStep);
      const float f = std::min(1.f, static_cast<float>(i - c * kStep) / static_cast<float>(kStep));
      left[i] += song.room * (wetL[c] + (wetL[c + 1] - wetL[c]) * f);
      right[i] += song.room * (wetR[c] + (wetR[c + 1] - wetR[c]) * f);
    }
    next = end;
    if (next < frames) return;
    std::vector<float>().swap(wetL);
    std::vector<float>().swap(wetR);
    next = 0;
    stage = Stage::Peak;
  }

  void FindPeak(std::size_t count) {
    const std::size_t end = std::min(frames, next + count);
    for (; next < end; ++next) loudest = std::max(loudest, std::max(std::abs(left[next]), std::abs(right[next])));
    if (next < frames) return;
    out.resize(frames * 2);
    next = 0;
    stage = Stage::Output;
  }

  void Output(std::size_t count) {
    // Level it, then round off the loudest peaks a little (memoryless, so the loop stays seamless).
    const float level = loudest > 1e-9f ? 1.f / loudest : 0.f;
    const float drive = 1.2f, norm = peak / SoftClip(drive);
    const std::size_t end = std::min(frames, next + count);
    for (; next < end; ++next) {
      out[next * 2] = norm * SoftClip(drive * level * left[next]);
      out[next * 2 + 1] = norm * SoftClip(drive * level * right[next]);
    }
    if (next < frames) return;
    std::vector<float>().swap(left);
    std::vector<float>().swap(right);
    stage = Stage::Done;
  }
};

LoopRenderer::LoopRenderer(Song song, int rate, float peak) : s_(std::make_unique<State>()) {
  s_->rate = std::max(1000, rate);
  s_->peak = peak;
  s_->frames = LoopFrames(song, s_->rate);
  s_->spb = song.SecondsPerBeat();
  s_->song = std::move(song);
  if (s_->frames == 0) {
    s_->stage = State::Stage::Done;
    return;
  }
  s_->left.assign(s_->frames, 0.f);
  s_->right.assign(s_->frames, 0.f);
  s_->send.assign(s_->frames, 0.f);
}

LoopRenderer::~LoopRenderer() = default;

bool LoopRenderer::Step() {
  const DenormalGuard fast;
  // Each slice is a few milliseconds: a handful of notes, or a stretch of the room or the output.
  switch (s_->stage) {
    case State::Stage::Notes: s_->MixNotes(2u << 20); break;
    case State::Stage::Room: s_->RunRoom(96 * 1024); break;
    case State::Stage::AddRoom: s_->AddRoom(1 << 19); break;
    case State::Stage::Peak: s_->FindPeak(1 << 20); break;
    case State::Stage::Output: s_->Output(1 << 19); break;
    case State::Stage::Done: break;
  }
  return s_->stage == State::Stage::Done;
}

std::vector<float> LoopRenderer::Finish() {
  while (!Step()) {
  }
  return std::move(s_->out);
}

std::vector<float> RenderLoop(const Song& song, int rate, float peak) { return LoopRenderer(song, rate, peak).Finish(); }

}  // namespace tb::synth
