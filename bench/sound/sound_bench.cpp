// What the synthesised sounds cost: the bank at start (nothing made), the effects made (with a
// device, on a worker behind the loading screen), and the music: a song's plan (once per song, on
// the worker), streaming it (the worker's steady work while it plays) and, for comparison, a track
// made whole.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "content/sound/Effects.h"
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

namespace {
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
}  // namespace

// Every effect and the walking loop made, as the worker makes them behind a device's loading screen
// (one after another): `longest_cpu_ms` is the most one of them costs.
static void BM_EffectsMade(benchmark::State& state) {
  double longest = 0.0;
  for (auto _ : state) {
    tb::SoundBank bank;
    std::vector<std::shared_ptr<const tb::AudioClip>> clips = bank.Effects();
    clips.push_back(bank.WalkLoop());
    for (const auto& clip : clips) {
      const double t0 = ThreadCpuMs();
      clip->Load();
      longest = std::max(longest, ThreadCpuMs() - t0);
    }
  }
  state.counters["longest_cpu_ms"] = longest;
}
BENCHMARK(BM_EffectsMade)->Unit(benchmark::kMillisecond);

// A song's plan: one pass over its loop, done once per song on the worker before it first plays.
static void BM_MusicPlan(benchmark::State& state) {
  const auto songs = tb::synth::ShopSongs();
  const auto& song = songs[static_cast<std::size_t>(state.range(0))];
  for (auto _ : state) benchmark::DoNotOptimize(tb::synth::PlanLoop(song, 44100).get());
  state.SetLabel(song.name);
}
BENCHMARK(BM_MusicPlan)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Streaming a song round its whole loop in the worker's blocks: the time is per second of music
// (`cpu_share` = of one core while it plays); `held_MB` the most the stream held, `loop_MB` the loop
// made whole for comparison; `renders` the notes rendered in the loop (`notes` in it).
static void BM_MusicStream(benchmark::State& state) {
  const auto songs = tb::synth::ShopSongs();
  const auto& song = songs[static_cast<std::size_t>(state.range(0))];
  const auto plan = tb::synth::PlanLoop(song, 44100);
  std::size_t held = 0, renders = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    tb::synth::LoopStream stream(plan);
    std::vector<float> block(2 * 2048);
    for (std::size_t at = 0; at < stream.frames(); at += 2048) {
      stream.Render(block);
      held = std::max(held, stream.heldBytes());
    }
    renders = stream.notesRendered();
    seconds += static_cast<double>(stream.frames()) / 44100.0;
  }
  state.counters["per_music_second"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["held_MB"] = static_cast<double>(held) / 1e6;
  state.counters["loop_MB"] = static_cast<double>(tb::synth::LoopFrames(song, 44100) * 2 * sizeof(std::int16_t)) / 1e6;
  state.counters["renders"] = static_cast<double>(renders);
  state.counters["notes"] = static_cast<double>(song.notes.size());
  state.SetLabel(song.name);
}
BENCHMARK(BM_MusicStream)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(2);

// A track made whole (what a device was given before tracks were streamed; now only for a test or a
// device of another layout).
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
