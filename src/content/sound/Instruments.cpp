/*
 * Builds the instruments as plain settings plus a render function that turns a frequency, a held
 * time and a sample rate into a finished mono buffer. A render sizes its buffer for the note and
 * its fade, then multiplies oscillators, plucks or noise by envelopes, one sample at a time. The
 * helper envelopes, phases and filters carry state and have to be stepped once per sample, in
 * order. They are made afresh inside each render call, so notes share nothing and the same
 * arguments give the same samples.
 */
#include "content/sound/Instruments.h"

#include <algorithm>
#include <cmath>

#include "content/sound/Synth.h"

namespace tb::synth {

namespace {

// The fraction of a sample is dropped, but the result has at least one sample, even for a zero
// length.
std::vector<float> Buffer(float seconds, int rate) {
  return std::vector<float>(static_cast<std::size_t>(std::max(1.f, seconds * static_cast<float>(rate))), 0.f);
}

// The level of a note that dies away by itself (time constant tau) while held `held` seconds, then
// is let go with a short curved release. Stepped once per sample.
class Struck {
 public:
  // The release is at least one sample long, which keeps the division in Next() away from zero.
  Struck(float tau, float held, float release, float rate)
      : k_(DecayFactor(tau, rate)), held_(static_cast<long>(held * rate)), release_(std::max(1.f, release * rate)) {}
  // The body keeps decaying through the release, so letting go bends the curve without a jump. n_
  // has already moved on when u is worked out: with a 250-sample release the first released sample
  // has u = 0.996, and halfway u = 0.5 gives a quarter of the body. After the release it stays at
  // zero.
  float Next() {
    const float body = body_;
    body_ *= k_;
    if (n_++ < held_) return body;
    const float u = 1.f - static_cast<float>(n_ - held_) / release_;
    return u > 0.f ? body * u * u : 0.f;
  }

 private:
  float k_;
  float body_ = 1.f;
  long held_;
  float release_;
  long n_ = 0;
};

// A decay stepped once per sample.
class Fall {
 public:
  Fall(float tau, float rate) : k_(DecayFactor(tau, rate)) {}
  float Next() {
    const float v = v_;
    v_ *= k_;
    return v;
  }

 private:
  float k_;
  float v_ = 1.f;
};

// A phase in cycles advanced by a fixed step every sample.
struct Phase {
  double p = 0.0;
  double step;
  Phase(float hz, float rate) : step(static_cast<double>(hz) / rate) {}
  // One subtraction is enough to wrap only while the step is below one cycle, that is, while hz is
  // below the sample rate.
  float Next() {
    const float v = static_cast<float>(p);
    p += step;
    if (p >= 1.0) p -= 1.0;
    return v;
  }
};

// Scaling before the cut to whole numbers keeps short lengths apart: 0.25 and 0.5 seconds give
// 1979 and 3959, where both would otherwise be 0. A repeated note gets the same noise.
std::uint32_t Seed(float hz, float held) {
  return static_cast<std::uint32_t>(hz * 131.f) ^ static_cast<std::uint32_t>(held * 7919.f) ^ 0x5bd1e995u;
}

}  // namespace

Instrument ElectricPiano() {
  Instrument inst;
  inst.name = "Electric piano";
  inst.gain = 0.32f;
  inst.reverbSend = 0.35f;
  inst.render = [](float hz, float held, int rate) {
    const float release = 0.25f;
    auto out = Buffer(held + release, rate);
    const float r = static_cast<float>(rate);
    // Low notes ring longer: the time constant is 1.9 s at 120 Hz and 1.15 s at 480 Hz.
    Struck level(0.9f + 120.f / hz, held, release, r);
    Fall index(0.35f, r), tineFall(0.05f, r);
    Phase carrier(hz, r), tine(14.f * hz, r);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const float p = carrier.Next();
      // The modulation depth falls from 1.65 to 0.25 radians, so a note starts bright and mellows.
      // Dividing by kTau below turns radians into the cycles that FastSine takes.
      const float mod = FastSine(p) * (1.4f * index.Next() + 0.25f);
      const float t = 0.12f * tineFall.Next() * FastSine(tine.Next());
      // Reaches full level after 1/400 s, or 2.5 ms.
      const float attack = std::min(1.f, static_cast<float>(i) * 400.f / r);
      out[i] = (FastSine(p + mod / kTau) + t) * level.Next() * attack;
    }
    return out;
  };
  return inst;
}

