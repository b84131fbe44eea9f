#!/usr/bin/env bash
# Starts the game: installs what is missing, builds, runs on the shipped catalogue.
# Without a display it runs headless (SDL's offscreen window) for 120 frames unless --frames is
# given. Extra arguments go to the desktop host (see --help).
set -euo pipefail
# Relative paths in the arguments (--script, --capture-dir, --writable, --assets) are taken
# from the folder the command was started in.
start=$PWD
cd "$(dirname "$0")/.."
scripts/setup.sh dev
if [ -z "${JAVA_HOME:-}" ] && command -v javac >/dev/null; then
  JAVA_HOME=$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")
  export JAVA_HOME
fi
args=(--assets "$PWD/assets")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
  args+=(--headless)
  case " $* " in
    *" --frames "*) ;;
    *) args+=(--frames 120) ;;
  esac
fi
if [ ! -f build/dev/host/nonogram-host.jar ]; then
  echo "play: the desktop host was not built (build/dev/host/nonogram-host.jar)" >&2
  exit 1
fi

# The local cloud-save service on the port of "cloud_base_url" in assets/config.json, unless
# something already listens there. It stops with the game.
service_pid=""
port=$(sed -nE 's/.*"cloud_base_url": *"http:\/\/127\.0\.0\.1:([0-9]+)".*/\1/p' assets/config.json)
if [ -n "$port" ] && ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  python3 tools/cloud_service/cloud_service.py serve --db build/cloud_service.db --port "$port" \
    >build/cloud_service.log 2>&1 &
  service_pid=$!
  trap '[ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null || true' EXIT
fi

java -Djava.library.path=build/dev -Dhost.startDir="$start" -jar build/dev/host/nonogram-host.jar \
  "${args[@]}" "$@"
