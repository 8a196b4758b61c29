// Checkout: one counter with its queue, the surface the head customer's purchases are laid out on,
// the till display, the cash drawer and the change stack. It owns the sale in progress: the total,
// the sum received and the change handed out. The player (CheckoutInteraction) or a hired cashier
// operates it through the same calls.
//
//   Waiting --first scan--> Scanning --last unit scanned--> Prompt --ProcessPayment--> Payment
//           <----------------------- CheckoutCustomer ----------------------------------'
//
// Amounts are stored rounded to 2 decimals, halves to even. The till's texts are kept here as
// strings (and mirrored on the scene's world texts when it gives them), so the counter can be
// checked without drawing.
#pragma once

#include <string>
#include <vector>

#include "checkout/CheckoutQueue.h"
#include "checkout/Money.h"
#include "core/Definitions.h"
#include "core/Enums.h"
#include "core/SaveData.h"
#include "customers/CheckoutCounters.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "interaction/Interaction.h"
#include "kit/AudioName.h"

namespace tb {

class Collider;
class Customer;
class GameObject;
class Outline;
class Product;
class TextMesh;
class Transform;

class Checkout : public Component, public IInteractable, public ICheckoutCounter {
 public:
  enum class State { Waiting = 0, Scanning = 1, Prompt = 2, Payment = 3 };

  static constexpr const char* interactionText = "Tap to checkout";
  static constexpr const char* LAYER_NAME = "Interactable";
  // Timings, seconds of game time.
  static constexpr float PRODUCT_ARRIVAL_INTERVAL = 0.15f;  // between units coming out of the bag
  static constexpr float PLACE_TIME = 0.3f;                 // a unit's hop onto the counter
  static constexpr float SCAN_SLIDE_DISTANCE = -1.9f;       // along the unit's local z
  static constexpr float SCAN_SLIDE_TIME = 0.25f;
  static constexpr float MONEY_MOVE_TIME = 0.15f;
  static constexpr float MONEY_SPREAD = 0.1f;               // random x, z offset of a piece of change
  static constexpr float MONEY_STACK_STEP = 0.001f;         // height per piece already stacked
  static constexpr float CHEER_WAIT = 2.43f;                // the head customer's cheer before the queue moves
  static constexpr float PRODUCT_SHRINK_DELAY = 2.f;
  static constexpr float PRODUCT_SHRINK_TIME = 0.25f;
  static constexpr Color OUTLINE_COLOR{0.f, 1.f, 0.f, 1.f};
  // A walker passing a standing customer closer than this has to push through it.
  static constexpr float QUEUE_CLEARANCE = 0.7f;

  // --- Set by the scene --------------------------------------------------------------------------
  Outline* outline = nullptr;                 // the first Outline on the object when left unset
  GameObject* counterView = nullptr;          // an object with a Camera, active during a checkout
  Transform* leaveTransform = nullptr;        // where the player stands after leaving
  std::vector<Transform*> checkoutPositionTransformArray;  // queue spots, 0 at the counter
  GridLayout gridLayoutInCheckout;            // positions on the counter surface
  Transform* productPlacementTransform = nullptr;  // the counter surface; the counter when unset
  // The till: the waiting sign, the total, the cash panel's four texts and the card panel's total.
  GameObject* waitingObject = nullptr;
  TextMesh* totalAmountText = nullptr;
  GameObject* cashPanel = nullptr;
  TextMesh* cashReceivedAmountText = nullptr;
  TextMesh* cashTotalAmountText = nullptr;
  TextMesh* cashChangeAmountText = nullptr;
  TextMesh* cashGiveAmountText = nullptr;
  GameObject* cardPanel = nullptr;
  TextMesh* cardTotalAmountText = nullptr;
  Transform* moneySourceTransform = nullptr;       // the cash drawer; the counter when unset
  Transform* moneyDestinationTransform = nullptr;  // where change is stacked; the counter when unset
  Transform* cashierTransform = nullptr;           // where a cashier stands; the counter when unset
  // How far a scanned unit slides along the counter surface's local z.
  float scanSlideDistance = SCAN_SLIDE_DISTANCE;

  // --- IInteractable -----------------------------------------------------------------------------
  InteractionType GetInteractionType() const override { return InteractionType::Checkout; }
  void StartInteraction() override;
  void StopInteraction() override;
  // Activates the counter view and outlines the units on the counter; true.
  bool Interact() override;
  std::string GetInteractionText() const override { return interactionText; }
  bool HoldToInteract() const override { return false; }
  bool IsAnimatable() const override { return false; }

  // The player leaves: the view goes back, the outlines go off, the player stands at the leave point.
  void Leave();

  // --- The queue (CheckoutQueue) -------------------------------------------------------------------
  // Appends the customer and sends it to its spot (the head spot when it is alone). The caller
  // makes sure IsAvailable holds; a full queue or a customer already queued is left alone.
  void AddCustomer(Customer* customer) override;
  // Takes a customer out of the queue without a sale (it went away); the rest move up.
  void RemoveCustomer(Customer* customer);
  const std::vector<Customer*>& CustomerList() const { return queue_.Customers(); }
  Customer* GetCurrentCustomer() const { return queue_.Head(); }
  // The queue has a free spot.
  bool IsAvailable() const { return queue_.IsAvailable(); }
  const CheckoutQueue& Queue() const { return queue_; }

