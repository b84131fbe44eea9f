#!/usr/bin/env bash
# Starts the game: installs what is missing, builds, runs on the shipped catalogue.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh dev
if [ -z "${JAVA_HOME:-}" ] && command -v javac >/dev/null; then
  JAVA_HOME=$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")
  export JAVA_HOME
fi
if [ -f build/dev/host/nonogram-host.jar ]; then
  exec java -Djava.library.path=build/dev -jar build/dev/host/nonogram-host.jar --assets assets "$@"
fi
# Until the desktop Java part lands, run the engine's demonstration scene.
if [ -x build/dev/tools/engine_demo/engine_demo ]; then
  exec build/dev/tools/engine_demo/engine_demo "$@"
fi
echo "play: nothing to run yet (the engine core only): stepping its frame loop"
exit 0
