#!/usr/bin/env bash
# Sets up, builds and runs every test. Needs no display and no sound card.
# Then the same suite again under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/),
# and a short run of each fuzzer (build-fuzz/). SANITIZE=0 or FUZZ_SECONDS=0 skip those.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The game's folders include one another in one direction only (src/layers.txt).
cmake -P scripts/check_layers.cmake
# CI builds with warnings as errors: the build has none, and keeps it so.
WERROR=OFF
if [ "${CI:-}" = "true" ]; then WERROR=ON; fi
bash scripts/build.sh -DTB_WERROR="$WERROR"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "${JOBS:-$(nproc)}"

if [ "${SANITIZE:-1}" != 0 ]; then
  BUILD_DIR=${ASAN_BUILD_DIR:-build-asan} bash scripts/build.sh -DTB_SANITIZE=ON -DTB_BUILD_BENCH=OFF
  # Tests labelled "window" play whole roads in a software-rendered window: their time goes to the
  # renderer's own code, which the sanitizers do not see, so they run in the plain build only.
  ctest --test-dir "${ASAN_BUILD_DIR:-build-asan}" --output-on-failure --parallel "${JOBS:-$(nproc)}" -LE window
fi

if [ "${FUZZ_SECONDS:-60}" != 0 ]; then
  GAME_EXE="${BUILD_DIR:-build}/app/tillbrook" FUZZ_SECONDS=${FUZZ_SECONDS:-60} bash scripts/fuzz.sh
fi
