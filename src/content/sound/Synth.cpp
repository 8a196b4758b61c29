/*
 * Turns phases, times and seeds into float samples, one at a time for oscillators, envelopes and
 * filters, and a buffer at a time for the rest. Saw and Square share one edge correction. Pluck
 * sends seeded noise through a low-pass into its output, which doubles as the string's delay line.
 * Filters carry state from sample to sample, while the sine table is built once and then only
 * read.
 */
#include "content/sound/Synth.h"

#include <algorithm>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define TB_SYNTH_X86 1
#endif

namespace tb::synth {

namespace {
// The polyBLEP correction around a discontinuity at phase 0.
float Blep(float t, float dt) {
  if (dt <= 0.f) return 0.f;
  if (t < dt) {
    t /= dt;
    // Rises from -1 at the edge to 0 at dt; the branch below rises from 0 to 1 just before the
    // edge. A saw wrapping from 1 to -1 thus meets itself at 0.
    return t + t - t * t - 1.f;
  }
  if (t > 1.f - dt) {
    t = (t - 1.f) / dt;
    return t * t + t + t + 1.f;
  }
  return 0.f;
}
}  // namespace

const float* SineTable() {
  static const std::vector<float> table = [] {
    std::vector<float> t(kSineTableSize + 1);
    for (int i = 0; i <= kSineTableSize; ++i)
      t[static_cast<std::size_t>(i)] = std::sin(kTau * static_cast<float>(i) / kSineTableSize);
    // In float, the sine of a full turn is not exactly 0. The copy closes the circle for FastSine,
    // which reads entry i + 1.
    t[kSineTableSize] = t[0];
    return t;
  }();
  return table.data();
}

float Saw(float phase, float dt) {
  const float p = Wrap01(phase);
  return 2.f * p - 1.f - Blep(p, dt);
}

float Square(float phase, float dt, float width) {
  const float p = Wrap01(phase);
  width = std::clamp(width, 0.05f, 0.95f);
  float v = p < width ? 1.f : -1.f;
  v += Blep(p, dt);
  // The falling edge sits at `width`, so the phase is shifted to put that point at 0.
  v -= Blep(Wrap01(p + 1.f - width), dt);
  return v;
}

float Adsr::At(float t, float held) const {
  if (t < 0.f) return 0.f;
  auto levelWhileHeld = [&](float u) {
    if (u < attack) return attack > 0.f ? u / attack : 1.f;
    u -= attack;
    // With the default values, 0.055 s leaves 0.05 after the attack, half the decay: 1 - 0.3 × 0.5
    // = 0.85.
    if (u < decay) return 1.f - (1.f - sustain) * (decay > 0.f ? u / decay : 1.f);
    return sustain;
  };
  if (t < held) return levelWhileHeld(t);
  // A note let go during its attack falls from the level it had reached, so nothing jumps.
  const float from = levelWhileHeld(std::max(held, 0.f));
  const float r = t - held;
  if (release <= 0.f || r >= release) return 0.f;
  // A curved release: quicker at first, like a real decay, reaching exactly 0 at the end.
  const float u = 1.f - r / release;
  return from * u * u;
}

void OnePole::SetCutoff(float hz, float rate) {
  hz = std::clamp(hz, 1.f, rate * 0.49f);
  a_ = 1.f - std::exp(-kTau * hz / rate);
}

void Svf::Set(float hz, float q, float rate) {
  // The tangent below grows without bound towards half the rate, so the cutoff stops short of it.
  hz = std::clamp(hz, 5.f, rate * 0.45f);
  g_ = std::tan(kPi * hz / rate);
  k_ = 1.f / std::max(0.05f, q);
  a1_ = 1.f / (1.f + g_ * (g_ + k_));
  a2_ = g_ * a1_;
  a3_ = g_ * a2_;
}

Svf::Out Svf::Process(float x) {
  const float v3 = x - ic2_;
  const float v1 = a1_ * ic1_ + a2_ * v3;
  const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  // The state moves on only after v1 and v2 have read the old values.
  ic1_ = 2.f * v1 - ic1_;
  ic2_ = 2.f * v2 - ic2_;
  return {v2, v1, x - k_ * v1 - v2};
}

DenormalGuard::DenormalGuard() {
#if defined(TB_SYNTH_X86)
  // The control register belongs to the thread, so a guard has to end on the thread that made it.
  saved_ = _mm_getcsr();
  _mm_setcsr(static_cast<unsigned>(saved_) | 0x8040u);  // flush to zero, denormals are zero
#elif defined(__aarch64__)
  std::uint64_t fpcr;
  __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
  saved_ = fpcr;
  fpcr |= (1ull << 24);  // flush to zero
  __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr));
