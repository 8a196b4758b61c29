// Customer: one shopper. It walks from its spawn point to the door, takes a shopping list, visits
// the slots holding the listed products, judges each price against 1.3 x the market price, takes
// the units it accepts, queues at a counter, pays and walks out; then it goes back to the pool.
//
// A small state machine stepped every frame (Update) drives it; every animation is waited out with
// a delayed call of the animation's fixed duration. While a timed step runs the state is None.
//   MoveToStore -> MoveToDisplaySlot <-> None (picking, looking, angry) -> MoveToCheckout -> None
//   (queued; moves up) -> MoveToExit -> pool;  MoveToCheckout / MoveToExit -> Idle while blocked.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Enums.h"
#include "core/SaveData.h"
#include "customers/CustomerMessageGenerator.h"
#include "customers/Walker.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

class Animator;
class ICheckoutCounter;
class DisplaySlot;
class GameObject;
class NavMeshAgent;
class Product;
class Transform;
struct ProductSO;

class Customer : public Component {
 public:
  enum class State { None = 0, Idle = 1, MoveToStore = 2, MoveToDisplaySlot = 3, MoveToCheckout = 4, MoveToExit = 5 };
  enum class AnimationState { None = 0, Low = 1, Mid = 2, High = 3 };

  // Animation durations, seconds.
  static constexpr float ENTER_LOW = 1.25f, ENTER_MID = 0.95f, ENTER_HIGH = 1.16f;
  static constexpr float REPEAT_LOW = 0.6f, REPEAT_MID = 0.85f, REPEAT_HIGH = 1.1f;
  static constexpr float EXIT_LOW = 1.03f, EXIT_MID = 0.43f, EXIT_HIGH = 0.58f;
  static constexpr float CHEER_TIME = 2.43f;
  static constexpr float ANGRY_TIME = 2.04f;
  static constexpr float LOOK_TIME = 3.42f;
  // Other waits.
  static constexpr float MESSAGE_TIME = 4.f;           // a speech bubble stays this long
  static constexpr float TURN_TO_PRODUCT_TIME = 0.25f;
  static constexpr float TAKE_PRODUCT_DELAY = 0.35f;   // from facing the unit to holding it
  static constexpr float TURN_TO_CHECKOUT_TIME = 0.5f;
  static constexpr float TURN_SPEED = WalkerFigure::TURN_SPEED;             // slerp factor per second towards the walk
  // Where a taken unit sits in the hand.
  static constexpr Vec3 HAND_POSITION{0.03f, 0.015f, 0.f};
  static constexpr Vec3 HAND_EULER{-117.f, -90.f, 180.f};

  // --- Set by whoever builds the figure (CustomerGenerator fills what is left unset) -------------
  NavMeshAgent* agent = nullptr;
  Animator* animator = nullptr;
  Transform* handTransform = nullptr;  // where a taken unit is held
  Transform* bagTransform = nullptr;   // where the purchases come out at the counter
  GameObject* cashObject = nullptr;    // the banknote shown when paying cash
  GameObject* cardObject = nullptr;    // the card shown when paying by card
  float chanceToSpendExtra = 0.3f;
  float maxIndicatorMultiplier = 1.3f;
  float extraMoney = 0.f;              // drawn each time the customer comes out of the pool
  int id = 0;                          // serial number of the figure, for scripts and messages

  // --- Called by the controller and the counter ---------------------------------------------------
  // Walks to the door.
  void MoveToStore(const Vec3& pos);
  // Walks to a queue spot; `shouldCheckout` when it is the head spot. With `via` (the line's
  // entry, given when joining), it walks there first unless its spot is nearer than the entry,
  // and then up the line; when the line moves up on the way, it keeps going by the entry.
  void MoveToCheckoutPosition(Transform* checkoutTransform, bool shouldCheckout, const Vec3* via = nullptr);
  // Holds out the card or the banknote.
  void PromptPayment();
  // Hands over the payment: the exact amount by card, a drawn sum in cash.
  float ProcessPayment(float amountToPay);
  // Cheers, then leaves after 2.43 s.
  void CheerAndExitStore();
  // Turns to leave: counted out of the store (once per visit) and walks to the exit.
  void ExitStore();
  // Shows a speech bubble for 4 s, ending the previous one at once.
  void DisplayMessage(const std::string& message);

