// The day clock: ticks, the day's end, the sign, the sky and the lamps, and speeding time up.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "day/DayWorld.h"
#include "platform/render/Material.h"

namespace tb::testing {
namespace {

// Opening at 360 leaves 1440 - 360 = 1080 minutes of day. At 5 minutes a tick that is 216 ticks,
// the one that lands on midnight included.
TEST(DayClock, ADayFromSixToMidnightIsTwoHundredAndSixteenTicks) {
  DayWorld w;
  w.StartMorning();
  ASSERT_EQ(w.clock->CurrentTime(), 360);
  w.OpenStore();
  int ticks = 0;
  int last = w.clock->CurrentTime();
  bool steadySteps = true;
  auto sub = w.clock->OnTick.Scoped([&] {
    ++ticks;
    const int now = w.clock->CurrentTime();
    // The last step is exempt because midnight reads as 0, not 1440: the clock goes from 1435
    // straight to 0, which is not last + 5.
    if (now != 0 && now != last + 5) steadySteps = false;
    last = now;
  });
  const double started = w.world.time().time;
  // Real frame length matters here, since the time taken is measured below. The limit of 20000
  // frames is about 333 seconds, well above the 216 or so the day needs.
  ASSERT_TRUE(w.RunUntil([&] { return w.clock->DayEnded(); }, 20000, kFrame));
  EXPECT_EQ(ticks, 216);
  EXPECT_TRUE(steadySteps);
  // One tick per second of game time, the excess of each dropped: a little over 216 seconds.
  const double took = w.world.time().time - started;
  // At 1/60 s a tick needs about 61 frames, so the day gains roughly 216 / 60 = 3.6 s. That
  // outweighs the head start of the first tick, whose counter already ran while OpenStore waited
  // for the sign. The upper bound allows two extra frames per tick, about 223.2 s.
  EXPECT_GT(took, 216.0);
  EXPECT_LT(took, 216.0 * (1.0 + 2.0 / 60.0));
}

// The row with 1 s frames separates the rules. Ticking at exactly one second would give four
// ticks, and carrying the excess over would tick on frames 2, 3 and 4 for 15 minutes. Dropping it
// gives frames 2 and 4, so 10.
TEST(DayClock, ATickNeedsStrictlyMoreThanASecondAndDropsTheExcess) {
  const struct {
    float dt;
    int frames;
    int minutes;  // added over those frames
  } cases[] = {
      {0.5f, 6, 10},   // 0.5, 1.0 (not yet), 1.5 -> tick, twice
      {0.25f, 10, 10}, // every fifth frame
      {1.f, 4, 10},    // exactly one second is not enough: every second frame
      {2.5f, 3, 15},   // one tick per frame however long; the extra 1.5 s is dropped
      {0.4f, 9, 15},   // 0.4, 0.8, 1.2 -> tick
  };
  // Each row gets a fresh world, so no part of a second is left on the counter from the row
  // before.
  for (const auto& c : cases) {
    DayWorld w;
    w.StartMorning();
    // The sign is used directly because OpenStore would also run the frames of its turn, and that
    // time would already count towards the first tick. Until this call the store is closed, so the
    // counter has not moved.
    w.sign->Interact();
    const int before = w.clock->CurrentTime();
    w.Frames(c.frames, c.dt);
    EXPECT_EQ(w.clock->CurrentTime() - before, c.minutes) << "dt " << c.dt;
  }
}

// Listeners of either event can rely on the same finished state: the time has wrapped to 0, the
// day number has risen, the store is shut and the day is marked as ended.
TEST(DayClock, TheDayEndIsAnnouncedBeforeItsTickAndBothSeeMidnightOfTheNewDay) {
  DayWorld w;
  w.StartMorning();
  w.OpenStore();
  w.clock->SetCurrentTime(1435);
  // The values are copied inside each callback, because checking them after the run would not show
  // what a listener saw at its own moment.
  struct Seen {
    std::string event;
    int time, day;
    bool open, ended;
  };
  std::vector<Seen> seen;
  auto record = [&](const char* name) {
    seen.push_back({name, w.clock->CurrentTime(), w.clock->CurrentDay(), w.status->IsOpen(), w.clock->DayEnded()});
  };
  auto ended = w.clock->OnCurrentDayEnded.Scoped([&] { record("ended"); });
  auto tick = w.clock->OnTick.Scoped([&] { record("tick"); });
  // Time for one tick from 1435. No second tick can follow, since the day's end closes the store
  // and so stops the clock, which is why exactly two records are expected.
  w.Seconds(1.2f);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].event, "ended");
  EXPECT_EQ(seen[1].event, "tick");
  for (const Seen& s : seen) {
    EXPECT_EQ(s.time, 0);
    EXPECT_EQ(s.day, 1);
    EXPECT_FALSE(s.open) << "the day's end closes the store";
    EXPECT_TRUE(s.ended);
  }
  EXPECT_EQ(w.save->Progression.CurrentDay, 1);
  EXPECT_EQ(w.clock->dayLightTime, 0.f);
}

