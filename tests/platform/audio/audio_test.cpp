#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MusicPlayer.h"
#include "platform/audio/Spatial.h"
#include "platform/audio/StreamFeed.h"
#include "platform/core/World.h"

using namespace tb;

namespace {

constexpr float kDt = 1.f / 60.f;

// A clip of `seconds` of a quiet sine (mono, 44.1 kHz).
std::shared_ptr<AudioClip> Tone(const char* name, float seconds, int rate = 44100) {
  std::vector<float> s(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.25f * std::sin(static_cast<float>(i) * 0.05f);
  return AudioClip::FromFloat(name, s, 1, rate);
}

void Advance(World& w, float seconds) {
  const int frames = static_cast<int>(std::lround(seconds / kDt));
  for (int i = 0; i < frames; ++i) w.Step(kDt);
}

// Each test gets a world with the audio system; `headless` picks the null backend, otherwise SDL
// opens its dummy driver (no sound card is needed).
struct AudioWorld {
  explicit AudioWorld(bool headless = true, int voices = 32) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    audio = world.AddSystem<AudioSystem>(AudioSettings{.headless = headless, .voices = voices});
    ears = world.CreateObject("Ears")->AddComponent<AudioListener>();
    world.Start();
  }
  AudioSource* Source(const char* name = "Source") { return world.CreateObject(name)->AddComponent<AudioSource>(); }
  World world;
  AudioSystem* audio = nullptr;
  AudioListener* ears = nullptr;
};

}  // namespace

TEST(AudioClip, ConvertsSamplesAndKnowsItsLength) {
  const std::vector<float> stereo{0.f, 1.f, -1.f, 0.5f, 2.f, NAN};  // 3 frames, out-of-range and NaN values
  auto clip = AudioClip::FromFloat("s", stereo, 2, 48000);
  EXPECT_EQ(clip->frames(), 3u);
  EXPECT_FLOAT_EQ(clip->length(), 3.f / 48000.f);
  EXPECT_FLOAT_EQ(clip->Sample(0, 1), 1.f);
  EXPECT_FLOAT_EQ(clip->Sample(1, 0), -1.f);
  EXPECT_FLOAT_EQ(clip->Sample(2, 0), 1.f);  // clipped
  EXPECT_FLOAT_EQ(clip->Sample(2, 1), 0.f);  // NaN is silence
  EXPECT_FLOAT_EQ(clip->Sample(99, 0), 0.f);
  EXPECT_FLOAT_EQ(clip->Peak(), 1.f);

  auto i16 = AudioClip::FromInt16("i", std::vector<std::int16_t>{100, -100, 32767}, 1, 22050);
  EXPECT_EQ(i16->frames(), 3u);
  EXPECT_NEAR(i16->Sample(2, 0), 1.f, 1e-6f);
}

TEST(AudioClip, UnusableLayoutsGiveAnEmptyClip) {
  const std::vector<float> s(100, 0.5f);
  struct Case { int channels, rate; };
  for (Case c : {Case{0, 44100}, Case{3, 44100}, Case{1, 0}, Case{2, -5}}) {
    auto clip = AudioClip::FromFloat("bad", s, c.channels, c.rate);
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->empty()) << c.channels << " " << c.rate;
    EXPECT_FLOAT_EQ(clip->length(), 0.f);
  }
  // A stereo buffer with an odd count keeps its whole frames only.
  EXPECT_EQ(AudioClip::FromFloat("odd", std::vector<float>(5, 0.f), 2, 44100)->frames(), 2u);
}

