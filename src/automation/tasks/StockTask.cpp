#include "automation/tasks/StockTask.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "automation/tasks/UseObjectTask.h"
#include "core/Definitions.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UISystem.h"
#include "stock/Box.h"
#include "stock/BoxInteraction.h"
#include "stock/BoxInteractionUI.h"
#include "stock/DisplayManager.h"
#include "stock/DisplaySlot.h"

namespace tb::pilot {

void StockTask::Enter(World& w, int p) {
  phase = decltype(phase)(p);
  phaseStarted = w.time().time;
  steer.reset();
}

bool StockTask::Holding() const { return BoxInteraction::Instance && BoxInteraction::Instance->GetBox() == box; }

DisplaySlot* StockTask::SlotFor(const Box& b, const Slots* avoid) {
  DisplayManager* dm = DisplayManager::Instance;
  const ProductSO* product = b.GetProduct();
  if (!dm || !product) return nullptr;
  auto usable = [avoid](const DisplaySlot* s) { return s && !s->MarkedForStocking() && !(avoid && avoid->count(s)); };
  for (DisplaySlot* s : dm->SlotsOfProduct(product->ID))
    if (usable(s) && !s->IsFull()) return s;
  for (DisplaySlot* s : dm->DisplaySlotList())
    if (usable(s) && s->IsEmpty() && s->GetFurnitureType() == product->furnitureType) return s;
  return nullptr;
}

// Whether the held box's units can go into this slot now.
static bool Takes(const DisplaySlot* s, const Box& b) {
  const ProductSO* product = b.GetProduct();
  if (!s || !product || s->MarkedForStocking()) return false;
  if (s->IsEmpty()) return s->GetFurnitureType() == product->furnitureType;
  return s->GetProduct() == product && !s->IsFull();
}

void StockTask::GiveUpSlot(World& w, const char* why) {
  if (slot) avoid.insert(slot);
  if (std::getenv("TB_AUTOPILOT_DEBUG") && slot) {
    const Vec3 at = slot->transform().Position(), stand = slot->DisplayPosition(), me = Steering::PlayerPosition();
    std::fprintf(stderr, "autopilot: gave up slot %s (%s): slot (%.2f %.2f %.2f) stand (%.2f %.2f %.2f) player (%.2f %.2f %.2f) %s\n",
                 slot->gameObject().name.c_str(), why, at.x, at.y, at.z, stand.x, stand.y, stand.z, me.x, me.y, me.z, error.c_str());
  }
  error.clear();
  slot = nullptr;
  if (InputSystem* in = In(w)) in->Scripted().SetJoystick(Vec2(0.f), 0.f);
  Enter(w, ChooseSlot);
}

bool StockTask::SetDown(World& w) {
  InputSystem* in = In(w);
  if (!Holding() || !in) return true;
  // A step back first when the drop is refused for something close in front.
  if (FingersIdle(w) && in->Scripted().JoystickIdle()) {
    if (drops++ % 2 == 0) {
      if (!Press(w, BoxInteractionUI::THROW_LABEL)) return true;
    } else {
      in->Scripted().SetJoystick(Vec2(0.f, -1.f), 0.3f);
    }
  }
  return false;
}

bool StockTask::WalkTo(World& w, const Vec3& where, float reach) {
  const SteerStatus st = SteerTowards(steer, w, where, reach);
  if (st == SteerStatus::Failed) error = steer->Error();
  return st == SteerStatus::Arrived;
}

TaskStatus StockTask::Step(World& w) {
  InputSystem* in = In(w);
  BoxInteraction* bi = BoxInteraction::Instance;
  if (!in || !bi) return TaskStatus::Failed;
  if (frame == 0) phaseStarted = w.time().time;
  const double inPhase = w.time().time - phaseStarted;
  // A slot that takes too long to reach, aim at or fill is given up for another one.
  if (phase == ToSlot && (!error.empty() || inPhase > 40.0)) {
    GiveUpSlot(w, "cannot get there");
    return TaskStatus::Running;
  }
  if (phase == AimSlot && inPhase > 12.0) {
    // From the edge of the standing spot a low slot can hide behind the one above: step right up
    // to the display once, then give the slot up.
    if (!closer) {
      closer = true;
      Enter(w, ToSlot);
    } else {
      GiveUpSlot(w, "cannot aim at it");
    }
    return TaskStatus::Running;
  }
  if (phase == Place && inPhase > 15.0) {
    GiveUpSlot(w, "takes nothing");
    return TaskStatus::Running;
  }
  // So is the bin: the empty box is then set down.
  if ((phase == ToBin || phase == AimBin) && (!error.empty() || inPhase > 40.0)) {
    binRefused = true;
    error.clear();
    Enter(w, ChooseSlot);
    return TaskStatus::Running;
  }
  if (!error.empty()) return TaskStatus::Failed;
  if (inPhase > 40.0) {
    static const char* const kPhases[] = {"pick up", "open", "choose a slot", "walk to the slot", "aim at the slot",
                                          "place", "walk to the bin", "aim at the bin", "throw"};
    error = std::string("stocking: \"") + kPhases[int(phase)] + "\" took too long";
    return TaskStatus::Failed;
  }
  switch (phase) {
    case PickUp: {
      // The tap may take another box of the pile: stock that one.
      if (bi->GetBox() && bi->GetBox() != box) box = bi->GetBox();
      if (Holding()) {
        Enter(w, Open);
        return TaskStatus::Running;
      }
      // A restocker has reserved the box (or lifted it) on the way: it is the restocker's, and
      // the autopilot chooses again instead of walking after it.
      if (box->MarkedForPicking() || box->IsPicked()) {
        if (sub) sub.reset();
        if (InputSystem* input = In(w)) input->Scripted().SetJoystick(Vec2(0.f), 0.f);
        taken = true;
        return TaskStatus::Done;
      }
      if (!sub) {
        Box* b = box;
        auto use = std::make_unique<UseObjectTask>(
            "pick up", [b] { return b->transform().Position(); }, [this] { return Holding(); }, 1.2f);
        if (pickTries > 0) {
          // Something stood between the view and the box (a display it lies against): come at it
          // from another side.
          static constexpr float kSides[][2] = {{1.f, 0.f}, {0.f, 1.f}, {-1.f, 0.f}, {0.f, -1.f}};
          const float* side = kSides[(pickTries - 1) % 4];
          use->stand = [b, side] { return b->transform().Position() + Vec3(side[0], 0.f, side[1]) * 0.9f; };
          use->reach = 0.35f;
        }
        use->started = w.time().time;
        sub = std::move(use);
      }
      if (sub->Step(w) == TaskStatus::Failed) {
        if (++pickTries <= 4) {
          sub.reset();
          phaseStarted = w.time().time;
          return TaskStatus::Running;
        }
        error = "could not pick the box up: " + sub->error;
        return TaskStatus::Failed;
      }
      return TaskStatus::Running;
    }
    case Open:
      if (!Holding()) return TaskStatus::Failed;
      if (bi->IsBoxEmpty()) {
        Enter(w, dropEmpty ? ChooseSlot : ToBin);
        return TaskStatus::Running;
      }
      if (bi->IsBoxOpen()) {
        Enter(w, ChooseSlot);
        return TaskStatus::Running;
      }
      if (FingersIdle(w)) Press(w, BoxInteractionUI::OPEN_LABEL);
      return TaskStatus::Running;
    case ChooseSlot:
      if (!Holding()) return TaskStatus::Done;
      slot = bi->IsBoxEmpty() ? nullptr : SlotFor(*box, &avoid);
      if (!slot || ++slotsTried > 12) {
        // Nowhere to put the rest (or an empty box the bin will not take): set it down here.
        slot = nullptr;
        return SetDown(w) ? TaskStatus::Done : TaskStatus::Running;
      }
      closer = false;
      Enter(w, ToSlot);
      return TaskStatus::Running;
    case ToSlot:
      // The display's standing point, in front of it.
      if (WalkTo(w, slot->DisplayPosition(), closer ? 0.2f : 0.6f)) Enter(w, AimSlot);
      return TaskStatus::Running;
    case AimSlot: {
      if (bi->CurrentDisplaySlot() == slot) {
        Enter(w, Place);
        return TaskStatus::Running;
      }
      static constexpr float kLifts[] = {0.f, 0.08f, -0.06f, 0.15f};
      Steering aim(w);
      aim.Face(SlotFront(*slot, kLifts[int(inPhase / 1.5) % 4]), 1.f);
      return TaskStatus::Running;
    }
    case Place: {
      if (bi->IsBoxEmpty()) {
        Enter(w, dropEmpty || binRefused ? ChooseSlot : ToBin);
        return TaskStatus::Running;
      }
      if (slot->IsFull() || bi->CurrentDisplaySlot() != slot) {
        // Another slot that takes the units came into view: fill that one.
        if (!slot->IsFull() || !Takes(bi->CurrentDisplaySlot(), *box)) {
          Enter(w, slot->IsFull() ? ChooseSlot : AimSlot);
          return TaskStatus::Running;
        }
        slot = bi->CurrentDisplaySlot();
      }
      if (bi->GetProductCountInBox() != unitsLeft) {
        unitsLeft = bi->GetProductCountInBox();
        phaseStarted = w.time().time;  // a unit went in: the slot still takes them
      }
      if (!FingersIdle(w)) return TaskStatus::Running;
      UISystem* ui = Ui(w);
      auto point = ui ? ui->FindButton(BoxInteractionUI::PLACE_LABEL) : std::nullopt;
      if (!point) return TaskStatus::Running;
      // Hold the button: one unit every TIME_FOR_PLACE_TAKE.
      in->Scripted().Press(*point, BoxInteraction::TIME_FOR_PLACE_TAKE * float(bi->GetProductCountInBox() + 1));
      return TaskStatus::Running;
    }
    case ToBin: {
      GameObject* bin = w.Find("TrashBin");
      if (!bin || !Holding()) return TaskStatus::Done;
      // Out of the throw's reach of the bin's body, inside the aim's reach of its opening.
      if (WalkTo(w, bin->transform.Position(), 1.9f)) Enter(w, AimBin);
      return TaskStatus::Running;
    }
    case AimBin: {
      GameObject* bin = w.Find("TrashBin");
      if (!Holding()) return TaskStatus::Done;
      if (bi->CurrentTrashBin()) {
        Enter(w, Throw);
        return TaskStatus::Running;
      }
      Steering aim(w);
      aim.Face(bin->transform.Position() + Vec3(0.f, 0.4f, 0.f), 2.f);
      return TaskStatus::Running;
    }
    case Throw:
      if (!Holding()) return TaskStatus::Done;
      if (!FingersIdle(w) || !in->Scripted().JoystickIdle()) return TaskStatus::Running;
      if (thrown) {
        // Refused ("Can't throw here!"): something is too near in front. Step back and aim again.
        thrown = false;
        if (++throws > 6) {
          // The bin will not take it from here: set the box down instead.
          binRefused = true;
          Enter(w, ChooseSlot);
          return TaskStatus::Running;
        }
        in->Scripted().SetJoystick(Vec2(0.f, -1.f), 0.25f);
        Enter(w, AimBin);
        return TaskStatus::Running;
      }
      if (Press(w, BoxInteractionUI::THROW_LABEL)) thrown = true;
      return TaskStatus::Running;
  }
  return TaskStatus::Running;
}

}  // namespace tb::pilot