  // --- The sale ----------------------------------------------------------------------------------
  // The head customer lays out its purchases: every unit is counted at once and one comes out of
  // the bag every 0.15 s.
  void AddProducts(const std::vector<CartProductQuantity>& purchaseList, Transform* bagTransform) override;
  // A unit joins the counter at the next grid position, hopping there over 0.3 s.
  void AddProduct(Product* product);
  // Scans a unit on the counter and returns its price; 0 (and nothing happens) for a unit that is
  // not waiting on this counter to be scanned, or outside Waiting and Scanning.
  float ScanProduct(Product* product);
  // Takes the head customer's payment (Prompt only).
  void ProcessPayment();
  // Change for a cash payment (Payment only).
  void GiveCashChange(Cash cash);
  void GiveCoinChange(Coin coin);
  void UndoCashChange();
  void ResetCashChange();
  // Completes the sale: the customer is sent off (cheering when it got more change than due) and
  // the queue moves up after the cheer. Crediting the money is the caller's.
  void CheckoutCustomer();

  Product* GetProductFromIndex(int index) const;
  // The unit has been scanned; the unit has landed on the counter and waits to be scanned.
  bool IsScanned(const Product* product) const;
  bool IsReady(const Product* product) const;
  const std::vector<Product*>& ProductList() const { return productList; }
  const std::vector<Money*>& MoneyStack() const { return moneyStack; }
  int ProductCount() const { return productCount; }
  float TotalAmount() const { return totalAmount; }
  float ReceivedAmount() const { return receivedAmount; }
  float ChangeAmount() const;
  float GiveAmount() const { return giveAmount; }
  State CurrentState() const { return currentState; }
  // The head customer's payment type (Cash when the queue is empty).
  PaymentType GetPaymentType() const;
  // The sale is waiting out the head customer's cheer before the queue moves up.
  bool CompletingSale() const { return completingCall_ >= 0; }

  // --- Staff -------------------------------------------------------------------------------------
  bool HasCashier() const { return hasCashier; }
  // True puts the counter on the default layer (the player cannot target it), false on
  // "Interactable".
  void SetHasCashier(bool value);
  Transform* CashierTransform() const;

  // --- What the till shows -------------------------------------------------------------------------
  bool WaitingShown() const { return waitingShown_; }
  bool TotalShown() const { return totalShown_; }
  bool CashPanelShown() const { return cashPanelShown_; }
  bool CardPanelShown() const { return cardPanelShown_; }
  const std::string& TotalText() const { return totalText_; }
  const std::string& CashReceivedText() const { return cashReceivedText_; }
  const std::string& CashTotalText() const { return cashTotalText_; }
  const std::string& CashChangeText() const { return cashChangeText_; }
  const std::string& CashGiveText() const { return cashGiveText_; }
  const Color& CashGiveColor() const { return cashGiveColor_; }
  // The change the give text shows now (a piece taken back counts once it is back in the drawer).
  float ShownGiveAmount() const { return shownGiveAmount_; }
  const std::string& CardTotalText() const { return cardTotalText_; }
  // The counter view is active (the player is at this counter).
  bool InView() const;

  void Awake() override;
  void Start() override;

 private:
  void SetState(State state);
  void ShowWaiting(bool shown);
  void ShowTotal(bool shown);
  void ShowCashPanel(bool shown);
  void ShowCardPanel(bool shown);
  void SetTotalText(std::string text);
  void RefreshGiveText(float amount);
  void SetText(TextMesh* mesh, const std::string& text, const Color* color = nullptr);
  void ArriveProduct(int productId, Transform* bag);
  void GiveMoney(Money* money);
  void ReturnMoney(Money* money);
  void FinishSale(Customer* head);
  Transform& Surface() const;
  Vec3 DrawerPosition() const;
  // The collider a unit is tapped by (made for a unit without one), switched per the unit's stage;
  // a unit leaving the counter gets back the setting it came with.
  Collider* ColliderOf(Product* unit);
  void SetUnitCollider(Product* unit, bool enabled);
  void ReleaseUnit(Product* unit);

  CheckoutQueue queue_{checkoutPositionTransformArray};
  std::vector<Product*> productList;
  std::vector<Product*> scannedList_;  // units of productList already scanned
  std::vector<Product*> readyList_;    // units of productList that have landed
  // The collider a unit is tapped by, and whether it was on when the unit came to the counter.
  struct UnitCollider {
    Product* unit = nullptr;
    Collider* collider = nullptr;
    bool wasEnabled = true;
  };
  std::vector<UnitCollider> colliders_;
  int productCount = 0;
  float totalAmount = 0.f;
  float receivedAmount = 0.f;
  float giveAmount = 0.f;
  std::vector<Money*> moneyStack;
  bool hasCashier = false;
  State currentState = State::Waiting;
  std::vector<int> arrivalCalls_;  // pending unit arrivals of the head customer
  int completingCall_ = -1;        // the wait before the queue moves up

  bool waitingShown_ = true;
  bool totalShown_ = false;
  bool cashPanelShown_ = false;
  bool cardPanelShown_ = false;
  std::string totalText_, cashReceivedText_, cashTotalText_, cashChangeText_, cashGiveText_, cardTotalText_;
  Color cashGiveColor_ = Colors::Green;
  float shownGiveAmount_ = 0.f;
};

}  // namespace tb
