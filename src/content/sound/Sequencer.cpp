#include "content/sound/Sequencer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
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

// One note of a song placed in its loop: the instrument that plays it, the key its sound is kept
// under (a note of one instrument, pitch and length sounds the same every time), the pitch and held
// time to render it with, where in the loop it starts and its gains to the left, right and room.
// Made the same way for the whole track and for the stream, so both give the same samples.
struct PlacedNote {
  const Instrument* inst = nullptr;
  std::tuple<int, int, long> key;
  float hz = 0.f;
  long heldMs = 0;
  std::size_t at = 0;
  float gl = 0.f, gr = 0.f, gs = 0.f;
};

// None for a note whose instrument is missing or plays nothing. `frames` is the loop's length (> 0).
std::optional<PlacedNote> PlaceNote(const Song& song, const Note& n, double spb, int rate, std::size_t frames) {
  if (n.instrument < 0 || n.instrument >= static_cast<int>(song.instruments.size())) return std::nullopt;
  const Instrument& inst = song.instruments[static_cast<std::size_t>(n.instrument)];
  if (!inst.render) return std::nullopt;
  PlacedNote p;
  p.inst = &inst;
  const double start = SwungBeat(n.beat, song.swing) * spb;
  const double stop = SwungBeat(n.beat + n.length, song.swing) * spb;
  p.heldMs = std::lround(std::max(0.01, stop - start) * 1000.0);
  p.key = std::make_tuple(n.instrument, static_cast<int>(std::lround(n.pitch * 100.f)), p.heldMs);
  p.hz = inst.pitched ? MidiToHz(n.pitch) : n.pitch;
  p.at = static_cast<std::size_t>(std::llround(start * rate)) % frames;
  const float pan = std::clamp(inst.pan + n.pan, -1.f, 1.f);
  const float g = inst.gain * std::clamp(n.velocity, 0.f, 1.f);
  p.gl = g * std::min(1.f, 1.f - pan);
  p.gr = g * std::min(1.f, 1.f + pan);
  p.gs = g * inst.reverbSend;
  return p;
}

