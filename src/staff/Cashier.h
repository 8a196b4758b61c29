// Cashier: a hired worker who runs one counter. It scans the head customer's units one by one,
// takes the payment, hands the card or the change back, credits the store with the sale's total
// (what it keeps once the change is back with the customer) and bows. Held tap: it finishes the sale in progress, then walks out; its counter is
// the player's again at once.
//
//   WaitingForCustomers -> ScanProducts <-> None (Scan 0.81 s) -> TakeMoney -> None (Give 1.23 s)
//   -> GiveMoney -> None (Give 1.23 s, then Bow 2.74 s) -> WaitingForCustomers;
//   fired: MoveToExit -> pool, or Idle while the way out is blocked.
#pragma once

#include <string>
#include <vector>

#include "checkout/CheckoutManager.h"
#include "customers/CustomerMessageGenerator.h"
#include "customers/Walker.h"
#include "platform/core/Component.h"
#include "interaction/Interaction.h"

namespace tb {

class Animator;
class Checkout;
class GameObject;
class NavMeshAgent;
class Outline;

class Cashier : public Component, public IInteractable, public CheckoutCashier {
 public:
  enum class State { None = 0, Idle = 1, WaitingForCustomers = 2, ScanProducts = 3, TakeMoney = 4, GiveMoney = 5, MoveToExit = 6 };

  static constexpr const char* interactionText = "Hold to fire";
  static constexpr const char* LAYER_NAME = "Interactable";
  static constexpr const char* FINISH_FIRST_MESSAGE = "Let me finish this checkout first";
  static constexpr const char* FIRED_MESSAGE = "I hated this job anyways!";
  static constexpr float SCAN_TIME = 0.81f;
  static constexpr float GIVE_TIME = 1.23f;
  static constexpr float BOW_TIME = 2.74f;
  static constexpr float MESSAGE_TIME = 4.f;
  static constexpr float TURN_SPEED = WalkerFigure::TURN_SPEED;
  static constexpr int SALE_EXPERIENCE = 100;

  // --- Set by the template (CashierGenerator fills what is left unset) -----------------------------
  Outline* outline = nullptr;
  NavMeshAgent* agent = nullptr;
  Animator* animator = nullptr;
  GameObject* cashObject = nullptr;
  GameObject* cardObject = nullptr;
  float ScanProductTimer = 0.1f;
  float TakeMoneyTimer = 1.24f;
  float GiveMoneyTimer = 1.5f;
  int id = 0;

  // --- IInteractable -------------------------------------------------------------------------------
  InteractionType GetInteractionType() const override { return InteractionType::Cashier; }
  void StartInteraction() override;
  void StopInteraction() override;
  bool Interact() override;
  std::string GetInteractionText() const override { return interactionText; }
  bool HoldToInteract() const override { return true; }
  bool IsAnimatable() const override { return false; }

  // --- CheckoutCashier -----------------------------------------------------------------------------
  void AssignCheckout(Checkout* checkout) override { this->checkout = checkout; }
  void TryFire() override;

  void DisplayMessage(const std::string& message);

  State CurrentState() const { return currentState; }
  bool IsFired() const { return isFired; }
  Checkout* GetCheckout() const { return checkout; }
  std::string MessageText() const;
  const std::string& LastTrigger() const { return figure_.LastTrigger(); }
  bool CashShown() const;
  bool CardShown() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void MoveToIdle();
  void MoveToWaiting();
  void MovetoScan();
  void MoveToTakeMoney();
  void MoveToGiveMoney();
  void ExitStore();
  void Fire();
  void ScanDone();
  void TakeMoneyDone();
  void GiveMoneyDone();
  void BowDone();
  void HideProps();
  bool HasArrived() const;
  bool IsPartial() const;
  void Trigger(const char* name);
  void TriggerIdle();
  void Delay(float seconds, void (Cashier::*step)());
  void CancelPending();
  void EndMessage();
  void ReturnToPool();
  NavMeshAgent* Agent() const;

  Checkout* checkout = nullptr;
  State currentState = State::WaitingForCustomers;
  float scanProductCounter = 0.f;
  float takeMoneyCounter = 0.f;
  float giveMoneyCounter = 0.f;
  int productCheckoutCount = 0;
  bool isFired = false;
  SpeechBubble speech_;  // its speech bubble
  std::vector<int> pending_;
  WalkerFigure figure_;  // its turning and animation triggers
};

}  // namespace tb
