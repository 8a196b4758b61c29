// OrderPortalUI: the computer's order portal: four tabs (store, manage, bank, reports) down the left side
// and the open tab's panel beside them. The portal is shown by the monitor (ComputerCanvasUI)
// while the computer is in use. Tab buttons: "Store", "Manage", "Bank", "Reports".
//
// Which tab and which page of each tab is open persists between visits; the steppers go back to 1
// whenever the player leaves the computer.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "portal/BankTabUI.h"
#include "portal/ManageTabUI.h"
#include "portal/ReportsTabUI.h"
#include "portal/StoreTabUI.h"
#include "kit/PortalStyle.h"
#include "platform/core/Event.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Style.h"

namespace tb {

class OrderPortalUI : public SingletonComponent<OrderPortalUI, Screen> {
 public:
  enum class Tab { Store = 0, Manage = 1, Bank = 2, Reports = 3 };
  static constexpr const char* STORE_LABEL = "Store";
  static constexpr const char* MANAGE_LABEL = "Manage";
  static constexpr const char* BANK_LABEL = "Bank";
  static constexpr const char* REPORTS_LABEL = "Reports";

  OrderPortalUI();

  StoreTabUI storeTabUI;
  ManageTabUI manageTabUI;
  BankTabUI bankTabUI;
  ReportsTabUI reportsTabUI;

  // The pictures of the rows, set by the scene: a product's or a furniture piece's icon by its
  // `productIcon` handle, and one picture per BoxSize value. Rows without one show a swatch.
  std::function<ui::Sprite(int productIcon)> productIconSprite;
  std::vector<ui::Sprite> boxSpriteArray;
  ui::Sprite IconSprite(int productIcon) const;
  ui::Sprite BoxSprite(int boxSize) const;

  // Plays the click; switches tabs unless `newTab` is open already.
  void OpenTab(Tab newTab);
  Tab CurrentTab() const { return currentTab; }
  static std::string_view TabName(Tab tab);

  void Start() override;
  void OnDestroy() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  PortalTab& TabOf(Tab tab);
  void DrawTabButton(ui::Ui& ui, Tab tab, const portal::DesktopLayout& layout, int index);

  Tab currentTab = Tab::Store;
  std::vector<Subscription> subscriptions_;
  std::vector<Subscription> script_;
};

}  // namespace tb