TEST(DayClock, AClosedStoreFreezesTheClockTheLightAndTheSun) {
  DayWorld w;
  w.StartMorning();
  w.OpenStore();
  w.Seconds(30.f);
  w.sign->Interact();  // close
  // The sign finishes its turn before the snapshot, so OpenStore can use it again later without
  // being refused.
  w.Seconds(1.f);
  const int minute = w.clock->CurrentTime();
  const float light = w.clock->dayLightTime;
  const Quat sun = w.sun->transform().localRotation;
  const std::string shown = w.dayInfo->TimeText();
  w.Seconds(20.f);
  EXPECT_EQ(w.clock->CurrentTime(), minute);
  EXPECT_EQ(w.clock->dayLightTime, light);
  EXPECT_EQ(w.sun->transform().localRotation, sun);
  EXPECT_EQ(w.dayInfo->TimeText(), shown);
  w.OpenStore();
  w.Seconds(2.f);
  EXPECT_GT(w.clock->CurrentTime(), minute);
  // OpenStore and the two seconds give about 2.55 s of running time. With up to a second still on
  // the counter from before the closing, that is three ticks at most, so 15 minutes.
  EXPECT_LE(w.clock->CurrentTime(), minute + 15) << "it resumes from the same minute";
}

TEST(DayClock, TheSunFollowsTheDaysLight) {
  DayWorld w;
  w.StartMorning();
  w.OpenStore();
  w.clock->SetCurrentTime(720);
  // The light and the sun are worked out in the clock's frame update, so one step is needed after
  // setting the time. It is too short to move the minute by more than one tick.
  w.Frames(1);
  // Half the day: full intensity, and the elevation of the middle of the arc.
  EXPECT_NEAR(w.sun->intensity, 1.f, 0.01f);
  // 720 of 1440 minutes is 0.5 of the arc: -23.1 + 88.15 = 65.05 degrees. Light falling at that
  // angle has a y of about -0.91, which passes the -0.8 limit below.
  EXPECT_NEAR(w.clock->SunElevation(), -23.1f + 176.3f * 0.5f, 0.1f);
  const Vec3 travel = w.sun->transform().localRotation * Axis::Forward;
  EXPECT_LT(travel.y, -0.8f) << "around noon the light comes down from high up";
  // Just after six the arc is still below the horizon: clamped at 0.
  w.clock->SetCurrentTime(360);
  w.Frames(1);
  // 360 of 1440 is a quarter of the arc: -23.1 + 44.08 = 20.98 degrees, above the horizon.
  EXPECT_NEAR(w.clock->SunElevation(), std::max(0.f, -23.1f + 176.3f * 0.25f), 0.1f);
  w.clock->SetCurrentTime(30);
  w.Frames(1);
  // 30 minutes is about 0.021 of the arc, giving -23.1 + 3.67 = -19.43 degrees, which the clamp
  // raises to exactly 0.
  EXPECT_EQ(w.clock->SunElevation(), 0.f);
}

