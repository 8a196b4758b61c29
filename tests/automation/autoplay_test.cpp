// Three days of the real game played by the autopilot from an empty save directory, twice with the
// same seed: every day serves customers and takes money, staff are hired on the computer once the
// cash allows, and both runs print the same reports.
// And a save the autopilot left is played on by a second run, which picks the game up where it was.
// (--frames caps a run that never ends, so a game that cannot finish fails here instead of hanging.)
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct Played {
  int code = -1;
  std::string out;
};

Played Autoplay(const std::filesystem::path& saveDir, const std::string& options = "--days 3 --seed 1") {
  std::filesystem::create_directories(saveDir);
  const std::string cmd = std::string("'") + TILLBROOK_EXE + "' --headless --autoplay " + options + " --frames 250000 --save-dir '" +
                          saveDir.string() + "' 2>&1";
  Played r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::vector<std::string> DayLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("Day ", 0) == 0) lines.push_back(line);
  return lines;
}

TEST(Autoplay, ThreeDaysFromAnEmptySaveServeCustomersAndRepeatWithTheSameSeed) {
  const auto root = std::filesystem::temp_directory_path() / ("tb_autoplay_" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  const Played first = Autoplay(root / "a");
  const Played second = Autoplay(root / "b");
  std::filesystem::remove_all(root);

  ASSERT_EQ(first.code, 0) << first.out;
  const auto days = DayLines(first.out);
  ASSERT_EQ(days.size(), 3u) << first.out;
  const std::regex served(
      R"(^Day (\d+): revenue \$(\d+\.\d\d), spending \$\d+\.\d\d, customers (\d+), level \d+, cash -?\$\d+\.\d\d, staff (\d+)$)");
  int firstDay = -1, staff = 0;
  for (std::size_t i = 0; i < days.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(days[i], m, served)) << days[i];
    if (i == 0) firstDay = std::stoi(m[1]);
    EXPECT_EQ(std::stoi(m[1]), firstDay + int(i)) << "one report per day, in order";
    EXPECT_GT(std::stod(m[2]), 0.0) << days[i];
    EXPECT_GT(std::stoi(m[3]), 0) << days[i];
    staff = std::stoi(m[4]);
  }
  // By the third day the cash covers a hire on the services page beside the rent reserve.
  EXPECT_GE(staff, 1) << "the autopilot employs staff by the last day: " << days.back();
  EXPECT_EQ(second.code, 0) << second.out;
  EXPECT_EQ(DayLines(second.out), days);
}

// Seed 10 leaves the store after three days with a box the first slot it picks for cannot be aimed
// at from where the player stops: the resumed run must step closer or choose another slot, and go
// on through the next day instead of retrying that slot until the stall watch stops it.
TEST(Autoplay, ASaveLeftAfterThreeDaysIsPlayedOnByTheNextRun) {
  const auto root = std::filesystem::temp_directory_path() / ("tb_autoplay_resume_" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  const Played first = Autoplay(root, "--days 3 --seed 10 --fixed-dt 0.05");
  const Played resumed = Autoplay(root, "--days 1 --seed 10 --fixed-dt 0.05");
  std::filesystem::remove_all(root);

  ASSERT_EQ(first.code, 0) << first.out;
  ASSERT_EQ(DayLines(first.out).size(), 3u) << first.out;
  ASSERT_EQ(resumed.code, 0) << resumed.out;
  const auto days = DayLines(resumed.out);
  ASSERT_EQ(days.size(), 1u) << resumed.out;
  EXPECT_EQ(days[0].rfind("Day 3: ", 0), 0u) << "the day after the saved ones: " << days[0];
  // The staff hired in the first run came back with the save and are counted (none is fired).
  auto staffOf = [](const std::string& line) {
    const auto at = line.rfind(", staff ");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + 8));
  };
  EXPECT_GE(staffOf(days[0]), staffOf(DayLines(first.out).back())) << days[0];
}

}  // namespace
