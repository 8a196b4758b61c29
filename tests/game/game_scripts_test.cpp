#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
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

// In a window (SDL's offscreen driver): the loading screen opens the game and covers the sending
// of the store to the GPU, and ends on the same clock as headless (the scripts' opening holds);
// the first launch bakes its fonts into the data folder and the next one uses them as they are.
TEST(RealGame, AWindowedStartLoadsBehindTheLoadingScreenAndKeepsItsFontsBaked) {
  const fs::path dir = SaveDir("windowed_loading");
  fs::remove_all(dir);
  const std::string cmd = std::string("'") + TILLBROOK_EXE + "' --seed 1 --fixed-dt 0.0166667 --size 427x240 --save-dir '" +
                          dir.string() + "' --script '" + GAME_SCRIPTS + "/windowed_loading.script' 2>&1";
  auto play = [&cmd] {
    std::vector<nlohmann::json> loading;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return loading;
    std::array<char, 4096> buf{};
    std::string out;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    EXPECT_EQ(pclose(p), 0) << out;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object() && j.value("query", "") == "loading") loading.push_back(j["value"]);
    }
    return loading;
  };
  auto check = [](const std::vector<nlohmann::json>& loading) {
    ASSERT_EQ(loading.size(), 4u);
    EXPECT_TRUE(loading[0]["shown"].get<bool>() && loading[0]["loading"].get<bool>()) << "up from the first frame";
    EXPECT_TRUE(loading[1]["loading"].get<bool>());
    EXPECT_TRUE(loading[2]["loading"].get<bool>()) << "not over before its time";
    EXPECT_FALSE(loading[3]["loading"].get<bool>()) << "over after its time: everything was ready by then";
    EXPECT_EQ(loading[3]["percent"], 100);
  };
  check(play());
  const fs::path cache = dir / "font-cache";
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(cache)) files.push_back(e.path());
  ASSERT_EQ(files.size(), 2u) << "the regular and the bold font, baked once";
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  for (const fs::path& f : files) fs::last_write_time(f, old);
  check(play());
  for (const fs::path& f : files) EXPECT_EQ(fs::last_write_time(f), old) << f << " was baked again";
  fs::remove_all(dir);
}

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
  // The delivery of step 12: one new box of soup (the tutorial's went into the bin), and no gift
  // box while the tutorial runs.
  ASSERT_EQ(boxes[1].size(), 1u);
  EXPECT_EQ(boxes[1][0]["product"], 1);
  EXPECT_FALSE(boxes[1][0]["open"].get<bool>());
  EXPECT_FALSE(boxes[1][0]["gift"].get<bool>());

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

namespace {

// A new game's save, written by a short run and then changed by `edit` (for a store further on).
void PrepareSave(const std::string& name, const std::function<void(nlohmann::json&)>& edit) {
  const fs::path dir = SaveDir(name);
  fs::remove_all(dir);
  const std::string cmd = std::string("'") + TILLBROOK_EXE + "' --headless --seed 1 --frames 5 --save-dir '" +
                          dir.string() + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  nlohmann::json save;
  {
    std::ifstream in(dir / "save.json");
    save = nlohmann::json::parse(in, nullptr, false);
  }
  ASSERT_TRUE(save.is_object());
  edit(save);
  save.erase("Checksum");  // an edited file carries no check, as an older version's would
  std::ofstream(dir / "save.json") << save.dump();
  fs::remove(dir / "save.json.bak");
}

}  // namespace

// --- Furniture ----------------------------------------------------------------------------------

namespace {

// Display `id` of a displays answer, or null.
nlohmann::json DisplayOf(const nlohmann::json& displays, int id) {
  for (const auto& d : displays)
    if (d["id"] == id) return d;
  return nullptr;
}

int Quantity(const nlohmann::json& slots, int product) {
  int n = 0;
  for (const auto& s : slots)
    if (s["product"] == product) n += s["quantity"].get<int>();
  return n;
}

}  // namespace

TEST(RealGame, ACartCostingExactlyTheCashInHandIsPaid) {
  Answers a = Play("exact_cash.script");
  ASSERT_EQ(a.code, 0);
  const auto cash = a.All("cash");
  ASSERT_EQ(cash.size(), 2u);
  EXPECT_EQ(std::lround(cash[0].get<double>() * 100), 2560);
  ASSERT_EQ(a.All("cart").size(), 1u);
  EXPECT_EQ(std::lround(a.All("cart")[0]["total"].get<double>() * 100), 2560);
  // Paid: the first water box is out the frame after, and the cash is spent to the cent.
  EXPECT_NE(a.All("notification").back()["text"], "Not enough cash!");
  EXPECT_EQ(std::lround(cash[1].get<double>() * 100), 0);
  EXPECT_EQ(a.All("hudCash").back()["text"], "$0.00");
  EXPECT_EQ(a.All("deliveries").back()["deliveryCount"], 2);
}

// The same order at 150 % on a 1280 x 720 window, where the computer's rows take two lines and
// the list shows one at a time: every tap still lands, on screens a player can read.
TEST(RealGame, AtTheLargestUiScaleOnASmallWindowTheComputerStillTakesTheWholeOrder) {
  Answers a = Play("large_ui_order.script", {"--size", "1280x720"});
  ASSERT_EQ(a.code, 0);
  const auto cash = a.All("cash");
  ASSERT_EQ(cash.size(), 2u);
  EXPECT_EQ(std::lround(cash[0].get<double>() * 100), 2560);
  ASSERT_EQ(a.All("cart").size(), 1u);
  EXPECT_EQ(a.All("cart")[0]["lines"][0]["quantity"], 8);
  EXPECT_EQ(std::lround(cash[1].get<double>() * 100), 0);
  EXPECT_EQ(a.All("deliveries").back()["deliveryCount"], 2);
  // The garbage collection's row, the last one, brought into view and bought.
  EXPECT_EQ(a.All("notification").back()["text"], "Service purchased");
  EXPECT_EQ(a.All("energy").back(), 30);
  for (const auto& check : a.All("layoutCheck")) EXPECT_TRUE(check["problems"].empty()) << check.dump();
  EXPECT_EQ(a.All("layoutCheck").size(), 2u);
}

TEST(RealGame, EachSectionBoughtOpensItsFloorAtOnceAsARestartDoes) {
  PrepareSave("sections", [](nlohmann::json& save) {
    save["Progression"]["StoreLevel"] = 5;
    save["Progression"]["Money"] = 3000.0;
    save["Tutorial"]["Step"] = 13;
  });
  // Sections 1 to 3 bought in one go: the walls of the second and third stages must give way too.
  Answers bought = Play("sections.script", {}, "sections");
  ASSERT_EQ(bought.code, 0);
  EXPECT_EQ(bought.All("sections").back()["owned"], (nlohmann::json{1, 2, 3}));
  EXPECT_EQ(bought.All("notification").back()["text"], "Section opened");
  // walkto fails the script when the way is walled off; the player ends up inside each section.
  const auto where = bought.All("player");
  ASSERT_EQ(where.size(), 2u);
  EXPECT_GT(where[0]["x"].get<float>(), 7.5f);    // section 2: along the right side
  EXPECT_LT(where[1]["z"].get<float>(), -12.5f);  // section 3: the back right corner
  Answers again = Play("sections_restart.script", {}, "sections");
  ASSERT_EQ(again.code, 0);
  EXPECT_EQ(again.All("sections").back()["owned"], (nlohmann::json{1, 2, 3}));
  ASSERT_EQ(again.All("player").size(), 2u);
  fs::remove_all(SaveDir("sections"));
}

