// Restocker: a hired worker who keeps the shelves filled. It waits at its spawn point, looks for
// the first usable box (every 3 s while waiting or walking back, and when it has finished with a
// box), carries it to a slot that holds or can hold the product, puts the units in one every
// 0.15 s, carries the empty box to the trash bin, and drops a box no slot can take at the throw
// spot. Fired with a held tap, it finishes a restock in progress first and walks out.
//
//   WaitingForBox -> MoveToBox -> (lift) -> MoveToDisplaySlot -> Restocking -> MoveToBin ->
//   (throw) -> next box or MoveToSpawn -> WaitingForBox;  MoveToBoxThrowSpot for a box no slot
//   takes;  fired: MoveToExit -> pool, or Idle while the exit cannot be reached.
//
// Held up on its way for long (a customer facing it in an aisle too narrow for two, who will not
// give up), it steps back the way it came, waits a moment and walks on.
//
// Reservations keep two restockers (and the player) apart: Box::MarkedForPicking and IsPicked,
// DisplaySlot::MarkedForStocking. Every reservation is released when the box or slot is given up.
#pragma once

#include <string>
#include <vector>

#include "customers/CustomerMessageGenerator.h"
#include "customers/Walker.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "interaction/Interaction.h"

namespace tb {

class Animator;
class Box;
class BoxCollider;
class DisplaySlot;
class NavMeshAgent;
class Outline;
class Transform;
class TrashBin;

class Restocker : public Component, public IInteractable {
 public:
  enum class State {
    None = 0,
    Idle = 1,
    WaitingForBox = 2,
    MoveToSpawn = 3,
    MoveToBox = 4,
    MoveToBin = 5,
    MoveToDisplaySlot = 6,
    Restocking = 7,
    MoveToBoxThrowSpot = 8,
    MoveToExit = 9,
  };

  static constexpr const char* interactionText = "Hold to fire";
  static constexpr const char* LAYER_NAME = "Interactable";
  static constexpr const char* ANIMATOR_WALK = "Walk";
  static constexpr const char* ANIMATOR_IDLE_1 = "Idle1";
  static constexpr const char* ANIMATOR_IDLE_2 = "Idle2";
  static constexpr const char* ANIMATOR_CARRY_IDLE = "CarryIdle";
  static constexpr const char* ANIMATOR_CARRY_WALK = "CarryWalk";
  static constexpr const char* FINISH_FIRST_MESSAGE = "Let me finish this restock first";
  static constexpr const char* FIRED_MESSAGE = "Hope you hire me again someday!";
  // Seconds.
  static constexpr float LIFT_TIME = 0.35f;         // the box settling into the hands
  static constexpr float AFTER_LIFT_WAIT = 0.5f;
  static constexpr float TURN_TO_BIN_TIME = 0.25f;
  static constexpr float THROW_TIME = 0.5f;         // into the bin
  static constexpr float AFTER_THROW_WAIT = 1.f;
  static constexpr float STOCKING_START_WAIT = 1.f;
  static constexpr float STOCKING_INTERVAL = 0.15f;
  static constexpr float MESSAGE_TIME = 4.f;
  static constexpr float TURN_SPEED = WalkerFigure::TURN_SPEED;
  static constexpr float BOX_REACH = 1.f;           // a box farther than this from it has moved away
  static constexpr float SPAWN_REACH = 1.f;
  // Giving way: standing (moving less than GIVE_WAY_STILL metres) for GIVE_WAY_AFTER seconds on
  // its way, far from its goal (someone facing it in an aisle too narrow for two), it walks back
  // the way it came about GIVE_WAY_DISTANCE metres (for at most GIVE_WAY_TIME seconds), waits a
  // moment and walks on.
  static constexpr float GIVE_WAY_AFTER = 5.f;
  static constexpr float GIVE_WAY_STILL = 0.3f;
  static constexpr float GIVE_WAY_DISTANCE = 3.f;
  static constexpr float GIVE_WAY_TIME = 5.f;
  static constexpr float GIVE_WAY_PAUSE = 1.f;

  // --- Set by the template (RestockerGenerator fills what is left unset) ---------------------------
  Outline* outline = nullptr;
  NavMeshAgent* agent = nullptr;
  Animator* animator = nullptr;
  Transform* holdTransform = nullptr;
  float forwardThrowForce = 1.2f;
  float upwardThrowForce = 1.f;
  float WaitingForBoxTimer = 3.f;
  float MovingToSpawnTimer = 3.f;
  int id = 0;  // serial number of the figure, for scripts