TEST(AudioClip, DeferredClipIsMadeOnFirstUseAtItsPromisedSize) {
  int calls = 0;
  auto clip = AudioClip::Deferred("later", 1, 1000, 10, [&] {
    ++calls;
    return std::vector<float>(4, 0.5f);  // too short: the rest is silence
  });
  EXPECT_FLOAT_EQ(clip->length(), 0.01f);
  EXPECT_FALSE(clip->loaded());
  EXPECT_EQ(calls, 0);
  EXPECT_NEAR(clip->Sample(3, 0), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(clip->Sample(9, 0), 0.f);
  EXPECT_EQ(clip->samples().size(), 10u);
  EXPECT_EQ(calls, 1);
}

TEST(AudioClip, DeviceSamplesResampleAndSpreadMonoToBothSides) {
  // 1 kHz mono ramp played on a 2 kHz stereo device: twice the frames, both sides alike, and the
  // in-between samples halfway.
  auto clip = AudioClip::FromInt16("ramp", std::vector<std::int16_t>{0, 1000, 2000, 3000}, 1, 1000);
  auto dev = clip->DeviceSamples(2000, 2);
  ASSERT_EQ(dev.size(), 16u);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(dev[i * 2], dev[i * 2 + 1]);
  EXPECT_EQ(dev[2], 500);
  EXPECT_EQ(dev[4], 1000);
  // The clip's own layout is played from its own buffer.
  auto same = AudioClip::FromInt16("st", std::vector<std::int16_t>{1, 2, 3, 4}, 2, 44100);
  EXPECT_EQ(same->DeviceSamples(44100, 2).data(), same->samples().data());
}

TEST(Spatial, DistanceGainFollowsTheRolloff) {
  struct Case { float d; Rolloff r; float expected; };
  const Case cases[] = {
      {0.5f, Rolloff::Logarithmic, 1.f},  {2.f, Rolloff::Logarithmic, 0.5f},
      {4.f, Rolloff::Logarithmic, 0.25f}, {100.f, Rolloff::Logarithmic, 0.1f},  // held at max (10)
      {1.f, Rolloff::Linear, 1.f},        {5.5f, Rolloff::Linear, 0.5f},
      {10.f, Rolloff::Linear, 0.f},       {50.f, Rolloff::Linear, 0.f},
  };
  for (const Case& c : cases) EXPECT_NEAR(DistanceGain(c.d, 1.f, 10.f, c.r), c.expected, 1e-5f) << c.d;
  // Nonsense settings never give NaN or more than full volume.
  for (float g : {DistanceGain(NAN, 1.f, 10.f, Rolloff::Linear), DistanceGain(3.f, -1.f, NAN, Rolloff::Logarithmic),
                  DistanceGain(3.f, 5.f, 1.f, Rolloff::Linear)}) {
    EXPECT_TRUE(std::isfinite(g));
    EXPECT_GE(g, 0.f);
    EXPECT_LE(g, 1.f);
  }
}

TEST(Spatial, PanFollowsWhereTheListenerFaces) {
  const Vec3 ear(0.f);
  const Quat facingForward(1.f, 0.f, 0.f, 0.f);       // looking down -Z, right is +X
  const Quat turnedAround = QuatFromYaw(180.f);
  EXPECT_NEAR(StereoPan(ear, facingForward, {3.f, 0.f, 0.f}), 1.f, 1e-5f);
  EXPECT_NEAR(StereoPan(ear, facingForward, {-3.f, 0.f, 0.f}), -1.f, 1e-5f);
  EXPECT_NEAR(StereoPan(ear, facingForward, {0.f, 0.f, -3.f}), 0.f, 1e-5f);
  EXPECT_NEAR(StereoPan(ear, turnedAround, {3.f, 0.f, 0.f}), -1.f, 1e-5f);
  EXPECT_FLOAT_EQ(StereoPan(ear, facingForward, ear), 0.f);

  const StereoGains centre = PanGains(0.f), right = PanGains(1.f), left = PanGains(-1.f);
  EXPECT_FLOAT_EQ(centre.left, 1.f);
  EXPECT_FLOAT_EQ(centre.right, 1.f);
  EXPECT_FLOAT_EQ(right.right, 1.f);
  EXPECT_LT(right.left, 0.3f);
  EXPECT_GT(right.left, 0.f);  // never quite silent in the far ear
  EXPECT_NEAR(left.right, right.left, 1e-6f);
}

// The same behaviour with no device at all and with SDL's (dummy) device.
class AudioBackends : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(NullAndSdl, AudioBackends, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Null" : "Sdl"; });

TEST_P(AudioBackends, OneShotPlaysForItsLengthThenEnds) {
  AudioWorld w(GetParam());
  EXPECT_EQ(w.audio->hasDevice(), !GetParam());
  AudioSource* s = w.Source();
  s->clip = Tone("blip", 0.25f);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  ASSERT_EQ(w.audio->Voices().size(), 1u);
  EXPECT_EQ(w.audio->Voices()[0].clip->name(), "blip");
  Advance(w.world, 0.2f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.2f - kDt, 1e-4f);  // not advanced in the frame it started
  Advance(w.world, 0.1f);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(w.audio->ActiveVoiceCount(), 0);
}

TEST_P(AudioBackends, LoopedSourcePausesAndResumesWhereItWas) {
  AudioWorld w(GetParam());
  AudioSource* walk = w.Source("Walk");
  walk->clip = Tone("steps", 0.5f);
  walk->loop = true;
  walk->Play();
  Advance(w.world, 0.75f);  // past the end: it wrapped around
  EXPECT_TRUE(walk->isPlaying());
  const float before = walk->time();
  EXPECT_GT(before, 0.2f);
  EXPECT_LT(before, 0.3f);

  walk->Pause();
  EXPECT_FALSE(walk->isPlaying());
  EXPECT_TRUE(walk->isPaused());
  Advance(w.world, 2.f);
  EXPECT_FLOAT_EQ(walk->time(), before);
  EXPECT_EQ(w.audio->ActiveVoiceCount(), 1);

  walk->UnPause();
  EXPECT_TRUE(walk->isPlaying());
  Advance(w.world, 0.1f);
  EXPECT_NEAR(walk->time(), before + 0.1f, 1e-3f);
  walk->Stop();
  EXPECT_FALSE(walk->isPlaying());
  EXPECT_FALSE(walk->isPaused());
  walk->UnPause();  // nothing to resume
  EXPECT_FALSE(walk->isPlaying());
}

TEST_P(AudioBackends, WholeOutputPauseHoldsEverySound) {
  AudioWorld w(GetParam());
  AudioSource* s = w.Source();
  s->clip = Tone("t", 1.f);
  s->Play();
  Advance(w.world, 0.2f);
  const float at = s->time();
  w.audio->SetPaused(true);
  Advance(w.world, 1.f);
  EXPECT_FLOAT_EQ(s->time(), at);
  w.audio->SetPaused(false);
  Advance(w.world, 0.5f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), at + 0.5f, 1e-3f);
}

TEST(AudioSystem, WithoutADeviceTheGameGoesOnSilently) {
  // No usable sound driver, the way a machine without a sound card fails.
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    World world;
    auto* audio = world.AddSystem<AudioSystem>();
    EXPECT_FALSE(audio->hasDevice());
    EXPECT_STREQ(audio->backendName(), "null");
    EXPECT_FALSE(audio->deviceError().empty());
    auto* s = world.CreateObject("s")->AddComponent<AudioSource>();
    s->clip = Tone("t", 0.5f);
    s->volume = 0.5f;
    s->Play();
    world.Step(kDt);
    ASSERT_EQ(audio->Voices().size(), 1u);
    EXPECT_FLOAT_EQ(audio->Voices()[0].gain, 0.5f);
    EXPECT_TRUE(s->isPlaying());
  }
  if (old)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioSystem, GainIsVolumeTimesMuteTimesListenerVolume) {
  AudioWorld w;
  AudioSource* s = w.Source();
  s->clip = Tone("t", 2.f);
  s->volume = 0.5f;
  s->Play();
  w.world.Step(kDt);
  EXPECT_FLOAT_EQ(s->voice().gain, 0.5f);
  w.ears->volume = 0.5f;
  w.world.Step(kDt);
  EXPECT_FLOAT_EQ(s->voice().gain, 0.25f);
  s->mute = true;
  w.world.Step(kDt);
  EXPECT_FLOAT_EQ(s->voice().gain, 0.f);
  EXPECT_TRUE(s->isPlaying());  // muted sounds go on
  s->mute = false;
  s->volume = 7.f;  // out of range: full
  w.world.Step(kDt);
  EXPECT_FLOAT_EQ(s->voice().gain, 0.5f);
}

