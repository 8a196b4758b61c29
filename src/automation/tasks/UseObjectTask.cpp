/*
 * Gets an object used by walking to it, facing it, tapping and then checking, with a phase carried
 * from step to step. The test for success comes first in every step, so the task ends from
 * whatever phase it is in once `used` holds. A tap without effect leads back to aiming, until the
 * tries run out.
 */
#include "automation/tasks/UseObjectTask.h"

#include <cstdio>
#include <cstdlib>

#include "checkout/CheckoutInteraction.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "player/InteractionController.h"
#include "player/InteractionUI.h"

namespace tb::pilot {

TaskStatus UseObjectTask::Step(World& w) {
  if (used()) {
    if (steer) steer->Stop();
    return TaskStatus::Done;
  }
  InputSystem* in = In(w);
  if (!in) return TaskStatus::Failed;
  const Vec3 target = where();
  switch (phase) {
    case Walk: {
      // Only the first call's goal counts, so an object that moves during the walk is not
      // followed; the aiming does use its current place.
      const SteerStatus st = SteerTowards(steer, w, stand ? stand() : target, reach);
      if (st == SteerStatus::Failed) {
        error = steer->Error();
        return TaskStatus::Failed;
      }
      if (st == SteerStatus::Arrived) {
        phase = Aim;
        aimStarted = w.time().time;
      }
      return TaskStatus::Running;
    }
    case Aim: {
      Steering aim(w);
      if (want) {
        // Aim until the view's target is the object itself; try a few heights around it.
        if (InteractionController::Instance && InteractionController::Instance->GetInteractableObject() == want) {
          phase = Tap;
          return TaskStatus::Running;
        }
        static constexpr float kLifts[] = {0.f, -0.3f, 0.25f, -0.55f, 0.45f};
        // Each height is held for 1.2 seconds: 3 seconds in, 3.0 / 1.2 gives 2 and the lift is
        // 0.25. From 6 seconds on the list starts again.
        const int tries = int((w.time().time - aimStarted) / 1.2);
        aim.Face(target + Vec3(0.f, kLifts[tries % 5], 0.f), 2.f);
      } else if (aim.Face(target, 2.5f)) {
        phase = Tap;
      }
      if (w.time().time - aimStarted > 8.0) {
        error = "cannot aim at it";
        return TaskStatus::Failed;
      }
      return TaskStatus::Running;
    }
    case Tap:
      if (!in->Scripted().FingersIdle()) return TaskStatus::Running;
      // Six taps are allowed; coming here for a seventh fails the task.
      if (++taps > 6) {
        error = "the taps do not reach it";
        if (std::getenv("TB_AUTOPILOT_DEBUG") && InteractionController::Instance) {
          auto* ic = InteractionController::Instance;
          // The view's target is known by its interface, which is cast to Component to get at the
          // object's name; a null target stays null and prints as "nothing".
          auto* aimed = dynamic_cast<Component*>(ic->GetInteractableObject());
          const Vec3 me = Steering::PlayerPosition();
          char where[160];
          std::snprintf(where, sizeof where, " (aimed at %s, object at %.2f %.2f %.2f, player at %.2f %.2f)",
                        aimed ? aimed->gameObject().name.c_str() : "nothing", target.x, target.y, target.z, me.x, me.z);
          error += where;
          error += std::string(" [target ") + (ic->GetInteractableObject() == want ? "is it" : "is not it") +
                   (ic->InInteraction() ? ", in interaction" : "") +
                   (CheckoutInteraction::Instance && CheckoutInteraction::Instance->GetCheckout() ? ", at a counter" : "") + "]";
        }
        return TaskStatus::Failed;
      }
      // The on-screen interact button when it is shown, else a tap on the view's centre.
      // Every other try uses the interact control (a key or a controller's button) instead.
      if (taps % 2 == 0) in->Scripted().TapInteract();
      else if (!Press(w, InteractionUI::INTERACT_LABEL)) in->Scripted().Tap(in->ScreenSize() * 0.5f);
      // The tap is only queued here, so its result can't be judged before a later step.
      phase = Check;
      return TaskStatus::Running;
    case Check:
      if (!in->Scripted().FingersIdle() || !in->Scripted().InteractIdle()) return TaskStatus::Running;
      // Not yet: perhaps the view is a little off, or the body too far.
      phase = Aim;
      // The aiming clock restarts, which gives each try its own 8 seconds.
      aimStarted = w.time().time;
      return TaskStatus::Running;
  }
  return TaskStatus::Running;
}

}  // namespace tb::pilot
