#!/usr/bin/env bash
# host_run.sh JAVA LIBDIR JAR DATA ASSETS STATUS EXPECTED...
# Runs the host headless for 40 frames on a fresh data folder, sending background and
# foreground, and checks its exit status and its output. Each EXPECTED is a text that must
# appear in the whole output, in the given order; "err:TEXT" must appear on standard error;
# "!TEXT" must not appear in what the game writes (the host's own "host: " lines aside). A DATA folder whose name ends in "-blocked" gets a folder in
# place of the catalogue file, so the copy cannot succeed (even for root). A DATA folder whose
# name holds "-rest-db-NAME" starts with the damaged user database NAME, written by the program
# named in DAMAGED_REST_DB.
set -uo pipefail
java=$1 libdir=$2 jar=$3 data=$4 assets=$5 expected_status=$6
shift 6
rm -rf "$data"
case "$data" in
  *-blocked) mkdir -p "$data/puzzles.db/inside" ;;
  *-rest-db-*)
    mkdir -p "$data"
    "$DAMAGED_REST_DB" "$data/rest.db" "${data##*-rest-db-}" || exit 1 ;;
esac
err_file=$(mktemp)
trap 'rm -f "$err_file"' EXIT
out=$(printf 'background\nforeground\n' |
  "$java" -Djava.awt.headless=true -Djava.library.path="$libdir" -jar "$jar" \
    --headless --frames 40 --assets "$assets" --writable "$data" 2> >(tee "$err_file" >&2))
status=$?
wait
err=$(cat "$err_file")
all="$out"$'\n'"$err"
echo "$out"
if [ "$status" -ne "$expected_status" ]; then
  echo "FAILED: the host ended with $status, not $expected_status"
  exit 1
fi
rest=$all
for line in "$@"; do
  case "$line" in
    err:*)
      case "$err" in
        *"${line#err:}"*) ;;
        *) echo "FAILED: not on standard error: ${line#err:}"; exit 1 ;;
      esac ;;
    !*)
      case "$(grep -v '^host: ' <<<"$all")" in
        *"${line#!}"*) echo "FAILED: should not appear: ${line#!}"; exit 1 ;;
      esac ;;
    *)
      case "$rest" in
        *"$line"*) rest=${rest#*"$line"} ;;
        *) echo "FAILED: missing (in order): $line"; exit 1 ;;
      esac ;;
  esac
done