// Formatting does not wrap: 1440 stays "24:00" while 0 is "00:00". Hours and minutes are both
// padded to two digits, as 5 becoming "00:05" shows.
TEST(DayClock, DisplayTime) {
  const struct {
    int minutes;
    const char* text;
  } cases[] = {{360, "06:00"}, {1290, "21:30"}, {1440, "24:00"}, {0, "00:00"}, {5, "00:05"}, {1015, "16:55"}};
  for (const auto& c : cases) EXPECT_EQ(DayNightManager::FormatTime(c.minutes), c.text);
}

TEST(StoreSign, RefusesWhileTurningAndAfterTheDayEnds) {
  DayWorld w;
  w.StartMorning();
  EXPECT_FALSE(w.status->IsOpen()) << "every start begins closed";
  int changes = 0;
  auto sub = w.status->OnStatusChanged.Scoped([&] { ++changes; });

  // Interact returns false even when it does open the store, so its result says nothing about
  // success. The status has to be read instead, and it changes at once, before the sign has
  // turned.
  EXPECT_FALSE(w.sign->Interact());
  EXPECT_TRUE(w.status->IsOpen());
  EXPECT_TRUE(w.sign->InAnimation());
  w.Seconds(0.25f);
  w.sign->Interact();  // still turning: refused
  EXPECT_TRUE(w.status->IsOpen());
  // A refused press raises no status event either, so listeners are not told of a change that did
  // not happen.
  EXPECT_EQ(changes, 1);
  w.Seconds(0.3f);
  EXPECT_FALSE(w.sign->InAnimation());
  // Half a turn about its own up axis.
  const Vec3 facing = w.sign->transform().localRotation * Axis::Forward;
  // A half turn about the up axis flips the sign of z, so 1 here tells the open side from the
  // closed one.
  EXPECT_NEAR(facing.z, 1.f, 1e-3f);

  w.clock->SetCurrentTime(1435);
  w.Seconds(1.1f);
  ASSERT_TRUE(w.clock->DayEnded());
  EXPECT_FALSE(w.status->IsOpen()) << "the day's end closed it without the player";
  // Lets any turn of the sign run out, so that the refusal below comes from the ended day and not
  // from the animation.
  w.Seconds(1.f);
  w.sign->Interact();
  EXPECT_FALSE(w.status->IsOpen()) << "no opening between the day's end and the player's choice";

  // ContinueNight clears the ended state and opens the store by itself, with no press of the sign.
  w.clock->ContinueNight();
  EXPECT_FALSE(w.clock->DayEnded());
  EXPECT_TRUE(w.status->IsOpen()) << "the night runs with the store open";
  w.Seconds(2.f);
  EXPECT_GT(w.clock->CurrentTime(), 0);
}

TEST(StoreSign, TheDaysEndClosesTheStoreEvenWhileTheSignIsStillTurning) {
  DayWorld w;
  w.StartMorning();
  w.OpenStore();
  // Bring the tick counter to 0.9 s, then freeze it by closing the store.
  bool ticked = false;
  auto sub = w.clock->OnTick.Scoped([&] { ticked = true; });
  ASSERT_TRUE(w.RunUntil([&] { return ticked; }, 1000, 0.1f));
  // The excess is dropped at a tick, so the counter starts from 0 here and nine frames of 0.1 s
  // bring it to 0.9 s.
  w.Frames(9, 0.1f);
  w.sign->Interact();
  w.Seconds(0.6f);
  ASSERT_FALSE(w.status->IsOpen());
  // Open it again a moment before midnight: the last tick comes while the sign still turns.
  w.clock->SetCurrentTime(1435);
  w.sign->Interact();
  ASSERT_TRUE(w.sign->InAnimation());
  // 0.9 + 0.2 = 1.1 s passes the second and causes the midnight tick, while 0.2 s is too short for
  // the sign to finish turning. Closing at the day's end must therefore not go through the check
  // that refuses a press during a turn.
  w.Frames(1, 0.2f);
  ASSERT_TRUE(w.clock->DayEnded());
  EXPECT_FALSE(w.status->IsOpen());
}