// A small room: four damped combs shared by both sides, then two all-passes per side with slightly
// different lengths to spread it. It runs at a quarter of the output rate: a room's tail has no
// highs to lose, and this is the costliest part of making a song.
class Room {
 public:
  explicit Room(int rate)
      : c0_(Len(1116, rate)), c1_(Len(1188, rate)), c2_(Len(1277, rate)), c3_(Len(1356, rate)), l0_(Len(556, rate)),
        l1_(Len(441, rate)), r0_(Len(579, rate)), r1_(Len(464, rate)) {}
  std::size_t bytes() const {
    return c0_.bytes() + c1_.bytes() + c2_.bytes() + c3_.bytes() + l0_.bytes() + l1_.bytes() + r0_.bytes() + r1_.bytes();
  }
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
    // A copy goes on exactly where the original is (a stream starts every loop from the same room).
    Line(const Line& o) : buf_(o.buf_), p_(buf_.data() + (o.p_ - o.buf_.data())), end_(buf_.data() + buf_.size()), store_(o.store_) {}
    Line& operator=(const Line& o) {
      if (this != &o) {
        buf_ = o.buf_;
        p_ = buf_.data() + (o.p_ - o.buf_.data());
        end_ = buf_.data() + buf_.size();
        store_ = o.store_;
      }
      return *this;
    }
    std::size_t bytes() const { return buf_.size() * sizeof(float); }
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
      const std::optional<PlacedNote> note = PlaceNote(song, song.notes[next], spb, rate, frames);
      if (!note) continue;
      auto it = rendered.find(note->key);
      if (it == rendered.end()) {
        it = rendered.emplace(note->key, note->inst->render(note->hz, static_cast<float>(note->heldMs) / 1000.f, rate)).first;
        work += 8 * it->second.size();
      }
      work += it->second.size();
      MixNote(left, right, send, it->second, note->at, note->gl, note->gr, note->gs);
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


// ---- Streaming ----------------------------------------------------------------------------------
//
// A stream makes the very samples LoopRenderer makes, block by block: every frame gets the same
// additions in the same order (the notes in the song's order, a note's own wraps in turn), the room
// runs over the same inputs from the same state, and the same level and soft clip give the output.

namespace {
constexpr std::size_t kRoomStep = 4;  // the room runs on every fourth frame, as in LoopRenderer
}

struct LoopPlan {
  struct Key {
    int instrument = 0;
    float hz = 0.f;
    long heldMs = 0;
    std::size_t length = 0;            // samples the note rings for
    std::vector<std::size_t> starts;   // frames where it starts, ascending
  };
  struct Placed {
    std::size_t at = 0;
    std::uint32_t key = 0;
    float gl = 0.f, gr = 0.f, gs = 0.f;
  };
  Song song;
  int rate = 44100;
  float peak = 0.85f;
  std::size_t frames = 0;
  std::size_t coarse = 0;
  bool hasRoom = false;
  std::vector<Key> keys;
  std::vector<Placed> notes;  // in the song's order
  std::unique_ptr<Room> warm;  // the room at the loop's start (after running over its end)
  float level = 0.f;
};

struct LoopStream::Engine {
  std::shared_ptr<const LoopPlan> plan;
  const LoopPlan& p;
  std::size_t budget;
  std::vector<std::vector<float>> cache;  // rendered notes by key (empty: not held)
  std::vector<std::size_t> base;          // the note's sample that each held render begins at
  std::size_t cachedSamples = 0;
  std::size_t rendered = 0;
  std::vector<float> L, R, S;  // the block's dry mix (and the room's lookahead)
  std::unique_ptr<Room> room;
  std::size_t roomNext = 0;    // the next coarse frame the room runs
  float carryL = 0.f, carryR = 0.f, wet0L = 0.f, wet0R = 0.f;
  std::vector<float> wetL, wetR;
  // Output.
  std::size_t pos = 0;
  std::vector<float> out;
  std::size_t outAt = 0, outLen = 0;
  std::size_t played = 0;  // frames given out

  Engine(std::shared_ptr<const LoopPlan> pl, std::size_t noteBudget)
      : plan(std::move(pl)), p(*plan), budget(noteBudget), cache(p.keys.size()), base(p.keys.size(), 0) {
    L.resize(kBlock + kRoomStep);
    R.resize(kBlock + kRoomStep);
    S.resize(kBlock + kRoomStep);
    wetL.resize(kBlock / kRoomStep + 2);
    wetR.resize(kBlock / kRoomStep + 2);
    Restart();
  }

  void Restart() {
    pos = 0;
    roomNext = 0;
    if (p.hasRoom && p.warm) room = std::make_unique<Room>(*p.warm);
  }

  // Frames from `now` until the key next sounds (0 while it sounds), round the loop.
  std::size_t NextUse(const LoopPlan::Key& k, std::size_t now) const {
    std::size_t best = p.frames;
    for (std::size_t s : k.starts) {
      const std::size_t since = now >= s ? now - s : now + p.frames - s;
      if (since < k.length) return 0;
      best = std::min(best, p.frames - since);
    }
    return best;
  }

  // Where in the note its held samples begin, for a note only part of which is needed from `now`
  // on: the furthest each sounding start has got (or 0 when it starts again within a block).
  std::size_t NeededFrom(const LoopPlan::Key& k, std::size_t now) const {
    std::size_t from = k.length;
    for (std::size_t s : k.starts) {
      const std::size_t since = now >= s ? now - s : now + p.frames - s;
      if (p.frames - since <= kBlock + kRoomStep || since == 0) return 0;
      if (since < k.length) from = std::min(from, since);
    }
    return from;
  }

