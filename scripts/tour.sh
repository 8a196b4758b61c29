#!/usr/bin/env bash
# The screenshot tour: plays the game to each screen worth looking at and writes a PNG of it, at
# 2400 x 1080 (a phone held sideways), 1280 x 720, 1920 x 1080 and 2560 x 1600 (a tablet). The
# pictures are taken along a few roads, each one run of `tillbrook --script` from an empty save that
# plays as a player would (taps, drags, the joystick, on-screen buttons) and takes its pictures with
# the script's `screenshot`.
#
#   scripts/tour.sh [OUT_DIR]          (default: tour/ in the current directory)
#   TILLBROOK=path/to/tillbrook scripts/tour.sh
#   TOUR_ONLY='summary|settings' scripts/tour.sh     (only the roads with a picture matching)
#   TOUR_SIZES=1280x720 scripts/tour.sh              (only these sizes)
#   TOUR_UI_SCALE=1.5 scripts/tour.sh                (the settings' UI scale, 0.8 to 1.5)
#   scripts/tour.sh --check                          (no pictures: checks every screen's layout)
#
# Needs no display: SDL's offscreen driver (Mesa's software renderer) is used unless
# SDL_VIDEODRIVER is already set. A road whose script cannot reach a screen is reported with the
# script's message, and so is every picture it did not write; the tour goes on and ends non-zero.
#
# --check plays the same roads headless and, in place of each picture, asks the game's
# `layoutCheck` query (docs/scripting.md) what a player would trip over on that screen: tappable
# controls that overlap or are under 48 dp, clipped texts, one screen covering another. Every
# problem is printed as "tour: SHOT at SIZE: RULE: ..." and the tour ends non-zero when there is any.
set -uo pipefail

check=0
if [[ "${1:-}" == "--check" ]]; then
  check=1
  shift
fi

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
if ((!check)); then
  mkdir -p "$out"
  out="$(cd "$out" && pwd)"
fi
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

# In the roads below, `shot NAME` stands for the script line `screenshot OUT/NAME_SIZE.png`.

# Past the loading screen, the privacy screen ("Not now") and the tutorial's introduction, the first
# two steps (look, walk) done; the tutorial's box stands by the delivery point and its arrow floats
# over it.
read -r -d '' intro <<'SCRIPT'
wait 3.2
press "Not now"
wait 2.8
press "Start##tutorial"
wait 1
look 400 0 40
look -400 0 40
joystick 0 1 1.2
joystick 0 -1 1.2
wait 1
SCRIPT

