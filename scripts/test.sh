#!/usr/bin/env bash
# Sets up, builds and runs every test. Needs no display and no sound card.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The game's folders include one another in one direction only (src/layers.txt).
cmake -P scripts/check_layers.cmake
bash scripts/build.sh
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "${JOBS:-$(nproc)}"
