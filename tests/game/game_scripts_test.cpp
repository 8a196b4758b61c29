#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The answers of one scripted run, in order, by query name.
struct Answers {
  int code = -1;
  std::vector<std::pair<std::string, nlohmann::json>> list;
  std::vector<nlohmann::json> All(const std::string& name) const {
    std::vector<nlohmann::json> out;
    for (const auto& [n, v] : list)
      if (n == name) out.push_back(v);
    return out;
  }
};

fs::path SaveDir(const std::string& name) {
  return fs::temp_directory_path() / ("tillbrook-game-" + name + "-" + std::to_string(::getpid()));
}

// Plays `script` headless with a fixed seed, on a fresh save unless `keep` names a save to go on with.
Answers Play(const std::string& script, const std::vector<std::string>& extra = {}, const std::string& keep = "") {
  const fs::path dir = SaveDir(keep.empty() ? script : keep);
  if (keep.empty()) fs::remove_all(dir);
  std::string cmd = std::string("'") + TILLBROOK_EXE + "' --headless --seed 1 --save-dir '" + dir.string() +
                    "' --script '" + GAME_SCRIPTS + "/" + script + "'";
  for (const auto& e : extra) cmd += " " + e;
  cmd += " 2>&1";
  Answers a;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return a;
  std::string out;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  const int status = pclose(p);
  a.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] != '{') continue;
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("query")) a.list.emplace_back(j["query"].get<std::string>(), j["value"]);
  }
  if (a.code != 0) ADD_FAILURE() << out;
  if (keep.empty()) fs::remove_all(dir);
  return a;
}

}  // namespace

TEST(RealGame, WalkingToTheRadioAndTappingItChangesTheTrack) {
  Answers a = Play("radio.script");
  ASSERT_EQ(a.code, 0);
  const auto music = a.All("music");
  ASSERT_EQ(music.size(), 2u);
  const auto target = a.All("target");
  ASSERT_EQ(target.size(), 1u);
  EXPECT_EQ(target[0]["kind"], "Radio");
  const int before = music[0]["track"], after = music[1]["track"], tracks = music[0]["tracks"];
  EXPECT_EQ(after, (before + 1) % tracks);
}

TEST(RealGame, AFullDayEndsInTheSummaryAndTheNextMorningChargesTheRent) {
  Answers a = Play("full_day.script", {"--fixed-dt", "0.5"});
  ASSERT_EQ(a.code, 0);
  const auto clock = a.All("clock");
  ASSERT_EQ(clock.size(), 4u);
  EXPECT_EQ(clock[0]["currentTime"], 360);
  EXPECT_FALSE(clock[0]["storeOpen"].get<bool>());
  EXPECT_TRUE(clock[1]["storeOpen"].get<bool>());
  EXPECT_TRUE(clock[2]["dayEnded"].get<bool>());
  EXPECT_EQ(clock[2]["day"], 1);
  EXPECT_EQ(clock[3]["currentTime"], 360);
  EXPECT_FALSE(clock[3]["dayEnded"].get<bool>());
  const auto stats = a.All("statistics");
  ASSERT_EQ(stats.size(), 1u);
  const float rent = stats[0]["rent"];
  EXPECT_GT(rent, 0.f);
  const auto cash = a.All("hudCash");
  ASSERT_EQ(cash.size(), 1u);
  char expected[32];
  std::snprintf(expected, sizeof expected, "$%.2f", 40.f - rent);
  EXPECT_EQ(cash[0]["text"], expected);
}

