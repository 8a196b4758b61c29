/*
 * Small helpers the tasks call each step: they look up the world's systems, find and tap labelled
 * buttons through scripted input, and drive a Steering. None of them waits; a tap is queued, and
 * its effect shows in a later step.
 */
#include "automation/tasks/Task.h"

#include "day/StoreStatus.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UISystem.h"
#include "progression/TutorialManager.h"
#include "stock/DisplaySlot.h"

namespace tb::pilot {

InputSystem* In(World& w) { return w.GetSystem<InputSystem>(); }
UISystem* Ui(World& w) { return w.GetSystem<UISystem>(); }

bool ButtonVisible(World& w, const char* label) {
  UISystem* ui = Ui(w);
  return ui && ui->FindButton(label).has_value();
}

bool Press(World& w, const char* label) {
  UISystem* ui = Ui(w);
  InputSystem* in = In(w);
  if (!ui || !in) return false;
  auto point = ui->FindButton(label);
  if (!point) return false;
  in->Scripted().Tap(*point);
  return true;
}

bool FingersIdle(World& w) {
  InputSystem* in = In(w);
  // With no input system the fingers count as idle, so a caller that waits for them is not held
  // up.
  return !in || in->Scripted().FingersIdle();
}

int CurrentTutorialStep() { return TutorialManager::Instance ? TutorialManager::Instance->Step() : TutorialManager::FINISHED_STEP; }

bool StoreOpen() { return StoreStatus::Instance && StoreStatus::Instance->IsOpen(); }

// Moves 0.22 from the slot's middle towards the player on the level, then up by `lift`. With the
// player straight above or below there is no direction to take, and just the lift is added.
Vec3 SlotFront(const DisplaySlot& slot, float lift) {
  const Vec3 c = slot.transform().Position();
  Vec3 toPlayer = Steering::PlayerPosition() - c;
  toPlayer.y = 0.f;
  const float len = glm::length(toPlayer);
  const Vec3 out = len > 1e-3f ? toPlayer / len : Vec3(0.f);
  return c + out * 0.22f + Vec3(0.f, lift, 0.f);
}

// The goal and radius are read only while `steer` is null, so a caller must reset it before
// walking somewhere else.
SteerStatus SteerTowards(std::unique_ptr<Steering>& steer, World& w, const Vec3& goal, float radius) {
  if (!steer) {
    SteerSettings s;
    s.arriveRadius = radius;
    steer = std::make_unique<Steering>(w, s);
    steer->SetGoal(goal);
  }
  return steer->Step();
}

}  // namespace tb::pilot
