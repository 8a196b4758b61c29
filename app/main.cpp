// tillbrook: a first-person grocery-store game.
#include <cstdio>
#include <string>
#include <vector>

#include "Game.h"
#include "Options.h"
#include "QuitSignals.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  tb::ParseResult parsed = tb::ParseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "tillbrook: %s\nTry 'tillbrook --help'.\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(tb::UsageText().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::printf("tillbrook %s\n", TB_VERSION);
    return 0;
  }
  tb::InstallQuitSignals();  // before loading: a signal during the start still quits with a save
  if (tb::Game::ReportOnly(parsed.options)) return tb::Game::WriteReportOfSave(parsed.options);
  tb::Game game(parsed.options);
  int code = 0;
  if (!game.Init(code)) return code;
  return game.Run();
}
