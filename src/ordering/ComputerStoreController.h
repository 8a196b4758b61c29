// ComputerStoreController: the cart the player fills on the computer, and paying for it.
//
// A cart line is a CartProductQuantity: PRODUCT lines count full boxes (basePrice x products per
// box each), FURNITURE lines pieces (basePrice each), BOX lines empty boxes of the BoxSize held in
// productID (1 each). There is at most one line per (id, type); lines keep the order in which they
// were first added. The cart is not saved. Paying charges the cash and hands the lines to the
// DeliveryController; the voucher does the same at 75 % of the total after a rewarded ad.
//
//   ComputerStoreController::Instance->AddItemToCart({5, 2, CartProduct::PRODUCT}, true);
//   bool notEnoughCash = false;
//   ComputerStoreController::Instance->Purchase(notEnoughCash);
#pragma once

#include <string>
#include <vector>

#include "core/SaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace tb {

class ComputerStoreController : public SingletonComponent<ComputerStoreController> {
 public:
  static constexpr float VOUCHER_RATE = 0.75f;
  static constexpr float EMPTY_BOX_PRICE = 1.f;

  Event<> OnCartUpdated;
  Event<> OnCartCleared;
  Event<> OnPurchased;

  // Merges into the line with the same id and type (which keeps its place) or appends a new line;
  // "Item added" when `notify`. A quantity below 1 is refused (nothing changes, no event).
  void AddItemToCart(const CartProductQuantity& productQuantity, bool notify);
  // Takes exactly one unit from the matching line (the line goes at 0). Nothing when none matches.
  void RemoveItemFromCart(const CartProductQuantity& productQuantity);
  // Empties the cart ("Cart cleared!" when `notify`), plays ButtonClick and Pop, OnCartCleared.
  void ClearCart(bool notify);
  // Pays the total and queues the lines for delivery; `notEnoughCash` tells the screen to offer
  // the bank page.
  void Purchase(bool& notEnoughCash);
  // Asks for a rewarded ad; when it is rewarded the order is placed at 75 % of the total.
  void ApplyVoucher(bool& notEnoughCash);
  // The voucher's reward: pays 75 % of the cart as it is now and places the order.
  void ApplyVoucherForPurchase();

  const std::vector<CartProductQuantity>& GetCartItemsList() const { return cartItemsList; }
  float GetCartTotalCost() const { return cartTotalCost; }
  // Sum of the quantities of every line, whatever their type.
  int GetTotalCountOfItemsInCart() const;

  // The cost of one line at today's catalogue values; 0 for an unknown id or type.
  static float LineCost(const CartProductQuantity& line);
  // The name a line is shown with: "Penne Pasta", "Wall Shelf Shelf", "Zmazon _20x20x10".
  static std::string LineName(const CartProductQuantity& line);

  void Start() override;
  void OnDestroy() override;

 private:
  void RecomputeTotal();
  // Steps shared by the purchase and the voucher once the cash has been taken.
  void PlaceOrder();

  std::vector<CartProductQuantity> cartItemsList;
  float cartTotalCost = 0.f;
  std::vector<Subscription> script_;
};

}  // namespace tb