TEST(RealGame, StockingAShelfAndPricingItSurviveARestart) {
  Answers road = Play("stock_road.script", {}, "stock");
  ASSERT_EQ(road.code, 0);
  ASSERT_EQ(road.All("boxes").size(), 1u);
  EXPECT_EQ(road.All("boxes")[0][0]["product"], 1);
  EXPECT_EQ(road.All("target")[0]["kind"], "Box");
  const auto held = road.All("held_box");
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0]["count"], 0);
  EXPECT_EQ(held[0]["product"], -1);  // emptied: back to no product
  EXPECT_EQ(road.All("notification").back()["text"], "Item recycled");

  auto stockedSlot = [](const nlohmann::json& slots) {
    for (const auto& s : slots)
      if (s["product"] == 1) return s;
    return nlohmann::json();
  };
  const nlohmann::json before = stockedSlot(road.All("slots").back());
  ASSERT_FALSE(before.is_null());
  EXPECT_EQ(before["quantity"], 9);
  EXPECT_EQ(before["price"], "$1.50");
  EXPECT_FLOAT_EQ(road.All("prices").back()[0]["price"].get<float>(), 1.5f);

  Answers again = Play("stock_restart.script", {}, "stock");
  ASSERT_EQ(again.code, 0);
  const nlohmann::json after = stockedSlot(again.All("slots").back());
  EXPECT_EQ(after, before);
  EXPECT_EQ(again.All("prices").back(), road.All("prices").back());
  EXPECT_TRUE(again.All("boxes").back().empty());
  fs::remove_all(SaveDir("stock"));
}

TEST(RealGame, OneSaleFromTheShelfToTheCardTerminal) {
  Answers a = Play("sale.script");
  ASSERT_EQ(a.code, 0);
  // The script types the card amount it expects for seed 1; a different total means the run changed.
  const auto counter = a.All("checkout");
  ASSERT_EQ(counter.size(), 1u);
  ASSERT_EQ(counter[0]["state"], "Payment");
  ASSERT_EQ(counter[0]["paymentType"], "Card");
  ASSERT_FLOAT_EQ(counter[0]["total"].get<float>(), 4.5f);
  EXPECT_EQ(counter[0]["scanned"], counter[0]["units"]);

  const auto cash = a.All("cash");
  ASSERT_EQ(cash.size(), 2u);
  EXPECT_NEAR(cash[1].get<float>() - cash[0].get<float>(), 4.5f, 1e-3f);
  const auto level = a.All("storeLevel");
  ASSERT_EQ(level.size(), 2u);
  EXPECT_GT(level[1]["experience"].get<int>(), level[0]["experience"].get<int>());
  EXPECT_EQ(a.All("statistics").back()["totalCustomers"], 1);
  EXPECT_EQ(a.All("notification").back()["text"], "Checkout success!");
  const auto customer = a.All("customers").back();
  EXPECT_TRUE(customer["countedOut"].get<bool>());
  EXPECT_EQ(customer["state"], "MoveToExit");
}

