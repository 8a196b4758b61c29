#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "content/sound/AudioName.h"
#include "content/sound/Effects.h"
#include "content/sound/Music.h"
#include "content/sound/Sequencer.h"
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

TEST(SoundBank, NothingIsMadeUntilADeviceNeedsIt) {
  const SoundBank bank;
  for (const auto& clip : bank.Effects()) EXPECT_FALSE(clip->loaded()) << clip->name();
  EXPECT_FALSE(bank.WalkLoop()->loaded());
  for (const auto& track : bank.MusicTracks()) {
    EXPECT_TRUE(track->streamed()) << track->name();
    EXPECT_FALSE(track->loaded()) << track->name();
  }
  // The lengths are known without making anything, and are exactly what making gives.
  for (int rate : {44100, 22050}) {
    for (int i = 0; i < kAudioNameCount; ++i) {
      const auto name = static_cast<AudioName>(i);
      EXPECT_EQ(synth::MakeEffect(name, rate).size(), synth::EffectFrames(name, rate)) << AudioNameText(name) << " at " << rate;
    }
    EXPECT_EQ(synth::MakeWalkLoop(rate).size(), synth::WalkLoopFrames(rate)) << rate;
  }
}

namespace {

// Plays `stream` for `count` frames in pieces of uneven sizes (never the stream's own block) and
// compares each frame with the loop made whole, going round it as a loop plays.
::testing::AssertionResult StreamMatches(synth::LoopStream& stream, const std::vector<float>& whole, std::size_t count,
                                         std::size_t& played, std::size_t& mostHeld) {
  const std::size_t frames = whole.size() / 2;
  const std::size_t pieces[] = {1000, 4097, 333, 8191};
  std::vector<float> buf;
  for (std::size_t n = 0, k = 0; n < count; ++k) {
    const std::size_t want = std::min(pieces[k % 4], count - n);
    buf.assign(2 * want, 9.f);
    stream.Render(buf);
    mostHeld = std::max(mostHeld, stream.heldBytes());
    for (std::size_t i = 0; i < want; ++i) {
      const std::size_t f = (played + i) % frames;
      if (buf[2 * i] != whole[2 * f] || buf[2 * i + 1] != whole[2 * f + 1])
        return ::testing::AssertionFailure() << "frame " << f << " (played " << played + i << "): " << buf[2 * i] << ", "
                                             << buf[2 * i + 1] << " for " << whole[2 * f] << ", " << whole[2 * f + 1];
    }
    played += want;
    n += want;
    if (stream.position() != played % frames) return ::testing::AssertionFailure() << "position at " << played;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(MusicStream, EverySongStreamedIsTheWholeLoopSampleForSampleAndGoesRoundItsSeam) {
  for (const synth::Song& song : synth::ShopSongs()) {
    SCOPED_TRACE(song.name);
    const std::vector<float> whole = synth::RenderLoop(song, 44100);
    const auto plan = synth::PlanLoop(song, 44100);
    ASSERT_TRUE(plan);
    synth::LoopStream stream(plan);
    ASSERT_EQ(stream.frames(), whole.size() / 2);
    std::size_t played = 0, mostHeld = 0;
    // The whole loop and two seconds of its second time round.
    EXPECT_TRUE(StreamMatches(stream, whole, stream.frames() + 2 * 44100, played, mostHeld));
    // Held: a bounded set of notes and a few blocks, under half of the loop made whole (16-bit).
    EXPECT_LT(mostHeld, whole.size() * sizeof(std::int16_t) / 2);
  }
}

TEST(MusicStream, ATightNoteBudgetRendersNotesAgainButGivesTheSameSamples) {
  // The evening song swings and rings longest (the most notes sounding at once).
  const auto songs = synth::ShopSongs();
  const synth::Song& song = songs[3];
  const std::vector<float> whole = synth::RenderLoop(song, 44100);
  const auto plan = synth::PlanLoop(song, 44100);
  synth::LoopStream roomy(plan);
  synth::LoopStream tight(plan, 1u << 16);
  std::size_t played = 0, mostHeld = 0, roomyPlayed = 0, roomyHeld = 0;
  // A stretch from the start and one across the seam (the loop's last seconds into its first).
  EXPECT_TRUE(StreamMatches(tight, whole, 6 * 44100, played, mostHeld));
  EXPECT_TRUE(StreamMatches(roomy, whole, 6 * 44100, roomyPlayed, roomyHeld));
  std::vector<float> skip(2 * (tight.frames() - played - 3 * 44100));
  tight.Render(skip);
  played += skip.size() / 2;
  EXPECT_TRUE(StreamMatches(tight, whole, 6 * 44100, played, mostHeld));
  EXPECT_GT(tight.notesRendered(), roomy.notesRendered());
  EXPECT_LT(mostHeld, whole.size() * sizeof(std::int16_t) / 2);
}

TEST(MusicStream, ACancelledPlanGivesNothing) {
  const auto songs = synth::ShopSongs();
  std::atomic<bool> cancel{true};
  EXPECT_EQ(synth::PlanLoop(songs[0], 44100, 0.85f, &cancel), nullptr);
}
