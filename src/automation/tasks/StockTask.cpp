#include "automation/tasks/StockTask.h"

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

DisplaySlot* StockTask::SlotFor(const Box& b) {
  DisplayManager* dm = DisplayManager::Instance;
  const ProductSO* product = b.GetProduct();
  if (!dm || !product) return nullptr;
  for (DisplaySlot* s : dm->SlotsOfProduct(product->ID))
    if (s && !s->IsFull() && !s->MarkedForStocking()) return s;
  for (DisplaySlot* s : dm->DisplaySlotList())
    if (s && s->IsEmpty() && !s->MarkedForStocking() && s->GetFurnitureType() == product->furnitureType) return s;
  return nullptr;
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
  if (!error.empty()) return TaskStatus::Failed;
  if (frame == 0) phaseStarted = w.time().time;
  if (w.time().time - phaseStarted > 40.0) {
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
      if (!sub) {
        Box* b = box;
        sub = std::make_unique<UseObjectTask>(
            "pick up", [b] { return b->transform().Position(); }, [this] { return Holding(); }, 1.2f);
        sub->started = w.time().time;
      }
      if (sub->Step(w) == TaskStatus::Failed) {
        error = "could not pick the box up: " + sub->error;
        return TaskStatus::Failed;
      }
      return TaskStatus::Running;
    }
    case Open:
      if (!Holding()) return TaskStatus::Failed;
      if (bi->IsBoxEmpty()) {
        Enter(w, ToBin);
        return TaskStatus::Running;
      }
      if (bi->IsBoxOpen()) {
        Enter(w, ChooseSlot);
        return TaskStatus::Running;
      }
      if (FingersIdle(w)) Press(w, BoxInteractionUI::OPEN_LABEL);
      return TaskStatus::Running;
    case ChooseSlot:
      slot = SlotFor(*box);
      if (!slot || ++slotsTried > 6) {
        // Nowhere to put the rest: the box is set down where it is (a step back first when the
        // throw is refused for something close in front).
        if (!Holding()) return TaskStatus::Done;
        if (FingersIdle(w) && in->Scripted().JoystickIdle()) {
          if (drops++ % 2 == 0) {
            if (!Press(w, BoxInteractionUI::THROW_LABEL)) return TaskStatus::Done;
          } else {
            in->Scripted().SetJoystick(Vec2(0.f, -1.f), 0.3f);
          }
        }
        return TaskStatus::Running;
      }
      Enter(w, ToSlot);
      return TaskStatus::Running;
    case ToSlot:
      // The display's standing point, in front of it.
      if (WalkTo(w, slot->DisplayPosition(), 0.6f)) Enter(w, AimSlot);
      return TaskStatus::Running;
    case AimSlot: {
      if (bi->CurrentDisplaySlot() == slot) {
        Enter(w, Place);
        return TaskStatus::Running;
      }
      static constexpr float kLifts[] = {0.f, 0.08f, -0.06f, 0.15f};
      Steering aim(w);
      aim.Face(SlotFront(*slot, kLifts[int((w.time().time - phaseStarted) / 1.5) % 4]), 1.f);
      return TaskStatus::Running;
    }
    case Place: {
      if (bi->IsBoxEmpty()) {
        Enter(w, ToBin);
        return TaskStatus::Running;
      }
      if (slot->IsFull() || bi->CurrentDisplaySlot() != slot) {
        Enter(w, slot->IsFull() ? ChooseSlot : AimSlot);
        return TaskStatus::Running;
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
          error = "the bin refuses the box";
          return TaskStatus::Failed;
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
