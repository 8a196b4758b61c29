#include "content/sound/SoundBank.h"

#include <algorithm>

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

}  // namespace

SoundBank::SoundBank(int sampleRate) : rate_(std::clamp(sampleRate, 8000, 96000)) {
  for (int i = 0; i < kAudioNameCount; ++i) {
    const auto name = static_cast<AudioName>(i);
    effects_.push_back(AudioClip::FromFloat(AudioNameText(name), synth::MakeEffect(name, rate_), 1, rate_));
  }
  walk_ = AudioClip::FromFloat("Footsteps", synth::MakeWalkLoop(rate_), 1, rate_);
  silent_ = AudioClip::FromFloat("Silence", std::vector<float>(static_cast<std::size_t>(rate_ / 20), 0.f), 1, rate_);
  // A track takes a good part of a second to make: it is made when it is first wanted, a slice per
  // frame while the music player fades out the track before it.
  for (synth::Song& song : synth::ShopSongs()) {
    const std::size_t frames = synth::LoopFrames(song, rate_);
    const int rate = rate_;
    auto shared = std::make_shared<const synth::Song>(std::move(song));
    music_.push_back(AudioClip::DeferredInSteps(shared->name, 2, rate, frames, [shared, rate] {
      return std::make_unique<SongMaker>(*shared, rate);
    }));
  }
}

const std::shared_ptr<const AudioClip>& SoundBank::Effect(AudioName name) const {
  const int i = static_cast<int>(name);
  return i >= 0 && i < static_cast<int>(effects_.size()) ? effects_[static_cast<std::size_t>(i)] : silent_;
}

}  // namespace tb
