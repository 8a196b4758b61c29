#!/usr/bin/env bash
# Renders the store from the player's places (the entrance, the shelves, an aisle, a checkout, the
# computer, the car park; and the entrance at 2400 x 1080) into PNG files, with the product, furniture
# and box icons beside them. Needs no display: SDL's offscreen driver draws with Mesa.
#   scripts/store-shots.sh [OUTPUT_DIR]      (default: shots/)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-shots}"
build="${BUILD_DIR:-build}"
mkdir -p "$out"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" --target test_content_store_shots test_content_icons -j "${JOBS:-4}"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export TB_SHOTS_DIR="$(cd "$out" && pwd)"
"$build/tests/content/store/test_content_store_shots" --gtest_brief=1
"$build/tests/content/models/test_content_icons" --gtest_brief=1
echo "pictures written to $TB_SHOTS_DIR"
