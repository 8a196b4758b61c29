#include "player/InstructionArrow.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "player/PlayerController.h"

namespace tb {

void InstructionArrow::OnEnable() {
  TweenScheduler& tweens = world().tweens();
  if (moveLTUniqueId >= 0) tweens.Cancel(moveLTUniqueId);
  Transform& t = transform();
  const Vec3 to = t.localPosition + Vec3(0.f, BOB_HEIGHT, 0.f);
  moveLTUniqueId = tweens.MoveLocal(t, to, BOB_TIME).SetLoopPingPong().SetTarget(this);
}

void InstructionArrow::OnDisable() {
  if (moveLTUniqueId >= 0) world().tweens().Cancel(moveLTUniqueId);
  moveLTUniqueId = -1;
}

void InstructionArrow::Update() {
  const PlayerController* player = PlayerController::Instance;
  const Transform* cam = player ? player->mainCamTransform : nullptr;
  if (!cam) return;
  // The view's right turned a quarter to the left is its forward along the floor.
  const Vec3 right = cam->Right();
  Vec3 forward = QuatFromYaw(90.f) * Vec3(right.x, 0.f, right.z);
  if (glm::length(forward) <= 1e-5f) return;
  forward = glm::normalize(forward);
  Transform& t = transform();
  t.LookAt(t.Position() + forward);
}

}  // namespace tb
