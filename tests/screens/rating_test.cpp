// The rating prompt's moments and the first rating's reward.
#include <gtest/gtest.h>

#include "content/game/GameAssembly.h"
#include "core/Catalogue.h"
#include "core/MoneyController.h"
#include "core/SaveController.h"
#include "day/DayNightManager.h"
#include "platform/core/World.h"
#include "platform/save/SaveStore.h"
#include "platform/save/save_test_support.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/Screen.h"
#include "screens/AppRatingManager.h"
#include "kit/NotificationController.h"

namespace tb {
namespace {

constexpr float kFrame = 1.f / 60.f;

class PromptScreen : public Screen {};

// The saved game, cash, notifications, the clock and the rating manager with a stand-in prompt; the
// in-app review answers on the next frame, as `reviewWorks` says.
struct RatingWorld {
  explicit RatingWorld(bool reviewWorks) {
    EngineOptions engine;
    engine.pumpEvents = false;
    // `Opened` depends on this: its cast to the recording opener throws if another opener is
    // installed.
    engine.recordAddresses = true;
    engine.physics = engine.navigation = engine.audio = engine.render = false;
    const EngineSystems systems = AddEngineSystems(world, engine);
    services = systems.services;
    auto review = std::make_unique<LocalReviewService>();
    review->requestSucceeds = reviewWorks;
    // The plain pointer is taken before the move, because afterwards the services own the review
    // object and `review` is empty.
    reviewService = review.get();
    services->SetReview(std::move(review));
    GameStartup startup(world, store, &catalogue, {}, {GamePart::Notifications, GamePart::Ads, GamePart::Day});
    GameObject& game = startup.AddManagers();
    rating = game.AddComponent<AppRatingManager>();
    prompt = world.CreateObject("RateUsUI")->AddComponent<PromptScreen>();
    prompt->SetVisibleImmediate(false);
    rating->rateUsUI = prompt;
    world.Start();
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  // The day ends with the counter at `day`.
  void DayEndsAt(int day) {
    // The counter is set before the event is raised, so listeners that read the day find the one
    // under test.
    DayNightManager::Instance->SetCurrentDay(day);
    DayNightManager::Instance->OnCurrentDayEnded.Raise();
  }
  float Cash() const { return MoneyController::Instance->Money(); }
  const std::vector<std::string>& Opened() const {
    return dynamic_cast<RecordingAddressOpener&>(services->addresses()).opened;
  }

  // Declaration order matters: `store` is built from `dir`, and the world is destroyed before the
  // store, catalogue and folder that it was given.
  testing_support::TempDir dir;
  SaveStore store{dir.path()};
  Catalogue catalogue;
  World world{3};
  PlatformServices* services = nullptr;
  LocalReviewService* reviewService = nullptr;
  AppRatingManager* rating = nullptr;
  PromptScreen* prompt = nullptr;
};

TEST(Rating, ThePromptComesAtTheEndOfEveryThirdDayUntilThePlayerRates) {
  RatingWorld w(false);
  struct Case {
    int day;
    bool offered;
  };
  // Days 3 and 6 divide by three and bring the prompt. Day 0 divides by three as well, yet must
  // not.
  for (const Case& c : {Case{1, false}, Case{2, false}, Case{3, true}, Case{4, false}, Case{6, true}, Case{0, false}}) {
    SCOPED_TRACE(c.day);
    // Hidden again for each case, or the prompt shown for day 3 would still be up when day 4 is
    // checked.
    w.prompt->SetVisibleImmediate(false);
    w.DayEndsAt(c.day);
    EXPECT_EQ(w.prompt->IsShown(), c.offered);
  }
  // Rated (on a desktop: the page opens): never offered again.
  w.rating->RateUs();
  w.Frames(2);
  ASSERT_TRUE(w.rating->HasRated());
  w.prompt->SetVisibleImmediate(false);
  // Day 9 would be due by the rule of three, so only the earlier rating can hold the prompt back.
  w.DayEndsAt(9);
  EXPECT_FALSE(w.prompt->IsShown());
  w.rating->OfferPrompt();
  EXPECT_FALSE(w.prompt->IsShown());
}

TEST(Rating, OnlyTheFirstSuccessfulRatingIsRewarded) {
  struct Case {
    const char* name;
    bool reviewWorks;
    int pagesOpened;  // per rating: the page opens where there is no in-app review
  };
  for (const Case& c : {Case{"in-app review", true, 0}, Case{"desktop: the page", false, 1}}) {
    SCOPED_TRACE(c.name);
    RatingWorld w(c.reviewWorks);
    std::vector<std::string> messages;
    // The subscription lasts as long as `heard`, which must therefore stay in scope until the last
    // message is counted.
    auto heard = NotificationController::Instance->OnDisplayMessage.Scoped(
        [&](const OnDisplayMessageEventArgs& m) { messages.push_back(m.message); });
    const float cash = w.Cash();
    w.rating->RateUs();
    w.Frames(3);
    EXPECT_TRUE(w.rating->HasRated());
    EXPECT_FLOAT_EQ(w.Cash(), cash + 100.f);
    EXPECT_EQ(messages, std::vector<std::string>{"Thank you for rating us!"});
    w.rating->RateUs();  // a second successful rating
    w.Frames(3);
    w.rating->DirectlyOpen(true);
    EXPECT_FLOAT_EQ(w.Cash(), cash + 100.f);
    EXPECT_EQ(messages.size(), 1u);
    // Two ratings open `pagesOpened` pages each and the direct call opens one more: 2 * 0 + 1 = 1
    // with the in-app review, 2 * 1 + 1 = 3 on a desktop.
    ASSERT_EQ(int(w.Opened().size()), 2 * c.pagesOpened + 1);
    EXPECT_EQ(w.Opened().back(), w.services->AppMarketPage());
  }
}

TEST(Rating, OpeningThePageWithoutTheRewardNeitherRatesNorPays) {
  RatingWorld w(false);
  const float cash = w.Cash();
  // The argument decides whether opening the page counts as a rating. With false the page still
  // opens, but the rated flag and the cash stay as they were.
  w.rating->DirectlyOpen(false);
  EXPECT_FALSE(w.rating->HasRated());
  EXPECT_FLOAT_EQ(w.Cash(), cash);
  EXPECT_EQ(w.Opened().size(), 1u);
}

}  // namespace
}  // namespace tb
