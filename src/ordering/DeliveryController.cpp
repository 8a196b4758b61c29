/*
 * Keeps the queue of ordered lines and turns it into boxes and furniture at the delivery point.
 * Lines enter through SetDeliveryItems; Update hands the first pending one to Deliver, which
 * spawns one piece at once and the rest by delayed calls. Arriving lines stay at the front of the
 * queue, entry i of arrivingSerials_ belonging to entry i of Orders(), and pending lines follow
 * behind them. Queue and count live in the save when there is one, so a piece is taken off its
 * saved line as it spawns.
 */
#include "ordering/DeliveryController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "checkout/CheckoutInteraction.h"
#include "core/IDManager.h"
#include "core/SaveController.h"
#include "furniture/Furniture.h"
#include "furniture/FurnitureGenerator.h"
#include "ordering/ComputerStoreController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "kit/SoundController.h"
#include "kit/NotificationController.h"
#include "stock/Box.h"
#include "stock/BoxGenerator.h"
#include "stock/Display.h"

namespace tb {

namespace {

// The w component comes first, so this is no rotation.
const Quat kIdentity{1.f, 0.f, 0.f, 0.f};

nlohmann::json LineJson(const CartProductQuantity& line) {
  return nlohmann::json{{"productID", line.productID},
                        {"quantity", line.quantity},
                        {"productType", static_cast<int>(line.productType)},
                        {"type", std::string(EnumName(line.productType))}};
}

}  // namespace

// Without a save the queue falls back to a member of the controller, so the other methods needn't
// care where it is kept.
std::vector<CartProductQuantity>& DeliveryController::Orders() { return deliveryOrders ? *deliveryOrders : detached_; }
const std::vector<CartProductQuantity>& DeliveryController::Orders() const {
  return deliveryOrders ? *deliveryOrders : detached_;
}
const std::vector<CartProductQuantity>& DeliveryController::DeliveryOrders() const { return Orders(); }

// The saved count holds the lines whose last piece has arrived; a line still arriving is added on
// top. So a game closed in the middle of a line saves it as not yet delivered, and the rest of it,
// delivered after the next start, counts it once.
int DeliveryController::StoredCount() const {
  return SaveController::Instance ? SaveController::Instance->Progression.DeliveryCount : detachedCount_;
}

void DeliveryController::SetStoredCount(int count) {
  if (SaveController::Instance)
    SaveController::Instance->Progression.DeliveryCount = count;
  else
    detachedCount_ = count;
}

int DeliveryController::DeliveryCount() const { return StoredCount() + ArrivingCount(); }

// Takes off the arriving lines that DeliveryCount() adds back: setting 10 while 2 lines arrive
// stores 8, and DeliveryCount() then gives 10.
void DeliveryController::SetDeliveryCount(int count) { SetStoredCount(count - ArrivingCount()); }

Vec3 DeliveryController::DeliveryPoint() const {
  return deliveryLocationTransform ? deliveryLocationTransform->Position() : deliveryPosition;
}

void DeliveryController::Awake() {
  // Points at the save's own list, so every change to the queue is a change to the saved data,
  // with no copying back.
  if (SaveController::Instance) deliveryOrders = &SaveController::Instance->Progression.DeliveryOrders;
}

void DeliveryController::Start() {
  // Tried again here in case the SaveController did not exist yet when Awake ran.
  if (!deliveryOrders && SaveController::Instance) deliveryOrders = &SaveController::Instance->Progression.DeliveryOrders;

  // The panel is hidden during checkout. On leaving, it comes back only if lines are still
  // pending, as they may have been delivered meanwhile.
  if (Interaction* checkout = CheckoutInteraction::Instance) {
    subscriptions_.push_back(checkout->OnInteractionStarted.Scoped([this] {
      inCheckout_ = true;
      deliveryPanelShown = false;
    }));
    subscriptions_.push_back(checkout->OnInteractionEnd.Scoped([this] {
      inCheckout_ = false;
      deliveryPanelShown = PendingCount() > 0;
    }));
  }

  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) {
    subscriptions_.push_back(reg->RegisterQuery("deliveries", [this](const auto&) {
      nlohmann::json queue = nlohmann::json::array();
      for (const CartProductQuantity& line : PendingOrders()) queue.push_back(LineJson(line));
      nlohmann::json arriving = nlohmann::json::array();
      // The arriving lines are the front part of the queue, one for each serial; PendingOrders()
      // gives the part behind them.
      for (std::size_t i = 0; i < arrivingSerials_.size() && i < Orders().size(); ++i) arriving.push_back(LineJson(Orders()[i]));
      return nlohmann::json{{"queue", queue},
                            {"arriving", arriving},
                            {"deliveryCount", DeliveryCount()},
                            {"panelShown", deliveryPanelShown}};
    }));
    subscriptions_.push_back(
        reg->RegisterQuery("deliveryCount", [this](const auto&) { return nlohmann::json(DeliveryCount()); }));
  }

