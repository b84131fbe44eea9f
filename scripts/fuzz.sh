#!/usr/bin/env bash
# Runs every libFuzzer target from its seed corpus (fuzz/corpus/<name>/, copied to a scratch
# folder, so the kept seeds never change by themselves).
# Usage: scripts/fuzz.sh short               (5 s each; part of the test command)
#        scripts/fuzz.sh long [secs] [name]  (default 600 s each; name = one target, e.g. inflate)
# The long run is the one to make before changing a decoder:
#        scripts/fuzz.sh long 3600
# Each run ends with one line of figures: runs, executions per second, coverage (edges and
# features), corpus size and crashes.
# A failure prints the log tail; the crashing input is written as crash-<sha1> in the repository
# root (replay it with build/fuzz/fuzz/<name>_fuzz crash-<sha1>). To keep new seeds that a long
# run found, minimise them into the corpus by hand:
#        build/fuzz/fuzz/<name>_fuzz -merge=1 fuzz/corpus/<name> <folder of new inputs>
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-short}
secs=5
only=""
if [ "$mode" = long ]; then
  secs=${2:-600}
  only=${3:-}
fi
shopt -s nullglob
targets=(fuzz/*_fuzz.cpp)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets"; exit 0
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzzers
# Options of single targets. The document targets need room to nest deeper than the 64 levels
# a document may have, and run the whole game's code, where the entropic schedule's bookkeeping
# over that many features costs more than it finds (a tenth of the executions).
options_of() {
  case "$1" in
    cloud_merge_fuzz|remote_config_fuzz) echo "-max_len=32768 -entropic=0" ;;
    *) echo "" ;;
  esac
}
status=0
for src in fuzz/*_fuzz.cpp; do
  name=$(basename "$src" .cpp)
  if [ -n "$only" ] && [ "$name" != "${only}_fuzz" ]; then continue; fi
  corpus="fuzz/corpus/${name%_fuzz}"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/ 2>/dev/null || true
  echo "fuzz: $name for ${secs}s"
  read -r -a options <<<"$(options_of "$name")"
  crashes=0
  if ! ASAN_OPTIONS=detect_leaks=1 build/fuzz/fuzz/"$name" -max_total_time="$secs" \
       ${options[@]+"${options[@]}"} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       "$work" >"$work.log" 2>&1; then
    echo "fuzz: $name FAILED"; tail -n 40 "$work.log"; status=1; crashes=1
  fi
  runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$work.log" | tail -n 1)
  rate=$(sed -nE 's/^stat::average_exec_per_sec: *([0-9]+).*/\1/p' "$work.log" | tail -n 1)
  last=$(grep -E '^#[0-9]+' "$work.log" | tail -n 1 || true)
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
  corp=$(sed -nE 's/.* corp: ([0-9]+).*/\1/p' <<<"$last")
  echo "fuzz: $name: ${runs:-?} runs, ${rate:-?} exec/s, cov ${cov:-?}, ft ${ft:-?}," \
    "corpus ${corp:-?}, crashes $crashes"
  rm -rf "$work" "$work.log"
done
exit $status
