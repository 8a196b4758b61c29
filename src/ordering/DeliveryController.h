// DeliveryController: turns paid order lines into boxes and furniture at the delivery point.
//
// The queue is ProgressionContainer.DeliveryOrders itself (oldest first), so lines not yet
// delivered when the game ends arrive after the next start. The head line is delivered on the
// controller's next frame after it becomes due, so the lines of one order go out in consecutive
// frames; within a line the pieces appear 0.5 s apart, the first at once. Each piece is announced
// (OnPieceDelivered, with its kind): the progression grants store experience for it (max(50,
// 10 x level)), and a product box counts for the tutorial's order step and the product objectives,
// furniture for the furniture objectives. One "Package(s) delivered!" and one Pop per line. The HUD's delivery panel is up while lines are pending, except during a checkout.
//
// A line whose pieces are still arriving stays at the front of the saved queue with the number of
// pieces still to come, so a game closed in the middle of a delivery gets the rest after the next
// start; such lines are no longer pending (the next line is delivered meanwhile).
#pragma once

#include <vector>

#include "core/SaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace tb {

class Transform;

class DeliveryController : public SingletonComponent<DeliveryController> {
 public:
  static constexpr float SPAWN_INTERVAL = 0.5f;
  static constexpr int MIN_DELIVERY_EXPERIENCE = 50;

  // The delivery point (a scene setting); `deliveryPosition` when left unset.
  Transform* deliveryLocationTransform = nullptr;
  Vec3 deliveryPosition{0.f};

  // A piece of an order line has appeared at the delivery point: a product box, a piece of
  // furniture or an empty box.
  Event<CartProduct> OnPieceDelivered;

  // Appends the lines, in order, to the queue; an empty queue becomes due at once.
  void SetDeliveryItems(const std::vector<CartProductQuantity>& productQuantityList);

  // Order lines delivered since the game began, a line counting from the frame its delivery
  // starts. ProgressionContainer.DeliveryCount keeps the lines whose last piece has arrived, so a
  // line cut short by quitting is counted once, when the rest of it is delivered after the restart.
  int DeliveryCount() const;
  void SetDeliveryCount(int count);

  // The saved queue: the lines still arriving (with the pieces to come), then the pending lines.
  const std::vector<CartProductQuantity>& DeliveryOrders() const;
  // The lines waiting for their delivery, head first.
  std::vector<CartProductQuantity> PendingOrders() const;
  int PendingCount() const;
  // Lines whose pieces are still arriving.
  int ArrivingCount() const { return static_cast<int>(arrivingSerials_.size()); }
  bool IsDeliveryPanelShown() const { return deliveryPanelShown; }
  Vec3 DeliveryPoint() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::vector<CartProductQuantity>& Orders();
  const std::vector<CartProductQuantity>& Orders() const;
  void Deliver();
  void CheckForPendingDeliveries();
  // Spawns the next piece of an arriving line; `batchEnd` schedules the following pieces.
  void SpawnNext(int serial, bool batchEnd);
  void ScheduleBatch(int serial);
  bool SpawnPiece(const CartProductQuantity& line);
  int StoredCount() const;
  void SetStoredCount(int count);

  std::vector<CartProductQuantity>* deliveryOrders = nullptr;
  std::vector<CartProductQuantity> detached_;
  float deliveryCounter = 0.f;
  bool deliveryPanelShown = false;
  bool inCheckout_ = false;
  int detachedCount_ = 0;
  // One serial per arriving line, in queue order (they are the queue's first entries).
  std::vector<int> arrivingSerials_;
  int nextSerial_ = 0;
  std::vector<Subscription> subscriptions_;
};

}  // namespace tb
