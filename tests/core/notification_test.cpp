/*
 * Checks how messages reach a listener through NotificationController, and how it passes on the
 * notice that SaveController holds after loading a damaged save. A plain message with no listener
 * is lost, while the save notice stays with SaveController until someone is subscribed and the
 * start delay has passed. The worlds are stepped by hand, so time moves only by whole frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/SaveController.h"
#include "platform/core/World.h"
#include "platform/save/SaveStore.h"
#include "platform/save/save_test_support.h"
#include "kit/NotificationController.h"

namespace tb {
namespace {

constexpr float kFrame = 1.f / 60.f;

TEST(NotificationController, AMessageWithNoListenerIsDropped) {
  World world;
  auto* notes = world.CreateObject("[Game]")->AddComponent<NotificationController>();
  EXPECT_FALSE(notes->DisplayMessage("Cart empty!", Colors::Red));
  EXPECT_EQ(notes->ShownCount(), 0u);
  EXPECT_TRUE(notes->LastMessage().message.empty());

  std::vector<OnDisplayMessageEventArgs> seen;
  {
    // The subscription lasts as long as `s`, so leaving this block is what removes the listener.
    Subscription s = notes->OnDisplayMessage.Scoped([&](const OnDisplayMessageEventArgs& e) { seen.push_back(e); });
    EXPECT_TRUE(notes->DisplayMessage("Order complete!", Colors::Green));
  }
  EXPECT_FALSE(notes->DisplayMessage("Item added", Colors::White));  // the listener went away
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, "Order complete!");
  EXPECT_EQ(seen[0].color, Colors::Green);
  EXPECT_EQ(notes->LastMessage().message, "Order complete!");
  EXPECT_EQ(notes->LastMessage().color, Colors::Green);
  // Three calls were made but only the delivered one counts, and it also stays the last message.
  EXPECT_EQ(notes->ShownCount(), 1u);
}

TEST(NotificationController, ShowsTheSaveFileMessageOnceWhenSomethingListens) {
  testing_support::TempDir dir;
  // Cut off inside `true`, so it does not parse, and with no backup beside it the load falls back
  // to a new game.
  testing_support::WriteFile(dir.path() / "save.json", "{\"Progression\": tru");
  SaveStore store(dir.path());
  World world;
  auto* game = world.CreateObject("[Game]");
  game->AddComponent<SaveController>(store);
  auto* notes = game->AddComponent<NotificationController>();
  world.Start();

  std::vector<std::string> seen;
  // Nobody listens yet: the message waits instead of being dropped.
  for (int i = 0; i < 120; ++i) world.Step(kFrame);
  EXPECT_TRUE(SaveController::Instance->PendingMessage().has_value());

  Subscription s = notes->OnDisplayMessage.Scoped([&](const OnDisplayMessageEventArgs& e) { seen.push_back(e.message); });
  world.Step(kFrame);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "Save file was damaged: starting a new game");
  EXPECT_EQ(notes->LastMessage().color, Colors::Red);
  // Two more seconds (120 frames of 1/60 s) would show a repeat if the notice were not taken from
  // SaveController when shown.
  for (int i = 0; i < 120; ++i) world.Step(kFrame);
  EXPECT_EQ(seen.size(), 1u);
}

TEST(NotificationController, WaitsAMomentAfterStartBeforeTheSaveFileMessage) {
  testing_support::TempDir dir;
  testing_support::WriteFile(dir.path() / "save.json", "garbage");
  SaveStore store(dir.path());
  World world;
  auto* game = world.CreateObject("[Game]");
  game->AddComponent<SaveController>(store);
  auto* notes = game->AddComponent<NotificationController>();
  int seen = 0;
  // Subscribed before Start, so only the delay can hold the notice back.
  Subscription s = notes->OnDisplayMessage.Scoped([&](const OnDisplayMessageEventArgs&) { ++seen; });
  world.Start();
  // Stops two frames short of the delay so that rounding in the division cannot tip the last step
  // over it; the ten frames further down then cross it.
  const int framesBefore = static_cast<int>(NotificationController::LOAD_MESSAGE_DELAY / kFrame) - 2;
  for (int i = 0; i < framesBefore; ++i) world.Step(kFrame);
  EXPECT_EQ(seen, 0);
  for (int i = 0; i < 10; ++i) world.Step(kFrame);
  EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace tb
