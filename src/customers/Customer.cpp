/*
 * Carries one shopper through a visit: door, shelves, counter, exit, pool. Update first refreshes
 * the turning and the progress clock, then hands the frame to the step of the current state. A
 * step waits for HasArrived and then either starts the next walk or sets the state to None and
 * lets a delayed call carry on. Shopping circles through CheckShoppingList, which finds a shelf
 * for the front entry of shoppingList, and TakeUnit, which moves units from that entry into
 * purchaseList. Delayed calls and turns are noted in pending_, so that a figure leaving the scene
 * can drop them together.
 */
#include "customers/Customer.h"

#include <algorithm>
#include <cmath>

#include "customers/CheckoutCounters.h"
#include "core/PaymentUtility.h"
#include "core/Definitions.h"
#include "core/IDManager.h"
#include "customers/CustomerController.h"
#include "customers/CustomerMessageGenerator.h"
#include "day/DailyStatisticsManager.h"
#include "day/StoreStatus.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "pricing/PriceController.h"
#include "stock/DisplayManager.h"
#include "stock/DisplaySlot.h"
#include "stock/Product.h"

namespace tb {

namespace {

// Prices are whole cents; a limit within a fraction of a cent counts as the limit itself.
constexpr double kPriceEpsilon = 5e-4;
// Arrival is judged with this much slack beyond the stopping distance.
constexpr float kArrivalSlack = 0.05f;
// A walker this close to its spot that has not come closer for this long counts as there: two
// customers heading for the same shelf front would otherwise hold each other off for good.
constexpr float kJostleReach = 0.75f;
constexpr float kJostleSeconds = 2.f;
// Not coming any closer to a shelf for this long, a customer gives that product up.
constexpr float kGiveUpSeconds = 8.f;
// A customer this close to its queue's entry turns up the line.
constexpr float kQueueEntryReach = 0.5f;
constexpr float kHeadReach = 1.5f;  // a head customer held up this close to its spot is served there

// The store's counters (set by the checkout), or null.
ICheckoutCounters* Counters() { return CustomerController::Instance ? CustomerController::Instance->checkoutCounters : nullptr; }

using walker::HorizontalDistance;

using walker::LookRotation;

}  // namespace

// --- Life cycle ---------------------------------------------------------------------------------

void Customer::Awake() {
  if (!agent) agent = gameObject().GetComponent<NavMeshAgent>();
  if (!animator) animator = gameObject().GetComponentInChildren<Animator>(true);
  // The figure turns itself towards its walk (smoothly); the agent only moves it.
  if (agent) agent->updateRotation = false;
}

// The figure is reused by the pool, so whatever the last visit left in lists, pointers and flags
// is cleared here, and the payment type and extra money are drawn anew. It ends in Idle with no
// previous state, where StepIdle has no walk to resume, so the customer waits until MoveToStore is
// called.
void Customer::OnEnable() {
  Random& random = world().random();
  paymentType = random.Range(0, 2) == 0 ? PaymentType::Card : PaymentType::Cash;
  extraMoney = PaymentUtility::GetRandomBanknote(random);
  shoppingList.clear();
  purchaseList.clear();
  targetDisplaySlot = nullptr;
  checkout = nullptr;
  checkoutTransform = nullptr;
  shouldCheckout = false;
  approaching_ = false;
  currentAnimationState = AnimationState::None;
  previousState = State::None;
  currentState = State::Idle;
  countedOut_ = false;
  leaveReason_ = -1;
  leftUnpaid_ = false;
  heldUnit_ = nullptr;
  speech_.Forget();
  if (cashObject) cashObject->SetActive(false);
  if (cardObject) cardObject->SetActive(false);
}

// The pending callbacks capture this customer; left running, they would steer a figure that is
// switched off or already on its next visit.
void Customer::OnDisable() { CancelPending(); }

// Gives null for a missing agent as well as a disabled one, so callers test one pointer. Without
// an agent HasArrived and IsBlocked are both false, and a walking state simply goes on waiting.
NavMeshAgent* Customer::Agent() const { return agent && agent->IsActiveAndEnabled() ? agent : nullptr; }

int Customer::PurchasedUnits() const {
  int n = 0;
  for (const CartProductQuantity& e : purchaseList) n += e.quantity;
  return n;
}

std::string Customer::MessageText() const { return speech_.Text(); }

bool Customer::PaymentShown() const {
  return (cashObject && cashObject->activeSelf()) || (cardObject && cardObject->activeSelf());
}

// Only a finished, partial path counts. While the path is still being planned the answer is false,
// so callers don't turn away on an outdated status.
bool Customer::IsBlocked() const {
  const NavMeshAgent* a = Agent();
  return a && a->hasPath() && !a->pathPending() && a->pathStatus() == NavMeshPathStatus::Partial;
}

bool Customer::HasArrived() const {
  const NavMeshAgent* a = Agent();
  if (!a || a->pathPending()) return false;
  // With a stopping distance of 0.3, anything up to 0.35 from the destination is arrival. Failing
  // that, 0.75 is near enough after 2 s without progress. The comparison with approachGoal_ makes
  // sure those seconds were measured for this destination and not for the one before it.
  const float d = HorizontalDistance(transform().Position(), a->destination());
  if (d <= a->stoppingDistance + kArrivalSlack) return true;
  return d <= kJostleReach && sinceCloser_ >= kJostleSeconds && a->destination() == approachGoal_;
}

// Measures progress by the closest distance reached so far, not by speed, so a walker pushed back
// and forth still counts as held up. The clock starts again with each new destination.
void Customer::TrackApproach() {
  const NavMeshAgent* a = Agent();
  if (!a || a->pathPending() || !a->hasPath()) return;
  const Vec3 goal = a->destination();
  const float d = HorizontalDistance(transform().Position(), goal);
  if (goal != approachGoal_) {
    approachGoal_ = goal;
    closest_ = d;
    sinceCloser_ = 0.f;
  } else if (d < closest_ - 0.02f || a->isStopped) {
    // Progress means beating the record by more than 0.02. With closest_ at 1.00, a distance of
    // 0.99 leaves both record and clock alone, while 0.97 resets the clock. A stopped agent isn't
    // held up, so its clock stays at zero; it may stand farther off than the record, hence the
    // minimum.
    closest_ = std::min(closest_, d);
    sinceCloser_ = 0.f;
  } else {
    sinceCloser_ += world().time().deltaTime;
  }
}

// --- Every frame --------------------------------------------------------------------------------

void Customer::Update() {
  WalkerFigure::TurnTowardsVelocity(transform(), Agent(), animator, world().time().deltaTime);
  // Comes before the switch because the steps below read sinceCloser_ and closest_.
  TrackApproach();
  // In None nothing happens here: a delayed call or a call from the counter has to move the
  // customer on.
  switch (currentState) {
    case State::None: break;
    case State::Idle: StepIdle(); break;
    case State::MoveToStore: StepMoveToStore(); break;
    case State::MoveToDisplaySlot: StepMoveToDisplaySlot(); break;
    case State::MoveToCheckout: StepMoveToCheckout(); break;
    case State::MoveToExit: StepMoveToExit(); break;
  }
}

// Looks again each frame whether the path has opened. previousState, set by the step that gave up,
// tells which walk to take up again.
void Customer::StepIdle() {
  if (IsBlocked()) return;
  if (NavMeshAgent* a = Agent()) a->isStopped = false;
  if (previousState == State::MoveToExit) {
    // The way out opened: walk on, without being counted out again.
    currentState = State::MoveToExit;
    if (CustomerController::Instance) WalkTo(CustomerController::Instance->GetExitPoint());
  } else if (previousState == State::MoveToCheckout) {
    // The blocked customer had not yet handed over its purchases, so it walks to its spot again
    // and goes through the whole arrival step once more.
    MoveToPosition();
  }
}

void Customer::StepMoveToStore() {
  if (!HasArrived()) return;
  // Judged on reaching the door, so a store that closed during the walk turns the customer away.
  // Without a StoreStatus the store counts as open.
  const bool open = !StoreStatus::Instance || StoreStatus::Instance->IsOpen();
  if (IsBlocked() || !open) {
    // The reason has to be set before ExitStore, which reports it at once.
    leaveReason_ = int(DailyStatisticsManager::LeaveReason::Other);
    ExitStore();
    return;
  }
  std::optional<std::vector<CartProductQuantity>> list;
  if (CustomerController::Instance) list = CustomerController::Instance->GetShoppingList();
  if (!list) {  // nothing on any shelf
    leaveReason_ = int(DailyStatisticsManager::LeaveReason::OutOfStock);
    ExitStore();
    return;
  }
  shoppingList = std::move(*list);
  CheckShoppingList();
}

// On arrival the checks run from the general to the particular: reachable, known product, usable
// slot, right content, acceptable price. A failed check mostly keeps the list entry and searches
// again; an unknown or overpriced product is struck off.
void Customer::StepMoveToDisplaySlot() {
  if (!HasArrived()) {
    // Held up for long on the way (two walkers meeting head-on between shelves): this product is
    // given up and the list goes on, which sends the walker elsewhere and frees the way.
    if (sinceCloser_ >= kGiveUpSeconds && !shoppingList.empty()) {
      // The front entry is the one being walked to: CheckShoppingList removes the entries before
      // it that have no shelf.
      shoppingList.erase(shoppingList.begin());
      targetDisplaySlot = nullptr;
      // Forgetting the goal makes TrackApproach treat the next destination as new even if it is
      // the same place as the old one.
      approachGoal_ = Vec3(0.f);
      CheckShoppingList();
    }
    return;
  }
  if (IsBlocked()) {
    // The shelf cannot be reached with this layout: the rest of the list is given up.
    if (!purchaseList.empty())
      MoveToCheckout();
    else
      ExitStore();
    return;
  }
  // Keeps this step from running again next frame while a look, an angry gesture or a pick is
  // being played. The paths that go on at once set a new state themselves.
  currentState = State::None;
  Stop();
  DisplaySlot* slot = targetDisplaySlot;
  const ProductSO* product = shoppingList.empty() || !IDManager::Instance
                                 ? nullptr
                                 : IDManager::Instance->GetProductFromID(shoppingList.front().productID);
  if (!slot || !product) {
    // An entry whose product can't be resolved must go, or CheckShoppingList could choose it again
    // without end.
    if (!shoppingList.empty() && !product) shoppingList.erase(shoppingList.begin());
    targetDisplaySlot = nullptr;
    CheckShoppingList();
    return;
  }
  if (!slot->IsAvailable()) {
    targetDisplaySlot = nullptr;
    CheckShoppingList();
    return;
  }
  // The shelf may have been emptied or given another product during the walk. The entry stays on
  // the list, so after the look the search either finds a shelf that has it or drops it.
  if (slot->IsEmpty() || slot->ProductID() != product->ID) {
    DisplayMessage("I can't find " + product->productName + " " + product->productType + " here.");
    leaveReason_ = int(DailyStatisticsManager::LeaveReason::OutOfStock);
    targetDisplaySlot = nullptr;
    Trigger("Look");
    Delay(LOOK_TIME, [this] { CheckShoppingList(); });
    return;
  }

  // The price against this customer's limit.
  const double limit = static_cast<double>(product->marketPrice) * maxIndicatorMultiplier;
  const double price = SellingPrice(*product);
  // At a market price of 10.00 the limit is 13.00, but 1.3 as a float makes it about 12.9999995;
  // the epsilon keeps a price of exactly 13.00 acceptable. At 13.50 the customer is 0.50 over: it
  // buys one unit if the draw is at most 0.3 and extraMoney covers the 0.50, and otherwise gives
  // the product up.
  if (price > limit + kPriceEpsilon) {
    const float r = world().random().Value();
    if (r <= chanceToSpendExtra && extraMoney >= price - limit - kPriceEpsilon) {
      shoppingList.front().quantity = 1;  // worth it, but only one
    } else {
      DisplayMessage(product->productName + " " + product->productType + " is too expensive!");
      leaveReason_ = int(DailyStatisticsManager::LeaveReason::TooExpensive);
      shoppingList.erase(shoppingList.begin());
      targetDisplaySlot = nullptr;
      Trigger("Angry");
      Delay(ANGRY_TIME, [this] { CheckShoppingList(); });
      return;
    }
  }
  TakeUnit(slot, *product, shoppingList.front());
}

// Does the bookkeeping before any animation: once RemoveRandomProduct has given a unit, it is off
// the shelf and in purchaseList, and what follows is only for show. If no unit came, the entry is
// kept and a shelf is sought again.
void Customer::TakeUnit(DisplaySlot* slot, const ProductSO& product, CartProductQuantity& entry) {
  Product* unit = slot->RemoveRandomProduct();
  if (!unit) {
    targetDisplaySlot = nullptr;
    CheckShoppingList();
    return;
  }
  auto bought = std::find_if(purchaseList.begin(), purchaseList.end(),
                             [&](const CartProductQuantity& e) { return e.productID == product.ID; });
  if (bought != purchaseList.end())
    bought->quantity += 1;
  else
    purchaseList.emplace_back(product.ID, 1, CartProduct::PRODUCT);
  entry.quantity -= 1;
  // With 3 wanted, the first pick leaves 2 and the target stays set, so CheckShoppingList comes
  // straight back to this slot and the price is judged again for the next unit.
  if (entry.quantity <= 0) {
    // The entry passed in is this very front element, so it must not be read after the erase.
    shoppingList.erase(shoppingList.begin());
    targetDisplaySlot = nullptr;
  } else if (slot->IsEmpty()) {
    targetDisplaySlot = nullptr;  // the rest is sought elsewhere
  }
  ReachFor(unit, slot->GetDisplayHeight());
}

// Chains turn, pick animation, unit to hand and unit away, then the next look at the list. For a
// first low pick the unit is in the hand after 0.25 + 0.35 = 0.6 s and gone after 0.25 + 1.25 =
// 1.5 s.
void Customer::ReachFor(Product* unit, DisplayHeight height) {
  heldUnit_ = unit;
  const Vec3 to = unit->transform().Position() - transform().Position();
  // A unit straight above or below gives no horizontal direction to face, so the present rotation
  // is kept.
  const Quat facing = std::abs(to.x) + std::abs(to.z) > 1e-4f ? LookRotation(to.x, to.z) : transform().Rotation();
  const int turn = world().tweens().RotateLocal(transform(), facing, TURN_TO_PRODUCT_TIME).OnComplete([this, unit, height] {
    const float duration = PlayPickAnimation(height);
    Delay(TAKE_PRODUCT_DELAY, [this, unit] {
      // If the animation time is 0, the unit has already been given back by now and must not be
      // attached to the hand.
      if (heldUnit_ != unit) return;
      Transform* hand = handTransform ? handTransform : &transform();
      unit->transform().SetParent(hand, false);
      unit->transform().localPosition = HAND_POSITION;
      unit->transform().localRotation = QuatFromEuler(HAND_EULER);
    });
    Delay(duration, [this, unit] {
      if (heldUnit_ == unit) heldUnit_ = nullptr;
      ReturnProduct(unit);
      CheckShoppingList();
    });
  });
  // The later delays are created only when the turn completes, so cancelling the turn stops the
  // whole chain.
  pending_.push_back(turn);
}

void Customer::StepMoveToCheckout() {
  if (approaching_) {
    // At the line's entry (or kept off it for long): on up the line to the spot.
    const bool there = HorizontalDistance(transform().Position(), queueEntry_) <= kQueueEntryReach;
    if (there || HasArrived() || sinceCloser_ >= kGiveUpSeconds) {
      // Cleared first, because MoveToPosition uses this flag to choose between the entry and the
      // spot.
      approaching_ = false;
      MoveToPosition();
    }
    return;
  }
  // The head of the line kept off its spot for long close to it (someone standing in the way) is served where it stands.
  if (!HasArrived() && !(shouldCheckout && sinceCloser_ >= kGiveUpSeconds && closest_ <= kHeadReach)) return;
  if (checkoutTransform) {
    // Drops a turn still running on the transform, so that two rotations don't pull against each
    // other.
    world().tweens().CancelTarget(&transform());
    pending_.push_back(world().tweens().RotateLocal(transform(), checkoutTransform->Rotation(), TURN_TO_CHECKOUT_TIME));
  }
  if (IsBlocked()) {
    // Noted before MoveToIdle so that StepIdle knows to head for the counter again.
    previousState = State::MoveToCheckout;
    MoveToIdle();
    return;
  }
  // The customer now stands in line. When the line moves, MoveToCheckoutPosition starts the walk
  // again, and this step hands over the purchases once it arrives as head.
  currentState = State::None;
  Stop();
  TriggerIdle();
  if (shouldCheckout && checkout) checkout->AddProducts(purchaseList, bagTransform ? bagTransform : &transform());
}

void Customer::StepMoveToExit() {
  if (!HasArrived()) return;
  if (IsBlocked()) {
    previousState = State::MoveToExit;
    MoveToIdle();
    return;
  }
  shoppingList.clear();
  purchaseList.clear();
  Stop();
  ReturnToPool();
}

// --- Shopping -----------------------------------------------------------------------------------

void Customer::CheckShoppingList() {
  // A target still set means more units are wanted from the same slot, so no search and no exit
  // from the picking pose is needed.
  if (targetDisplaySlot) {
    MoveToDisplaySlot();
    return;
  }
  const DisplayManager* displays = DisplayManager::Instance;
  // The loop erases from shoppingList, which would invalidate iterators into it, so it walks over
  // a copy.
  const std::vector<CartProductQuantity> copy = shoppingList;
  for (const CartProductQuantity& entry : copy) {
    DisplaySlot* slot = displays ? displays->GetDisplaySlotFromProductID(entry.productID) : nullptr;
    if (!slot) {
      // Gone from every shelf: dropped without a word.
      leaveReason_ = int(DailyStatisticsManager::LeaveReason::OutOfStock);
      auto it = std::find_if(shoppingList.begin(), shoppingList.end(),
                             [&](const CartProductQuantity& e) { return e.productID == entry.productID; });
      if (it != shoppingList.end()) shoppingList.erase(it);
      continue;
    }
    targetDisplaySlot = slot;
    ExitPickingPose([this] { MoveToDisplaySlot(); });
    return;
  }
  // Nothing on the list can be found any more. A customer with purchases goes to pay; one without
  // leaves.
  ExitPickingPose([this] {
    if (!purchaseList.empty())
      MoveToCheckout();
    else
      ExitStore();
  });
}

// Straightens up from a low, mid or high pick before walking on. With no pose to leave, the
// continuation runs at once, inside this call; otherwise it runs after the exit animation, with
// the state at None until then.
void Customer::ExitPickingPose(std::function<void()> then) {
  float duration = 0.f;
  const char* trigger = nullptr;
  switch (currentAnimationState) {
    case AnimationState::Low: trigger = "ExitLow", duration = EXIT_LOW; break;
    case AnimationState::Mid: trigger = "ExitMid", duration = EXIT_MID; break;
    case AnimationState::High: trigger = "ExitHigh", duration = EXIT_HIGH; break;
    case AnimationState::None: break;
  }
  if (!trigger) {
    then();
    return;
  }
  currentState = State::None;
  Trigger(trigger);
  Delay(duration, [this, then = std::move(then)] {
    currentAnimationState = AnimationState::None;
    then();
  });
}

// Returns how long the started animation lasts, which ReachFor waits out. A second pick at the
// same height plays the shorter or longer repeat instead of entering the pose again.
float Customer::PlayPickAnimation(DisplayHeight displayHeight) {
  struct Pose {
    AnimationState state;
    const char* enter;
    float enterTime;
    const char* repeat;
    float repeatTime;
  };
  static constexpr Pose kPoses[] = {{AnimationState::Low, "EnterLow", ENTER_LOW, "RepeatLow", REPEAT_LOW},
                                    {AnimationState::Mid, "EnterMid", ENTER_MID, "RepeatMid", REPEAT_MID},
                                    {AnimationState::High, "EnterHigh", ENTER_HIGH, "RepeatHigh", REPEAT_HIGH}};
  // The numeric value of displayHeight is the row in kPoses, so the rows must keep the order of
  // that enum. A value outside 0 to 2 plays nothing and takes no time.
  const int i = static_cast<int>(displayHeight);
  if (i < 0 || i > 2) return 0.f;
  const Pose& pose = kPoses[i];
  if (currentAnimationState == pose.state) {
    Trigger(pose.repeat);
    return pose.repeatTime;
  }
  currentAnimationState = pose.state;
  Trigger(pose.enter);
  return pose.enterTime;
}

float Customer::SellingPrice(const ProductSO& product) {
  if (PriceController::Instance) return PriceController::Instance->GetSellingPrice(product);
  return product.minPrice;
}

// --- Moving -------------------------------------------------------------------------------------

void Customer::WalkTo(const Vec3& pos) {
  // Ends a turn towards a product or counter that would fight the turning of the walk. Delayed
  // calls are tied to the customer and not to its transform, so they aren't the target here.
  world().tweens().CancelTarget(&transform());
  if (NavMeshAgent* a = Agent()) {
    a->SetDestination(pos);
    a->isStopped = false;
  }
  Trigger("Walk");
}

void Customer::Stop() {
  if (NavMeshAgent* a = Agent()) a->isStopped = true;
}

void Customer::MoveToStore(const Vec3& pos) {
  currentState = State::MoveToStore;
  WalkTo(pos);
}

void Customer::MoveToDisplaySlot() {
  if (!targetDisplaySlot) {
    CheckShoppingList();
    return;
  }
  currentState = State::MoveToDisplaySlot;
  const Vec3 at = targetDisplaySlot->DisplayPosition();
  const NavMeshAgent* a = Agent();
  // When picking again from the same shelf the customer is already there; a walk trigger would
  // break its picking pose. The destination is set all the same, since HasArrived measures against
  // it.
  const bool there = a && HorizontalDistance(transform().Position(), at) <= a->stoppingDistance + kArrivalSlack;
  if (NavMeshAgent* mover = Agent()) {
    mover->SetDestination(at);
    mover->isStopped = false;
  }
  if (!there) Trigger("Walk");
}

void Customer::MoveToCheckout() {
  checkout = Counters() ? Counters()->GetAvailableCounter() : nullptr;
  if (!checkout) {
    // Every queue is full: the customer leaves with what it took, unpaid.
    leaveReason_ = int(DailyStatisticsManager::LeaveReason::QueueFull);
    // The bag isn't empty, so without this flag ExitStore would take the customer for one that has
    // paid.
    leftUnpaid_ = true;
    ExitStore();
    return;
  }
  checkout->AddCustomer(this);
}

void Customer::MoveToCheckoutPosition(Transform* spot, bool head, const Vec3* via) {
  checkoutTransform = spot;
  shouldCheckout = head;
  if (via && spot) {
    const Vec3 at = transform().Position();
    queueEntry_ = *via;
    // Standing 5 from the spot with the entry 3 from it, the customer goes by the entry; standing
    // 2 from the spot, it goes straight there. Without an entry the flag keeps its value, so a
    // customer still on its way to the entry carries on.
    approaching_ = HorizontalDistance(at, spot->Position()) > HorizontalDistance(*via, spot->Position());
  }
  MoveToPosition();
}

void Customer::MoveToPosition() {
  currentState = State::MoveToCheckout;
  if (approaching_)
    WalkTo(queueEntry_);
  else if (checkoutTransform)
    WalkTo(checkoutTransform->Position());
  else
    Trigger("Walk");
}

// Waits for a blocked path to open. The caller sets previousState beforehand, or StepIdle won't
// know which walk to resume.
void Customer::MoveToIdle() {
  currentState = State::Idle;
  Stop();
  TriggerIdle();
}

void Customer::ExitStore() {
  currentState = State::MoveToExit;
  approaching_ = false;
  // Guards the statistics and the controller's count against a second call during the same visit.
  if (!countedOut_) {
    countedOut_ = true;
    // A customer with nothing in the bag, or turned away from full queues, bought nothing; one
    // with a bag leaves from the counter, paid.
    if ((purchaseList.empty() || leftUnpaid_) && DailyStatisticsManager::Instance)
      DailyStatisticsManager::Instance->AddLeftCustomer(
          leaveReason_ >= 0 ? DailyStatisticsManager::LeaveReason(leaveReason_) : DailyStatisticsManager::LeaveReason::Other);
    if (CustomerController::Instance) CustomerController::Instance->RemoveCustomer();
  }
  if (cashObject) cashObject->SetActive(false);
  if (cardObject) cardObject->SetActive(false);
  if (CustomerController::Instance)
    WalkTo(CustomerController::Instance->GetExitPoint());
  else
    Trigger("Walk");
}

// --- At the counter -----------------------------------------------------------------------------

void Customer::PromptPayment() {
  Trigger("Give");
  if (paymentType == PaymentType::Card) {
    if (cardObject) cardObject->SetActive(true);
  } else if (cashObject) {
    cashObject->SetActive(true);
  }
}

float Customer::ProcessPayment(float amountToPay) {
  // Takes back the giving gesture, then hides the card or banknote that PromptPayment showed.
  TriggerIdle();
  if (paymentType == PaymentType::Card) {
    if (cardObject) cardObject->SetActive(false);
    return amountToPay;
  }
  if (cashObject) cashObject->SetActive(false);
  return PaymentUtility::GenerateRandomPayment(amountToPay, world().random());
}

void Customer::CheerAndExitStore() {
  Trigger("Cheer");
  // purchaseList is still filled when the delay ends, so ExitStore records no lost customer, even
  // if leaveReason_ was set at some shelf earlier.
  Delay(CHEER_TIME, [this] { ExitStore(); });
}

// --- Speech bubbles -----------------------------------------------------------------------------

void Customer::DisplayMessage(const std::string& text) { speech_.Say(*this, text, MESSAGE_TIME); }

void Customer::EndMessage() { speech_.End(world()); }

// --- Helpers ------------------------------------------------------------------------------------

void Customer::Trigger(const char* name) { figure_.Trigger(animator, name); }

void Customer::TriggerIdle() { figure_.TriggerIdle(animator, world().random()); }

// Use this for timed steps instead of calling the scheduler directly: an unrecorded call would
// outlive CancelPending.
int Customer::Delay(float seconds, std::function<void()> fn) {
  TweenScheduler& tweens = world().tweens();
  // Finished ids are dropped on each new delay, so the list doesn't grow through a long visit.
  std::erase_if(pending_, [&tweens](int id) { return !tweens.IsActive(id); });
  const int id = tweens.DelayedCall(seconds, std::move(fn)).SetTarget(this);
  pending_.push_back(id);
  return id;
}

void Customer::CancelPending() {
  TweenScheduler& tweens = world().tweens();
  for (int id : pending_) tweens.Cancel(id);
  pending_.clear();
}

void Customer::ReturnToPool() {
  // Has to come first: a pick callback still waiting would otherwise handle the held unit again
  // after it is given back below.
  CancelPending();
  EndMessage();
  if (heldUnit_) {
    ReturnProduct(heldUnit_);
    heldUnit_ = nullptr;
  }
  if (cashObject) cashObject->SetActive(false);
  if (cardObject) cardObject->SetActive(false);
  checkout = nullptr;
  checkoutTransform = nullptr;
  targetDisplaySlot = nullptr;
  currentState = State::Idle;
  // Comes last, as the figure belongs to the pool from here on and may be handed out for another
  // visit.
  world().pool().Return(&gameObject());
}

}  // namespace tb
