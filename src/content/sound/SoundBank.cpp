#include "content/sound/SoundBank.h"

#include <algorithm>
#include <mutex>

#include "content/sound/Effects.h"
#include "content/sound/Music.h"
#include "content/sound/Sequencer.h"
#include "platform/audio/AudioClip.h"

namespace tb {

namespace {

class SongMaker final : public AudioClip::Maker {
 public:
  SongMaker(const synth::Song& song, int rate) : renderer_(song, rate) {}
  bool Step() override { return renderer_.Step(); }
  std::vector<float> Finish() override { return renderer_.Finish(); }

 private:
  synth::LoopRenderer renderer_;
};

// A song as the radio plays it: its plan worked out the first time it is streamed, then shared.
struct SongSource {
  synth::Song song;
  int rate;
  std::mutex mutex;
  std::shared_ptr<const synth::LoopPlan> plan;

  std::shared_ptr<const synth::LoopPlan> Plan(const std::atomic<bool>& cancel) {
    {
      std::lock_guard lock(mutex);
      if (plan) return plan;
    }
    auto made = synth::PlanLoop(song, rate, 0.85f, &cancel);
    std::lock_guard lock(mutex);
    if (made && !plan) plan = std::move(made);
    return plan;
  }
};

class SongStream final : public AudioClip::Stream {
 public:
  explicit SongStream(std::shared_ptr<const synth::LoopPlan> plan) : stream_(std::move(plan)) {}
  void Render(std::span<float> out) override { stream_.Render(out); }
  std::size_t heldBytes() const override { return stream_.heldBytes(); }

 private:
  synth::LoopStream stream_;
};

}  // namespace

SoundBank::SoundBank(int sampleRate) : rate_(std::clamp(sampleRate, 8000, 96000)) {
  // Nothing is made here: an effect is made the first time it is needed (never without a sound
  // device), and a track is streamed as it plays.
  const int rate = rate_;
  for (int i = 0; i < kAudioNameCount; ++i) {
    const auto name = static_cast<AudioName>(i);
    effects_.push_back(AudioClip::Deferred(AudioNameText(name), 1, rate, synth::EffectFrames(name, rate),
                                           [name, rate] { return synth::MakeEffect(name, rate); }));
  }
  walk_ = AudioClip::Deferred("Footsteps", 1, rate, synth::WalkLoopFrames(rate), [rate] { return synth::MakeWalkLoop(rate); });
  silent_ = AudioClip::FromFloat("Silence", std::vector<float>(static_cast<std::size_t>(rate_ / 20), 0.f), 1, rate_);
  // A track played by a device is streamed block by block and never held whole; asked for its
  // samples (a test, a device of another layout) it is made whole, in slices.
  for (synth::Song& song : synth::ShopSongs()) {
    const std::size_t frames = synth::LoopFrames(song, rate_);
    auto source = std::make_shared<SongSource>();
    source->song = std::move(song);
    source->rate = rate;
    music_.push_back(AudioClip::Streamed(
        source->song.name, 2, rate, frames, [source] { return std::make_unique<SongMaker>(source->song, source->rate); },
        [source](const std::atomic<bool>& cancel) -> std::unique_ptr<AudioClip::Stream> {
          auto plan = source->Plan(cancel);
          if (!plan) return nullptr;
          return std::make_unique<SongStream>(std::move(plan));
        }));
  }
}

const std::shared_ptr<const AudioClip>& SoundBank::Effect(AudioName name) const {
  const int i = static_cast<int>(name);
  return i >= 0 && i < static_cast<int>(effects_.size()) ? effects_[static_cast<std::size_t>(i)] : silent_;
}

}  // namespace tb