# The first play, step by step as the tutorial asks (seed 1): the box picked up, opened at the wall
# shelf and emptied onto a slot, the empty box thrown into the bin, the soup priced, the store
# opened, the first counter taken; the first customer pays by card, the second in cash (the exact
# amount, so there is no change to count out).
read -r -d '' road_first_play <<SCRIPT
wait 3.6
shot 01_privacy
press "Not now"
wait 2.8
shot 02_tutorial_panel
${intro#*wait 2.8}
face -4.2 0.4 -3
wait 0.5
shot 03_tutorial_arrow
teleport -4.2 -2.1 0 -58
frames 3
interact tap
wait 0.5
press "Close"
press "OPEN"
wait 1
teleport -5.6 -3.6 90 -25
wait 1
press "PLACE" 0.9
wait 0.5
shot 06_held_box
press "PLACE" 2.5
wait 0.5
teleport -5.0 -0.8 90 -20
wait 1
press "THROW"
wait 2
teleport -5.9 -3.6 90 -12
wait 0.5
shot 16_shelf_closeup
teleport -5.6 -3.6 90 -25
wait 0.5
press "SET PRICE"
wait 1
press "TYPE PRICE"
wait 0.5
type "1.45"
wait 0.3
shot 07_price_screen
press "OK"
wait 0.5
press "CONFIRM PRICE"
wait 1
teleport -1.6 0.4 0 -10
frames 3
interact tap
wait 0.5
teleport 3.45 -1.1 45 -35
frames 3
interact tap
wait 1
wait 20
scan all
wait 2
takePayment
wait 2
type "4.35"
wait 0.3
shot 12_checkout_card
press "OK"
wait 3
wait 11
scan all
wait 1
takePayment
wait 2
shot 11_checkout_cash
SCRIPT

# The HUD by day, the computer's store tab (products and furniture), the cart with lines and
# empty, the manage tab's three pages, the bank and the reports, and the settings. The third product's row is brought into view first, as
# a player drags the list where the window shows fewer rows (a large UI scale). The portal's pictures wait for the one-line message of
# the last tap to fade, so they show the screen as it stays.
read -r -d '' road_computer <<SCRIPT
${intro}
press "Close"
wait 1
shot 04_hud_day
press "Computer"
wait 1.5
press "+##product:1"
press "Add##product:1"
scrollTo product 3
frames 2
press "Add##product:3"
wait 2.7
shot 08_computer_store
press "Furniture"
wait 0.6
shot 08b_computer_furniture
press "Products"
wait 0.6
press "Cart"
wait 0.5
shot 09_computer_cart
press "Clear##cart"
wait 2.7
shot 09b_computer_cart_empty
press "Close##cart"
wait 0.5
press "Manage"
wait 1
shot 10_computer_manage
press "Growth"
wait 0.6
shot 10b_computer_growth
press "Services"
wait 0.6
shot 10c_computer_services
press "Bank"
wait 0.6
shot 10d_computer_bank
press "Reports"
wait 0.6
shot 10e_computer_reports
press "Leave"
wait 1
press "Settings"
wait 1
shot 15_settings
SCRIPT

# A day spent badly: nearly all the cash on boxes, the store opened, the evening skipped to, the
# night looked at through the front windows, the day's end, its summary and the bankruptcy.
read -r -d '' road_day <<SCRIPT
${intro}
press "Close"
wait 1
press "Computer"
wait 1.5
press "+##product:1"
press "+##product:1"
press "+##product:1"
press "+##product:1"
press "Add##product:1"
press "Cart"
wait 0.5
press "Buy##cart"
wait 4
setTime 1290
wait 1
operateSign
wait 1
setTime 1350
wait 3
teleport 1.5 -5.5 200 4
wait 1
shot 05_hud_night
setTime 1435
wait 3
press "Day Summary"
wait 1
shot 13_day_summary
press "Continue"
wait 1
shot 14_bankruptcy
SCRIPT

# name | what it plays: "frames N" runs that many frames and takes the last one, anything else is
# a script whose `shot` lines take the pictures.
roads=(
  "01_loading|frames 12"
  "first_play|${road_first_play}"
  "computer|${road_computer}"
  "day|${road_day}"
)

scale_line=""
[[ -n "${TOUR_UI_SCALE:-}" ]] && scale_line="uiScale ${TOUR_UI_SCALE}"

for size in ${TOUR_SIZES:-2400x1080 1280x720 1920x1080 2560x1600}; do
  for entry in "${roads[@]}"; do
    name="${entry%%|*}"
    body="${entry#*|}"
    if [[ "$body" == frames\ * ]]; then
      shots=("$name")
    else
      mapfile -t shots < <(printf '%s\n' "$body" | sed -n 's/^shot //p')
    fi
    if [[ -n "${TOUR_ONLY:-}" ]]; then
      wanted=0
      for s in "$name" "${shots[@]}"; do [[ "$s" =~ $TOUR_ONLY ]] && wanted=1; done
      ((wanted)) || continue
    fi
    save="$work/save_${name}_${size}"
    mkdir -p "$save"
    args=(--save-dir "$save" --seed 1 --fixed-dt 0.0166667 --size "$size")
    if ((check)); then
      # The same road headless, with the layout asked for where the pictures would be taken.
      if [[ "$body" == frames\ * ]]; then
        printf '%s\nframes %s\nquery layoutCheck "%s"\n' "$scale_line" "${body#frames }" "$name" > "$work/$name.txt"
      else
        { printf '%s\n' "$scale_line"; printf '%s\n' "$body" | sed 's|^shot \(.*\)$|frames 2\nquery layoutCheck "\1"|'; } > "$work/$name.txt"
      fi
      if ! "$exe" --headless "${args[@]}" --script "$work/$name.txt" > "$work/$name.log" 2>&1; then
        echo "tour: $name at $size: $(grep -m1 -E 'tillbrook|:[0-9]+:' "$work/$name.log" || echo 'failed')" >&2
        failed=1
      fi
      for s in "${shots[@]}"; do
        line="$(grep -F "\"name\":\"$s\"" "$work/$name.log" | head -n 1)"
        if [[ -z "$line" ]]; then
          echo "tour: $s at $size: not reached" >&2
          failed=1
        elif [[ "$line" != *'"problems":[]'* ]]; then
          # One problem a line: the strings of the answer's "problems" list.
          printf '%s\n' "$line" | sed 's/.*"problems":\[//; s/\],"screen".*//; s/","/\n/g; s/^"//; s/"$//' |
            while IFS= read -r p; do echo "tour: $s at $size: $p" >&2; done
          failed=1
        else
          echo "$s at $size: clean"
        fi
      done
      continue
    fi
    for s in "${shots[@]}"; do rm -f "$out/${s}_${size}.png"; done
    if [[ "$body" == frames\ * ]]; then
      if [[ -n "$scale_line" ]]; then
        printf '%s\nframes %s\nscreenshot "%s"\n' "$scale_line" "${entry#*|frames }" "$out/${name}_${size}.png" > "$work/$name.txt"
        args+=(--script "$work/$name.txt")
      else
        args+=(--frames "${body#frames }" --screenshot "$out/${name}_${size}.png")
      fi
    else
      { printf '%s\n' "$scale_line"; printf '%s\n' "$body" | sed "s|^shot \(.*\)$|screenshot \"$out/\1_${size}.png\"|"; } > "$work/$name.txt"
      args+=(--script "$work/$name.txt")
    fi
    if ! "$exe" "${args[@]}" > "$work/$name.log" 2>&1; then
      echo "tour: $name at $size: $(grep -m1 -E 'tillbrook|:[0-9]+:' "$work/$name.log" || echo 'failed')" >&2
      failed=1
    fi
    for s in "${shots[@]}"; do
      png="$out/${s}_${size}.png"
      if [[ -s "$png" ]]; then
        echo "$png"
      else
        echo "tour: $s at $size: skipped (no picture)" >&2
        failed=1
      fi
    done
  done
done
exit "$failed"