TEST(RealGame, OrderLinesCutShortByQuittingCountOnceAfterTheRestart) {
  Answers before = Play("delivery_quit.script", {}, "delivery");
  ASSERT_EQ(before.code, 0);
  // Both lines have begun (counted) and both still have boxes to come.
  EXPECT_EQ(before.All("deliveryCount").back(), 2);
  ASSERT_EQ(before.All("deliveries").back()["arriving"].size(), 2u);
  Answers after = Play("delivery_resume.script", {}, "delivery");
  ASSERT_EQ(after.code, 0);
  EXPECT_EQ(after.All("deliveryCount").back(), 2);
  EXPECT_TRUE(after.All("deliveries").back()["arriving"].empty());
  EXPECT_TRUE(after.All("deliveries").back()["queue"].empty());
  int soup = 0, cocoa = 0;
  const nlohmann::json boxes = after.All("boxes").back();
  for (const auto& box : boxes) {
    soup += box["product"] == 1;
    cocoa += box["product"] == 5;
  }
  EXPECT_EQ(soup, 2);
  EXPECT_EQ(cocoa, 4);
  fs::remove_all(SaveDir("delivery"));
}

TEST(RealGame, WithTheFirstQueueFullTheNextCustomerReachesTheSecondCounterAndBothLinesKeepTheirOrder) {
  for (const char* seed : {"3", "4"}) {
    SCOPED_TRACE(std::string("seed ") + seed);
    // A store with both wall shelves full of priced soup, the tutorial done.
    PrepareSave("queues", [](nlohmann::json& save) {
      auto& displays = save["Progression"]["DisplayDataList"];
      for (int d = 0; d < 2; ++d)
        for (auto& slot : displays[d]["displayProductQuantityList"]) {
          slot["productID"] = 1;
          slot["displayProductArray"] = std::vector<int>(24, 1);
        }
      save["Price"]["PlayerProductPriceList"] = nlohmann::json::parse(R"([{"productID": 1, "price": 1.5}])");
      save["Tutorial"]["Step"] = 13;
    });
    Answers a = Play("two_queues.script", {"--seed", seed}, "queues");
    ASSERT_EQ(a.code, 0);
    // Every snapshot: each line is the one before with newcomers at its end (nobody passed anybody).
    std::vector<std::vector<int>> lines(2);
    for (const auto& snapshot : a.All("checkouts")) {
      ASSERT_EQ(snapshot.size(), 2u);
      for (int c = 0; c < 2; ++c) {
        const std::vector<int> now = snapshot[c]["queue"].get<std::vector<int>>();
        ASSERT_GE(now.size(), lines[c].size()) << "nobody serves, so nobody leaves";
        EXPECT_TRUE(std::equal(lines[c].begin(), lines[c].end(), now.begin())) << snapshot.dump();
        lines[c] = now;
      }
    }
    ASSERT_EQ(lines[0].size(), 4u) << "the first line fills up";
    ASSERT_FALSE(lines[1].empty()) << "the next customer goes to the second counter";
    // Everyone queued stands at (or right by) its own spot after 200 s.
    std::map<int, nlohmann::json> byId;
    const nlohmann::json everyone = a.All("customers").back();
    for (const auto& c : everyone) byId[c["id"].get<int>()] = c;
    for (int c = 0; c < 2; ++c)
      for (int id : lines[c]) {
        SCOPED_TRACE("customer " + std::to_string(id) + " at counter " + std::to_string(c));
        const nlohmann::json& who = byId[id];
        ASSERT_TRUE(who.is_object());
        EXPECT_EQ(who["checkout"], c);
        EXPECT_EQ(who["state"], "None");
        ASSERT_TRUE(who["destination"].is_array());
        const float dx = who["position"][0].get<float>() - who["destination"][0].get<float>();
        const float dz = who["position"][2].get<float>() - who["destination"][2].get<float>();
        EXPECT_LT(std::hypot(dx, dz), 0.75f);
      }
    fs::remove_all(SaveDir("queues"));
  }
}

TEST(RealGame, AShelfBoughtOnTheComputerIsCarriedTurnedPlacedStockedSoldFromAndKept) {
  const std::string save = "furniture-road";
  fs::remove_all(SaveDir(save));
  ASSERT_EQ(Play("furniture_new.script", {}, save).code, 0);
  {
    // A store some days on: enough cash for a shelf, the tutorial behind it.
    const fs::path file = SaveDir(save) / "save.json";
    std::ifstream in(file);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(j.is_object());
    j["Progression"]["Money"] = 1000.0;
    j["Tutorial"]["Step"] = 13;
    j.erase("Checksum");  // edited by hand: no check, as an older version's file
    std::ofstream(file) << j.dump();
  }
  Answers road = Play("furniture_road.script", {}, save);
  ASSERT_EQ(road.code, 0);
  constexpr int kShelf = 5;  // after the five displays of a new game
  const auto displays = road.All("displays");
  ASSERT_EQ(displays.size(), 3u);
  const nlohmann::json delivered = DisplayOf(displays[0], kShelf);
  ASSERT_TRUE(delivered.is_object()) << displays[0].dump();
  EXPECT_EQ(delivered["furnitureID"], 1);
  EXPECT_TRUE(delivered["loose"].get<bool>());
  EXPECT_FALSE(delivered["available"].get<bool>()) << "a delivered shelf offers nothing yet";
  EXPECT_EQ(road.All("target")[0]["kind"], "Furniture");
  EXPECT_EQ(road.All("held")[0], "Furniture Wall Shelf");

  const auto placing = road.All("placing");
  ASSERT_EQ(placing.size(), 3u);
  EXPECT_EQ(placing[0]["ghost"]["color"], "green");
  EXPECT_EQ(placing[0]["ghost"]["yaw"], 0.0);
  EXPECT_EQ(placing[1]["ghost"]["yaw"], 90.0) << "one tap of ROTATE";
  EXPECT_FALSE(placing[2]["carrying"].get<bool>());
  EXPECT_TRUE(road.All("held")[1].is_null());
  const nlohmann::json placed = DisplayOf(displays[1], kShelf);
  ASSERT_TRUE(placed.is_object());
  EXPECT_FALSE(placed["loose"].get<bool>());
  EXPECT_TRUE(placed["available"].get<bool>());
  EXPECT_NEAR(placed["yaw"].get<float>(), 90.f, 0.01f);
  const auto ghostAt = placing[1]["ghost"]["position"];
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_NEAR(placed["position"][axis].get<float>(), ghostAt[axis].get<float>(), 1e-3f) << "onto the ghost";

  // Stocked at once, and the customers took soup from it: no other display had any.
  const auto slots = road.All("slots");
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(Quantity(slots[0], 1), 9);
  const int left = Quantity(slots[1], 1);
  EXPECT_LT(left, 9) << "no customer took soup from the new shelf";
  int bought = 0;
  const auto customers = road.All("customers");
  ASSERT_FALSE(customers.empty());
  for (const auto& c : customers.back())
    for (const auto& p : c["purchases"])
      if (p["id"] == 1) bought += p["quantity"].get<int>();
  EXPECT_LE(bought, 9 - left);

  // After a restart: the same shelf in the same place and turn, with the same soup.
  Answers again = Play("furniture_restart.script", {}, save);
  ASSERT_EQ(again.code, 0);
  const nlohmann::json before = DisplayOf(road.All("displays").back(), kShelf);
  const nlohmann::json after = DisplayOf(again.All("displays").back(), kShelf);
  ASSERT_TRUE(before.is_object());
  ASSERT_TRUE(after.is_object());
  EXPECT_EQ(after["furnitureID"], 1);
  EXPECT_FALSE(after["loose"].get<bool>());
  EXPECT_TRUE(after["available"].get<bool>());
  EXPECT_NEAR(after["yaw"].get<float>(), 90.f, 0.01f);
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_NEAR(after["position"][axis].get<float>(), before["position"][axis].get<float>(), 1e-4f);
  EXPECT_EQ(again.All("slots").back(), slots.back());
  fs::remove_all(SaveDir(save));
}

