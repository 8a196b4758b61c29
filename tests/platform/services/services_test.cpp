#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/World.h"
#include "platform/services/PlatformServices.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

// Counts every notification of a provider.
struct AdLog {
  // Each handler captures this, so a log has to stay at the address where it was built. The tests
  // declare the provider first, which means the log and its subscriptions are destroyed before the
  // provider.
  explicit AdLog(RewardedAdProvider& ads)
      : a(ads.OnInitialized.Scoped([this] { ++initialized; })),
        b(ads.OnRewardedAdLoaded.Scoped([this] { ++loaded; })),
        c(ads.OnRewardedAdFailedToLoad.Scoped([this] { ++failedToLoad; })),
        d(ads.OnRewardedAdFailedToShow.Scoped([this] { ++failedToShow; })),
        e(ads.OnRewardedAdClosed.Scoped([this] { ++closed; })) {}
  int initialized = 0, loaded = 0, failedToLoad = 0, failedToShow = 0, closed = 0;
  // Declared after the counters on purpose of order: members are initialised top to bottom, so the
  // counters are zero before a handler can run, and are still alive while the subscriptions are
  // being destroyed.
  Subscription a, b, c, d, e;
};

void Advance(RewardedAdProvider& ads, float seconds, float step = 0.1f) {
  for (float t = 0.f; t < seconds - 1e-4f; t += step) ads.Tick(step);
}

TEST(HouseAd, NormalModeLoadsAfterAMomentAndTheBreakCanBeClosedAfterItsDelay) {
  HouseAdProvider ads(AdMode::Normal);
  AdLog log(ads);
  ads.Initialize("key");
  EXPECT_EQ(log.initialized, 0);  // never reported from inside a call
  ads.Tick(0.f);
  EXPECT_EQ(log.initialized, 1);
  EXPECT_EQ(ads.applicationKey(), "key");

  ads.LoadRewardedAd();
  // Brackets the load time from both sides: not ready after 1.4 s, ready after 1.6 s. The tests
  // below rely on 1.5 s being enough.
  Advance(ads, 1.4f);
  EXPECT_FALSE(ads.IsRewardedAdReady());
  Advance(ads, 0.2f);
  EXPECT_TRUE(ads.IsRewardedAdReady());
  EXPECT_EQ(log.loaded, 1);

  // Tells the provider that something is showing the break to the player, so it must wait for
  // Close instead of ending on its own timer.
  ads.SetPresented(true);
  ads.ShowRewardedAd();
  EXPECT_TRUE(ads.IsShowing());
  EXPECT_FALSE(ads.IsRewardedAdReady());  // the ad is used up
  EXPECT_FLOAT_EQ(ads.SecondsUntilClosable(), 5.f);
  Advance(ads, 2.f);
  // With a delay of 5 s and 2 s elapsed, 3 s remain, so Close refuses by returning false and
  // changes nothing.
  EXPECT_FALSE(ads.Close());
  EXPECT_NEAR(ads.SecondsUntilClosable(), 3.f, 1e-4f);
  Advance(ads, 20.f);  // a presented break waits for the player
  EXPECT_TRUE(ads.IsShowing());
  EXPECT_TRUE(ads.CanClose());
  // An accepted Close returns true at once, but the closed notification is held back until the
  // following tick.
  EXPECT_TRUE(ads.Close());
  EXPECT_EQ(log.closed, 0);
  ads.Tick(0.f);
  EXPECT_EQ(log.closed, 1);
  EXPECT_EQ(log.failedToShow, 0);
}

TEST(HouseAd, AnUnpresentedBreakClosesByItself) {
  HouseAdProvider ads(AdMode::Normal);
  AdLog log(ads);
  ads.LoadRewardedAd();
  Advance(ads, 1.5f);
  ads.ShowRewardedAd();
  // Without SetPresented the break ends by itself once its 5 s are over: 4.9 s is too early, and
  // the next 0.2 s crosses the limit. The tick that crosses it also delivers the notification, so
  // no extra tick follows.
  Advance(ads, 4.9f);
  EXPECT_EQ(log.closed, 0);
  Advance(ads, 0.2f);
  EXPECT_FALSE(ads.IsShowing());
  EXPECT_EQ(log.closed, 1);
}

TEST(HouseAd, NeverModeFailsEveryLoadAndEveryShow) {
  HouseAdProvider ads(AdMode::NeverReady);
  AdLog log(ads);
  ads.LoadRewardedAd();
  // Twice the normal load time, which shows that the failure is reported once and not repeated
  // while time goes on.
  Advance(ads, 3.f);
  EXPECT_FALSE(ads.IsRewardedAdReady());
  EXPECT_EQ(log.failedToLoad, 1);
  EXPECT_EQ(log.loaded, 0);
  ads.ShowRewardedAd();
  ads.Tick(0.f);
  EXPECT_EQ(log.failedToShow, 1);
  EXPECT_FALSE(ads.IsShowing());
}

