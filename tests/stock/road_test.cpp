// The stocking road played by a script in a small store: pick a box up, open it, fill a slot,
// throw the empty box into the bin, set the price; then quit, come back and find it all again.
#include <cmath>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "player/InteractionUI.h"
#include "player/MovementUI.h"
#include "pricing/SetPriceUI.h"
#include "stock/BoxInteractionUI.h"
#include "stock/StockFixture.h"

namespace tb::stocktest {
namespace {

// Plays the whole stocking job as text commands against a running game and checks the JSON
// answers, then asks again in a second game to see what survived. Store() builds the world and its
// screens and connects the script to them: presses and labels go through the UI system, saving
// through the save object. Play() loads the script, starts the game itself, steps frames until the
// script ends and parses the output, so Store() hands over a game that is not yet started.
class RoadTest : public StockTest {
 protected:
  StockGame& Store() {
    StockGame& game = NewGame({.withUi = true, .withScript = true, .withBody = true});
    game.AddFloor();
    game.AddBin(Vec3(-2.2f, 0.f, 0.f));
    for (const char* name : {"InteractionUI", "BoxInteractionUI", "SetPriceUI", "MovementUI"}) {
      GameObject* go = game.world.CreateObject(name);
      if (std::string(name) == "InteractionUI") go->AddComponent<InteractionUI>();
      if (std::string(name) == "BoxInteractionUI") go->AddComponent<BoxInteractionUI>();
      if (std::string(name) == "SetPriceUI") go->AddComponent<SetPriceUI>();
      if (std::string(name) == "MovementUI") go->AddComponent<MovementUI>();
    }
    GameObject* view = game.world.CreateObject("SetPriceCamera");
    view->AddComponent<Camera>();
    game.prices->setPriceView = view;
    UISystem* ui = game.ui;
    game.script->SetButtonPresser([ui](const std::string& label) { return ui->FindButton(label); });
    game.script->SetButtonLister([ui] { return ui->VisibleButtonLabels(); });
    // The hook captures the game by reference, so the game must outlive every save the script can
    // ask for.
    game.script->SetSaveHook([&game] { return game.save->Save(); });
    game.script->SetQuitAtEnd(false);
    return game;
  }

  // Runs the script to its end and returns the answers by query name (the last one of each).
  std::map<std::string, nlohmann::json> Play(StockGame& game, const std::string& text) {
    std::ostringstream out, err;
    game.script->SetOutput(&out);
    game.script->SetErrorOutput(&err);
    game.script->LoadText(text, "road");
    game.Start();
    // The cap of 3600 frames turns a script that never ends into a failed expectation on the next
    // line instead of a hang.
    for (int frame = 0; frame < 60 * 60 && !game.script->Finished(); ++frame) game.Frames(1);
    EXPECT_TRUE(game.script->Finished());
    EXPECT_EQ(game.script->ExitCode(), 0) << err.str();
    std::map<std::string, nlohmann::json> answers;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      // With exceptions off, a line that is not JSON parses to a discarded value, which is no
      // object and is skipped.
      nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object() && j.contains("query")) answers[j["query"].get<std::string>()] = j["value"];
    }
    return answers;
  }
};

TEST_F(RoadTest, StockAShelfPriceItRecycleTheBoxAndFindItAllAfterARestart) {
  StockGame& game = Store();
  // The box hangs in front of the player, and being kinematic it stays there instead of falling
  // out of the aim.
  Box* box = game.NewBox(&P(MINTS), BoxSize::_8x8x8, Vec3(0.f, 1.5f, -0.9f));
  box->boxRb->SetKinematic(true);
  game.NewBox(&P(FLAKES), BoxSize::_20x20x20, Vec3(5.f, 0.2f, 5.f), true);  // a gift nobody takes
  // The bin stands 2.2 m to the side and the aim drops 1.2 m over that distance, so the pitch is
  // about -28.6 degrees, negative meaning down.
  const float binPitch = -glm::degrees(std::atan(1.2f / 2.2f));
  // The raw string is cut in two to splice in the computed pitch. The order matters: the box must
  // be open before placing and empty before the throw, and the price needs a stocked slot in view.
  auto answers = Play(game, R"(
frames 3
query target
interact tap
frames 2
press OPEN
wait 0.5
box_place 1.6
query held_box
teleport 0 0 90 )" + std::to_string(binPitch) + R"(
frames 2
press THROW
wait 2
query notification
query boxes
teleport 0 0 0 0
frames 3
press "SET PRICE"
wait 0.4
press "TYPE PRICE"
wait 0.4
type 0.8
press OK
press "CONFIRM PRICE"
wait 0.5
query slots 0
query prices
query price_screen
save
)");
  EXPECT_EQ(answers["target"]["kind"], "Box");
  EXPECT_EQ(answers["target"]["text"], "Tap to pick up");
  EXPECT_EQ(answers["held_box"]["count"], 0) << "the box went onto the shelf";
  EXPECT_EQ(answers["notification"]["text"], "Item recycled");
  // An assertion, because the lines below index the first element.
  ASSERT_EQ(answers["boxes"].size(), 1u) << "only the gift is left";
  EXPECT_EQ(answers["boxes"][0]["gift"], true);
  EXPECT_EQ(answers["boxes"][0]["id"], -1);
  EXPECT_EQ(answers["boxes"][0]["count"], 24);
  const nlohmann::json slot = answers["slots"][0];
  EXPECT_EQ(slot["product"], MINTS);
  EXPECT_EQ(slot["quantity"], 10);
  EXPECT_EQ(slot["full"], true);
  EXPECT_EQ(slot["price"], "$0.80");
  ASSERT_EQ(answers["prices"].size(), 1u);
  EXPECT_EQ(answers["prices"][0]["product"], MINTS);
  EXPECT_NEAR(answers["prices"][0]["price"].get<double>(), 0.8, 1e-6);
  EXPECT_TRUE(answers["price_screen"].is_null()) << "the screen closed";
  EXPECT_TRUE(game.save->Progression.BoxDataList.empty());

  // Nothing is stocked or priced by hand here, so the units and the price found below come from
  // what the first game saved.
  StockGame& again = NewGame({.withUi = true, .withScript = true, .withBody = true});
  again.AddFloor();
  UISystem* ui = again.ui;
  again.script->SetButtonPresser([ui](const std::string& label) { return ui->FindButton(label); });
  again.script->SetQuitAtEnd(false);
  auto after = Play(again, "frames 2\nquery slots 0\nquery prices\nquery boxes\n");
  const nlohmann::json restored = after["slots"][0];
  EXPECT_EQ(restored["product"], MINTS);
  EXPECT_EQ(restored["quantity"], 10);
  EXPECT_EQ(restored["price"], "$0.80");
  EXPECT_EQ(restored["priceColor"], nlohmann::json::parse("[0.0,0.0,0.0,1.0]"));
  ASSERT_EQ(after["prices"].size(), 1u);
  EXPECT_NEAR(after["prices"][0]["price"].get<double>(), 0.8, 1e-6);
  EXPECT_TRUE(after["boxes"].empty()) << "the gift was never taken, so never saved";
}

}  // namespace
}  // namespace tb::stocktest