TEST(RealGame, TheTutorialFromTheWelcomePanelToTheFirstDeliveryPaysEachStepOnce) {
  Answers a = Play("tutorial.script");
  ASSERT_EQ(a.code, 0);
  // The script asks for the tutorial and then the energy after every step and a few times between.
  const auto tutorial = a.All("tutorial");
  const auto energy = a.All("energy");
  ASSERT_EQ(tutorial.size(), energy.size());
  struct Expected {
    int step;
    int checkouts;
    int paid;  // energy gained since the answer before
    bool arrow;
    const char* title;
  };
  const Expected expected[] = {
      {0, 0, 0, false, "Tutorial #0"},    // a fresh save
      {1, 0, 0, false, "Tutorial #0"},    // the introduction confirmed
      {1, 0, 0, false, "Tutorial #0"},    // 0.6 s of dragging is not yet enough
      {2, 0, 0, false, "Tutorial #0"},    // 0.5 s more is: the time adds up
      {3, 0, 50, true, "Tutorial #1"},    // walked: the tutorial's box, the arrow over it
      {4, 0, 5, false, "Tutorial #2"},    // the box taken
      {5, 0, 5, true, "Tutorial #3"},     // opened
      {6, 0, 5, true, "Tutorial #4"},     // a product on the shelf
      {7, 0, 5, true, "Tutorial #5"},     // the box in the bin
      {8, 0, 5, true, "Tutorial #6"},     // a price confirmed
      {9, 0, 5, true, "Tutorial #7"},     // the store opened with the sign
      {10, 0, 5, false, "Tutorial #8"},   // at the counter
      {10, 1, 0, false, "Tutorial #8"},   // the first checkout: counted, nothing paid
      {11, 2, 5, true, "Tutorial #9"},    // the second
      {11, 2, 0, true, "Tutorial #9"},    // a third checkout changes nothing
      {12, 2, 5, false, "Tutorial #10"},  // the computer used
      {13, 2, 0, false, ""},              // the ordered box delivered: the end pays nothing
  };
  ASSERT_EQ(tutorial.size(), std::size(expected));
  for (std::size_t i = 0; i < tutorial.size(); ++i) {
    SCOPED_TRACE("answer " + std::to_string(i) + ": " + tutorial[i].dump());
    const Expected& e = expected[i];
    EXPECT_EQ(tutorial[i]["step"], e.step);
    EXPECT_EQ(tutorial[i]["checkouts"], e.checkouts);
    EXPECT_EQ(tutorial[i]["finished"], e.step == 13);
    EXPECT_EQ(!tutorial[i]["arrow"].is_null(), e.arrow);
    EXPECT_EQ(tutorial[i]["title"], e.title);
    if (i > 0) {
      EXPECT_EQ(energy[i].get<int>() - energy[i - 1].get<int>(), e.paid);
    }
  }
  EXPECT_EQ(tutorial[12]["description"], "Perform checkout (1/2)");
  EXPECT_EQ(a.All("hudEnergy").back()["text"], std::to_string(energy.back().get<int>()));

  // Every step was done through the object it names.
  std::vector<std::string> targets;
  for (const auto& t : a.All("target")) targets.push_back(t.is_null() ? "none" : t["kind"].get<std::string>());
  EXPECT_EQ(targets, (std::vector<std::string>{"Box", "StoreStatusSign", "Checkout", "Computer"}));
  EXPECT_TRUE(a.All("storeOpen").back().get<bool>());

  // Step 2's box: product 1, full and closed, under the arrow; later emptied onto the shelf.
  const auto boxes = a.All("boxes");
  ASSERT_EQ(boxes.size(), 2u);
  ASSERT_EQ(boxes[0].size(), 1u);
  EXPECT_EQ(boxes[0][0]["product"], 1);
  EXPECT_EQ(boxes[0][0]["count"], 9);
  EXPECT_FALSE(boxes[0][0]["open"].get<bool>());
  EXPECT_NEAR(tutorial[4]["arrow"][0].get<float>(), boxes[0][0]["position"][0].get<float>(), 1e-3f);
  EXPECT_NEAR(tutorial[4]["arrow"][2].get<float>(), boxes[0][0]["position"][2].get<float>(), 1e-3f);
  const auto shelfButtons = a.All("buttons").back();
  EXPECT_NE(std::find(shelfButtons.begin(), shelfButtons.end(), "BoxInteractionUI/PLACE"), shelfButtons.end())
      << "the PLACE button is hidden: " << shelfButtons.dump();
  EXPECT_EQ(a.All("held_box").back()["count"], 0);
  // The delivery of step 12: one new box of soup (the tutorial's went into the bin).
  ASSERT_EQ(boxes[1].size(), 1u);
  EXPECT_EQ(boxes[1][0]["product"], 1);
  EXPECT_FALSE(boxes[1][0]["open"].get<bool>());

  // The checkouts, as seed 1 plays them: a card, cash with change counted out, a card.
  const auto counter = a.All("checkout");
  ASSERT_EQ(counter.size(), 4u);
  EXPECT_EQ(counter[0]["paymentType"], "Card");
  EXPECT_FLOAT_EQ(counter[0]["total"].get<float>(), 4.35f);
  ASSERT_EQ(counter[1]["paymentType"], "Cash");
  ASSERT_FLOAT_EQ(counter[1]["received"].get<float>(), 50.f);
  ASSERT_FLOAT_EQ(counter[1]["total"].get<float>(), 2.9f);
  EXPECT_EQ(counter[1]["till"]["cash"]["change"], "$47.10");
  EXPECT_EQ(counter[2]["till"]["cash"]["give"], "$47.10");
  EXPECT_EQ(counter[2]["till"]["cash"]["giveColor"], nlohmann::json::parse("[0.0, 1.0, 0.0, 1.0]"));
  EXPECT_EQ(counter[2]["stack"].size(), 6u);
  const auto cash = a.All("cash");
  ASSERT_EQ(cash.size(), 2u);
  EXPECT_NEAR(cash[1].get<float>() - cash[0].get<float>(), 2.9f, 1e-3f);  // $50 in, $47.10 out
  EXPECT_EQ(a.All("notification").back()["text"], "Checkout success!");
  EXPECT_EQ(counter[3]["paymentType"], "Card");
  EXPECT_EQ(a.All("statistics").back()["totalCustomers"], 3);

  // No objective while the tutorial runs (the third checkout counted for nothing); then objective 1.
  const auto objective = a.All("objective");
  ASSERT_EQ(objective.size(), 2u);
  EXPECT_EQ(objective[0]["step"], 0);
  std::ifstream file(std::string(TB_ASSET_DIR) + "/catalogue.json");
  const nlohmann::json first = nlohmann::json::parse(file, nullptr, false)["objectives"][0];
  ASSERT_TRUE(first.is_object());
  EXPECT_EQ(objective[1]["step"], 1);
  EXPECT_EQ(objective[1]["progress"], 0);
  EXPECT_EQ(objective[1]["title"], first["objective"]);
  EXPECT_EQ(objective[1]["description"], first["info"].get<std::string>() + " (0/" + std::to_string(first["count"].get<int>()) + ")");
  EXPECT_EQ(objective[1]["reward"], "+" + std::to_string(first["energy"].get<int>()));
}

