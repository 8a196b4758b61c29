#include "automation/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <cstdlib>
#include "platform/physics/PhysicsSystem.h"
#include "platform/core/Layers.h"
#include <cstdio>
#include <functional>
#include <map>
#include <iostream>

#include "checkout/Checkout.h"
#include "checkout/CheckoutInteraction.h"
#include "checkout/CheckoutInteractionUI.h"
#include "checkout/CheckoutManager.h"
#include "core/Enums.h"
#include "core/MoneyController.h"
#include "customers/Customer.h"
#include "stock/Product.h"
#include "day/DailyStatisticsManager.h"
#include "day/DayNightManager.h"
#include "day/DaySummaryUI.h"
#include "day/SpeedUpTimeController.h"
#include "day/StoreStatus.h"
#include "day/StoreStatusSign.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UISystem.h"
#include "player/PlayerController.h"
#include "progression/StoreLevelController.h"
#include "progression/TutorialManager.h"
#include "progression/TutorialUI.h"
#include "screens/NewspaperUI.h"
#include "screens/PrivacyUI.h"
#include "screens/RateUsUI.h"
#include "shell/HouseAdUI.h"
#include "shell/LoadingUI.h"
#include "stock/Box.h"
#include "stock/BoxInteraction.h"
#include "stock/BoxInteractionUI.h"
#include "stock/BoxManager.h"
#include "stock/DisplayManager.h"
#include "stock/DisplaySlot.h"
#include "core/Definitions.h"
#include "player/InteractionController.h"
#include "player/InteractionUI.h"
#include "pricing/PriceController.h"
#include "pricing/SetPriceUI.h"
#include "ordering/CartTabUI.h"
#include "ordering/ComputerInteractionUI.h"
#include "ordering/ComputerStoreController.h"
#include "ordering/DeliveryController.h"
#include "ordering/OrderPortalUI.h"
#include "ordering/StoreTabUI.h"
#include "player/ComputerInteraction.h"
#include "core/IDManager.h"
#include "progression/LicenseController.h"
#include "progression/SectionController.h"
#include "shell/OverlayUI.h"

namespace tb {

// --- What every task may use ---------------------------------------------------------------------

namespace {

enum class TaskStatus { Running, Done, Failed };

InputSystem* In(World& w) { return w.GetSystem<InputSystem>(); }
UISystem* Ui(World& w) { return w.GetSystem<UISystem>(); }

bool ButtonVisible(World& w, const char* label) {
  UISystem* ui = Ui(w);
  return ui && ui->FindButton(label).has_value();
}

// Taps the on-screen button with this label; false when it is not on screen.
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
  return !in || in->Scripted().FingersIdle();
}

int TutorialStep() { return TutorialManager::Instance ? TutorialManager::Instance->Step() : TutorialManager::FINISHED_STEP; }

bool StoreOpen() { return StoreStatus::Instance && StoreStatus::Instance->IsOpen(); }


// A point on the front of a slot as seen from the player: aiming at the slot's middle from close
// by, the ray can enter the slot above through its front first.
Vec3 SlotFront(const DisplaySlot& slot, float lift = 0.f) {
  const Vec3 c = slot.transform().Position();
  Vec3 toPlayer = Steering::PlayerPosition() - c;
  toPlayer.y = 0.f;
  const float len = glm::length(toPlayer);
  const Vec3 out = len > 1e-3f ? toPlayer / len : Vec3(0.f);
  return c + out * 0.22f + Vec3(0.f, lift, 0.f);
}

// Steers towards `goal` within `radius`, making the steering on the first call (later calls keep
// the first goal).
SteerStatus SteerTowards(std::unique_ptr<Steering>& steer, World& w, const Vec3& goal, float radius) {
  if (!steer) {
    SteerSettings s;
    s.arriveRadius = radius;
    steer = std::make_unique<Steering>(w, s);
    steer->SetGoal(goal);
  }
  return steer->Step();
}

}  // namespace

struct Autopilot::Task {
  explicit Task(std::string n) : name(std::move(n)) {}
  virtual ~Task() = default;
  virtual TaskStatus Step(World& w) = 0;
  std::string name;
  std::string error;
  int frame = 0;
  double started = -1.0;
  double Elapsed(World& w) const { return w.time().time - started; }
};

