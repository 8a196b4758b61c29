/*
 * Bobs the arrow with an endless tween while it is enabled and turns it each frame to the camera's
 * heading along the floor. OnEnable and OnDisable keep a shared list of enabled arrows, which
 * Shown filters by world.
 */
#include "player/InstructionArrow.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "player/PlayerController.h"

namespace tb {

namespace {
// Every enabled arrow, of every world (tests run several one after another).
std::vector<InstructionArrow*>& Enabled() {
  static std::vector<InstructionArrow*> arrows;
  return arrows;
}
void Forget(InstructionArrow* arrow) { std::erase(Enabled(), arrow); }
}  // namespace

std::vector<InstructionArrow*> InstructionArrow::Shown(const World& world) {
  std::vector<InstructionArrow*> out;
  for (InstructionArrow* arrow : Enabled())
    if (&arrow->world() == &world) out.push_back(arrow);
  return out;
}

void InstructionArrow::OnDestroy() { Forget(this); }

void InstructionArrow::OnEnable() {
  // Removed before being added, so an arrow is never listed twice.
  Forget(this);
  Enabled().push_back(this);
  TweenScheduler& tweens = world().tweens();
  // A bob still running would move the same transform as the new one.
  if (moveLTUniqueId >= 0) tweens.Cancel(moveLTUniqueId);
  Transform& t = transform();
  const Vec3 to = t.localPosition + Vec3(0.f, BOB_HEIGHT, 0.f);
  moveLTUniqueId = tweens.MoveLocal(t, to, BOB_TIME).SetLoopPingPong().SetTarget(this);
}

void InstructionArrow::OnDisable() {
  Forget(this);
  if (moveLTUniqueId >= 0) world().tweens().Cancel(moveLTUniqueId);
  moveLTUniqueId = -1;
}

void InstructionArrow::Update() {
  const PlayerController* player = PlayerController::Instance;
  const Transform* cam = player ? player->mainCamTransform : nullptr;
  if (!cam) return;
  // The view's right turned a quarter to the left is its forward along the floor.
  const Vec3 right = cam->Right();
  // Built from the right vector because, looking straight down, the forward vector has no length
  // along the floor while right still has.
  Vec3 forward = QuatFromYaw(90.f) * Vec3(right.x, 0.f, right.z);
  // With no usable heading the arrow keeps its last one, and a zero vector is never normalised.
  if (glm::length(forward) <= 1e-5f) return;
  forward = glm::normalize(forward);
  Transform& t = transform();
  t.LookAt(t.Position() + forward);
}

}  // namespace tb
