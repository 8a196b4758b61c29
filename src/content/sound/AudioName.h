// The sound bank makes one clip per AudioName; the names themselves belong to the game's sound
// controller.
#pragma once

#include "kit/AudioName.h"
