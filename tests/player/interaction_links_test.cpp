// Where targeting meets its neighbours: display slots and the price screen, gift boxes and the
// advertisement gate, and the script queries and the teleport action.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "PlayerFixture.h"
#include "platform/script/ScriptSystem.h"
#include "platform/services/PlatformServices.h"
#include "services/AdsManager.h"
#include "kit/NotificationController.h"
#include "sound/SoundFixture.h"
#include "stock/Box.h"
#include "stock/DisplaySlot.h"

namespace tb::test {
namespace {

// --- Display slots ------------------------------------------------------------------------------

class SlotTest : public PlayerWorld {
 protected:
  // Each test calls Start() itself, so it can still change the display before the first frame
  // looks for a target.
  void SetUp() override {
    Floor();
    MakePlayer();
    controller->SetCameraRotateSensitivity(0.f);
    // The display is a 0.4 m cube, so its near face is at z = -1.8. The slots are 0.2 m deep
    // around z = -1.7 and fill the space from -1.8 to -1.6, so a view ray through a slot goes on
    // to meet the display.
    display = Target("Display", {0.f, kEyeHeight, -2.f}, InteractionType::Furniture, true);
    display->longer = true;
    stocked = Slot("Stocked slot", {0.f, kEyeHeight, -1.7f}, 2);
    empty = Slot("Empty slot", {0.15f, kEyeHeight, -1.7f}, 0);
    subs.push_back(interaction->OnDisplaySlotInteractionStarted.Scoped([this] { ++slotStarted; }));
    subs.push_back(interaction->OnDisplaySlotInteractionEnded.Scoped([this] { ++slotEnded; }));
  }

  // A slot with three places, filled from the first: two units give {1, 1, 0} with product 7, none
  // give {0, 0, 0} with product -1.
  DisplaySlot* Slot(const std::string& name, Vec3 at, int units) {
    GameObject* go = Block(name, at, Vec3(0.1f, 0.3f, 0.2f), LayerNames::DisplaySlot);
    go->GetComponent<BoxCollider>()->SetTrigger(true);
    auto* slot = go->AddComponent<DisplaySlot>();
    DisplayProductQuantity contents;
    contents.productID = units > 0 ? 7 : -1;
    for (int i = 0; i < 3; ++i) contents.displayProductArray.push_back(i < units ? 1 : 0);
    slot->SetDisplayProductQuantity(contents);
    return slot;
  }

  FakeInteractable* display = nullptr;
  DisplaySlot* stocked = nullptr;
  DisplaySlot* empty = nullptr;
  int slotStarted = 0, slotEnded = 0;
  std::vector<Subscription> subs;
};

TEST_F(SlotTest, AStockedSlotCanBePricedAndAnEmptyOneCannot) {
  Start();
  ASSERT_EQ(interaction->GetInteractableObject(), display);
  EXPECT_EQ(interaction->GetDisplaySlot(), stocked);
  EXPECT_EQ(slotStarted, 1);

  // Aim a little to the right, at the empty slot: the display stays the target.
  Face(-4.3f);
  // At 4.3 degrees to the right the ray is at x = 0.12 where the slots begin (1.6 x tan 4.3) and
  // at 0.135 on the display's face. That is inside the empty slot (0.1 to 0.2), past the stocked
  // one (up to 0.05) and still on the display (up to 0.2).
  Frames(1);
  EXPECT_EQ(interaction->GetInteractableObject(), display);
  EXPECT_EQ(interaction->GetDisplaySlot(), empty);
  // Leaving the stocked slot raises the end event. The empty slot is returned by GetDisplaySlot()
  // but raises no start, so that count stays at 1.
  EXPECT_EQ(slotEnded, 1);
  EXPECT_EQ(slotStarted, 1);

  Face(0.f);
  Frames(1);
  EXPECT_EQ(slotStarted, 2);
  // The price screen lets go of the display as well as suspending targeting. Return() clears the
  // slot at once, and it takes another frame to find it again.
  interaction->SetPrice();
  EXPECT_TRUE(interaction->InInteraction());
  EXPECT_EQ(interaction->GetInteractableObject(), nullptr);
  interaction->Return();
  EXPECT_EQ(interaction->GetDisplaySlot(), nullptr);
  Frames(1);
  EXPECT_EQ(interaction->GetDisplaySlot(), stocked) << "aimed at again after the price screen";
}

TEST_F(SlotTest, LookingAwayFromTheDisplayOrPickingItUpClearsTheSlot) {
  Start();
  ASSERT_EQ(interaction->GetDisplaySlot(), stocked);
  Face(90.f);
  Frames(1);
  EXPECT_EQ(interaction->GetDisplaySlot(), nullptr);

  Face(0.f);
  Frames(1);
  ASSERT_EQ(interaction->GetDisplaySlot(), stocked);
  // Turning away has already raised an end event, so the pick-up is measured against the count so
  // far.
  const int ended = slotEnded;
  interaction->Interact();  // the display is picked up
  EXPECT_EQ(interaction->GetDisplaySlot(), nullptr);
  EXPECT_EQ(slotEnded, ended + 1);
}

TEST_F(SlotTest, SlotsAreOnlySearchedWhileADisplayIsTheTarget) {
  // The stocked slot still lies on the view ray, so the target's kind alone decides here. It is
  // set before the first frame, which would otherwise find the slot.
  display->type = InteractionType::Box;
  Start();
  EXPECT_EQ(interaction->GetInteractableObject(), display);
  EXPECT_EQ(interaction->GetDisplaySlot(), nullptr);
  EXPECT_EQ(slotStarted, 0);
}

// --- Gift boxes ---------------------------------------------------------------------------------

class GiftBoxTest : public PlayerWorld {
 protected:
  // A function with a parameter instead of SetUp(), because the services are created with their
  // settings and each test needs another ad mode. Box is the one kind of interaction the player
  // gets, so fakeInteractions[0] is what receives the gift.
  void Make(AdMode mode) {
    ServiceSettings settings;
    settings.adMode = mode;
    world.AddSystem<PlatformServices>(settings, true);
    ads = game->AddComponent<AdsManager>();
    notifications = game->AddComponent<NotificationController>();
    shown = notifications->OnDisplayMessage.Scoped([this](const OnDisplayMessageEventArgs& m) { messages.push_back(m); });
    Floor();
    MakePlayer(Vec3(0.f), {InteractionType::Box});
    GameObject* go = Block("Gift", {0.f, kEyeHeight, -1.5f}, Vec3(0.4f), LayerNames::Box);
    go->AddComponent<Rigidbody>(1.f, true);
    box = go->AddComponent<Box>();
    box->Setup(nullptr, true);
    Start();
    Seconds(1.f);
  }

