// The tutorial: its steps, what each pays, where the arrow goes and what the screens show.
#include <gtest/gtest.h>

#include <functional>

#include "StoreFixture.h"
#include "checkout/CheckoutGuide.h"
#include "checkout/CheckoutInteractionUI.h"
#include "platform/core/ObjectPool.h"
#include "player/InteractionUI.h"

namespace tb::storetest {
namespace {

class TutorialTest : public StoreTest {
 protected:
  // `beforeStart` adds to the world before its start step.
  StoreGame& Begin(const std::function<void(StoreGame&)>& beforeStart = {}) {
    StoreGame& g = NewGame({.screens = true, .tutorialDone = false});
    if (beforeStart) beforeStart(g);
    auto point = [&](const char* name, Vec3 p) {
      GameObject* go = g.world.CreateObject(name);
      go->transform.localPosition = p;
      return &go->transform;
    };
    g.tutorial->tutorialBoxSpawnTransform = point("BoxSpawn", {1.f, 1.f, 0.f});
    g.tutorial->tutorialDisplayTransform = point("Shelf", {2.f, 2.f, 0.f});
    g.tutorial->tutorialBinTransform = point("Bin", {3.f, 1.f, 0.f});
    g.tutorial->tutorialStoreSignTransform = point("Sign", {4.f, 2.5f, 0.f});
    g.tutorial->tutorialCheckoutTransform = point("Checkout", {5.f, 1.5f, 0.f});
    g.tutorial->tutorialComputerTransform = point("PC", {6.f, 1.5f, 0.f});
    g.Start();
    return g;
  }
  static std::optional<Vec3> Arrow(const StoreGame& g) {
    const GameObject* arrow = g.tutorial->InstructionArrowInstance();
    if (!arrow || !arrow->activeInHierarchy()) return std::nullopt;
    return arrow->transform.Position();
  }
};

TEST_F(TutorialTest, EveryStepPaysWhatItShouldAndMovesTheArrow) {
  StoreGame& g = Begin();
  struct Case {
    int step;
    int energy;
    std::optional<Vec3> arrow;  // after the step is done (before the arrow starts to bob)
    int stepAfter;
  };
  const Case cases[] = {
      {0, 0, std::nullopt, 1},
      {1, 0, std::nullopt, 2},
      {2, 50, Vec3(1.f, 1.35f, 0.f), 3},
      {3, 5, std::nullopt, 4},
      {4, 5, Vec3(2.f, 2.f, 0.f), 5},
      {5, 5, Vec3(3.f, 1.f, 0.f), 6},
      {6, 5, Vec3(2.f, 2.f, 0.f), 7},
      {7, 5, Vec3(4.f, 2.5f, 0.f), 8},
      {8, 5, Vec3(5.f, 1.5f, 0.f), 9},
      {9, 5, std::nullopt, 10},
      {10, 0, std::nullopt, 10},  // the first of two checkouts
      {10, 5, Vec3(6.f, 1.5f, 0.f), 11},
      {11, 5, std::nullopt, 12},
      {12, 0, std::nullopt, 13},  // the panel says +5, the step pays nothing
  };
  int objectiveSounds = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    ASSERT_EQ(g.tutorial->Step(), c.step);
    const int energy = g.money->Energy();
    g.tutorial->NextStep();
    EXPECT_EQ(g.money->Energy() - energy, c.energy);
    EXPECT_EQ(g.tutorial->Step(), c.stepAfter);
    EXPECT_EQ(Arrow(g), c.arrow);
    if (c.stepAfter != c.step) ++objectiveSounds;
    EXPECT_EQ(g.Sounds(AudioName::Objective), objectiveSounds + (c.step == 12 ? 1 : 0));
  }
  // Step 2 left the tutorial's box: an ordinary saved box of product 1.
  ASSERT_GE(g.boxes->BoxCount(), 1);
  EXPECT_EQ(g.boxes->GetBoxList()[0]->ProductID(), TOMATO);
  EXPECT_EQ(g.save->Progression.BoxDataList.size(), 1u);
  // The end starts the objectives.
  EXPECT_EQ(g.objectives->Step(), 1);
  EXPECT_EQ(g.objectiveUI->TitleText(), "Objective 1");
  g.tutorial->NextStep();
  EXPECT_EQ(g.tutorial->Step(), 13);
}

TEST_F(TutorialTest, StepsAdvanceThroughTheirRealTriggers) {
  StoreGame& g = Begin();
  // Step 0: the introduction's confirm button.
  EXPECT_TRUE(g.tutorialUI->IntroductionShown());
  EXPECT_EQ(g.objectiveUI->TitleText(), "Tutorial #0");
  g.Press(TutorialUI::CONFIRM_LABEL);
  EXPECT_EQ(g.tutorial->Step(), 1);
  EXPECT_FALSE(g.tutorialUI->IntroductionShown());
  EXPECT_TRUE(g.tutorialUI->LookAroundShown());
  EXPECT_EQ(g.objectiveUI->TitleText(), "Tutorial #0");

  // Steps 1 to 10 are reported by the player, stock, pricing, day and checkout code.
  for (int i = 1; i < 10; ++i) g.tutorial->NextStep();
  EXPECT_EQ(g.tutorial->Step(), 10);
  EXPECT_EQ(g.objectiveUI->DescriptionText(), "Perform checkout (0/2)");
  g.tutorial->NextStep();
  EXPECT_EQ(g.objectiveUI->DescriptionText(), "Perform checkout (1/2)");
  g.tutorial->NextStep();
  ASSERT_EQ(g.tutorial->Step(), 11);
  EXPECT_EQ(g.objectiveUI->TitleText(), "Tutorial #9");

  // Step 11: starting to use the computer.
  g.UseComputer();
  EXPECT_EQ(g.tutorial->Step(), 12);
  EXPECT_EQ(g.objectiveUI->DescriptionText(), "Order a product");

  // Step 12: the first ordered product box arrives.
  g.Seconds(1.5f);
  g.money->SetMoney(100.f);
  g.Press("Add##product:1");
  g.Press("Cart");
  g.Seconds(0.3f);
  g.Press("Buy##cart");
  EXPECT_EQ(g.tutorial->Step(), 13);
  EXPECT_EQ(g.objectives->Step(), 1);
  EXPECT_EQ(g.objectiveUI->TitleText(), "Objective 1");
  EXPECT_EQ(Arrow(g), std::nullopt);
}

TEST_F(TutorialTest, AfterARestartTheSavedStepIsShownAgainWithoutTheArrow) {
  StoreGame& g = Begin();
  for (int i = 0; i < 11; ++i) g.tutorial->NextStep();  // step 10, one checkout done
  ASSERT_EQ(g.tutorial->Step(), 10);
  ASSERT_EQ(g.tutorial->Checkouts(), 1);

  StoreGame& again = Restart({.screens = true, .tutorialDone = false});
  EXPECT_EQ(again.objectiveUI->TitleText(), "Tutorial #8");
  EXPECT_EQ(again.objectiveUI->DescriptionText(), "Perform checkout (1/2)");
  EXPECT_EQ(Arrow(again), std::nullopt);
  again.tutorial->NextStep();
  EXPECT_EQ(again.tutorial->Step(), 11);

  // A restart at step 1 shows the look-around hint and the step-0 texts.
  again.save->Tutorial = TutorialContainer{};
  again.save->Tutorial.Step = 1;
  StoreGame& third = Restart({.screens = true, .tutorialDone = false});
  EXPECT_TRUE(third.tutorialUI->LookAroundShown());
  EXPECT_EQ(third.objectiveUI->TitleText(), "Tutorial #0");
}

TEST_F(TutorialTest, AFinishedTutorialShowsNothingAndIgnoresFurtherSteps) {
  StoreGame& g = NewGame({.screens = true, .tutorialDone = true});
  g.Start();
  EXPECT_FALSE(g.tutorialUI->IntroductionShown());
  EXPECT_FALSE(g.HasButton(TutorialUI::CONFIRM_LABEL));
  const int energy = g.money->Energy();
  g.tutorial->NextStep();
  EXPECT_EQ(g.tutorial->Step(), 13);
  EXPECT_EQ(g.money->Energy(), energy);
  EXPECT_EQ(g.objectives->Step(), 0);
}

TEST_F(TutorialTest, EachStepGivesThePromptItsActionAndTheCheckoutsHintsStayOnToTheEnd) {
  InteractionUI* prompt = nullptr;
  CheckoutInteractionUI* till = nullptr;
  StoreGame& g = Begin([&](StoreGame& game) {
    prompt = game.world.CreateObject("InteractionUI")->AddComponent<InteractionUI>();
    till = game.world.CreateObject("CheckoutInteractionUI")->AddComponent<CheckoutInteractionUI>();
  });
  // The count is spent: only the tutorial keeps the hints on.
  g.save->Progression.GuidedSales = checkout_guide::GUIDED_SALES;
  struct Case {
    int step;
    std::optional<InteractionType> kind;
    const char* action;
  };
  const Case cases[] = {
      {0, {}, ""},
      {1, {}, ""},
      {2, {}, ""},
      {3, InteractionType::Box, "Press INTERACT to pick up the box"},
      {4, {}, ""},  // the box in hand: no target, no prompt
      {5, {}, ""},
      {6, {}, ""},
      {7, InteractionType::Furniture, "Press SET PRICE"},
      {8, InteractionType::StoreStatusSign, "Press INTERACT to open the store"},
      {9, InteractionType::Checkout, "Press INTERACT to start checking out"},
      {10, {}, ""},  // at the till
      {11, InteractionType::Computer, "Press INTERACT to open the PC"},
      {12, {}, ""},  // at the computer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    ASSERT_EQ(g.tutorial->Step(), c.step);
    const auto& action = prompt->GetStepAction();
    ASSERT_EQ(action.has_value(), c.kind.has_value());
    if (action) {
      EXPECT_EQ(action->kind, *c.kind);
      EXPECT_EQ(action->action, c.action);
    }
    EXPECT_TRUE(till->HintsShown());
    g.tutorial->NextStep();
    if (c.step == 10) g.tutorial->NextStep();  // two checkouts
  }
  ASSERT_TRUE(g.tutorial->IsFinished());
  EXPECT_FALSE(prompt->GetStepAction().has_value());
  EXPECT_FALSE(till->HintsShown());
  EXPECT_EQ(TutorialManager::StepActionFor(7)->beforeSlot, "Look at the products on the shelf");
}

TEST_F(TutorialTest, ASaveFromBeforeTheGuidedSalesCountGetsItFromTheTutorial) {
  // A new game: none yet. A save whose tutorial is done has had its guided sales.
  StoreGame& fresh = Begin();
  EXPECT_EQ(fresh.save->Progression.GuidedSales, 0);
  fresh.save->Progression.GuidedSales = -1;  // as read from a save without the count
  fresh.save->Tutorial.Step = 13;
  StoreGame& finished = Restart({.screens = true, .tutorialDone = false});
  EXPECT_EQ(finished.save->Progression.GuidedSales, checkout_guide::GUIDED_SALES);
  // A known count is kept whatever the tutorial's step.
  finished.save->Progression.GuidedSales = 2;
  StoreGame& again = Restart({.screens = true, .tutorialDone = false});
  EXPECT_EQ(again.save->Progression.GuidedSales, 2);
  again.save->Progression.GuidedSales = -1;
  again.save->Tutorial.Step = 6;
  StoreGame& midway = Restart({.screens = true, .tutorialDone = false});
  EXPECT_EQ(midway.save->Progression.GuidedSales, 0);
}

}  // namespace
}  // namespace tb::storetest