TEST(AudioSystem, PlacedSoundFollowsTheListenerAndItsObject) {
  AudioWorld w;
  AudioSource* s = w.Source("Placed");
  s->clip = Tone("t", 5.f);
  s->spatial = true;
  s->minDistance = 1.f;
  s->maxDistance = 50.f;
  s->transform().localPosition = {2.f, 0.f, 0.f};  // to the listener's right
  s->Play();
  w.world.Step(kDt);
  VoiceInfo v = s->voice();
  EXPECT_NEAR(v.gain, 0.5f, 1e-4f);
  EXPECT_GT(v.right, v.left);

  w.ears->transform().localRotation = QuatFromYaw(180.f);  // turn around: now on the left
  w.world.Step(kDt);
  v = s->voice();
  EXPECT_GT(v.left, v.right);

  w.ears->transform().localPosition = {-2.f, 0.f, 0.f};  // step away: quieter
  w.world.Step(kDt);
  EXPECT_NEAR(s->voice().gain, 0.25f, 1e-4f);

  // A placed sound under a moving object goes with it.
  GameObject* cart = w.world.CreateObject("Cart");
  s->transform().SetParent(&cart->transform, false);
  s->transform().localPosition = Vec3(0.f);
  cart->transform.localPosition = {-2.f, 0.f, -1.f};  // one step ahead of the listener
  w.world.Step(kDt);
  EXPECT_NEAR(s->voice().gain, 1.f, 1e-4f);
  EXPECT_NEAR(s->voice().left, s->voice().right, 1e-4f);

  s->spatial = false;  // flat: heard in full wherever it is
  cart->transform.localPosition = {100.f, 0.f, 0.f};
  w.world.Step(kDt);
  EXPECT_FLOAT_EQ(s->voice().gain, 1.f);
}

TEST(AudioSystem, OneShotsOverlapAndObeyTheirSource) {
  AudioWorld w;
  AudioSource* flat = w.Source("Flat");
  auto click = Tone("click", 0.1f);
  flat->PlayOneShot(click);
  flat->PlayOneShot(click, 0.5f);
  flat->PlayOneShot(Tone("long", 1.f));
  EXPECT_EQ(flat->voiceCount(), 3);
  EXPECT_FALSE(flat->isPlaying());  // one-shots are not the source's own clip
  flat->mute = true;
  w.world.Step(kDt);
  for (const VoiceInfo& v : w.audio->Voices()) EXPECT_FLOAT_EQ(v.gain, 0.f);
  Advance(w.world, 0.2f);
  EXPECT_EQ(flat->voiceCount(), 1);  // the clicks ended, the long one goes on
  flat->Stop();
  EXPECT_EQ(flat->voiceCount(), 0);
}

