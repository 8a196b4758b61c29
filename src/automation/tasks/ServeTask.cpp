/*
 * Works a checkout counter in the player's place: walks there, taps units that are ready, taps the
 * customer at the prompt, and then types the card amount or counts out change. Step keeps no phase
 * of its own but reads the checkout's state on each call and queues input only with idle fingers.
 * The fields carry what the checkout does not tell: served separates having left the counter from
 * not having reached it, lastSale and saleSince spot a stalled sale, and lastCommit spaces out
 * confirmations.
 */
#include "automation/tasks/ServeTask.h"

#include <cmath>
#include <cstdio>

#include "checkout/Checkout.h"
#include "checkout/CheckoutInteraction.h"
#include "checkout/CheckoutInteractionUI.h"
#include "core/Enums.h"
#include "customers/Customer.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UISystem.h"
#include "stock/Product.h"

namespace tb::pilot {

int ServeTask::ReadyCount() const {
  int n = 0;
  for (Product* unit : checkout->ProductList()) n += checkout->IsReady(unit) ? 1 : 0;
  return n;
}

bool ServeTask::AtCounter(Checkout* c) { return CheckoutInteraction::Instance && CheckoutInteraction::Instance->GetCheckout() == c; }

TaskStatus ServeTask::Step(World& w) {
  InputSystem* in = In(w);
  CheckoutInteraction* ci = CheckoutInteraction::Instance;
  if (!in || !ci) return TaskStatus::Failed;
  if (!AtCounter(checkout)) {
    if (served) return TaskStatus::Done;  // left the counter once nobody waited
    if (checkout->HasCashier()) return TaskStatus::Done;  // a cashier runs it now
    if (!reach) {
      // The lambdas capture this copy of the pointer, so they do not depend on the task object.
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
    // Even when the walk is done this call returns Running; the next one finds the player at the
    // counter and starts serving.
    const TaskStatus s = reach->Step(w);
    if (s == TaskStatus::Failed) error = "could not reach the counter: " + reach->error;
    return s == TaskStatus::Failed ? TaskStatus::Failed : TaskStatus::Running;
  }
  served = true;
  if (!in->Scripted().FingersIdle()) return TaskStatus::Running;

  const Checkout::State state = checkout->CurrentState();
  Customer* head = checkout->GetCurrentCustomer();
  if (!head || checkout->CompletingSale()) {
    // Cleared between sales, because TypeCardAmount uses it to count its attempts for one
    // customer.
    salesWithoutProgress = 0;
    if (idleSince < 0.0) idleSince = w.time().time;
    // Leaves only after 3 seconds with no customer to serve and no units on the counter, so a
    // short gap between customers does not end the work. A negative idleSince means that the
    // counter is busy.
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
  // A change in any of the four values restarts the 45 second limit. The amount is compared in
  // whole cents, and the customer's pointer tells two sales with equal figures apart.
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
          // One unit per call: the list is read again after the tap has landed, so a unit is not
          // tapped from an outdated list.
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

TaskStatus ServeTask::CountChange(World& w) {
  // Works in whole cents, rounded and not cut off, so that a float just below 0.29 still counts as
  // 29.
  const long due = std::lround(double(checkout->ChangeAmount()) * 100.0);
  const long given = std::lround(double(checkout->GiveAmount()) * 100.0);
  long left = due - given;
  // Too much has been given, so the count is reset and built up again from the start.
  if (left < 0) {
    Press(w, CheckoutInteractionUI::RESET_LABEL);
    return TaskStatus::Running;
  }
  if (left == 0) {
    // The commit time moves only when the button was really pressed, and a second press waits at
    // least a second for the first to take effect.
    if (w.time().time - lastCommit > 1.0 && Press(w, CheckoutInteractionUI::OK_LABEL)) lastCommit = w.time().time;
    return TaskStatus::Running;
  }
  static constexpr struct { long cents; const char* label; } kDrawer[] = {
      {5000, "50"}, {2000, "20"}, {1000, "10"}, {500, "5"}, {100, "1"},
      {50, "0.50"}, {25, "0.25"}, {10, "0.10"}, {5, "0.05"}, {1, "0.01"}};
  // The values run from large to small, so the first that fits is the largest. One is tapped per
  // call and the rest worked out again: 3.41 due becomes 1, 1, 1, 0.25, 0.10, 0.05 and 0.01. The
  // one cent entry makes sure that any positive rest finds a match.
  for (const auto& d : kDrawer)
    if (d.cents <= left) {
      Press(w, d.label);
      return TaskStatus::Running;
    }
  return TaskStatus::Running;
}

TaskStatus ServeTask::TypeCardAmount(World& w) {
  UISystem* ui = Ui(w);
  InputSystem* in = In(w);
  if (!ui || !in) return TaskStatus::Failed;
  if (w.time().time - lastCommit < 1.5) return TaskStatus::Running;  // the last entry is being checked
  // Rises on each call that gets past the pause. From the fourth on, the autopay button is tried
  // first; if it cannot be pressed, the amount is typed again.
  if (++salesWithoutProgress > 3) {
    // Three wrong entries bring the autopay button.
    if (Press(w, CheckoutInteractionUI::AUTOPAY_LABEL)) return TaskStatus::Running;
  }
  char amount[32];
  std::snprintf(amount, sizeof amount, "%.2f", double(checkout->TotalAmount()));
  auto points = ui->KeypadTapPoints(amount, /*pressOk=*/true);
  if (!points || points->empty()) return TaskStatus::Running;  // the terminal is still sliding up
  // The taps are queued together in typing order, and Step's check for idle fingers holds back
  // further input until they are finished.
  for (const Vec2& p : *points) in->Scripted().Tap(p);
  lastCommit = w.time().time;
  return TaskStatus::Running;
}

}  // namespace tb::pilot
