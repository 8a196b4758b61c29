// ManageTabUI: the portal's management tab: the licence page, the growth page (store sections)
// and the services page. Page buttons: "Licenses", "Growth", "Services".
//
// The services page shows one row per service (ServicePurchaseSingleUI); without a service
// controller it says that no services are offered.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "portal/ServicePurchaseSingleUI.h"
#include "portal/TabUI.h"
#include "platform/ui/RecyclingScrollList.h"
#include "progression/LicensePurchaseSingleUI.h"
#include "progression/SectionPurchaseSingleUI.h"

namespace tb {

namespace ui {
class Ui;
}

class ManageTabUI : public PortalTab {
 public:
  static constexpr const char* LICENSES_LABEL = "Licenses";
  static constexpr const char* GROWTH_LABEL = "Growth";
  static constexpr const char* SERVICES_LABEL = "Services";

  explicit ManageTabUI(Component* owner);
  ~ManageTabUI() override;

  SpecializedTabUI licensesTabUI;
  SpecializedTabUI growthTabUI;
  SpecializedTabUI servicesTabUI;

  // One row per licence and per section (made from the catalogue at start when left empty).
  std::vector<std::unique_ptr<LicensePurchaseSingleUI>> licenseRows;
  std::vector<std::unique_ptr<SectionPurchaseSingleUI>> sectionRows;
  // One row per service (ServicePurchaseSingleUI::DefaultRows at start when left empty).
  std::vector<std::unique_ptr<ServicePurchaseSingleUI>> serviceRows;

  void OpenManageTab() { Open(); }
  void CloseManageTab() { Close(); }
  void OpenTab(TabUI& tab);
  TabUI* CurrentTab() const { return currentTab; }

  LicensePurchaseSingleUI* LicenseRow(int licenseID) const;
  SectionPurchaseSingleUI* SectionRow(int sectionID) const;
  ServicePurchaseSingleUI* ServiceRow(ServiceType type) const;
  ui::RecyclingScrollList& LicenseList();
  ui::RecyclingScrollList& SectionList();
  ui::RecyclingScrollList& ServiceList();

  void Start();
  void Draw(ui::Ui& ui);

 private:
  struct Lists;
  std::unique_ptr<Lists> lists_;
  TabUI* currentTab = nullptr;
};

}  // namespace tb
