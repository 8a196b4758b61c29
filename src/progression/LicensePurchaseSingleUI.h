// LicensePurchaseSingleUI: one licence on the computer's licence page: its products, the store
// level it needs (green when reached, red when not), its cost and a buy button, which gives way to
// an "Owned" label once the licence is owned. Refreshed on every level-up and licence purchase.
//
// Its button is "Buy##license:<ID>".
#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace tb {

struct LicenseSO;
namespace ui {
class Ui;
}

class LicensePurchaseSingleUI {
 public:
  explicit LicensePurchaseSingleUI(const LicenseSO* license = nullptr) : license(license) {}
  LicensePurchaseSingleUI(const LicensePurchaseSingleUI&) = delete;
  LicensePurchaseSingleUI& operator=(const LicensePurchaseSingleUI&) = delete;

  const LicenseSO* license = nullptr;

  // Subscribes to the level and licence events and fills the texts.
  void Start();
  void Refresh();
  // The buy button.
  void Purchase();
  // Draws the row into the current container.
  void Draw(ui::Ui& ui);

  std::string PurchaseLabel() const;
  const std::string& RequiredStoreLevelText() const { return requiredStoreLevelText; }
  Color RequiredStoreLevelColor() const { return requiredStoreLevelColor; }
  const std::string& CostText() const { return costText; }
  const std::string& ProductsText() const { return productsText; }
  bool PurchaseInteractable() const { return purchaseInteractable; }
  bool PurchaseShown() const { return purchaseShown; }
  bool OwnedShown() const { return ownedShown; }

 private:
  std::string requiredStoreLevelText;
  Color requiredStoreLevelColor{1.f};
  std::string costText;
  std::string productsText;
  bool purchaseInteractable = false;
  bool purchaseShown = true;
  bool ownedShown = false;
  std::vector<Subscription> subscriptions_;
};


}  // namespace tb
