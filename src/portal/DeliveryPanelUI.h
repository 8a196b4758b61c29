// DeliveryPanelUI: the HUD's delivery panel, up while order lines are waiting to be delivered
// (and not during a checkout): a truck chip with the number of lines on the way.
#pragma once

#include "platform/ui/Screen.h"

namespace tb {

class DeliveryPanelUI : public SingletonComponent<DeliveryPanelUI, Screen> {
 public:

  DeliveryPanelUI();

  void OnGUI(ui::Ui& ui) override;
};

}  // namespace tb
