#!/usr/bin/env bash
# Measures the CPU share of the idle puzzle screen on the desktop Java part, headless: once with
# the power economy on ("power_economy_version" 1: the slow loop engages while nothing moves) and
# once with it off (0), side by side. Not a test; prints the two shares and their ratio.
# Usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS]   (default build/dev, 20)
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
seconds=${2:-20}
jar=$build/host/nonogram-host.jar
[ -e "$jar" ] || { echo "idle_cpu: $jar is missing (build first)" >&2; exit 1; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ticks=$(getconf CLK_TCK)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/idle.txt" <<SCRIPT
dt 0.02
wait 3
tap 360 640 0.1
wait 3
tap 360 640 0.1
wait 2
say idle-start
idle $seconds
say idle-end
SCRIPT

# cpu_ticks PID: user + system time of the process so far.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

measure() {
  local economy=$1 data=$work/data-$1 log=$work/log-$1
  mkdir -p "$data"
  printf '{\n "power_economy_version": %d\n}\n' "$economy" >"$data/settings.json"
  java -Djava.library.path="$build" -jar "$jar" --assets assets --headless --writable "$data" \
    --script "$work/idle.txt" --capture-dir "$work" >"$log" 2>&1 &
  local pid=$! start="" t0 t1
  until grep -q '^script: idle-start$' "$log"; do
    kill -0 "$pid" 2>/dev/null || { echo "idle_cpu: the host ended early (see $log)" >&2; return 1; }
    sleep 0.05
  done
  start=$(cpu_ticks "$pid")
  t0=$(date +%s.%N)
  until grep -q '^script: idle-end$' "$log"; do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  local used
  used=$(( $(cpu_ticks "$pid" 2>/dev/null || echo "$start") - start ))
  t1=$(date +%s.%N)
  wait "$pid" 2>/dev/null
  awk -v u="$used" -v hz="$ticks" -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", 100 * u / hz / (b - a) }'
}

slow=$(measure 1) || exit 1
normal=$(measure 0) || exit 1
printf 'idle puzzle screen, %s s each (CPU %% of one core):\n' "$seconds"
printf '  slow loop on (power economy 1):  %s %%\n' "$slow"
printf '  slow loop off (power economy 0): %s %%\n' "$normal"
awk -v s="$slow" -v n="$normal" 'BEGIN { if (n > 0) printf "  ratio: %.2f (goal: at most 0.25)\n", s / n }'
