// Starting the real executable as a child process that the test then signals, kills or waits for,
// with its output sent away (the tests look at its files and exit code, not at what it prints).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

extern char** environ;

namespace tb::apptest {

// Starts `args[0]` with the arguments `args` and the environment `env` (the test's own when null),
// standard output and error to /dev/null. The child's pid, or -1 when it could not be started.
inline pid_t SpawnSilenced(std::vector<std::string> args, char* const* env = nullptr) {
  if (args.empty()) return -1;
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env ? env : environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace tb::apptest
