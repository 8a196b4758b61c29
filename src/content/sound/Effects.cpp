#include "content/sound/Effects.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "content/sound/Synth.h"

namespace tb::synth {

namespace {

// The walking loop: four steps at a little under two a second.
constexpr float kStepSeconds = 0.52f;
constexpr int kSteps = 4;

// `seconds` of sound from fn(t), faded at both ends and levelled to `peak`.
std::vector<float> Make(float seconds, int rate, float peak, const std::function<float(float)>& fn) {
  std::vector<float> out(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
  const float r = static_cast<float>(rate);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = fn(static_cast<float>(i) / r);
  FadeEdges(out, static_cast<int>(0.002f * r), static_cast<int>(0.01f * r));
  Normalize(out, peak);
  return out;
}

// A struck metal or glass: partials at the ratios, the higher ones dying sooner.
float Bell(float t, float hz, std::initializer_list<float> ratios, float tau) {
  float v = 0.f, w = 1.f;
  for (float ratio : ratios) {
    v += w * FastSine(hz * ratio * t) * Decay(t, tau / ratio);
    w *= 0.6f;
  }
  return v;
}

// Notes one after another: (start, midi note), each a soft bell.
float Chime(float t, std::initializer_list<std::pair<float, float>> notes, float tau) {
  float v = 0.f;
  for (const auto& [at, note] : notes)
    if (t >= at) v += Bell(t - at, MidiToHz(note), {1.f, 2.f, 3.f}, tau) * std::min(1.f, (t - at) * 800.f);
  return v;
}

}  // namespace

float EffectSeconds(AudioName name) {
  switch (name) {
    case AudioName::ButtonClick: return 0.06f;
    case AudioName::Interact: return 0.22f;
    case AudioName::PlaceObject: return 0.35f;
    case AudioName::PlaceProduct: return 0.12f;
    case AudioName::Pop: return 0.12f;
    case AudioName::Purchase: return 0.75f;
    case AudioName::Error: return 0.34f;
    case AudioName::Cash: return 0.28f;
    case AudioName::Coin: return 0.5f;
    case AudioName::CheckoutBell: return 1.1f;
    case AudioName::ScanProduct: return 0.14f;
    case AudioName::TakeMoney: return 0.45f;
    case AudioName::GiveMoney: return 0.8f;
    case AudioName::Objective: return 1.f;
  }
  return 0.05f;
}

std::size_t EffectFrames(AudioName name, int rate) {
  return static_cast<std::size_t>(EffectSeconds(name) * static_cast<float>(rate));
}

std::size_t WalkLoopFrames(int rate) { return static_cast<std::size_t>(kStepSeconds * kSteps * static_cast<float>(rate)); }

std::vector<float> MakeEffect(AudioName name, int rate) {
  const DenormalGuard fast;
  const float r = static_cast<float>(rate);
  const float seconds = EffectSeconds(name);
  Noise noise(0xA5A5u + static_cast<std::uint32_t>(name) * 977u);
  Svf band;
  OnePole lp;
  switch (name) {
    case AudioName::ButtonClick:
      // A soft tick: a short high blip over a little noise.
      return Make(seconds, rate, 0.6f, [&](float t) {
        return FastSine(1800.f * t) * Decay(t, 0.008f) + 0.3f * noise.Next() * Decay(t, 0.003f);
      });
    case AudioName::Interact:
      // Cardboard handled: a dull thump with a papery scuff.
      band.Set(900.f, 0.8f, r);
      return Make(seconds, rate, 0.75f, [&](float t) {
        return 0.8f * FastSine((140.f - 60.f * t) * t) * Decay(t, 0.05f) + band.Process(noise.Next()).band * Decay(t, 0.04f);
      });
    case AudioName::PlaceObject:
      // Something heavy set down: a low thud and a knock.
      lp.SetCutoff(600.f, r);
      return Make(seconds, rate, 0.85f, [&](float t) {
        const float f = 60.f + 50.f * Decay(t, 0.03f);
        return FastSine(f * t) * Decay(t, 0.09f) + 0.6f * lp.LowPass(noise.Next()) * Decay(t, 0.03f) +
               0.2f * FastSine(420.f * t) * Decay(t, 0.02f);
      });
    case AudioName::PlaceProduct:
      // A light tock of a tin or carton on a shelf.
      band.Set(1200.f, 3.f, r);
      return Make(seconds, rate, 0.65f, [&](float t) {
        return 0.7f * FastSine(620.f * t) * Decay(t, 0.025f) + 0.6f * band.Process(noise.Next()).band * Decay(t, 0.012f);
      });
    case AudioName::Pop: {
      // A bubbly pop: a fast upward sweep.
      float phase = 0.f;
      return Make(seconds, rate, 0.7f, [&](float t) {
        phase += (350.f + 9000.f * t) / r;
        return FastSine(phase) * Decay(t, 0.03f) * std::min(1.f, t * 3000.f);
      });
    }
    case AudioName::Purchase:
      // A happy three-note chime up a major chord.
      return Make(seconds, rate, 0.7f, [&](float t) { return Chime(t, {{0.f, 84.f}, {0.08f, 88.f}, {0.16f, 91.f}}, 0.35f); });
    case AudioName::Error:
      // Two low buzzes going down.
      lp.SetCutoff(1400.f, r);
      return Make(seconds, rate, 0.6f, [&](float t) {
        const bool first = t < 0.15f;
        const float local = first ? t : t - 0.17f;
        if (local < 0.f) return 0.f;
        const float hz = first ? 220.f : 175.f;
        const float env = std::min(1.f, local * 300.f) * std::min(1.f, (0.15f - local) * 200.f);
        return lp.LowPass(Square(hz * local, hz / r, 0.5f)) * std::max(0.f, env);
      });
    case AudioName::Cash: {
      // A bank note: paper flicked and rustled.
      band.Set(3500.f, 1.2f, r);
      return Make(seconds, rate, 0.55f, [&](float t) {
        const float flutter = 0.6f + 0.4f * FastSine(38.f * t);
        return band.Process(noise.Next()).band * flutter * std::min(1.f, t / 0.02f) * Decay(t, 0.07f);
      });
    }
    case AudioName::Coin:
      // A coin: a bright ping with a second one as it settles.
      return Make(seconds, rate, 0.6f, [&](float t) {
        auto ping = [](float u) { return u < 0.f ? 0.f : Bell(u, 2400.f, {1.f, 1.62f, 2.33f}, 0.25f); };
        return ping(t) + 0.45f * ping(t - 0.07f);
      });
    case AudioName::CheckoutBell:
      // The counter's service bell.
      return Make(seconds, rate, 0.7f, [&](float t) {
        return Bell(t, 1320.f, {1.f, 2.76f, 5.4f}, 0.9f) * std::min(1.f, t * 2000.f);
      });
    case AudioName::ScanProduct:
      // The scanner's beep.
      return Make(seconds, rate, 0.55f, [&](float t) {
        const float env = std::min(1.f, t * 500.f) * std::min(1.f, (0.12f - t) * 400.f);
        return (FastSine(1900.f * t) + 0.2f * FastSine(3800.f * t)) * std::max(0.f, env);
      });
    case AudioName::TakeMoney:
      // The till drawer: a slide and a small ding.
      band.Set(1800.f, 0.7f, r);
      return Make(seconds, rate, 0.65f, [&](float t) {
        const float slide = band.Process(noise.Next()).band * (t < 0.14f ? std::min(1.f, t / 0.03f) : Decay(t - 0.14f, 0.02f));
        const float ding = t > 0.12f ? 0.5f * Bell(t - 0.12f, 2100.f, {1.f, 2.4f}, 0.3f) : 0.f;
        return 0.6f * slide + ding;
      });
    case AudioName::GiveMoney:
      // A completed sale: the register's "ka-ching".
      band.Set(2500.f, 0.9f, r);
      return Make(seconds, rate, 0.7f, [&](float t) {
        const float ka = 0.7f * band.Process(noise.Next()).band * Decay(t, 0.025f);
        const float ching = t > 0.08f ? Bell(t - 0.08f, 1760.f, {1.f, 1.5f, 2.98f}, 0.45f) + 0.7f * Bell(t - 0.08f, 2637.f, {1.f, 2.f}, 0.4f) : 0.f;
        return ka + 0.6f * ching;
      });
    case AudioName::Objective:
      // Well done: a rising arpeggio that rings out.
      return Make(seconds, rate, 0.7f, [&](float t) {
        return Chime(t, {{0.f, 72.f}, {0.09f, 76.f}, {0.18f, 79.f}, {0.27f, 84.f}}, 0.4f);
      });
  }
  return std::vector<float>(EffectFrames(name, rate), 0.f);
}

std::vector<float> MakeWalkLoop(int rate) {
  const DenormalGuard fast;
  // Four steps at a little under two a second; each a soft heel thump and a scuff, every step a
  // little different. The loop wraps each step's tail round its seam.
  const float stepSeconds = kStepSeconds;
  const int steps = kSteps;
  const std::size_t frames = WalkLoopFrames(rate);
  std::vector<float> loop(frames, 0.f);
  const float r = static_cast<float>(rate);
  for (int s = 0; s < steps; ++s) {
    Noise noise(1234u + static_cast<std::uint32_t>(s) * 71u);
    OnePole lp;
    lp.SetCutoff(700.f + 150.f * static_cast<float>(s % 2), r);
    Svf scuff;
    scuff.Set(2600.f + 300.f * static_cast<float>(s), 1.f, r);
    const float level = s % 2 ? 0.85f : 1.f;
    std::vector<float> step(static_cast<std::size_t>(0.2f * r));
    for (std::size_t i = 0; i < step.size(); ++i) {
      const float t = static_cast<float>(i) / r;
      const float thump = FastSine((90.f - 30.f * t) * t) * Decay(t, 0.03f) + 0.8f * lp.LowPass(noise.Next()) * Decay(t, 0.02f);
      const float sc = t > 0.03f ? 0.25f * scuff.Process(noise.Next()).band * Decay(t - 0.03f, 0.03f) : 0.f;
      step[i] = level * (thump + sc) * std::min(1.f, t * 2000.f);
    }
    AddWrapped(loop, step, static_cast<std::size_t>(static_cast<float>(s) * stepSeconds * r), 1.f);
  }
  Normalize(loop, 0.6f);
  return loop;
}

}  // namespace tb::synth
