#!/usr/bin/env bash
# Measures, side by side in one run and headless, the CPU share (% of one core) of the desktop
# Java part on the idle title page and on the idle puzzle screen of an ordinary puzzle (the colour
# game's #1.8, no lesson) with the power economy on (the slow loop) and off, against a bare SDL
# program drawing one textured quad over the window at 60 and at 10 frames a second. Also the
# cold start: seconds from launching the host to its first menu frame, and the resident memory
# then. Not a test. Take figures from the release build.
# Usage: bench/idle_compare.sh [BUILD_DIR] [SECONDS]   (default build/release, 20)
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
seconds=${2:-20}
jar=$build/host/nonogram-host.jar
[ -e "$jar" ] || { echo "idle_compare: $jar is missing (build first)" >&2; exit 1; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
java_bin=java
[ -n "${JAVA_HOME:-}" ] && [ -x "$JAVA_HOME/bin/java" ] && java_bin=$JAVA_HOME/bin/java
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The bare program, built here so that SDL stays out of the tree's C++ sources: the window of
# the game's size, one 256 x 256 texture stretched over it, cleared and drawn every frame.
cat >"$work/bare.c" <<'C'
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char** argv) {
    int fps = argc > 1 ? atoi(argv[1]) : 60;
    double seconds = argc > 2 ? atof(argv[2]) : 10;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 720, 1280, SDL_WINDOW_HIDDEN);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : NULL;
    SDL_Texture* t = r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           256, 256) : NULL;
    if (!t) return 1;
    static unsigned char px[256 * 256 * 4];
    for (int i = 0; i < 256 * 256 * 4; ++i) px[i] = (unsigned char)(i * 7);
    SDL_UpdateTexture(t, NULL, px, 256 * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    printf("bare: ready\n");
    fflush(stdout);
    Uint64 f = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
    Uint64 frame = (Uint64)(f / fps), next = start;
    while ((double)(SDL_GetPerformanceCounter() - start) / f < seconds) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
        SDL_SetRenderDrawColor(r, 30, 30, 30, 255);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, t, NULL, NULL);
        SDL_RenderPresent(r);
        next += frame;
        Uint64 now = SDL_GetPerformanceCounter();
        if (next > now) SDL_Delay((Uint32)((next - now) * 1000 / f));
    }
    SDL_Quit();
    return 0;
}
C
bare=$work/bare
# shellcheck disable=SC2046
if ! cc -O2 -o "$bare" "$work/bare.c" $(pkg-config --cflags --libs sdl2) 2>"$work/cc.log"; then
  echo "idle_compare: the bare SDL program does not build (see below)" >&2
  cat "$work/cc.log" >&2
  bare=""
fi

# shellcheck source=bench/cpu_share.sh
. bench/cpu_share.sh

# host NAME APP_TYPE ECONOMY SCRIPT: starts the host in the background on a fresh data folder;
# sets $host_pid and $host_log.
host() {
  local data=$work/data-$1
  mkdir -p "$data"
  printf '{\n "power_economy_version": %d\n}\n' "$3" >"$data/settings.json"
  host_log=$work/log-$1
  "$java_bin" -Djava.library.path="$build" -jar "$jar" --assets assets --headless --app-type "$2" \
    --writable "$data" --script "$4" --capture-dir "$work" >"$host_log" 2>&1 &
  host_pid=$!
}

cat >"$work/title.txt" <<SCRIPT
dt 0.02
wait 3
say idle-start
idle $seconds
say idle-end
hold
SCRIPT
# The first Play opens the first lesson; its page (the back key) lists #1.8 below the lessons.
cat >"$work/puzzle.txt" <<SCRIPT
dt 0.02
wait 3
tap 360 640 0.1
wait 3
tap 360 640 0.1
wait 1
key back
wait 3
drag 360 200 360 700 0.5
wait 2
tap 519 510 0.1
wait 3
tap 360 640 0.1
wait 2
say idle-start
idle $seconds
say idle-end
hold
SCRIPT
# Frames in real time, each followed by a line; the first line after the start-up's report
# follows the first menu frame.
for i in $(seq 200); do printf 'idle 0.01\nsay frame\n'; done >"$work/start.txt"
echo hold >>"$work/start.txt"

host title 0 1 "$work/title.txt"
title=$(cpu_share "$host_pid" "$host_log" "script: idle-start" "script: idle-end") || exit 1
wait "$host_pid" 2>/dev/null
host slow 1 1 "$work/puzzle.txt"
slow=$(cpu_share "$host_pid" "$host_log" "script: idle-start" "script: idle-end") || exit 1
wait "$host_pid" 2>/dev/null
host normal 1 0 "$work/puzzle.txt"
normal=$(cpu_share "$host_pid" "$host_log" "script: idle-start" "script: idle-end") || exit 1
wait "$host_pid" 2>/dev/null

bare_share() {
  local log=$work/bare-$1.log
  : >"$log"
  "$bare" "$1" "$((seconds + 5))" >"$log" 2>&1 &
  local pid=$!
  # The first second is the start; the share is read over the rest.
  (sleep 1; echo measure-start >>"$log"; sleep "$((seconds - 1))"; echo measure-end >>"$log") &>/dev/null &
  cpu_share "$pid" "$log" "measure-start" "measure-end"
}
bare60=n/a bare10=n/a
if [ -n "$bare" ]; then
  bare60=$(bare_share 60) || bare60=n/a
  bare10=$(bare_share 10) || bare10=n/a
fi

# Cold start: launch to the first menu frame (the first frame after "start-up: OK"), and the
# resident memory at that moment.
start_runs=3 start_best="" rss=""
for i in $(seq "$start_runs"); do
  data=$work/data-start-$i
  mkdir -p "$data"
  log=$work/log-start-$i
  t0=$(date +%s.%N)
  "$java_bin" -Djava.library.path="$build" -jar "$jar" --assets assets --headless --writable "$data" \
    --script "$work/start.txt" --capture-dir "$work" > >(while IFS= read -r line; do
      printf '%s %s\n' "$(date +%s.%N)" "$line"; done >"$log") 2>&1 &
  pid=$!
  until awk '/ start-up: OK$/ { up = 1 } up && / script: frame$/ { found = 1 } END { exit !found }' \
    "$log" 2>/dev/null; do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.002
  done
  kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  sleep 0.2
  t1=$(awk '/ start-up: OK$/ { up = 1 } up && / script: frame$/ { print $1; exit }' "$log")
  [ -n "$t1" ] || continue
  took=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
  if [ -z "$start_best" ] || awk -v a="$took" -v b="$start_best" 'BEGIN { exit !(a < b) }'; then
    start_best=$took
    rss=$(awk -v k="${kb:-0}" 'BEGIN { printf "%.0f", k / 1024 }')
  fi
done

printf 'idle, %s s each (CPU %% of one core), build %s:\n' "$seconds" "$build"
printf '  title page:                          %6s %%\n' "$title"
printf '  puzzle screen, slow loop on:         %6s %%\n' "$slow"
printf '  puzzle screen, slow loop off:        %6s %%\n' "$normal"
printf '  bare SDL, one textured quad, 60 fps: %6s %%\n' "$bare60"
printf '  bare SDL, one textured quad, 10 fps: %6s %%\n' "$bare10"
printf 'cold start to the first menu frame (best of %s): %s s, resident %s MiB\n' \
  "$start_runs" "${start_best:-n/a}" "${rss:-n/a}"