TEST(AudioSystem, BusyVoicesGiveWayOldestFirstButLoopsNever) {
  AudioWorld w(true, 3);
  AudioSource* music = w.Source("Music");
  music->clip = Tone("music", 3.f);
  music->loop = true;
  music->Play();
  AudioSource* fx = w.Source("Fx");
  fx->PlayOneShot(Tone("a", 1.f));
  w.world.Step(kDt);
  fx->PlayOneShot(Tone("b", 1.f));
  fx->PlayOneShot(Tone("c", 1.f));  // no free voice: "a" gives way
  std::vector<std::string> names;
  for (const VoiceInfo& v : w.audio->Voices()) names.push_back(v.clip->name());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"b", "c", "music"}));

  // Only loops left: a new sound is dropped rather than cutting one.
  AudioSource* walk = w.Source("Walk");
  walk->loop = true;
  walk->clip = Tone("walk", 1.f);
  fx->Stop();
  walk->Play();
  AudioSource* third = w.Source("Third");
  third->loop = true;
  third->clip = Tone("hum", 1.f);
  third->Play();
  fx->PlayOneShot(Tone("d", 1.f));
  EXPECT_EQ(fx->voiceCount(), 0);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(walk->isPlaying());
}

TEST(AudioSystem, DisabledOrPooledSourcesGoQuiet) {
  AudioWorld w;
  auto clip = Tone("t", 2.f);
  const Prefab placed{"PlacedSound", [](GameObject& go) {
                        auto* s = go.AddComponent<AudioSource>();
                        s->spatial = true;
                      }};
  GameObject* a = w.world.pool().Spawn(placed, {1.f, 0.f, 0.f}, Quat(1.f, 0.f, 0.f, 0.f));
  a->GetComponent<AudioSource>()->PlayOneShot(clip);
  EXPECT_EQ(w.audio->ActiveVoiceCount(), 1);
  w.world.pool().Return(a, 0.5f);
  Advance(w.world, 0.4f);
  EXPECT_EQ(w.audio->ActiveVoiceCount(), 1);
  Advance(w.world, 0.2f);
  EXPECT_EQ(w.audio->ActiveVoiceCount(), 0);

  // An inactive source cannot start; destroying a playing one stops it.
  GameObject* b = w.world.CreateObject("b");
  auto* s = b->AddComponent<AudioSource>();
  s->clip = clip;
  b->SetActive(false);
  s->Play();
  EXPECT_EQ(w.audio->ActiveVoiceCount(), 0);
  b->SetActive(true);
  s->Play();
  EXPECT_EQ(w.audio->ActiveVoiceCount(), 1);
  w.world.Destroy(b);
  EXPECT_EQ(w.audio->ActiveVoiceCount(), 0);
}

TEST(AudioSystem, NothingPlaysWithoutAClipOrASystem) {
  AudioWorld w;
  AudioSource* s = w.Source();
  s->Play();  // no clip
  s->PlayOneShot(nullptr);
  s->clip = AudioClip::FromFloat("empty", std::vector<float>{}, 1, 44100);
  s->loop = true;
  s->Play();
  w.world.Step(kDt);
  EXPECT_EQ(w.audio->ActiveVoiceCount(), 0);

  World bare;  // no audio system at all
  auto* lone = bare.CreateObject("lone")->AddComponent<AudioSource>();
  lone->clip = Tone("t", 1.f);
  lone->Play();
  lone->Pause();
  bare.Step(kDt);
  EXPECT_FALSE(lone->isPlaying());
  EXPECT_EQ(lone->voiceCount(), 0);
}

TEST(MusicPlayer, FadeReachesItsVolumeOnTime) {
  AudioWorld w;
  auto* music = w.world.CreateObject("Music")->AddComponent<MusicPlayer>();
  music->SetTracks({Tone("one", 3.f), Tone("two", 3.f)});
  music->SetVolume(0.8f);
  ASSERT_TRUE(music->Play(0));
  bool done = false;
  music->FadeTo(0.f, 1.f, [&] { done = true; });
  Advance(w.world, 0.5f);
  EXPECT_NEAR(music->volume(), 0.4f, 0.02f);
  EXPECT_TRUE(music->isFading());
  Advance(w.world, 0.5f - kDt);
  EXPECT_FALSE(done);
  Advance(w.world, 2 * kDt);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(music->volume(), 0.f);
  EXPECT_FALSE(music->isFading());
  w.world.Step(kDt);
  EXPECT_FLOAT_EQ(music->source().voice().gain, 0.f);

  // Sped-up game time speeds the fade up too.
  w.world.time().timeScale = 2.f;
  music->FadeTo(1.f, 1.f);
  Advance(w.world, 0.5f + kDt);
  EXPECT_FLOAT_EQ(music->volume(), 1.f);
}

