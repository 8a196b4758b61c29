// SoundBank: every sound of the game, synthesised here rather than loaded.
//
//   SoundBank bank;                                   // nothing is made yet
//   source->PlayOneShot(bank.Effect(AudioName::Pop));  // made the first time a device needs it
//   music->SetTracks(bank.MusicTracks());             // streamed as a device plays them
//
// Effects() is indexed by AudioName value (the effect table); MusicTracks() are the radio's tracks,
// each a seamless loop of a minute or more. The clips are shared and never change.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/sound/AudioName.h"

namespace tb {

class AudioClip;

class SoundBank {
 public:
  explicit SoundBank(int sampleRate = 44100);

  // The effect, or a silent clip for a value outside AudioName.
  const std::shared_ptr<const AudioClip>& Effect(AudioName name) const;
  const std::vector<std::shared_ptr<const AudioClip>>& Effects() const { return effects_; }
  const std::shared_ptr<const AudioClip>& WalkLoop() const { return walk_; }
  const std::vector<std::shared_ptr<const AudioClip>>& MusicTracks() const { return music_; }
  int MusicTrackCount() const { return static_cast<int>(music_.size()); }
  int sampleRate() const { return rate_; }

 private:
  int rate_;
  std::vector<std::shared_ptr<const AudioClip>> effects_;
  std::shared_ptr<const AudioClip> walk_;
  std::shared_ptr<const AudioClip> silent_;
  std::vector<std::shared_ptr<const AudioClip>> music_;
};

}  // namespace tb