TEST(HouseAd, InstantModeIsAlwaysReadyAndClosesAtTheNextTick) {
  HouseAdProvider ads(AdMode::Instant);
  AdLog log(ads);
  // Ready without a load request or a tick. Showing uses nothing up either, since the ad is ready
  // again after the closing tick.
  EXPECT_TRUE(ads.IsRewardedAdReady());
  ads.ShowRewardedAd();
  EXPECT_FALSE(ads.IsShowing());
  EXPECT_EQ(log.closed, 0);
  ads.Tick(0.f);
  EXPECT_EQ(log.closed, 1);
  EXPECT_TRUE(ads.IsRewardedAdReady());
  EXPECT_EQ(ads.shownCount(), 1);
}

TEST(HouseAd, PauseFreezesItsTimers) {
  HouseAdProvider ads(AdMode::Normal);
  AdLog log(ads);
  ads.LoadRewardedAd();
  ads.SetPaused(true);
  // Ten seconds would be plenty for the 1.5 s load, so staying unready proves that ticks add no
  // time while paused.
  Advance(ads, 10.f);
  EXPECT_FALSE(ads.IsRewardedAdReady());
  ads.SetPaused(false);
  Advance(ads, 1.5f);
  EXPECT_TRUE(ads.IsRewardedAdReady());
  ads.ShowRewardedAd();
  ads.SetPaused(true);
  // This break is not presented and would close itself after 5 s, so it can only survive these ten
  // seconds because its timer stands still.
  Advance(ads, 10.f);
  EXPECT_TRUE(ads.IsShowing());
  EXPECT_EQ(log.closed, 0);
}

