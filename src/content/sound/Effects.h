// The game's sound effects and the walking loop, synthesised as mono samples.
#pragma once

#include <vector>

#include "content/sound/AudioName.h"

namespace tb::synth {

// One effect, a second or less, with no click at either end.
std::vector<float> MakeEffect(AudioName name, int rate);
// Footsteps on a shop floor, a loop of four steps at a walking pace.
std::vector<float> MakeWalkLoop(int rate);

}  // namespace tb::synth
