#!/usr/bin/env bash
# The tree's rules: includes run one way along the layer table below, SDL and JNI stay in the
# files listed for them, no static initialiser in game/ or kelo/ runs code for its side effects,
# and every C++ file matches .clang-format.
# Usage: scripts/check-tree.sh [root]   (default: this checkout; its tests pass a planted tree)
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

# The layer table: a folder, then the folders of the tree its files may include (a line that
# starts with a space goes on with the row above). A file takes the row of the longest folder
# that holds it; an include of the tree (quoted, or in angle brackets and starting with engine/,
# kelo/ or game/) must start with one of the row's folders. Engine below everything;
# kelo/core/base on the standard library and the dependencies only; kelo/core below kelo/ui;
# kelo/app (the delegate and the JNI exports) above both; kelo below game. Inside game/: the
# logic folders, on kelo/core/base only and in the order data < board < tutorials, below all the
# rest; then data < widgets < screens < board < tutorials < app, each on those below it. A folder
# of game/ missing from the table reaches only the logic folders.
GAME_LOGIC='game/data/logic/ game/board/logic/ game/tutorials/logic/'
LAYERS="
engine                engine/
kelo/core/base        kelo/core/base/
kelo/core             engine/ kelo/core/
kelo/ui               engine/ kelo/core/ kelo/ui/
kelo/app              engine/ kelo/core/ kelo/ui/ kelo/app/
game/data/logic       kelo/core/base/ game/data/logic/
game/board/logic      kelo/core/base/ game/data/logic/ game/board/logic/
game/tutorials/logic  kelo/core/base/ game/data/logic/ game/board/logic/ game/tutorials/logic/
game/data             engine/ kelo/ $GAME_LOGIC game/data/
game/widgets          engine/ kelo/ $GAME_LOGIC game/data/ game/widgets/
game/screens          engine/ kelo/ $GAME_LOGIC game/data/ game/widgets/ game/screens/
game/board            engine/ kelo/ $GAME_LOGIC game/data/ game/widgets/ game/screens/ game/board/
game/tutorials        engine/ kelo/ $GAME_LOGIC game/data/ game/widgets/ game/screens/ game/board/
                      game/tutorials/
game/app              engine/ kelo/ game/
game                  engine/ kelo/ $GAME_LOGIC
"
# System headers that only the engine's dependencies bring: never in kelo/core/base or logic/.
ENGINE_DEPS='SDL|curl/|plist/|fontconfig|jni\.h'

# The only files (or folders, ending in /) that may include SDL: the engine's SDL-bound files,
# and the engine's own tests, which push SDL events.
SDL_FILES='
engine/base/log.cpp
engine/platform/audio_engine.cpp
engine/render/font_library.cpp
engine/render/gl_view.cpp
engine/render/image_io.cpp
engine/render/label.cpp
engine/render/sdl_renderer.cpp
engine/script/input_script.cpp
tests/engine/
'
# The only places that may include <jni.h>: the JNI plumbing, the exports and tests.
JNI_FILES='
kelo/core/native/jni_support.h
kelo/core/native/jni_support.cpp
kelo/app/jni/
tests/
'

status=0
fail() {
  echo "$1"
  [ -n "$2" ] && printf '%s\n' "$2" | sed 's/^/  /'
  status=1
}

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files -co --exclude-standard -- '*.cpp' '*.h' '*.c')
else
  files=$(find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) \
    -print | sed 's#^\./##')
fi

