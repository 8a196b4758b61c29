// BankTabUI: the portal's third tab, where the two free offers (cash or energy for a rewarded ad)
// are made. The offers' owner draws them by setting `page`; when nobody does and the game has its
// bank controller, the two offer buttons are drawn here ("Free cash", "Free energy").
#pragma once

#include <functional>

#include "portal/TabUI.h"

namespace tb {

namespace ui {
class Ui;
}

class BankTabUI : public PortalTab {
 public:
  static constexpr const char* FREE_CASH_LABEL = "Free cash";
  static constexpr const char* FREE_ENERGY_LABEL = "Free energy";

  using PortalTab::PortalTab;

  // Draws the page's contents into the current container.
  std::function<void(ui::Ui&)> page;

  void OpenBankTab() { Open(); }
  void CloseBankTab() { Close(); }
  void Draw(ui::Ui& ui);
};

}  // namespace tb