TEST(MusicPlayer, ChangeTrackFadesOutThenInOnTheNewTrack) {
  AudioWorld w;
  auto* music = w.world.CreateObject("Music")->AddComponent<MusicPlayer>();
  music->SetTracks({Tone("one", 3.f), Tone("two", 3.f), Tone("three", 3.f)});
  music->SetVolume(0.6f);
  music->Play(0);
  ASSERT_TRUE(music->ChangeTrack(2, 1.f, 1.f, 0.6f));
  EXPECT_EQ(music->currentIndex(), 2);
  Advance(w.world, 0.9f);
  EXPECT_EQ(music->source().clip->name(), "one");  // still fading out the old one
  Advance(w.world, 0.2f);
  EXPECT_EQ(music->source().clip->name(), "three");
  EXPECT_TRUE(music->isPlaying());
  EXPECT_LT(music->volume(), 0.15f);
  Advance(w.world, 1.f);
  EXPECT_FLOAT_EQ(music->volume(), 0.6f);

  // A second change during a fade replaces the first.
  music->ChangeTrack(0, 1.f, 1.f, 0.6f);
  Advance(w.world, 0.5f);
  music->ChangeTrack(1, 1.f, 1.f, 0.6f);
  Advance(w.world, 2.2f);
  EXPECT_EQ(music->source().clip->name(), "two");
  EXPECT_FLOAT_EQ(music->volume(), 0.6f);
}

TEST(MusicPlayer, TrackChoicesStayInsideTheList) {
  AudioWorld w;
  auto* music = w.world.CreateObject("Music")->AddComponent<MusicPlayer>();
  EXPECT_FALSE(music->Play(0));  // no tracks yet
  EXPECT_FALSE(music->PlayNext());
  EXPECT_FALSE(music->ChangeTrack(0, 1.f, 1.f, 1.f));
  music->SetTracks({Tone("one", 3.f), Tone("two", 3.f)});
  EXPECT_FALSE(music->Play(2));
  EXPECT_FALSE(music->Play(-1));
  EXPECT_EQ(music->currentIndex(), -1);
  EXPECT_TRUE(music->PlayNext());
  EXPECT_EQ(music->currentIndex(), 0);
  music->PlayNext();
  EXPECT_EQ(music->currentIndex(), 1);
  music->PlayNext();  // wraps
  EXPECT_EQ(music->currentIndex(), 0);
  EXPECT_TRUE(music->source().loop);
  music->SetMute(true);
  w.world.Step(kDt);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->source().voice().gain, 0.f);
}

namespace {

// A track made on first use that cannot finish before `gate` opens (or five seconds pass), so a
// frame that waited for it would show; `made` counts its makings.
std::shared_ptr<AudioClip> GatedTrack(std::shared_ptr<std::atomic<bool>> gate, std::shared_ptr<std::atomic<int>> made) {
  struct Maker : AudioClip::Maker {
    std::shared_ptr<std::atomic<bool>> gate;
    std::shared_ptr<std::atomic<int>> made;
    bool Step() override {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!gate->load() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return true;
    }
    std::vector<float> Finish() override {
      ++*made;
      return std::vector<float>(2 * 44100 * 3, 0.1f);
    }
  };
  return AudioClip::DeferredInSteps("gated", 2, 44100, 44100 * 3, [=] {
    auto m = std::make_unique<Maker>();
    m->gate = gate;
    m->made = made;
    return m;
  });
}

// Steps frames until `done` holds, for at most five seconds of real time.
template <class Done>
bool StepUntil(World& w, Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < until) {
    w.Step(kDt);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

}  // namespace

TEST(MusicPlayer, ATrackMadeOnFirstUseIsMadeOffTheFrameWhileTheOldOneFadesOut) {
  AudioWorld w(false);
  if (!w.audio->hasDevice()) GTEST_SKIP() << "SDL's dummy audio driver did not open: " << w.audio->deviceError();
  auto gate = std::make_shared<std::atomic<bool>>(false);
  auto made = std::make_shared<std::atomic<int>>(0);
  auto gated = GatedTrack(gate, made);
  auto* music = w.world.CreateObject("Music")->AddComponent<MusicPlayer>();
  music->SetTracks({Tone("one", 3.f), gated});
  music->Play(0);
  EXPECT_FALSE(gated->loaded());
  music->ChangeTrack(1, 0.5f, 0.5f, 1.f);
  EXPECT_TRUE(music->isPreparing());

  // The frames go on while the track is being made, past the fade-out: the new voice waits for it.
  const auto t0 = std::chrono::steady_clock::now();
  Advance(w.world, 1.f);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));  // nowhere near the gate's 5 s
  EXPECT_FALSE(gated->loaded());
  EXPECT_EQ(music->source().clip.get(), gated.get());
  EXPECT_TRUE(music->source().voice().waiting);
  EXPECT_TRUE(music->isPreparing());

  gate->store(true);
  ASSERT_TRUE(StepUntil(w.world, [&] { return !music->source().voice().waiting; }));
  EXPECT_TRUE(gated->loaded());
  EXPECT_FALSE(music->isPreparing());
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(*made, 1);
  EXPECT_EQ(gated->frames(), 44100u * 3);

  // Once another track plays, the made one gives its samples back and is made again when wanted.
  music->Play(0);
  Advance(w.world, kDt);
  EXPECT_FALSE(gated->loaded());
  EXPECT_TRUE(music->Play(1));
  ASSERT_TRUE(StepUntil(w.world, [&] { return !music->source().voice().waiting; }));
  EXPECT_EQ(*made, 2);
  EXPECT_TRUE(music->isPlaying());
}

