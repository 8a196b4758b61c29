// A small synthesiser toolkit: everything the game's sounds and music are made of.
//
// Oscillators take a phase in cycles (any real number; only its fraction counts). Envelopes and
// filters work sample by sample at the rate they are given. Nothing here allocates per sample or
// keeps global state; the noise source is seeded, so every sound comes out the same on every start.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace tb::synth {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTau = 2.f * kPi;

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
inline float MidiToHz(float note) { return 440.f * std::exp2((note - 69.f) / 12.f); }

inline float Wrap01(float phase) { return phase - std::floor(phase); }

// ---- Oscillators --------------------------------------------------------------------------------

inline float Sine(float phase) { return std::sin(kTau * phase); }
// Sine from a table: for the per-sample work of instruments, where std::sin costs too much.
inline constexpr int kSineTableSize = 4096;
const float* SineTable();  // kSineTableSize + 1 entries, the last equal to the first
inline float FastSine(float phase) {
  static const float* table = SineTable();
  float x = (phase - std::floor(phase)) * static_cast<float>(kSineTableSize);
  int i = static_cast<int>(x);
  if (i >= kSineTableSize) i = kSineTableSize - 1;
  const float f = x - static_cast<float>(i);
  return table[i] + (table[i + 1] - table[i]) * f;
}
inline float Triangle(float phase) {
  const float p = Wrap01(phase);
  return p < 0.5f ? 4.f * p - 1.f : 3.f - 4.f * p;
}
// Band-limited saw and square (polyBLEP), so high notes do not alias. `dt` is frequency / rate.
float Saw(float phase, float dt);
float Square(float phase, float dt, float width = 0.5f);

// White noise in [-1, 1] from a fixed seed.
class Noise {
 public:
  explicit Noise(std::uint32_t seed = 0x9E3779B9u) : state_(seed ? seed : 1u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.f - 1.f;
  }
  // Uniform in [0, 1).
  float Unit() { return 0.5f * (Next() + 1.f) * 0.99999994f; }
  // Whole number in [lo, hi].
  int Range(int lo, int hi) { return hi <= lo ? lo : lo + static_cast<int>(Unit() * static_cast<float>(hi - lo + 1)); }

 private:
  std::uint32_t state_;
};

// ---- Envelopes ----------------------------------------------------------------------------------

// Attack, decay, sustain level, release. At(t, held): the level `t` seconds after the note began
// when it is held for `held` seconds; the release starts from wherever the envelope was.
struct Adsr {
  float attack = 0.005f, decay = 0.1f, sustain = 0.7f, release = 0.2f;
  float At(float t, float held) const;
  // Seconds until silent for a note held `held` seconds.
  float Length(float held) const { return std::max(held, 0.f) + release; }
};

// exp(-t / tau): a plain decay.
inline float Decay(float t, float tau) { return t < 0.f ? 0.f : std::exp(-t / tau); }

// ---- Filters ------------------------------------------------------------------------------------

// One-pole low-pass (and its high-pass complement).
class OnePole {
 public:
  void SetCutoff(float hz, float rate);
  float LowPass(float x) {
    z_ += a_ * (x - z_);
    return z_;
  }
  float HighPass(float x) { return x - LowPass(x); }
  void Reset(float v = 0.f) { z_ = v; }

 private:
  float a_ = 1.f;
  float z_ = 0.f;
};

// State-variable filter (trapezoidal): low, band and high outputs at once, with resonance.
class Svf {
 public:
  struct Out {
    float low, band, high;
  };
  void Set(float hz, float q, float rate);
  Out Process(float x);
  void Reset() { ic1_ = ic2_ = 0.f; }

 private:
  float g_ = 0.f, k_ = 1.f, a1_ = 0.f, a2_ = 0.f, a3_ = 0.f;
  float ic1_ = 0.f, ic2_ = 0.f;
};

// While one lives, numbers too small to hear are treated as zero by the processor. Decaying filters
// and echoes otherwise fill up with denormal numbers, which are many times slower to compute with.
class DenormalGuard {
 public:
  DenormalGuard();
  ~DenormalGuard();
  DenormalGuard(const DenormalGuard&) = delete;
  DenormalGuard& operator=(const DenormalGuard&) = delete;

 private:
  std::uint64_t saved_ = 0;
};

// ---- Buffers ------------------------------------------------------------------------------------

// Scales the buffer so its largest absolute sample is `peak` (nothing for silence).
void Normalize(std::span<float> samples, float peak);
// Short fades at both ends so a one-shot starts and ends without a click.
void FadeEdges(std::span<float> samples, int fadeInFrames, int fadeOutFrames);
// Adds `src` × gain into `dst` from frame `at`; past the end it wraps around to the start, so a loop
// carries every tail over its seam.
void AddWrapped(std::span<float> dst, std::span<const float> src, std::size_t at, float gain);
// Soft saturation, roughly linear below 0.5 (a rational tanh, exact enough and much cheaper).
inline float SoftClip(float x) {
  if (x > 3.f) return 1.f;
  if (x < -3.f) return -1.f;
  const float x2 = x * x;
  return x * (27.f + x2) / (27.f + 9.f * x2);
}

// exp(-1 / (tau * rate)): the per-sample factor of a decay with time constant tau.
inline float DecayFactor(float tau, float rate) { return std::exp(-1.f / (std::max(1e-4f, tau) * rate)); }

// A plucked string (Karplus-Strong): `frames` samples of a string tuned to `hz` that fades by 60 dB
// over `ringSeconds`; `brightness` (0..1) is how much of the pluck's noise is kept.
std::vector<float> Pluck(float hz, int frames, int rate, float ringSeconds, float brightness, std::uint32_t seed);

}  // namespace tb::synth
