#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/sound/AudioName.h"
#include "content/sound/SoundBank.h"
#include "platform/audio/AudioClip.h"

using namespace tb;

namespace {

float Rms(const AudioClip& clip) {
  double sum = 0.0;
  const auto s = clip.samples();
  for (std::int16_t v : s) sum += (v / 32767.0) * (v / 32767.0);
  return s.empty() ? 0.f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// The jump from the loop's last frame back to its first, against the jumps inside it: a seam that
// clicks stands out far beyond them.
struct Seam {
  float jump = 0.f;
  float typical = 0.f;  // the 99th percentile of frame-to-frame steps
};
Seam MeasureSeam(const AudioClip& clip, int channel) {
  const std::size_t n = clip.frames();
  std::vector<float> steps;
  steps.reserve(n);
  for (std::size_t i = 1; i < n; ++i) steps.push_back(std::abs(clip.Sample(i, channel) - clip.Sample(i - 1, channel)));
  std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
  return {std::abs(clip.Sample(0, channel) - clip.Sample(n - 1, channel)), steps[steps.size() * 99 / 100]};
}

}  // namespace

TEST(SoundBank, HasTheFourteenEffectsInTableOrder) {
  const SoundBank bank;
  ASSERT_EQ(bank.Effects().size(), static_cast<std::size_t>(kAudioNameCount));
  const char* names[] = {"ButtonClick", "Interact", "PlaceObject", "PlaceProduct", "Pop", "Purchase", "Error",
                         "Cash", "Coin", "CheckoutBell", "ScanProduct", "TakeMoney", "GiveMoney", "Objective"};
  for (int i = 0; i < kAudioNameCount; ++i) {
    const auto name = static_cast<AudioName>(i);
    EXPECT_STREQ(AudioNameText(name), names[i]);
    EXPECT_EQ(bank.Effect(name)->name(), names[i]);
    EXPECT_EQ(bank.Effect(name), bank.Effects()[static_cast<std::size_t>(i)]);
  }
  // A number outside the list gets silence, not a crash.
  EXPECT_STREQ(AudioNameText(static_cast<AudioName>(14)), "");
  EXPECT_FLOAT_EQ(bank.Effect(static_cast<AudioName>(99))->Peak(), 0.f);
  EXPECT_FLOAT_EQ(bank.Effect(static_cast<AudioName>(-1))->Peak(), 0.f);
}

TEST(SoundBank, EffectsAreAudibleShortAndClickFree) {
  const SoundBank bank;
  std::set<std::vector<std::int16_t>> distinct;
  for (const auto& clip : bank.Effects()) {
    SCOPED_TRACE(clip->name());
    EXPECT_GT(clip->Peak(), 0.4f);
    EXPECT_LE(clip->Peak(), 0.9f);
    EXPECT_GT(Rms(*clip), 0.01f);
    EXPECT_GE(clip->length(), 0.04f);
    EXPECT_LE(clip->length(), 1.5f);
    EXPECT_LT(std::abs(clip->Sample(0, 0)), 0.01f);
    EXPECT_LT(std::abs(clip->Sample(clip->frames() - 1, 0)), 0.01f);
    distinct.emplace(clip->samples().begin(), clip->samples().end());
  }
  EXPECT_EQ(distinct.size(), bank.Effects().size());  // fourteen different sounds
}

TEST(SoundBank, WalkingLoopIsSeamless) {
  const SoundBank bank;
  const AudioClip& walk = *bank.WalkLoop();
  EXPECT_GT(walk.Peak(), 0.3f);
  EXPECT_GE(walk.length(), 1.f);
  EXPECT_LE(walk.length(), 4.f);
  const Seam seam = MeasureSeam(walk, 0);
  EXPECT_LE(seam.jump, std::max(0.002f, seam.typical));
}

TEST(SoundBank, MusicIsMadeOnlyWhenFirstPlayed) {
  const SoundBank bank;
  ASSERT_GE(bank.MusicTrackCount(), 4);
  for (const auto& track : bank.MusicTracks()) EXPECT_FALSE(track->loaded()) << track->name();
  EXPECT_GE(bank.MusicTracks()[0]->length(), 60.f);  // known before it is made
}

TEST(SoundBank, MusicTracksAreLongDistinctSeamlessLoops) {
  const SoundBank bank;
  std::set<std::string> names;
  std::set<std::size_t> lengths;
  for (const auto& track : bank.MusicTracks()) {
    SCOPED_TRACE(track->name());
    names.insert(track->name());
    lengths.insert(track->frames());
    EXPECT_EQ(track->channels(), 2);
    EXPECT_GE(track->length(), 60.f);
    EXPECT_GT(track->Peak(), 0.6f);
    EXPECT_LE(track->Peak(), 0.9f);
    const float rms = Rms(*track);
    EXPECT_GT(rms, 0.05f);
    EXPECT_LT(rms, 0.4f);
    for (int ch = 0; ch < 2; ++ch) {
      const Seam seam = MeasureSeam(*track, ch);
      EXPECT_LE(seam.jump, seam.typical) << "channel " << ch;
      EXPECT_LT(seam.jump, 0.05f) << "channel " << ch;
    }
    // Sound all the way through: no second of the loop is silent.
    for (std::size_t start = 0; start + 44100 <= track->frames(); start += 44100) {
      float peak = 0.f;
      for (std::size_t i = start; i < start + 44100; i += 7) peak = std::max(peak, std::abs(track->Sample(i, 0)));
      EXPECT_GT(peak, 0.05f) << "silent at " << start / 44100 << " s";
    }
  }
  EXPECT_EQ(names.size(), bank.MusicTracks().size());
  EXPECT_EQ(lengths.size(), bank.MusicTracks().size());  // different tempi and lengths
}

TEST(SoundBank, SameSoundsEveryStart) {
  const SoundBank a, b;
  for (int i = 0; i < kAudioNameCount; ++i) {
    const auto sa = a.Effects()[static_cast<std::size_t>(i)]->samples();
    const auto sb = b.Effects()[static_cast<std::size_t>(i)]->samples();
    EXPECT_TRUE(std::equal(sa.begin(), sa.end(), sb.begin(), sb.end())) << i;
  }
  // A lower rate gives the same lengths.
  const SoundBank low(22050);
  EXPECT_NEAR(low.Effect(AudioName::CheckoutBell)->length(), a.Effect(AudioName::CheckoutBell)->length(), 1e-3f);
  EXPECT_NEAR(low.MusicTracks()[1]->length(), a.MusicTracks()[1]->length(), 1e-3f);
}
