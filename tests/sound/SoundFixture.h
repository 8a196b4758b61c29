// Sounds for the tests: short named clips for every effect, a walking loop and music tracks, a
// headless audio system, and a count of the voices playing a clip.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MusicPlayer.h"
#include "platform/core/World.h"
#include "kit/SoundController.h"

namespace tb::test {

inline std::shared_ptr<const AudioClip> ToneClip(const std::string& name, float seconds) {
  const int rate = 8000;
  std::vector<float> samples(static_cast<std::size_t>(seconds * rate), 0.25f);
  return AudioClip::FromFloat(name, samples, 1, rate);
}

struct TestSounds {
  SoundSO sounds;
  std::shared_ptr<const AudioClip> walk = ToneClip("Walk", 0.5f);

  explicit TestSounds(int tracks = 3, float effectSeconds = 0.25f) {
    for (int i = 0; i < kAudioNameCount; ++i)
      sounds.soundAudioClipArray.push_back(ToneClip(AudioNameText(static_cast<AudioName>(i)), effectSeconds));
    for (int i = 0; i < tracks; ++i) sounds.musicAudioClipArray.push_back(ToneClip("Track" + std::to_string(i), 30.f));
  }
  const AudioClip* Effect(AudioName name) const { return sounds.soundAudioClipArray[static_cast<std::size_t>(name)].get(); }
};

// Voices playing `clip` now.
inline int VoicesOf(const AudioSystem& audio, const AudioClip* clip) {
  int n = 0;
  for (const VoiceInfo& v : audio.Voices()) n += v.clip == clip ? 1 : 0;
  return n;
}

}  // namespace tb::test
