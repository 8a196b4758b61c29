// The tutorial played through by the real game in a window (SDL's offscreen driver) at a phone's
// 2400 x 1080 and at 1280 x 720, from the welcome panel with the on-screen controls only, checking
// at each step that the screen shows the way on: the edge pointer while the arrow is out of view,
// the step's action beside the target's prompt, and the checkout's hints and how far off the
// change is. Both sizes play at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct WindowedRun {
  std::string size;
  int code = -1;
  std::string output;
  fs::path dir;
  std::vector<std::pair<std::string, nlohmann::json>> answers;
  std::vector<nlohmann::json> All(const std::string& name) const {
    std::vector<nlohmann::json> out;
    for (const auto& [n, v] : answers)
      if (n == name) out.push_back(v);
    return out;
  }
};

// Plays guide_tutorial.script in a window of `size` on a fresh save, its pictures into the run's
// folder.
WindowedRun PlayWindowed(const std::string& size) {
  WindowedRun run;
  run.size = size;
  run.dir = fs::temp_directory_path() / ("tillbrook-guide-" + size + "-" + std::to_string(::getpid()));
  fs::remove_all(run.dir);
  fs::create_directories(run.dir / "save");
  std::ifstream in(std::string(GAME_SCRIPTS) + "/guide_tutorial.script");
  std::stringstream text;
  text << in.rdbuf();
  std::string script = std::regex_replace(text.str(), std::regex("SHOTS"), run.dir.string());
  script = std::regex_replace(script, std::regex("SIZE"), size);
  std::ofstream(run.dir / "run.script") << script;
  const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(TILLBROOK_EXE) +
                          "' --size " + size + " --fixed-dt 0.05 --seed 1 --save-dir '" + (run.dir / "save").string() +
                          "' --script '" + (run.dir / "run.script").string() + "' > '" +
                          (run.dir / "out.txt").string() + "' 2>&1";
  const int status = std::system(cmd.c_str());
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream out(run.dir / "out.txt");
  std::string line;
  while (std::getline(out, line)) {
    run.output += line + "\n";
    if (line.empty() || line[0] != '{') continue;
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("query")) run.answers.emplace_back(j["query"].get<std::string>(), j["value"]);
  }
  return run;
}

std::string Text(const nlohmann::json& j, const char* key) {
  return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

void CheckRun(const WindowedRun& run, float width, float height) {
  SCOPED_TRACE(run.size);
  ASSERT_EQ(run.code, 0) << run.output;

  // The tutorial went from the welcome panel to its end.
  std::vector<int> steps;
  for (const auto& t : run.All("tutorial")) steps.push_back(t["step"].get<int>());
  EXPECT_EQ(steps, (std::vector<int>{0, 3, 5, 6, 7, 8, 9, 10, 10, 11, 12, 13}));

  // The pointer: shown while the arrow is out of view (on the border it is on), gone while the
  // player looks at the arrow's object and once the tutorial is over.
  const auto pointer = run.All("instructionPointer");
  const std::vector<const char*> expected = {
      "left",   // the box, off to the left
      nullptr,  // looking at the box
      "top",    // the box opened: the arrow over the shelf
      "top",    // at the shelf, looking down at its lowest slot: the arrow is over the view
      "left",   // the box emptied: the bin
      "top",    // the box thrown away: the shelf again
      "top",    // at the shelf
      "left",   // priced: the sign, behind
      nullptr,  // looking at the sign
      "right",  // the store open: the counter
      nullptr,  // left the counter facing the computer
      "top",    // close under the computer's arrow
      nullptr,  // the tutorial over: no arrow
  };
  ASSERT_EQ(pointer.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("pointer " + std::to_string(i) + ": " + pointer[i].dump());
    if (!expected[i]) {
      EXPECT_TRUE(pointer[i].is_null());
      continue;
    }
    ASSERT_TRUE(pointer[i].is_object());
    EXPECT_EQ(Text(pointer[i], "edge"), expected[i]);
    const float x = pointer[i]["x"], y = pointer[i]["y"];
    EXPECT_GT(x, 0.f);
    EXPECT_LT(x, width);
    EXPECT_GT(y, 0.f);
    EXPECT_LT(y, height);
  }

  // The step's action above each target's own prompt.
  const auto prompt = run.All("prompt");
  const std::vector<std::pair<const char*, const char*>> prompts = {
      {"Tap to pick up", "Press INTERACT to pick up the box"},
      {"Hold to pick up", "Press SET PRICE"},
      {"Tap to interact", "Press INTERACT to open the store"},
      {"Tap to checkout", "Press INTERACT to start checking out"},
      {"Tap to access PC", "Press INTERACT to open the PC"},
  };
  ASSERT_EQ(prompt.size(), prompts.size());
  for (std::size_t i = 0; i < prompts.size(); ++i) {
    EXPECT_EQ(Text(prompt[i], "text"), prompts[i].first);
    EXPECT_EQ(Text(prompt[i], "action"), prompts[i].second);
  }

  // The checkout's hints through two cash sales: $4.35 paid exactly, then $10.00 for $2.90; the
  // change given too much, short and right.
  const auto till = run.All("checkoutScreen");
  struct Hint {
    const char* hint;
    const char* off;  // nullptr: the drawer is not up
  };
  const std::vector<Hint> hints = {
      {"Wait for a customer at the counter", nullptr},
      {"Tap each item to scan it (3 left)", nullptr},
      {"Tap the customer's cash to take it", nullptr},
      {"No change due: press OK", ""},
      {"Press OK to finish the sale", "Over by $0.50"},
      {"No change due: press OK", ""},
      {"Wait for a customer at the counter", nullptr},
      {"Give $7.10: tap the notes and coins, then OK", "Short by $7.10"},
      {"Give $7.10: tap the notes and coins, then OK", "Short by $0.10"},
      {"Press OK to finish the sale", "Over by $0.15"},
      {"Press OK to finish the sale", ""},
  };
  ASSERT_EQ(till.size(), hints.size());
  for (std::size_t i = 0; i < hints.size(); ++i) {
    SCOPED_TRACE("checkout screen " + std::to_string(i) + ": " + till[i].dump());
    EXPECT_EQ(Text(till[i], "hint"), hints[i].hint);
    EXPECT_EQ(till[i].contains("changeOff"), hints[i].off != nullptr);
    if (hints[i].off) {
      EXPECT_EQ(Text(till[i], "changeOff"), hints[i].off);
    }
  }
  EXPECT_EQ(till[6]["guidedSales"], 1);

  // The window drew every picture the script asked for.
  for (const char* shot : {"prompt", "pointer", "hint_payment", "over", "hint_change", "short"})
    EXPECT_GT(fs::exists(run.dir / (std::string(shot) + "_" + run.size + ".png"))
                  ? fs::file_size(run.dir / (std::string(shot) + "_" + run.size + ".png"))
                  : 0u,
              1000u)
        << shot;
}

}  // namespace

TEST(RealGameGuidance, TheTutorialIsLedByTheScreenAtAPhonesSizeAndAtADesktopWindows) {
  auto phone = std::async(std::launch::async, [] { return PlayWindowed("2400x1080"); });
  auto desktop = std::async(std::launch::async, [] { return PlayWindowed("1280x720"); });
  const WindowedRun a = phone.get(), b = desktop.get();
  CheckRun(a, 2400.f, 1080.f);
  CheckRun(b, 1280.f, 720.f);
  if (!HasFailure()) {
    fs::remove_all(a.dir);
    fs::remove_all(b.dir);
  }
}
