#!/usr/bin/env bash
# host_run.sh JAVA LIBDIR JAR DATA ASSETS EXPECTED...
# Runs the host headless for 40 frames on a fresh data folder, sending background and
# foreground, and checks that every expected line appears in the output, in the given order.
set -uo pipefail
java=$1 libdir=$2 jar=$3 data=$4 assets=$5
shift 5
rm -rf "$data"
out=$(printf 'background\nforeground\n' |
  "$java" -Djava.awt.headless=true -Djava.library.path="$libdir" -jar "$jar" \
    --headless --frames 40 --assets "$assets" --writable "$data" 2>&1)
status=$?
echo "$out"
if [ $status -ne 0 ]; then
  echo "FAILED: the host ended with $status"
  exit 1
fi
rest=$out
for line in "$@"; do
  case "$rest" in
    *"$line"*) rest=${rest#*"$line"} ;;
    *) echo "FAILED: missing (in order): $line"; exit 1 ;;
  esac
done