// The sky's four changes: which textures blend, the light colour halfway, and the sun's turn.
TEST(DaySky, TheFourSkyMinutesBlendTheirSets) {
  // Each texture is its own object, so comparing pointers tells the sets apart. They are assigned
  // before the start step, and the table below reads them back from the clock once the world is
  // built.
  DayWorld w({.beforeStart = [](World& world) {
    DayNightManager* clock = DayNightManager::Instance;
    clock->skyboxNight = Texture::SolidColor(Colors::Black);
    clock->skyboxSunrise = Texture::SolidColor(Colors::Red);
    clock->skyboxDay = Texture::SolidColor(Colors::White);
    clock->skyboxSunset = Texture::SolidColor(Colors::Yellow);
    clock->nightLightColor = Color(0.f, 0.f, 1.f, 1.f);
    clock->sunriseLightColor = Color(1.f, 0.f, 0.f, 1.f);
    clock->dayLightColor = Color(1.f, 1.f, 1.f, 1.f);
    clock->sunsetLightColor = Color(1.f, 1.f, 0.f, 1.f);
    clock->dayAmbientColor = Color(0.6f, 0.6f, 0.6f, 1.f);
    clock->sunsetAmbientColor = Color(0.2f, 0.2f, 0.2f, 1.f);
  }});
  DayNightManager* c = w.clock;
  const struct {
    int minute;
    std::shared_ptr<Texture> from, to;
    Color fromLight, toLight, toAmbient;
  } cases[] = {
      {180, c->skyboxNight, c->skyboxSunrise, c->nightLightColor, c->sunriseLightColor, c->sunriseAmbientColor},
      {360, c->skyboxSunrise, c->skyboxDay, c->sunriseLightColor, c->dayLightColor, c->dayAmbientColor},
      {1020, c->skyboxDay, c->skyboxSunset, c->dayLightColor, c->sunsetLightColor, c->sunsetAmbientColor},
      {1200, c->skyboxSunset, c->skyboxNight, c->sunsetLightColor, c->nightLightColor, c->nightAmbientColor},
  };
  w.StartMorning();
  w.OpenStore();
  for (const auto& k : cases) {
    // Starting one tick early makes the clock arrive at the minute by a normal tick, which begins
    // the blend. The first set is fixed by the minute, not by what is showing: the 180 case
    // follows the morning's blend towards day, yet must blend from night.
    c->SetCurrentTime(k.minute - 5);
    w.RunUntil([&] { return c->CurrentTime() == k.minute; });
    const auto sky = c->Sky();
    EXPECT_EQ(sky->GetTexture("_Texture1"), k.from) << k.minute;
    EXPECT_EQ(sky->GetTexture("_Texture2"), k.to) << k.minute;
    // The -1 default makes this fail if the blend value was never set on the sky.
    EXPECT_NEAR(sky->GetFloat("_Blend", -1.f), 0.f, 0.01f) << k.minute;
    w.Seconds(2.5f);
    EXPECT_NEAR(sky->GetFloat("_Blend"), 0.5f, 0.02f) << k.minute;
    // The expected colour uses the blend value actually reached, not 0.5, so a frame of drift does
    // no harm and the light is shown to share the sky's fraction.
    const Color half = glm::mix(k.fromLight, k.toLight, sky->GetFloat("_Blend"));
    EXPECT_NEAR(glm::length(w.sun->color - half), 0.f, 1e-3f) << k.minute;
    // 5.1 s in all, just past the 5 s blend. The finished set has then moved into the first
    // texture slot. Only about 25 minutes pass meanwhile, so no other sky minute is reached.
    w.Seconds(2.6f);
    EXPECT_EQ(sky->GetTexture("_Texture1"), k.to) << k.minute;
    EXPECT_FALSE(c->SkyBlending());
    EXPECT_NEAR(glm::length(c->AmbientColor() - k.toAmbient), 0.f, 1e-3f) << k.minute;
  }
}

