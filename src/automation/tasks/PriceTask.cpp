/*
 * Walks to a display slot, turns the view until the price button shows for the right product,
 * opens the price screen and steps the price with the minus and plus buttons before confirming.
 * Step runs one phase per call and moves on when the screen shows the result it was waiting for,
 * so a press without effect is made again on a later call. Nothing new is queued until the fingers
 * are idle, which keeps each decision based on the outcome of the last gesture.
 */
#include "automation/tasks/PriceTask.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Definitions.h"
#include "platform/core/Layers.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/UISystem.h"
#include "player/InteractionController.h"
#include "player/InteractionUI.h"
#include "player/PlayerController.h"
#include "pricing/PriceController.h"
#include "pricing/SetPriceUI.h"
#include "stock/DisplaySlot.h"

namespace tb::pilot {

TaskStatus PriceTask::Step(World& w) {
  InputSystem* in = In(w);
  UISystem* ui = Ui(w);
  if (!in || !ui || !slot) return TaskStatus::Failed;
  // Changing phase restarts no clock here, so the time spent walking and aiming counts too. Nudge
  // gets the longer limit because it makes one tap for each step of the price.
  if (Elapsed(w) > (phase == Nudge ? 150.0 : 60.0)) {
    static const char* const kPhases[] = {"walk to the slot", "aim", "open the screen", "open the keypad", "type", "confirm", "close", "step the price"};
    error = std::string("pricing: \"") + kPhases[int(phase)] + "\" took too long " + error;
    // Adds what the player was aiming at, for example " (slot not aimed at, no price button, no
    // target)". Both endings of the last part close the bracket.
    if (InteractionController::Instance)
      error += std::string(InteractionController::Instance->GetDisplaySlot() == slot ? " (slot aimed at" : " (slot not aimed at") +
               (ButtonVisible(w, InteractionUI::SET_PRICE_LABEL) ? ", price button shown" : ", no price button") +
               (InteractionController::Instance->GetInteractableObject()
                    ? ", target kind " + std::to_string(int(InteractionController::Instance->GetInteractableObject()->GetInteractionType())) + ")"
                    : ", no target)");
    if (std::getenv("TB_AUTOPILOT_DEBUG")) {
      // Casts a ray 3 metres along the view against the display slot layer alone, to name the slot
      // it really meets. A distance of -1.00 means it met none.
      PhysicsSystem* ph = w.GetSystem<PhysicsSystem>();
      Transform* cam = Steering::Player()->mainCamTransform;
      auto hit = ph->Raycast(cam->Position(), cam->Forward(), 3.f, w.layers().Mask({LayerNames::DisplaySlot}), QueryTriggers::Collide);
      char buf[256];
      std::snprintf(buf, sizeof buf, " cam(%.2f %.2f %.2f) fwd(%.2f %.2f %.2f) slot(%.2f %.2f %.2f) hit=%s %.2f",
                    cam->Position().x, cam->Position().y, cam->Position().z, cam->Forward().x, cam->Forward().y, cam->Forward().z,
                    slot->transform().Position().x, slot->transform().Position().y, slot->transform().Position().z,
                    hit && hit->gameObject ? hit->gameObject->name.c_str() : "none", hit ? hit->distance : -1.f);
      error += buf;
    }
    return TaskStatus::Failed;
  }
  if (!in->Scripted().FingersIdle()) return TaskStatus::Running;
  switch (phase) {
    case ToSlot:
      if (SteerTowards(steer, w, slot->DisplayPosition(), 0.6f) == SteerStatus::Failed) {
        error = steer->Error();
        return TaskStatus::Failed;
      }
      if (steer->Status() == SteerStatus::Arrived) phase = Aim;
      return TaskStatus::Running;
    case Aim: {
      // Any slot holding the product will do: the price is the product's.
      const auto* aimed = InteractionController::Instance ? dynamic_cast<const DisplaySlot*>(InteractionController::Instance->GetDisplaySlot()) : nullptr;
      // The button alone is not enough, since it could belong to a neighbouring slot with another
      // product, whose price would then be changed.
      if (ButtonVisible(w, InteractionUI::SET_PRICE_LABEL) && aimed && aimed->ProductID() == slot->ProductID()) {
        phase = Open;
        return TaskStatus::Running;
      }
      // Try a few points over the slot's height: shelf boards and neighbours are in the way of some.
      static constexpr float kLifts[] = {0.f, 0.08f, -0.06f, 0.15f};
      // Each lift is tried for 1.5 seconds and the four repeat: at 4 seconds tries is 2 and the
      // lift -0.06, at 6 seconds it is 4 and the lift is 0 again. The walk is part of the elapsed
      // time, so aiming may begin with any of them.
      const int tries = int(Elapsed(w) / 1.5);
      Steering aim(w);
      aim.Face(SlotFront(*slot, kLifts[tries % 4]), 1.f);
      return TaskStatus::Running;
    }
    case Open:
      if (ButtonVisible(w, SetPriceUI::KEYPAD_LABEL)) {
        // The - and + buttons step the price a cent at a time: dependable whatever covers the
        // keypad. (The keypad phases below remain for screens where every key can be reached.)
        phase = Nudge;
        return TaskStatus::Running;
      }
      Press(w, InteractionUI::SET_PRICE_LABEL);
      return TaskStatus::Running;
    case Keypad:
      // The "0" key serves as a probe: once it can be tapped, the keypad is up.
      if (ui->KeypadTapPoints("0")) {
        phase = Type;
        return TaskStatus::Running;
      }
      Press(w, SetPriceUI::KEYPAD_LABEL);
      return TaskStatus::Running;
    case Type: {
      char text[32];
      std::snprintf(text, sizeof text, "%.2f", double(price));
      std::string missing;
      auto points = ui->KeypadTapPoints(text, /*pressOk=*/true, &missing);
      if (!points && Elapsed(w) > 8.0) {
        // Keys out of reach (covered): step the price with - and + instead.
        phase = Nudge;
        return TaskStatus::Running;
      }
      if (!points) {
        error = "the keypad has no key \"" + missing + "\"";
        if (std::getenv("TB_AUTOPILOT_DEBUG")) {
          error += " [";
          for (const std::string& l : ui->VisibleButtonLabels()) error += l + " ";
          error += "]";
        }
        return TaskStatus::Running;
      }
      // Drops a missing key noted on an earlier call, which the timeout message would otherwise
      // still carry.
      error.clear();
      for (const Vec2& p : *points) in->Scripted().Tap(p);
      phase = Confirm;
      return TaskStatus::Running;
    }
    case Confirm:
      if (!Press(w, SetPriceUI::CONFIRM_LABEL)) return TaskStatus::Running;
      phase = Wait;
      return TaskStatus::Running;
    case Wait:
      // The confirm button going away is the sign that the screen has closed.
      return ButtonVisible(w, SetPriceUI::CONFIRM_LABEL) ? TaskStatus::Running : TaskStatus::Done;
    case Nudge: {
      const PriceController* pc = PriceController::Instance;
      if (!pc) return TaskStatus::Failed;
      const float now = pc->CurrentPrice();
      const float step = PriceController::PRICE_STEP;
      const ProductSO* product = slot->GetProduct();
      // Without product data the target price takes the market price's place, so the band below is
      // built around it.
      const float market = product ? product->marketPrice : price;
      // Ends within half a step of the target, with a little room for float rounding, or as soon
      // as the price lies in the band around the market price. With a market price of 2.00 the
      // band is 1.84 to 2.56, so going from 1.50 towards 2.40 stops at about 1.84. The exact
      // target is therefore not always reached.
      if (std::fabs(now - price) <= step * 0.5f + 1e-4f || (now >= market * 0.92f && now <= market * 1.28f)) {
        phase = Confirm;
        return TaskStatus::Running;
      }
      Press(w, now < price ? SetPriceUI::INCREASE_LABEL : SetPriceUI::DECREASE_LABEL);
      return TaskStatus::Running;
    }
  }
  return TaskStatus::Running;
}

}  // namespace tb::pilot
