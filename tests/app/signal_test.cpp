// SIGTERM, SIGINT and SIGHUP quit the real game through its normal quit: exit 0 and a save written
// at the quit, headless on the autopilot (no --days: it would play on forever), headless on a script
// still waiting, and with a window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Spawn.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// True once the process has its own handler for `sig` (the SigCgt mask in /proc).
bool Catches(pid_t pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) == 0) {
      const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
      return (mask >> (sig - 1)) & 1ULL;
    }
  }
  return false;
}

pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {TILLBROOK_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  return tb::apptest::SpawnSilenced(std::move(argv));
}

// Waits for the child; its exit code, or -100 - signal when a signal ended it, or -1 on a timeout
// (the child is then killed).
int WaitFor(pid_t pid, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -100 - WTERMSIG(status);
    std::this_thread::sleep_for(20ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

struct SignalCase {
  const char* name;
  int sig;
  const char* mode;  // autoplay | script | window
  std::chrono::milliseconds after;  // how long the game runs once it catches the signal
};

class QuitSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(QuitSignal, QuitsWithExitZeroAndASave) {
  const SignalCase& c = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("tillbrook-signal-" + std::string(c.name) + "-" +
                                                    std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::vector<std::string> args = {"--seed", "1", "--save-dir", dir.string()};
  const std::string mode = c.mode;
  if (mode == "autoplay") {
    args.insert(args.end(), {"--headless", "--autoplay", "--fixed-dt", "0.05"});
  } else {
    // A script that walks a little, then would wait for a day of game time.
    std::ofstream(dir / "long.txt") << "joystick 0 1 0.5\nwait 100000\n";
    if (mode == "script") args.push_back("--headless");
    args.insert(args.end(), {"--script", (dir / "long.txt").string()});
  }
  const pid_t pid = Spawn(args);
  ASSERT_GT(pid, 0);
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!Catches(pid, c.sig) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(Catches(pid, c.sig)) << "the game never installed its handler";
  std::this_thread::sleep_for(c.after);
  ASSERT_FALSE(fs::exists(dir / "save.json")) << "saved before the signal: the test proves nothing";
  ASSERT_EQ(kill(pid, c.sig), 0);
  EXPECT_EQ(WaitFor(pid, 120s), 0);
  std::ifstream in(dir / "save.json");
  ASSERT_TRUE(in.good()) << "no save written at the quit";
  const nlohmann::json save = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  ASSERT_TRUE(save.is_object());
  EXPECT_TRUE(save.contains("Progression"));
  fs::remove_all(dir);
}

// Right after the handler is in place the game is still loading; later it is in its frame loop.
INSTANTIATE_TEST_SUITE_P(
    Modes, QuitSignal,
    ::testing::Values(SignalCase{"TermAutoplay", SIGTERM, "autoplay", 1500ms},
                      SignalCase{"IntAutoplay", SIGINT, "autoplay", 1500ms},
                      SignalCase{"HupAutoplay", SIGHUP, "autoplay", 1500ms},
                      SignalCase{"TermWhileLoading", SIGTERM, "autoplay", 0ms},
                      SignalCase{"TermScript", SIGTERM, "script", 1500ms},
                      SignalCase{"IntScript", SIGINT, "script", 1500ms},
                      SignalCase{"HupScript", SIGHUP, "script", 1500ms},
                      SignalCase{"TermWindow", SIGTERM, "window", 1500ms},
                      SignalCase{"HupWindow", SIGHUP, "window", 1500ms}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
