/*
 * Forwards playback calls to the world's AudioSystem and keeps one handle, main_, for the voice
 * Play() started. One-shot handles are dropped, so those voices are reached by owner, through
 * StopAll, PauseAll and CountVoices.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/World.h"

namespace tb {

AudioSystem* AudioSource::System() const { return world().GetSystem<AudioSystem>(); }

void AudioSource::Play() {
  AudioSystem* sys = System();
  if (!sys || !IsActiveAndEnabled()) return;
  // A default or stale handle matches no voice, so this does nothing on a first play; otherwise it
  // frees a slot before Start looks for one.
  sys->Stop(main_);
  main_ = sys->Start(*this, clip, loop, 1.f, false);
}

void AudioSource::Pause() {
  if (AudioSystem* sys = System()) sys->PauseAll(*this, true);
}

void AudioSource::UnPause() {
  if (AudioSystem* sys = System()) sys->PauseAll(*this, false);
}

void AudioSource::Stop() {
  if (AudioSystem* sys = System()) sys->StopAll(*this);
  main_ = {};
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  AudioSystem* sys = System();
  if (!sys || !IsActiveAndEnabled()) return;
  sys->Start(*this, std::move(oneShot), false, volumeScale, true);
}

bool AudioSource::isPlaying() const {
  const AudioSystem* sys = System();
  return sys && sys->IsActive(main_) && !sys->IsPaused(main_);
}

bool AudioSource::isPaused() const {
  const AudioSystem* sys = System();
  return sys && sys->IsPaused(main_);
}

float AudioSource::time() const { return voice().time; }

int AudioSource::voiceCount() const {
  const AudioSystem* sys = System();
  return sys ? sys->CountVoices(*this) : 0;
}

VoiceInfo AudioSource::voice() const {
  const AudioSystem* sys = System();
  if (!sys || !sys->IsActive(main_)) return {};
  // Slot alone is enough to match here, since IsActive has just checked the generation.
  for (const VoiceInfo& info : sys->Voices())
    if (info.voice == main_.slot) return info;
  return {};
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Voices hold a raw pointer to their owner that FrameEnd reads through, so none may outlast the
// source.
void AudioSource::OnDestroy() { Stop(); }

}  // namespace tb
