// The real game is killed while it saves, and every restart must find the last completed save.
//
// Two ways of dying: at each file operation of a save in turn (the preloaded killat library counts
// the opens, writes, syncs, renames, links and removals in the save folder and sends SIGKILL at the
// Nth), and at random moments of a run that saves every other frame. After each kill the file the
// next start reads, save.json, must be the save the store last put in place (or the one being put
// in place as it died), and nothing may have been set aside as damaged. The chain of runs goes on
// from what each kill left, so each run also starts from a killed one.
//
// The short form runs in ctest; TB_KILL_ROUNDS=N (random kills) and TB_KILL_SAVES=N (saves a run
// whose every operation is a kill point) make it longer.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Spawn.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Child {
  pid_t pid = -1;
};

class KillChain {
 public:
  explicit KillChain(const std::string& name)
      : root_(fs::temp_directory_path() / ("tillbrook-kill-" + name + "-" + std::to_string(::getpid()))),
        dir_(root_ / "save") {
    fs::remove_all(root_);
    fs::create_directories(dir_);
  }
  ~KillChain() {
    if (!::testing::Test::HasFailure()) fs::remove_all(root_);
  }

  const fs::path& dir() const { return dir_; }

  // Writes a script of `saves` save lines, a couple of frames apart.
  fs::path Script(const std::string& name, int saves) {
    const fs::path p = root_ / name;
    std::ofstream out(p);
    for (int i = 0; i < saves; ++i) out << "save\nframes 2\n";
    return p;
  }

  // Starts the game on the save folder with the library preloaded (killing at operation `killAt`, 0: never).
  Child Start(const fs::path& script, long killAt) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string kv = *e;
      if (kv.rfind("LD_PRELOAD=", 0) == 0 || kv.rfind("KILLAT_", 0) == 0 || kv.rfind("ASAN_OPTIONS=", 0) == 0)
        continue;
      env.push_back(kv);
    }
    env.push_back(std::string("LD_PRELOAD=") + KILLAT_LIB);
    env.push_back("KILLAT_DIR=" + dir_.string());
    env.push_back("KILLAT_N=" + std::to_string(killAt));
    env.push_back("KILLAT_COUNT=" + (root_ / "count").string());
    // The library comes before a sanitizer runtime in the preload order; that is intended here.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0");
    std::vector<char*> envp;
    for (auto& kv : env) envp.push_back(kv.data());
    envp.push_back(nullptr);

    std::vector<std::string> args = {TILLBROOK_EXE, "--headless", "--seed", "1", "--save-dir", dir_.string(),
                                     "--script", script.string()};
    Child c;
    c.pid = tb::apptest::SpawnSilenced(std::move(args), envp.data());
    completedBefore_ = ReadText(root_ / "killat-completed.json");
    return c;
  }

  // Waits for the child: its exit code, or -100 - the signal that ended it.
  static int Wait(const Child& c) {
    int status = 0;
    if (waitpid(c.pid, &status, 0) != c.pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -100 - WTERMSIG(status);
  }

  long CountedOperations() const { return std::atol(ReadText(root_ / "count").c_str()); }

  // What a restart would read must be the last save put in place, or the one being put in place.
  void ExpectNothingLost(const std::string& when) {
    SCOPED_TRACE(when);
    const std::string completed = ReadText(root_ / "killat-completed.json");
    const std::string pending = ReadText(root_ / "killat-pending.json");
    if (completed.empty()) {  // not one save finished yet: nothing to lose
      ++checked_;
      return;
    }
    const std::string main = ReadText(dir_ / "save.json");
    const nlohmann::json parsed = nlohmann::json::parse(main, nullptr, false);
    EXPECT_TRUE(parsed.is_object() && parsed.contains("Progression")) << "save.json unreadable after the kill";
    EXPECT_TRUE(main == completed || (!pending.empty() && main == pending))
        << "save.json is neither the last completed save nor the one being written";
    for (const auto& entry : fs::directory_iterator(dir_))
      EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos)
          << "a restart found a damaged file: " << entry.path();
    ++checked_;
  }

  int checked() const { return checked_; }
  bool SawACompletedSave() const { return !ReadText(root_ / "killat-completed.json").empty(); }

 private:
  fs::path root_;
  fs::path dir_;
  std::string completedBefore_;
  int checked_ = 0;
};

TEST(KillInjection, EveryFileOperationOfASaveLosesNothing) {
  KillChain chain("points");
  const int saves = EnvInt("TB_KILL_SAVES", 1);
  const fs::path script = chain.Script("saves.txt", saves);
  // A first run leaves a save behind, so each save below also keeps a backup.
  Child first = chain.Start(script, 0);
  ASSERT_EQ(KillChain::Wait(first), 0);
  // The operations of one run: reading the save, `saves` saves and the save at the quit.
  Child count = chain.Start(script, 0);
  ASSERT_EQ(KillChain::Wait(count), 0);
  const long operations = chain.CountedOperations();
  ASSERT_GE(operations, 4 * (saves + 1)) << "the library saw too few operations to prove anything";
  ASSERT_TRUE(chain.SawACompletedSave()) << "the library never saw a save put in place";

  int killed = 0;
  for (long n = 1; n <= operations; ++n) {
    Child c = chain.Start(script, n);
    ASSERT_GT(c.pid, 0);
    const int code = KillChain::Wait(c);
    EXPECT_EQ(code, -100 - SIGKILL) << "operation " << n << " of " << operations << " was never reached";
    if (code == -100 - SIGKILL) ++killed;
    chain.ExpectNothingLost("killed at operation " + std::to_string(n) + " of " + std::to_string(operations));
    if (::testing::Test::HasFailure()) break;
  }
  // And the game starts and saves normally after all that.
  Child last = chain.Start(script, 0);
  EXPECT_EQ(KillChain::Wait(last), 0);
  chain.ExpectNothingLost("a clean run after the kills");
  RecordProperty("kills", killed);
  std::printf("killed at %d of %ld file operations (%d save(s) a run)\n", killed, operations, saves);
}

TEST(KillInjection, RandomKillsWhileSavingEveryOtherFrameLoseNothing) {
  KillChain chain("random");
  const int rounds = EnvInt("TB_KILL_ROUNDS", 6);
  const fs::path script = chain.Script("saves.txt", 120);
  // How long a whole run lasts, to aim the kills inside it.
  const auto t0 = std::chrono::steady_clock::now();
  Child whole = chain.Start(script, 0);
  ASSERT_EQ(KillChain::Wait(whole), 0);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);

  std::mt19937 rng(static_cast<unsigned>(EnvInt("TB_KILL_SEED", 17)));
  std::uniform_int_distribution<long> when(span.count() / 10, span.count() * 9 / 10);
  int killed = 0;
  for (int round = 0; round < rounds; ++round) {
    Child c = chain.Start(script, 0);
    ASSERT_GT(c.pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(when(rng)));
    ::kill(c.pid, SIGKILL);
    if (KillChain::Wait(c) == -100 - SIGKILL) ++killed;
    chain.ExpectNothingLost("random kill " + std::to_string(round + 1));
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(killed, 0);
  std::printf("%d random kills landed of %d tried (a run lasts %.2f s)\n", killed, rounds, span.count() / 1e6);
}

}  // namespace
