#include <gtest/gtest.h>

#include <memory>

#include "platform/core/World.h"
#include "platform/services/PlatformServices.h"
#include "services/AdsManager.h"

namespace tb {
namespace {

constexpr float kFrame = 1.f / 60.f;

// A world with the platform services (house ads in `mode`) and an AdsManager.
struct AdsWorld {
  explicit AdsWorld(AdMode mode) {
    ServiceSettings settings;
    settings.adMode = mode;
    settings.adApplicationKey = "test-key";
    services = world.AddSystem<PlatformServices>(settings, true);
    ads = world.CreateObject("[Game]")->AddComponent<AdsManager>();
    world.Start();
  }
  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(s / kFrame + 0.5f); i < n; ++i) world.Step(kFrame);
  }
  HouseAdProvider& house() { return *services->houseAds(); }

  World world;
  PlatformServices* services = nullptr;
  AdsManager* ads = nullptr;
};

TEST(AdsManager, InitialisesWithTheKeyAndLoadsTheFirstAd) {
  AdsWorld w(AdMode::Normal);
  EXPECT_EQ(w.house().applicationKey(), "test-key");
  EXPECT_TRUE(w.house().IsInitialized());
  w.Seconds(2.f);
  EXPECT_TRUE(w.house().IsRewardedAdReady());
}

TEST(AdsManager, ARequestWhileNoAdIsReadyReturnsFalseRunsNothingAndStartsALoad) {
  AdsWorld w(AdMode::NeverReady);
  w.Seconds(0.5f);
  const int loadsBefore = w.house().loadRequests();
  int runs = 0;
  EXPECT_FALSE(w.ads->ShowRewardedAd([&] { ++runs; }));
  EXPECT_EQ(w.house().loadRequests(), loadsBefore + 1);
  w.Seconds(10.f);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(w.house().shownCount(), 0);
}

TEST(AdsManager, TheShownAdsActionRunsOnceWhenItCloses) {
  AdsWorld w(AdMode::Normal);
  w.Seconds(2.f);
  int runs = 0;
  ASSERT_TRUE(w.ads->ShowRewardedAd([&] { ++runs; }));
  EXPECT_TRUE(w.ads->IsShowingAd());
  w.Seconds(3.f);
  EXPECT_EQ(runs, 0);  // not while it is on screen
  w.Seconds(3.f);      // unattended, it closes by itself
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(w.ads->IsShowingAd());
  w.Seconds(10.f);
  EXPECT_EQ(runs, 1);
  // The close started the next load.
  EXPECT_TRUE(w.house().IsRewardedAdReady());
}

TEST(AdsManager, OfTwoOffersInARowOnlyTheShownAdsActionRuns) {
  {
    // The first offer finds nothing ready; the second is shown.
    AdsWorld w(AdMode::Normal);
    int first = 0, second = 0;
    EXPECT_FALSE(w.ads->ShowRewardedAd([&] { ++first; }));
    w.Seconds(2.f);
    ASSERT_TRUE(w.ads->ShowRewardedAd([&] { ++second; }));
    w.Seconds(6.f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
  }
  {
    // The second offer comes while the first ad is on screen: the first keeps its reward.
    AdsWorld w(AdMode::Instant);
    int first = 0, second = 0;
    ASSERT_TRUE(w.ads->ShowRewardedAd([&] { ++first; }));
    EXPECT_FALSE(w.ads->ShowRewardedAd([&] { ++second; }));
    w.Seconds(0.1f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // Then a new offer works again.
    ASSERT_TRUE(w.ads->ShowRewardedAd([&] { ++second; }));
    w.Seconds(0.1f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
  }
}

TEST(AdsManager, FailedLoadsAreRetried) {
  AdsWorld w(AdMode::NeverReady);
  w.Seconds(1.f);
  const int early = w.house().loadRequests();
  w.Seconds(6.f);
  EXPECT_GE(w.house().loadRequests(), early + 3);  // one retry per failure, 1.5 s apart
}

TEST(AdsManager, PassesPauseAndResumeToTheProvider) {
  AdsWorld w(AdMode::Normal);
  w.world.SendApplicationPause(true);
  EXPECT_TRUE(w.house().IsPaused());
  w.Seconds(3.f);
  EXPECT_FALSE(w.house().IsRewardedAdReady());
  w.world.SendApplicationPause(false);
  EXPECT_FALSE(w.house().IsPaused());
  w.Seconds(2.f);
  EXPECT_TRUE(w.house().IsRewardedAdReady());
}

TEST(AdsManager, AnEmptyRewardAndARewardThatAsksForAnotherAdAreFine) {
  AdsWorld w(AdMode::Instant);
  EXPECT_TRUE(w.ads->ShowRewardedAd(nullptr));
  w.Seconds(0.1f);
  int chained = 0;
  ASSERT_TRUE(w.ads->ShowRewardedAd([&] {
    EXPECT_TRUE(w.ads->ShowRewardedAd([&] { ++chained; }));
  }));
  w.Seconds(0.2f);
  EXPECT_EQ(chained, 1);
}

// A provider that claims to be ready but then fails to show, and can be told to close later.
class FlakyProvider : public RewardedAdProvider {
 public:
  void Initialize(const std::string&) override { initialized = true; }
  bool IsInitialized() const override { return initialized; }
  void LoadRewardedAd() override { ++loads; }
  bool IsRewardedAdReady() const override { return true; }
  void ShowRewardedAd() override { failShow = true; }
  void SetPaused(bool) override {}
  void Tick(float) override {
    if (failShow) {
      failShow = false;
      OnRewardedAdFailedToShow.Raise();
    }
    if (closeNow) {
      closeNow = false;
      OnRewardedAdClosed.Raise();
    }
  }
  bool initialized = false, failShow = false, closeNow = false;
  int loads = 0;
};

TEST(AdsManager, AnAdThatFailsToShowGrantsNothingAndLoadsAgain) {
  World world;
  FlakyProvider provider;
  auto* ads = world.CreateObject("[Game]")->AddComponent<AdsManager>(provider, "k");
  world.Start();
  int runs = 0;
  ASSERT_TRUE(ads->ShowRewardedAd([&] { ++runs; }));
  const int loads = provider.loads;
  provider.Tick(0.f);
  EXPECT_EQ(provider.loads, loads + 1);
  EXPECT_FALSE(ads->IsShowingAd());
  provider.closeNow = true;  // a stray close later must not pay the failed ad's reward
  provider.Tick(0.f);
  EXPECT_EQ(runs, 0);
}

TEST(AdsManager, WithoutAnyProviderNothingIsEverReady) {
  World world;
  auto* ads = world.CreateObject("[Game]")->AddComponent<AdsManager>();
  world.Start();
  int runs = 0;
  EXPECT_FALSE(ads->HasProvider());
  EXPECT_FALSE(ads->ShowRewardedAd([&] { ++runs; }));
  world.Step(kFrame);
  EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace tb
