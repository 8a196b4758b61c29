// AudioListener: the ears of the game, usually on the player's camera. Placed sounds are heard
// from its position and facing; its volume is the master volume of every sound.
#pragma once

#include "platform/core/Component.h"

namespace tb {

class AudioListener : public Component {
 public:
  float volume = 1.f;  // master volume, 0..1

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace tb
