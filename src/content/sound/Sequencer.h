// The sequencer: a song is a list of notes on a beat grid, played by instruments, rendered into one
// seamless stereo loop.
//
// Notes are placed by beat (swing delays the off-beat eighths); each note is rendered by its
// instrument once per distinct pitch and length and mixed in, and a note's tail that runs past the
// loop's end continues from its start, so the loop has no seam. The reverb runs over the loop's end
// before its start for the same reason.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tb::synth {

struct Instrument {
  std::string name;
  // One note of `hz` held for `heldSeconds`, its tail included, as mono samples at `rate`.
  std::function<std::vector<float>(float hz, float heldSeconds, int rate)> render;
  float gain = 1.f;
  float pan = 0.f;          // -1 left .. +1 right
  float reverbSend = 0.f;   // 0..1 of the note sent to the room
  bool pitched = true;      // false: the note number picks a sound (drums) and is passed as is
};

struct Note {
  double beat = 0.0;    // from the start of the loop
  double length = 1.0;  // beats held
  float pitch = 60.f;   // MIDI note number (or a drum's number)
  float velocity = 1.f; // 0..1
  int instrument = 0;
  float pan = 0.f;      // added to the instrument's pan
};

struct Song {
  std::string name;
  float bpm = 100.f;
  int beatsPerBar = 4;
  int bars = 16;
  float swing = 0.f;   // 0 straight eighths .. 1 off-beats at the triplet
  float room = 0.3f;   // reverb amount
  std::vector<Instrument> instruments;
  std::vector<Note> notes;

  double SecondsPerBeat() const { return 60.0 / static_cast<double>(bpm); }
  double Seconds() const { return SecondsPerBeat() * beatsPerBar * bars; }
  void Add(const Note& n) { notes.push_back(n); }
};

// Frames of the song's loop at `rate`.
std::size_t LoopFrames(const Song& song, int rate);

// Renders a song's loop a slice at a time, each slice a few milliseconds of work, so a song can be
// made across frames while the one before it fades out.
class LoopRenderer {
 public:
  LoopRenderer(Song song, int rate, float peak = 0.85f);
  ~LoopRenderer();
  LoopRenderer(const LoopRenderer&) = delete;
  LoopRenderer& operator=(const LoopRenderer&) = delete;

  // One slice; true once the loop is done (and from then on).
  bool Step();
  // The loop as interleaved stereo samples in [-1, 1], exactly LoopFrames frames with its peak at
  // `peak`; finishes whatever is left first.
  std::vector<float> Finish();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// The whole loop at once (see LoopRenderer::Finish).
std::vector<float> RenderLoop(const Song& song, int rate, float peak = 0.85f);

// What playing a song as a stream needs to know before its first block: where every note falls and
// how long it rings, the room as it stands at the loop's start, and the loop's level. Working it out
// takes one pass over the loop (about as long as making the loop whole) but holds only a few numbers
// per note; it is made once per song and shared by every stream of it.
struct LoopPlan;
// Nullptr when `cancel` is set before it is done (checked between blocks).
std::shared_ptr<const LoopPlan> PlanLoop(const Song& song, int rate, float peak = 0.85f,
                                         const std::atomic<bool>* cancel = nullptr);

// Plays a song's loop block by block, from its start, over and over: exactly the samples
// LoopRenderer makes, without ever holding the loop. It holds a few blocks of buffers and the notes
// it is about to need, rendered, up to `noteBudget` samples: past it, the note needed furthest
// ahead is put aside, and notes still sounding keep only what they have still to play (beyond the
// budget only when that alone is more); a note put aside is rendered again when it next sounds.
class LoopStream {
 public:
  static constexpr std::size_t kBlock = 4096;                // frames made at a time
  static constexpr std::size_t kDefaultNoteBudget = 1u << 20;  // samples (4 MB)

  explicit LoopStream(std::shared_ptr<const LoopPlan> plan, std::size_t noteBudget = kDefaultNoteBudget);
  ~LoopStream();
  LoopStream(const LoopStream&) = delete;
  LoopStream& operator=(const LoopStream&) = delete;

  // The next out.size() / 2 frames, interleaved stereo in [-1, 1].
  void Render(std::span<float> out);
  std::size_t frames() const;
  // The frame of the loop the next Render starts at.
  std::size_t position() const;
  // Bytes held: buffers and rendered notes.
  std::size_t heldBytes() const;
  // Notes rendered so far (those put aside and needed again count each time).
  std::size_t notesRendered() const;

 private:
  friend std::shared_ptr<const LoopPlan> PlanLoop(const Song&, int, float, const std::atomic<bool>*);
  struct Engine;
  std::unique_ptr<Engine> e_;
};

}  // namespace tb::synth
