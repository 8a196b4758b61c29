/*
 * Runs the real executable with good and bad command lines, catalogues and scripts, and checks its
 * exit code, what it printed and whether a save was left. Tests that touch files take their own
 * folder from FreshDir, pass it with --save-dir and remove it as their last step; a failed ASSERT
 * returns before that, so the folder then stays on disk. Script answers are read back as the JSON
 * lines that RunResult::QueryLines picks from the output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RunGame.h"

namespace fs = std::filesystem;
using namespace tb::apptest;

TEST(Executable, HeadlessFramesLeaveASaveWithTheSixKeysAndDefaults) {
  const fs::path dir = FreshDir("frames");
  const fs::path saves = dir / "save";  // not there yet: the game makes it
  RunResult r = RunGame({"--headless", "--frames", "300", "--save-dir", saves.string(), "--seed", "1"});
  ASSERT_EQ(r.code, 0);
  std::ifstream in(saves / "save.json");
  ASSERT_TRUE(in.good());
  nlohmann::json save = nlohmann::json::parse(in);
  for (const char* key : {"Progression", "Tutorial", "Objective", "Price", "Settings", "Permissions"})
    EXPECT_TRUE(save.contains(key)) << key;
  EXPECT_FLOAT_EQ(save["Progression"]["Money"].get<float>(), 40.f);
  // save is not const, so operator[] on a missing key adds a null: the comparison then fails
  // instead of being undefined.
  EXPECT_EQ(save["Progression"]["Energy"], 50);
  EXPECT_EQ(save["Progression"]["StoreLevel"], 1);
  EXPECT_EQ(save["Tutorial"]["Step"], 0);
  EXPECT_EQ(save["Settings"]["TargetFrameRate"], 60);
  fs::remove_all(dir);
}

TEST(Executable, BadOptionsExitWithCodeTwo) {
  EXPECT_EQ(RunGame({"--no-such-option"}).code, 2);
  EXPECT_EQ(RunGame({"--frames", "many"}).code, 2);
  EXPECT_EQ(RunGame({"--help"}).code, 0);
}

TEST(Executable, ABrokenCatalogueIsRefusedWithANonZeroExit) {
  const fs::path dir = FreshDir("catalogue");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the game opens it.
  std::ofstream(dir / "broken.json") << R"({"products": [{"ID": 2}]})";
  RunResult r = RunGame({"--headless", "--frames", "5", "--save-dir", dir.string(), "--catalogue",
                     (dir / "broken.json").string()});
  EXPECT_NE(r.code, 0);
  EXPECT_FALSE(fs::exists(dir / "save.json"));  // nothing was started, nothing written
  fs::remove_all(dir);
}

TEST(Executable, ACatalogueWithoutTheStoresOwnFittingsIsRefusedNamingTheFitting) {
  const fs::path dir = FreshDir("fittings");
  nlohmann::json full;
  std::ifstream(TB_CATALOGUE) >> full;
  struct Case {
    const char* name;
    std::function<void(nlohmann::json&)> edit;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"only_the_first_furniture_entry", [](nlohmann::json& c) { c["furniture"] = nlohmann::json::array({c["furniture"][0]}); },
       R"(: furniture: no entry has model "shelf_large", which the store's own shelf_large display needs (at /furniture))"},
      {"no_rug", [](nlohmann::json& c) {
         auto& f = c["furniture"];
         // Erasing moves the next entry into slot i, so i steps back and ++i visits that slot
         // again. At i = 0 the unsigned index wraps to its maximum and ++i brings it back to 0.
         for (std::size_t i = 0; i < f.size(); ++i)
           if (f[i]["model"] == "rug") f.erase(i--);
       },
       R"(: furniture: no entry has model "rug", which the store's own rug furniture piece needs (at /furniture))"},
      {"freezer_that_holds_nothing", [](nlohmann::json& c) {
         // The freezer entry stays in place, so this case reaches the check on its field, not the
         // one for a missing model.
         for (auto& f : c["furniture"])
           if (f["model"] == "freezer") f["holdsProducts"] = false;
       },
       R"(field "holdsProducts": false for model "freezer", which the store's own freezer display needs to hold products)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case edits a fresh copy, so one case's removals never reach the next.
    nlohmann::json edited = full;
    c.edit(edited);
    const fs::path file = dir / (std::string(c.name) + ".json");
    std::ofstream(file) << edited.dump();
    RunResult r = RunGame({"--headless", "--frames", "5", "--save-dir", (dir / "save").string(), "--catalogue", file.string()},
                          Errors::Kept);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("tillbrook: " + file.string() + ": furniture"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir / "save" / "save.json"));  // no game was started with it
  }
  fs::remove_all(dir);
}

TEST(Executable, ScriptQueriesPrintJsonAndAMisspeltLineFailsWithItsNumber) {
  const fs::path dir = FreshDir("script");
  std::ofstream(dir / "ok.txt") << "# a comment\nwait 0.5\nquery cash\nquery energy\nquit\n";
  RunResult ok = RunGame({"--headless", "--save-dir", dir.string(), "--script", (dir / "ok.txt").string()});
  ASSERT_EQ(ok.code, 0);
  std::vector<nlohmann::json> answers;
  for (const std::string& line : ok.QueryLines()) answers.push_back(nlohmann::json::parse(line));
  // The comment and wait lines answer nothing, so two queries give two JSON lines.
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0]["query"], "cash");
  EXPECT_FLOAT_EQ(answers[0]["value"].get<float>(), 40.f);
  EXPECT_EQ(answers[1]["value"], 50);

  std::ofstream(dir / "bad.txt") << "wait 0.1\nwiat 2\nquery cash\n";
  RunResult bad = RunGame({"--headless", "--save-dir", dir.string(), "--script", (dir / "bad.txt").string()});
  EXPECT_EQ(bad.code, 2);
  // The query stands after the misspelt second line, so an answer to it would mean the script ran
  // on.
  EXPECT_EQ(bad.out.find("cash"), std::string::npos);
  fs::remove_all(dir);
}

// Lines that are not UTF-8 text once aborted the game while it quoted them; each must now stop the
// script at its line with code 2, and the quit still saves.
TEST(Executable, ScriptLinesThatAreNotUtf8StopAtTheirLineAndTheQuitStillSaves) {
  // 0xff occurs nowhere in UTF-8, and 0xc3 opens a two-byte character that the line's end cuts
  // short. The bytes sit in an argument, in a query's name and in an unknown command.
  const char* lines[] = {"query cash \xff", "query \xff", "nosuch\xff", "query slots \xc3"};
  int n = 0;
  for (const char* bad : lines) {
    SCOPED_TRACE(n);
    const fs::path dir = FreshDir("utf8-" + std::to_string(n++));
    std::ofstream(dir / "bad.txt") << "wait 0.2\n" << bad << "\nquery energy\n";
    const RunResult r = RunGame({"--headless", "--seed", "1", "--save-dir", dir.string(), "--script", (dir / "bad.txt").string()},
                                Errors::Kept);
    const std::string& out = r.out;
    ASSERT_NE(r.code, -1) << out;  // run, and exited
    EXPECT_EQ(r.code, 2) << out;
    EXPECT_NE(out.find("bad.txt:2: "), std::string::npos) << out;
    EXPECT_NE(out.find("is not UTF-8 text"), std::string::npos) << out;
    EXPECT_EQ(out.find("\"energy\""), std::string::npos) << "a line after the failure ran";
    std::ifstream save(dir / "save.json");
    ASSERT_TRUE(save.good()) << "the quit's save was not written";
    // With exceptions off, parse returns a discarded value for broken text, and is_object is then
    // false.
    EXPECT_TRUE(nlohmann::json::parse(save, nullptr, false).is_object());
    fs::remove_all(dir);
  }
}
