#!/usr/bin/env bash
# The screenshot tour: plays the game to each screen worth looking at and writes a PNG of it, at
# 2400 x 1080 (a phone held sideways) and at 1280 x 720. Each picture is its own short run of
# `tillbrook --script` from an empty save, ending with --screenshot.
#
#   scripts/tour.sh [OUT_DIR]          (default: tour/ in the current directory)
#   TILLBROOK=path/to/tillbrook scripts/tour.sh
#   TOUR_ONLY='summary|settings' scripts/tour.sh     (only the shots whose names match)
#   TOUR_SIZES=1280x720 scripts/tour.sh              (only these sizes)
#
# Needs no display: SDL's offscreen driver (Mesa's software renderer) is used unless
# SDL_VIDEODRIVER is already set. A shot whose script cannot reach its screen is reported and
# skipped; the tour goes on and ends non-zero if any shot was skipped.
set -uo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
exe="${TILLBROOK:-}"
if [[ -z "$exe" ]]; then
  for candidate in "$here/build/app/tillbrook" "$here/../build-autopilot/app/tillbrook"; do
    [[ -x "$candidate" ]] && exe="$candidate" && break
  done
fi
if [[ -z "$exe" || ! -x "$exe" ]]; then
  echo "tour: cannot find the tillbrook executable (build it, or set TILLBROOK)" >&2
  exit 1
fi
out="${1:-tour}"
mkdir -p "$out"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

# The start every shot shares: past the loading screen, the tutorial's first panel confirmed, the
# first two steps (look, walk) done.
read -r -d '' intro <<'SCRIPT'
wait 5
press "Start##tutorial"
wait 1
look 400 0 40
look -400 0 40
joystick 0 1 1.2
joystick 0 -1 1.2
wait 1
SCRIPT

# name | script (\n between lines)
shots=(
  "01_loading|frames 12"
  "02_tutorial_panel|wait 5"
  "03_tutorial_arrow|${intro}"
  "04_hud_day|${intro}\npress \"Close##tutorial\"\nwait 1"
  "05_hud_night|${intro}\npress \"Close##tutorial\"\noperateSign\nsetTime 1350\nwait 5"
  "06_held_box|${intro}\npress \"Close##tutorial\"\nteleport TutorialBoxSpawn\nbox_take\nteleport TutorialDisplay\nwait 1"
  "07_price_screen|${intro}\npress \"Close##tutorial\"\nteleport TutorialDisplay\npress \"SET PRICE\"\npress \"TYPE PRICE\"\nwait 1"
  "08_computer_store|${intro}\npress \"Close##tutorial\"\npress \"Computer\"\nwait 4\npress \"Store\"\nwait 1"
  "09_computer_cart|${intro}\npress \"Close##tutorial\"\npress \"Computer\"\nwait 4\npress \"Store\"\npress \"Cart\"\nwait 1"
  "10_computer_manage|${intro}\npress \"Close##tutorial\"\npress \"Computer\"\nwait 4\npress \"Manage\"\nwait 1"
  "11_checkout_cash|${intro}\npress \"Close##tutorial\"\noperateSign\nwalkto TutorialCheckout\nwait 60\nscan all\ntakePayment\nwait 1"
  "12_checkout_card|${intro}\npress \"Close##tutorial\"\noperateSign\nwalkto TutorialCheckout\nwait 120\nscan all\ntakePayment\nwait 1"
  "13_day_summary|${intro}\npress \"Close##tutorial\"\noperateSign\nsetTime 1438\nwait 6\npress \"Day Summary\"\nwait 1"
  "14_bankruptcy|${intro}\npress \"Close##tutorial\"\noperateSign\nsetTime 1438\nwait 6\npress \"Day Summary\"\npress \"Continue\"\nwait 1\npress \"Take Loan\""
  "15_settings|${intro}\npress \"Close##tutorial\"\npress \"Settings\"\nwait 1"
)

for size in ${TOUR_SIZES:-2400x1080 1280x720}; do
  for entry in "${shots[@]}"; do
    name="${entry%%|*}"
    body="${entry#*|}"
    [[ -n "${TOUR_ONLY:-}" && ! "$name" =~ $TOUR_ONLY ]] && continue
    png="$out/${name}_${size}.png"
    save="$work/save_${name}_${size}"
    mkdir -p "$save"
    args=(--save-dir "$save" --seed 1 --fixed-dt 0.0166667 --size "$size" --screenshot "$png")
    if [[ "$body" == frames\ * ]]; then
      args+=(--frames "${body#frames }")
    else
      printf '%b\n' "$body" > "$work/$name.txt"
      args+=(--script "$work/$name.txt")
    fi
    rm -f "$png"
    if ! "$exe" "${args[@]}" > "$work/$name.log" 2>&1 || [[ ! -s "$png" ]]; then
      echo "tour: $name at $size: skipped ($(grep -m1 -E 'tillbrook|:[0-9]+:' "$work/$name.log" || echo 'no picture'))" >&2
      failed=1
    else
      echo "$png"
    fi
  done
done
exit "$failed"