Instrument WarmPad() {
  Instrument inst;
  inst.name = "Warm pad";
  inst.gain = 0.16f;
  inst.reverbSend = 0.5f;
  inst.render = [](float hz, float held, int rate) {
    const float attack = 0.35f, release = 0.7f, sustain = 0.75f;
    auto out = Buffer(held + release, rate);
    const float r = static_cast<float>(rate);
    // Two detuned saws through two gentle low-passes: soft and wide, and cheap for long chords.
    OnePole lp1, lp2;
    // Both cutoffs follow the pitch up to 400 Hz, where 4 x 400 and 6 x 400 meet their caps;
    // higher notes get no brighter.
    lp1.SetCutoff(std::min(1600.f, hz * 4.f), r);
    lp2.SetCutoff(std::min(2400.f, hz * 6.f), r);
    // The 0.8% spread makes the pair beat slowly, about 1.8 times a second at 220 Hz.
    Phase a(hz * 0.996f, r), b(hz * 1.004f, r);
    // Starts the saws out of step, so their jumps don't coincide at the onset.
    b.p = 0.37;
    const long heldFrames = static_cast<long>(held * r);
    Fall settle(0.6f, r);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const long n = static_cast<long>(i);
      // Each phase runs from 0 to 1, so taking 1 from the sum centres it on zero.
      const float v = a.Next() + b.Next() - 1.f;
      // The swell is not cut short by the release: a note held 0.2 s is at 57% of the ramp when
      // let go, and goes on rising under the fade.
      float env = std::min(1.f, static_cast<float>(n) / (attack * r));
      env *= sustain + (1.f - sustain) * settle.Next();
      if (n >= heldFrames) {
        const float u = 1.f - static_cast<float>(n - heldFrames) / (release * r);
        env *= u > 0.f ? u * u : 0.f;
      }
      out[i] = lp2.LowPass(lp1.LowPass(v)) * env;
    }
    return out;
  };
  return inst;
}

Instrument RoundBass() {
  Instrument inst;
  inst.name = "Round bass";
  inst.gain = 0.55f;
  inst.render = [](float hz, float held, int rate) {
    const float release = 0.06f;
    auto out = Buffer(held + release, rate);
    const float r = static_cast<float>(rate);
    OnePole lp;
    lp.SetCutoff(900.f, r);
    Struck level(2.5f, held, release, r);
    Fall punch(0.18f, r), bite(0.15f, r);
    Phase phase(hz, r);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const float p = phase.Next();
      const float v = FastSine(p) + 0.3f * Triangle(p) + 0.15f * FastSine(2.f * p) * bite.Next();
      const float attack = std::min(1.f, static_cast<float>(i) * 300.f / r);
      // The punch adds a second, faster fall, from full level towards 55%, on top of the slow
      // decay in level.
      out[i] = lp.LowPass(v) * (0.55f + 0.45f * punch.Next()) * level.Next() * attack;
    }
    return out;
  };
  return inst;
}

Instrument Vibes() {
  Instrument inst;
  inst.name = "Vibes";
  inst.gain = 0.3f;
  inst.reverbSend = 0.45f;
  inst.render = [](float hz, float held, int rate) {
    const float release = 0.4f;
    auto out = Buffer(held + release, rate);
    const float r = static_cast<float>(rate);
    Struck level(1.1f, held, release, r);
    Fall second(0.12f, r), third(0.04f, r);
    Phase phase(hz, r), trem(5.5f, r);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const float p = phase.Next();
      // The partials are whole multiples of one phase, so they complete whole cycles when p wraps.
      // A fractional multiple would jump there and click.
      const float v = FastSine(p) + 0.25f * second.Next() * FastSine(4.f * p) + 0.1f * third.Next() * FastSine(10.f * p);
      const float attack = std::min(1.f, static_cast<float>(i) * 500.f / r);
      // The tremolo swings the gain between 0.88 and 1.12.
      out[i] = v * (1.f + 0.12f * FastSine(trem.Next())) * level.Next() * attack;
    }
    return out;
  };
  return inst;
}

