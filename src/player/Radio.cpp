/*
 * Lights the radio's outline between StartInteraction and StopInteraction, and passes a tap on to
 * the sound controller.
 */
#include "player/Radio.h"

#include "platform/core/GameObject.h"
#include "platform/render/Outline.h"
#include "kit/SoundController.h"

namespace tb {

void Radio::Awake() {
  if (!outline) outline = gameObject().GetComponentInChildren<Outline>(true);
  if (outline) outline->SetEnabled(false);
}

void Radio::StartInteraction() {
  if (outline) outline->SetEnabled(true);
}

void Radio::StopInteraction() {
  if (outline) outline->SetEnabled(false);
}

bool Radio::Interact() {
  // Without a sound controller the tap has no effect but still counts as complete.
  if (SoundController* sound = SoundController::Instance) {
    sound->PlayNextMusicClip();
    sound->PlayAudioClip(AudioName::ButtonClick);
  }
  return false;
}

}  // namespace tb
