/*
 * Hires one worker by working through phases: open the computer, reach the services page, buy,
 * leave. A phase queues a press and sets waitUntil, and Step then holds back until that time has
 * passed and the scripted fingers are idle. Whether the hire worked is read from the number
 * employed, not from the tap. A row that cannot be pressed or a refused purchase only fills error
 * at first, so that the computer is left before the task fails.
 */
#include "automation/tasks/HireTask.h"

#include "checkout/CheckoutManager.h"
#include "portal/ComputerInteractionUI.h"
#include "portal/ManageTabUI.h"
#include "portal/OrderPortalUI.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UISystem.h"
#include "player/ComputerInteraction.h"
#include "shell/OverlayUI.h"
#include "staff/RestockerManager.h"

namespace tb::pilot {

namespace {

bool InComputer() { return ComputerInteraction::Instance && ComputerInteraction::Instance->GetComputer(); }

// Drawn on screen, pressable or not (a row's button is greyed below its store level).
bool Drawn(World& w, const std::string& id) {
  if (UISystem* ui = Ui(w))
    for (const ButtonInfo& b : ui->Buttons())
      if (b.id == id && !b.visible.Empty()) return true;
  return false;
}

}  // namespace

HireTask::HireTask(ServiceType t)
    : Task(t == ServiceType::HireCashier ? "hire a cashier" : "hire a restocker"),
      type(t),
      buyLabel(ServicePurchaseSingleUI(t, 1).PurchaseLabel()) {}

int HireTask::Employed() const {
  if (type == ServiceType::HireRestocker) return RestockerManager::Instance ? RestockerManager::Instance->RestockerCount() : 0;
  return CheckoutManager::Instance ? int(CheckoutManager::Instance->CashierList().size()) : 0;
}

// Restarts the clock as well, so the 20 second limit in Step covers one phase and not the whole
// task.
void HireTask::Enter(World& w, int p) {
  phase = decltype(phase)(p);
  phaseStarted = w.time().time;
}

TaskStatus HireTask::Step(World& w) {
  InputSystem* in = In(w);
  if (!in) return TaskStatus::Failed;
  if (frame == 0) {
    phaseStarted = w.time().time;
    // Taken before the first press, because Buy recognises a hire by a count above this one.
    before = Employed();
  }
  // Checked ahead of the waiting below, so fingers that never come to rest cannot hold the task
  // for ever.
  if (w.time().time - phaseStarted > 20.0) {
    static const char* const kPhases[] = {"open the computer", "find the services row", "buy", "leave"};
    error = std::string("hiring: \"") + kPhases[int(phase)] + "\" took too long";
    if (InComputer()) Press(w, ComputerInteractionUI::LEAVE_LABEL);
    return TaskStatus::Failed;
  }
  if (!in->Scripted().FingersIdle() || w.time().time < waitUntil) return TaskStatus::Running;
  switch (phase) {
    case Open:
      if (InComputer()) {
        Enter(w, Page);
        return TaskStatus::Running;
      }
      Press(w, OverlayUI::COMPUTER_LABEL);
      waitUntil = w.time().time + 0.5;
      return TaskStatus::Running;
    case Page:
      if (!InComputer()) {
        Enter(w, Open);
        return TaskStatus::Running;
      }
      if (ButtonVisible(w, buyLabel.c_str())) {
        Enter(w, Buy);
        return TaskStatus::Running;
      }
      if (Drawn(w, buyLabel)) {
        error = "the services row cannot be pressed yet";
        Enter(w, Leave);
        return TaskStatus::Running;
      }
      // The manage tab's services page (the portal comes back on the tab and page it was left on).
      if (!Press(w, ManageTabUI::SERVICES_LABEL)) Press(w, OrderPortalUI::MANAGE_LABEL);
      waitUntil = w.time().time + 0.4;
      return TaskStatus::Running;
    case Buy:
      if (Employed() > before) {
        Enter(w, Leave);
        return TaskStatus::Running;
      }
      // The count was compared first, so the 0.6 seconds after the tap have brought no new worker.
      if (pressed) {
        // Refused ("Not enough money", "Cashier already present", "Max restockers already").
        error = "the hire was refused";
        Enter(w, Leave);
        return TaskStatus::Running;
      }
      // A press that finds no button leaves pressed unset and is tried again until the phase runs
      // out of time.
      if (Press(w, buyLabel.c_str())) pressed = true;
      waitUntil = w.time().time + 0.6;
      return TaskStatus::Running;
    case Leave:
      if (!InComputer()) return error.empty() ? TaskStatus::Done : TaskStatus::Failed;
      Press(w, ComputerInteractionUI::LEAVE_LABEL);
      waitUntil = w.time().time + 0.5;
      return TaskStatus::Running;
  }
  return TaskStatus::Running;
}

}  // namespace tb::pilot
