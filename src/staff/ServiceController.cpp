/*
 * Finds a service by its type among the components on the same object and passes purchase and cost
 * requests to the first match. Start fills the list before it registers the script queries,
 * because the "services" query reads that list directly.
 */
#include "staff/ServiceController.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRegistry.h"
#include "staff/Service.h"
#include "staff/StaffScript.h"

namespace tb {

ServiceController::ServiceController() = default;
ServiceController::~ServiceController() = default;

void ServiceController::Gather() {
  // A list that was filled beforehand is kept, along with its order.
  if (serviceArray.empty()) serviceArray = gameObject().GetComponents<Service>();
}

void ServiceController::Start() {
  Gather();
  if (ScriptRegistry* reg = ScriptRegistry::Of(world())) script_ = staff_script::Register(*reg, world());
}

void ServiceController::OnDestroy() { script_.clear(); }

Service* ServiceController::GetService(ServiceType serviceType) const {
  // Before Start has filled the list, the components are looked up afresh, so early calls still
  // find their service. The result is not stored, as this method is const.
  const std::vector<Service*> services = serviceArray.empty() ? gameObject().GetComponents<Service>() : serviceArray;
  for (Service* s : services)
    if (s && s->GetServiceType() == serviceType) return s;
  return nullptr;
}

void ServiceController::PurchaseService(ServiceType serviceType) {
  if (Service* s = GetService(serviceType)) s->Purchase();
}

int ServiceController::GetServiceCost(ServiceType serviceType) const {
  const Service* s = GetService(serviceType);
  return s ? s->ServiceCost() : 0;
}

}  // namespace tb
