// Launch figures of the real program in a window (SDL's offscreen driver, Mesa's llvmpipe): the
// game is started as a separate process, as a player starts it, and watched through a script that
// asks the loading screen's state once a frame.
//
//   launch_to_first_frame_ms   from starting the process until its first frame is on screen
//                              (the answer asked on the second frame arrives)
//   launch_to_playable_ms      until the loading screen has ended (the privacy question or the
//                              day follows)
//   peak_MB                    the process's peak resident memory over the whole run
//
// BM_LaunchWindowed/0 starts with an empty data folder (nothing cached, the fonts baked afresh);
// /1 starts on the data folder a first launch left behind (the font cache in place).
// BM_WindowedPlay runs the autopilot in the window for a while from a new game, for its peak memory.
//
// TB_GAME=/path/to/tillbrook measures another build of the game (an older one, for a comparison).
//
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/bench/startup/bench_startup
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string GameBinary() {
  if (const char* path = std::getenv("TB_GAME"); path && *path) return path;
  return TB_GAME_BINARY;
}

struct Scratch {
  explicit Scratch(const std::string& name)
      : path(std::filesystem::temp_directory_path() / ("tb_bench_startup_" + name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~Scratch() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

struct Launch {
  bool ok = false;
  std::string error;
  double firstFrameMs = 0.0;
  double playableMs = 0.0;
  double peakMB = 0.0;
};

// Starts the game with `args` and reads its answers line by line as they come, each stamped on
// arrival. Stops it (SIGTERM: it saves and quits) once `done` says so, or when its output ends.
template <class Done>
Launch Run(const std::vector<std::string>& args, Done done) {
  Launch out;
  int pipeFd[2];
  if (pipe(pipeFd) != 0) {
    out.error = "no pipe";
    return out;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // Answers are written a line at a time, so each arrives when it is asked (stdbuf sets that).
  std::vector<std::string> full = {"/usr/bin/stdbuf", "-oL", GameBinary()};
  full.insert(full.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : full) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const Clock::time_point start = Clock::now();
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFd[1]);
  if (spawned != 0) {
    close(pipeFd[0]);
    out.error = "cannot start " + GameBinary();
    return out;
  }
  FILE* in = fdopen(pipeFd[0], "r");
  char* line = nullptr;
  std::size_t cap = 0;
  int answers = 0;
  bool stopped = false;
  while (getline(&line, &cap, in) > 0) {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.contains("value")) continue;
    ++answers;
    if (!stopped && done(j["value"], answers, ms, out)) {
      kill(pid, SIGTERM);
      stopped = true;
    }
  }
  free(line);
  fclose(in);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  out.peakMB = double(usage.ru_maxrss) / 1024.0;
  out.ok = stopped;
  if (!stopped) out.error = "the game ended before the figure was reached";
  return out;
}

// Asks the loading screen once a frame for `frames` frames, then quits.
std::filesystem::path WatchScript(const std::filesystem::path& dir, int frames) {
  const std::filesystem::path path = dir / "watch.txt";
  std::ofstream s(path);
  for (int i = 0; i < frames; ++i) s << "loading\nframes 1\n";
  s << "quit\n";
  return path;
}

Launch LaunchOnce(const std::filesystem::path& saveDir, const std::filesystem::path& script) {
  return Run({"--seed", "1", "--save-dir", saveDir.string(), "--script", script.string()},
             [](const nlohmann::json& v, int answers, double ms, Launch& out) {
               // The answer of the second frame is asked once the first has been shown.
               if (answers == 2) out.firstFrameMs = ms;
               if (answers >= 2 && !v.value("loading", true)) {
                 out.playableMs = ms;
                 return true;
               }
               return false;
             });
}

void BM_LaunchWindowed(benchmark::State& state) {
  Scratch scratch("launch");
  const std::filesystem::path script = WatchScript(scratch.path, 3000);
  const bool warm = state.range(0) != 0;
  std::vector<double> first, playable, peak;
  for (auto _ : state) {
    state.PauseTiming();
    const std::filesystem::path saveDir = scratch.path / "data";
    std::filesystem::remove_all(saveDir);
    std::filesystem::create_directories(saveDir);
    if (warm) LaunchOnce(saveDir, script);  // what a first launch leaves in the data folder
    state.ResumeTiming();
    const Launch l = LaunchOnce(saveDir, script);
    if (!l.ok) return state.SkipWithError(l.error.c_str());
    first.push_back(l.firstFrameMs);
    playable.push_back(l.playableMs);
    peak.push_back(l.peakMB);
  }
  auto mean = [](const std::vector<double>& v) {
    double s = 0.0;
    for (double x : v) s += x;
    return v.empty() ? 0.0 : s / double(v.size());
  };
  auto worst = [](const std::vector<double>& v) {
    double w = 0.0;
    for (double x : v) w = std::max(w, x);
    return w;
  };
  state.counters["launch_to_first_frame_ms"] = mean(first);
  state.counters["first_frame_worst_ms"] = worst(first);
  state.counters["launch_to_playable_ms"] = mean(playable);
  state.counters["peak_MB"] = worst(peak);
}
BENCHMARK(BM_LaunchWindowed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The autopilot plays a new game in the window (0.05 s frames) for `frames` frames: ordering on the
// computer, carrying and stocking, pricing, opening and serving. Peak memory of the whole run.
void BM_WindowedPlay(benchmark::State& state) {
  Scratch scratch("play");
  const int frames = int(state.range(0));
  for (auto _ : state) {
    const std::filesystem::path saveDir = scratch.path / "data";
    std::filesystem::remove_all(saveDir);
    std::filesystem::create_directories(saveDir);
    const Launch l = Run({"--seed", "1", "--save-dir", saveDir.string(), "--autoplay", "--fixed-dt", "0.05", "--frames",
                          std::to_string(frames), "--ads", "instant"},
                         [](const nlohmann::json&, int, double, Launch&) { return false; });
    state.counters["peak_MB"] = l.peakMB;
  }
}
BENCHMARK(BM_WindowedPlay)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