TEST(RealGame, AFridgeSetDownOnTheCounterIsRefusedThenPlacedClearAndCustomersWalkRoundIt) {
  Answers a = Play("furniture_fridge.script");
  ASSERT_EQ(a.code, 0);
  EXPECT_EQ(a.All("target")[0]["kind"], "Furniture");
  // Carried: the fridge's door buttons are gone with the target; the carrying panel's three remain.
  const auto buttons = a.All("buttons");
  ASSERT_EQ(buttons.size(), 1u);
  for (const char* action : {"FurnitureInteractionUI/PLACE", "FurnitureInteractionUI/ROTATE", "FurnitureInteractionUI/THROW"})
    EXPECT_NE(std::find(buttons[0].begin(), buttons[0].end(), action), buttons[0].end()) << action;
  for (const auto& b : buttons[0])
    EXPECT_NE(b.get<std::string>().rfind("InteractionUI/", 0), 0u) << "offered while carrying: " << b;
  const auto placing = a.All("placing");
  ASSERT_EQ(placing.size(), 4u);
  // Beside the counter: on the floor, but the counter is in it.
  EXPECT_EQ(placing[0]["ghost"]["color"], "red");
  EXPECT_TRUE(placing[0]["ghost"]["onFloor"].get<bool>());
  EXPECT_EQ(placing[0]["ghost"]["overlaps"], nlohmann::json::array({"Checkout0"}));
  // PLACE did nothing: still carried, still red.
  EXPECT_TRUE(placing[1]["carrying"].get<bool>());
  EXPECT_EQ(placing[1]["ghost"]["color"], "red");
  const auto held = a.All("held");
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[0], held[1]);
  EXPECT_FALSE(held[1].is_null());
  // In the open: green, and placed.
  ASSERT_EQ(placing[2]["ghost"]["color"], "green");
  EXPECT_FALSE(placing[3]["carrying"].get<bool>());
  const nlohmann::json fridge = DisplayOf(a.All("displays").back(), 4);
  ASSERT_TRUE(fridge.is_object());
  EXPECT_FALSE(fridge["loose"].get<bool>());
  EXPECT_TRUE(fridge["available"].get<bool>());

  // Its footprint (the ghost's box): no customer's centre ever comes into it, yet they pass by it
  // on their way to the wall shelf and buy the soup there.
  const auto bounds = placing[2]["ghost"]["bounds"];
  const float x0 = bounds[0][0], z0 = bounds[0][2], x1 = bounds[1][0], z1 = bounds[1][2];
  float nearest = 1e9f;
  int shoppers = 0;
  for (const auto& list : a.All("customers"))
    for (const auto& c : list) {
      const float x = c["position"][0], z = c["position"][2];
      const float dx = std::max({x0 - x, 0.f, x - x1}), dz = std::max({z0 - z, 0.f, z - z1});
      const float gap = std::sqrt(dx * dx + dz * dz);
      EXPECT_GT(gap, 0.1f) << "customer " << c["id"] << " at " << x << ", " << z << " walks into the fridge";
      nearest = std::min(nearest, gap);
      if (!c["purchases"].empty()) ++shoppers;
      EXPECT_FALSE(c["blocked"].get<bool>());
    }
  EXPECT_LT(nearest, 1.f) << "no customer passed the fridge";
  EXPECT_GT(shoppers, 0);
  EXPECT_LT(Quantity(a.All("slots").back(), 1), 9);
}

