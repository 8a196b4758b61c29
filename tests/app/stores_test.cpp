// Several stores through the real executable: --store, the store files, the list, the trash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RunGame.h"

namespace fs = std::filesystem;
using namespace tb::apptest;

namespace {

class Stores : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    dir_ = root_ / "saves";  // not there until the game makes it
    script_ = (root_ / "look.script").string();
    // Past the loading and privacy screens, then what the store holds.
    std::ofstream(script_) << "wait 3.2\npress \"Not now\"\nwait 2.8\nstore\nclock\ncash\n";
  }
  void TearDown() override { fs::remove_all(root_); }
  std::vector<std::string> Base() const { return {"--headless", "--seed", "1", "--save-dir", dir_.string()}; }
  RunResult Run(std::vector<std::string> extra) const {
    std::vector<std::string> args = Base();
    args.insert(args.end(), extra.begin(), extra.end());
    return RunGame(args, Errors::Kept);
  }
  RunResult Look(const std::string& store) const {
    std::vector<std::string> args = {"--script", script_};
    if (!store.empty()) args.insert(args.end(), {"--store", store});
    return Run(args);
  }
  std::string Bytes(const std::string& file) const { return ReadAll(dir_ / file); }
  nlohmann::json Saved(const std::string& file) const { return nlohmann::json::parse(Bytes(file), nullptr, false); }
  // What stands on the shelves: each display's slots (positions are left out: a rebuilt store may
  // round its rotations differently in the last digit).
  static nlohmann::json Stock(const nlohmann::json& save) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& d : save["Progression"]["DisplayDataList"]) out.push_back(d["displayProductQuantityList"]);
    return out;
  }

  fs::path root_, dir_;
  std::string script_;
};

TEST_F(Stores, TwoStoresPlayedInTurnKeepTheirOwnCashStockAndDay) {
  ASSERT_EQ(Run({"--store", "Alpha", "--autoplay", "--days", "1", "--fixed-dt", "0.05"}).code, 0);
  const std::string alpha = Bytes("store-alpha.json");
  ASSERT_FALSE(alpha.empty());
  ASSERT_EQ(Run({"--store", "Beta", "--autoplay", "--days", "2", "--fixed-dt", "0.05"}).code, 0);
  EXPECT_EQ(Bytes("store-alpha.json"), alpha);  // playing Beta never touched Alpha

  const nlohmann::json a = Saved("store-alpha.json"), b = Saved("store-beta.json");
  ASSERT_EQ(a["Progression"]["CurrentDay"], 1);
  ASSERT_EQ(b["Progression"]["CurrentDay"], 2);
  ASSERT_NE(Stock(a), Stock(b));

  // Alpha again: its own day, cash and shelves, not Beta's (nor the last played one's).
  RunResult again = Look("alpha");
  ASSERT_EQ(again.code, 0) << again.out;
  EXPECT_EQ(again.Answer("store")["name"], "Alpha");
  EXPECT_EQ(again.Answer("store")["file"], "store-alpha.json");
  EXPECT_EQ(again.Answer("clock")["day"], 1);
  EXPECT_FLOAT_EQ(again.Answer("cash").get<float>(), a["Progression"]["Money"].get<float>());
  EXPECT_EQ(Stock(Saved("store-alpha.json")), Stock(a));
  EXPECT_EQ(Saved("store-alpha.json")["Progression"]["BoxDataList"].size(), a["Progression"]["BoxDataList"].size());
  EXPECT_EQ(Saved("store-beta.json")["Progression"]["CurrentDay"], 2);

  // With no --store the last played store opens; --report reads the store it is given.
  EXPECT_EQ(Look("").Answer("store")["name"], "Alpha");
  const std::string csv = (root_ / "beta.csv").string();
  ASSERT_EQ(RunGame({"--save-dir", dir_.string(), "--store", "Beta", "--report", csv}, Errors::Kept).code, 0);
  std::ifstream in(csv);
  int rows = 0;
  for (std::string line; std::getline(in, line);) ++rows;
  EXPECT_EQ(rows, 3);  // the header and Beta's two days
  fs::remove(csv);
  EXPECT_NE(RunGame({"--save-dir", dir_.string(), "--store", "Gamma", "--report", csv}, Errors::Kept).code, 0);
}

