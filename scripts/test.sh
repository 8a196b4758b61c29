#!/usr/bin/env bash
# Sets up, builds and runs every test. Needs no display and no sound card.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# CI builds with warnings as errors: the build has none, and keeps it so.
WERROR=OFF
if [ "${CI:-}" = "true" ]; then WERROR=ON; fi
bash scripts/build.sh -DTB_WERROR="$WERROR"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "${JOBS:-$(nproc)}"
