// Running the real executable (TILLBROOK_EXE) the way a player or a script would, for the tests of
// tests/app: its exit code, its output and the answers its script printed.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace tb::apptest {

namespace fs = std::filesystem;

struct RunResult {
  int code = -1;  // the exit code; -1 when the game could not be run or did not exit
  std::string out;

  // The lines of the output that are JSON objects (a script's answers), in order.
  std::vector<std::string> QueryLines() const {
    std::vector<std::string> found;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
      if (!line.empty() && line[0] == '{') found.push_back(line);
    return found;
  }
  // The values of the answers to `query`, in order.
  std::vector<nlohmann::json> Answers(const std::string& query) const {
    std::vector<nlohmann::json> found;
    for (const std::string& line : QueryLines()) {
      const auto j = nlohmann::json::parse(line);
      if (j.contains("query") && j["query"] == query) found.push_back(j["value"]);
    }
    return found;
  }
  // The first answer to `query`, or null when there was none.
  nlohmann::json Answer(const std::string& query) const {
    const auto found = Answers(query);
    return found.empty() ? nlohmann::json() : found.front();
  }
};

// Where the game's standard error goes: away, or into RunResult::out after its standard output.
enum class Errors { Dropped, Kept };

// Runs tillbrook with the arguments (each quoted for /bin/sh) and collects what it prints.
inline RunResult RunGame(const std::vector<std::string>& args, Errors errors = Errors::Dropped) {
  std::string cmd = std::string("'") + TILLBROOK_EXE + "'";
  for (const auto& a : args) cmd += " '" + a + "'";
  cmd += errors == Errors::Kept ? " 2>&1" : " 2>/dev/null";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// An empty folder of the running test's own under the temporary folder (one an earlier run left is
// emptied first).
inline fs::path FreshDir(const std::string& name) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string suite = test ? test->test_suite_name() : "app";
  fs::path d = fs::temp_directory_path() / ("tillbrook-" + suite + "-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace tb::apptest