TEST(RealGame, TheGhostSnapsToARightAngleTurnsAQuarterPerTapAndIsRedOnlyOffTheFloorOrOverlapped) {
  const std::string save = "furniture-ghost";
  fs::remove_all(SaveDir(save));
  ASSERT_EQ(Play("furniture_new.script", {}, save).code, 0);
  // Four of the new game's pieces (two ferns, the cactus, the sign stand) stand in a row at the
  // yaws of the table, as a player may have left them after moving them by hand.
  const struct {
    float x, standing, ghost;
  } table[] = {{0.f, 44.9f, 0.f}, {1.2f, 45.f, 90.f}, {2.4f, 315.f, 0.f}, {3.6f, 300.f, -90.f}};
  {
    const fs::path file = SaveDir(save) / "save.json";
    std::ifstream in(file);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(j.is_object());
    auto& pieces = j["Progression"]["FurnitureDataList"];
    ASSERT_GE(pieces.size(), 6u);
    for (std::size_t i = 0; i < std::size(table); ++i) {
      const float half = table[i].standing * 3.14159265f / 360.f;
      pieces[2 + i]["pos"] = {table[i].x, 0.f, -7.f};
      pieces[2 + i]["rot"] = {0.f, std::sin(half), 0.f, std::cos(half)};
    }
    j.erase("Checksum");  // edited by hand: no check, as an older version's file
    std::ofstream(file) << j.dump();
  }
  Answers a = Play("furniture_ghost.script", {}, save);
  ASSERT_EQ(a.code, 0);
  const auto placing = a.All("placing");
  ASSERT_EQ(placing.size(), 2 * std::size(table) + 3);
  for (std::size_t i = 0; i < std::size(table); ++i) {
    SCOPED_TRACE("standing at " + std::to_string(table[i].standing));
    const auto& picked = placing[2 * i]["ghost"];
    const auto& turned = placing[2 * i + 1]["ghost"];
    EXPECT_EQ(picked["yaw"].get<float>(), table[i].ghost);
    EXPECT_NEAR(picked["turn"].get<float>(), table[i].ghost, 1e-3f);
    EXPECT_NEAR(picked["position"][0].get<float>(), table[i].x, 0.05f) << "not the piece aimed at";
    EXPECT_EQ(turned["yaw"].get<float>(), table[i].ghost) << "four quarter turns";
    EXPECT_NEAR(turned["turn"].get<float>(), table[i].ghost, 1e-3f);
    EXPECT_EQ(picked["color"], "green");
  }
  // On another piece's top: red with nothing overlapping it.
  const auto& onTop = placing[2 * std::size(table)]["ghost"];
  EXPECT_EQ(onTop["color"], "red");
  EXPECT_FALSE(onTop["onFloor"].get<bool>());
  EXPECT_EQ(onTop["overlaps"], nlohmann::json::array());
  EXPECT_GT(onTop["position"][1].get<float>(), 1.f);
  // At the player's feet (its box reaches into the player's body) and on the floor: green, and it
  // can be placed there.
  const auto& atFeet = placing[2 * std::size(table) + 1]["ghost"];
  EXPECT_EQ(atFeet["color"], "green");
  EXPECT_EQ(atFeet["overlaps"], nlohmann::json::array());
  const float feetZ = -4.4f;
  EXPECT_LT(atFeet["bounds"][1][2].get<float>(), feetZ);
  EXPECT_GT(atFeet["bounds"][1][2].get<float>(), feetZ - 0.3f) << "the ghost does not reach the player's body";
  EXPECT_FALSE(placing.back()["carrying"].get<bool>());
  fs::remove_all(SaveDir(save));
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

namespace {

// A store at level 3 with cash to hire, the tutorial done and the objective waiting for the
// garbage collection; `shelves` fills both wall shelves with priced soup.
void PrepareStaffSave(const std::string& name, bool shelves) {
  PrepareSave(name, [shelves](nlohmann::json& save) {
    save["Progression"]["Money"] = 1000.0;
    save["Progression"]["StoreLevel"] = 3;
    save["Tutorial"]["Step"] = 13;
    save["Objective"]["Step"] = 9;
    if (!shelves) return;
    auto& displays = save["Progression"]["DisplayDataList"];
    for (int d = 0; d < 2; ++d)
      for (auto& slot : displays[d]["displayProductQuantityList"]) {
        slot["productID"] = 1;
        slot["displayProductArray"] = std::vector<int>(24, 1);
      }
    save["Price"]["PlayerProductPriceList"] = nlohmann::json::parse(R"([{"productID": 1, "price": 1.5}])");
  });
}

}  // namespace

TEST(RealGame, AShelfBoughtOnTheComputerIsCarriedIntoANewlyBoughtSectionPlacedStockedSoldFromAndKept) {
  constexpr int kShelf = 5;  // after the five displays of a new game
  for (const char* seed : {"1", "2", "3"}) {
    SCOPED_TRACE(std::string("seed ") + seed);
    const std::string save = "furniture-section";
    PrepareStaffSave(save, false);  // level 3, $1000, the tutorial over, nothing on the shelves
    Answers road = Play("furniture_section.script", {"--seed", seed}, save);
    ASSERT_EQ(road.code, 0);
    EXPECT_EQ(road.All("sections")[0]["owned"], nlohmann::json::array({1}));
    const auto notes = road.All("notification");
    ASSERT_GE(notes.size(), 2u);
    EXPECT_EQ(notes[0]["text"], "Section opened");
    EXPECT_EQ(notes[1]["text"], "Service purchased");
    const auto displays = road.All("displays");
    ASSERT_EQ(displays.size(), 3u);
    const nlohmann::json delivered = DisplayOf(displays[0], kShelf);
    ASSERT_TRUE(delivered.is_object());
    EXPECT_TRUE(delivered["loose"].get<bool>());
    EXPECT_EQ(road.All("held")[0], "Furniture Wall Shelf");

    // Walked in carrying it: the player stands on the back room's floor (behind the hall, z < -12),
    // and the ghost is green on that floor.
    EXPECT_LT(road.All("player")[0]["z"].get<float>(), -12.f);
    const auto placing = road.All("placing");
    ASSERT_EQ(placing.size(), 2u);
    EXPECT_EQ(placing[0]["ghost"]["color"], "green");
    EXPECT_TRUE(placing[0]["ghost"]["onFloor"].get<bool>());
    EXPECT_FALSE(placing[1]["carrying"].get<bool>());
    const nlohmann::json placed = DisplayOf(displays[1], kShelf);
    ASSERT_TRUE(placed.is_object());
    EXPECT_FALSE(placed["loose"].get<bool>());
    EXPECT_TRUE(placed["available"].get<bool>());
    EXPECT_LT(placed["position"][2].get<float>(), -12.5f) << "not in the back room";
    EXPECT_GT(placed["position"][2].get<float>(), -16.f);
    EXPECT_LT(placed["position"][0].get<float>(), 0.f);
    EXPECT_GT(placed["position"][0].get<float>(), -7.f);

    // Stocked, and bought from: soup is on no other shelf, so every unit sold came off the new one.
    const auto slots = road.All("slots");
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(Quantity(slots[0], 1), 9);
    EXPECT_EQ(Quantity(slots[1], 1), 18);
    const int left = Quantity(slots[2], 1);
    EXPECT_LT(left, 18) << "no customer took soup from the new shelf";
    EXPECT_GT(left, 0) << "sold out: the restart would have no stock to find";
    const auto customers = road.All("customers");
    ASSERT_FALSE(customers.empty());
    for (const auto& c : customers.back())
      for (const auto& p : c["purchases"]) EXPECT_EQ(p["id"], 1);
    const auto day = road.All("statistics").back();
    EXPECT_GE(day["totalCustomers"].get<int>(), 1) << "nobody paid for the soup";
    EXPECT_GE(day["totalRevenues"].get<float>(), 1.5f);

    // After a restart: the section is still open and the shelf stands where it was, with its soup.
    Answers again = Play("furniture_section_restart.script", {"--seed", seed}, save);
    ASSERT_EQ(again.code, 0);
    EXPECT_EQ(again.All("sections")[0]["owned"], nlohmann::json::array({1}));
    const nlohmann::json before = DisplayOf(displays.back(), kShelf);
    const nlohmann::json after = DisplayOf(again.All("displays").back(), kShelf);
    ASSERT_TRUE(before.is_object());
    ASSERT_TRUE(after.is_object());
    EXPECT_EQ(after["furnitureID"], 1);
    EXPECT_FALSE(after["loose"].get<bool>());
    EXPECT_TRUE(after["available"].get<bool>());
    EXPECT_NEAR(after["yaw"].get<float>(), before["yaw"].get<float>(), 0.01f);
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(after["position"][axis].get<float>(), before["position"][axis].get<float>(), 1e-4f);
    EXPECT_EQ(again.All("slots").back(), slots.back());
    EXPECT_LT(again.All("player").back()["z"].get<float>(), -12.f);
    fs::remove_all(SaveDir(save));
  }
}

TEST(RealGame, AHiredRestockerStocksAndBinsDeliveredBoxesByItselfAndFiredMidRestockFinishesFirst) {
  for (const char* seed : {"1", "2", "3"}) {
    SCOPED_TRACE(std::string("seed ") + seed);
    PrepareStaffSave("restocker", false);
    Answers a = Play("staff_restocker.script", {"--seed", seed}, "restocker");
    ASSERT_EQ(a.code, 0);
    EXPECT_EQ(a.All("notification")[0]["text"], "Service purchased");
    EXPECT_FLOAT_EQ(a.All("cash")[0].get<float>(), 1000.f);
    const auto staff = a.All("staff");
    ASSERT_EQ(staff.size(), 5u);
    ASSERT_EQ(staff[0]["restockers"].size(), 1u);
    EXPECT_EQ(staff[0]["restockerCount"], 1);
    EXPECT_EQ(staff[0]["restockers"][0]["state"], "WaitingForBox");
    // The first box went onto the wall shelf's first slot and into the bin without the player.
    const auto boxes = a.All("boxes");
    ASSERT_EQ(boxes[0].size(), 2u);
    const auto slots = a.All("slots");
    EXPECT_EQ(slots[0][0]["product"], 1);
    EXPECT_EQ(slots[0][0]["quantity"], 9);
    bool binned = boxes[1].size() == 1 || (boxes[1].size() == 2 && boxes[1][0]["count"] == 0 && boxes[1][0]["picked"] == true);
    EXPECT_TRUE(binned) << boxes[1].dump();
    // Fired while stocking the second: first the one line, then, with the slot filled, the other.
    EXPECT_EQ(a.All("target")[0]["kind"], "Restocker");
    EXPECT_EQ(staff[3]["restockers"][0]["state"], "Restocking");
    EXPECT_EQ(staff[3]["restockers"][0]["message"], "Let me finish this restock first");
    EXPECT_EQ(staff[3]["restockerCount"], 1);
    EXPECT_EQ(staff[4]["restockers"][0]["message"], "Hope you hire me again someday!");
    EXPECT_EQ(staff[4]["restockers"][0]["state"], "MoveToExit");
    EXPECT_EQ(staff[4]["restockerCount"], 0);
    EXPECT_EQ(slots[1][0]["quantity"], 18);
    // The emptied second box was dropped where it stood, free for anyone to take.
    ASSERT_EQ(boxes.back().size(), 1u);
    EXPECT_EQ(boxes.back()[0]["count"], 0);
    EXPECT_EQ(boxes.back()[0]["picked"], false);
    fs::remove_all(SaveDir("restocker"));
  }
}

TEST(RealGame, AHiredCashierServesCustomersCreditingTheSalesTotalAndFiredMidSaleFinishesFirst) {
  bool changeHandedBack = false;  // some cash customer handed over more than the total
  // The script holds the tap on the cashier at a fixed moment; on these seeds a sale is under way
  // then (seeds whose queue is empty at that moment see the leave-at-once case instead).
  for (const char* seed : {"2", "3", "4"}) {
    SCOPED_TRACE(std::string("seed ") + seed);
    PrepareStaffSave("cashier", true);
    Answers a = Play("staff_cashier.script", {"--seed", seed}, "cashier");
    ASSERT_EQ(a.code, 0);
    EXPECT_EQ(a.All("notification")[0]["text"], "Service purchased");
    const auto staff = a.All("staff");
    ASSERT_EQ(staff[0]["cashiers"].size(), 1u);
    EXPECT_EQ(staff[0]["cashiers"][0]["checkout"], 0);
    EXPECT_TRUE(staff[0]["hasCashier"].get<bool>());
    // Every rise of the cash is a sale at the staffed counter and credits the sale's total, as the
    // counter shows it during the payment: the change handed back is never kept.
    const auto cash = a.All("cash");
    const auto counter = a.All("checkout");
    ASSERT_EQ(cash.size(), counter.size());
    int sales = 0, salesBeforeFiring = 0;
    for (std::size_t i = 1; i < cash.size(); ++i) {
      const double rise = cash[i].get<double>() - cash[i - 1].get<double>();
      if (std::abs(rise) < 1e-6) continue;
      const nlohmann::json& paying = counter[i - 1];
      EXPECT_EQ(paying["state"], "Payment");
      EXPECT_NEAR(rise, paying["total"].get<double>(), 0.005);
      EXPECT_GE(paying["received"].get<double>(), paying["total"].get<double>());
      changeHandedBack = changeHandedBack || paying["received"].get<double>() > paying["total"].get<double>() + 0.005;
      EXPECT_TRUE(paying["hasCashier"].get<bool>());
      ++sales;
      if (i < 93) ++salesBeforeFiring;
    }
    EXPECT_GE(salesBeforeFiring, 1);
    EXPECT_EQ(sales, salesBeforeFiring + 1) << "the sale in progress when fired is completed";
    // Fired mid-sale: it says so, finishes, and then leaves with its other line.
    EXPECT_EQ(a.All("target")[0]["kind"], "Cashier");
    EXPECT_EQ(staff[1]["cashiers"][0]["message"], "Let me finish this checkout first");
    EXPECT_NE(staff[1]["cashiers"][0]["state"], "MoveToExit");
    bool left = false;
    for (const auto& st : staff)
      if (!st["cashiers"].empty() && st["cashiers"][0]["message"] == "I hated this job anyways!") {
        left = true;
        EXPECT_EQ(st["cashiers"][0]["state"], "MoveToExit");
        EXPECT_FALSE(st["hasCashier"].get<bool>());
      }
    EXPECT_TRUE(left);
    // The counter takes the player's tap again.
    EXPECT_EQ(a.All("target")[1]["kind"], "Checkout");
    EXPECT_EQ(a.All("interaction").back(), "Checkout");
    fs::remove_all(SaveDir("cashier"));
  }
  EXPECT_TRUE(changeHandedBack);
}

TEST(RealGame, HiredStaffAreBackAfterARestartAndTheGarbageCollectionCompletesItsObjective) {
  PrepareStaffSave("hires", false);
  Answers hired = Play("staff_hire.script", {}, "hires");
  ASSERT_EQ(hired.code, 0);
  EXPECT_EQ(hired.All("notification").back()["text"], "Service purchased");
  EXPECT_EQ(hired.All("objective")[0]["step"], 9);
  EXPECT_EQ(hired.All("objective")[1]["step"], 10);
  EXPECT_FLOAT_EQ(hired.All("cash").back().get<float>(), 700.f);
  const nlohmann::json before = hired.All("staff").back();
  ASSERT_EQ(before["restockers"].size(), 2u);
  ASSERT_EQ(before["cashiers"].size(), 1u);
  Answers again = Play("staff_restart.script", {}, "hires");
  ASSERT_EQ(again.code, 0);
  const nlohmann::json after = again.All("staff").back();
  EXPECT_EQ(after["restockerCount"], 2);
  ASSERT_EQ(after["restockers"].size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(after["restockers"][i]["state"], "WaitingForBox");
    EXPECT_NEAR(after["restockers"][i]["x"].get<float>(), before["restockers"][i]["x"].get<float>(), 0.3f);
    EXPECT_NEAR(after["restockers"][i]["z"].get<float>(), before["restockers"][i]["z"].get<float>(), 0.3f);
  }
  EXPECT_TRUE(after["hasCashier"].get<bool>());
  ASSERT_EQ(after["cashiers"].size(), 1u);
  EXPECT_EQ(after["cashiers"][0]["checkout"], 0);
  EXPECT_TRUE(again.All("checkout").back()["hasCashier"].get<bool>());
  fs::remove_all(SaveDir("hires"));
}

TEST(RealGame, AtLevelOneOnlyTheGarbageCollectionRowCanBePressedAndItCostsTwentyEnergy) {
  PrepareSave("levels", [](nlohmann::json& save) { save["Tutorial"]["Step"] = 13; });
  Answers a = Play("staff_levels.script", {}, "levels");
  ASSERT_EQ(a.code, 0);
  const auto buttons = a.All("buttons").front().get<std::vector<std::string>>();
  EXPECT_EQ(std::count(buttons.begin(), buttons.end(), "OrderPortalUI/Buy"), 1) << "only the level-1 row";
  EXPECT_EQ(a.All("notification").back()["text"], "Service purchased");
  EXPECT_EQ(a.All("energy").back(), 30);
  EXPECT_TRUE(a.All("staff").back()["restockers"].empty());
  fs::remove_all(SaveDir("levels"));
}

// The computer's third page: each free offer pays only when a rewarded ad is actually shown.
TEST(RealGame, TheFreeOffersOnTheBankPagePayOnlyForAnAdShown) {
  struct Case {
    const char* ads;
    float cashGain;
    int energyGain;
  };
  for (const Case& c : {Case{"instant", 50.f, 10}, Case{"never", 0.f, 0}}) {
    SCOPED_TRACE(c.ads);
    Answers a = Play("free_offers.script", {"--ads", c.ads});
    ASSERT_EQ(a.code, 0);
    const auto cash = a.All("cash");
    const auto energy = a.All("energy");
    ASSERT_EQ(cash.size(), 2u);
    ASSERT_EQ(energy.size(), 2u);
    EXPECT_FLOAT_EQ(cash[1].get<float>() - cash[0].get<float>(), c.cashGain);
    EXPECT_EQ(energy[1].get<int>() - energy[0].get<int>(), c.energyGain);
  }
}

// Gift boxes on a store past its tutorial. With no ad ready the gift cannot be taken, counts down
// to 00:00 and vanishes; the next one comes 45 s later and, untaken, is gone after a restart. With
// an ad the gift is taken at once, becomes an ordinary box and comes back after a restart.
TEST(RealGame, AGiftBoxIsTakenOnlyForAnAdAndOnlyATakenOneSurvivesARestart) {
  auto past_tutorial = [](nlohmann::json& save) { save["Tutorial"]["Step"] = 13; };
  {
    PrepareSave("gift-never", past_tutorial);
    Answers a = Play("gift_refused.script", {"--ads", "never"}, "gift-never");
    ASSERT_EQ(a.code, 0);
    const auto gift = a.All("gift");
    ASSERT_EQ(gift.size(), 5u);
    EXPECT_TRUE(gift[0]["out"].get<bool>());
    EXPECT_EQ(gift[0]["countdown"], "01:29");
    EXPECT_EQ(a.All("target")[0]["kind"], "Box");
    EXPECT_EQ(a.All("notification").back()["text"], "Reward Ad is not ready");
    EXPECT_TRUE(a.All("held_box")[0].is_null());
    EXPECT_TRUE(gift[1]["out"].get<bool>());  // still there after the refusal
    EXPECT_EQ(gift[2]["countdown"], "00:00");
    EXPECT_FALSE(gift[3]["out"].get<bool>());  // gone once the countdown ran out
    EXPECT_TRUE(a.All("boxes")[0].empty());
    EXPECT_TRUE(gift[4]["out"].get<bool>());  // the next one, 45 s after the last ended
    Answers again = Play("gift_restart.script", {}, "gift-never");
    ASSERT_EQ(again.code, 0);
    EXPECT_TRUE(again.All("boxes")[0].empty());
    EXPECT_FALSE(again.All("gift")[0]["out"].get<bool>());
    fs::remove_all(SaveDir("gift-never"));
  }
  {
    PrepareSave("gift-instant", past_tutorial);
    Answers a = Play("gift_take.script", {"--ads", "instant"}, "gift-instant");
    ASSERT_EQ(a.code, 0);
    const auto gift = a.All("gift");
    ASSERT_EQ(gift.size(), 2u);
    ASSERT_TRUE(gift[0]["out"].get<bool>());
    EXPECT_EQ(a.All("notification")[0]["text"], "A gift box has appeared!");
    EXPECT_FALSE(gift[1]["out"].get<bool>());
    const auto held = a.All("held_box");
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0]["product"], gift[0]["product"]);
    EXPECT_FALSE(held[0]["gift"].get<bool>());
    Answers again = Play("gift_restart.script", {}, "gift-instant");
    ASSERT_EQ(again.code, 0);
    const auto boxes = again.All("boxes")[0];
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]["product"], gift[0]["product"]);
    EXPECT_FALSE(boxes[0]["gift"].get<bool>());
    fs::remove_all(SaveDir("gift-instant"));
  }
}