  // Keeps `samples` as the render of `key`. While over the budget it puts aside the notes needed
  // furthest ahead; when only sounding ones are left, it lets go of what they have already played.
  void Keep(std::uint32_t key, std::vector<float> samples, std::size_t now) {
    cachedSamples += samples.size();
    cache[key] = std::move(samples);
    base[key] = 0;
    while (cachedSamples > budget) {
      std::size_t worst = 0, far = 0;
      bool found = false;
      for (std::size_t k = 0; k < cache.size(); ++k) {
        if (k == key || cache[k].empty()) continue;
        const std::size_t next = NextUse(p.keys[k], now);
        if (next > 0 && (!found || next > far)) {
          worst = k;
          far = next;
          found = true;
        }
      }
      if (!found) break;
      cachedSamples -= cache[worst].size();
      std::vector<float>().swap(cache[worst]);
    }
    for (std::size_t k = 0; k < cache.size() && cachedSamples > budget; ++k) {
      if (k == key || cache[k].empty()) continue;
      const std::size_t from = NeededFrom(p.keys[k], now);
      if (from <= base[k] + kBlock) continue;  // not worth a copy
      std::vector<float> rest(cache[k].begin() + static_cast<std::ptrdiff_t>(std::min(from - base[k], cache[k].size())),
                              cache[k].end());
      cachedSamples -= cache[k].size() - rest.size();
      cache[k] = std::move(rest);
      base[k] = from;
      if (cache[k].empty()) cache[k].shrink_to_fit();
    }
  }

  // The note's samples from `from` on (at the returned pointer), rendered again when not held.
  const float* Note(std::uint32_t key, std::size_t now, std::size_t from) {
    if (cache[key].empty() || base[key] > from) {
      cachedSamples -= cache[key].size();
      std::vector<float>().swap(cache[key]);
      const LoopPlan::Key& k = p.keys[key];
      const Instrument& inst = p.song.instruments[static_cast<std::size_t>(k.instrument)];
      ++rendered;
      Keep(key, inst.render(k.hz, static_cast<float>(k.heldMs) / 1000.f, p.rate), now);
    }
    return cache[key].data() + (from - base[key]);
  }

  // The dry mix of frames [start, start + n) into L, R, S (the window does not pass the loop's end).
  void Dry(std::size_t start, std::size_t n) {
    const std::size_t F = p.frames;
    std::fill_n(L.begin(), n, 0.f);
    std::fill_n(R.begin(), n, 0.f);
    std::fill_n(S.begin(), n, 0.f);
    for (const LoopPlan::Placed& note : p.notes) {
      const std::size_t len = p.keys[note.key].length;
      // The note's sample at the window's first frame, and where the window wraps in its frame.
      const std::size_t d = start >= note.at ? start - note.at : start + F - note.at;
      const std::size_t split = std::min(n, F - d);
      const std::size_t segStart[2] = {0, split};
      const std::size_t segBase[2] = {d, 0};  // k at the segment's first frame
      const std::size_t segCount[2] = {split, n - split};
      for (int g = 0; g < 2; ++g) {
        for (std::size_t kb = segBase[g]; segCount[g] > 0 && kb < len; kb += F) {
          const std::size_t count = std::min(segCount[g], len - kb);
          const float* in = Note(note.key, start, kb);
          float* l = L.data() + segStart[g];
          float* r = R.data() + segStart[g];
          for (std::size_t i = 0; i < count; ++i) {
            l[i] += note.gl * in[i];
            r[i] += note.gr * in[i];
          }
          if (note.gs > 0.f) {
            float* sd = S.data() + segStart[g];
            for (std::size_t i = 0; i < count; ++i) sd[i] += note.gs * in[i];
          }
        }
      }
    }
  }

  float RoomInput(std::size_t at) const {
    const float* q = S.data() + at;
    return 0.25f * (q[0] + q[1] + q[2] + q[3]);
  }

