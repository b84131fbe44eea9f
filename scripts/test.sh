#!/usr/bin/env bash
# Runs every test: the debug build, each test program once in one process in a shuffled order,
# the end-to-end playthroughs, the AddressSanitizer+UBSan build (with the shuffled run again),
# the threaded tests under ThreadSanitizer, short fuzz runs and the tree checks. Installs what is
# missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

if [ -z "${JAVA_HOME:-}" ] && command -v javac >/dev/null; then
  JAVA_HOME=$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")
  export JAVA_HOME
fi

step() { printf '\n==== %s ====\n' "$*"; }
passed=0
failed=0
run_ctest() {
  local preset=$1 log
  log=$(mktemp)
  if ctest --preset "$preset" -j "$jobs" --no-tests=ignore 2>&1 | tee "$log"; then :; fi
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [ -n "$line" ]; then
    local total bad
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$line")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  fi
  grep -qE 'tests passed, 0 tests failed|No tests were found' "$log" || failed=$((failed + 1))
  rm -f "$log"
}

# Each test program of a build once, in one process, shuffled (scripts/shuffled-run.sh): finds
# state that one test leaves to the next. Every run shuffles with the same printed seed;
# KELO_SHUFFLE_SEED=<seed> scripts/test.sh picks other orders. Counts one per program.
run_shuffled() {
  local log line
  log=$(mktemp)
  if scripts/shuffled-run.sh "$1" 2>&1 | tee "$log"; then :; fi
  line=$(grep -E '^shuffled run: [0-9]+ of [0-9]+ programs passed' "$log" | tail -n 1 || true)
  if [ -n "$line" ]; then
    local good total
    good=$(sed -E 's/^shuffled run: ([0-9]+) of.*/\1/' <<<"$line")
    total=$(sed -E 's/^shuffled run: [0-9]+ of ([0-9]+).*/\1/' <<<"$line")
    passed=$((passed + good))
    failed=$((failed + total - good))
  else
    failed=$((failed + 1))
  fi
  rm -f "$log"
}

step "setup and debug build"
scripts/setup.sh dev

step "tree checks"
if scripts/check-tree.sh; then passed=$((passed + 1)); else failed=$((failed + 1)); fi

step "tests (debug)"
run_ctest dev

step "each test program once in one process, in a shuffled order (debug)"
run_shuffled build/dev

step "end-to-end playthroughs on the desktop Java part"
if scripts/playthrough.sh build/dev; then passed=$((passed + 1)); else failed=$((failed + 1)); fi

step "AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake --preset asan >/dev/null
cmake --build --preset asan
step "tests (asan)"
run_ctest asan
step "each test program once in one process, in a shuffled order (asan)"
run_shuffled build/asan

step "ThreadSanitizer build (threaded tests)"
cmake --preset tsan >/dev/null
cmake --build --preset tsan
step "tests (tsan)"
run_ctest tsan

if [ -x scripts/fuzz.sh ]; then
  step "short fuzz runs"
  if scripts/fuzz.sh short; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
fi

step "summary"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
