#include "content/sound/Music.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/sound/Instruments.h"
#include "content/sound/Synth.h"

namespace tb::synth {

namespace {

// ---- Harmony ------------------------------------------------------------------------------------

struct Chord {
  int root;                // semitones above the key's tonic
  std::vector<int> tones;  // semitones above the chord's root
};

const std::vector<int> kMaj{0, 4, 7}, kMin{0, 3, 7}, kMaj7{0, 4, 7, 11}, kMin7{0, 3, 7, 10}, kDom7{0, 4, 7, 10},
    kHalfDim{0, 3, 6, 10}, kSix{0, 4, 7, 9};
const std::vector<int> kMajorScale{0, 2, 4, 5, 7, 9, 11}, kMinorScale{0, 2, 3, 5, 7, 8, 10};

int PitchClass(int n) { return ((n % 12) + 12) % 12; }

// The chord's tones, each placed as near to `centre` as it goes: smooth steps between chords.
std::vector<int> Voice(const Chord& c, int tonic, float centre) {
  std::vector<int> notes;
  for (int t : c.tones) {
    const int pc = PitchClass(tonic + c.root + t);
    int n = pc + 12 * static_cast<int>(std::round((centre - static_cast<float>(pc)) / 12.f));
    if (static_cast<float>(n) - centre > 6.f) n -= 12;
    if (centre - static_cast<float>(n) > 6.f) n += 12;
    notes.push_back(n);
  }
  std::sort(notes.begin(), notes.end());
  return notes;
}

bool InChord(int note, const Chord& c, int tonic) {
  for (int t : c.tones)
    if (PitchClass(note) == PitchClass(tonic + c.root + t)) return true;
  return false;
}

// ---- Patterns -----------------------------------------------------------------------------------

// Calls fn(step) for each 'x' in a pattern of sixteenth notes ("x...x..."), repeating it to fill a bar.
template <class Fn>
void Steps(const char* pattern, Fn fn) {
  const int len = static_cast<int>(std::char_traits<char>::length(pattern));
  for (int s = 0; s < 16 && len > 0; ++s)
    if (pattern[s % len] == 'x' || pattern[s % len] == 'X') fn(s, pattern[s % len] == 'X');
}

struct Style {
  const char* name;
  float bpm;
  int bars;
  float swing;
  float room;
  int tonic;  // MIDI note of the key's tonic in the melody's octave
  const std::vector<int>* scale;
  std::vector<Chord> progression;  // one chord per bar, repeated through the song
  int chordInstrument, padInstrument, bassInstrument, leadInstrument;
  const char* chordRhythm;         // sixteenths
  float chordLength;               // beats each chord hit is held
  const char* kick;
  const char* snare;
  float snareDrum;
  const char* hat;
  float hatDrum;
  const char* extra;               // a second hat or shaker line
  float extraDrum;
  int bassStyle;                   // 0 root-fifth, 1 bossa, 2 octave bounce, 3 walking halves
  std::vector<int> leadRhythms;    // indices into the melody rhythms
  std::uint32_t seed;
};

// Melody rhythms: onsets in eighths of a bar, with their lengths in eighths.
struct Rhythm {
  std::vector<std::pair<int, int>> notes;
};
const Rhythm kRhythms[] = {
    {{{0, 2}, {2, 2}, {4, 2}, {6, 2}}},          // four quarters
    {{{0, 3}, {3, 3}, {6, 2}}},                  // dotted
    {{{0, 2}, {2, 1}, {3, 1}, {4, 4}}},          // run to a long note
    {{{0, 4}, {4, 1}, {5, 1}, {6, 2}}},          // long then pick-ups
    {{{1, 1}, {2, 2}, {4, 1}, {5, 3}}},          // off the beat
    {{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 4}}},  // eighths to a long note
};
const Rhythm kEnding{{{0, 2}, {2, 6}}};  // the phrase's last bar

// ---- Arrangement -------------------------------------------------------------------------------

Song Arrange(const Style& s) {
  Song song;
  song.name = s.name;
  song.bpm = s.bpm;
  song.bars = s.bars;
  song.swing = s.swing;
  song.room = s.room;
  song.instruments = {ElectricPiano(), WarmPad(), RoundBass(), Vibes(), Flute(), SoftLead(), NylonGuitar(),
                      Marimba(),       DrumKit()};
  const int kDrums = 8;
  Noise rng(s.seed);
  const int phrases = s.bars / 4;
  const std::size_t prog = s.progression.size();

  auto chordAt = [&](int bar) -> const Chord& { return s.progression[static_cast<std::size_t>(bar) % prog]; };

  // The melody of one four-bar phrase, made from a seed so a phrase can come back the same.
  auto melody = [&](int firstBar, std::uint32_t seed, float centre, bool answer) {
    Noise m(seed);
    int note = static_cast<int>(centre);
    for (int b = 0; b < 4; ++b) {
      const int bar = firstBar + b;
      const Chord& chord = chordAt(bar);
      const bool last = b == 3;
      const Rhythm& r = last ? kEnding : kRhythms[s.leadRhythms[static_cast<std::size_t>(m.Range(0, static_cast<int>(s.leadRhythms.size()) - 1))]];
      for (std::size_t k = 0; k < r.notes.size(); ++k) {
        const auto [at, len] = r.notes[k];
        const bool strong = at % 4 == 0;
        // Walk the scale a step or two, then land on a chord tone where the beat is strong.
        int steps = m.Range(-2, 2);
        if (static_cast<float>(note) > centre + 5.f) steps = -std::abs(steps) - 1;
        if (static_cast<float>(note) < centre - 5.f) steps = std::abs(steps) + 1;
        int degree = 0;
        for (int i = 0; i < 7; ++i)
          if (PitchClass(note - s.tonic) == (*s.scale)[static_cast<std::size_t>(i)]) degree = i;
        const int octave = static_cast<int>(std::floor(static_cast<float>(note - s.tonic) / 12.f));
        int d = degree + steps;
        int oct = octave + static_cast<int>(std::floor(static_cast<float>(d) / 7.f));
        d = ((d % 7) + 7) % 7;
        note = s.tonic + 12 * oct + (*s.scale)[static_cast<std::size_t>(d)];
        if (strong || (last && k + 1 == r.notes.size())) {
          for (int shift : {0, 1, -1, 2, -2, 3, -3})
            if (InChord(note + shift, chord, s.tonic) && (*s.scale).end() != std::find(s.scale->begin(), s.scale->end(), PitchClass(note + shift - s.tonic))) {
              note += shift;
              break;
            }
        }
        if (last && k + 1 == r.notes.size() && answer) {
          // An answering phrase comes home to the chord's root.
          note = Voice(Chord{chord.root, {0}}, s.tonic, static_cast<float>(note))[0];
        }
        const double beat = bar * 4.0 + at * 0.5;
        song.Add({beat, len * 0.5 * 0.92, static_cast<float>(note), strong ? 0.85f : 0.7f, s.leadInstrument, 0.1f});
      }
    }
  };

  float voicingCentre = static_cast<float>(s.tonic) - 8.f;
  for (int bar = 0; bar < s.bars; ++bar) {
    const Chord& chord = chordAt(bar);
    const int phrase = bar / 4;
    const bool intro = phrase == 0, outro = phrase == phrases - 1;
    const std::vector<int> voicing = Voice(chord, s.tonic, voicingCentre);
    float sum = 0.f;
    for (int n : voicing) sum += static_cast<float>(n);
    voicingCentre = 0.5f * voicingCentre + 0.5f * (sum / static_cast<float>(voicing.size()));
    voicingCentre = std::clamp(voicingCentre, static_cast<float>(s.tonic) - 12.f, static_cast<float>(s.tonic) - 3.f);
    const double bar0 = bar * 4.0;

    // Chords.
    Steps(s.chordRhythm, [&](int step, bool accent) {
      for (std::size_t v = 0; v < voicing.size(); ++v)
        song.Add({bar0 + step * 0.25, s.chordLength, static_cast<float>(voicing[v]), accent ? 0.8f : 0.62f,
                  s.chordInstrument, -0.25f + 0.15f * static_cast<float>(v)});
    });
    if (s.padInstrument >= 0)
      for (int n : voicing) song.Add({bar0, 3.9, static_cast<float>(n), 0.55f, s.padInstrument, 0.f});

    // Bass.
    const int root = Voice(Chord{chord.root, {0}}, s.tonic - 24, static_cast<float>(s.tonic - 26))[0];
    const int fifth = root + 7;
    const int nextRoot = Voice(Chord{chordAt(bar + 1).root, {0}}, s.tonic - 24, static_cast<float>(root))[0];
    const int B = s.bassInstrument;
    switch (s.bassStyle) {
      case 0:
        song.Add({bar0, 1.4, static_cast<float>(root), 0.95f, B, 0.f});
        song.Add({bar0 + 1.5, 0.45, static_cast<float>(root), 0.7f, B, 0.f});
        song.Add({bar0 + 2.0, 1.0, static_cast<float>(fifth), 0.8f, B, 0.f});
        song.Add({bar0 + 3.0, 0.45, static_cast<float>(root + 12), 0.65f, B, 0.f});
        song.Add({bar0 + 3.5, 0.45, static_cast<float>(nextRoot + (nextRoot > root ? -1 : 1)), 0.7f, B, 0.f});
        break;
      case 1:
        song.Add({bar0, 1.4, static_cast<float>(root), 0.9f, B, 0.f});
        song.Add({bar0 + 1.5, 0.45, static_cast<float>(fifth - 12), 0.75f, B, 0.f});
        song.Add({bar0 + 2.0, 1.4, static_cast<float>(fifth - 12), 0.85f, B, 0.f});
        song.Add({bar0 + 3.5, 0.45, static_cast<float>(root), 0.75f, B, 0.f});
        break;
      case 2:
        for (int e = 0; e < 8; ++e)
          song.Add({bar0 + e * 0.5, 0.4, static_cast<float>(e % 2 ? root + 12 : root), e % 2 ? 0.65f : 0.9f, B, 0.f});
        break;
      default:
        song.Add({bar0, 1.9, static_cast<float>(root), 0.85f, B, 0.f});
        song.Add({bar0 + 2.0, 1.4, static_cast<float>(fifth), 0.75f, B, 0.f});
        song.Add({bar0 + 3.5, 0.45, static_cast<float>(nextRoot + (nextRoot > root ? -2 : 2)), 0.6f, B, 0.f});
        break;
    }

    // Drums: lighter in the first and last phrase, a small fill closing every eight bars.
    const float light = intro || outro ? 0.7f : 1.f;
    Steps(s.kick, [&](int step, bool accent) {
      song.Add({bar0 + step * 0.25, 0.25, drum::Kick, (accent ? 0.95f : 0.75f) * light, kDrums, 0.f});
    });
    if (!intro)
      Steps(s.snare, [&](int step, bool accent) {
        song.Add({bar0 + step * 0.25, 0.25, s.snareDrum, (accent ? 0.85f : 0.5f) * light, kDrums, 0.05f});
      });
    Steps(s.hat, [&](int step, bool accent) {
      const float human = 0.9f + 0.1f * rng.Unit();
      song.Add({bar0 + step * 0.25, 0.25, s.hatDrum, (accent ? 0.7f : 0.45f) * human * light, kDrums, 0.3f});
    });
    if (!intro && s.extra)
      Steps(s.extra, [&](int step, bool accent) {
        song.Add({bar0 + step * 0.25, 0.25, s.extraDrum, (accent ? 0.55f : 0.35f) * light, kDrums, -0.3f});
      });
    if (bar % 8 == 7)
      for (int k = 0; k < 4; ++k)
        song.Add({bar0 + 3.0 + k * 0.25, 0.25, drum::Snare, 0.35f + 0.12f * static_cast<float>(k), kDrums, 0.05f});
  }

  // Melody: rests in the first and last phrase; A A' B A' in between, over and over.
  const std::uint32_t a = s.seed * 31u + 7u, b = s.seed * 17u + 3u;
  const float centre = static_cast<float>(s.tonic + 7);
  for (int p = 1; p < phrases - 1; ++p) {
    const int part = (p - 1) % 4;
    switch (part) {
      case 0: melody(p * 4, a, centre, false); break;
      case 1: melody(p * 4, a, centre, true); break;
      case 2: melody(p * 4, b, centre + 3.f, false); break;
      default: melody(p * 4, a, centre, true); break;
    }
  }
  return song;
}

}  // namespace

