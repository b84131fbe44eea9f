#!/usr/bin/env bash
# Measures the CPU share of the idle puzzle screen on the desktop Java part, headless: once with
# the power economy on ("power_economy_version" 1: the slow loop engages while nothing moves) and
# once with it off (0), side by side. The puzzle is an ordinary one (a lesson keeps the normal
# loop by design): the data folder says it was left open, so Play reopens it. The host holds at
# the end of the idle time until its CPU time is read. Not a test; prints the two shares and their
# ratio.
# Usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS]   (default build/dev, 20)
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
seconds=${2:-20}
puzzle=50  # 15 x 12, the first of level 2
jar=$build/host/nonogram-host.jar
[ -e "$jar" ] || { echo "idle_cpu: $jar is missing (build first)" >&2; exit 1; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/idle.txt" <<SCRIPT
dt 0.02
coords share
wait 3
tap 0.5 0.5 0.1
wait 3
say idle-start
idle $seconds
say idle-end
hold
SCRIPT

# shellcheck source=bench/cpu_share.sh
. bench/cpu_share.sh

measure() {
  local economy=$1 data=$work/data-$1 log=$work/log-$1
  mkdir -p "$data"
  printf '{"power_economy_version": %d, "isFirstLaunch2.0": false, "LaunchCount": 3,
 "hint_showed_hints": true, "hint_showed_controls": true, "last_puzzle0": %d}\n' \
    "$economy" "$puzzle" >"$data/settings.json"
  java -Djava.library.path="$build" -jar "$jar" --assets assets --headless --writable "$data" \
    --script "$work/idle.txt" --capture-dir "$work" >"$log" 2>&1 &
  cpu_share $! "$log" 'script: idle-start' 'script: idle-end'
}

slow=$(measure 1) || exit 1
normal=$(measure 0) || exit 1
printf 'idle puzzle screen, %s s each (CPU %% of one core):\n' "$seconds"
printf '  slow loop on (power economy 1):  %s %%\n' "$slow"
printf '  slow loop off (power economy 0): %s %%\n' "$normal"
awk -v s="$slow" -v n="$normal" 'BEGIN { if (n > 0) printf "  ratio: %.2f\n", s / n }'