TEST(MusicPlayer, WithoutASoundDeviceNoTrackIsMadeYetTheMusicGoesOn) {
  AudioWorld w;  // headless
  auto gate = std::make_shared<std::atomic<bool>>(true);
  auto made = std::make_shared<std::atomic<int>>(0);
  auto gated = GatedTrack(gate, made);
  auto* music = w.world.CreateObject("Music")->AddComponent<MusicPlayer>();
  music->SetTracks({Tone("one", 3.f), gated});
  music->Play(0);
  music->ChangeTrack(1, 0.5f, 0.5f, 1.f);
  EXPECT_FALSE(music->isPreparing());
  Advance(w.world, 2.f);
  // Everything a player or a script can see goes on as with a device: the track plays, on time.
  EXPECT_EQ(music->source().clip.get(), gated.get());
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(music->source().voice().waiting);
  EXPECT_NEAR(music->source().time(), 1.5f, 0.05f);
  EXPECT_FLOAT_EQ(music->volume(), 1.f);
  EXPECT_FALSE(gated->loaded());
  EXPECT_EQ(*made, 0);
}

TEST(AudioSystem, FindsAListenerMadeBeforeIt) {
  World world;
  GameObject* ears = world.CreateObject("Camera");
  ears->AddComponent<AudioListener>()->volume = 0.5f;
  ears->transform.localPosition = {10.f, 0.f, 0.f};
  auto* audio = world.AddSystem<AudioSystem>(AudioSettings{.headless = true});
  auto* s = world.CreateObject("s")->AddComponent<AudioSource>();
  s->clip = Tone("t", 1.f);
  s->spatial = true;
  s->transform().localPosition = {12.f, 0.f, 0.f};  // 2 m to the listener's right
  world.Start();
  s->Play();
  world.Step(kDt);
  ASSERT_NE(audio->listener(), nullptr);
  EXPECT_NEAR(s->voice().gain, 0.25f, 1e-4f);  // half for the distance, half for the listener's volume
  EXPECT_GT(s->voice().right, s->voice().left);
  ears->SetActive(false);  // no listener: heard from the origin at full volume
  world.Step(kDt);
  EXPECT_EQ(audio->listener(), nullptr);
  EXPECT_NEAR(s->voice().gain, 1.f / 12.f, 1e-4f);
}

// ---- Streamed clips ------------------------------------------------------------------------------

namespace {

// What the streams of a clip did, shared with the test.
struct StreamLog {
  std::atomic<int> opened{0};
  std::atomic<int> alive{0};
  std::atomic<std::size_t> rendered{0};  // frames, over every stream of the clip
};

// Frame f of a ramp clip of `frames` frames: a value that names the frame, left, and its negative, right.
std::int16_t Ramp(std::size_t f) { return static_cast<std::int16_t>(static_cast<int>(f % 20000) - 10000); }

// A stereo clip whose stream gives the ramp, wrapping at `frames`; opening it takes `openDelay`
// unless cancelled.
std::shared_ptr<AudioClip> RampClip(const char* name, std::size_t frames, std::shared_ptr<StreamLog> log,
                                    std::chrono::milliseconds openDelay = std::chrono::milliseconds(0)) {
  struct Ramping : AudioClip::Stream {
    std::shared_ptr<StreamLog> log;
    std::size_t frames = 0, at = 0;
    ~Ramping() override { --log->alive; }
    void Render(std::span<float> out) override {
      for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
        out[i] = static_cast<float>(Ramp(at)) / 32767.f;
        out[i + 1] = -out[i];
        at = (at + 1) % frames;
      }
      log->rendered += out.size() / 2;
    }
  };
  auto whole = [frames] {
    struct Whole : AudioClip::Maker {
      std::size_t frames;
      bool Step() override { return true; }
      std::vector<float> Finish() override {
        std::vector<float> s(2 * frames);
        for (std::size_t f = 0; f < frames; ++f) s[2 * f] = -(s[2 * f + 1] = static_cast<float>(Ramp(f)) / 32767.f);
        return s;
      }
    };
    auto m = std::make_unique<Whole>();
    m->frames = frames;
    return m;
  };
  return AudioClip::Streamed(name, 2, 44100, frames, whole,
                             [=](const std::atomic<bool>& cancel) -> std::unique_ptr<AudioClip::Stream> {
                               const auto until = std::chrono::steady_clock::now() + openDelay;
                               while (std::chrono::steady_clock::now() < until)
                                 if (cancel.load()) return nullptr;
                                 else std::this_thread::sleep_for(std::chrono::milliseconds(1));
                               ++log->opened;
                               ++log->alive;
                               auto s = std::make_unique<Ramping>();
                               s->log = log;
                               s->frames = frames;
                               return s;
                             });
}

