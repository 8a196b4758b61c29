// The shop's music: four songs written as code, each a loop of a minute or more.
#pragma once

#include <vector>

#include "content/sound/Sequencer.h"

namespace tb::synth {

// In the order the radio plays them: a bright morning pop tune, a bossa, a bouncy up-tempo tune and
// a mellow evening tune. Each is made the same on every start.
std::vector<Song> ShopSongs();

}  // namespace tb::synth