TEST(RealGame, SaveNoticesAreShownOnceLoadingHasEndedEachForItsFullTime) {
  const fs::path dir = SaveDir("notice");
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "save.json") << "garbage\n";
  std::ofstream(dir / "save.json.bak") << R"({"Progression":{"IsNew":false,"Money":123.45}})" << "\n";
  Answers a = Play("save_notice.script", {}, "notice");
  ASSERT_EQ(a.code, 0);
  const auto hud = a.All("hud");
  ASSERT_EQ(hud.size(), 26u);
  // Half-second samples over which each message was on screen, and whether loading covered it.
  std::map<std::string, std::vector<std::size_t>> seen;
  for (std::size_t i = 0; i < hud.size(); ++i) {
    if (hud[i]["notification"].is_null()) continue;
    EXPECT_FALSE(hud[i]["loading"].get<bool>()) << "sample " << i << ": " << hud[i].dump();
    seen[hud[i]["notification"].get<std::string>()].push_back(i);
  }
  const std::string damaged = "Save file was damaged: the previous save was restored";
  ASSERT_EQ(seen.count(damaged), 1u) << "never seen after loading";
  // On screen for at least 2 s in a row, and only once.
  const auto& shown = seen[damaged];
  EXPECT_GE(shown.size(), 4u);
  EXPECT_EQ(shown.back() - shown.front() + 1, shown.size());
  // Then where the damaged file went.
  std::size_t keptFrom = 0;
  for (const auto& [text, samples] : seen)
    if (text.rfind("A copy of the damaged file was kept: save.json.damaged-", 0) == 0) keptFrom = samples.front();
  EXPECT_GT(keptFrom, shown.back());
  // The game is the backup's.
  EXPECT_EQ(a.All("hudCash").back()["text"], "$123.45");
  fs::remove_all(dir);
}

TEST(RealGame, AResumedSaveWithAnEndlessDeliveryLineIsClampedAndTheCopyKept) {
  const fs::path dir = SaveDir("range");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string text =
      R"({"Progression":{"IsNew":false,"Money":55.5,"DeliveryOrders":[{"productID":1,"quantity":2147483647,"productType":0}]}})";
  std::ofstream(dir / "save.json") << text;
  Answers a = Play("save_out_of_range.script", {}, "range");
  ASSERT_EQ(a.code, 0);
  const auto deliveries = a.All("deliveries");
  ASSERT_EQ(deliveries.size(), 1u);
  int pieces = 0;
  for (const char* part : {"queue", "arriving"})
    for (const auto& line : deliveries[0][part]) pieces += line["quantity"].get<int>();
  EXPECT_GT(pieces, 9900);
  EXPECT_LE(pieces, 9999);
  const auto hud = a.All("hud");
  ASSERT_EQ(hud.size(), 2u);
  EXPECT_EQ(hud[0]["notification"], "Some saved values were out of range and were corrected");
  EXPECT_EQ(hud[1]["notification"].get<std::string>().rfind("A copy of the damaged file was kept: save.json.damaged-", 0), 0u);
  // The file as it was is kept beside the save.
  int copies = 0;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind("save.json.damaged-", 0) == 0) {
      ++copies;
      std::ifstream in(entry.path());
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
    }
  EXPECT_EQ(copies, 1);
  fs::remove_all(dir);
}
