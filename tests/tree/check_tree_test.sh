#!/usr/bin/env bash
# The tree check on small planted trees: a clean tree with every allowed kind of include passes;
# each include against the layer table, each SDL or JNI include outside its list and a
# misformatted file fails, naming the file.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A clean tree: one file per layer, each including what its row allows.
base=$work/base
mkdir -p "$base/scripts"
cp "$source_dir/scripts/check-tree.sh" "$base/scripts/"
cp "$source_dir/.clang-format" "$base/"
plant() {  # plant <tree> <path> <include lines...>
  local tree=$1 path=$2
  shift 2
  mkdir -p "$(dirname "$tree/$path")"
  { printf '%s\n' "$@"; printf '\nint %s() { return 0; }\n' "f$RANDOM"; } >"$tree/$path"
}
plant "$base" engine/render/label.cpp '#include <SDL_ttf.h>' '' '#include "engine/base/ref.h"'
plant "$base" kelo/core/base/value.cpp '#include <sqlite3.h>' '' '#include "kelo/core/base/utils.h"'
plant "$base" kelo/core/native/jni_support.cpp '#include <jni.h>' '' '#include "engine/base/ref.h"'
plant "$base" kelo/ui/button.cpp '#include "engine/base/ref.h"' '#include "kelo/core/preferences.h"'
plant "$base" kelo/app/jni/gl_view.cpp '#include <jni.h>' '' '#include "kelo/ui/direct_touch.h"'
plant "$base" game/board/logic/history.cpp '#include "game/data/logic/puzzle.h"' \
  '#include "kelo/core/base/value.h"'
plant "$base" game/screens/menu.cpp '#include "engine/base/ref.h"' '#include "game/board/field.h"' \
  '#include "kelo/app/app_delegate.h"'
plant "$base" tests/engine/view_test.cpp '#include <SDL.h>' '#include <jni.h>'
(cd "$base" && git init -q && git add -A && git ls-files | grep -E '\.(cpp|h)$' | xargs clang-format -i &&
  git add -A)

failures=0
if ! out=$("$base/scripts/check-tree.sh" 2>&1); then
  echo "FAILED: the clean tree does not pass:"
  echo "$out"
  failures=$((failures + 1))
fi

# name | file planted | its contents | the part of the report that must name it
cases='
kelo/core includes kelo/ui|kelo/core/app.cpp|#include "kelo/ui/node.h"|layer table
kelo/core/base includes the engine|kelo/core/base/x.cpp|#include "engine/base/ref.h"|layer table
kelo/core/base includes kelo/core|kelo/core/base/x.cpp|#include "kelo/core/resources.h"|layer table
kelo/core/base includes SDL|kelo/core/base/x.cpp|#include <SDL.h>|layer table
kelo/core/base includes curl|kelo/core/base/x.cpp|#include <curl/curl.h>|layer table
the engine includes kelo|engine/scene/node.cpp|#include "kelo/core/base/logger.h"|layer table
kelo/ui includes game|kelo/ui/x.cpp|#include "game/data/levels.h"|layer table
kelo/ui includes kelo/app|kelo/ui/x.cpp|#include "kelo/app/app_delegate.h"|layer table
a logic folder includes the engine|game/board/logic/x.cpp|#include "engine/base/ref.h"|layer table
a logic folder includes kelo/ui|game/tutorials/logic/x.cpp|#include "kelo/ui/node.h"|layer table
a logic folder includes kelo/core|game/data/logic/x.cpp|#include "kelo/core/preferences.h"|layer table
a logic folder includes engine-bound game code|game/board/logic/x.cpp|#include "game/board/field.h"|layer table
a logic folder includes the engine in angle brackets|game/board/logic/x.cpp|#include <engine/base/director.h>|layer table
kelo/core includes kelo/ui in angle brackets|kelo/core/x.cpp|#include <kelo/ui/node.h>|layer table
a logic folder includes JNI|game/board/logic/x.cpp|#include <jni.h>|layer table
a game screen includes SDL|game/screens/x.cpp|#include <SDL.h>|SDL included
an engine file off the SDL list includes SDL|engine/render/sprite.cpp|#include <SDL_log.h>|SDL included
the toolkit includes JNI|kelo/ui/x.cpp|#include <jni.h>|<jni.h> included
a tool includes SDL|tools/x/x.cpp|#include <SDL.h>|SDL included
a misformatted file|kelo/core/y.cpp|int  f( ){return 1;}|.clang-format
'
while IFS='|' read -r name path contents heading; do
  [ -z "$name" ] && continue
  tree=$work/case
  rm -rf "$tree"
  cp -r "$base" "$tree"
  mkdir -p "$(dirname "$tree/$path")"
  printf '%b\n' "$contents" >"$tree/$path"
  (cd "$tree" && git add -A)
  if out=$("$tree/scripts/check-tree.sh" 2>&1); then
    echo "FAILED: $name: the check passed"
    failures=$((failures + 1))
  elif ! grep -A20 -F "$heading" <<<"$out" | grep -qF "  $path"; then
    echo "FAILED: $name: the report does not name $path under \"$heading\":"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
done <<<"$cases"

[ "$failures" -eq 0 ] && echo "all cases passed"
exit "$failures"