  // Runs the room over the end of the loop, as the loop's start hears it (see LoopRenderer).
  std::unique_ptr<Room> WarmRoom(const std::atomic<bool>* cancel) {
    auto r = std::make_unique<Room>(p.rate / static_cast<int>(kRoomStep));
    const std::size_t warm = std::min(p.coarse, static_cast<std::size_t>(3 * p.rate) / kRoomStep);
    float l, rr;
    for (std::size_t c = p.coarse - warm; c < p.coarse;) {
      if (cancel && cancel->load(std::memory_order_relaxed)) return nullptr;
      const std::size_t count = std::min(p.coarse - c, kBlock / kRoomStep);
      Dry(c * kRoomStep, count * kRoomStep);
      for (std::size_t j = 0; j < count; ++j) r->Process(RoomInput(j * kRoomStep), l, rr);
      c += count;
    }
    return r;
  }

  // Frames [start, start + n) of the loop, dry and room, into L and R.
  void Block(std::size_t start, std::size_t n) {
    const std::size_t c0 = start / kRoomStep;
    const bool lookahead = p.hasRoom && (start + n) / kRoomStep < p.coarse;
    Dry(start, n + (lookahead ? kRoomStep : 0));
    if (!p.hasRoom) return;
    const std::size_t cLast = std::min(p.coarse, (start + n - 1) / kRoomStep + 1);
    for (std::size_t x = c0; x <= cLast; ++x) {
      float& wl = wetL[x - c0];
      float& wr = wetR[x - c0];
      if (x < roomNext) {
        wl = carryL;
        wr = carryR;
      } else if (x == p.coarse) {
        wl = wet0L;
        wr = wet0R;
      } else {
        room->Process(RoomInput(x * kRoomStep - start), wl, wr);
        roomNext = x + 1;
        if (x == 0) {
          wet0L = wl;
          wet0R = wr;
        }
      }
    }
    carryL = wetL[cLast - c0];
    carryR = wetR[cLast - c0];
    const float amount = p.song.room;
    for (std::size_t i = start; i < start + n; ++i) {
      const std::size_t c = std::min(p.coarse - 1, i / kRoomStep);
      const float f = std::min(1.f, static_cast<float>(i - c * kRoomStep) / static_cast<float>(kRoomStep));
      const float* wl = wetL.data() + (c - c0);
      const float* wr = wetR.data() + (c - c0);
      L[i - start] += amount * (wl[0] + (wl[1] - wl[0]) * f);
      R[i - start] += amount * (wr[0] + (wr[1] - wr[0]) * f);
    }
  }

