// ServiceController: the services the computer sells. It gathers every Service component on its
// own object after all objects exist and runs the purchase of the one of a requested type.
// OnServicePurchased tells listeners (the objectives) that a purchase went through.
//
//   ServiceController::Instance->PurchaseService(ServiceType::HireRestocker);
#pragma once

#include <vector>

#include "core/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace tb {

class Service;

class ServiceController : public SingletonComponent<ServiceController> {
 public:
  ServiceController();
  ~ServiceController() override;

  std::vector<Service*> serviceArray;

  // Raised after a purchase succeeded, before its Purchase sound.
  Event<ServiceType> OnServicePurchased;

  // Runs Purchase() of the first service of that type; nothing when there is none.
  void PurchaseService(ServiceType serviceType);
  // The cost of the first service of that type (0 when none).
  int GetServiceCost(ServiceType serviceType) const;
  Service* GetService(ServiceType serviceType) const;

  void Start() override;
  void OnDestroy() override;

 private:
  void Gather();
  std::vector<Subscription> script_;
};

}  // namespace tb