  // Lines restored from the save become due at once.
  CheckForPendingDeliveries();
}

void DeliveryController::OnDestroy() { subscriptions_.clear(); }

std::vector<CartProductQuantity> DeliveryController::PendingOrders() const {
  const auto& orders = Orders();
  // Held to the queue's size, so the start of the range can't pass its end if the queue is shorter
  // than the list of serials.
  const std::size_t arriving = std::min(arrivingSerials_.size(), orders.size());
  return {orders.begin() + static_cast<std::ptrdiff_t>(arriving), orders.end()};
}

int DeliveryController::PendingCount() const {
  return static_cast<int>(Orders().size()) - static_cast<int>(std::min(arrivingSerials_.size(), Orders().size()));
}

void DeliveryController::SetDeliveryItems(const std::vector<CartProductQuantity>& productQuantityList) {
  // Read before the insert. Lines added behind others that are pending leave the countdown and the
  // panel as they are.
  const bool wasEmpty = PendingCount() == 0;
  // Copy first: the list may be the queue itself.
  const std::vector<CartProductQuantity> lines = productQuantityList;
  std::vector<CartProductQuantity>& orders = Orders();
  orders.insert(orders.end(), lines.begin(), lines.end());
  if (wasEmpty && PendingCount() > 0) {
    // Zero makes the first new line due at the next Update.
    deliveryCounter = 0.f;
    deliveryPanelShown = !inCheckout_;
  }
}

void DeliveryController::Update() {
  if (PendingCount() == 0) return;
  deliveryCounter -= world().time().deltaTime;
  // Starts at most one line per Update. Deliver sets the counter back to 0, so three pending lines
  // start on three successive updates and their pieces then arrive side by side.
  if (deliveryCounter <= 0.f) Deliver();
}

void DeliveryController::CheckForPendingDeliveries() {
  if (PendingCount() > 0) {
    deliveryCounter = 0.f;
    deliveryPanelShown = !inCheckout_;
  } else {
    deliveryPanelShown = false;
  }
}

// Returns false without raising OnPieceDelivered when the catalogue entry, the generator or the
// spawned object is missing.
bool DeliveryController::SpawnPiece(const CartProductQuantity& line) {
  const Vec3 point = DeliveryPoint();
  const IDManager* ids = IDManager::Instance;
  switch (line.productType) {
    case CartProduct::PRODUCT: {
      const ProductSO* product = ids ? ids->GetProductFromID(line.productID) : nullptr;
      BoxGenerator* generator = BoxGenerator::Instance;
      if (!product || !generator) return false;
      Box* box = generator->SpawnBox(product->boxSize, point, kIdentity);
      if (!box) return false;
      box->Setup(product, false);
      OnPieceDelivered.Raise(CartProduct::PRODUCT);
      return true;
    }
    case CartProduct::FURNITURE: {
      FurnitureGenerator* generator = FurnitureGenerator::Instance;
      GameObject* piece = generator ? generator->SpawnFurniture(line.productID, point, kIdentity) : nullptr;
      if (!piece) return false;
      Furniture* furniture = piece->GetComponent<Furniture>();
      Display* display = piece->GetComponent<Display>();
      // Runs at most one of the two setups. A Display is set up as such if the piece has no
      // Furniture or its Furniture says it is display furniture; otherwise the Furniture setup
      // runs.
      if (display && (!furniture || furniture->IsDisplayFurniture()))
        display->Setup();
      else if (furniture)
        furniture->Setup();
      OnPieceDelivered.Raise(CartProduct::FURNITURE);
      return true;
    }
    case CartProduct::BOX: {
      // For a box line productID holds a BoxSize value; a number that isn't one gives an empty
      // result and no box.
      const auto size = EnumFromInt<BoxSize>(line.productID);
      BoxGenerator* generator = BoxGenerator::Instance;
      if (!size || !generator) return false;
      Box* box = generator->SpawnBox(*size, point, kIdentity);
      if (!box) return false;
      // Set up with no product, which makes it an empty box.
      box->Setup(nullptr, false);
      OnPieceDelivered.Raise(CartProduct::BOX);
      return true;
    }
  }
  return false;
}