#endif
}

DenormalGuard::~DenormalGuard() {
#if defined(TB_SYNTH_X86)
  _mm_setcsr(static_cast<unsigned>(saved_));
#elif defined(__aarch64__)
  __asm__ __volatile__("msr fpcr, %0" : : "r"(saved_));
#endif
}

void Normalize(std::span<float> samples, float peak) {
  float m = 0.f;
  for (float s : samples) m = std::max(m, std::abs(s));
  if (m <= 1e-9f) return;
  const float g = peak / m;
  for (float& s : samples) s *= g;
}

void FadeEdges(std::span<float> samples, int fadeIn, int fadeOut) {
  const std::size_t n = samples.size();
  const std::size_t in = std::min<std::size_t>(n, static_cast<std::size_t>(std::max(0, fadeIn)));
  const std::size_t out = std::min<std::size_t>(n, static_cast<std::size_t>(std::max(0, fadeOut)));
  for (std::size_t i = 0; i < in; ++i) samples[i] *= static_cast<float>(i) / static_cast<float>(in);
  // Counts back from the last sample, which becomes 0. Where the two fades overlap, their gains
  // multiply.
  for (std::size_t i = 0; i < out; ++i) samples[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void AddWrapped(std::span<float> dst, std::span<const float> src, std::size_t at, float gain) {
  const std::size_t n = dst.size();
  if (n == 0) return;
  std::size_t j = at % n;
  for (float s : src) {
    dst[j] += s * gain;
    if (++j == n) j = 0;
  }
}

std::vector<float> Pluck(float hz, int frames, int rate, float ringSeconds, float brightness, std::uint32_t seed) {
  std::vector<float> y(static_cast<std::size_t>(std::max(0, frames)), 0.f);
  if (y.empty() || hz <= 0.f || rate <= 0) return y;
  // The loop's delay is the period: D samples of line plus half a sample from the averaging.
  const float period = static_cast<float>(rate) / hz;
  // At 44100 and 440 Hz the period is 100.23, so d is 99.73: 99 whole samples and f = 0.73. The
  // minimum of 1 keeps every read behind the sample being written.
  const float d = std::max(1.f, period - 0.5f);
  const int di = static_cast<int>(d);
  const float f = d - static_cast<float>(di);
  // Loss per trip round the string so it falls by 60 dB in ringSeconds.
  const float g = std::pow(10.f, -3.f / (std::max(0.01f, ringSeconds) * hz));
  Noise noise(seed);
  OnePole tone;
  tone.SetCutoff(300.f + 9000.f * std::clamp(brightness, 0.f, 1.f), static_cast<float>(rate));
  const int burst = std::max(1, static_cast<int>(period));
  auto at = [&](int k) { return k < 0 ? 0.f : y[static_cast<std::size_t>(k)]; };
  for (int n = 0; n < frames; ++n) {
    const float x = n < burst ? tone.LowPass(noise.Next()) : 0.f;
    // Two neighbouring delayed samples, each interpolated by f. Averaging them dulls the string as
    // it rings.
    const float a = (1.f - f) * at(n - di) + f * at(n - di - 1);
    const float b = (1.f - f) * at(n - di - 1) + f * at(n - di - 2);
    y[static_cast<std::size_t>(n)] = x + g * 0.5f * (a + b);
  }
  return y;
}

}  // namespace tb::synth