// Day 2, opened early: the newspaper pops up. Posting the ad from it (an ad shown) brings the rush
// values; with no ad the screen closes anyway and nothing changes, and the paper on its stand says
// so when tapped.
TEST(RealGame, TheNewspaperOfferedOnOpeningDayTwoBringsTheRushOnlyForAnAdShown) {
  struct Case {
    const char* ads;
    int limit;
    float spawnTimer;
    const char* paperMessage;
  };
  for (const Case& c : {Case{"instant", 15, 10.f, "Expect more customers today!"}, Case{"never", 5, 15.f, "Reward Ad is not ready"}}) {
    SCOPED_TRACE(c.ads);
    PrepareSave("newspaper", [](nlohmann::json& save) {
      save["Tutorial"]["Step"] = 13;
      save["Progression"]["CurrentDay"] = 2;
    });
    Answers a = Play("newspaper.script", {"--ads", c.ads}, "newspaper");
    ASSERT_EQ(a.code, 0);
    const auto paper = a.All("newspaper");
    ASSERT_EQ(paper.size(), 3u);
    EXPECT_FALSE(paper[0]["shown"].get<bool>());  // not before the store opens
    EXPECT_TRUE(paper[1]["shown"].get<bool>());
    EXPECT_FALSE(paper[2]["shown"].get<bool>());  // closed at once, ad or not
    const auto flow = a.All("customerCount");
    ASSERT_EQ(flow.size(), 1u);
    EXPECT_EQ(flow[0]["limit"], c.limit);
    EXPECT_FLOAT_EQ(flow[0]["spawnTimer"].get<float>(), c.spawnTimer);
    EXPECT_EQ(a.All("target")[0]["text"], "Tap to post ad (Watch Ad)");
    EXPECT_EQ(a.All("notification").back()["text"], c.paperMessage);
    fs::remove_all(SaveDir("newspaper"));
  }
}