TEST(DaySky, TheSunTurnsAtNightAndIsSetAtSix) {
  DayWorld w;
  w.StartMorning();
  w.OpenStore();
  EXPECT_FLOAT_EQ(w.clock->sunDirection, DayNightManager::DAY_SUN_DIRECTION);
  w.clock->SetCurrentTime(1195);
  w.RunUntil([&] { return w.clock->CurrentTime() == 1200; });
  w.Seconds(2.5f);
  // Halfway between -56.2 and -83.3 is -69.75. The sun turns about 5.4 degrees a second, so the
  // tolerance of 0.6 is roughly 0.1 s.
  EXPECT_NEAR(w.clock->sunDirection, (-56.2f - 83.3f) / 2.f, 0.6f) << "linear over 5 s";
  w.Seconds(2.6f);
  EXPECT_FLOAT_EQ(w.clock->sunDirection, DayNightManager::NIGHT_SUN_DIRECTION);
  w.clock->SetCurrentTime(175);
  w.RunUntil([&] { return w.clock->CurrentTime() == 180; });
  w.Seconds(1.f);
  // Six o'clock puts the sun straight at its day direction, halfway through the turn or not.
  w.clock->SetCurrentTime(355);
  w.RunUntil([&] { return w.clock->CurrentTime() == 360; });
  EXPECT_FLOAT_EQ(w.clock->sunDirection, DayNightManager::DAY_SUN_DIRECTION);
  // Waits out the full length of a turn, to show that the one begun at 180 was dropped and does
  // not go on moving the sun after six.
  w.Seconds(5.f);
  EXPECT_FLOAT_EQ(w.clock->sunDirection, DayNightManager::DAY_SUN_DIRECTION);
}

TEST(DaySky, LampsComeOnInTheEveningAndGoOffInTheMorning) {
  // Declared before the world because the setup callback fills it by reference while the world is
  // being built.
  std::vector<GameObject*> lamps;
  DayWorld w({.beforeStart = [&](World& world) {
    auto* night = world.CreateObject("NightLight")->AddComponent<NightLight>();
    for (int i = 0; i < 2; ++i) {
      GameObject* lamp = world.CreateObject("Lamp");
      lamp->AddComponent<Light>(LightType::Point);
      lamps.push_back(lamp);
    }
    night->lightList = lamps;
  }});
  w.StartMorning();
  for (GameObject* lamp : lamps) EXPECT_FALSE(lamp->activeSelf()) << "off from the first morning";
  w.OpenStore();
  w.clock->SetCurrentTime(1015);
  w.RunUntil([&] { return w.clock->CurrentTime() == 1020; });
  for (GameObject* lamp : lamps) EXPECT_TRUE(lamp->activeSelf());
  w.clock->SetCurrentTime(355);
  w.RunUntil([&] { return w.clock->CurrentTime() == 360; });
  for (GameObject* lamp : lamps) EXPECT_FALSE(lamp->activeSelf());
}

TEST(DaySky, SkippingToMorningFromLateNightReplaysTheSunriseOnce) {
  DayWorld w;
  w.StartMorning();
  w.OpenStore();
  w.clock->SetCurrentTime(1435);
  // The night can only be continued from an ended day, so midnight is reached by a real tick
  // first. That tick is also what raises the day number checked at the end.
  ASSERT_TRUE(w.RunToDayEnd(kFrame));
  w.clock->ContinueNight();
  w.clock->SetCurrentTime(235);  // past the sunrise of 180
  w.Seconds(3.f);
  int mornings = 0;
  // Subscribed only now, so the first morning is not counted.
  auto sub = w.clock->OnMorning.Scoped([&] { ++mornings; });
  w.clock->StartNewDay();
  w.clock->StartNewDay();  // a second press during the fade changes nothing
  w.Seconds(1.05f);
  EXPECT_EQ(w.clock->CurrentTime(), 360);
  EXPECT_EQ(mornings, 1);
  EXPECT_EQ(w.clock->Sky()->GetTexture("_Texture2"), w.clock->skyboxDay);
  EXPECT_EQ(w.clock->CurrentDay(), 1) << "the counter rose at midnight, not in the morning";
}

