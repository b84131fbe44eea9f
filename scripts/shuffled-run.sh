#!/usr/bin/env bash
# Runs every GoogleTest program of a build once, all its tests in one process, in an order
# shuffled by a fixed seed, so that state one test leaves behind shows in another.
# Usage: scripts/shuffled-run.sh [build dir] [seed]   (default: build/dev, seed 1)
# The seed comes from the second argument, else KELO_SHUFFLE_SEED, else it is 1, so every run of
# the test command shuffles the same way; it is printed first, and each program's command line is
# printed before it runs, so a failing order is repeated by running that line again.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
seed=${2:-${KELO_SHUFFLE_SEED:-1}}
if ! [[ $seed =~ ^[0-9]+$ ]] || [ "$seed" -lt 1 ] || [ "$seed" -gt 99999 ]; then
  echo "shuffled run: the seed must be a number from 1 to 99999, not '$seed'" >&2
  exit 2
fi
jobs=${KELO_SHUFFLE_JOBS:-$(nproc)}
echo "shuffled run: seed $seed (repeat with KELO_SHUFFLE_SEED=$seed or: $0 $build $seed)"

# Each program once, with the environment and folder that CTest gives its tests.
programs=$(mktemp)
logs=$(mktemp -d)
trap 'rm -rf "$programs" "$logs"' EXIT
ctest --test-dir "$build" --show-only=json-v1 | python3 -c '
import json, sys
seen = set()
for test in json.load(sys.stdin)["tests"]:
    command = test.get("command") or []
    if not any(a.startswith("--gtest_filter=") for a in command[1:]) or command[0] in seen:
        continue
    seen.add(command[0])
    props = {p["name"]: p["value"] for p in test.get("properties", [])}
    env = props.get("ENVIRONMENT") or []
    if isinstance(env, str):
        env = [env]
    print("\t".join([command[0], props.get("WORKING_DIRECTORY", "."), " ".join(env)]))
' >"$programs"
if [ ! -s "$programs" ]; then
  echo "shuffled run: no test programs found in $build" >&2
  exit 1
fi

# The preset's environment for every program; the sanitizer builds read theirs from the preset too.
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
case "$build" in
  *asan*) export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
                 UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
                 KELO_SANITIZER=asan ;;
  *tsan*) export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
                 KELO_SANITIZER=tsan ;;
esac
shown='^(SDL_VIDEODRIVER|SDL_AUDIODRIVER|ASAN_OPTIONS|UBSAN_OPTIONS|TSAN_OPTIONS|KELO_SANITIZER)='
echo "shuffled run: environment $(env | grep -E "$shown" | sort | tr '\n' ' ')"

run_one() {
  local program=$1 dir=$2 env=$3 log=$4
  # shellcheck disable=SC2086  # the environment is a list of NAME=value words
  (cd "$dir" && env $env "$program" --gtest_shuffle --gtest_random_seed="$seed" \
    --gtest_brief=1) >"$log" 2>&1
}

pids=()
names=()
while IFS=$'\t' read -r program dir env; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  name=$(basename "$program")
  echo "  (cd $dir && ${env:+env $env }$program --gtest_shuffle --gtest_random_seed=$seed)"
  run_one "$program" "$dir" "$env" "$logs/$name.log" &
  pids+=($!)
  names+=("$name")
done <"$programs"

failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "shuffled run: ${names[$i]} passed"
  else
    echo "shuffled run: ${names[$i]} FAILED (seed $seed):"
    tail -n 60 "$logs/${names[$i]}.log"
    failed=$((failed + 1))
  fi
done
total=${#pids[@]}
echo "shuffled run: $((total - failed)) of $total programs passed, seed $seed"
[ "$failed" -eq 0 ]
