#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/, makes their seed corpora from the game's
# own files and runs each for FUZZ_SECONDS seconds (60 by default). A crash, a hang (10 s for one
# input) or more than 2 GB of memory stops the run with a non-zero exit and leaves the input in
# build-fuzz/artifacts/.
#
#   bash scripts/fuzz.sh                       # the short run CI does
#   FUZZ_SECONDS=3600 bash scripts/fuzz.sh     # a long run (an hour each)
#   FUZZ_TARGETS="save" bash scripts/fuzz.sh   # one target
# The game itself (build/app/tillbrook, or GAME_EXE) writes the save the save corpus starts from.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-60}
TARGETS=${FUZZ_TARGETS:-"save catalogue script"}
GAME=${GAME_EXE:-build/app/tillbrook}

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTB_FUZZ=ON -DTB_BUILD_TESTS=OFF -DTB_BUILD_BENCH=OFF "$@" >/dev/null
cmake --build "$BUILD_DIR" --target fuzzers --parallel "${JOBS:-$(nproc)}"
[ "$SECONDS_EACH" -gt 0 ] || exit 0  # FUZZ_SECONDS=0: build only

# Seeds: the shipped catalogue and the test fixtures, saves the game writes, the real-game scripts.
seeds="$BUILD_DIR/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/catalogue" "$seeds/save" "$seeds/script"
cp assets/catalogue.json "$seeds/catalogue/"
cp tests/core/fixtures/*.json "$seeds/catalogue/" 2>/dev/null || true
cp tests/game/scripts/*.script "$seeds/script/"
if [ -x "$GAME" ]; then
  tmp=$(mktemp -d)
  # A new game's save, and one a few game minutes into play with boxes, furniture and prices.
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$GAME" --headless --seed 1 --frames 5 --save-dir "$tmp/new" >/dev/null 2>&1 || true
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$GAME" --headless --seed 2 --save-dir "$tmp/played" \
    --script tests/game/scripts/stock_road.script >/dev/null 2>&1 || true
  [ -f "$tmp/new/save.json" ] && cp "$tmp/new/save.json" "$seeds/save/new.json"
  [ -f "$tmp/played/save.json" ] && cp "$tmp/played/save.json" "$seeds/save/played.json"
  rm -rf "$tmp"
fi
[ -n "$(ls "$seeds/save")" ] || echo '{"Progression":{"Money":40.0}}' > "$seeds/save/minimal.json"

mkdir -p "$BUILD_DIR/artifacts"
status=0
for t in $TARGETS; do
  corpus="$BUILD_DIR/corpus/$t"  # grows run after run; the seeds stay as they are
  mkdir -p "$corpus"
  echo "fuzz: $t for ${SECONDS_EACH}s"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      "$BUILD_DIR/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$BUILD_DIR/artifacts/$t-" \
      "$corpus" "$seeds/$t" 2>"$BUILD_DIR/fuzz-$t.log"; then
    echo "fuzz: $t FAILED (see $BUILD_DIR/fuzz-$t.log and $BUILD_DIR/artifacts/)"
    tail -40 "$BUILD_DIR/fuzz-$t.log"
    status=1
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$BUILD_DIR/fuzz-$t.log" | sed "s/^/fuzz: $t /" || true
done
exit $status