Instrument Flute() {
  Instrument inst;
  inst.name = "Flute";
  inst.gain = 0.28f;
  inst.reverbSend = 0.4f;
  inst.render = [](float hz, float held, int rate) {
    const Adsr env{0.05f, 0.1f, 0.85f, 0.15f};
    auto out = Buffer(env.Length(held), rate);
    const float r = static_cast<float>(rate);
    Noise noise(Seed(hz, held));
    Svf breath;
    // The breath noise is centred an octave above the note, so it moves with the pitch.
    breath.Set(hz * 2.f, 2.f, r);
    // Kept by hand because the vibrato changes the step on each sample, while Phase has a fixed
    // one.
    float phase = 0.f;
    Phase vibrato(5.f, r);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const float t = static_cast<float>(i) / r;
      // No vibrato for the first 0.2 s, then it grows over a third of a second to 0.4%, about 1.8
      // Hz either way at 440 Hz.
      const float vib = 1.f + 0.004f * std::min(1.f, std::max(0.f, t - 0.2f) * 3.f) * FastSine(vibrato.Next());
      phase = Wrap01(phase + hz * vib / r);
      const float v = FastSine(phase) + 0.12f * Triangle(2.f * phase) + 0.06f * breath.Process(noise.Next()).band;
      out[i] = v * env.At(t, held);
    }
    return out;
  };
  return inst;
}

Instrument SoftLead() {
  Instrument inst;
  inst.name = "Soft lead";
  inst.gain = 0.2f;
  inst.reverbSend = 0.3f;
  inst.render = [](float hz, float held, int rate) {
    const Adsr env{0.01f, 0.2f, 0.6f, 0.1f};
    auto out = Buffer(env.Length(held), rate);
    const float r = static_cast<float>(rate);
    Svf filter;
    // The cutoff is fixed, so high notes keep fewer harmonics than low ones.
    filter.Set(2400.f, 0.8f, r);
    float phase = 0.f;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const float t = static_cast<float>(i) / r;
      phase = Wrap01(phase + hz / r);
      out[i] = filter.Process(Square(phase, hz / r, 0.3f)).low * env.At(t, held);
    }
    return out;
  };
  return inst;
}

Instrument NylonGuitar() {
  Instrument inst;
  inst.name = "Nylon guitar";
  inst.gain = 0.45f;
  inst.reverbSend = 0.3f;
  inst.render = [](float hz, float held, int rate) {
    const float release = 0.08f;
    // The extra frame makes up for the dropped fraction and keeps the count above zero.
    const int frames = static_cast<int>((held + release) * static_cast<float>(rate)) + 1;
    auto out = Pluck(hz, frames, rate, 1.6f, 0.45f, Seed(hz, held));
    const float r = static_cast<float>(rate);
    // A millisecond's ramp: the pluck's first noise would otherwise start with a step.
    Struck level(100.f, held, release, r);
    // With a time constant of 100 s the level loses only about 2% in two seconds, so here it
    // serves for the release; the string's own fade comes from Pluck.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] *= level.Next() * std::min(1.f, static_cast<float>(i) * 1000.f / r);
    return out;
  };
  return inst;
}

Instrument Marimba() {
  Instrument inst;
  inst.name = "Marimba";
  inst.gain = 0.35f;
  inst.reverbSend = 0.3f;
  inst.render = [](float hz, float held, int rate) {
    // Long notes are cut: held for 2 s, the bar still sounds for 0.7 s.
    const float length = std::min(held, 0.6f) + 0.1f;
    auto out = Buffer(length, rate);
    const float r = static_cast<float>(rate);
    Fall body(0.3f, r), knock(0.05f, r);
    Phase phase(hz, r);
    for (std::size_t i = 0; i < out.size(); ++i) {
      const float t = static_cast<float>(i) / r;
      const float p = phase.Next();
      const float v = FastSine(p) * body.Next() + 0.35f * FastSine(4.f * p) * knock.Next();
      // A 1 ms ramp in, and a straight fade over the last 25 ms.
      out[i] = v * std::min(1.f, t * 1000.f) * std::min(1.f, (length - t) * 40.f);
    }
    return out;
  };
  return inst;
}