  // Makes the next block of output.
  void NextBlock() {
    const std::size_t n = std::min(kBlock, p.frames - pos);
    Block(pos, n);
    const float drive = 1.2f, norm = p.peak / SoftClip(drive);
    const float level = p.level;
    out.resize(2 * kBlock);
    for (std::size_t i = 0; i < n; ++i) {
      out[i * 2] = norm * SoftClip(drive * level * L[i]);
      out[i * 2 + 1] = norm * SoftClip(drive * level * R[i]);
    }
    outAt = 0;
    outLen = n;
    pos += n;
    if (pos >= p.frames) Restart();
  }
};

std::shared_ptr<const LoopPlan> PlanLoop(const Song& song, int rate, float peak, const std::atomic<bool>* cancel) {
  const DenormalGuard fast;
  auto plan = std::make_shared<LoopPlan>();
  LoopPlan& p = *plan;
  p.song = song;
  p.rate = std::max(1000, rate);
  p.peak = peak;
  p.frames = LoopFrames(song, p.rate);
  p.coarse = p.frames / kRoomStep;
  p.hasRoom = song.room > 0.f && p.frames >= 8 * kRoomStep;
  if (p.frames == 0) return plan;
  const double spb = song.SecondsPerBeat();
  std::map<std::tuple<int, int, long>, std::uint32_t> keyOf;
  for (const Note& n : song.notes) {
    const std::optional<PlacedNote> note = PlaceNote(song, n, spb, p.rate, p.frames);
    if (!note) continue;
    auto it = keyOf.find(note->key);
    if (it == keyOf.end()) {
      LoopPlan::Key k;
      k.instrument = n.instrument;
      k.hz = note->hz;
      k.heldMs = note->heldMs;
      it = keyOf.emplace(note->key, static_cast<std::uint32_t>(p.keys.size())).first;
      p.keys.push_back(k);
    }
    LoopPlan::Placed placed;
    placed.at = note->at;
    placed.key = it->second;
    placed.gl = note->gl;
    placed.gr = note->gr;
    placed.gs = note->gs;
    p.notes.push_back(placed);
    p.keys[it->second].starts.push_back(placed.at);
  }
  for (LoopPlan::Key& k : p.keys) std::sort(k.starts.begin(), k.starts.end());

  // How long each note rings is known once it is rendered: render each once, keeping what fits.
  // A larger budget while planning (once per song) spares most renders of the pass; it is let go after.
  LoopStream::Engine e(plan, 2 * LoopStream::kDefaultNoteBudget);
  for (std::uint32_t key = 0; key < p.keys.size(); ++key) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return nullptr;
    LoopPlan::Key& k = p.keys[key];
    const Instrument& inst = song.instruments[static_cast<std::size_t>(k.instrument)];
    std::vector<float> samples = inst.render(k.hz, static_cast<float>(k.heldMs) / 1000.f, p.rate);
    k.length = samples.size();
    e.Keep(key, std::move(samples), 0);
  }
  if (p.hasRoom) {
    p.warm = e.WarmRoom(cancel);
    if (!p.warm) return nullptr;
    e.Restart();
  }
  // The level: one pass over the loop for its loudest frame.
  float loudest = 0.f;
  for (std::size_t at = 0; at < p.frames;) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return nullptr;
    const std::size_t n = std::min(LoopStream::kBlock, p.frames - at);
    e.Block(at, n);
    for (std::size_t i = 0; i < n; ++i) loudest = std::max(loudest, std::max(std::abs(e.L[i]), std::abs(e.R[i])));
    at += n;
  }
  p.level = loudest > 1e-9f ? 1.f / loudest : 0.f;
  return plan;
}

LoopStream::LoopStream(std::shared_ptr<const LoopPlan> plan, std::size_t noteBudget)
    : e_(std::make_unique<Engine>(std::move(plan), noteBudget)) {}

LoopStream::~LoopStream() = default;

void LoopStream::Render(std::span<float> out) {
  const DenormalGuard fast;
  std::size_t done = 0;
  const std::size_t want = out.size() / 2;
  if (e_->p.frames == 0) {
    std::fill(out.begin(), out.end(), 0.f);
    return;
  }
  while (done < want) {
    if (e_->outAt == e_->outLen) e_->NextBlock();
    const std::size_t count = std::min(want - done, e_->outLen - e_->outAt);
    std::copy_n(e_->out.data() + 2 * e_->outAt, 2 * count, out.data() + 2 * done);
    e_->outAt += count;
    e_->played += count;
    done += count;
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(2 * want), out.end(), 0.f);
}

std::size_t LoopStream::frames() const { return e_->p.frames; }

std::size_t LoopStream::position() const { return e_->p.frames ? e_->played % e_->p.frames : 0; }

std::size_t LoopStream::heldBytes() const {
  const Engine& e = *e_;
  std::size_t bytes = (e.L.capacity() + e.R.capacity() + e.S.capacity() + e.wetL.capacity() + e.wetR.capacity() +
                       e.out.capacity() + e.cachedSamples) * sizeof(float);
  if (e.room) bytes += e.room->bytes();
  return bytes;
}

std::size_t LoopStream::notesRendered() const { return e_->rendered; }

}  // namespace tb::synth