  PaymentType GetPaymentType() const { return paymentType; }
  void SetPaymentType(PaymentType type) { paymentType = type; }

  // --- State, for the counter, scripts and tests ----------------------------------------------------
  State CurrentState() const { return currentState; }
  State PreviousState() const { return previousState; }
  AnimationState CurrentAnimationState() const { return currentAnimationState; }
  const std::vector<CartProductQuantity>& ShoppingList() const { return shoppingList; }
  const std::vector<CartProductQuantity>& PurchaseList() const { return purchaseList; }
  int PurchasedUnits() const;
  DisplaySlot* TargetDisplaySlot() const { return targetDisplaySlot; }
  ICheckoutCounter* GetCheckout() const { return checkout; }
  Transform* CheckoutTransform() const { return checkoutTransform; }
  bool ShouldCheckout() const { return shouldCheckout; }
  // On its way to the entry of its queue's line.
  bool ApproachingQueue() const { return approaching_; }
  // The speech bubble shown now, or null; its text (empty when none).
  CustomerMessage* Message() const { return speech_.Message(); }
  std::string MessageText() const;
  int CustomerMessageLTUniqueId() const { return speech_.RemovalId(); }
  // Has already been counted out of the store on this visit.
  bool CountedOut() const { return countedOut_; }
  // The agent has a planned path that cannot reach its destination.
  bool IsBlocked() const;
  // Within the agent's stopping distance of where it is heading, or close to it and kept from
  // coming any closer for a while (another walker on the spot).
  bool HasArrived() const;
  bool PaymentShown() const;
  // The last animation trigger set (for tests and scripts).
  const std::string& LastTrigger() const { return figure_.LastTrigger(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Trigger(const char* name);
  void TriggerIdle();
  void StepMoveToStore();
  void StepMoveToDisplaySlot();
  void StepMoveToCheckout();
  void StepMoveToExit();
  void StepIdle();
  void CheckShoppingList();
  void MoveToDisplaySlot();
  void MoveToCheckout();
  void MoveToPosition();
  void MoveToIdle();
  void WalkTo(const Vec3& pos);
  void Stop();
  void ExitPickingPose(std::function<void()> then);
  float PlayPickAnimation(DisplayHeight displayHeight);
  void TakeUnit(DisplaySlot* slot, const ProductSO& product, CartProductQuantity& entry);
  void ReachFor(Product* unit, DisplayHeight height);
  void EndMessage();
  void ReturnToPool();
  int Delay(float seconds, std::function<void()> fn);
  void CancelPending();
  static float SellingPrice(const ProductSO& product);

  NavMeshAgent* Agent() const;

  std::vector<CartProductQuantity> shoppingList;
  std::vector<CartProductQuantity> purchaseList;
  DisplaySlot* targetDisplaySlot = nullptr;
  State currentState = State::Idle;
  State previousState = State::None;
  AnimationState currentAnimationState = AnimationState::None;
  ICheckoutCounter* checkout = nullptr;
  Transform* checkoutTransform = nullptr;
  bool shouldCheckout = false;
  PaymentType paymentType = PaymentType::Cash;
  SpeechBubble speech_;  // its speech bubble
  bool countedOut_ = false;
  int leaveReason_ = -1;     // why it would leave without buying (a DailyStatisticsManager::LeaveReason), -1: none seen
  bool leftUnpaid_ = false;  // turned away with a bag (every queue full)
  Product* heldUnit_ = nullptr;  // the unit in the hand during a pick
  std::vector<int> pending_;     // delayed calls and turns of this visit
  WalkerFigure figure_;  // its turning and animation triggers
  // How the walk towards the agent's destination is going: the closest it has come and how long
  // (game seconds) since it last came closer.
  Vec3 approachGoal_{0.f};
  bool approaching_ = false;  // walking to the queue's entry before its spot
  Vec3 queueEntry_{0.f};
  float closest_ = 1e9f;
  float sinceCloser_ = 0.f;
  void TrackApproach();
};

}  // namespace tb