Instrument DrumKit() {
  Instrument inst;
  inst.name = "Drums";
  inst.gain = 0.5f;
  inst.pitched = false;
  inst.reverbSend = 0.12f;
  // The first argument is a drum number, not a frequency, and the held time is ignored: each drum
  // sets its own length.
  inst.render = [](float which, float /*held*/, int rate) {
    const float r = static_cast<float>(rate);
    Noise noise(static_cast<std::uint32_t>(which) * 2654435761u);
    const int kind = static_cast<int>(std::lround(which));
    std::vector<float> out;
    // Calls fn once per sample in time order, which the noise, filters and kick phase rely on,
    // then fades 0.8 ms in and 5 ms out.
    auto each = [&](float seconds, auto fn) {
      out = Buffer(seconds, rate);
      for (std::size_t i = 0; i < out.size(); ++i) out[i] = fn(static_cast<float>(i) / r);
      FadeEdges(out, static_cast<int>(0.0008f * r), static_cast<int>(0.005f * r));
    };
    Svf band;
    OnePole hp;
    // These numbers must match the constants in the header's drum namespace.
    switch (kind) {
      case 36: {  // kick: a falling sine with a soft click
        float phase = 0.f;
        each(0.45f, [&](float t) {
          const float f = 48.f + 90.f * Decay(t, 0.035f);
          // The pitch drops from 138 Hz towards 48 Hz. Adding up steps keeps the wave continuous;
          // Sine(f * t) would give the wrong pitch while f changes.
          phase += f / r;
          return Sine(phase) * Decay(t, 0.16f) * std::min(1.f, t * 2000.f) + 0.1f * noise.Next() * Decay(t, 0.004f);
        });
        break;
      }
      case 37:  // rim click
        band.Set(1700.f, 6.f, r);
        each(0.08f, [&](float t) {
          return (0.6f * Sine(1700.f * t) + band.Process(noise.Next()).band) * Decay(t, 0.012f) * 0.8f;
        });
        break;
      case 38:  // snare: tone and rattle
        band.Set(2000.f, 0.9f, r);
        each(0.3f, [&](float t) {
          return 0.5f * Sine(190.f * t) * Decay(t, 0.05f) + 0.8f * band.Process(noise.Next()).band * Decay(t, 0.09f);
        });
        break;
      case 39:  // clap: three quick slaps and a tail
        band.Set(1400.f, 1.2f, r);
        each(0.3f, [&](float t) {
          float env = Decay(t - 0.022f, 0.08f);
          for (float at : {0.f, 0.011f}) env = std::max(env, t >= at && t < at + 0.011f ? Decay(t - at, 0.004f) : 0.f);
          return band.Process(noise.Next()).band * env * 1.2f;
        });
        break;
      case 40:  // brush swish
        band.Set(3000.f, 0.6f, r);
        each(0.25f, [&](float t) {
          // The rise outpaces the decay, so the swish peaks at 30 ms, then dies away.
          return band.Process(noise.Next()).band * std::min(1.f, t / 0.03f) * Decay(t, 0.08f) * 0.6f;
        });
        break;
      case 42:  // closed hat
        hp.SetCutoff(7000.f, r);
        each(0.08f, [&](float t) { return hp.HighPass(noise.Next()) * Decay(t, 0.018f) * 0.5f; });
        break;
      case 46:  // open hat
        hp.SetCutoff(6500.f, r);
        each(0.4f, [&](float t) { return hp.HighPass(noise.Next()) * Decay(t, 0.12f) * 0.4f; });
        break;
      case 70:  // shaker
        band.Set(5500.f, 1.5f, r);
        each(0.1f, [&](float t) {
          return band.Process(noise.Next()).band * std::min(1.f, t / 0.012f) * Decay(t, 0.025f) * 0.5f;
        });
        break;
      // An unknown number gives 10 ms of silence.
      default:
        out = Buffer(0.01f, rate);
        break;
    }
    return out;
  };
  return inst;
}

}  // namespace tb::synth