std::vector<Song> ShopSongs() {
  enum { EPiano, Pad, Bass, Vibe, Flt, Lead, Guitar, Marim };
  std::vector<Style> styles;
  // Morning: bright pop in C, I-V-vi-IV.
  styles.push_back({"Morning Aisles", 104.f, 28, 0.f, 0.25f, 72, &kMajorScale,
                    {{0, kMaj}, {7, kMaj}, {9, kMin}, {5, kMaj}},
                    EPiano, -1, Bass, Vibe,
                    "X.....x...x.....", 1.2f,
                    "X.......x.x.....", "....X.......X...", drum::Snare,
                    "x.x.x.x.x.x.x.x.", drum::ClosedHat, nullptr, 0.f,
                    0, {0, 1, 2, 3}, 11u});
  // A bossa in F with sevenths, on a nylon guitar and flute.
  styles.push_back({"Bossa at the Till", 92.f, 24, 0.f, 0.3f, 65, &kMajorScale,
                    {{0, kMaj7}, {0, kMaj7}, {2, kMin7}, {7, kDom7}, {2, kMin7}, {7, kDom7}, {0, kSix}, {0, kMaj7}},
                    Guitar, Pad, Bass, Flt,
                    "x..x..x...x..x..", 0.6f,
                    "X.....x.X.....x.", "x..x..x...x..x..", drum::Rim,
                    "xxxxxxxxxxxxxxxx", drum::Shaker, nullptr, 0.f,
                    1, {1, 3, 4, 0}, 23u});
  // Up-tempo in G: off-beat stabs, octave bass, four on the floor.
  styles.push_back({"Bargain Bounce", 122.f, 32, 0.f, 0.2f, 67 + 12, &kMajorScale,
                    {{0, kMaj}, {9, kMin}, {5, kMaj}, {7, kMaj}},
                    Marim, -1, Bass, Lead,
                    "..x...x...x...x.", 0.4f,
                    "X...X...X...X...", "....X.......X...", drum::Clap,
                    "..x...x...x...x.", drum::OpenHat, "x.x.x.x.x.x.x.x.", drum::ClosedHat,
                    2, {0, 2, 4, 5}, 37u});
  // Evening: slow and warm in A minor, round the circle of fifths, swung.
  styles.push_back({"Evening Stock-up", 78.f, 24, 0.55f, 0.4f, 69, &kMinorScale,
                    {{0, kMin7}, {5, kMin7}, {10, kDom7}, {3, kMaj7}, {8, kMaj7}, {2, kHalfDim}, {7, kDom7}, {0, kMin7}},
                    EPiano, Pad, Bass, Vibe,
                    "X.......x.......", 1.8f,
                    "X.........x.....", "....x.......x...", drum::Brush,
                    "x.x.x.x.x.x.x.x.", drum::ClosedHat, nullptr, 0.f,
                    3, {1, 3, 0}, 41u});
  std::vector<Song> songs;
  for (const Style& s : styles) songs.push_back(Arrange(s));
  return songs;
}

}  // namespace tb::synth