  // --- IInteractable -------------------------------------------------------------------------------
  InteractionType GetInteractionType() const override { return InteractionType::Restocker; }
  void StartInteraction() override;
  void StopInteraction() override;
  bool Interact() override;
  std::string GetInteractionText() const override { return interactionText; }
  bool HoldToInteract() const override { return true; }
  bool IsAnimatable() const override { return false; }

  // --- Operations ----------------------------------------------------------------------------------
  void TryFire();
  void AddSpawn(Transform* spawn) { spawnTransform = spawn; }
  void ExitStore();
  void DisplayMessage(const std::string& message);

  // --- State, for scripts and tests ----------------------------------------------------------------
  State CurrentState() const { return currentState; }
  bool IsFired() const { return isFired; }
  Box* GetBox() const { return box; }
  bool Carrying() const { return heldCollider != nullptr; }
  DisplaySlot* TargetDisplaySlot() const { return targetDisplaySlot; }
  Transform* SpawnTransform() const { return spawnTransform; }
  std::string MessageText() const;
  const std::string& LastTrigger() const { return figure_.LastTrigger(); }
  // Box searches run so far (each walks the box list once).
  int SearchCount() const { return searchCount_; }
  // Stepping back out of someone's way; how many times it has done so.
  bool GivingWay() const { return givingWay_; }
  int GiveWayCount() const { return giveWayCount_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void MoveToWaitingForBox();
  void MoveToIdle();
  void MoveToSpawn();
  void MoveToBox();
  void MoveToBin();
  void MoveToDisplaySlot();
  void MoveToBoxThrowSpot();
  void CheckForAvailableBox();
  bool CheckForAvailableDisplaySlot(int productID);
  void CheckIfBoxIsEmpty();
  void PickBox();
  void ThrowBox(bool intoBin);
  void StartRestocking();
  void StockStep();
  void StopRestocking();
  void Fire();
  void ReleaseSlot();
  void ReleaseBox();
  bool BoxGone() const;
  void LoseBox();

  void StepMoveToSpawn();
  void StepMoveToBox();
  void StepMoveToBin();
  void StepMoveToDisplaySlot();
  void StepMoveToBoxThrowSpot();
  void StepMoveToExit();

  void GoTo(const Vec3& pos);
  void Stop();
  bool HasArrived() const;
  bool IsPartial() const;
  void Trigger(const char* name);
  void TriggerIdle();
  int Delay(float seconds, void (Restocker::*step)());
  void CancelPending();
  void EndMessage();
  void ReturnToPool();
  void TrackApproach();
  bool Walking() const;
  void TrackStall();
  void GiveWay();
  void StepGiveWay();
  void CancelGiveWay();
  NavMeshAgent* Agent() const;

  State currentState = State::Idle;
  Transform* spawnTransform = nullptr;
  BoxCollider* heldCollider = nullptr;
  float waitingForBoxCounter = 3.f;
  float movingToSpawnCounter = 3.f;
  Box* box = nullptr;
  TrashBin* trashBin = nullptr;
  DisplaySlot* targetDisplaySlot = nullptr;
  int restockRoutine_ = -1;  // the pending step of the stocking routine
  bool isFired = false;
  SpeechBubble speech_;  // its speech bubble
  std::vector<int> pending_;
  WalkerFigure figure_;  // its turning and animation triggers
  int searchCount_ = 0;
  // How the walk is going: the closest it has come to its goal and for how long it has not come closer.
  Vec3 approachGoal_{0.f};
  float closest_ = 1e9f;
  float sinceCloser_ = 0.f;
  // Where it has walked (a point every half metre, the latest last), to step back along.
  std::vector<Vec3> trail_;
  Vec3 stallAnchor_{0.f};
  float stalled_ = 0.f;  // seconds within GIVE_WAY_STILL of stallAnchor_ while walking
  bool givingWay_ = false;
  Vec3 resumeGoal_{0.f};
  float giveWayLeft_ = 0.f;
  float pauseLeft_ = -1.f;  // < 0 while stepping back, then the wait before walking on
  int giveWayCount_ = 0;
};

}  // namespace tb