TEST_F(Stores, BadStoreNamesAreRefusedWithAMessageAndNothingIsMade) {
  for (const char* name : {"", "..", "../escape", "a/b", "a\\b", ".", "abcdefghijklmnopqrstuvwxyz", "x\x01y"}) {
    SCOPED_TRACE(name);
    RunResult r = Run({"--store", name, "--frames", "5"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("--store"), std::string::npos) << r.out;
  }
  EXPECT_FALSE(fs::exists(dir_));
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "escape.json"));
}

TEST_F(Stores, ADamagedStoreIsSetAsideAndTheOthersStillOpen) {
  ASSERT_EQ(Run({"--store", "Alpha", "--frames", "30"}).code, 0);
  ASSERT_EQ(Run({"--store", "Beta", "--frames", "30"}).code, 0);
  ASSERT_EQ(Run({"--store", "Beta", "--frames", "30"}).code, 0);  // a backup too
  const std::string alpha = Bytes("store-alpha.json");
  std::ofstream(dir_ / "store-beta.json", std::ios::trunc) << "{\"Progression\": {\"Money\": 1e9";
  std::ofstream(dir_ / "store-beta.json.bak", std::ios::trunc) << "not a save";

  RunResult alphaRun = Look("Alpha");
  ASSERT_EQ(alphaRun.code, 0) << alphaRun.out;
  EXPECT_EQ(alphaRun.Answer("store")["stores"].size(), 3u);  // My Store, Alpha and Beta are listed
  EXPECT_FLOAT_EQ(alphaRun.Answer("cash").get<float>(), 40.f);

  RunResult beta = Look("Beta");
  ASSERT_EQ(beta.code, 0) << beta.out;
  EXPECT_NE(beta.out.find("set aside"), std::string::npos) << beta.out;
  EXPECT_FLOAT_EQ(beta.Answer("cash").get<float>(), 40.f);  // afresh, not the damaged figure
  int setAside = 0;
  for (const auto& e : fs::directory_iterator(dir_)) setAside += e.path().filename().string().rfind("store-beta.json", 0) == 0 &&
                                                              e.path().filename().string().find(".damaged-") != std::string::npos;
  EXPECT_EQ(setAside, 2);  // the file and its backup, both kept
  EXPECT_EQ(Bytes("store-alpha.json").empty(), false);
  EXPECT_EQ(Look("Alpha").code, 0);
}

TEST_F(Stores, TheOldSingleSaveIsAdoptedUntouchedAsTheFirstStore) {
  // A player of one store: two runs leave save.json and its backup, and no list of stores.
  ASSERT_EQ(Run({"--frames", "200"}).code, 0);
  ASSERT_EQ(Run({"--frames", "200"}).code, 0);
  ASSERT_TRUE(fs::exists(dir_ / "save.json.bak"));
  EXPECT_FALSE(fs::exists(dir_ / "stores.json"));
  const std::string save = Bytes("save.json"), backup = Bytes("save.json.bak");

  RunResult second = Look("Second");
  ASSERT_EQ(second.code, 0) << second.out;
  const nlohmann::json list = second.Answer("store")["stores"];
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["name"], "My Store");
  EXPECT_EQ(list[0]["file"], "save.json");
  EXPECT_EQ(Bytes("save.json"), save);
  EXPECT_EQ(Bytes("save.json.bak"), backup);

  // Opened again by its name, the first store is the old game, where the player left it.
  RunResult first = Look("my store");
  ASSERT_EQ(first.code, 0) << first.out;
  EXPECT_EQ(first.Answer("store")["file"], "save.json");
  EXPECT_FLOAT_EQ(first.Answer("cash").get<float>(), nlohmann::json::parse(save, nullptr, false)["Progression"]["Money"].get<float>());
}

}  // namespace