// Reads `count` frames from the feed as they are made, checking each is the ramp's next frame.
::testing::AssertionResult ReadsTheRamp(audio_detail::StreamFeed& feed, std::size_t& read, std::size_t count,
                                        std::size_t frames, std::size_t capacity) {
  std::vector<std::int16_t> buf;
  const std::size_t chunks[] = {1000, 777, 4096, 1};  // odd sizes, across the worker's blocks
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (std::size_t n = 0, k = 0; n < count; ++k) {
    const std::size_t want = std::min(chunks[k % 4], count - n);
    while (feed.framesMade() - read < want) {
      if (std::chrono::steady_clock::now() > until) return ::testing::AssertionFailure() << "stalled at " << read;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (feed.framesMade() - read > capacity) return ::testing::AssertionFailure() << "ran over the ring at " << read;
    buf.assign(2 * want, 1);
    feed.Read(buf.data(), want);
    for (std::size_t i = 0; i < want; ++i) {
      const std::int16_t expect = Ramp((read + i) % frames);
      if (buf[2 * i] != expect || buf[2 * i + 1] != -expect)
        return ::testing::AssertionFailure() << "frame " << read + i << ": " << buf[2 * i] << " for " << expect;
    }
    read += want;
    n += want;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(StreamFeed, GivesTheStreamInOrderThroughABoundedRingAndWrapsALoop) {
  auto log = std::make_shared<StreamLog>();
  constexpr std::size_t kFrames = 30000, kCapacity = 8192;
  auto clip = RampClip("ramp", kFrames, log);
  std::size_t read = 0;
  {
    audio_detail::StreamFeed feed(*clip, kCapacity, 4096, true);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!feed.ready() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(feed.ready());
    // Two and a half times round the loop, the ring never holding more than its size.
    EXPECT_TRUE(ReadsTheRamp(feed, read, 75000, kFrames, kCapacity));
    EXPECT_LE(feed.heldBytes(), kCapacity * 4 + audio_detail::StreamFeed::kBlockFrames * 8);
    EXPECT_LE(log->rendered.load(), read + kCapacity);  // made ahead by no more than the ring
    EXPECT_EQ(feed.underrunFrames(), 0u);
    // Read faster than it is made, the device gets silence rather than waiting.
    std::vector<std::int16_t> buf(2 * 3 * kCapacity, 1);
    feed.Read(buf.data(), 3 * kCapacity);
    EXPECT_GT(feed.underrunFrames(), 0u);
    EXPECT_EQ(buf.back(), 0);
    EXPECT_EQ(log->alive, 1);
  }
  EXPECT_EQ(log->alive, 0);  // the worker let its stream go
  EXPECT_FALSE(clip->loaded());
}

TEST(StreamFeed, AClipThatDoesNotLoopEndsInSilenceAndASlowOpeningIsCancelled) {
  auto log = std::make_shared<StreamLog>();
  auto clip = RampClip("once", 5000, log);
  {
    audio_detail::StreamFeed feed(*clip, 8192, 8192, false);
    std::size_t read = 0;
    EXPECT_TRUE(ReadsTheRamp(feed, read, 5000, 5000, 8192));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!feed.ready() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(feed.ready());  // ended, short of its preroll
    EXPECT_EQ(feed.framesMade(), 5000u);
    std::vector<std::int16_t> buf(200, 1);
    feed.Read(buf.data(), 100);
    EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](std::int16_t v) { return v == 0; }));
    EXPECT_EQ(feed.underrunFrames(), 0u);  // the end is no underrun
  }
  // A stream that takes long to open (a song's plan) gives way at once when its voice goes.
  auto slowLog = std::make_shared<StreamLog>();
  auto slow = RampClip("slow", 5000, slowLog, std::chrono::milliseconds(20000));
  const auto t0 = std::chrono::steady_clock::now();
  {
    audio_detail::StreamFeed feed(*slow, 8192, 4096, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(feed.ready());
  }
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  EXPECT_EQ(slowLog->opened, 0);
}

TEST_P(AudioBackends, AStreamedClipPlaysWithoutEverBeingHeldWholeAndOnlyWithADevice) {
  AudioWorld w(GetParam());
  if (!GetParam() && !w.audio->hasDevice()) GTEST_SKIP() << "SDL's dummy audio driver did not open: " << w.audio->deviceError();
  auto log = std::make_shared<StreamLog>();
  auto track = RampClip("ten minutes", 44100 * 600, log);
  AudioSource* s = w.Source();
  s->clip = track;
  s->loop = true;
  s->Play();
  if (GetParam()) {
    // No device: nothing is made, yet the voice plays on time as with one.
    Advance(w.world, 1.f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 1.f - kDt, 0.02f);
    EXPECT_FALSE(s->voice().streamed);
    EXPECT_EQ(w.audio->streamsOpened(), 0);
    EXPECT_EQ(w.audio->streamedBytes(), 0u);
    EXPECT_EQ(log->opened, 0);
    EXPECT_FALSE(track->loaded());
    return;
  }
  EXPECT_TRUE(s->voice().streamed);
  EXPECT_EQ(w.audio->streamsOpened(), 1);
  // The device reads the ring as it plays: after three seconds more was made than the ring holds,
  // and what is held stays the ring's two seconds, never the ten minutes (106 MB).
  std::size_t mostHeld = 0;
  const auto t0 = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(3)) {
    w.world.Step(kDt);
    mostHeld = std::max(mostHeld, w.audio->streamedBytes());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GT(log->rendered.load(), 3u * 44100u);  // the ring's two seconds and at least one heard
  EXPECT_LE(mostHeld, 2u * 44100u * 4u + audio_detail::StreamFeed::kBlockFrames * 8u);
  EXPECT_FALSE(track->loaded());
  EXPECT_EQ(log->opened, 1);
  EXPECT_TRUE(s->isPlaying());
  // A held voice is not read: its ring is topped up, then nothing more is made (a device reading
  // on would need a block every 46 ms).
  s->Pause();
  w.world.Step(kDt);
  bool still = false;
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5); !still && std::chrono::steady_clock::now() < until;) {
    const std::size_t before = log->rendered.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    still = log->rendered.load() == before;
  }
  EXPECT_TRUE(still);
  s->UnPause();
  s->Stop();
  EXPECT_EQ(w.audio->streamedBytes(), 0u);
  // Stopping the voice ends its stream: the worker lets it go without the frame waiting for it.
  EXPECT_TRUE(StepUntil(w.world, [&] { return log->alive == 0; }));
}

