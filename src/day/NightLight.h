// NightLight: the store's lamps, switched on in the evening (minute 1020) and off in the morning
// (minute 360) by the day clock.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace tb {

class GameObject;

class NightLight : public Component {
 public:
  // The lamp objects (set by the scene).
  std::vector<GameObject*> lightList;

  void SetLights(bool on);

  void Start() override;

 private:
  Subscription morning_, evening_;
};

}  // namespace tb
