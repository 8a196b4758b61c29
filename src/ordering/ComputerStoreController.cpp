/*
 * Holds the shopping cart, prices it and turns it into a delivery once it is paid for. Each change
 * to the lines recomputes the cached total before an event is raised, so listeners read matching
 * figures. Purchase charges the full total at once, while ApplyVoucher only checks the cash and
 * starts an ad whose reward callback charges the reduced total. Both ways end in PlaceOrder, which
 * must come after the charge because it empties the cart and with it the total.
 */
#include "ordering/ComputerStoreController.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/IDManager.h"
#include "core/MoneyController.h"
#include "day/DailyStatisticsManager.h"
#include "ordering/DeliveryController.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "player/ComputerInteraction.h"
#include "services/AdsManager.h"
#include "kit/SoundController.h"
#include "kit/NotificationController.h"

namespace tb {

namespace {

void Message(const char* text, const Color& color) {
  if (NotificationController::Instance) NotificationController::Instance->DisplayMessage(text, color);
}

void Sound(AudioName name) {
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(name);
}

// The id alone doesn't identify a line: product 2, furniture 2 and box size 2 are three different
// things.
bool SameLine(const CartProductQuantity& a, const CartProductQuantity& b) {
  return a.productID == b.productID && a.productType == b.productType;
}

}  // namespace

// A product with basePrice 2 and 12 pieces per box costs 2 x 12 x 3 = 72 for 3 boxes. With no
// IDManager, products and furniture cost 0, while empty boxes keep their fixed price.
float ComputerStoreController::LineCost(const CartProductQuantity& line) {
  const IDManager* ids = IDManager::Instance;
  switch (line.productType) {
    case CartProduct::PRODUCT:
      if (const ProductSO* p = ids ? ids->GetProductFromID(line.productID) : nullptr)
        return (p->basePrice * float(p->gridLayoutInBox.productCount)) * float(line.quantity);
      return 0.f;
    case CartProduct::FURNITURE:
      if (const FurnitureSO* f = ids ? ids->GetFurnitureFromID(line.productID) : nullptr)
        return f->basePrice * float(line.quantity);
      return 0.f;
    case CartProduct::BOX: return EMPTY_BOX_PRICE * float(line.quantity);
  }
  return 0.f;
}

// An id missing from the catalogue leaves the switch by break and ends at "Unknown item". Box
// names need no catalogue, since the id is itself the BoxSize value.
std::string ComputerStoreController::LineName(const CartProductQuantity& line) {
  const IDManager* ids = IDManager::Instance;
  switch (line.productType) {
    case CartProduct::PRODUCT:
      if (const ProductSO* p = ids ? ids->GetProductFromID(line.productID) : nullptr)
        return p->productName + " " + p->productType;
      break;
    case CartProduct::FURNITURE:
      if (const FurnitureSO* f = ids ? ids->GetFurnitureFromID(line.productID) : nullptr)
        return f->furnitureName + " " + f->typeName;
      break;
    case CartProduct::BOX:
      return "Zmazon " + std::string(EnumName(static_cast<BoxSize>(line.productID)));
  }
  return "Unknown item";
}

// Summed afresh rather than adjusted, so rounding errors don't build up as units come and go. Call
// it after every change to cartItemsList, before raising an event.
void ComputerStoreController::RecomputeTotal() {
  float total = 0.f;
  for (const CartProductQuantity& line : cartItemsList) total += LineCost(line);
  cartTotalCost = total;
}

// Each line can hold up to the largest int, so the sum runs in a wider type and is cut back at the
// end.
int ComputerStoreController::GetTotalCountOfItemsInCart() const {
  long long count = 0;
  for (const CartProductQuantity& line : cartItemsList) count += line.quantity;
  return static_cast<int>(std::min<long long>(count, std::numeric_limits<int>::max()));
}

void ComputerStoreController::AddItemToCart(const CartProductQuantity& productQuantity, bool notify) {
  // Every line holds at least one unit: adding nothing (or less) is not an order.
  if (productQuantity.quantity < 1) return;
  bool merged = false;
  for (CartProductQuantity& line : cartItemsList) {
    if (!SameLine(line, productQuantity)) continue;
    // Held below the largest count rather than wrapping round.
    line.quantity = static_cast<int>(std::min<long long>(static_cast<long long>(line.quantity) + productQuantity.quantity,
                                                         std::numeric_limits<int>::max()));
    merged = true;
    // Lines are unique by id and type, so the first match is the only one.
    break;
  }
  if (!merged) cartItemsList.push_back(productQuantity);
  if (notify) Message("Item added", Colors::White);
  RecomputeTotal();
  OnCartUpdated.Raise();
}

// The quantity in the argument is ignored; it only names the line. A line of 3 becomes 2, and a
// line of 1 is removed.
void ComputerStoreController::RemoveItemFromCart(const CartProductQuantity& productQuantity) {
  for (auto it = cartItemsList.begin(); it != cartItemsList.end(); ++it) {
    if (!SameLine(*it, productQuantity)) continue;
    it->quantity -= 1;
    if (it->quantity <= 0) cartItemsList.erase(it);
    RecomputeTotal();
    OnCartUpdated.Raise();
    // Leaves the loop at once, because erase has made the iterator invalid.
    return;
  }
}

// Raises OnCartCleared and not OnCartUpdated, so a view of the cart has to listen to both. The two
// sounds play even when `notify` is false.
void ComputerStoreController::ClearCart(bool notify) {
  cartItemsList.clear();
  if (notify) Message("Cart cleared!", Colors::White);
  RecomputeTotal();
  Sound(AudioName::ButtonClick);
  Sound(AudioName::Pop);
  OnCartCleared.Raise();
}

void ComputerStoreController::PlaceOrder() {
  // Copy: clearing the cart must not touch the lines on their way to the delivery queue.
  const std::vector<CartProductQuantity> lines = cartItemsList;
  if (DeliveryController::Instance) DeliveryController::Instance->SetDeliveryItems(lines);
  // Cleared without its message, so that "Order complete!" is the one shown for the order.
  ClearCart(false);
  Message("Order complete!", Colors::Green);
  // Leaves the computer only if the player is at one; an order can also be placed without it, for
  // example from a script.
  if (ComputerInteraction* computer = ComputerInteraction::Instance; computer && computer->GetComputer()) computer->Leave();
  Sound(AudioName::Purchase);
  OnPurchased.Raise();
}

void ComputerStoreController::Purchase(bool& notEnoughCash) {
  // Reset first, so a value left from an earlier call can't send the screen to the bank page. An
  // empty cart also leaves it false, as more cash wouldn't help.
  notEnoughCash = false;
  if (cartItemsList.empty()) {
    Sound(AudioName::Error);
    Message("Cart empty!", Colors::Red);
    return;
  }
  MoneyController* money = MoneyController::Instance;
  // A missing MoneyController is treated like a lack of cash, so nothing is ordered unpaid here.
  if (!money || !money->HasMoney(cartTotalCost)) {
    Sound(AudioName::Error);
    Message("Not enough cash!", Colors::Red);
    notEnoughCash = true;
    return;
  }
  // Charged and recorded before PlaceOrder, which sets cartTotalCost to 0; the other way round,
  // the order would cost nothing.
  money->UpdateMoney(-cartTotalCost);
  if (DailyStatisticsManager* stats = DailyStatisticsManager::Instance)
    stats->AddSpending(DailyStatisticsManager::SpendingKind::Orders, cartTotalCost);
  PlaceOrder();
}

void ComputerStoreController::ApplyVoucher(bool& notEnoughCash) {
  notEnoughCash = false;
  if (cartItemsList.empty()) {
    Sound(AudioName::Error);
    Message("Cart empty!", Colors::Red);
    return;
  }
  MoneyController* money = MoneyController::Instance;
  // Tests the reduced price: a cart of 40 needs 30 in cash.
  if (!money || !money->HasMoney(cartTotalCost * VOUCHER_RATE)) {
    Sound(AudioName::Error);
    Message("Not enough cash!", Colors::Red);
    notEnoughCash = true;
    return;
  }
  // Nothing is charged yet. On return `notEnoughCash` is false although no order may have been
  // placed; that happens in the callback.
  if (AdsManager::Instance) AdsManager::Instance->ShowRewardedAd([this] { ApplyVoucherForPurchase(); });
}

void ComputerStoreController::ApplyVoucherForPurchase() {
  // The cart may have been emptied while the ad ran: then there is nothing to order.
  if (cartItemsList.empty()) return;
  // Worked out from the total at the time of the reward, so changes made to the cart during the ad
  // are included.
  if (MoneyController::Instance) MoneyController::Instance->UpdateMoney(-(cartTotalCost * VOUCHER_RATE));
  if (DailyStatisticsManager* stats = DailyStatisticsManager::Instance)
    stats->AddSpending(DailyStatisticsManager::SpendingKind::Orders, cartTotalCost * VOUCHER_RATE);
  PlaceOrder();
}

void ComputerStoreController::Start() {
  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    script_.push_back(reg->RegisterQuery("cart", [this](const auto&) {
      nlohmann::json lines = nlohmann::json::array();
      for (const CartProductQuantity& line : cartItemsList)
        lines.push_back({{"productID", line.productID},
                         {"quantity", line.quantity},
                         {"productType", static_cast<int>(line.productType)},
                         {"type", std::string(EnumName(line.productType))},
                         {"name", LineName(line)},
                         {"cost", LineCost(line)}});
      return nlohmann::json{{"lines", lines}, {"total", cartTotalCost}, {"count", GetTotalCountOfItemsInCart()}};
    }));
  }
}

// The query's handler captures this, so its registration is given up before the controller goes.
void ComputerStoreController::OnDestroy() { script_.clear(); }

}  // namespace tb