TEST(MusicPlayer, ATrackChangeMidStreamStartsTheNewTrackFreshAndLetsTheOldOneGo) {
  AudioWorld w(false);
  if (!w.audio->hasDevice()) GTEST_SKIP() << "SDL's dummy audio driver did not open: " << w.audio->deviceError();
  auto logA = std::make_shared<StreamLog>();
  auto logB = std::make_shared<StreamLog>();
  auto* music = w.world.CreateObject("Music")->AddComponent<MusicPlayer>();
  music->SetTracks({RampClip("A", 44100 * 90, logA), RampClip("B", 44100 * 80, logB, std::chrono::milliseconds(200))});
  ASSERT_TRUE(music->Play(0));
  ASSERT_TRUE(StepUntil(w.world, [&] { return !music->source().voice().waiting; }));
  Advance(w.world, 0.5f);

  music->ChangeTrack(1, 1.f, 0.5f, 1.f);
  EXPECT_TRUE(music->isPreparing());
  Advance(w.world, 0.5f);  // half way through the fade-out: B is being made ahead, A still plays
  EXPECT_EQ(music->source().clip->name(), "A");
  EXPECT_EQ(logA->alive, 1);
  ASSERT_TRUE(StepUntil(w.world, [&] { return music->source().clip->name() == "B" && !music->source().voice().waiting; }));
  EXPECT_TRUE(music->source().voice().streamed);
  EXPECT_EQ(logB->opened, 1);  // the stream made ahead is the one that plays
  EXPECT_TRUE(StepUntil(w.world, [&] { return logA->alive == 0; }));  // the old track's stream goes with its voice
  EXPECT_FALSE(music->isPreparing());

  // Back to A: a stream of its own from its start, and B's goes.
  music->ChangeTrack(0, 0.2f, 0.2f, 1.f);
  ASSERT_TRUE(StepUntil(w.world, [&] { return music->source().clip->name() == "A" && !music->source().voice().waiting; }));
  EXPECT_EQ(logA->opened, 2);
  EXPECT_TRUE(StepUntil(w.world, [&] { return logB->alive == 0; }));
  // Two changes in a row: the track prepared first and never played is let go too.
  music->ChangeTrack(1, 1.f, 0.2f, 1.f);
  Advance(w.world, 0.3f);
  music->ChangeTrack(0, 0.2f, 0.2f, 1.f);
  ASSERT_TRUE(StepUntil(w.world, [&] { return !music->isFading() && !music->source().voice().waiting; }));
  EXPECT_EQ(music->source().clip->name(), "A");
  EXPECT_EQ(w.audio->streamsOpened(), 5);  // A, B, A, B (let go), A
  EXPECT_TRUE(StepUntil(w.world, [&] { return logB->alive == 0 && logA->alive == 1; }));
}

TEST(MusicPlayer, WithoutASoundDeviceATrackChangeMakesNoStream) {
  AudioWorld w;  // headless
  auto log = std::make_shared<StreamLog>();
  auto* music = w.world.CreateObject("Music")->AddComponent<MusicPlayer>();
  music->SetTracks({RampClip("A", 44100 * 90, log), RampClip("B", 44100 * 80, log)});
  music->Play(0);
  music->ChangeTrack(1, 0.5f, 0.5f, 1.f);
  EXPECT_FALSE(music->isPreparing());
  Advance(w.world, 2.f);
  EXPECT_EQ(music->source().clip->name(), "B");
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(log->opened, 0);
  EXPECT_EQ(w.audio->streamsOpened(), 0);
}
