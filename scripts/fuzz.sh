#!/usr/bin/env bash
# Runs every libFuzzer target from its seed corpus.
# Usage: scripts/fuzz.sh short        (a few seconds each; part of the test command)
#        scripts/fuzz.sh long [secs]  (default 600 s each)
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-short}
secs=5
[ "$mode" = long ] && secs=${2:-600}
shopt -s nullglob
targets=(fuzz/*_fuzz.cpp)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets"; exit 0
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzzers
status=0
for src in fuzz/*_fuzz.cpp; do
  name=$(basename "$src" .cpp)
  corpus="fuzz/corpus/${name%_fuzz}"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  echo "fuzz: $name for ${secs}s"
  if ! ASAN_OPTIONS=detect_leaks=1 build/fuzz/fuzz/"$name" -max_total_time="$secs" \
       -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 "$work" >"$work.log" 2>&1; then
    echo "fuzz: $name FAILED"; tail -n 40 "$work.log"; status=1
  fi
  rm -rf "$work" "$work.log"
done
exit $status
