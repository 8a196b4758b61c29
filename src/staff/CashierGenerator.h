// CashierGenerator: cashier figures from the object pool (the template wrapped as for restockers,
// with the cash and card props in the right hand). Created after CheckoutManager, it gives the
// registry its way of making cashiers.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/ObjectPool.h"

namespace tb {

class AnimatorController;
class Cashier;

class CashierGenerator : public SingletonComponent<CashierGenerator> {
 public:
  static constexpr float AGENT_SPEED = 1.6f;
  static constexpr float AGENT_STOPPING_DISTANCE = 0.3f;

  explicit CashierGenerator(const Prefab* cashierTemplate = nullptr);
  ~CashierGenerator() override;

  const Prefab* cashierTemplate = nullptr;

  // A cashier's sale went through: the sum is credited, the customer is about to leave (raised by
  // the cashier).
  Event<> OnCashierSale;

  Cashier* SpawnCashier(const Vec3& pos, const Quat& rot);

  void Awake() override;
  void OnDestroy() override;

 private:
  void Prepare();
  std::unique_ptr<Prefab> prefab_;
  std::shared_ptr<const AnimatorController> controller_;
  int serial_ = 0;
};

}  // namespace tb
