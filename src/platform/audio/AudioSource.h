// AudioSource: a component that plays clips, flat or placed in the world.
//
//   auto* s = go->AddComponent<AudioSource>();
//   s->clip = bank.WalkLoop();  s->loop = true;  s->Play();  s->Pause();  s->UnPause();
//   s->PlayOneShot(click);                 // overlaps whatever else the source plays
//
// A spatial source is heard from where its object is (a child of a moving object follows it):
// quieter with distance from the listener, and to the left or right of it. A flat one is heard the
// same everywhere. Volume and mute apply to everything the source plays, its one-shots included,
// and take effect at the end of the frame. Disabling the component or its object stops it, so a
// pooled placed sound goes quiet when it is given back. Without an AudioSystem in the world a
// source plays nothing and reports nothing playing.
#pragma once

#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/Spatial.h"
#include "platform/core/Component.h"

namespace tb {

class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;  // what Play() plays
  float volume = 1.f;                      // 0..1
  bool mute = false;                       // silent, but time goes on
  bool loop = false;                       // Play() repeats the clip until stopped
  bool spatial = false;                    // placed at this object rather than flat
  float minDistance = 1.f;                 // full volume up to here (spatial)
  float maxDistance = 25.f;                // see Rolloff
  Rolloff rolloff = Rolloff::Logarithmic;
  bool playOnEnable = false;               // Play() whenever the component becomes active

  // Starts `clip` from its beginning (restarting it if it plays).
  void Play();
  // Holds what the source plays where it is; UnPause() goes on from there.
  void Pause();
  void UnPause();
  // Ends everything the source plays.
  void Stop();
  // Plays `oneShot` once on top of anything else, at volume × volumeScale.
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.f);

  // The source's own clip is playing and not paused.
  bool isPlaying() const;
  // The source's own clip is paused (it resumes with UnPause()).
  bool isPaused() const;
  // Seconds into the source's own clip; 0 when it does not play.
  float time() const;
  // Voices sounding for this source: its clip and its one-shots.
  int voiceCount() const;
  // The source's own voice as last set by the system (gain after distance, per-ear balance).
  VoiceInfo voice() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  AudioSystem* System() const;
  AudioSystem::VoiceId main_;
};

}  // namespace tb