  AdsManager* ads = nullptr;
  NotificationController* notifications = nullptr;
  Box* box = nullptr;
  std::vector<OnDisplayMessageEventArgs> messages;
  Subscription shown;
};

TEST_F(GiftBoxTest, WithoutAReadyAdTheGiftCannotBeTakenAndTheMessageSaysSo) {
  Make(AdMode::NeverReady);
  ASSERT_EQ(interaction->GetInteractableObject(), box);
  interaction->Interact();
  EXPECT_FALSE(interaction->InInteraction());
  EXPECT_TRUE(box->IsGiftBox());
  EXPECT_EQ(hold->HeldTransform(), nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, "Reward Ad is not ready");
  EXPECT_EQ(messages[0].color, Colors::Red);

  // An ordinary box is unaffected.
  box->Setup(nullptr, false);
  // No frame passes after the refusal, so the box must have stayed the target for this second call
  // to take it. The message count stays at 1 because nothing is refused this time.
  interaction->Interact();
  EXPECT_TRUE(interaction->InInteraction());
  EXPECT_EQ(hold->HeldTransform(), &box->transform());
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(GiftBoxTest, WithAReadyAdTheGiftIsTakenAtOnce) {
  Make(AdMode::Instant);
  ASSERT_EQ(interaction->GetInteractableObject(), box);
  // The reward arrives within this call, so the checks follow without a frame: the gift mark is
  // gone, and the box is both held and handed to the Box interaction.
  interaction->Interact();
  EXPECT_TRUE(interaction->InInteraction());
  EXPECT_FALSE(box->IsGiftBox());
  EXPECT_EQ(hold->HeldTransform(), &box->transform());
  EXPECT_EQ(fakeInteractions[0]->object, box);
  EXPECT_TRUE(messages.empty());
}

// --- Scripts ------------------------------------------------------------------------------------

class PlayerScriptTest : public PlayerWorld {
 protected:
  PlayerScriptTest() { script = world.AddSystem<ScriptSystem>(); }

  // Runs the script to its end and returns its answers, one JSON object a line.
  std::vector<nlohmann::json> Run(const std::string& text) {
    // Both outputs are set anew on each call, so answers and errors belong to one script alone.
    std::ostringstream out, err;
    script->SetOutput(&out);
    script->SetErrorOutput(&err);
    script->SetQuitAtEnd(false);
    script->LoadText(text, "test");
    // The script advances with the world's frames. The limit of 600 frames, 10 seconds of world
    // time, ends the loop for a script that never finishes.
    for (int i = 0; i < 600 && !script->Finished(); ++i) Frames(1);
    errors = err.str();
    std::vector<nlohmann::json> answers;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) answers.push_back(nlohmann::json::parse(line));
    return answers;
  }

  ScriptSystem* script = nullptr;
  std::string errors;
};

TEST_F(PlayerScriptTest, QueriesReportThePlayerAndTeleportPlacesIt) {
  world.AddSystem<AudioSystem>(AudioSettings{.headless = true});
  TestSounds sounds;
  game->AddComponent<SoundController>(sounds.sounds, sounds.walk);
  auto* notifications = game->AddComponent<NotificationController>();
  Floor();
  MakePlayer();
  // Off to the right of the first view along -Z, so the first target query answers null. From x =
  // 1 with yaw -90 the player faces it at 3 m.
  auto* radio = Target("Radio", {4.f, kEyeHeight, 0.f});
  radio->hold = true;
  GameObject* spot = world.CreateObject("Checkout Leave Point");
  spot->transform.SetPositionAndRotation({-3.f, 0.f, 2.f}, QuatFromYaw(180.f));
  auto keep = notifications->OnDisplayMessage.Scoped([](const OnDisplayMessageEventArgs&) {});
  Start();
  notifications->DisplayMessage("Not enough money!", Colors::Red);

  // Queries answer with a line each, while teleport and frames add none, so the nine queries map
  // in order to answers[0] to answers[8]. A frame has to pass before a teleport shows in the
  // target, but the player's own position is right at once, as the last query checks.
  const auto answers = Run(
      "query target\n"
      "teleport 1 0 -90 0\n"
      "frames 1\n"
      "query player\n"
      "query target\n"
      "query held\n"
      "query interaction\n"
      "query music\n"
      "query sound\n"
      "query notification\n"
      "teleport \"Checkout Leave Point\"\n"
      "query player\n");
  ASSERT_TRUE(errors.empty()) << errors;
  ASSERT_EQ(answers.size(), 9u);
  EXPECT_TRUE(answers[0]["value"].is_null());
  const auto& p = answers[1]["value"];
  EXPECT_NEAR(p["x"].get<float>(), 1.f, 1e-3f);
  EXPECT_NEAR(p["z"].get<float>(), 0.f, 1e-3f);
  EXPECT_NEAR(p["yaw"].get<float>(), -90.f, 1e-3f);
  EXPECT_EQ(answers[2]["value"]["kind"], "Radio");
  EXPECT_EQ(answers[2]["value"]["text"], "Tap to test");
  EXPECT_EQ(answers[2]["value"]["hold"], true);
  EXPECT_EQ(answers[2]["value"]["progress"], 0.f);
  EXPECT_TRUE(answers[3]["value"].is_null());
  EXPECT_TRUE(answers[4]["value"].is_null());
  EXPECT_EQ(answers[5]["value"]["track"], 0);
  EXPECT_EQ(answers[5]["value"]["tracks"], 3);
  EXPECT_EQ(answers[6]["value"]["on"], true);
  EXPECT_EQ(answers[7]["value"]["text"], "Not enough money!");
  EXPECT_EQ(answers[7]["value"]["color"], nlohmann::json::array({1.f, 0.f, 0.f, 1.f}));
  EXPECT_NEAR(answers[8]["value"]["x"].get<float>(), -3.f, 1e-3f);
  // 180 and -180 degrees are the same direction, so either sign will do.
  EXPECT_NEAR(std::fabs(answers[8]["value"]["yaw"].get<float>()), 180.f, 1e-3f);

  interaction->SetPrice();
  const auto pricing = Run("query interaction\n");
  ASSERT_EQ(pricing.size(), 1u);
  EXPECT_EQ(pricing[0]["value"], "Price");
  interaction->Return();
}

TEST_F(PlayerScriptTest, BadTeleportsStopTheScriptWithAMessage) {
  Floor();
  MakePlayer({1.f, 0.f, 1.f});
  Start();
  // A teleport takes either a name or up to four numbers, so five are refused. nan has its own row
  // because common float parsers such as strtof accept it.
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"teleport Nowhere", "no object named"},
      {"teleport 1 x", "is not a number"},
      {"teleport 1 nan", "is not a number"},
      {"teleport", "expected NAME"},
      {"teleport 1 2 3 4 5", "expected NAME"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Run(std::string(c.line) + "\n");
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    EXPECT_NEAR(player->transform.Position().x, 1.f, 1e-3f);
  }
}

}  // namespace
}  // namespace tb::test
