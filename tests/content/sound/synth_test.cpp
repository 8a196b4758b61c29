#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/sound/Instruments.h"
#include "content/sound/Sequencer.h"
#include "content/sound/Synth.h"

using namespace tb::synth;

namespace {

constexpr int kRate = 44100;

// The fundamental by autocorrelation: the lag, near the expected period, at which the wave best
// matches itself.
float MeasureHz(const std::vector<float>& s, std::size_t from, std::size_t to, float expectHz) {
  const int lo = static_cast<int>(kRate / (expectHz * 1.3f)), hi = static_cast<int>(kRate / (expectHz / 1.3f));
  auto corr = [&](int lag) {
    double sum = 0.0;
    for (std::size_t i = from; i + static_cast<std::size_t>(lag) < to; ++i) sum += s[i] * s[i + static_cast<std::size_t>(lag)];
    return sum;
  };
  int best = lo;
  double bestV = -1e30;
  for (int lag = lo; lag <= hi; ++lag)
    if (const double v = corr(lag); v > bestV) {
      bestV = v;
      best = lag;
    }
  // Parabolic refinement between the neighbouring lags.
  const double a = corr(best - 1), b = bestV, c = corr(best + 1);
  const double shift = (a - c) / (2.0 * (a - 2.0 * b + c));
  return static_cast<float>(kRate / (best + (std::isfinite(shift) ? shift : 0.0)));
}

float Peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
  float p = 0.f;
  for (std::size_t i = from; i < to && i < s.size(); ++i) p = std::max(p, std::abs(s[i]));
  return p;
}

}  // namespace

TEST(Synth, AdsrFollowsItsStages) {
  const Adsr env{0.1f, 0.2f, 0.5f, 0.4f};
  struct Case { float t, held, level; };
  const Case cases[] = {
      {-1.f, 1.f, 0.f}, {0.05f, 1.f, 0.5f}, {0.1f, 1.f, 1.f}, {0.2f, 1.f, 0.75f}, {0.5f, 1.f, 0.5f},
      {1.2f, 1.f, 0.5f * 0.25f},  // halfway through the release (curved)
      {1.4f, 1.f, 0.f}, {5.f, 1.f, 0.f},
      {0.25f, 0.05f, 0.5f * 0.25f},  // let go halfway up the attack: releases from there
  };
  for (const Case& c : cases) EXPECT_NEAR(env.At(c.t, c.held), c.level, 1e-5f) << c.t << " held " << c.held;
  EXPECT_FLOAT_EQ(env.Length(1.f), 1.4f);
}

TEST(Synth, PluckedStringIsInTune) {
  for (float note : {45.f, 57.f, 69.f, 76.f}) {
    const float hz = MidiToHz(note);
    const auto s = Pluck(hz, kRate, kRate, 1.5f, 0.5f, 7u);
    EXPECT_NEAR(MeasureHz(s, kRate / 10, kRate / 4, hz), hz, hz * 0.005f) << note;
    // It rings and then fades.
    EXPECT_GT(Peak(s, 0, kRate / 10), 3.f * Peak(s, kRate * 9 / 10, kRate));
  }
}

TEST(Synth, FiltersPassWhatTheyShould) {
  auto through = [](float hz, auto process) {
    float peak = 0.f;
    for (int i = 0; i < kRate / 4; ++i) {
      const float y = process(Sine(hz * static_cast<float>(i) / kRate));
      if (i > kRate / 8) peak = std::max(peak, std::abs(y));
    }
    return peak;
  };
  Svf svf;
  svf.Set(500.f, 0.7f, kRate);
  EXPECT_GT(through(100.f, [&](float x) { return svf.Process(x).low; }), 0.9f);
  svf.Reset();
  EXPECT_LT(through(5000.f, [&](float x) { return svf.Process(x).low; }), 0.05f);
  OnePole pole;
  pole.SetCutoff(300.f, kRate);
  EXPECT_LT(through(8000.f, [&](float x) { return pole.LowPass(x); }), 0.1f);
  pole.Reset();
  EXPECT_LT(through(20.f, [&](float x) { return pole.HighPass(x); }), 0.1f);
  // Band-limited saw: a 4 kHz saw keeps its level and never overshoots far.
  float maxSaw = 0.f;
  for (int i = 0; i < 1000; ++i) maxSaw = std::max(maxSaw, std::abs(Saw(4000.f * i / kRate, 4000.f / kRate)));
  EXPECT_GT(maxSaw, 0.8f);
  EXPECT_LT(maxSaw, 1.1f);
}

TEST(Synth, AddWrappedCarriesTailsRoundTheSeam) {
  std::vector<float> loop(10, 0.f);
  const std::vector<float> note{1.f, 2.f, 3.f, 4.f};
  AddWrapped(loop, note, 8, 0.5f);
  EXPECT_EQ(loop, (std::vector<float>{1.5f, 2.f, 0, 0, 0, 0, 0, 0, 0.5f, 1.f}));
  AddWrapped(loop, note, 23, 1.f);  // starts past the end: wraps first
  EXPECT_FLOAT_EQ(loop[3], 1.f);
  std::vector<float> none;
  AddWrapped(none, note, 0, 1.f);  // nothing to add into
}

TEST(Sequencer, LoopLengthFollowsTempoAndANoteAtTheEndRingsAtTheStart) {
  Song song;
  song.bpm = 120.f;
  song.bars = 2;  // 8 beats = 4 s
  song.room = 0.f;
  song.instruments = {Vibes()};
  song.Add({7.5, 0.5, 69.f, 1.f, 0, 0.f});  // the last eighth; its ring goes over the seam
  ASSERT_EQ(LoopFrames(song, kRate), static_cast<std::size_t>(4 * kRate));
  const auto out = RenderLoop(song, kRate);
  ASSERT_EQ(out.size(), static_cast<std::size_t>(8 * kRate));
  float startPeak = 0.f;
  for (std::size_t i = 0; i < static_cast<std::size_t>(kRate / 4); ++i) startPeak = std::max(startPeak, std::abs(out[i * 2]));
  EXPECT_GT(startPeak, 0.1f);
  float middle = 0.f;
  for (std::size_t i = 2 * kRate; i < static_cast<std::size_t>(3 * kRate); ++i) middle = std::max(middle, std::abs(out[i * 2]));
  EXPECT_LT(middle, 0.01f);  // silent where nothing plays
  // A bad instrument index or an empty song renders nothing and never crashes.
  song.Add({0.0, 1.0, 60.f, 1.f, 5, 0.f});
  EXPECT_EQ(RenderLoop(song, kRate).size(), out.size());
  Song empty;
  empty.bars = 0;
  EXPECT_TRUE(RenderLoop(empty, kRate).empty());
}

TEST(Sequencer, PanAndSwingPlaceNotes) {
  Song song;
  song.bpm = 60.f;  // a beat a second
  song.bars = 1;
  song.room = 0.f;
  song.swing = 1.f;
  song.instruments = {DrumKit()};
  song.Add({0.5, 0.25, drum::Rim, 1.f, 0, 1.f});  // an off-beat eighth, hard right
  const auto out = RenderLoop(song, kRate);
  std::size_t first = 0;
  float leftPeak = 0.f;
  for (std::size_t i = 0; i < out.size() / 2; ++i) {
    if (!first && std::abs(out[i * 2 + 1]) > 0.01f) first = i;
    leftPeak = std::max(leftPeak, std::abs(out[i * 2]));
  }
  EXPECT_NEAR(static_cast<float>(first) / kRate, 0.5f + 1.f / 6.f, 0.01f);  // late by the swing
  EXPECT_LT(leftPeak, 0.01f);
}
