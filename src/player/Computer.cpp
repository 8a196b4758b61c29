/*
 * Switches two things on and off independently: the outlines are lit from StartInteraction to
 * StopInteraction, while the camera object is active from Interact until Leave.
 */
#include "player/Computer.h"

#include "platform/core/GameObject.h"
#include "platform/render/Outline.h"
#include "player/PlayerController.h"

namespace tb {

void Computer::Awake() {
  if (outlineArray.empty()) outlineArray = gameObject().GetComponentsInChildren<Outline>(true);
  SetOutlines(false);
}

void Computer::SetOutlines(bool on) {
  for (Outline* o : outlineArray)
    if (o) o->SetEnabled(on);
}

void Computer::StartInteraction() { SetOutlines(true); }

void Computer::StopInteraction() { SetOutlines(false); }

bool Computer::Interact() {
  if (vCamObject) vCamObject->SetActive(true);
  return true;
}

void Computer::Leave() {
  if (vCamObject) vCamObject->SetActive(false);
  // Without a leave point or a player, leaving only turns the camera off.
  if (leaveTransform && PlayerController::Instance)
    PlayerController::Instance->SetPositionAndRotation(leaveTransform->Position(), EulerFromQuat(leaveTransform->Rotation()));
}

}  // namespace tb