namespace {

using Task = Autopilot::Task;

// Presses one on-screen button and waits for the tap to land.
struct PressTask : Task {
  explicit PressTask(const char* l) : Task(std::string("press ") + l), label(l) {}
  const char* label;
  bool pressed = false;
  TaskStatus Step(World& w) override {
    if (!pressed) {
      if (!FingersIdle(w)) return TaskStatus::Running;
      if (!Press(w, label)) {
        error = std::string("no button \"") + label + "\"";
        return TaskStatus::Failed;
      }
      pressed = true;
      return TaskStatus::Running;
    }
    return FingersIdle(w) ? TaskStatus::Done : TaskStatus::Running;
  }
};

// Lets time pass.
struct WaitTask : Task {
  explicit WaitTask(double s) : Task("wait"), seconds(s) {}
  double seconds;
  TaskStatus Step(World& w) override { return Elapsed(w) >= seconds ? TaskStatus::Done : TaskStatus::Running; }
};

// The tutorial's first step: drag the view one way and back.
struct LookAroundTask : Task {
  LookAroundTask() : Task("look around") {}
  int drags = 0;
  TaskStatus Step(World& w) override {
    if (TutorialStep() != PlayerController::TUTORIAL_LOOK_STEP) return TaskStatus::Done;
    if (!FingersIdle(w)) return TaskStatus::Running;
    if (drags >= 12) return TaskStatus::Done;  // the planner looks again if the step is still open
    Steering steer(w);
    steer.Turn(drags % 2 == 0 ? 25.f : -25.f, 0.f);
    ++drags;
    return TaskStatus::Running;
  }
};

// The tutorial's second step: push the joystick for a while (forward, then back).
struct WalkAroundTask : Task {
  WalkAroundTask() : Task("walk around") {}
  int pushes = 0;
  TaskStatus Step(World& w) override {
    InputSystem* in = In(w);
    if (!in) return TaskStatus::Failed;
    if (TutorialStep() != PlayerController::TUTORIAL_MOVE_STEP) {
      in->Scripted().SetJoystick(Vec2(0.f), 0.f);
      return TaskStatus::Done;
    }
    if (!in->Scripted().JoystickIdle()) return TaskStatus::Running;
    if (pushes >= 6) return TaskStatus::Done;
    in->Scripted().SetJoystick(Vec2(0.f, pushes % 2 == 0 ? 1.f : -1.f), 0.7f);
    ++pushes;
    return TaskStatus::Running;
  }
};

// Walks up to an object, turns the view onto it and taps it on the screen's centre.
struct UseObjectTask : Task {
  UseObjectTask(std::string n, std::function<Vec3()> where, std::function<bool()> used, float reach = 1.3f)
      : Task(std::move(n)), where(std::move(where)), used(std::move(used)), reach(reach) {}
  std::function<Vec3()> where;
  std::function<bool()> used;  // the tap had its effect
  float reach;
  IInteractable* want = nullptr;  // when set: tap only once the view's target is this
  std::function<Vec3()> stand;    // when set: where to stand (else within `reach` of the object)
  std::unique_ptr<Steering> steer;
  enum { Walk, Aim, Tap, Check } phase = Walk;
  int taps = 0;
  double aimStarted = 0.0;

