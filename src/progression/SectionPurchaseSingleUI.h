// SectionPurchaseSingleUI: one store section on the computer's growth page: the store level and
// the section it needs (each green when met, red when not), its cost and daily rent, and a buy
// button that can be pressed only when both needs are met; "Owned" once bought. Refreshed on every
// level-up and section purchase.
//
// Its button is "Buy##section:<ID>".
#pragma once

#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace tb {

struct SectionSO;
namespace ui {
class Ui;
}

class SectionPurchaseSingleUI {
 public:
  explicit SectionPurchaseSingleUI(const SectionSO* section = nullptr) : section(section) {}
  SectionPurchaseSingleUI(const SectionPurchaseSingleUI&) = delete;
  SectionPurchaseSingleUI& operator=(const SectionPurchaseSingleUI&) = delete;

  const SectionSO* section = nullptr;

  void Start();
  void Refresh();
  void Purchase();
  void Draw(ui::Ui& ui);

  std::string PurchaseLabel() const;
  const std::string& RequiredStoreLevelText() const { return requiredStoreLevelText; }
  Color RequiredStoreLevelColor() const { return requiredStoreLevelColor; }
  const std::string& RequireSectionText() const { return requireSectionText; }
  Color RequireSectionColor() const { return requireSectionColor; }
  const std::string& CostText() const { return costText; }
  const std::string& RentText() const { return rentText; }
  bool PurchaseInteractable() const { return purchaseInteractable; }
  bool PurchaseShown() const { return purchaseShown; }
  bool OwnedShown() const { return ownedShown; }

 private:
  std::string requiredStoreLevelText;
  Color requiredStoreLevelColor{1.f};
  std::string requireSectionText;
  Color requireSectionColor{1.f};
  std::string costText;
  std::string rentText;
  bool purchaseInteractable = false;
  bool purchaseShown = true;
  bool ownedShown = false;
  std::vector<Subscription> subscriptions_;
};

}  // namespace tb
