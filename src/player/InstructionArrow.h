// InstructionArrow: the tutorial's bobbing marker over the object to use next. It bobs 0.35 up and
// back over 0.85 s each way for as long as it is enabled, and always shows the same face to the
// player (its forward is the view's horizontal forward). The arrows shown are listed (Shown) for the
// edge-of-screen pointer that leads to one out of view (InstructionPointer).
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace tb {

class InstructionArrow : public Component {
 public:
  static constexpr float BOB_HEIGHT = 0.35f;
  static constexpr float BOB_TIME = 0.85f;

  int MoveTweenId() const { return moveLTUniqueId; }

  // The arrows enabled in `world`, oldest first.
  static std::vector<InstructionArrow*> Shown(const World& world);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  int moveLTUniqueId = -1;
};

}  // namespace tb
