// What the synthesised sounds cost: the bank made at start (effects and the walking loop) and each
// music track, made the first time it plays.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "content/sound/Music.h"
#include "content/sound/Sequencer.h"
#include "content/sound/SoundBank.h"
#include "platform/audio/AudioClip.h"

static void BM_SoundBankAtStart(benchmark::State& state) {
  for (auto _ : state) {
    tb::SoundBank bank;
    benchmark::DoNotOptimize(bank.Effects().data());
  }
}
BENCHMARK(BM_SoundBankAtStart)->Unit(benchmark::kMillisecond);

static void BM_MusicTrack(benchmark::State& state) {
  const auto songs = tb::synth::ShopSongs();
  const auto& song = songs[static_cast<std::size_t>(state.range(0))];
  for (auto _ : state) {
    auto samples = tb::synth::RenderLoop(song, 44100);
    benchmark::DoNotOptimize(samples.data());
  }
  state.SetLabel(song.name);
}
BENCHMARK(BM_MusicTrack)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The whole music list as the radio would come to it: the clip's conversion included.
static void BM_AllMusicThroughClips(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    tb::SoundBank bank;
    state.ResumeTiming();
    for (const auto& track : bank.MusicTracks()) track->Load();
  }
}
BENCHMARK(BM_AllMusicThroughClips)->Unit(benchmark::kMillisecond)->Iterations(2);

// Made a slice per frame: the number of slices and the longest one (the worst frame's extra cost).
static void BM_MusicTrackInSlices(benchmark::State& state) {
  const auto songs = tb::synth::ShopSongs();
  const auto& song = songs[static_cast<std::size_t>(state.range(0))];
  double longest = 0.0;
  int slices = 0;
  for (auto _ : state) {
    tb::synth::LoopRenderer renderer(song, 44100);
    slices = 0;
    bool done = false;
    while (!done) {
      const auto t0 = std::chrono::steady_clock::now();
      done = renderer.Step();
      longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      ++slices;
    }
    benchmark::DoNotOptimize(renderer.Finish().data());
  }
  state.counters["slices"] = slices;
  state.counters["longest_ms"] = longest;
  state.SetLabel(song.name);
}
BENCHMARK(BM_MusicTrackInSlices)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);
