/*
 * Drives one restocker figure as a state machine that Update advances each frame. The MoveTo
 * methods set a state and a destination; the matching Step methods wait for HasArrived and then
 * act. Timed work such as the lift, the throw and the stocking runs in delayed tween calls, and
 * meanwhile the state is None or Restocking, which Update leaves alone. What comes next is decided
 * in CheckForAvailableBox with empty hands and in CheckIfBoxIsEmpty with a box. Being fired or
 * losing the box can cut into this, so both paths drop what is reserved and keep the delayed steps
 * from carrying on.
 */
#include "staff/Restocker.h"

#include <algorithm>
#include <cmath>

#include "customers/CustomerController.h"
#include "customers/CustomerMessageGenerator.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Outline.h"
#include "kit/SoundController.h"
#include "staff/RestockerManager.h"
#include "stock/Box.h"
#include "stock/BoxManager.h"
#include "stock/DisplayManager.h"
#include "stock/DisplaySlot.h"
#include "stock/Product.h"
#include "stock/TrashBin.h"
#include "stock/TrashBinManager.h"

namespace tb {

namespace {

// Metres added to the agent's stopping distance, so that an agent halting just short still counts
// as arrived.
constexpr float kArrivalSlack = 0.05f;
// Near its goal and kept from coming closer this long (a customer on the spot): counts as there.
constexpr float kJostleReach = 0.75f;
constexpr float kJostleSeconds = 2.f;

using walker::HorizontalDistance;
using walker::LookRotation;

void Play3D(AudioName name, const Vec3& at) {
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip3D(name, at);
}

}  // namespace

// --- Life cycle ---------------------------------------------------------------------------------

void Restocker::Awake() {
  if (!agent) agent = gameObject().GetComponent<NavMeshAgent>();
  if (!animator) animator = gameObject().GetComponentInChildren<Animator>(true);
  if (!outline) outline = gameObject().GetComponent<Outline>();
  if (!holdTransform) holdTransform = &transform();
  // TurnTowardsVelocity turns the figure in Update, so the agent must not turn it as well.
  if (agent) agent->updateRotation = false;
  currentState = State::Idle;
  waitingForBoxCounter = WaitingForBoxTimer;
  movingToSpawnCounter = MovingToSpawnTimer;
  speech_.Forget();
}

// A figure from the pool still has the fields of its last use, so what belongs to one job is
// cleared here before the first wait. The layer is set again because Fire moves the figure off it.
// searchCount_ and giveWayCount_ are not reset and go on counting.
void Restocker::OnEnable() {
  box = nullptr;
  heldCollider = nullptr;
  targetDisplaySlot = nullptr;
  trashBin = nullptr;
  restockRoutine_ = -1;
  speech_.Forget();
  approachGoal_ = Vec3(0.f);
  trail_.clear();
  stalled_ = 0.f;
  stallAnchor_ = transform().Position();
  givingWay_ = false;
  if (NavMeshAgent* a = Agent()) a->isStopped = true;
  const int layer = world().layers().NameToLayer(LAYER_NAME);
  if (layer >= 0) gameObject().SetLayer(layer);
  if (outline) outline->SetEnabled(false);
  isFired = false;
  MoveToWaitingForBox();
}

// The delayed steps act on this figure, so they are cancelled here; otherwise one could run into
// its next use.
void Restocker::OnDisable() {
  CancelPending();
  if (restockRoutine_ >= 0) world().tweens().Cancel(restockRoutine_);
  restockRoutine_ = -1;
}

// A disabled agent is treated as none: GoTo and Stop then do nothing, IsPartial is false and
// HasArrived is true, so the states run through without walking.
NavMeshAgent* Restocker::Agent() const { return agent && agent->IsActiveAndEnabled() ? agent : nullptr; }

std::string Restocker::MessageText() const { return speech_.Text(); }

// --- The player's hold --------------------------------------------------------------------------

void Restocker::StartInteraction() {
  if (outline) outline->SetEnabled(true);
}

void Restocker::StopInteraction() {
  if (outline) outline->SetEnabled(false);
}

bool Restocker::Interact() {
  TryFire();
  return false;
}

// --- Every frame --------------------------------------------------------------------------------

void Restocker::Update() {
  WalkerFigure::TurnTowardsVelocity(transform(), Agent(), animator, world().time().deltaTime);
  // Runs before the state steps, since HasArrived reads the time it keeps.
  TrackApproach();
  // The box was taken away for good (the garbage collection discards empty boxes wherever they
  // are): forget it and start over.
  if (box && BoxGone() && currentState != State::MoveToExit && currentState != State::Idle) {
    LoseBox();
    return;
  }
  // While giving way the agent's destination is a point of the trail, so the state steps must not
  // run: HasArrived would take that point for the box or the slot.
  if (givingWay_) {
    StepGiveWay();
    return;
  }
  TrackStall();
  if (stalled_ >= GIVE_WAY_AFTER) {
    GiveWay();
    return;
  }
  switch (currentState) {
    case State::None:
    case State::Restocking: break;
    case State::Idle:
      // Idle is entered at the end of a path that stops short of the exit. Once the path is no
      // longer partial, the walk out is ordered again.
      if (!IsPartial()) ExitStore();
      break;
    case State::WaitingForBox:
      waitingForBoxCounter -= world().time().deltaTime;
      if (waitingForBoxCounter < 0.f) CheckForAvailableBox();
      break;
    case State::MoveToSpawn: StepMoveToSpawn(); break;
    case State::MoveToBox: StepMoveToBox(); break;
    case State::MoveToBin: StepMoveToBin(); break;
    case State::MoveToDisplaySlot: StepMoveToDisplaySlot(); break;
    case State::MoveToBoxThrowSpot: StepMoveToBoxThrowSpot(); break;
    case State::MoveToExit: StepMoveToExit(); break;
  }
}

void Restocker::StepMoveToSpawn() {
  movingToSpawnCounter -= world().time().deltaTime;
  if (movingToSpawnCounter < 0.f) {
    movingToSpawnCounter = MovingToSpawnTimer;
    CheckForAvailableBox();
  }
  // The search above may have picked a box and changed the state, so arrival counts only if it is
  // still on its way to the spawn point.
  if (currentState == State::MoveToSpawn && HasArrived()) MoveToWaitingForBox();
}

void Restocker::StepMoveToBox() {
  if (!HasArrived()) return;
  if (IsPartial()) {
    // The box cannot be reached: let it go and wait.
    ReleaseBox();
    MoveToWaitingForBox();
    return;
  }
  // The walk led to the position in the box data, so the distance is measured again to where the
  // box is now: at 0.8 m it is lifted, at 1.4 m it has been moved and is given up.
  if (box && !box->IsPicked() && HorizontalDistance(box->transform().Position(), transform().Position()) <= BOX_REACH) {
    currentState = State::None;
    Stop();
    Trigger(ANIMATOR_CARRY_IDLE);
    PickBox();
    // This wait of 0.5 s outlasts the 0.35 s lift, so the box has settled in the hands before the
    // next walk starts.
    Delay(AFTER_LIFT_WAIT, &Restocker::CheckIfBoxIsEmpty);
    return;
  }
  // Someone took it, or it was moved away.
  ReleaseBox();
  CheckForAvailableBox();
}

void Restocker::StepMoveToBin() {
  if (!HasArrived()) return;
  currentState = State::None;
  Stop();
  Trigger(ANIMATOR_CARRY_IDLE);
  Quat facing = transform().Rotation();
  if (trashBin) {
    const Vec3 to = trashBin->transform().Position() - transform().Position();
    // Standing right at the bin gives no direction to turn to, so the current facing stays.
    if (std::abs(to.x) + std::abs(to.z) > 1e-4f) facing = LookRotation(to.x, to.z);
  }
  world().tweens().CancelTarget(&transform());
  // The turn is kept in pending_ so that CancelPending can stop it. It does not go through Delay,
  // so it has to check isFired itself: TryFire has already thrown the box by then.
  pending_.push_back(world().tweens().RotateLocal(transform(), facing, TURN_TO_BIN_TIME).OnComplete([this] {
    if (isFired) return;
    ThrowBox(true);
    Delay(AFTER_THROW_WAIT, &Restocker::CheckForAvailableBox);
  }));
}

void Restocker::StepMoveToDisplaySlot() {
  if (!HasArrived()) return;
  currentState = State::None;
  Stop();
  DisplaySlot* slot = targetDisplaySlot;
  // The slot may have changed during the walk, so it is tested again, with the same conditions
  // StockStep applies before each unit. If it fails, the mark is released and another slot is
  // looked for.
  if (box && slot && slot->IsAvailable() && !slot->IsFull() && (slot->IsEmpty() || slot->ProductID() == box->ProductID())) {
    currentState = State::Restocking;
    Trigger(ANIMATOR_CARRY_IDLE);
    if (!box->IsOpen()) box->Open();
    StartRestocking();
    return;
  }
  ReleaseSlot();
  CheckIfBoxIsEmpty();
}

void Restocker::StepMoveToBoxThrowSpot() {
  if (!HasArrived()) return;
  currentState = State::None;
  Stop();
  Trigger(ANIMATOR_CARRY_IDLE);
  ThrowBox(false);
  Delay(AFTER_THROW_WAIT, &Restocker::CheckForAvailableBox);
}

void Restocker::StepMoveToExit() {
  if (!HasArrived()) return;
  // A partial path ends short of the exit. The figure then waits there in Idle instead of going
  // back to the pool.
  if (IsPartial()) {
    MoveToIdle();
    return;
  }
  Stop();
  ReturnToPool();
}

// --- Choosing -----------------------------------------------------------------------------------

void Restocker::CheckForAvailableBox() {
  ++searchCount_;
  const int boxLayer = world().layers().NameToLayer(LayerNames::Box);
  if (BoxManager* boxes = BoxManager::Instance) {
    // The first usable box in list order wins; distance plays no part.
    for (Box* candidate : boxes->GetBoxList()) {
      if (!candidate || !candidate->gameObject().activeInHierarchy()) continue;
      if (candidate->IsPicked() || candidate->MarkedForPicking()) continue;
      // A box on its way into the bin (or held) is off the box layer.
      if (boxLayer >= 0 && candidate->gameObject().layer() != boxLayer) continue;
      // An empty box passes without a slot, since it only has to go to the bin. For a filled one
      // the slot found here is just a test: it is not marked until MoveToDisplaySlot, and
      // CheckIfBoxIsEmpty searches again after the lift.
      if (candidate->GetProductCount() > 0 && !CheckForAvailableDisplaySlot(candidate->ProductID())) continue;
      box = candidate;
      MoveToBox();
      return;
    }
  }
  box = nullptr;
  // Without a spawn point, wherever it stands counts as home.
  const bool home = !spawnTransform || HorizontalDistance(transform().Position(), spawnTransform->Position()) <= SPAWN_REACH;
  // At home the wait starts over with a full counter. If it is already walking back, nothing is
  // done, so the destination and the walk trigger are not set again at each search.
  if (home)
    MoveToWaitingForBox();
  else if (currentState != State::MoveToSpawn)
    MoveToSpawn();
}

bool Restocker::CheckForAvailableDisplaySlot(int productID) {
  const DisplayManager* displays = DisplayManager::Instance;
  // A slot found for the product itself comes before an empty one.
  targetDisplaySlot = displays ? displays->GetDisplaySlotFromProductIDNotMarkedForStocking(productID) : nullptr;
  if (!targetDisplaySlot && displays) targetDisplaySlot = displays->GetEmptyDisplaySlot();
  return targetDisplaySlot != nullptr;
}

// The decision point for a box in the hands: reached after the lift, when a slot falls through on
// arrival, and when a slot can take no more during stocking.
void Restocker::CheckIfBoxIsEmpty() {
  if (!box) {
    CheckForAvailableBox();
    return;
  }
  if (box->IsEmpty())
    MoveToBin();
  else if (CheckForAvailableDisplaySlot(box->ProductID()))
    MoveToDisplaySlot();
  else
    MoveToBoxThrowSpot();
}

// --- States -------------------------------------------------------------------------------------

void Restocker::MoveToWaitingForBox() {
  currentState = State::WaitingForBox;
  Stop();
  TriggerIdle();
  waitingForBoxCounter = WaitingForBoxTimer;
}

void Restocker::MoveToIdle() {
  currentState = State::Idle;
  Stop();
  TriggerIdle();
}

void Restocker::MoveToSpawn() {
  currentState = State::MoveToSpawn;
  GoTo(spawnTransform ? spawnTransform->Position() : transform().Position());
  Trigger(ANIMATOR_WALK);
  movingToSpawnCounter = MovingToSpawnTimer;
}

void Restocker::MoveToBox() {
  currentState = State::MoveToBox;
  // The caller must have set box. The mark goes on before the walk starts, so that the searches of
  // other restockers pass this box over.
  box->SetMarkedForPicking(true);
  GoTo(box->GetBoxData().pos);
  Trigger(ANIMATOR_WALK);
}

void Restocker::MoveToBin() {
  trashBin = TrashBinManager::Instance ? TrashBinManager::Instance->GetAvailableTrashBin() : nullptr;
  if (!trashBin) {
    // No bin in this store: the empty box goes to the throw spot.
    MoveToBoxThrowSpot();
    return;
  }
  currentState = State::MoveToBin;
  GoTo(trashBin->transform().Position());
  Trigger(ANIMATOR_CARRY_WALK);
}

void Restocker::MoveToDisplaySlot() {
  currentState = State::MoveToDisplaySlot;
  targetDisplaySlot->SetMarkedForStocking(true);
  const Vec3 at = targetDisplaySlot->DisplayPosition();
  const NavMeshAgent* a = Agent();
  // Measured before GoTo. If the slot is within reach of where it stands, the walk animation is
  // not started, because there is no way to go.
  const bool there = a && HorizontalDistance(transform().Position(), at) <= a->stoppingDistance + kArrivalSlack;
  GoTo(at);
  if (!there) Trigger(ANIMATOR_CARRY_WALK);
}

void Restocker::MoveToBoxThrowSpot() {
  currentState = State::MoveToBoxThrowSpot;
  const RestockerManager* manager = RestockerManager::Instance;
  // Without a manager the goal is its own position, so the box is dropped where it stands.
  GoTo(manager ? manager->BoxThrowSpot() : transform().Position());
  Trigger(ANIMATOR_CARRY_WALK);
}

void Restocker::ExitStore() {
  // Ends a give-way in progress, which would otherwise send it back to its old goal after the
  // pause.
  CancelGiveWay();
  currentState = State::MoveToExit;
  GoTo(CustomerController::Instance ? CustomerController::Instance->GetExitPoint() : transform().Position());
  Trigger(ANIMATOR_WALK);
}

// --- The box ------------------------------------------------------------------------------------

void Restocker::PickBox() {
  if (!box) return;
  box->SetIsPicked(true);
  GameObject& object = box->gameObject();
  // The body is made kinematic so that gravity and collisions do not pull the box out of the hands
  // while the transform carries it.
  if (Rigidbody* rb = object.GetComponent<Rigidbody>()) {
    if (!rb->isKinematic()) {
      rb->SetVelocity(Vec3(0.f));
      rb->SetKinematic(true);
    }
    rb->SetInterpolate(false);
  }
  // heldCollider also serves as the sign that a box is in the hands: Carrying, ThrowBox and
  // BoxGone go by it. As a trigger it no longer bumps into things on the way.
  heldCollider = box->boxCollider ? box->boxCollider : object.GetComponent<BoxCollider>();
  if (heldCollider) heldCollider->SetTrigger(true);
  object.SetLayer(0);
  Transform& t = box->transform();
  world().tweens().CancelTarget(&t);
  // The box keeps its place in the world when it is parented, and the two tweens bring it to the
  // hold point from there.
  t.SetParent(holdTransform, true);
  world().tweens().MoveLocal(t, Vec3(0.f), LIFT_TIME);
  world().tweens().RotateLocal(t, Quat(1.f, 0.f, 0.f, 0.f), LIFT_TIME);
  Play3D(AudioName::Interact, transform().Position());
}

void Restocker::ThrowBox(bool intoBin) {
  // A box that is reserved but not yet lifted is left untouched. box stays set, so that Fire can
  // clear its mark afterwards.
  if (!heldCollider || !box) {
    heldCollider = nullptr;
    return;
  }
  Box* thrown = box;
  Transform& t = thrown->transform();
  world().tweens().CancelTarget(&t);  // a lift still running stops where it is
  t.SetParent(nullptr, true);
  heldCollider->SetTrigger(false);
  if (Rigidbody* rb = thrown->gameObject().GetComponent<Rigidbody>()) {
    rb->SetKinematic(false);
    rb->SetInterpolate(true);
    // With the default forces, 1.2 forward and 1 up, the push points about 40 degrees above level.
    rb->AddForce(transform().Forward() * forwardThrowForce + Vec3(0.f, 1.f, 0.f) * upwardThrowForce, ForceMode::Impulse);
    Play3D(AudioName::Interact, transform().Position());
  }
  heldCollider = nullptr;
  // A box for the bin stays off the box layer and keeps its marks for one second, longer than the
  // half-second flight, so no search picks it out of the air.
  if (intoBin && trashBin) {
    thrown->gameObject().SetLayer(0);
    world().tweens().Move(t, trashBin->DiscardPosition(), THROW_TIME).SetEase(Ease::OutSine);
    // This call is tied to the box and not kept in pending_, so the box is freed even if the
    // restocker is fired or pooled meanwhile. A box that is inactive by then is left alone.
    world().tweens().DelayedCall(AFTER_THROW_WAIT, [thrown] {
      if (!thrown->gameObject().activeInHierarchy()) return;
      thrown->SetDefaultLayer();
      thrown->SetIsPicked(false);
      thrown->SetMarkedForPicking(false);
    }).SetTarget(thrown);
  } else {
    // A dropped box is open to searches at once; CheckForAvailableBox passes over a filled one
    // until some slot can take its product.
    thrown->SetIsPicked(false);
    thrown->SetMarkedForPicking(false);
    thrown->SetDefaultLayer();
  }
  box = nullptr;
}

bool Restocker::BoxGone() const {
  if (!box) return false;
  if (!box->gameObject().activeInHierarchy()) return true;
  // Back in the pool and out again as another box in the same frame: no longer in its hands, or
  // no longer reserved for it.
  if (heldCollider) return box->transform().Parent() != holdTransform;
  return currentState == State::MoveToBox && !box->MarkedForPicking();
}

// Unlike ReleaseBox, this leaves the marks on the box as they are, since the object may already be
// in use as another box. Delayed steps are cancelled because they would carry on with a box that
// is gone.
void Restocker::LoseBox() {
  const bool stocking = currentState == State::Restocking;
  CancelGiveWay();
  CancelPending();
  StopRestocking();
  heldCollider = nullptr;
  box = nullptr;
  ReleaseSlot();
  if (isFired) {
    // It was fired while stocking and allowed to finish. Without the box there is nothing left to
    // finish, so it leaves now.
    if (stocking) Fire();
    return;
  }
  CheckForAvailableBox();
}

void Restocker::ReleaseSlot() {
  if (targetDisplaySlot) targetDisplaySlot->SetMarkedForStocking(false);
  targetDisplaySlot = nullptr;
}

void Restocker::ReleaseBox() {
  if (box) box->SetMarkedForPicking(false);
  box = nullptr;
}

// --- Stocking -----------------------------------------------------------------------------------

void Restocker::StartRestocking() {
  // Only one stocking chain may run, so a step still pending is dropped before a new one is
  // planned.
  StopRestocking();
  restockRoutine_ = world().tweens().DelayedCall(STOCKING_START_WAIT, [this] {
    // Cleared before the step runs, because the step may store the id of the next one here.
    restockRoutine_ = -1;
    StockStep();
  }).SetTarget(this);
}

void Restocker::StopRestocking() {
  if (restockRoutine_ >= 0) world().tweens().Cancel(restockRoutine_);
  restockRoutine_ = -1;
}

// Places one unit and plans the next call, so stocking is a chain of single steps that ends when
// no further one is planned. With six units and room for them, they go out about 1.0, 1.15, 1.3,
// 1.45, 1.6 and 1.75 seconds after StartRestocking; the step at 1.9 finds the box empty and heads
// for the bin.
void Restocker::StockStep() {
  DisplaySlot* slot = targetDisplaySlot;
  auto next = [this] {
    restockRoutine_ = world().tweens().DelayedCall(STOCKING_INTERVAL, [this] {
      restockRoutine_ = -1;
      StockStep();
    }).SetTarget(this);
  };
  if (!box) return;
  if (box->IsEmpty()) {
    ReleaseSlot();
    if (isFired) {
      ThrowBox(false);
      Fire();
    } else {
      MoveToBin();
    }
    return;
  }
  if (slot && slot->IsAvailable() && !slot->IsFull() && (slot->IsEmpty() || slot->ProductID() == box->ProductID())) {
    if (Product* unit = box->RemoveProduct()) {
      if (!slot->AddProduct(unit, false)) {
        // The slot refused the unit, so it goes back into the box and the code below gives up this
        // slot.
        box->AddProduct(unit);
      } else {
        Play3D(AudioName::PlaceProduct, transform().Position());
        next();
        return;
      }
    } else {
      next();  // the units are not out of the closed box yet
      return;
    }
  }
  // The display was picked up, or the slot is full or holds something else now.
  ReleaseSlot();
  // A firing put off by TryFire takes effect here, once this slot can take no more. The units left
  // over are dropped with the box.
  if (isFired) {
    ThrowBox(false);
    Fire();
  } else {
    CheckIfBoxIsEmpty();
  }
}

// --- Firing -------------------------------------------------------------------------------------

void Restocker::TryFire() {
  if (isFired) return;
  // Set before anything else: it stops a second firing and turns the steps planned by Delay into
  // no-ops.
  isFired = true;
  if (currentState == State::Restocking) {
    // The state stays Restocking and the chain runs on. StockStep or LoseBox calls Fire when it is
    // over.
    DisplayMessage(FINISH_FIRST_MESSAGE);
    return;
  }
  // Outside stocking the box goes down on the spot, even halfway to a slot.
  ThrowBox(false);
  Fire();
}

void Restocker::Fire() {
  StopRestocking();
  ReleaseSlot();
  if (box) {
    box->SetMarkedForPicking(false);
    if (!heldCollider) box->SetIsPicked(false);
  }
  box = nullptr;
  // Off every layer the player's rays look at: it can no longer be targeted, and on its way out
  // it never makes a throw of the player's fail.
  const int layer = world().layers().NameToLayer(LayerNames::IgnoreRaycast);
  gameObject().SetLayer(layer >= 0 ? layer : 0);
  if (outline) outline->SetEnabled(false);
  if (RestockerManager::Instance) RestockerManager::Instance->RemoveRestocker(this);
  ExitStore();
  DisplayMessage(FIRED_MESSAGE);
}

// --- Moving -------------------------------------------------------------------------------------

void Restocker::GoTo(const Vec3& pos) {
  if (NavMeshAgent* a = Agent()) {
    a->SetDestination(pos);
    // Stop leaves the agent halted, so a new destination alone would not get it moving.
    a->isStopped = false;
  }
}

void Restocker::Stop() {
  if (NavMeshAgent* a = Agent()) a->isStopped = true;
}

// True when the path found leads only part of the way. A path still being computed does not count,
// so that callers do not give up too soon.
bool Restocker::IsPartial() const {
  const NavMeshAgent* a = Agent();
  return a && a->hasPath() && !a->pathPending() && a->pathStatus() == NavMeshPathStatus::Partial;
}

bool Restocker::HasArrived() const {
  const NavMeshAgent* a = Agent();
  if (!a) return true;
  if (a->pathPending()) return false;
  const float d = HorizontalDistance(transform().Position(), a->destination());
  if (d <= a->stoppingDistance + kArrivalSlack) return true;
  // With the goal 0.6 m off and a customer standing on it, two seconds without progress count as
  // arrival; at 0.9 m they do not. The comparison of goals keeps time gathered on the way to an
  // earlier goal from counting for one set since the last TrackApproach.
  return d <= kJostleReach && sinceCloser_ >= kJostleSeconds && a->destination() == approachGoal_;
}

void Restocker::TrackApproach() {
  const NavMeshAgent* a = Agent();
  if (!a || a->pathPending() || !a->hasPath()) return;
  const Vec3 goal = a->destination();
  const float d = HorizontalDistance(transform().Position(), goal);
  if (goal != approachGoal_) {
    approachGoal_ = goal;
    closest_ = d;
    sinceCloser_ = 0.f;
  } else if (d < closest_ - 0.02f || a->isStopped) {
    // Gains of less than 2 cm do not restart the timer: with closest_ at 0.70, a shuffle to 0.69
    // lets it run on, while 0.67 resets it. A stopped agent is not trying to get closer, so no
    // time is counted for it.
    closest_ = std::min(closest_, d);
    sinceCloser_ = 0.f;
  } else {
    sinceCloser_ += world().time().deltaTime;
  }
}

// --- Giving way ----------------------------------------------------------------------------------

bool Restocker::Walking() const {
  switch (currentState) {
    case State::MoveToSpawn:
    case State::MoveToBox:
    case State::MoveToBin:
    case State::MoveToDisplaySlot:
    case State::MoveToBoxThrowSpot:
    case State::MoveToExit: break;
    default: return false;
  }
  const NavMeshAgent* a = Agent();
  if (!a || a->isStopped || a->pathPending() || !a->hasPath() || IsPartial()) return false;
  // Nearer than this, HasArrived settles the matter with its two-second rule, so giving way is
  // kept for farther out.
  return HorizontalDistance(transform().Position(), a->destination()) > kJostleReach;
}

void Restocker::TrackStall() {
  const Vec3 here = transform().Position();
  // The anchor stays put until the figure is more than 0.3 m from it, so swaying on the spot still
  // adds up to a stall, while real progress clears it.
  if (!Walking() || HorizontalDistance(here, stallAnchor_) > GIVE_WAY_STILL) {
    stallAnchor_ = here;
    stalled_ = 0.f;
  } else {
    stalled_ += world().time().deltaTime;
  }
  // Neighbouring points lie at least half a metre apart, so a full trail of 32 covers 15.5 m or
  // more, and the oldest point goes first. Update does not come here while giving way, so the
  // steps back are not recorded.
  if (trail_.empty() || HorizontalDistance(trail_.back(), here) >= 0.5f) {
    trail_.push_back(here);
    if (trail_.size() > 32) trail_.erase(trail_.begin());
  }
}

void Restocker::GiveWay() {
  stalled_ = 0.f;
  NavMeshAgent* a = Agent();
  const Vec3 here = transform().Position();
  // Back along the trail to the first point far enough behind; the points passed are forgotten,
  // so a second give-way goes on further back.
  while (!trail_.empty() && HorizontalDistance(trail_.back(), here) < GIVE_WAY_DISTANCE && trail_.size() > 1) trail_.pop_back();
  // The loop keeps the last point of the trail even if it is close by. With less than 0.6 m to go
  // back there is no use in moving, and since stalled_ is zero again, the next try comes after
  // another five seconds.
  if (!a || trail_.empty() || HorizontalDistance(trail_.back(), here) < 2.f * GIVE_WAY_STILL) return;  // nowhere to go back to
  const Vec3 back = trail_.back();
  trail_.pop_back();
  // Read before GoTo overwrites the destination. currentState is not touched, so the interrupted
  // walk can carry on in the same state.
  resumeGoal_ = a->destination();
  givingWay_ = true;
  giveWayLeft_ = GIVE_WAY_TIME;
  pauseLeft_ = -1.f;
  ++giveWayCount_;
  GoTo(back);
}

void Restocker::StepGiveWay() {
  NavMeshAgent* a = Agent();
  if (!a) {
    CancelGiveWay();
    return;
  }
  const float dt = world().time().deltaTime;
  if (pauseLeft_ < 0.f) {
    giveWayLeft_ -= dt;
    const bool back = !a->pathPending() && HorizontalDistance(transform().Position(), a->destination()) <= a->stoppingDistance + 0.2f;
    // Reaching the point or using up the five seconds ends the retreat, so a blocked way back
    // cannot hold it for good.
    if (!back && giveWayLeft_ > 0.f) return;
    Stop();
    Trigger(Carrying() ? ANIMATOR_CARRY_IDLE : ANIMATOR_IDLE_1);
    // Restockers that gave way together do not all walk on together.
    pauseLeft_ = GIVE_WAY_PAUSE + 0.5f * float(id % 4);
    // For ids 1 to 4 the pause is 1.5, 2, 2.5 and 1 seconds. Being above zero, it also tells the
    // next frame that the retreat is over.
    return;
  }
  pauseLeft_ -= dt;
  if (pauseLeft_ > 0.f) return;
  CancelGiveWay();
  GoTo(resumeGoal_);
  Trigger(Carrying() ? ANIMATOR_CARRY_WALK : ANIMATOR_WALK);
}

// The agent keeps its current destination; a caller that wants it to walk on sets a new one.
void Restocker::CancelGiveWay() {
  givingWay_ = false;
  pauseLeft_ = -1.f;
  stalled_ = 0.f;
  stallAnchor_ = transform().Position();
}

// --- Speech and helpers -------------------------------------------------------------------------

void Restocker::DisplayMessage(const std::string& text) { speech_.Say(*this, text, MESSAGE_TIME); }

void Restocker::EndMessage() { speech_.End(world()); }

void Restocker::Trigger(const char* name) { figure_.Trigger(animator, name); }

void Restocker::TriggerIdle() { figure_.TriggerIdle(animator, world().random()); }

int Restocker::Delay(float seconds, void (Restocker::*step)()) {
  TweenScheduler& tweens = world().tweens();
  // Finished calls are dropped here, so that pending_ does not grow with every box handled.
  std::erase_if(pending_, [&tweens](int id) { return !tweens.IsActive(id); });
  // A fired restocker only walks out: the delayed steps of its work do nothing any more.
  const int id = tweens.DelayedCall(seconds, [this, step] {
    if (!isFired) (this->*step)();
  }).SetTarget(this);
  pending_.push_back(id);
  return id;
}

void Restocker::CancelPending() {
  TweenScheduler& tweens = world().tweens();
  for (int id : pending_) tweens.Cancel(id);
  pending_.clear();
}

void Restocker::ReturnToPool() {
  CancelPending();
  StopRestocking();
  EndMessage();
  // The state stays Idle while the figure is pooled; OnEnable starts it waiting again.
  currentState = State::Idle;
  world().pool().Return(&gameObject());
}

}  // namespace tb