# Every include, checked against the table and the two lists in one pass.
report=$(printf '%s\n' "$files" | grep -v '^$' | xargs -r grep -nHE '^\s*#\s*include\s*[<"]' |
  awk -v layers="$LAYERS" -v sdl_files="$SDL_FILES" -v jni_files="$JNI_FILES" -v deps="$ENGINE_DEPS" '
  function listed(f, list,   n, i, e, items) {
    n = split(list, items, "\n")
    for (i = 1; i <= n; i++) {
      e = items[i]
      if (e == "") continue
      if (e ~ /\/$/ ? index(f, e) == 1 : f == e) return 1
    }
    return 0
  }
  BEGIN {
    # A line that starts with a space goes on with the row above.
    n = split(layers, rows, "\n")
    for (i = 1; i <= n; i++) if (split(rows[i], cols, " ") > 0) {
      if (rows[i] ~ /^ /) {
        allowed[row] = allowed[row] " " rows[i]
      } else {
        row = cols[1]
        allowed[row] = substr(rows[i], length(row) + 1)
      }
      gsub(/^ +| +$/, "", allowed[row])
      gsub(/  +/, " ", allowed[row])
    }
  }
  {
    f = $0; sub(/:.*/, "", f)
    rest = substr($0, length(f) + 2)
    line = rest; sub(/:.*/, "", line)
    text = substr(rest, length(line) + 2)
    if (!match(text, /[<"][^>"]*[>"]/)) next
    inc = substr(text, RSTART, RLENGTH)
    name = substr(inc, 2, length(inc) - 2)
    where = f ":" line ": " inc
    if (inc ~ /^<SDL/ && !listed(f, sdl_files)) print "sdl\t" where
    if (inc == "<jni.h>" && !listed(f, jni_files)) print "jni\t" where
    best = ""
    for (folder in allowed)
      if (index(f, folder "/") == 1 && length(folder) > length(best)) best = folder
    if (best == "") next
    if (inc ~ /^"/ || name ~ /^(engine|kelo|game)\//) {
      k = split(allowed[best], ok, " "); good = 0
      for (i = 1; i <= k; i++) if (index(name, ok[i]) == 1) good = 1
      if (!good) print "layer\t" where " (" best " may include only " allowed[best] ")"
    } else if ((best == "kelo/core/base" || best ~ /\/logic$/) && name ~ ("^(" deps ")")) {
      print "layer\t" where " (" best " needs no engine dependency)"
    }
  }' || true)
against_table=$(awk -F'\t' '$1 == "layer" { print $2 }' <<<"$report")
sdl=$(awk -F'\t' '$1 == "sdl" { print $2 }' <<<"$report")
jni=$(awk -F'\t' '$1 == "jni" { print $2 }' <<<"$report")
[ -n "$against_table" ] && fail "Includes against the layer table:" "$against_table"
[ -n "$sdl" ] && fail "SDL included outside the engine's SDL-bound files:" "$sdl"
[ -n "$jni" ] && fail "<jni.h> included outside the JNI plumbing and exports:" "$jni"

# Static initialisers that run code for its side effects (a hook set when the library loads): in
# game/ and kelo/, a bool or a [[maybe_unused]] variable at namespace scope (its line starts in
# column 0) whose initialiser, up to its ";", holds a call, a lambda or a parenthesised
# expression; constexpr ones cannot have side effects. Hooks are set in game/app/composition.cpp.
static_inits=$(printf '%s\n' "$files" | grep -E '^(game|kelo)/' | xargs -r awk '
  function check(init) {
    init = text
    sub(/^[^=]*=/, "", init)
    if (init ~ /[([]/) print start
    pending = 0
  }
  FNR == 1 { pending = 0 }
  pending {
    text = text " " $0
    if ($0 ~ /;/) check()
    next
  }
  /constexpr/ { next }
  /^(\[\[maybe_unused\]\][ \t]+)?((static|inline|const)[ \t]+)*bool[ \t]+[A-Za-z_][A-Za-z_0-9]*[ \t]*=/ ||
  /^\[\[maybe_unused\]\][^(]*[ \t]=/ {
    start = FILENAME ":" FNR ": " $0
    text = $0
    pending = 1
    if ($0 ~ /;/) check()
  }' || true)
[ -n "$static_inits" ] &&
  fail "Static initialisers with side effects (set the hook in game/app/composition.cpp):" \
    "$static_inits"

if command -v clang-format >/dev/null; then
  unformatted=$(printf '%s\n' "$files" | grep -v '^$' | xargs -r clang-format --dry-run 2>&1 |
    grep -oE '^[^:]+:[0-9]+:[0-9]+: warning' | cut -d: -f1 | sort -u || true)
  [ -n "$unformatted" ] &&
    fail "Files that differ from .clang-format (run clang-format -i on them):" "$unformatted"
else
  fail "clang-format is missing (scripts/setup.sh installs it)" ""
fi

[ $status -eq 0 ] && echo "tree checks: ok"
exit $status
