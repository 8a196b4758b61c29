#!/usr/bin/env bash
# Plays the autopilot over many seeds and prints one line per run, then the count of failures.
#   scripts/autopilot_sweep.sh [ten|forty|resume|cut|all]    (default: all)
# ten:    seeds 1-20, 10 days each, from an empty save
# forty:  seeds 1-5, 40 days each, from an empty save
# resume: seeds 1-10, 3 days, then 3 more days on the same save
# cut:    seeds 1-5, stopped after 2500, 6000, 11000, 17000 or 23000 frames (mid-task, mid-day),
#         then 2 days on the same save
# Runs at most JOBS games at once (default 4: the machine is shared). Environment: TILLBROOK (the
# executable, default build/app/tillbrook), DT (the fixed frame time, default 0.05), SEEDS (a list
# of seeds replacing the sweep's own), KEEP=1 keeps the save directories and logs.
# Exit status: 0 when every run ended with exit code 0.
set -uo pipefail
cd "$(dirname "$0")/.."
EXE=${TILLBROOK:-build/app/tillbrook}
DT=${DT:-0.05}
JOBS=${JOBS:-4}
(( JOBS > 4 )) && JOBS=4
WHAT=${1:-all}
[[ -x "$EXE" ]] || { echo "autopilot_sweep: no executable at $EXE (build first)" >&2; exit 2; }
case "$WHAT" in ten|forty|resume|cut|all) ;; *) echo "autopilot_sweep: unknown sweep '$WHAT' (ten, forty, resume, cut or all)" >&2; exit 2 ;; esac
ROOT=$(mktemp -d "${TMPDIR:-/tmp}/tb_sweep.XXXXXX")
[[ "${KEEP:-0}" == 1 ]] || trap 'rm -rf "$ROOT"' EXIT

# One run: KIND SEED DAYS [DAYS2] (a second game on the same save for resume and cut; for cut the
# first game runs DAYS frames instead of days). Prints one line.
run_one() {
  local kind=$1 seed=$2 days=$3 days2=${4:-}
  local name="$kind-$seed"
  [[ $kind == cut ]] && name="$kind-$seed-$days"
  local dir="$ROOT/$name" log="$ROOT/$name.log"
  mkdir -p "$dir/save"
  local start=$SECONDS code length=(--days "$days")
  [[ $kind == cut ]] && length=(--frames "$days")
  timeout 1800 "$EXE" --headless --autoplay "${length[@]}" --seed "$seed" --fixed-dt "$DT" --save-dir "$dir/save" >"$log" 2>&1
  code=$?
  if [[ $code == 0 && -n "$days2" ]]; then
    echo "--- resumed" >>"$log"
    timeout 1800 "$EXE" --headless --autoplay --days "$days2" --seed "$seed" --fixed-dt "$DT" --save-dir "$dir/save" >>"$log" 2>&1
    code=$?
  fi
  # The last day's report, and on a failure the run's last words (the autopilot's reason).
  local last
  last=$(grep '^Day ' "$log" | tail -1)
  [[ $code == 0 ]] || last="$last | $(tail -1 "$log")"
  local what="seed $(printf %2d "$seed")"
  [[ $kind == cut ]] && what="$what at frame $days"
  printf '%-6s %s: exit %d (%ds) %s\n' "$kind" "$what" "$code" $((SECONDS - start)) "$last"
}
export -f run_one
export EXE DT ROOT

jobs_for() {
  case $1 in
    ten) for s in ${SEEDS:-$(seq 1 20)}; do echo "ten $s 10"; done ;;
    forty) for s in ${SEEDS:-$(seq 1 5)}; do echo "forty $s 40"; done ;;
    resume) for s in ${SEEDS:-$(seq 1 10)}; do echo "resume $s 3 3"; done ;;
    cut) for s in ${SEEDS:-$(seq 1 5)}; do for f in 2500 6000 11000 17000 23000; do echo "cut $s $f 2"; done; done ;;
  esac
}
{
  if [[ $WHAT == all ]]; then jobs_for forty; jobs_for ten; jobs_for resume; jobs_for cut; else jobs_for "$WHAT"; fi
} | xargs -P "$JOBS" -L 1 bash -c 'run_one "$@"' _ | tee "$ROOT/summary"
failed=$(grep -vc ': exit 0 ' "$ROOT/summary")
total=$(wc -l <"$ROOT/summary")
echo "autopilot_sweep: $((total - failed)) of $total runs ended with exit 0"
[[ "${KEEP:-0}" == 1 ]] && echo "autopilot_sweep: logs and saves kept in $ROOT"
[[ $failed == 0 ]]
