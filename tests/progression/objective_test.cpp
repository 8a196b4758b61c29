// Objectives: which event completes which step, counters, rewards and the chained level steps.
#include <gtest/gtest.h>

#include <functional>

#include "StoreFixture.h"

namespace tb::storetest {
namespace {

class ObjectiveTest : public StoreTest {
 protected:
  void SetUp() override {
    NewGame({.screens = true}).Start();
    g = game.get();
    steps = g->objectives->OnObjectiveStep.Scoped([this] { ++announced; });
  }
  // Puts the objectives at `step` with fresh counters.
  void At(int step) {
    g->save->Objective = ObjectiveContainer{};
    g->save->Objective.Step = step;
  }
  StoreGame* g = nullptr;
  int announced = 0;
  Subscription steps;
};

TEST_F(ObjectiveTest, EachStepIsCompletedOnlyByItsOwnEvent) {
  enum Event { Checkout, Product, Furniture, License, Section, Level };
  const std::vector<std::pair<const char*, std::function<void()>>> reporters = {
      {"checkout", [this] { g->objectives->CheckForCheckoutObjective(); }},
      {"product", [this] { g->objectives->CheckForProductOrderedObjective(); }},
      {"furniture", [this] { g->objectives->CheckForFurnitureOrderedObjective(); }},
      {"license", [this] { g->objectives->CheckForLicenseObjective(); }},
      {"section", [this] { g->objectives->CheckForSectionObjective(); }},
      {"level", [this] { g->objectives->CheckForLevelObjective(); }},
  };
  auto eventOf = [](int step) -> int {
    for (int s : {1, 4, 10, 15, 21}) if (s == step) return Checkout;
    for (int s : {2, 5, 11, 16, 22}) if (s == step) return Product;
    for (int s : {6, 12, 17, 23}) if (s == step) return Furniture;
    for (int s : {7, 18, 24}) if (s == step) return License;
    for (int s : {13, 19, 25}) if (s == step) return Section;
    for (int s : {3, 8, 14, 20, 26}) if (s == step) return Level;
    return -1;  // 9: the garbage collection service; 27: nothing
  };
  g->level->SetStoreLevel(10);
  for (int step = 1; step <= 27; ++step) {
    for (int e = 0; e < int(reporters.size()); ++e) {
      SCOPED_TRACE("step " + std::to_string(step) + ", " + reporters[e].first);
      At(step);
      // Counted objectives need two events in the fixture; the others complete on the first.
      reporters[e].second();
      reporters[e].second();
      const bool completes = eventOf(step) == e;
      // A completed step may run on into a level step that the store has already passed.
      if (completes)
        EXPECT_GT(g->objectives->Step(), step);
      else
        EXPECT_EQ(g->objectives->Step(), step);
    }
  }
}

TEST_F(ObjectiveTest, CountedObjectivesShowTheirProgressAndResetTheirCounterOnCompletion) {
  At(1);
  g->objectives->CheckForCheckoutObjective();
  EXPECT_EQ(g->objectives->GetProgression(), 1);
  EXPECT_EQ(g->objectiveUI->TitleText(), "Objective 1");
  EXPECT_EQ(g->objectiveUI->DescriptionText(), "Do thing 1 (1/2)");
  EXPECT_EQ(g->objectiveUI->RewardText(), "+1");
  EXPECT_FLOAT_EQ(g->objectiveUI->FlashAlpha(), 1.f);

  const int energy = g->money->Energy();
  g->objectives->CheckForCheckoutObjective();
  EXPECT_EQ(g->objectives->Step(), 2);
  EXPECT_EQ(g->save->Objective.Checkouts, 0);
  EXPECT_EQ(g->money->Energy(), energy + 1);
  EXPECT_EQ(g->Sounds(AudioName::Objective), 1);
  EXPECT_EQ(g->objectiveUI->DescriptionText(), "Do thing 2 (0/2)");
  EXPECT_EQ(announced, 2);
  g->Seconds(0.6f);
  EXPECT_FLOAT_EQ(g->objectiveUI->FlashAlpha(), 0.f);
}

TEST_F(ObjectiveTest, ALevelAlreadyReachedCompletesItsStepAtOnceAndTheChainRunsOn) {
  At(2);
  g->level->SetStoreLevel(2);
  const int energy = g->money->Energy();
  g->objectives->CheckForProductOrderedObjective();
  g->objectives->CheckForProductOrderedObjective();
  EXPECT_EQ(g->objectives->Step(), 4);           // 2 done, 3 (level above 1) done at once
  EXPECT_EQ(g->money->Energy(), energy + 2 + 3);  // both rewards
  EXPECT_EQ(announced, 3);  // the count, and one for each change
  EXPECT_EQ(g->objectiveUI->TitleText(), "Objective 4");

  // A level-up completes a waiting level step, and one reached later on completes as it comes.
  At(8);
  g->level->SetStoreLevel(2);
  g->level->SetStoreExperience(1999);
  g->level->UpdateStoreExperience(1);
  EXPECT_EQ(g->objectives->Step(), 9);
  At(13);
  g->level->SetStoreLevel(4);
  g->money->SetMoney(300.f);
  g->sections->PurchaseSection(BACK_ROOM);
  EXPECT_EQ(g->objectives->Step(), 15);  // the section, then "level above 3"
}

TEST_F(ObjectiveTest, EventsOutsideTheirStepsCountForNothing) {
  At(0);
  g->objectives->CheckForCheckoutObjective();
  g->objectives->CheckForProductOrderedObjective();
  EXPECT_EQ(g->objectives->Step(), 0);
  EXPECT_EQ(g->save->Objective.Checkouts, 0);
  EXPECT_EQ(g->save->Objective.ProductOrdered, 0);

  At(8);
  g->money->SetMoney(50.f);
  g->licenses->PurchaseLicense(SNACKS);
  EXPECT_EQ(g->objectives->Step(), 8);

  // The tutorial's end starts the objectives.
  At(0);
  const int energy = g->money->Energy();
  g->objectives->NextObjective();
  EXPECT_EQ(g->objectives->Step(), 1);
  EXPECT_EQ(g->money->Energy(), energy);
}

TEST_F(ObjectiveTest, AfterTheLastCompletableStepTheStandingGoalShowsWithoutAReward) {
  At(26);
  g->level->SetStoreLevel(6);
  g->objectives->CheckForLevelObjective();
  EXPECT_EQ(g->objectives->Step(), 27);
  EXPECT_EQ(g->objectiveUI->TitleText(), "Objective 27");
  EXPECT_EQ(g->objectiveUI->DescriptionText(), "Do thing 27");
  EXPECT_EQ(g->objectiveUI->RewardText(), "");
  for (auto check : {&ObjectiveManager::CheckForCheckoutObjective, &ObjectiveManager::CheckForLevelObjective,
                     &ObjectiveManager::CheckForSectionObjective})
    (g->objectives->*check)();
  EXPECT_EQ(g->objectives->Step(), 27);

  // A step past the list (a save from a longer list) shows a closing text and never crashes.
  At(40);
  g->objectives->NextObjective();
  EXPECT_EQ(g->objectives->Step(), 40);
  EXPECT_EQ(g->objectives->Objective(), nullptr);
  EXPECT_EQ(g->objectives->GetProgression(), 0);
  EXPECT_EQ(g->objectives->CurrentPanelTexts().title, "All objectives done");
  EXPECT_EQ(g->objectives->CurrentPanelTexts().reward, "");
}

TEST_F(ObjectiveTest, TheSavedObjectiveAndItsProgressAreShownAfterARestart) {
  At(4);
  g->objectives->CheckForCheckoutObjective();
  StoreGame& again = Restart({.screens = true});
  EXPECT_EQ(again.objectives->Step(), 4);
  EXPECT_EQ(again.objectiveUI->DescriptionText(), "Do thing 4 (1/2)");
}

}  // namespace
}  // namespace tb::storetest