// The privacy screen at the end of loading. Declined, nothing is recorded and the events file is
// never made (and the screen asks again at the next start); agreed, the order bought afterwards
// is one line in the file, which only its owner may read.
TEST(RealGame, PlayEventsAreKeptInTheSaveFolderOnlyAfterThePlayerAgrees) {
  for (const char* answer : {"decline", "agree"}) {
    SCOPED_TRACE(answer);
    const std::string name = std::string("consent-") + answer;
    fs::remove_all(SaveDir(name));
    Answers a = Play(std::string("consent_") + answer + ".script", {}, name);
    ASSERT_EQ(a.code, 0);
    const auto analytics = a.All("analytics");
    ASSERT_EQ(analytics.size(), 2u);
    EXPECT_FALSE(analytics[0]["allowed"].get<bool>());
    const fs::path file = SaveDir(name) / "play-events.jsonl";
    EXPECT_EQ(fs::path(analytics[1]["file"].get<std::string>()), file);
    ASSERT_LT(a.All("cash")[0].get<float>(), 40.f);  // the order was paid
    if (std::string(answer) == "decline") {
      EXPECT_FALSE(analytics[1]["allowed"].get<bool>());
      EXPECT_FALSE(fs::exists(file));
      // Asked again at the next start.
      Answers again = Play("consent_restart.script", {}, name);
      EXPECT_EQ(again.code, 0);
      const auto buttons = again.All("buttons");
      ASSERT_EQ(buttons.size(), 1u);
      EXPECT_NE(std::find(buttons[0].begin(), buttons[0].end(), "PrivacyUI/Agree"), buttons[0].end()) << buttons[0].dump();
      EXPECT_FALSE(fs::exists(file));
    } else {
      EXPECT_TRUE(analytics[1]["collecting"].get<bool>());
      std::ifstream in(file);
      std::vector<nlohmann::json> lines;
      for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line, nullptr, false));
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0], (nlohmann::json{{"event", "purchase"}, {"kind", "order"}}));
      EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }
    fs::remove_all(SaveDir(name));
  }
}