TEST(Addresses, OnlyWebAndMailAddressesAreOpened) {
  const struct {
    const char* address;
    bool ok;
  } cases[] = {
      {"https://tillbrook.example/terms", true},
      {"HTTP://tillbrook.example", true},
      {"mailto:support@tillbrook.example?subject=Tillbrook&body=**%20Give%20your%20feedback%20here%20**", true},
      {"https://tillbrook.example/a?b=1&c=$(touch%20x);d`e`", true},  // odd but harmless: never reaches a shell
      {"", false},
      {"-h", false},
      {"--help https://tillbrook.example", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///path", false},
      {"mailto:", false},
      {"https://tillbrook.example/with space", false},
      {"https://tillbrook.example/\nnext", false},
  };
  // The address is streamed into the message because all cases share this line and a failure would
  // not otherwise say which one broke.
  for (const auto& c : cases) EXPECT_EQ(IsOpenableAddress(c.address), c.ok) << c.address;
  RecordingAddressOpener rec;
  // The recorder applies the same kind of check as a real opener: a refused address returns false
  // and leaves no entry in the list.
  EXPECT_TRUE(rec.Open("https://tillbrook.example/privacy"));
  EXPECT_FALSE(rec.Open("-x"));
  EXPECT_EQ(rec.opened, (std::vector<std::string>{"https://tillbrook.example/privacy"}));
}

// A stand-in for xdg-open that writes its argument count and arguments to a file.
class FakeOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern must be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/tillbrook-open-XXXXXX";
    dir = ::mkdtemp(pattern);
    script = dir / "fake-open";
    out = dir / "args";
    // The script writes to a ".part" file and then renames it. The rename happens within one
    // directory, so the waiting test sees either no file or the complete one, never half of it.
    std::ofstream(script) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"" << out.string()
                          << ".part\"\nmv \"" << out.string() << ".part\" \"" << out.string() << "\"\n";
    ::chmod(script.c_str(), 0755);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Polls up to 500 times at 10 ms, about 5 s, because the opener's process runs on its own. If
  // the file never appears the result is an empty string, and the caller's comparison fails
  // instead of hanging.
  std::string WaitForOutput() {
    for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir, script, out;
};

TEST_F(FakeOpener, TheAddressIsPassedAsOneArgumentWithoutAShell) {
  // A shell would split this at the semicolon and the pipe, expand the variable and create the
  // "pwned" file. The expected output is a count of 1 followed by the address unchanged.
  const std::string address = "https://tillbrook.example/?q=1;touch${IFS}" + (dir / "pwned").string() + "&x=$(id)|y";
  SystemAddressOpener opener(script.string());
  ASSERT_TRUE(opener.Open(address));
  EXPECT_EQ(WaitForOutput(), "1\n" + address + "\n");
  EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST_F(FakeOpener, RefusedAddressesStartNothing) {
  SystemAddressOpener opener(script.string());
  EXPECT_FALSE(opener.Open("--version"));
  EXPECT_FALSE(opener.Open("file:///etc/passwd"));
  // A wrongly started process would need a moment to write its file, so checking straight away
  // could pass for the wrong reason.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(out));
}

TEST(ServiceSettings, DefaultsAndOverridesFromAFile) {
  ServiceSettings s;
  EXPECT_EQ(s.termsAddress, "https://tillbrook.example/terms");
  EXPECT_EQ(s.adMode, AdMode::Normal);
  EXPECT_TRUE(IsOpenableAddress(s.termsAddress));
  EXPECT_TRUE(IsOpenableAddress(s.privacyAddress));
  // The market page is a plain concatenation of prefix and application id, so it is the joined
  // text that must be openable.
  EXPECT_TRUE(IsOpenableAddress(s.appMarketAddress + s.applicationId));

  std::string error;
  // Keys that are absent keep their earlier value, and an unknown key such as "other" is no error.
  ASSERT_TRUE(ParseServiceSettings(R"({"privacyAddress": "https://x.example/p", "adMode": "instant", "other": 1})",
                                   "services.json", s, error)) << error;
  EXPECT_EQ(s.privacyAddress, "https://x.example/p");
  EXPECT_EQ(s.adMode, AdMode::Instant);
  EXPECT_EQ(s.termsAddress, "https://tillbrook.example/terms");

  ServiceSettings t;
  // One bad field does not stop the parsing: both wrong fields are named in the same error text,
  // and the call returns false although the valid field has been applied.
  EXPECT_FALSE(ParseServiceSettings(R"({"supportEmail": 5, "adMode": "sometimes", "termsAddress": "https://t.example"})",
                                    "services.json", t, error));
  EXPECT_NE(error.find("services.json"), std::string::npos);
  EXPECT_NE(error.find("supportEmail"), std::string::npos);
  EXPECT_NE(error.find("adMode"), std::string::npos);
  EXPECT_EQ(t.supportEmail, "support@tillbrook.example");  // kept
  EXPECT_EQ(t.adMode, AdMode::Normal);
  EXPECT_EQ(t.termsAddress, "https://t.example");  // the good field still applies

  EXPECT_FALSE(ParseServiceSettings("{nope", "services.json", t, error));
  EXPECT_TRUE(LoadServiceSettings("/nonexistent/services.json", t, error));  // no file: defaults
}

TEST(LocalServices, AnswersArriveOnTheNextTickOnly) {
  LocalReviewService review;
  std::optional<ReviewInfo> info;
  bool answered = false;
  review.RequestReviewFlow([&](std::optional<ReviewInfo> i) { answered = true; info = i; });
  EXPECT_FALSE(answered);
  review.Tick(0.f);
  EXPECT_TRUE(answered);
  EXPECT_FALSE(info.has_value());  // no review flow on a desktop by default
  review.requestSucceeds = true;
  review.RequestReviewFlow([&](std::optional<ReviewInfo> i) { info = i; });
  review.Tick(0.f);
  ASSERT_TRUE(info.has_value());
  bool launched = false;
  review.LaunchReviewFlow(*info, [&](bool ok) { launched = ok; });
  review.Tick(0.f);
  EXPECT_TRUE(launched);

  LocalAnalytics analytics;
  analytics.RecordEvent("before");
  analytics.StartDataCollection();  // too early: the services have not started
  EXPECT_FALSE(analytics.IsCollecting());
  bool started = false;
  analytics.InitializeServices([&](bool ok) { started = ok; });
  EXPECT_FALSE(analytics.IsInitialized());
  analytics.Tick(0.f);
  EXPECT_TRUE(started);
  // Initialised is not yet collecting. Events recorded before a successful StartDataCollection are
  // dropped, not queued, so only "day_end" remains at the end.
  analytics.RecordEvent("not yet");
  analytics.StartDataCollection();
  analytics.RecordEvent("day_end");
  EXPECT_EQ(analytics.events, (std::vector<std::string>{"day_end"}));
}

TEST(PlatformServices, TicksItsServicesWithRealTimeEveryFrame) {
  World world;
  ServiceSettings settings;
  settings.adMode = AdMode::Normal;
  // Asking for recorded addresses puts a RecordingAddressOpener behind addresses(), so Open below
  // launches nothing. The cast to a reference throws if another opener is installed.
  auto* services = world.AddSystem<PlatformServices>(settings, /*recordAddresses=*/true);
  ASSERT_NE(services->houseAds(), nullptr);
  EXPECT_EQ(services->AppMarketPage(), settings.appMarketAddress + settings.applicationId);
  EXPECT_TRUE(services->addresses().Open("https://tillbrook.example/terms"));
  EXPECT_EQ(dynamic_cast<RecordingAddressOpener&>(services->addresses()).opened.size(), 1u);

  world.time().timeScale = 0.f;  // game time stopped: the ad still runs on real time
  services->ads().LoadRewardedAd();
  world.Start();
  // 80 frames are about 1.33 s, short of the 1.5 s load time; 20 more bring it to about 1.67 s.
  for (int i = 0; i < 80; ++i) world.Step(1.f / 60.f);
  EXPECT_FALSE(services->ads().IsRewardedAdReady());
  for (int i = 0; i < 20; ++i) world.Step(1.f / 60.f);
  EXPECT_TRUE(services->ads().IsRewardedAdReady());
}

}  // namespace
}  // namespace tb
