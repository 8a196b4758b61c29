/*
 * Enabling appends this listener to the AudioSystem's list, whose last entry is the one heard;
 * disabling falls back to the one before.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"

namespace tb {

void AudioListener::OnEnable() {
  if (AudioSystem* sys = world().GetSystem<AudioSystem>()) sys->AddListener(this);
}

void AudioListener::OnDisable() {
  if (AudioSystem* sys = world().GetSystem<AudioSystem>()) sys->RemoveListener(this);
}

}  // namespace tb