// A jump of the clock (the script's setTime) shows its time of day at once, open or closed.
TEST(DaySky, AJumpShowsItsTimeOfDayAtOnceWithoutStartingAClosedClock) {
  std::vector<GameObject*> lamps;
  DayWorld w({.beforeStart = [&](World& world) {
    DayNightManager* clock = DayNightManager::Instance;
    clock->skyboxNight = Texture::SolidColor(Colors::Black);
    clock->skyboxSunrise = Texture::SolidColor(Colors::Red);
    clock->skyboxDay = Texture::SolidColor(Colors::White);
    clock->skyboxSunset = Texture::SolidColor(Colors::Yellow);
    auto* night = world.CreateObject("NightLight")->AddComponent<NightLight>();
    GameObject* lamp = world.CreateObject("Lamp");
    lamp->AddComponent<Light>(LightType::Point);
    lamps.push_back(lamp);
    night->lightList = lamps;
  }});
  DayNightManager* c = w.clock;
  // Each row expects the state left by the latest sky minute at or before it: 1100 falls after
  // 1020, so sunset. 30 comes before 180 and so wraps back to the night of 1200. The sun keeps its
  // day direction from 180 until 1200, while the lamps burn from 1020 until 360. The rows go back
  // and forth in time, so nothing may depend on the previous jump.
  const struct {
    int minute;
    const char* shown;
    std::shared_ptr<Texture> sky;
    Color ambient, light;
    float sunDirection;
    bool lamps;
  } cases[] = {
      {1350, "22:30", c->skyboxNight, c->nightAmbientColor, c->nightLightColor, DayNightManager::NIGHT_SUN_DIRECTION, true},
      {600, "10:00", c->skyboxDay, c->dayAmbientColor, c->dayLightColor, DayNightManager::DAY_SUN_DIRECTION, false},
      {1100, "18:20", c->skyboxSunset, c->sunsetAmbientColor, c->sunsetLightColor, DayNightManager::DAY_SUN_DIRECTION, true},
      {240, "04:00", c->skyboxSunrise, c->sunriseAmbientColor, c->sunriseLightColor, DayNightManager::DAY_SUN_DIRECTION, true},
      {30, "00:30", c->skyboxNight, c->nightAmbientColor, c->nightLightColor, DayNightManager::NIGHT_SUN_DIRECTION, true},
      {360, "06:00", c->skyboxDay, c->dayAmbientColor, c->dayLightColor, DayNightManager::DAY_SUN_DIRECTION, false},
  };
  w.StartMorning();
  w.Seconds(DayNightManager::SKY_BLEND_TIME + 0.1f);  // the first morning's blend is over
  ASSERT_FALSE(w.status->IsOpen());
  for (const auto& k : cases) {
    // No frame is run between the jump and the checks, so the jump itself has to update the
    // screen, sky, light and lamps.
    c->JumpToTime(k.minute);
    EXPECT_EQ(w.dayInfo->TimeText(), k.shown) << k.minute;
    EXPECT_EQ(c->Sky()->GetTexture("_Texture1"), k.sky) << k.minute;
    EXPECT_FALSE(c->SkyBlending()) << k.minute;
    EXPECT_NEAR(glm::length(c->AmbientColor() - k.ambient), 0.f, 1e-4f) << k.minute;
    EXPECT_NEAR(glm::length(w.sun->color - k.light), 0.f, 1e-4f) << k.minute;
    EXPECT_FLOAT_EQ(c->sunDirection, k.sunDirection) << k.minute;
    EXPECT_EQ(lamps[0]->activeSelf(), k.lamps) << k.minute;
    // The store is still closed: nothing moves until it opens.
    w.Seconds(3.f);
    EXPECT_EQ(c->CurrentTime(), k.minute);
    EXPECT_EQ(w.dayInfo->TimeText(), k.shown);
    EXPECT_EQ(c->Sky()->GetTexture("_Texture1"), k.sky) << k.minute;
  }
  // A jump to the end of customer time with nobody in the store offers the day summary, as the
  // tick onto that minute would.
  EXPECT_FALSE(w.summary->DaySummaryButtonShown());
  // 1290 must be landed on: the button was still hidden after the rows above, one of which jumped
  // to 1350.
  c->JumpToTime(1290);
  EXPECT_TRUE(w.summary->DaySummaryButtonShown());
}

