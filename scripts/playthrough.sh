#!/usr/bin/env bash
# Plays the end-to-end scripts tools/scripts/play_*.txt on the desktop Java part, headless, each
# run on a fresh data folder, then reads the data folder's rest.db and checks that every puzzle
# the script expects is solved. Exits non-zero on any failure.
#
# Header lines of a script:
#   # run: APP_TYPE CONTROLS_VERSION    one run per line
#   # expect: APP_TYPE PUZZLE_ID...     solved at the end of a run of that app type
#   # kill-at: WORD                     the host is killed with SIGKILL once the script says WORD
#   # board-at-kill: PUZZLE_ID TEXT     the puzzle's main save holds TEXT after the kill
#   # then: FILE                        the script played next on the same data folder
#
# Usage: scripts/playthrough.sh [BUILD_DIR]   (default build/dev; it must be built)
# Captures and logs go to BUILD_DIR/playthrough/<script>-<app type>-<controls>/.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
jar=$build/host/nonogram-host.jar
report=$build/tools/saves_report/saves_report
out=$build/playthrough
for f in "$jar" "$report"; do
  if [ ! -e "$f" ]; then
    echo "playthrough: $f is missing (build first)" >&2
    exit 1
  fi
done
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
java_bin=java
[ -n "${JAVA_HOME:-}" ] && [ -x "$JAVA_HOME/bin/java" ] && java_bin=$JAVA_HOME/bin/java
failures=0
runs=0

header() { sed -nE "s/^# $2: *(.*)$/\1/p" "$1"; }

# host APP_TYPE DATA SCRIPT CAPTURES LOG: replays a script to its end.
host() {
  timeout 300 "$java_bin" -Djava.library.path="$build" -jar "$jar" --assets assets --headless \
    --app-type "$1" --writable "$2" --script "$3" --capture-dir "$4" >>"$5" 2>&1
}

# host_until_killed APP_TYPE DATA SCRIPT CAPTURES LOG WORD: kills the host with SIGKILL once it
# has said WORD.
host_until_killed() {
  "$java_bin" -Djava.library.path="$build" -jar "$jar" --assets assets --headless \
    --app-type "$1" --writable "$2" --script "$3" --capture-dir "$4" >>"$5" 2>&1 &
  local pid=$! waited=0
  until grep -q "^script: $6\$" "$5"; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$waited" -ge 3000 ]; then
      kill -KILL "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  return 0
}

fail() {
  echo "  FAIL: $*"
  failures=$((failures + 1))
}

for script in tools/scripts/play_*.txt; do
  name=$(basename "$script" .txt)
  kill_word=$(header "$script" kill-at)
  then_script=$(header "$script" then)
  while read -r app controls; do
    [ -z "$app" ] && continue
    runs=$((runs + 1))
    dir=$out/$name-$app-$controls
    rm -rf "$dir"
    mkdir -p "$dir/data" "$dir/captures"
    log=$dir/host.log
    printf '{\n "controls_version": %d\n}\n' "$controls" >"$dir/data/settings.json"
    echo "== $name (app type $app, controls $controls)"
    if [ -n "$kill_word" ]; then
      if ! host_until_killed "$app" "$dir/data" "$script" "$dir/captures" "$log" "$kill_word"; then
        fail "the host did not reach \"$kill_word\" (see $log)"
        continue
      fi
      echo "  killed with SIGKILL after \"$kill_word\""
      while read -r id text; do
        [ -z "$id" ] && continue
        got=$("$report" assets "$dir/data/rest.db" | sed -nE "s/^$id main solved=[01] board=([^ ]*) .*/\1/p")
        if [ "$got" = "$text" ]; then
          echo "  puzzle $id saved as $got when killed"
        else
          fail "puzzle $id saved as \"$got\" when killed, expected \"$text\""
        fi
      done < <(header "$script" board-at-kill)
    elif ! host "$app" "$dir/data" "$script" "$dir/captures" "$log"; then
      fail "the script did not run to its end (see $log)"
      continue
    fi
    if [ -n "$then_script" ]; then
      if ! host "$app" "$dir/data" "tools/scripts/$then_script" "$dir/captures" "$log"; then
        fail "$then_script did not run to its end (see $log)"
        continue
      fi
    fi
    saves=$("$report" assets "$dir/data/rest.db")
    while read -r expect_app ids; do
      [ "$expect_app" = "$app" ] || continue
      for id in $ids; do
        if grep -q "^$id main solved=1 " <<<"$saves"; then
          echo "  puzzle $id solved"
        else
          fail "puzzle $id not solved: $(grep "^$id " <<<"$saves" | tr '\n' ';')"
        fi
      done
    done < <(header "$script" expect)
    shots=$(find "$dir/captures" -name '*.png' -size +1k | wc -l)
    echo "  $shots captures in $dir/captures"
    [ "$shots" -gt 0 ] || fail "no captures"
  done < <(header "$script" run)
done

echo "playthrough: $runs runs, $failures failures"
[ "$runs" -gt 0 ] && [ "$failures" -eq 0 ]
