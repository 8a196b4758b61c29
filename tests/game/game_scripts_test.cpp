#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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
  std::ofstream(dir / "save.json") << save.dump();
  fs::remove(dir / "save.json.bak");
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
