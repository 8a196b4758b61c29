/*
 * Turns a tap on the sign into a status flip, a half-turn tween and a bell sound. inAnimation and
 * turnTween_ describe the running turn: Interact sets them, and either the tween's completion or
 * FinishTurn clears them. A refused tap changes nothing.
 */
#include "day/StoreStatusSign.h"

#include "day/DayNightManager.h"
#include "day/StoreStatus.h"
#include "kit/SoundController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Outline.h"

namespace tb {

void StoreStatusSign::Awake() {
  if (outline) outline->SetEnabled(false);
}

void StoreStatusSign::StartInteraction() {
  if (outline) outline->SetEnabled(true);
}

void StoreStatusSign::StopInteraction() {
  if (outline) outline->SetEnabled(false);
}

bool StoreStatusSign::Interact() {
  const DayNightManager* clock = DayNightManager::Instance;
  // A tap in mid-turn is refused because the target is taken from the current rotation: at 60
  // degrees it would aim for 240 instead of 180.
  if ((clock && clock->DayEnded()) || inAnimation) return false;

  inAnimation = true;
  if (StoreStatus* status = StoreStatus::Instance) status->SetIsOpen(!status->IsOpen());

  // Half a turn about the sign's own up axis.
  Transform& t = transform();
  const Quat target = t.localRotation * glm::angleAxis(glm::radians(180.f), Axis::Up);
  turnTween_ = world()
                   .tweens()
                   .RotateLocal(t, target, TURN_TIME)
                   .SetEase(Ease::OutSine)
                   .SetTarget(this)
                   .OnComplete([this] {
                     inAnimation = false;
                     turnTween_ = -1;
                   });

  if (StoreStatus* status = StoreStatus::Instance) status->OnSignTurned.Raise();
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(AudioName::CheckoutBell);
  return false;
}

void StoreStatusSign::FinishTurn() {
  // Passing true completes the turn rather than stopping it halfway. The lines below leave the
  // sign ready for a tap even if no turn was running.
  if (turnTween_ >= 0) world().tweens().Cancel(turnTween_, true);
  turnTween_ = -1;
  inAnimation = false;
}

}  // namespace tb
