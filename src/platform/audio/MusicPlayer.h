// MusicPlayer: background music from a list of tracks, with volume fades on the world's tweens.
//
//   auto* music = go->AddComponent<MusicPlayer>();
//   music->SetTracks(bank.MusicTracks());
//   music->Play(0);
//   music->FadeTo(0.f, 1.f, [music] { music->Play(1); music->FadeTo(0.6f, 1.f); });
//   music->ChangeTrack(2, 1.f, 1.f, 0.6f);   // the same in one call
//
// It plays on an AudioSource of its own object (added when missing); the source's volume is the
// music volume and its mute the music's mute. While ChangeTrack fades out the track before it, the
// new track is got ready on a worker: a streamed track's first seconds are made, a track made on
// first use is made whole (and only when a sound device is open: without one nothing is made at
// all); a track not ready when it should start starts once it is. Fades run on game time unless realTimeFades is set,
// and a new fade or SetVolume replaces a running one. An index outside the list plays nothing.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"

namespace tb {

class AudioClip;
class AudioSource;

class MusicPlayer : public Component {
 public:
  bool loop = true;            // a track repeats until another is chosen
  bool realTimeFades = false;  // fades ignore the time scale

  void Awake() override;
  void OnDestroy() override;

  void SetTracks(std::vector<std::shared_ptr<const AudioClip>> tracks);
  int TrackCount() const { return static_cast<int>(tracks_.size()); }
  const std::shared_ptr<const AudioClip>& Track(int index) const;
  // The track chosen last, or -1.
  int currentIndex() const { return current_; }

  // Starts track `index` from its beginning at the present volume; false (and nothing changes) when
  // there is no such track.
  bool Play(int index);
  // The track after the current one, wrapping to the first; false when there are no tracks.
  bool PlayNext();
  void Stop();
  bool isPlaying() const;

  float volume() const;
  // Sets the volume at once, ending any fade.
  void SetVolume(float volume);
  bool mute() const;
  void SetMute(bool mute);

  // Moves the volume to `volume` over `seconds`, then calls onComplete. Returns the tween id.
  // A fade of zero seconds sets the volume and calls onComplete at once (and returns 0).
  int FadeTo(float volume, float seconds, std::function<void()> onComplete = {});
  bool isFading() const;
  void CancelFade();
  // Fades out over fadeOutSeconds, starts track `index`, and fades in to `volume` over fadeInSeconds.
  // `index` is remembered as current at once, and the track is prepared during the fade-out.
  // Nothing happens when there is no such track.
  bool ChangeTrack(int index, float fadeOutSeconds, float fadeInSeconds, float volume);

  // Gets track `index` ready on a worker (see AudioSystem::Prepare), so starting it later does not
  // hold up a frame. Nothing for a made track, or when the world has no sound device.
  void Prepare(int index);
  bool isPreparing() const { return preparing_ >= 0; }
  void Update() override;

  AudioSource& source() const { return *source_; }

 private:
  AudioSource* source_ = nullptr;
  std::vector<std::shared_ptr<const AudioClip>> tracks_;
  int current_ = -1;
  int fade_ = 0;
  int preparing_ = -1;
};

}  // namespace tb
