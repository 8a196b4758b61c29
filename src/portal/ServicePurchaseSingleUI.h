// ServicePurchaseSingleUI: one service on the computer's services page: what it is, the store
// level it needs (green when reached, red when not), its cost and a buy button that can be pressed
// only at that level. The button runs ServiceController::PurchaseService and plays ButtonClick.
//
// Its button is "Buy##service:<ServiceType name>" ("Buy##service:HireRestocker").
#pragma once

#include <string>
#include <vector>

#include "core/Enums.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace tb {

namespace ui {
class Ui;
}

class ServicePurchaseSingleUI {
 public:
  ServicePurchaseSingleUI(ServiceType serviceType, int requiredLevel) : serviceType(serviceType), requiredLevel(requiredLevel) {}
  ServicePurchaseSingleUI(const ServicePurchaseSingleUI&) = delete;
  ServicePurchaseSingleUI& operator=(const ServicePurchaseSingleUI&) = delete;

  ServiceType serviceType;
  int requiredLevel = 1;

  // The rows of the page, in order, with the level each needs.
  static std::vector<std::pair<ServiceType, int>> DefaultRows();

  void Start();
  void Refresh();
  void Purchase();
  void Draw(ui::Ui& ui);

  std::string PurchaseLabel() const;
  std::string Title() const;
  const std::string& RequiredStoreLevelText() const { return requiredStoreLevelText; }
  Color RequiredStoreLevelColor() const { return requiredStoreLevelColor; }
  const std::string& ServiceCostText() const { return serviceCostText; }
  bool PurchaseInteractable() const { return purchaseInteractable; }

 private:
  std::string requiredStoreLevelText;
  Color requiredStoreLevelColor{1.f};
  std::string serviceCostText;
  bool purchaseInteractable = false;
  std::vector<Subscription> subscriptions_;
};

}  // namespace tb
