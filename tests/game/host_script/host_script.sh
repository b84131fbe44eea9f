#!/usr/bin/env bash
# host_script.sh JAVA LIBDIR JAR PYTHON SCRIPT DATA CAPTURES
# Runs the host headless on a fresh data folder with the script, then checks that it stopped
# by itself and that the capture is a 720x1280 PNG that is not one flat colour.
set -uo pipefail
java=$1 libdir=$2 jar=$3 python=$4 script=$5 data=$6 captures=$7
rm -rf "$data" "$captures"
out=$("$java" -Djava.awt.headless=true -Djava.library.path="$libdir" -jar "$jar" \
  --headless --assets assets --writable "$data" --script "$script" --capture-dir "$captures" \
  </dev/null 2>&1)
status=$?
echo "$out"
if [ $status -ne 0 ]; then
  echo "FAILED: the host ended with $status"
  exit 1
fi
case "$out" in
  *"host: script ended"*) ;;
  *) echo "FAILED: no end of the script reported"; exit 1 ;;
esac
"$python" "$(dirname "$0")/check_png.py" "$captures/title.png" 720 1280