// The rating prompt 2 s after loading a game that is not new. On a desktop "Rate" opens the game's
// page and rewards the first rating (three boxes of one product delivered, $100); after that the
// prompt is never offered again.
TEST(RealGame, TheFirstRatingOpensTheGamesPageAndIsRewardedOnceThenThePromptStaysAway) {
  PrepareSave("rating", [](nlohmann::json& save) { save["Tutorial"]["Step"] = 13; });
  Answers a = Play("rating.script", {}, "rating");
  ASSERT_EQ(a.code, 0);
  const auto rating = a.All("rating");
  ASSERT_EQ(rating.size(), 3u);
  EXPECT_FALSE(rating[0]["shown"].get<bool>());  // not at once
  EXPECT_TRUE(rating[1]["shown"].get<bool>());
  EXPECT_TRUE(rating[2]["rated"].get<bool>());
  ASSERT_EQ(rating[2]["opened"].size(), 1u);
  EXPECT_EQ(rating[2]["opened"][0], "https://market.tillbrook.example/details?id=example.tillbrook");
  const auto cash = a.All("cash");
  EXPECT_FLOAT_EQ(cash[1].get<float>() - cash[0].get<float>(), 100.f);
  const auto boxes = a.All("boxes")[0];
  ASSERT_EQ(boxes.size(), 3u);
  for (const auto& box : boxes) {
    EXPECT_EQ(box["product"], boxes[0]["product"]);
    EXPECT_TRUE(box["count"].get<int>() > 0);
  }
  Answers again = Play("rating_restart.script", {}, "rating");
  ASSERT_EQ(again.code, 0);
  EXPECT_FALSE(again.All("rating")[0]["shown"].get<bool>());
  const auto buttons = again.All("buttons")[0];
  EXPECT_EQ(std::find(buttons.begin(), buttons.end(), "RateUsUI/Rate"), buttons.end()) << buttons.dump();
  fs::remove_all(SaveDir("rating"));
}

TEST(RealGame, TwoStoresFromThePickerKeepTheirOwnCashAndStockAndADeletedOneGoesToTheTrash) {
  Answers a = Play("stores_switch.script", {}, "stores");
  ASSERT_EQ(a.code, 0);
  const auto store = a.All("store"), cash = a.All("cash"), boxes = a.All("boxes");
  ASSERT_EQ(store.size(), 3u);
  ASSERT_EQ(cash.size(), 4u);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(store[0]["name"], "My Store");
  EXPECT_EQ(store[0]["file"], "save.json");
  // The second store: named on the keyboard, a file of its own, a new game's cash and no boxes.
  EXPECT_EQ(store[1]["name"], "Corner Shop");
  EXPECT_EQ(store[1]["file"], "store-corner-shop.json");
  EXPECT_EQ(store[1]["stores"].size(), 2u);
  EXPECT_FLOAT_EQ(cash[1].get<float>(), 40.f);
  EXPECT_TRUE(boxes[1].empty());
  EXPECT_LT(cash[2].get<float>(), cash[0].get<float>());  // two boxes there, one here
  // Back in the first store: its cash and its box, not the second store's.
  EXPECT_EQ(store[2]["name"], "My Store");
  EXPECT_FLOAT_EQ(cash[3].get<float>(), cash[0].get<float>());
  ASSERT_EQ(boxes[2].size(), boxes[0].size());
  EXPECT_EQ(boxes[2][0]["product"], boxes[0][0]["product"]);
  EXPECT_EQ(boxes[2][0]["count"], boxes[0][0]["count"]);

  const fs::path dir = SaveDir("stores");
  std::ifstream in(dir / "store-corner-shop.json");
  const auto second = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(second.is_object());
  EXPECT_FLOAT_EQ(second["Progression"]["Money"].get<float>(), cash[2].get<float>());
  EXPECT_EQ(second["Progression"]["BoxDataList"].size(), 2u);

  // The last played store opens again. On the picker: both stores with their figures, a taken
  // name refused, the open store renamed, and the other deleted once asked twice.
  Answers d = Play("stores_manage.script", {}, "stores");
  ASSERT_EQ(d.code, 0);
  const auto picker = d.All("storePicker");
  ASSERT_EQ(picker.size(), 2u);
  ASSERT_EQ(picker[0]["rows"].size(), 2u);
  EXPECT_TRUE(picker[0]["rows"][0]["current"].get<bool>());
  EXPECT_FLOAT_EQ(picker[0]["rows"][0]["cash"].get<float>(), cash[0].get<float>());
  EXPECT_FLOAT_EQ(picker[0]["rows"][1]["cash"].get<float>(), cash[2].get<float>());
  EXPECT_EQ(picker[0]["rows"][1]["day"], 0);
  EXPECT_EQ(picker[0]["rows"][1]["state"], "good");
  EXPECT_FALSE(picker[0]["rows"][1]["lastPlayed"].is_null());
  EXPECT_EQ(picker[1]["mode"], "newName");
  EXPECT_EQ(picker[1]["entry"], "My Store");
  EXPECT_EQ(picker[1]["message"], "There is a store called My Store already");
  const auto after = d.All("store");
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0]["name"], "Main Street");
  EXPECT_EQ(after[0]["file"], "save.json");  // renaming keeps the file
  EXPECT_EQ(after[1]["stores"].size(), 2u);  // "Keep" kept it
  EXPECT_EQ(after[2]["stores"].size(), 1u);
  EXPECT_EQ(d.All("notification").back()["text"], "Corner Shop was moved to the trash");
  EXPECT_FLOAT_EQ(d.All("cash").back().get<float>(), cash[0].get<float>());
  EXPECT_FALSE(fs::exists(dir / "store-corner-shop.json"));
  int trashed = 0;
  for (const auto& bin : fs::directory_iterator(dir / "trash"))
    for (const auto& f : fs::directory_iterator(bin.path())) trashed += f.path().filename() == "store-corner-shop.json";
  EXPECT_EQ(trashed, 1);
  fs::remove_all(dir);
}

namespace {

// The width of the HUD's settings button, as the widget listing gives it.
float SettingsButtonWidth(const nlohmann::json& widgets) {
  for (const auto& w : widgets)
    if (w["kind"] == "button" && w["screen"] == "OverlayUI" && w["text"] == "Settings") return w["rect"][2].get<float>();
  return 0.f;
}

}  // namespace

TEST(RealGame, TheUiScaleFromTheSettingsScreenResizesEveryScreenAndIsKept) {
  const std::string save = "ui-scale";
  fs::remove_all(SaveDir(save));
  Answers a = Play("ui_scale.script", {}, save);
  ASSERT_EQ(a.code, 0);
  const auto settings = a.All("settings");
  ASSERT_EQ(settings.size(), 3u);
  EXPECT_FLOAT_EQ(settings[0]["uiScale"].get<float>(), 1.f);
  EXPECT_FLOAT_EQ(settings[1]["uiScale"].get<float>(), 1.5f);  // six steps up stop at 150 %
  EXPECT_FLOAT_EQ(settings[2]["uiScale"].get<float>(), 1.2f);

  // The settings screen shows the value, and the HUD behind it grew with it.
  const auto widgets = a.All("widgets");
  ASSERT_EQ(widgets.size(), 3u);
  auto shows = [](const nlohmann::json& list, const std::string& text) {
    return std::any_of(list.begin(), list.end(), [&](const auto& w) { return w["screen"] == "SettingsUI" && w["text"] == text; });
  };
  EXPECT_TRUE(shows(widgets[0], "100 %"));
  EXPECT_TRUE(shows(widgets[1], "150 %"));
  const float at100 = SettingsButtonWidth(widgets[0]);
  ASSERT_GT(at100, 0.f);
  EXPECT_NEAR(SettingsButtonWidth(widgets[1]), at100 * 1.5f, 1.f);
  EXPECT_NEAR(SettingsButtonWidth(widgets[2]), at100 * 1.2f, 1.f);
  for (const auto& check : a.All("layoutCheck")) EXPECT_TRUE(check["problems"].empty()) << check.dump(1);

  // Saved with the settings, applied at the next start.
  Answers again = Play("ui_scale_restart.script", {}, save);
  ASSERT_EQ(again.code, 0);
  EXPECT_FLOAT_EQ(again.All("settings").back()["uiScale"].get<float>(), 1.2f);
  EXPECT_NEAR(SettingsButtonWidth(again.All("widgets").back()), at100 * 1.2f, 1.f);
  fs::remove_all(SaveDir(save));
}

