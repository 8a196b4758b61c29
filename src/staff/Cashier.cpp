/*
 * Runs a counter as a state machine driven by Update. The three working states count a timer down,
 * then switch to None, start an animation and let Delay call the matching "Done" step, which picks
 * the next state. None keeps Update idle meanwhile, so progress then depends on that delayed call.
 * Firing sets a flag that is acted on between sales; the walk out ends in the pool, and OnEnable
 * makes the object ready for its next use.
 */
#include "staff/Cashier.h"

#include <algorithm>
#include <cmath>

#include "checkout/Checkout.h"
#include "core/MoneyController.h"
#include "customers/CustomerController.h"
#include "customers/CustomerMessageGenerator.h"
#include "staff/CashierGenerator.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Outline.h"

namespace tb {

namespace {
// Added to the agent's stopping distance, so that halting a hair short still counts as arriving.
constexpr float kArrivalSlack = 0.05f;
using walker::HorizontalDistance;
using walker::LookRotation;
}  // namespace

void Cashier::Awake() {
  if (!agent) agent = gameObject().GetComponent<NavMeshAgent>();
  if (!animator) animator = gameObject().GetComponentInChildren<Animator>(true);
  if (!outline) outline = gameObject().GetComponent<Outline>();
  // Update turns the figure itself through TurnTowardsVelocity; the agent would otherwise turn it
  // too.
  if (agent) agent->updateRotation = false;
}

// Must undo whatever an earlier life in the pool left behind: Fire changes the layer, enables the
// agent and leaves isFired set. It also clears the checkout, so AssignCheckout has to come after
// enabling.
void Cashier::OnEnable() {
  // It stands where it was placed: the agent is only for the way out.
  if (agent) {
    agent->isStopped = true;
    agent->SetEnabled(false);
  }
  const int layer = world().layers().NameToLayer(LAYER_NAME);
  if (layer >= 0) gameObject().SetLayer(layer);
  if (outline) outline->SetEnabled(false);
  speech_.Forget();
  checkout = nullptr;
  isFired = false;
  HideProps();
  MoveToWaiting();
}

// A delayed step must not go on with a sale while the cashier is disabled.
void Cashier::OnDisable() { CancelPending(); }

// Gives null while the agent is disabled, which is the normal case until Fire enables it. Callers
// therefore need the null check.
NavMeshAgent* Cashier::Agent() const { return agent && agent->IsActiveAndEnabled() ? agent : nullptr; }

std::string Cashier::MessageText() const { return speech_.Text(); }
bool Cashier::CashShown() const { return cashObject && cashObject->activeSelf(); }
bool Cashier::CardShown() const { return cardObject && cardObject->activeSelf(); }

void Cashier::StartInteraction() {
  if (outline) outline->SetEnabled(true);
}
void Cashier::StopInteraction() {
  if (outline) outline->SetEnabled(false);
}
// Marks the cashier as fired; the leaving itself starts from Update or BowDone.
bool Cashier::Interact() {
  TryFire();
  return false;
}

// --- Every frame --------------------------------------------------------------------------------

void Cashier::Update() {
  WalkerFigure::TurnTowardsVelocity(transform(), Agent(), animator, world().time().deltaTime);
  const float dt = world().time().deltaTime;
  switch (currentState) {
    case State::None: break;
    case State::Idle:
      // Tries the exit again once the path is no longer partial.
      if (!IsPartial()) ExitStore();
      break;
    case State::WaitingForCustomers:
      // Tested before the products, so that a fired cashier doesn't begin another sale.
      if (isFired)
        Fire();
      else if (checkout && checkout->ProductCount() >= 1)
        MovetoScan();
      break;
    case State::ScanProducts:
      scanProductCounter -= dt;
      if (scanProductCounter < 0.f) {
        // Without None the counter would stay below zero and start the animation again on the next
        // frame. With the default timer a unit takes about 0.1 + 0.81 = 0.91 s, so three take
        // roughly 2.7 s.
        currentState = State::None;
        Trigger("Scan");
        Delay(SCAN_TIME, &Cashier::ScanDone);
      }
      break;
    case State::TakeMoney:
      takeMoneyCounter -= dt;
      if (takeMoneyCounter < 0.f) {
        currentState = State::None;
        Trigger("Give");
        Delay(GIVE_TIME, &Cashier::TakeMoneyDone);
      }
      break;
    case State::GiveMoney:
      giveMoneyCounter -= dt;
      if (giveMoneyCounter < 0.f) {
        currentState = State::None;
        Trigger("Give");
        // A card sale without a card object shows nothing, rather than falling back to the cash.
        // GiveMoneyDone hides the prop again.
        if (checkout && checkout->GetPaymentType() == PaymentType::Card) {
          if (cardObject) cardObject->SetActive(true);
        } else if (cashObject) {
          cashObject->SetActive(true);
        }
        Delay(GIVE_TIME, &Cashier::GiveMoneyDone);
      }
      break;
    case State::MoveToExit:
      if (!HasArrived()) break;
      // Coming to a halt on a partial path is not leaving: the cashier waits in Idle instead of
      // going back to the pool.
      if (IsPartial()) {
        MoveToIdle();
        break;
      }
      if (NavMeshAgent* a = Agent()) a->isStopped = true;
      ReturnToPool();
      break;
  }
}

void Cashier::ScanDone() {
  if (!checkout) return;
  // A unit still coming out of the bag is scanned on the next round.
  if (Product* unit = checkout->GetProductFromIndex(productCheckoutCount)) {
    checkout->ScanProduct(unit);
    // The index moves on just when a unit was there to scan, so a late one is asked for again
    // under the same index. The round ends when ProductCount() reaches 0, not at a certain index.
    ++productCheckoutCount;
  }
  if (checkout->ProductCount() != 0)
    MovetoScan();
  else
    MoveToTakeMoney();
}

void Cashier::TakeMoneyDone() {
  if (checkout) checkout->ProcessPayment();
  MoveToGiveMoney();
}

void Cashier::GiveMoneyDone() {
  HideProps();
  if (checkout) {
    // The store keeps the sale's total: the cash handed over less the change handed back, or the
    // card total. The change goes back to the customer, so it is no takings.
    if (MoneyController::Instance) MoneyController::Instance->UpdateMoney(checkout->TotalAmount());
    if (CashierGenerator::Instance) CashierGenerator::Instance->OnCashierSale.Raise();
    // Called after TotalAmount() has been read, while the sale is still the current one.
    checkout->CheckoutCustomer();
  }
  Trigger("Bow");
  Delay(BOW_TIME, &Cashier::BowDone);
}

void Cashier::BowDone() {
  // A cashier fired during the sale leaves straight from here, without first returning to the
  // waiting pose.
  if (isFired)
    Fire();
  else
    MoveToWaiting();
}

// --- States -------------------------------------------------------------------------------------

void Cashier::MoveToWaiting() {
  currentState = State::WaitingForCustomers;
  TriggerIdle();
  // The next customer's units are counted from index 0 again.
  productCheckoutCount = 0;
}

void Cashier::MovetoScan() {
  currentState = State::ScanProducts;
  // Set anew for every unit, since ScanDone comes back here until the counter is empty.
  scanProductCounter = ScanProductTimer;
}

void Cashier::MoveToTakeMoney() {
  currentState = State::TakeMoney;
  takeMoneyCounter = TakeMoneyTimer;
}

void Cashier::MoveToGiveMoney() {
  currentState = State::GiveMoney;
  TriggerIdle();
  giveMoneyCounter = GiveMoneyTimer;
}

void Cashier::MoveToIdle() {
  currentState = State::Idle;
  // Stopped but left enabled: Update still needs the agent's path status to notice when the way
  // clears.
  if (NavMeshAgent* a = Agent()) a->isStopped = true;
  TriggerIdle();
}

void Cashier::ExitStore() {
  currentState = State::MoveToExit;
  if (NavMeshAgent* a = Agent()) {
    // With no CustomerController the goal is the cashier's own position, so it counts as arrived
    // as soon as the path is ready and goes to the pool.
    a->SetDestination(CustomerController::Instance ? CustomerController::Instance->GetExitPoint() : transform().Position());
    a->isStopped = false;
  }
  Trigger("Walk");
}

// --- Firing -------------------------------------------------------------------------------------

void Cashier::TryFire() {
  // Further taps change nothing and don't repeat the message.
  if (isFired) return;
  isFired = true;
  // A waiting cashier gets no such message, because its next Update fires it.
  if (currentState != State::WaitingForCustomers) DisplayMessage(FINISH_FIRST_MESSAGE);
}

void Cashier::Fire() {
  // Off every layer the player's rays look at: it can no longer be targeted, and on its way out
  // it never makes a throw of the player's fail.
  const int layer = world().layers().NameToLayer(LayerNames::IgnoreRaycast);
  gameObject().SetLayer(layer >= 0 ? layer : 0);
  if (outline) outline->SetEnabled(false);
  // Needs the checkout, so the pointer is cleared afterwards.
  if (CheckoutManager::Instance) CheckoutManager::Instance->RemoveCashier(this, checkout);
  checkout = nullptr;
  // Has to come before ExitStore, which skips a disabled agent; HasArrived would then report
  // arrival at once.
  if (agent) agent->SetEnabled(true);
  ExitStore();
  DisplayMessage(FIRED_MESSAGE);
}

// --- Helpers ------------------------------------------------------------------------------------

void Cashier::HideProps() {
  if (cashObject) cashObject->SetActive(false);
  if (cardObject) cardObject->SetActive(false);
}

bool Cashier::IsPartial() const {
  const NavMeshAgent* a = Agent();
  // The status counts only once a path exists and is no longer being worked out.
  return a && a->hasPath() && !a->pathPending() && a->pathStatus() == NavMeshPathStatus::Partial;
}

bool Cashier::HasArrived() const {
  const NavMeshAgent* a = Agent();
  // With no active agent there is no walk to wait for, so the cashier goes to the pool instead of
  // being stuck in MoveToExit.
  if (!a) return true;
  if (a->pathPending()) return false;
  // Height is left out, so a difference in level between figure and goal doesn't matter.
  return HorizontalDistance(transform().Position(), a->destination()) <= a->stoppingDistance + kArrivalSlack;
}

void Cashier::DisplayMessage(const std::string& text) { speech_.Say(*this, text, MESSAGE_TIME); }

void Cashier::EndMessage() { speech_.End(world()); }

void Cashier::Trigger(const char* name) { figure_.Trigger(animator, name); }

void Cashier::TriggerIdle() { figure_.TriggerIdle(animator, world().random()); }

void Cashier::Delay(float seconds, void (Cashier::*step)()) {
  TweenScheduler& tweens = world().tweens();
  // Drops the ids of finished calls; otherwise the list would grow with every sale.
  std::erase_if(pending_, [&tweens](int id) { return !tweens.IsActive(id); });
  pending_.push_back(tweens.DelayedCall(seconds, [this, step] { (this->*step)(); }).SetTarget(this));
}

void Cashier::CancelPending() {
  TweenScheduler& tweens = world().tweens();
  for (int id : pending_) tweens.Cancel(id);
  pending_.clear();
}

void Cashier::ReturnToPool() {
  // Everything is tidied before the object is handed over, so that no delayed step, bubble or prop
  // goes with it into the pool.
  CancelPending();
  EndMessage();
  HideProps();
  currentState = State::WaitingForCustomers;
  world().pool().Return(&gameObject());
}

}  // namespace tb
