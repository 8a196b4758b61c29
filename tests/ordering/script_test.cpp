// The ordering and progression queries and the portal's buttons, as a play script sees them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "progression/StoreFixture.h"

namespace tb::storetest {
namespace {

// Plays a script against a game the test has already started, and turns the JSON lines it prints
// into answers the test can look up by query name.
class ScriptTest : public StoreTest {
 protected:
  // Runs `text` to its end; the answers by query name (the last one of each name).
  std::map<std::string, nlohmann::json> Run(StoreGame& g, const std::string& text) {
    g.script->LoadText(text, "play.txt");
    // The limit of 2000 frames, about half a minute at 60 a second, keeps a script that never ends
    // from hanging the test.
    for (int i = 0; i < 2000 && g.script->Running(); ++i) g.Frames(1);
    EXPECT_EQ(g.script->ExitCode(), 0) << g.scriptErrors.str();
    std::map<std::string, nlohmann::json> answers;
    std::istringstream lines(g.scriptOutput.str());
    for (std::string line; std::getline(lines, line);) {
      // With false as the last argument a line that is not JSON gives a discarded value instead of
      // an exception, and is_object then skips it.
      const auto j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object() && j.contains("query")) answers[j["query"].get<std::string>()] = j["value"];
    }
    return answers;
  }
};

TEST_F(ScriptTest, AScriptOrdersThroughThePortalAndReadsTheGameBack) {
  StoreGame& g = NewGame({.screens = true, .tutorialDone = false, .script = true});
  // One step short of what the first query reads: by then the computer has been used and the
  // tutorial stands at 12.
  g.save->Tutorial.Step = 11;
  g.money->SetMoney(100.f);
  g.Start();
  g.UseComputer();
  auto a = Run(g, R"(
wait 1.5
query tutorial
press "+##product:2"
press "Add##product:2"
query cart
query productRows
query portal
press "Manage"
wait 0.4
press "Buy##license:2"
query licenses
press "Growth"
wait 0.4
query sections
press "Store"
wait 0.4
press "Buy"
wait 0.3
press "Buy##cart"
frames 2
query deliveries
query storeLevel
query objective
query deliveryCount
)");
  EXPECT_EQ(a["tutorial"]["step"], 12);
  EXPECT_EQ(a["cart"]["count"], 2);
  EXPECT_NEAR(a["cart"]["total"].get<double>(), 17.6, 1e-4);
  EXPECT_EQ(a["cart"]["lines"][0]["name"], "Penne Pasta");
  ASSERT_EQ(a["productRows"].size(), 6u);
  EXPECT_EQ(a["productRows"][1]["amount"], 2);
  EXPECT_EQ(a["productRows"][1]["locked"], false);
  // The rows were queried before the licence was bought, so product 3 is locked here although the
  // later licenses answer lists it as unlocked.
  EXPECT_EQ(a["productRows"][2]["locked"], true);
  EXPECT_EQ(a["portal"]["tab"], "Store");
  EXPECT_EQ(a["portal"]["storePage"], "Products");
  EXPECT_EQ(a["portal"]["totalCount"], "2");
  EXPECT_EQ(a["licenses"]["owned"], (nlohmann::json{1, 2}));
  EXPECT_EQ(a["licenses"]["unlockedProducts"], (nlohmann::json{1, 2, 3, 4}));
  EXPECT_EQ(a["sections"]["owned"], nlohmann::json::array());
  EXPECT_NEAR(a["sections"]["rent"].get<double>(), 10.0, 1e-6);
  EXPECT_EQ(a["deliveryCount"], 1);
  EXPECT_EQ(a["deliveries"]["queue"], nlohmann::json::array());
  EXPECT_EQ(a["storeLevel"]["level"], 1);
  EXPECT_EQ(a["storeLevel"]["threshold"], 1000);
  // Only a lower bound, so experience from other sources does not break the test.
  EXPECT_GE(a["storeLevel"]["experience"].get<int>(), 50);
  // The first box ended the tutorial: the objectives have begun.
  EXPECT_EQ(a["objective"]["step"], 1);
  EXPECT_EQ(a["objective"]["title"], "Objective 1");
  // The licence costs 50 and the two pastas 17.60, which leaves 32.40.
  EXPECT_NEAR(g.money->Money(), 100.f - 50.f - 17.6f, 1e-4);
}

TEST_F(ScriptTest, ScrollToBringsARowIntoReach) {
  StoreGame& g = NewGame({.screens = true, .script = true});
  g.Start();
  g.UseComputer();
  const ui::RecyclingScrollList& list = g.portal->storeTabUI.productScroller.List();
  // A row in view already leaves the list where it is, as a player would not drag it then.
  Run(g, "wait 1.5\nscrollTo product 2\nframes 2\n");
  EXPECT_EQ(list.ScrollOffset(), 0.f);
  Run(g, "scrollTo product 6\nframes 2\npress \"+##product:6\"\n");
  // Product 6 is row 5, and one press takes its amount from 1 to 2. The press works only if the
  // scroll really brought the button into view.
  EXPECT_EQ(g.portal->storeTabUI.productScroller.ProductAmount(5), 2);
  const float offset = list.ScrollOffset();
  EXPECT_GT(offset, 0.f);
  Run(g, "scrollTo product 6\nframes 2\n");
  EXPECT_EQ(list.ScrollOffset(), offset);
  // Loaded directly because Run expects exit code 0, while an unknown kind of row must end the
  // script with 2.
  g.script->LoadText("scrollTo shelf 1\n", "bad.txt");
  g.Frames(3);
  EXPECT_EQ(g.script->ExitCode(), 2);
}

}  // namespace
}  // namespace tb::storetest