// A message at the top and the edge pointer at the top edge at once ("Item recycled" as the next
// step's arrow lies above the view), at 150 % on a small and on a phone-sized window: the
// pointer's disc keeps clear of the message.
TEST(RealGame, TheEdgePointerKeepsClearOfAMessageAtTheTop) {
  for (const char* size : {"1280x720", "2400x1080"}) {
    const Answers a = Play("pointer_message.script", {"--size", size});
    ASSERT_EQ(a.code, 0);
    ASSERT_EQ(a.All("notification").size(), 1u);
    EXPECT_EQ(a.All("notification")[0]["text"], "Item recycled") << size;
    const auto pointer = a.All("instructionPointer");
    ASSERT_EQ(pointer.size(), 1u);
    ASSERT_TRUE(pointer[0].is_object()) << size << ": the arrow is off screen";
    EXPECT_EQ(pointer[0]["edge"], "top") << size;
    const nlohmann::json check = a.All("layoutCheck").at(0);
    const float unit = check["pixelsPerDp"].get<float>() / 2.625f * check["uiScale"].get<float>();  // pixels per unit
    const float radius = 58.f * unit, x = pointer[0]["x"], y = pointer[0]["y"];
    const auto widgets = a.All("widgets");
    ASSERT_EQ(widgets.size(), 1u);
    const nlohmann::json* message = nullptr;
    for (const auto& w : widgets[0])
      if (w.value("screen", "") == "NotificationUI" && w.value("text", "") == "Item recycled") message = &w;
    ASSERT_NE(message, nullptr) << size << ": the message is on screen";
    // The message's backing reaches 20 units round its text.
    const float left = (*message)["rect"][0].get<float>() - 20.f * unit, top = (*message)["rect"][1].get<float>() - 20.f * unit;
    const float right = left + (*message)["rect"][2].get<float>() + 40.f * unit;
    const float bottom = top + (*message)["rect"][3].get<float>() + 40.f * unit;
    const bool apart = x + radius <= left + 1.f || x - radius >= right - 1.f || y + radius <= top + 1.f || y - radius >= bottom - 1.f;
    EXPECT_TRUE(apart) << size << ": the disc at (" << x << ", " << y << ") meets the message " << (*message)["rect"].dump();
    // On the phone the message rests right of the counters' change pop-ups (the energy one is up
    // now); on the small window that room is too narrow and the message may pass over them.
    if (std::string(size) == "2400x1080") {
      EXPECT_TRUE(check["problems"].empty()) << check.dump(1);
    }
  }
}

// The settings screen shows what is in force however it was set: the values of a save written by
// hand, and a UI scale the script set before the screen first opened (it used to show the scale
// the screen had read at start). At 150 % on 1280 x 720 the card also lays out cleanly.
TEST(RealGame, TheSettingsScreenShowsTheValuesInForce) {
  PrepareSave("settings-shown", [](nlohmann::json& save) {
    save["Tutorial"]["Step"] = 13;
    save["Permissions"]["HasRated"] = true;
    nlohmann::json& s = save["Settings"];
    s["GraphicQuality"] = 0;
    s["TargetFrameRate"] = 30;
    s["ScreenResolution"] = 3;
    s["Music"] = false;
    s["Sound"] = false;
    s["Sensitivity"] = 0.8;
    s["ColorBlindPriceBand"] = true;
    s["UiScale"] = 1.2;
  });
  const Answers a = Play("settings_shown.script", {}, "settings-shown");
  ASSERT_EQ(a.code, 0);
  ASSERT_EQ(a.All("settings").size(), 1u);
  EXPECT_FLOAT_EQ(a.All("settings")[0]["uiScale"].get<float>(), 1.5f);
  const auto widgets = a.All("widgets");
  ASSERT_EQ(widgets.size(), 2u);
  auto shownIn = [](const nlohmann::json& list) {
    std::vector<std::string> shown;
    for (const auto& w : list)
      if (w.value("screen", "") == "SettingsUI") shown.push_back(w.value("text", ""));
    return shown;
  };
  auto has = [](const std::vector<std::string>& shown, const std::string& text) {
    return std::find(shown.begin(), shown.end(), text) != shown.end();
  };
  // At 150 % the UI scale heads the rows.
  const auto first = shownIn(widgets[0]);
  EXPECT_TRUE(has(first, "150 %"));
  EXPECT_FALSE(has(first, "100 %"));
  EXPECT_FALSE(has(first, "120 %"));
  // At 80 %, set while the screen was open, every row shows the save's values.
  const auto all = shownIn(widgets[1]);
  for (const char* text : {"80 %", "Low", "30 FPS", "Ultra", "0.8", "Music Off", "Sound Off", "Colour-blind On"})
    EXPECT_TRUE(has(all, text)) << text << " not on the settings screen";
  for (const char* text : {"150 %", "100 %", "High", "60 FPS", "Music On", "Sound On", "Colour-blind Off"})
    EXPECT_FALSE(has(all, text)) << text << " on the settings screen";
  for (const auto& check : a.All("layoutCheck")) EXPECT_TRUE(check["problems"].empty()) << check.dump(1);
  fs::remove_all(SaveDir("settings-shown"));
}

// At 150 % on a 1280 x 720 window the objective card runs far down the left edge, where the pointer
// toward the tutorial's box (behind and to the left) would sit: the disc waits right of the card
// instead, at the same height, so the step's words stay readable.
TEST(RealGame, ThePointerAlongTheLeftEdgeKeepsOffTheObjectiveCard) {
  const Answers a = Play("pointer_clear.script", {"--size", "1280x720"});
  const auto pointer = a.All("instructionPointer");
  const auto widgets = a.All("widgets");
  ASSERT_EQ(pointer.size(), 1u);
  ASSERT_EQ(widgets.size(), 1u);
  ASSERT_TRUE(pointer[0].is_object()) << "the box is off screen: the pointer shows";
  EXPECT_EQ(pointer[0]["edge"], "left");
  const nlohmann::json* card = nullptr;
  for (const auto& w : widgets[0])
    if (w.value("screen", "") == "ObjectiveUI" && w.value("kind", "") == "panel") card = &w;
  ASSERT_NE(card, nullptr);
  const float left = (*card)["rect"][0], top = (*card)["rect"][1], width = (*card)["rect"][2], height = (*card)["rect"][3];
  const float x = pointer[0]["x"], y = pointer[0]["y"];
  const float radius = 58.f;  // the disc's, in pixels at this size and scale
  EXPECT_GT(y, top) << "the way lies at the card's height";
  EXPECT_LT(y, top + height);
  EXPECT_GE(x - radius, left + width) << "the disc keeps right of the card";
  EXPECT_LT(x, 640.f) << "and on the left half, the side the way lies";
}
