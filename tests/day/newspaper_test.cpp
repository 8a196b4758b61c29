// The newspaper advertisement: when the pop-up offer comes, and what posting the ad announces.
#include <gtest/gtest.h>

#include "DayWorld.h"
#include "day/NewspaperManager.h"
#include "platform/ui/Screen.h"

namespace tb::testing {
namespace {

class NewspaperScreen : public Screen {};

struct NewspaperWorld {
  NewspaperWorld()
      : w({.beforeStart = [this](World& world) {
          screen = world.CreateObject("NewspaperUI")->AddComponent<NewspaperScreen>();
          screen->SetVisibleImmediate(false);
          NewspaperManager::Instance->newspaperUI = screen;
        }}) {}
  NewspaperScreen* screen = nullptr;  // before the world, which sets it while it is built
  DayWorld w;
};

// Opening the store with the sign pops the newspaper up in the first game hour of an even day
// other than day 0, every time the store is opened then.
TEST(Newspaper, OpeningTheStoreEarlyOnAnEvenDayPopsThePaperUp) {
  struct Case {
    int day, minute;
    bool shown;
    bool reopen;  // closed and opened again a few minutes later, the screen declined meanwhile
  };
  const Case cases[] = {
      {2, 400, true, false},  {2, 420, false, false}, {0, 400, false, false}, {3, 400, false, false},
      {2, 360, true, false},  {2, 419, true, false},  {4, 380, true, false},  {1, 360, false, false},
      {2, 400, true, true},   {6, 365, true, true},   {2, 415, false, true},  // reopened at 425
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("day " + std::to_string(c.day) + " minute " + std::to_string(c.minute) + (c.reopen ? " reopened" : ""));
    NewspaperWorld n;
    DayWorld& w = n.w;
    w.clock->SetCurrentDay(c.day);
    w.StartMorning();
    w.clock->SetCurrentTime(c.minute);
    w.OpenStore();
    ASSERT_TRUE(w.status->IsOpen());
    if (c.reopen) {
      n.screen->Hide();
      w.Seconds(0.5f);
      w.sign->Interact();  // close
      w.Seconds(StoreStatusSign::TURN_TIME + 0.05f);
      ASSERT_FALSE(w.status->IsOpen());
      ASSERT_FALSE(n.screen->IsShown());
      w.clock->SetCurrentTime(c.minute + 10);
      w.OpenStore();
    }
    EXPECT_EQ(n.screen->IsShown(), c.shown);
  }
}

TEST(Newspaper, PostingTheAdAnnouncesItAndSaysSoInGreen) {
  NewspaperWorld n;
  int posted = 0;
  auto sub = NewspaperManager::Instance->OnAdPosted.Scoped([&] { ++posted; });
  NewspaperManager::Instance->PostAd();
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(n.w.notifications->LastMessage().message, "Expect more customers today!");
  EXPECT_EQ(n.w.notifications->LastMessage().color, Colors::Green);
}

}  // namespace
}  // namespace tb::testing
