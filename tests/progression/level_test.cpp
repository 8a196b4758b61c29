// Store level and experience, and the HUD's level bar.
#include <gtest/gtest.h>

#include "StoreFixture.h"

namespace tb::storetest {
namespace {

// Drives the store's level through experience gains and checks the three places where the result
// shows: the level object, the save, and the HUD's bar and pop-up. The fixture starts a game with
// screens and records level and experience events in one shared log, so tests can compare their
// order as well as their number.
class LevelTest : public StoreTest {
 protected:
  void SetUp() override {
    NewGame({.screens = true}).Start();
    g = game.get();
    events.push_back(g->level->OnStoreLevelUpdated.Scoped([this] { log.push_back("level"); }));
    events.push_back(g->level->OnStoreExperienceUpdated.Scoped([this](int e) { log.push_back("+" + std::to_string(e)); }));
  }
  StoreGame* g = nullptr;
  std::vector<std::string> log;
  // Declared after log, so it is destroyed first, while the log that the handlers write to still
  // exists.
  std::vector<Subscription> events;
};

TEST_F(LevelTest, ReachingTheThresholdRaisesTheLevelDropsTheExcessAndPaysABonus) {
  struct Case {
    int level, experience, gain;
    int newLevel, newExperience;
    float bonus;
  };
  const Case cases[] = {
      {1, 900, 100, 2, 0, 100.f},    // exactly the threshold
      {1, 950, 100, 2, 0, 100.f},    // the 50 above it are lost
      {2, 1500, 499, 2, 1999, 0.f},  // one short of 2000
      {3, 2990, 5000, 4, 0, 100.f},  // at most one level per gain
      {1, 400, 0, 1, 400, 0.f},      // nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.experience) + " +" + std::to_string(c.gain));
    g->level->SetStoreLevel(c.level);
    g->level->SetStoreExperience(c.experience);
    g->money->SetMoney(10.f);
    // The game is shared by all rows, so whatever the setters above announced is dropped before
    // the gain under test.
    log.clear();
    g->level->UpdateStoreExperience(c.gain);
    EXPECT_EQ(g->level->StoreLevel(), c.newLevel);
    EXPECT_EQ(g->level->StoreExperience(), c.newExperience);
    EXPECT_EQ(g->save->Progression.StoreLevel, c.newLevel);
    EXPECT_FLOAT_EQ(g->money->Money(), 10.f + c.bonus);
    std::vector<std::string> expected;
    // A level-up is announced before the gain that caused it, and a gain of 0 announces nothing.
    if (c.bonus > 0.f) expected.push_back("level");
    if (c.gain != 0) expected.push_back("+" + std::to_string(c.gain));
    EXPECT_EQ(log, expected);
    EXPECT_EQ(g->level->StoreLevelExperienceThreshold(), c.newLevel * 1000);
  }
}

TEST_F(LevelTest, TheHudShowsTheLevelTheBarAndAPopUpThatStaysUpWhileGainsKeepComing) {
  g->level->SetStoreExperience(900);
  g->level->UpdateStoreExperience(100);
  EXPECT_EQ(g->levelUI->StoreLevelText(), "Store level 2");
  EXPECT_FLOAT_EQ(g->levelUI->FillAmount(), 0.f);
  EXPECT_EQ(g->levelUI->IncrementalAmountText(), "+100");
  EXPECT_TRUE(g->levelUI->PopupShown());
  EXPECT_FLOAT_EQ(g->levelUI->PopupScale(), StoreLevelUI::POPUP_SCALE);
  g->Seconds(0.3f);
  EXPECT_FLOAT_EQ(g->levelUI->PopupScale(), 1.f);

  g->Seconds(1.f);
  g->level->UpdateStoreExperience(500);
  // 500 of the 2000 needed at level 2.
  EXPECT_FLOAT_EQ(g->levelUI->FillAmount(), 0.25f);
  EXPECT_FLOAT_EQ(g->levelUI->PopupScale(), 1.f);  // still up: it keeps its size
  g->Seconds(1.6f);
  // It is now 2.9 s since the first gain but 1.6 s since the second, so the second must have
  // restarted the wait.
  EXPECT_TRUE(g->levelUI->PopupShown());  // 1.5 s counts from the last gain's pop
  g->Seconds(0.3f);
  EXPECT_FALSE(g->levelUI->PopupShown());
}

}  // namespace
}  // namespace tb::storetest
