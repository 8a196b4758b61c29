// CheckoutInteraction: the player serving at a counter. Active from the accepted tap on a counter
// until Leave(); while active every fresh touch on the 3D view is read against the counter's state:
//   Waiting / Scanning   a ray through the touch that hits a unit on the counter scans it
//   Prompt               a ray that hits anything takes the customer's payment
//   Payment              taps on the world do nothing; the screen's buttons settle the sale
// The screen (CheckoutInteractionUI) follows OnStateChanged, OnCardError and OnProductScanned.
#pragma once

#include <string>
#include <vector>

#include "checkout/Checkout.h"
#include "checkout/Money.h"
#include "core/Enums.h"
#include "platform/core/Event.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "interaction/Interaction.h"
#include "pricing/PriceBand.h"

namespace tb {

class Product;
struct RaycastHit;

struct OnProductScannedEventArgs {
  float amount = 0.f;     // the unit's price
  Vec2 position{0.f};     // where the unit is on the screen (window pixels, y down)
  Color color{1.f};
  PriceBand band = PriceBand::Fair;  // where the price stands against the good-price band
};

class CheckoutInteraction : public SingletonComponent<CheckoutInteraction, Interaction> {
 public:
  static constexpr float MinIndicatorMultiplier = 0.9f;
  static constexpr float MaxIndicatorMultiplier = 1.3f;
  static constexpr int EXPERIENCE_PER_SALE = 100;
  static constexpr const char* PAYMENT_INCORRECT = "Payment incorrect";
  static constexpr const char* NOT_ENOUGH_CASH = "Not enough cash!";
  static constexpr const char* INVALID_AMOUNT = "Invalid amount";
  static constexpr const char* CHECKOUT_SUCCESS = "Checkout success!";

  // Reach and layers of the tap ray (0: Interactable, Product and Walker, filled at start).
  float raycastDistance = 6.f;
  LayerMask interactableLayer = 0;

  Event<> OnStateChanged;
  Event<> OnCardError;
  // The player's sale went through: the cash is in, the customer is about to leave.
  Event<> OnSaleSucceeded;
  Event<const OnProductScannedEventArgs&> OnProductScanned;

  InteractionType GetInteractionType() const override { return InteractionType::Checkout; }
  IInteractable* GetInteractionObject() const override;
  // Takes the counter (none for another kind), announces the state and rings the bell.
  void SetInteractionObject(IInteractable* interactable) override;

  Checkout* GetCheckout() const { return checkout; }
  // The counter's state (Waiting without one) and the head customer's payment type.
  Checkout::State CheckoutState() const;
  PaymentType GetPaymentType() const;

  void ScanProduct(Product* product);
  void ProcessPayment();
  void GiveCashChange(Cash cash);
  void GiveCoinChange(Coin coin);
  void UndoCashChange();
  void ResetCashChange();
  // The cash OK: succeeds when at least the change due was given and the store can pay it.
  void GiveCashChange();
  // The terminal OK with the typed text.
  void GiveCardChange(const std::string& totalAmountText);
  // Completes a card sale without typing.
  void AutopayCardChange();
  // Leaves the counter; only while no sale is under way (Waiting).
  void Leave();

  // Where a point of the world shows on the screen now (window pixels, y down), through the view.
  Vec2 ScreenPointOf(const Vec3& world) const;

  // The colour a scanned price floats up in: green inside [0.9, 1.3) x market, red outside.
  static Color PriceColor(float price, float marketPrice);

  void Awake() override;
  void Update() override;

 private:
  bool TouchRay(Vec2 screenPoint, RaycastHit& hit) const;
  void CardError(const char* message);
  void Refuse(const char* message);
  void SaleSucceeds(float credit);
  bool AtSale(Checkout::State state) const;

  Checkout* checkout = nullptr;
  std::vector<Subscription> script_;  // script queries and actions
};

}  // namespace tb
