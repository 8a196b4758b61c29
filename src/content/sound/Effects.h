// The game's sound effects and the walking loop, synthesised as mono samples.
#pragma once

#include <cstddef>
#include <vector>

#include "content/sound/AudioName.h"

namespace tb::synth {

// How long an effect is, known without making it: exactly the frames MakeEffect gives.
float EffectSeconds(AudioName name);
std::size_t EffectFrames(AudioName name, int rate);
std::size_t WalkLoopFrames(int rate);
// One effect, a second or less, with no click at either end.
std::vector<float> MakeEffect(AudioName name, int rate);
// Footsteps on a shop floor, a loop of four steps at a walking pace.
std::vector<float> MakeWalkLoop(int rate);

}  // namespace tb::synth