TEST(SpeedUp, DoublesTimeForItsRealSecondsAndStopsAtOnce) {
  DayWorld w({.beforeStart = [](World&) { SpeedUpTimeController::Instance->speedUpTimer = 10.f; }});
  w.StartMorning();
  w.OpenStore();
  ASSERT_TRUE(w.speedUp->SpeedUpButtonShown());
  w.Frames(2);  // the first ad becomes ready
  // The request only shows the ad. Time speeds up when the ad gives its reward, a frame or so
  // later.
  ASSERT_TRUE(w.speedUp->RequestSpeedUp());
  w.Frames(2);  // the ad closes and rewards
  ASSERT_TRUE(w.speedUp->IsTimeSpedUp());
  EXPECT_EQ(w.world.time().timeScale, 2.f);
  EXPECT_FALSE(w.speedUp->SpeedUpButtonShown());
  EXPECT_TRUE(w.speedUp->StopButtonShown());
  EXPECT_EQ(w.speedUp->SpedUpCounterText(), "Stop! (10s)");

  // The clock runs twice as fast: 20 minutes in two real seconds.
  const int before = w.clock->CurrentTime();
  const double gameBefore = w.world.time().time;
  w.Seconds(2.f);
  // World steps take real time, so 2 s of frames become 4 s of game time at double scale.
  EXPECT_NEAR(w.world.time().time - gameBefore, 4.0, 0.05);
  // Four game seconds hold three or four ticks, depending on what was already on the counter,
  // since each needs slightly more than a second. Hence 15 and not 20.
  EXPECT_GE(w.clock->CurrentTime() - before, 15);
  EXPECT_EQ(w.speedUp->SpedUpCounterText(), "Stop! (8s)");

  // Ten real seconds in all, whatever the scale.
  w.Seconds(7.9f);
  // 2 + 7.9 = 9.9 real seconds, just short of the 10, and the next 0.2 s crosses it. Counted in
  // game time, the effect would have ended after 5 real seconds.
  EXPECT_TRUE(w.speedUp->IsTimeSpedUp());
  w.Seconds(0.2f);
  EXPECT_FALSE(w.speedUp->IsTimeSpedUp());
  EXPECT_EQ(w.world.time().timeScale, 1.f);
  EXPECT_TRUE(w.speedUp->SpeedUpButtonShown());

  // Called directly, this starts the effect without an ad. Stopping it after one second must
  // restore the normal scale at once, with most of the time unused.
  w.speedUp->SpeedUpTime();
  w.Seconds(1.f);
  w.speedUp->StopSpedUpTime();
  EXPECT_FALSE(w.speedUp->IsTimeSpedUp());
  EXPECT_EQ(w.world.time().timeScale, 1.f);
}

TEST(SpeedUp, NothingHappensWithoutAnAd) {
  DayWorld w({.ads = AdMode::NeverReady});
  w.StartMorning();
  EXPECT_FALSE(w.speedUp->RequestSpeedUp());
  // Leaves time for a late reward, so the check covers more than the moment of the refused
  // request.
  w.Seconds(3.f);
  EXPECT_FALSE(w.speedUp->IsTimeSpedUp());
  EXPECT_EQ(w.world.time().timeScale, 1.f);
}

}  // namespace
}  // namespace tb::testing
