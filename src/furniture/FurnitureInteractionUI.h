// FurnitureInteractionUI: the buttons of a carried furniture piece: place, rotate and throw.
#pragma once

#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Screen.h"

namespace tb {

class FurnitureInteractionUI : public Screen {
 public:
  static constexpr const char* PLACE_LABEL = "PLACE";
  static constexpr const char* ROTATE_LABEL = "ROTATE";
  static constexpr const char* THROW_LABEL = "THROW";

  void Start() override;
  void OnDestroy() override;
  void OnGUI(ui::Ui& ui) override;

 private:
  std::vector<Subscription> subscriptions_;
};

}  // namespace tb