  TaskStatus Step(World& w) override {
    if (used()) {
      if (steer) steer->Stop();
      return TaskStatus::Done;
    }
    InputSystem* in = In(w);
    if (!in) return TaskStatus::Failed;
    const Vec3 target = where();
    switch (phase) {
      case Walk: {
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
        if (++taps > 6) {
          error = "the taps do not reach it";
          if (std::getenv("TB_AUTOPILOT_DEBUG") && InteractionController::Instance) {
            auto* ic = InteractionController::Instance;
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
        phase = Check;
        return TaskStatus::Running;
      case Check:
        if (!in->Scripted().FingersIdle() || !in->Scripted().InteractIdle()) return TaskStatus::Running;
        // Not yet: perhaps the view is a little off, or the body too far.
        phase = Aim;
        aimStarted = w.time().time;
        return TaskStatus::Running;
    }
    return TaskStatus::Running;
  }
};

// Walks somewhere (out of the customers' way while there is nothing to do).
struct WalkTask : Task {
  WalkTask(Vec3 to, float r) : Task("step aside"), goal(to), radius(r) {}
  Vec3 goal;
  float radius;
  std::unique_ptr<Steering> steer;
  TaskStatus Step(World& w) override {
    const SteerStatus st = SteerTowards(steer, w, goal, radius);
    if (st == SteerStatus::Failed) {
      error = steer->Error();
      return TaskStatus::Failed;
    }
    if (Elapsed(w) > 30.0) {
      steer->Stop();
      error = "could not get there";
      return TaskStatus::Failed;
    }
    return st == SteerStatus::Arrived ? TaskStatus::Done : TaskStatus::Running;
  }
};

// Serves every customer at one counter: scans each unit, takes the payment, counts out the change
// or types the card amount, and leaves once nobody waits.
struct ServeTask : Task {
  explicit ServeTask(Checkout* c) : Task("serve"), checkout(c) {}
  Checkout* checkout;
  std::unique_ptr<UseObjectTask> reach;
  int salesWithoutProgress = 0;
  double idleSince = -1.0;
  double lastCommit = -10.0;  // when OK was last tapped: the sale takes a moment to complete
  bool served = false;        // has stood at the counter
  std::tuple<int, std::size_t, long, const void*> lastSale{-1, 0, 0, nullptr};
  double saleSince = 0.0;

  int ReadyCount() const {
    int n = 0;
    for (Product* unit : checkout->ProductList()) n += checkout->IsReady(unit) ? 1 : 0;
    return n;
  }

  static bool AtCounter(Checkout* c) { return CheckoutInteraction::Instance && CheckoutInteraction::Instance->GetCheckout() == c; }

  TaskStatus Step(World& w) override {
    InputSystem* in = In(w);
    CheckoutInteraction* ci = CheckoutInteraction::Instance;
    if (!in || !ci) return TaskStatus::Failed;
    if (!AtCounter(checkout)) {
      if (served) return TaskStatus::Done;  // left the counter once nobody waited
      if (!reach) {
        Checkout* c = checkout;
        reach = std::make_unique<UseObjectTask>(
            "to the counter", [c] { return c->transform().Position() + Vec3(0.f, 1.0f, 0.f); }, [c] { return AtCounter(c); },
            1.4f);
        reach->want = c;
        // The cashier's side of the counter, out of the customers' way.
        if (c->leaveTransform) {
          reach->stand = [c] { return c->leaveTransform->Position(); };
          reach->reach = 0.35f;
        }
        reach->started = w.time().time;
      }
      const TaskStatus s = reach->Step(w);
      if (s == TaskStatus::Failed) error = "could not reach the counter: " + reach->error;
      return s == TaskStatus::Failed ? TaskStatus::Failed : TaskStatus::Running;
    }
    served = true;
    if (!in->Scripted().FingersIdle()) return TaskStatus::Running;

    const Checkout::State state = checkout->CurrentState();
    Customer* head = checkout->GetCurrentCustomer();
    if (!head || checkout->CompletingSale()) {
      salesWithoutProgress = 0;
      if (idleSince < 0.0) idleSince = w.time().time;
      if (w.time().time - idleSince > 3.0 && state == Checkout::State::Waiting && checkout->ProductCount() == 0) {
        if (!Press(w, CheckoutInteractionUI::LEAVE_LABEL)) return TaskStatus::Done;
        idleSince = w.time().time;  // try again in a moment if the tap did not take
      }
      return TaskStatus::Running;
    }
    idleSince = -1.0;
    // A sale that stops moving (the same state, units and money for a while) is given up.
    const std::tuple<int, std::size_t, long, const void*> now{int(state), checkout->ProductList().size(),
                                                              std::lround(double(checkout->GiveAmount()) * 100.0), head};
    if (now != lastSale) {
      lastSale = now;
      saleSince = w.time().time;
    } else if (w.time().time - saleSince > 45.0) {
      static const char* const kStates[] = {"waiting", "scanning", "prompt", "payment"};
      char buf[160];
      std::snprintf(buf, sizeof buf, "the sale stopped moving (%s, %zu units left, %d ready, change %.2f given %.2f, %s)", kStates[int(state)],
                    checkout->ProductList().size(), ReadyCount(), double(checkout->ChangeAmount()), double(checkout->GiveAmount()),
                    checkout->GetPaymentType() == PaymentType::Card ? "card" : "cash");
      error = buf;
      return TaskStatus::Failed;
    }

    switch (state) {
      case Checkout::State::Waiting:
      case Checkout::State::Scanning:
        for (Product* unit : checkout->ProductList())
          if (checkout->IsReady(unit)) {
            in->Scripted().Tap(ci->ScreenPointOf(unit->transform().Position()));
            return TaskStatus::Running;
          }
        return TaskStatus::Running;  // units still coming out of the bag
      case Checkout::State::Prompt:
        in->Scripted().Tap(ci->ScreenPointOf(head->transform().Position() + Vec3(0.f, 1.1f, 0.f)));
        return TaskStatus::Running;
      case Checkout::State::Payment:
        if (checkout->GetPaymentType() == PaymentType::Card) return TypeCardAmount(w);
        return CountChange(w);
    }
    return TaskStatus::Running;
  }

  TaskStatus CountChange(World& w) {
    const long due = std::lround(double(checkout->ChangeAmount()) * 100.0);
    const long given = std::lround(double(checkout->GiveAmount()) * 100.0);
    long left = due - given;
    if (left < 0) {
      Press(w, CheckoutInteractionUI::RESET_LABEL);
      return TaskStatus::Running;
    }
    if (left == 0) {
      if (w.time().time - lastCommit > 1.0 && Press(w, CheckoutInteractionUI::OK_LABEL)) lastCommit = w.time().time;
      return TaskStatus::Running;
    }
    static constexpr struct { long cents; const char* label; } kDrawer[] = {
        {5000, "50"}, {2000, "20"}, {1000, "10"}, {500, "5"}, {100, "1"},
        {50, "0.50"}, {25, "0.25"}, {10, "0.10"}, {5, "0.05"}, {1, "0.01"}};
    for (const auto& d : kDrawer)
      if (d.cents <= left) {
        Press(w, d.label);
        return TaskStatus::Running;
      }
    return TaskStatus::Running;
  }

  TaskStatus TypeCardAmount(World& w) {
    UISystem* ui = Ui(w);
    InputSystem* in = In(w);
    if (!ui || !in) return TaskStatus::Failed;
    if (w.time().time - lastCommit < 1.5) return TaskStatus::Running;  // the last entry is being checked
    if (++salesWithoutProgress > 3) {
      // Three wrong entries bring the autopay button.
      if (Press(w, CheckoutInteractionUI::AUTOPAY_LABEL)) return TaskStatus::Running;
    }
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.2f", double(checkout->TotalAmount()));
    auto points = ui->KeypadTapPoints(amount, /*pressOk=*/true);
    if (!points || points->empty()) return TaskStatus::Running;  // the terminal is still sliding up
    for (const Vec2& p : *points) in->Scripted().Tap(p);
    lastCommit = w.time().time;
    return TaskStatus::Running;
  }
};


// Picks up a box, opens it, fills slots of its product (or empty slots of its display kind) by
// holding the place button, and throws the empty box into the bin.
struct StockTask : Task {
  explicit StockTask(Box* b) : Task("stock a box"), box(b) {}
  Box* box;
  DisplaySlot* slot = nullptr;
  std::unique_ptr<Task> sub;
  std::unique_ptr<Steering> steer;
  enum { PickUp, Open, ChooseSlot, ToSlot, AimSlot, Place, ToBin, AimBin, Throw } phase = PickUp;
  double phaseStarted = 0.0;
  int slotsTried = 0;
  bool thrown = false;
  int throws = 0;
  int drops = 0;

  void Enter(World& w, int p) {
    phase = decltype(phase)(p);
    phaseStarted = w.time().time;
    steer.reset();
  }
  bool Holding() const { return BoxInteraction::Instance && BoxInteraction::Instance->GetBox() == box; }

  static DisplaySlot* SlotFor(const Box& b) {
    DisplayManager* dm = DisplayManager::Instance;
    const ProductSO* product = b.GetProduct();
    if (!dm || !product) return nullptr;
    for (DisplaySlot* s : dm->SlotsOfProduct(product->ID))
      if (s && !s->IsFull() && !s->MarkedForStocking()) return s;
    for (DisplaySlot* s : dm->DisplaySlotList())
      if (s && s->IsEmpty() && !s->MarkedForStocking() && s->GetFurnitureType() == product->furnitureType) return s;
    return nullptr;
  }

  // Steers to `where` within `reach`; true once there.
  bool WalkTo(World& w, const Vec3& where, float reach) {
    const SteerStatus st = SteerTowards(steer, w, where, reach);
    if (st == SteerStatus::Failed) error = steer->Error();
    return st == SteerStatus::Arrived;
  }

  TaskStatus Step(World& w) override {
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
};

// Sets a product's price on the price screen: aims at a slot holding it, opens the screen, types a
// price inside the good band on the keypad and confirms.
struct PriceTask : Task {
  PriceTask(DisplaySlot* s, float p) : Task("set a price"), slot(s), price(p) {}
  DisplaySlot* slot;
  float price;
  std::unique_ptr<Steering> steer;
  enum { ToSlot, Aim, Open, Keypad, Type, Confirm, Wait, Nudge } phase = ToSlot;
  double confirmAt = 0.0;

  TaskStatus Step(World& w) override {
    InputSystem* in = In(w);
    UISystem* ui = Ui(w);
    if (!in || !ui || !slot) return TaskStatus::Failed;
    if (Elapsed(w) > (phase == Nudge ? 150.0 : 60.0)) {
      static const char* const kPhases[] = {"walk to the slot", "aim", "open the screen", "open the keypad", "type", "confirm", "close", "step the price"};
      error = std::string("pricing: \"") + kPhases[int(phase)] + "\" took too long " + error;
      if (InteractionController::Instance)
        error += std::string(InteractionController::Instance->GetDisplaySlot() == slot ? " (slot aimed at" : " (slot not aimed at") +
                 (ButtonVisible(w, InteractionUI::SET_PRICE_LABEL) ? ", price button shown" : ", no price button") +
                 (InteractionController::Instance->GetInteractableObject()
                      ? ", target kind " + std::to_string(int(InteractionController::Instance->GetInteractableObject()->GetInteractionType())) + ")"
                      : ", no target)");
      if (std::getenv("TB_AUTOPILOT_DEBUG")) {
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
        const DisplaySlot* aimed = InteractionController::Instance ? InteractionController::Instance->GetDisplaySlot() : nullptr;
        if (ButtonVisible(w, InteractionUI::SET_PRICE_LABEL) && aimed && aimed->ProductID() == slot->ProductID()) {
          phase = Open;
          return TaskStatus::Running;
        }
        // Try a few points over the slot's height: shelf boards and neighbours are in the way of some.
        static constexpr float kLifts[] = {0.f, 0.08f, -0.06f, 0.15f};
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
        return ButtonVisible(w, SetPriceUI::CONFIRM_LABEL) ? TaskStatus::Running : TaskStatus::Done;
      case Nudge: {
        const PriceController* pc = PriceController::Instance;
        if (!pc) return TaskStatus::Failed;
        const float now = pc->CurrentPrice();
        const float step = PriceController::PRICE_STEP;
        const ProductSO* product = slot->GetProduct();
        const float market = product ? product->marketPrice : price;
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
};


// Orders boxes on the computer: opens it from the HUD, finds each product's row on the store tab
// (dragging the list when the row is out of view), adds the boxes, and buys the cart.
struct OrderTask : Task {
  struct Want {
    int productID;
    int boxes;
  };
  explicit OrderTask(std::vector<Want> w) : Task("order stock"), wants(std::move(w)) {}
  std::vector<Want> wants;
  std::size_t current = 0;
  int drags = 0;          // list drags while looking for the current row
  enum { Open, Portal, Find, Cart, Buy, Leave } phase = Open;
  double phaseStarted = 0.0;
  double waitUntil = 0.0;
  bool bought = false;

  static bool InComputer() { return ComputerInteraction::Instance && ComputerInteraction::Instance->GetComputer(); }
  static std::string AddLabel(int id) { return "Add##product:" + std::to_string(id); }
  void Enter(World& w, int p) {
    phase = decltype(phase)(p);
    phaseStarted = w.time().time;
  }
  int CartBoxes(int id) const {
    int n = 0;
    if (ComputerStoreController* store = ComputerStoreController::Instance)
      for (const CartProductQuantity& line : store->GetCartItemsList())
        if (line.productID == id && line.productType == CartProduct::PRODUCT) n += line.quantity;
    return n;
  }
  // The product rows on screen now (by their steppers, which locked rows show too): their ids, the
  // list's visible band and where the wanted row is, if it is on screen.
  struct Rows {
    std::vector<int> ids;
    float top = 1e9f, bottom = -1e9f, x = 0.f;
    std::optional<ui::Rect> wanted;
  };
  Rows VisibleRows(World& w, int wantedID) const {
    Rows rows;
    UISystem* ui = Ui(w);
    if (!ui) return rows;
    static const std::string kPrefix = "+##product:";
    for (const ButtonInfo& b : ui->Buttons()) {
      if (b.id.rfind(kPrefix, 0) != 0 || b.visible.Empty()) continue;
      const int id = std::atoi(b.id.c_str() + kPrefix.size());
      rows.ids.push_back(id);
      rows.top = std::min(rows.top, b.visible.min.y);
      rows.bottom = std::max(rows.bottom, b.visible.max.y);
      rows.x = b.visible.Center().x;
      if (id == wantedID) rows.wanted = b.visible;
    }
    return rows;
  }

  TaskStatus Step(World& w) override {
    InputSystem* in = In(w);
    if (!in) return TaskStatus::Failed;
    if (frame == 0) phaseStarted = w.time().time;
    if (w.time().time - phaseStarted > 30.0) {
      static const char* const kPhases[] = {"open the computer", "wait for the portal", "find a row", "open the cart", "buy", "leave"};
      error = std::string("ordering: \"") + kPhases[int(phase)] + "\" took too long";
      if (std::getenv("TB_AUTOPILOT_DEBUG")) {
        if (InteractionController::Instance && InteractionController::Instance->InInteraction()) error += " [in an interaction]";
        error += " [";
        if (UISystem* ui = Ui(w))
          for (const std::string& l : ui->VisibleButtonLabels()) error += l + " ";
        error += "]";
      }
      // Leave the computer so the next task starts from the store.
      if (InComputer()) Press(w, ComputerInteractionUI::LEAVE_LABEL);
      return TaskStatus::Failed;
    }
    if (!in->Scripted().FingersIdle() || w.time().time < waitUntil) return TaskStatus::Running;
    switch (phase) {
      case Open:
        if (InComputer()) {
          Enter(w, Portal);
          return TaskStatus::Running;
        }
        Press(w, OverlayUI::COMPUTER_LABEL);
        waitUntil = w.time().time + 0.5;
        return TaskStatus::Running;
      case Portal: {
        if (!InComputer()) {
          Enter(w, Open);
          return TaskStatus::Running;
        }
        if (!VisibleRows(w, -1).ids.empty()) {
          Enter(w, Find);
          return TaskStatus::Running;
        }
        // Another tab or page is up: the store tab (whose page buttons then show), its product page.
        if (!Press(w, StoreTabUI::PRODUCTS_LABEL)) Press(w, OrderPortalUI::STORE_LABEL);
        waitUntil = w.time().time + 0.4;
        return TaskStatus::Running;
      }
      case Find: {
        if (current >= wants.size()) {
          Enter(w, ComputerStoreController::Instance && ComputerStoreController::Instance->GetTotalCountOfItemsInCart() > 0 ? Cart : Leave);
          return TaskStatus::Running;
        }
        const Want& want = wants[current];
        if (CartBoxes(want.productID) >= want.boxes) {
          ++current;
          drags = 0;
          phaseStarted = w.time().time;
          return TaskStatus::Running;
        }
        const std::string label = AddLabel(want.productID);
        if (Press(w, label.c_str())) {
          waitUntil = w.time().time + 0.15;
          return TaskStatus::Running;
        }
        // Not on screen: drag the list towards the row (the rows follow the catalogue's order).
        const Rows rows = VisibleRows(w, want.productID);
        if (rows.ids.empty()) {
          Enter(w, Portal);
          return TaskStatus::Running;
        }
        if (++drags > 24 || (LicenseController::Instance && !LicenseController::Instance->IsProductUnlocked(want.productID))) {
          ++current;  // a locked row shows no add button; or the row cannot be found
          drags = 0;
          return TaskStatus::Running;
        }
        const float middle = (rows.top + rows.bottom) * 0.5f;
        float dy;
        if (rows.wanted) {
          dy = middle - rows.wanted->Center().y;  // half in view: bring it to the middle
        } else {
          const int lowest = *std::min_element(rows.ids.begin(), rows.ids.end());
          dy = (want.productID < lowest ? 1.f : -1.f) * (rows.bottom - rows.top) * 0.6f;
        }
        dy = std::clamp(dy, -300.f, 300.f);
        if (std::fabs(dy) < 4.f) dy = -40.f;
        // Start the drag on the row's left part, clear of its buttons.
        const Vec2 from(rows.x - 420.f, dy > 0.f ? rows.top + 30.f : rows.bottom - 30.f);
        in->Scripted().Drag(Vec2(std::max(from.x, 40.f), from.y), Vec2(0.f, dy), 16);
        waitUntil = w.time().time + 1.2;  // let the list glide to rest
        return TaskStatus::Running;
      }
      case Cart:
        if (ButtonVisible(w, CartTabUI::BUY_LABEL)) {
          Enter(w, Buy);
          return TaskStatus::Running;
        }
        Press(w, StoreTabUI::CART_LABEL);
        waitUntil = w.time().time + 0.5;
        return TaskStatus::Running;
      case Buy:
        if (!InComputer()) return TaskStatus::Done;  // paid: the computer closes itself
        if (bought) {
          // Refused (not enough cash): close the cart and leave.
          Press(w, CartTabUI::CLOSE_LABEL);
          Enter(w, Leave);
          error = "the purchase was refused";
          return TaskStatus::Running;
        }
        if (Press(w, CartTabUI::BUY_LABEL)) bought = true;
        waitUntil = w.time().time + 1.0;
        return TaskStatus::Running;
      case Leave:
        if (!InComputer()) return error.empty() ? TaskStatus::Done : TaskStatus::Failed;
        if (ButtonVisible(w, CartTabUI::CLOSE_LABEL)) Press(w, CartTabUI::CLOSE_LABEL);
        else Press(w, ComputerInteractionUI::LEAVE_LABEL);
        waitUntil = w.time().time + 0.5;
        return TaskStatus::Running;
    }
    return TaskStatus::Running;
  }
};


float BoxCost(const ProductSO& p) { return ComputerStoreController::LineCost({p.ID, 1, CartProduct::PRODUCT}); }

// What to order: a box for every slot with room for a box of its product, and a product for every
// empty slot (one the store does not show yet, of the slot's display kind), as far as the cash
// allows after keeping the day's rent aside. At most `maxBoxes` boxes, one carry trip each.
std::vector<OrderTask::Want> PlanOrder(int maxBoxes) {
  std::vector<OrderTask::Want> wants;
  DisplayManager* dm = DisplayManager::Instance;
  IDManager* ids = IDManager::Instance;
  LicenseController* licences = LicenseController::Instance;
  MoneyController* money = MoneyController::Instance;
  if (!dm || !ids || !licences || !money) return wants;
  const float rent = SectionController::Instance ? SectionController::Instance->GetCurrentRent() : 0.f;
  float budget = money->Money() - (rent * 1.5f + 5.f);
  int boxes = 0;
  auto add = [&](const ProductSO& p) {
    const float cost = BoxCost(p);
    if (boxes >= maxBoxes || cost <= 0.f || cost > budget) return false;
    budget -= cost;
    ++boxes;
    for (auto& w : wants)
      if (w.productID == p.ID) return ++w.boxes, true;
    wants.push_back({p.ID, 1});
    return true;
  };
  // Units on display and room left, per product.
  std::map<int, int> room;
  std::set<int> shown;
  std::vector<DisplaySlot*> empty;
  for (DisplaySlot* slot : dm->DisplaySlotList()) {
    if (!slot || slot->MarkedForStocking()) continue;
    const ProductSO* p = slot->GetProduct();
    if (!p || slot->IsEmpty()) {
      empty.push_back(slot);
      continue;
    }
    shown.insert(p->ID);
    room[p->ID] += std::max(0, p->gridLayoutInDisplay.productCount - slot->GetProductCount());
  }
  // Boxes already in the store (or in the hands) will fill some of that room.
  if (BoxManager::Instance)
    for (Box* b : BoxManager::Instance->GetBoxList())
      if (b && !b->IsEmpty() && b->GetProduct()) {
        shown.insert(b->GetProduct()->ID);
        room[b->GetProduct()->ID] -= b->GetProductCount();
      }
  // Refills first: the products that already sell.
  for (auto& [id, free] : room) {
    const ProductSO* p = ids->GetProductFromID(id);
    if (!p || p->gridLayoutInBox.productCount <= 0) continue;
    while (free >= p->gridLayoutInBox.productCount && add(*p)) free -= p->gridLayoutInBox.productCount;
  }
  // Then something new for each empty slot, cheapest boxes first.
  std::vector<const ProductSO*> fresh;
  for (int id : licences->UnlockedProductsList())
    if (const ProductSO* p = ids->GetProductFromID(id); p && !shown.count(id)) fresh.push_back(p);
  std::stable_sort(fresh.begin(), fresh.end(), [](const ProductSO* a, const ProductSO* b) { return BoxCost(*a) < BoxCost(*b); });
  for (DisplaySlot* slot : empty) {
    const FurnitureType kind = slot->GetFurnitureType();
    for (auto it = fresh.begin(); it != fresh.end(); ++it)
      if ((*it)->furnitureType == kind) {
        if (add(**it)) fresh.erase(it);
        break;
      }
  }
  return wants;
}

// One box of the cheapest product on sale to the store, when the cash covers it.
std::vector<OrderTask::Want> CheapestBox() {
  if (!IDManager::Instance || !LicenseController::Instance || !MoneyController::Instance) return {};
  const ProductSO* cheapest = nullptr;
  float best = 1e9f;
  for (int id : LicenseController::Instance->UnlockedProductsList())
    if (const ProductSO* p = IDManager::Instance->GetProductFromID(id)) {
      const float cost = BoxCost(*p);
      if (cost < best) best = cost, cheapest = p;
    }
  if (!cheapest || best > MoneyController::Instance->Money()) return {};
  return {{cheapest->ID, 1}};
}

}  // namespace

// --- The autopilot -------------------------------------------------------------------------------

Autopilot::Autopilot(AutopilotSettings settings) : settings_(settings) {}

Autopilot::~Autopilot() = default;

void Autopilot::Hook(World& world) {
  if (hooked_ || !DayNightManager::Instance) return;
  hooked_ = true;
  subscriptions_.push_back(DayNightManager::Instance->OnCurrentDayEnded.Scoped([this] { OnDayEnded(); }));
  // A tick of `tickTimer` seconds moves the clock on `timeMultiplier` minutes.
  const DayNightManager& clock = *DayNightManager::Instance;
  const float minuteSeconds = clock.tickTimer > 0.f && clock.timeMultiplier > 0 ? clock.tickTimer / float(clock.timeMultiplier) : 1.f;
  // While the store is closed the clock stands still; a minute of game time is then the least a
  // walk across the store and back may take without anything changing.
  stall_ = StallDetector(std::max(settings_.stallGameMinutes * minuteSeconds, settings_.minStallSeconds));
}

void Autopilot::OnDayEnded() {
  DayReport r;
  // The counter has just risen: the day that ended is the one before it, numbered as the HUD does.
  r.day = DayNightManager::Instance ? std::max(0, DayNightManager::Instance->CurrentDay() - 1) : int(reports_.size());
  if (auto* stats = DailyStatisticsManager::Instance) {
    r.revenue = stats->TotalRevenues();
    r.spending = stats->TotalSpending();
    r.customers = stats->TotalCustomers();
  }
  if (StoreLevelController::Instance) r.level = StoreLevelController::Instance->StoreLevel();
  if (MoneyController::Instance) r.cash = MoneyController::Instance->Money();
  reports_.push_back(r);
  std::ostream& out = settings_.out ? *settings_.out : std::cout;
  out << FormatDayReport(r) << std::endl;
  if (settings_.days > 0 && int(reports_.size()) >= settings_.days) quitAfterSummary_ = true;
}

ProgressSignature Autopilot::Signature(World& world) const {
  ProgressSignature s;
  if (auto* m = MoneyController::Instance) {
    s.cashCents = std::llround(double(m->Money()) * 100.0);
    s.energy = m->Energy();
  }
  if (auto* d = DayNightManager::Instance) s.day = d->CurrentDay();
  s.tutorialStep = TutorialStep();
  if (auto* stats = DailyStatisticsManager::Instance) s.customersServed = stats->TotalCustomers();
  if (auto* l = StoreLevelController::Instance) s.experience = l->StoreExperience();
  s.storeOpen = StoreOpen();
  // The clock running with the store open is the game moving on (towards the day's end).
  if (auto* d = DayNightManager::Instance) s.minute = d->CurrentTime();
  if (auto* boxes = BoxManager::Instance) s.boxes = int(boxes->GetBoxList().size());
  if (auto* dm = DisplayManager::Instance)
    for (DisplaySlot* slot : dm->DisplaySlotList())
      if (slot) s.unitsOnDisplay += slot->GetProductCount();
  if (UISystem* ui = Ui(world)) {
    std::size_t h = 0;
    for (const std::string& label : ui->VisibleButtonLabels()) h = h * 31 + std::hash<std::string>{}(label);
    s.screen = int(h & 0x7fffffff);
  }
  return s;
}

void Autopilot::Stop(World& world, int code, std::string reason) {
  finished_ = true;
  exitCode_ = code;
  stopReason_ = std::move(reason);
  if (code != 0) {
    std::ostream& err = settings_.err ? *settings_.err : std::cerr;
    err << "autopilot: " << stopReason_ << std::endl;
  }
  if (InputSystem* in = In(world)) in->Scripted().Clear();
  world.RequestQuit();
}

std::unique_ptr<Task> Autopilot::Decide(World& world) {
  // Dialogs first: whatever panel is up is answered before anything else.
  static const char* const kDialogs[] = {
      TutorialUI::CONFIRM_LABEL, TutorialUI::CLOSE_LABEL, HouseAdUI::CLOSE_LABEL, DaySummaryUI::NO_LOAN_LABEL,
      DaySummaryUI::CONTINUE_LABEL, DaySummaryUI::DAY_SUMMARY_LABEL, DaySummaryUI::SKIP_TO_MORNING_LABEL,
      NewspaperUI::NO_THANKS_LABEL, PrivacyUI::CLOSE_LABEL, RateUsUI::NO_THANKS_LABEL};
  for (const char* label : kDialogs) {
    // The summary waits for the day's end (a day closed early keeps its number and runs again).
    if (label == DaySummaryUI::DAY_SUMMARY_LABEL && DayNightManager::Instance && !DayNightManager::Instance->DayEnded()) continue;
    if (ButtonVisible(world, label)) return std::make_unique<PressTask>(label);
  }

  // Nothing to do in the world while the loading screen is up or before the first morning.
  if (LoadingUI::Instance && LoadingUI::Instance->IsShown()) return std::make_unique<WaitTask>(0.25);
  // (The clock reads 0 before the first morning, and again once a day has ended.)
  if (DayNightManager* d = DayNightManager::Instance; d && d->CurrentTime() < 360 && !d->DayEnded() && !StoreOpen())
    return std::make_unique<WaitTask>(0.25);

  const int step = TutorialStep();
  if (TutorialManager::Instance && step == 0) return std::make_unique<WaitTask>(0.25);  // its panel comes up
  if (TutorialManager::Instance && step == PlayerController::TUTORIAL_LOOK_STEP)
    return std::make_unique<LookAroundTask>();
  if (TutorialManager::Instance && step == PlayerController::TUTORIAL_MOVE_STEP)
    return std::make_unique<WalkAroundTask>();

  // A box in the hands is dealt with before anything else (nothing else can be used meanwhile).
  if (BoxInteraction::Instance && BoxInteraction::Instance->GetBox())
    return std::make_unique<StockTask>(BoxInteraction::Instance->GetBox());

  // Customers waiting at a counter that has no cashier.
  if (CheckoutManager::Instance)
    for (Checkout* c : CheckoutManager::Instance->CheckoutList())
      if (c && !c->HasCashier() && c->GetCurrentCustomer()) return std::make_unique<ServeTask>(c);

  // Boxes waiting in the store go onto the shelves.
  if (BoxManager::Instance && BoxInteraction::Instance) {
    Box* best = nullptr;
    float bestDistance = 1e9f;
    const Vec3 here = Steering::PlayerPosition();
    for (Box* b : BoxManager::Instance->GetBoxList()) {
      if (!b || b->IsPicked() || b->MarkedForPicking() || b->IsEmpty() || b->InAnimation()) continue;
      if (!StockTask::SlotFor(*b) || failedBoxes_.count(b)) continue;
      const float d = glm::length(b->transform().Position() - here);
      if (d < bestDistance) bestDistance = d, best = b;
    }
    if (best) return std::make_unique<StockTask>(best);
  }

  // Products on sale without a price of the player's: priced inside the good band.
  if (DisplayManager::Instance && PriceController::Instance && InteractionController::Instance) {
    for (DisplaySlot* s : DisplayManager::Instance->DisplaySlotList()) {
      const ProductSO* product = s ? s->GetProduct() : nullptr;
      if (!product || s->IsEmpty() || PriceController::Instance->GetPriceSetByPlayer(product->ID)) continue;
      if (failedPrices_.count(product->ID)) continue;
      float price = PriceController::RoundPrice(product->marketPrice * 1.15f);
      if (product->maxPrice > 0.f && !(price <= product->maxPrice)) price = PriceController::RoundPrice(product->maxPrice);
      if (price < product->minPrice) price = PriceController::RoundPrice(product->minPrice);
      return std::make_unique<PriceTask>(s, price);
    }
  }

  // Stock to order, once the boxes in the store are on the shelves and nothing is on its way.
  const bool tutorialOrder = TutorialManager::Instance && (step == ComputerInteraction::TUTORIAL_STEP || step == ComputerInteraction::TUTORIAL_STEP + 1);
  const bool tutorialOver = !TutorialManager::Instance || step >= TutorialManager::FINISHED_STEP;
  const DeliveryController* delivery = DeliveryController::Instance;
  const bool deliveryIdle = !delivery || (delivery->PendingCount() == 0 && delivery->ArrivingCount() == 0);
  if ((tutorialOrder || tutorialOver) && deliveryIdle && world.time().time >= nextOrderTime_) {
    std::vector<OrderTask::Want> wants = PlanOrder(8);
    // The tutorial's last steps: open the computer and order something, whatever the reserve.
    if (wants.empty() && tutorialOrder) wants = CheapestBox();
    if (!wants.empty() || step == ComputerInteraction::TUTORIAL_STEP) {
      nextOrderTime_ = world.time().time + 30.0;
      return std::make_unique<OrderTask>(std::move(wants));
    }
    nextOrderTime_ = world.time().time + 10.0;  // nothing worth ordering now: look again later
  }

  // Open the store with the sign while there is day left.
  DayNightManager* day = DayNightManager::Instance;
  const bool signStep = step >= StoreStatusSign::TUTORIAL_SIGN_STEP;
  if (day && signStep && !StoreOpen() && !day->DayEnded() && !day->NewDayPending() && day->CurrentTime() < 1290 && day->storeStatusSign) {
    StoreStatusSign* sign = day->storeStatusSign;
    return std::make_unique<UseObjectTask>(
        "open the store", [sign] { return sign->transform().Position(); }, [] { return StoreOpen(); }, 1.5f);
  }

  if (settings_.speedUp && StoreOpen() && ButtonVisible(world, SpeedUpTimeController::SPEED_UP_LABEL))
    return std::make_unique<PressTask>(SpeedUpTimeController::SPEED_UP_LABEL);

  // Nothing to do: wait beside the first counter, off the shelves' fronts where customers stand.
  if (CheckoutManager::Instance && !CheckoutManager::Instance->CheckoutList().empty()) {
    const Checkout* first = CheckoutManager::Instance->CheckoutList().front();
    if (first && first->leaveTransform && world.time().time >= nextRestTime_) {
      const Vec3 rest = first->leaveTransform->Position();
      Vec3 d = rest - Steering::PlayerPosition();
      d.y = 0.f;
      if (glm::length(d) > 1.0f) {
        nextRestTime_ = world.time().time + 10.0;  // one try at a time, should the walk fail
        return std::make_unique<WalkTask>(rest, 0.5f);
      }
    }
  }
  return std::make_unique<WaitTask>(0.25);
}

void Autopilot::FrameBegin(World& world) {
  if (finished_) return;
  Hook(world);
  if (!Steering::Player() || !In(world)) {
    if (++framesWithoutGame_ > 600) Stop(world, EXIT_NO_GAME, "there is no player to drive");
    return;
  }
  const double now = world.time().time;

  if (stall_.Observe(Signature(world), now)) {
    Stop(world, EXIT_STALLED,
         "nothing has changed for a game hour (task: " + taskName_ + ", day " +
             std::to_string(DayNightManager::Instance ? DayNightManager::Instance->CurrentDay() : 0) + ")");
    return;
  }

  // After the last day: go on from the summary (so its charges count), then quit.
  if (quitAfterSummary_) {
    if (quitDeadline_ == 0.0) quitDeadline_ = now + 120.0;
    DayNightManager* day = DayNightManager::Instance;
    const bool summaryDone = day && (!day->DayEnded() || day->NewDayPending());
    if (summaryDone || now > quitDeadline_) {
      Stop(world, 0, "played " + std::to_string(reports_.size()) + " days");
      return;
    }
  }

  if (DayNightManager::Instance && DayNightManager::Instance->CurrentDay() != lastDay_) {
    lastDay_ = DayNightManager::Instance->CurrentDay();
    failedBoxes_.clear();
    failedPrices_.clear();
  }
  if (!task_) {
    task_ = Decide(world);
    task_->started = now;
    taskName_ = task_->name;
    if (settings_.verbose && taskName_ != "wait") {
      std::ostream& err = settings_.err ? *settings_.err : std::cerr;
      err << "autopilot: [" << (DayNightManager::Instance ? DayNightManager::Instance->GetDisplayTime() : std::string("--:--"))
          << "] " << taskName_ << std::endl;
    }
  }
  const TaskStatus status = task_->Step(world);
  ++task_->frame;
  if (status == TaskStatus::Failed && settings_.verbose) {
    std::ostream& err = settings_.err ? *settings_.err : std::cerr;
    err << "autopilot: " << taskName_ << " failed: " << task_->error << std::endl;
  }
  if (status == TaskStatus::Failed) {
    if (auto* stock = dynamic_cast<StockTask*>(task_.get())) failedBoxes_.insert(stock->box);
    if (auto* price = dynamic_cast<PriceTask*>(task_.get()); price && price->slot && price->slot->GetProduct())
      failedPrices_.insert(price->slot->GetProduct()->ID);
  }
  if (status != TaskStatus::Running) {
    // A failed task is tried afresh when the planner picks it again; a stall stops the run.
    task_.reset();
    taskName_ = "idle";
  }
}

}  // namespace tb