void DeliveryController::SpawnNext(int serial, bool batchEnd) {
  auto it = std::find(arrivingSerials_.begin(), arrivingSerials_.end(), serial);
  std::vector<CartProductQuantity>& orders = Orders();
  const auto index = static_cast<std::size_t>(it - arrivingSerials_.begin());
  // A serial no longer in the list belongs to a finished line, so the call does nothing.
  if (it == arrivingSerials_.end() || index >= orders.size()) return;
  // Copy: spawning may reach code that adds to the queue.
  const CartProductQuantity line = orders[index];
  // The piece leaves the line as it enters the world, so a save in between never holds it twice.
  orders[index].quantity -= 1;
  const bool more = orders[index].quantity > 0;
  if (!more) {
    // Both entries go together; removing just one would pair the remaining serials with the wrong
    // lines.
    orders.erase(orders.begin() + static_cast<std::ptrdiff_t>(index));
    arrivingSerials_.erase(it);
    // With 4 stored and 1 arriving the count reads 5; afterwards 5 are stored and none is
    // arriving, which is still 5.
    SetStoredCount(StoredCount() + 1);  // the line was counted while arriving: the total is unchanged
  }
  SpawnPiece(line);
  // Looked up again by serial inside ScheduleBatch, since spawning may have changed the queue.
  if (more && batchEnd) ScheduleBatch(serial);
}

void DeliveryController::ScheduleBatch(int serial) {
  // The pieces still to come, 0.5 s apart from now; a long line is scheduled in batches so that
  // it never holds more than a batch of waiting calls.
  constexpr int kBatch = 256;
  auto it = std::find(arrivingSerials_.begin(), arrivingSerials_.end(), serial);
  // This is the normal way out for a line of quantity 1, whose only piece Deliver has already
  // spawned.
  if (it == arrivingSerials_.end()) return;
  const int remaining = Orders()[static_cast<std::size_t>(it - arrivingSerials_.begin())].quantity;
  // A line of 600 spawns 1 piece at once and leaves 599, which come in batches of 256, 256 and 87.
  // The next batch is planned by the last call of the one before, so the spacing stays even.
  const int count = std::min(remaining, kBatch);
  for (int k = 1; k <= count; ++k) {
    const bool batchEnd = k == count;
    world().tweens().DelayedCall(float(k) * SPAWN_INTERVAL, [this, serial, batchEnd] { SpawnNext(serial, batchEnd); }).SetTarget(this);
  }
}

void DeliveryController::Deliver() {
  std::vector<CartProductQuantity>& orders = Orders();
  // The serials cover the front of the queue, so their count is the index of the first pending
  // line.
  const std::size_t head = arrivingSerials_.size();
  if (head >= orders.size()) return;
  const CartProductQuantity line = orders[head];
  const bool known = line.productType == CartProduct::PRODUCT || line.productType == CartProduct::FURNITURE ||
                     line.productType == CartProduct::BOX;
  // Either way the line counts from now on (DeliveryCount() + 1).
  if (known && line.quantity > 0) {
    // The line stays at the front of the saved queue until its last piece has arrived.
    const int serial = ++nextSerial_;
    // Must come before SpawnNext, which finds the line by its serial. It also takes the line out
    // of the pending ones, so the next Update doesn't deliver it again.
    arrivingSerials_.push_back(serial);
    // Passed false because ScheduleBatch follows directly; true would plan the remaining pieces
    // twice.
    SpawnNext(serial, false);
    ScheduleBatch(serial);
  } else {
    // A line of unknown type or with no quantity has nothing to spawn, so it is removed at once
    // and can't block the lines behind it.
    orders.erase(orders.begin() + static_cast<std::ptrdiff_t>(head));
    SetStoredCount(StoredCount() + 1);
  }

  // Comes after the line has left the pending part, so the panel and the countdown reflect just
  // the lines still waiting.
  CheckForPendingDeliveries();
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(AudioName::Pop);
  if (NotificationController::Instance) NotificationController::Instance->DisplayMessage("Package(s) delivered!", Colors::White);
}

}  // namespace tb
