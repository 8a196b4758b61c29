// The sound controller: effects and the Sound setting, placed sounds from the pool, the walking
// loop, music changes with their fades, the music setting, the radio's wrap and the day's end.
#include <gtest/gtest.h>

#include "core/SaveController.h"
#include "day/DayNightManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/save/SaveStore.h"
#include "platform/ui/UISystem.h"
#include "platform/save/save_test_support.h"
#include "player/PlayerFixture.h"
#include "sound/SoundFixture.h"

namespace tb::test {
namespace {

// The fixture puts a headless audio system, a save controller and a sound controller into one
// world, which the tests step frame by frame. They request effects or music, then count voices in
// the audio system or read the volume and track of the music player. Start is separate from SetUp
// so that a test can first add the objects the sound controller works with, such as the day
// manager or the UI system. The controller's music index changes as soon as a track is requested,
// while the player follows only after the fade-out.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio = world.AddSystem<AudioSystem>(AudioSettings{.headless = true});
    GameObject* game = world.CreateObject("[Game]");
    save = game->AddComponent<SaveController>(store);
    sound = game->AddComponent<SoundController>(sounds.sounds, sounds.walk, 0.8f);
  }
  void Start() {
    world.Start();
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  // Rounds to the nearest frame, since a product such as 0.55 * 60 may land just below a whole
  // number and would otherwise lose a frame.
  void Seconds(float s) { Frames(int(s * 60.f + 0.5f)); }
  int Voices(AudioName name) const { return VoicesOf(*audio, sounds.Effect(name)); }
  MusicPlayer& Music() const { return *sound->MusicAudioSource(); }

  // The order matters: the store is built from the folder's path, and the world, with the save
  // controller that was given the store, is destroyed before both.
  testing_support::TempDir dir;
  SaveStore store{dir.path()};
  World world{3};
  TestSounds sounds;
  AudioSystem* audio = nullptr;
  SaveController* save = nullptr;
  SoundController* sound = nullptr;
};

TEST_F(SoundTest, WithSoundOffNoEffectPlaysAndNoPlacedSourceIsTaken) {
  Start();
  GameObject* coin = world.CreateObject("Coin");
  coin->transform.localPosition = Vec3(2.f, 1.f, 0.f);
  save->Settings.Sound = false;
  sound->PlayAudioClip(AudioName::Pop);
  sound->PlayAudioClip3D(AudioName::Coin, coin->transform);
  sound->PlayAudioClip3D(AudioName::Cash, Vec3(1.f, 0.f, 1.f));
  // A paused voice still counts as active, so one is the baseline here and not zero.
  EXPECT_EQ(audio->ActiveVoiceCount(), 1) << "only the paused walking loop";
  EXPECT_EQ(world.pool().CreatedCount(sound->audioClipAtPointTemplate), 0u);

  save->Settings.Sound = true;
  sound->PlayAudioClip(AudioName::Pop);
  sound->PlayAudioClip(AudioName::Pop);  // effects overlap
  sound->PlayAudioClip3D(AudioName::Coin, coin->transform);
  sound->PlayAudioClip3D(AudioName::Cash, Vec3(1.f, 0.f, 1.f));
  EXPECT_EQ(Voices(AudioName::Pop), 2);
  EXPECT_EQ(Voices(AudioName::Coin), 1);
  EXPECT_EQ(Voices(AudioName::Cash), 1);
  // Only the two placed sounds take a source from the pool; the two pops play without one.
  EXPECT_EQ(world.pool().CreatedCount(sound->audioClipAtPointTemplate), 2u);
  // The coin's sound rides along with the coin; the other stands at its point.
  ASSERT_EQ(coin->transform.ChildCount(), 1u);
  EXPECT_TRUE(coin->transform.GetChild(0)->gameObject().GetComponent<AudioSource>()->spatial);

  // Both sources go back to the pool once their effect is over.
  Seconds(0.4f);
  // The clips last 0.25 s, so 0.4 s is enough for them to end and for their sources to be
  // returned.
  EXPECT_EQ(Voices(AudioName::Pop) + Voices(AudioName::Coin) + Voices(AudioName::Cash), 0);
  EXPECT_EQ(world.pool().FreeCount(sound->audioClipAtPointTemplate), 2u);
  // A returned source is also detached from the coin it was following.
  EXPECT_EQ(coin->transform.ChildCount(), 0u);
  sound->PlayAudioClip3D(AudioName::Coin, coin->transform);
  EXPECT_EQ(world.pool().CreatedCount(sound->audioClipAtPointTemplate), 2u) << "reused";
}

TEST_F(SoundTest, PlacedSoundsPlayToTheirEndWhileTimeIsSpedUp) {
  Start();
  world.time().timeScale = 2.f;
  sound->PlayAudioClip3D(AudioName::ScanProduct, Vec3(0.f, 1.f, 0.f));
  Frames(10);  // 1/6 s of real time, 1/3 s of game time: past the 0.25 s clip in game time only
  EXPECT_EQ(Voices(AudioName::ScanProduct), 1);
  EXPECT_EQ(world.pool().FreeCount(sound->audioClipAtPointTemplate), 0u);
  // That makes 18 frames, or 0.3 s of real time, now past the clip's 0.25 s.
  Frames(8);
  EXPECT_EQ(Voices(AudioName::ScanProduct), 0);
  EXPECT_EQ(world.pool().FreeCount(sound->audioClipAtPointTemplate), 1u);
}

TEST_F(SoundTest, BadInputPlaysNothing) {
  Start();
  sound->PlayAudioClip(static_cast<AudioName>(99));
  sound->PlayAudioClip(static_cast<AudioName>(-1));
  sound->PlayAudioClip3D(static_cast<AudioName>(14), Vec3(0.f));
  sound->PlayAudioClip3D(AudioName::Pop, Vec3(NAN, 0.f, 0.f));
  // The fixture has three tracks, so valid indices run from 0 to 2. A refused request must leave
  // the current index alone and start no fade.
  sound->PlayMusicClip(7);
  sound->PlayMusicClip(-2);
  EXPECT_EQ(audio->ActiveVoiceCount(), 1);  // the paused walking loop only
  EXPECT_EQ(sound->CurrentMusicClipIndex(), 0);
  EXPECT_FALSE(Music().isFading());
}

TEST_F(SoundTest, NoTracksAndNoEffectsAreHarmless) {
  // A controller made without any clips.
  auto* bare = world.CreateObject("[Bare]")->AddComponent<SoundController>();
  Start();
  bare->PlayNextMusicClip();
  bare->PlayRandomMusicClip();
  bare->SetMusicAudio(true);
  bare->PlayAudioClip(AudioName::Error);
  bare->UnpauseWalkAudioSource();
  // Long enough for a whole change of track, one second out and one in, so the update code also
  // runs with an empty list.
  Seconds(2.5f);
  EXPECT_EQ(bare->MusicClipLength(), 0);
}

TEST_F(SoundTest, TheSoundSettingMutesTheEffectsAndTheWalkingLoop) {
  Start();
  AudioSource* walk = sound->WalkSoundAudioSource();
  EXPECT_TRUE(walk->isPaused()) << "started and paused at once";
  sound->UnpauseWalkAudioSource();
  EXPECT_TRUE(walk->isPlaying());
  sound->PauseWalkAudioSource();
  EXPECT_TRUE(walk->isPaused());

  // Muting is separate from pausing and covers the effects and the walking loop, while the music
  // has its own setting.
  sound->SetSoundAudio(false);
  EXPECT_TRUE(sound->SoundAudioSource()->mute);
  EXPECT_TRUE(walk->mute);
  EXPECT_FALSE(Music().mute());
  sound->SetSoundAudio(true);
  EXPECT_FALSE(sound->SoundAudioSource()->mute);
  EXPECT_FALSE(walk->mute);
}

TEST_F(SoundTest, MusicChangesFadeOutForASecondThenFadeInForASecond) {
  Start();
  sound->PlayMusicClip(0);
  // Two seconds of fading plus a margin, so that the next part begins from a steady full volume.
  Seconds(2.2f);
  ASSERT_EQ(Music().currentIndex(), 0);
  ASSERT_NEAR(Music().volume(), 0.8f, 1e-4f);

  sound->SetMusicAudio(false);
  EXPECT_TRUE(Music().mute()) << "off at once";

  sound->SetMusicAudio(true);
  EXPECT_FALSE(Music().mute());
  // Turning the music on requests a track. Its index is known at once, though the player still
  // holds the old one.
  const int chosen = sound->CurrentMusicClipIndex();
  Seconds(0.5f);
  // Halfway through the fade-out: 0.8 * (1 - 0.5) = 0.4.
  EXPECT_NEAR(Music().volume(), 0.4f, 0.03f);
  EXPECT_EQ(Music().currentIndex(), 0) << "the old track fades out first";
  Seconds(0.55f);
  EXPECT_EQ(Music().currentIndex(), chosen);
  EXPECT_TRUE(Music().isPlaying());
  EXPECT_LT(Music().volume(), 0.1f);
  Seconds(0.5f);
  // The requests add up to 1.55 s, so the fade-in is at about 0.55 and the volume near 0.44, hence
  // the wider tolerance.
  EXPECT_NEAR(Music().volume(), 0.4f, 0.06f);
  Seconds(0.6f);
  EXPECT_NEAR(Music().volume(), 0.8f, 1e-4f);
  EXPECT_FALSE(Music().isFading());

  // A change while the last one still fades in starts its fade-out from the full volume.
  sound->PlayNextMusicClip();
  Seconds(1.5f);
  ASSERT_LT(Music().volume(), 0.6f);
  sound->PlayNextMusicClip();
  Frames(1);
  // After 1.5 s the volume was about 0.4, halfway through the fade-in. The new request restarts
  // from 0.8, and one frame later it is 0.8 * 59/60, about 0.79.
  EXPECT_NEAR(Music().volume(), 0.8f * (1.f - kFrame), 0.02f);
}

TEST_F(SoundTest, RandomTracksComeFromTheWholeList) {
  Start();
  std::vector<int> seen(3, 0);
  for (int i = 0; i < 60; ++i) {
    sound->PlayRandomMusicClip();
    ++seen[static_cast<std::size_t>(sound->CurrentMusicClipIndex())];
  }
  // An even choice gives about 20 draws for each track, so more than 5 leaves wide room for
  // chance.
  for (int n : seen) EXPECT_GT(n, 5);
}

TEST_F(SoundTest, NextTrackWrapsToTheFirst) {
  Start();
  const struct {
    int from, to;
  } cases[] = {{0, 1}, {1, 2}, {2, 0}};
  for (const auto& c : cases) {
    sound->PlayMusicClip(c.from);
    sound->PlayNextMusicClip();
    EXPECT_EQ(sound->CurrentMusicClipIndex(), c.to);
  }
  // No frame ran during the loop, so the requests replaced one another. Only the last one, from 2
  // to 0, reaches the player.
  Seconds(2.5f);
  EXPECT_EQ(Music().currentIndex(), 0);
}

TEST_F(SoundTest, TheEndOfADayChangesTheTrack) {
  auto* day = world.CreateObject("[Day]")->AddComponent<DayNightManager>();
  Start();
  sound->PlayMusicClip(1);
  Seconds(2.5f);
  ASSERT_FALSE(Music().isFading());
  // Raised by hand, which spares the test from running a whole day.
  day->OnCurrentDayEnded.Raise();
  EXPECT_TRUE(Music().isFading());
  Seconds(1.1f);
  EXPECT_EQ(Music().currentIndex(), sound->CurrentMusicClipIndex());
  // The fade-out takes one second of the 1.1, so the new track has played for only about 0.1 s.
  EXPECT_LT(Music().source().time(), 0.2f) << "the new track starts from its beginning";
}

TEST_F(SoundTest, ButtonsOfTheScreensClick) {
  auto* ui = world.AddSystem<UISystem>();
  Start();
  ui->OnButtonSound.Raise();
  // Counted without stepping a frame: the click starts within the event itself.
  EXPECT_EQ(Voices(AudioName::ButtonClick), 1);
}

// The walking loop follows the player's joystick, and stays quiet with sound off.
class WalkingSoundTest : public PlayerWorld {};

TEST_F(WalkingSoundTest, TheWalkingLoopFollowsTheJoystick) {
  world.AddSystem<AudioSystem>(AudioSettings{.headless = true});
  TestSounds sounds;
  auto* sound = game->AddComponent<SoundController>(sounds.sounds, sounds.walk);
  Floor();
  MakePlayer();
  Start();
  AudioSource* walk = sound->WalkSoundAudioSource();
  EXPECT_FALSE(walk->isPlaying());
  // The push lasts 0.5 s, so the loop plays at 0.25 s and is paused again at 0.75 s.
  input->Scripted().SetJoystick({0.f, 1.f}, 0.5f);
  Seconds(0.25f);
  EXPECT_TRUE(walk->isPlaying());
  Seconds(0.5f);
  EXPECT_FALSE(walk->isPlaying());

  sound->SetSoundAudio(false);
  input->Scripted().SetJoystick({0.f, 0.05f}, 0.5f);  // too little to count as walking
  Seconds(0.25f);
  EXPECT_FALSE(walk->isPlaying());
  sound->SetSoundAudio(true);
  // This push has a length of about 0.7, well above the 0.05 that was ignored.
  input->Scripted().SetJoystick({0.5f, 0.5f}, 0.5f);
  Seconds(0.25f);
  EXPECT_TRUE(walk->isPlaying());
  EXPECT_FALSE(walk->mute);
}

}  // namespace
}  // namespace tb::test
