#!/usr/bin/env bash
# The tree check on small planted trees: a clean tree with every allowed kind of include passes;
# each include against the layer table, each SDL or JNI include outside its list, each static
# initialiser with side effects in game/ or kelo/ and a misformatted file fails, naming the file.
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
plant "$base" game/data/logic/puzzle.cpp '#include "game/data/logic/level.h"'
plant "$base" game/tutorials/logic/lessons.cpp '#include "game/board/logic/hints.h"' \
  '#include "game/data/logic/puzzle.h"'
plant "$base" game/data/saves.cpp '#include "game/board/logic/history.h"' '#include <kelo/core/rest_db.h>'
plant "$base" game/widgets/num.cpp '#include "game/data/textures.h"' \
  '#include "game/tutorials/logic/timeline.h"'
plant "$base" game/screens/menu.cpp '#include "engine/base/ref.h"' '#include "game/widgets/lesson.h"' \
  '#include "kelo/app/app_delegate.h"'
plant "$base" game/board/field.cpp '#include "game/screens/dialogs.h"' '#include <game/data/saves.h>'
plant "$base" game/tutorials/tutorial_color.cpp '#include "game/board/field.h"' \
  '#include "game/widgets/tutorial_scene.h"'
plant "$base" game/app/composition.cpp '#include "game/tutorials/tutorial_versions.h"' \
  '#include "game/board/game_layout.h"'
# Namespace-scope constants and statics that run no code of their own.
plant "$base" game/data/preferences.cpp 'namespace {' 'const bool FLUSH = true;' \
  'constexpr bool WIDE = (2 > 1);' 'static bool g_open = false;' '}  // namespace'
plant "$base" kelo/core/base/utils.cpp 'namespace {' 'const int LIMIT = 3;' \
  'bool g_seeded = false;' '}  // namespace'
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
the catalogue logic includes the board logic|game/data/logic/x.cpp|#include "game/board/logic/hints.h"|layer table
the board logic includes the lesson logic|game/board/logic/x.cpp|#include "game/tutorials/logic/lessons.h"|layer table
the data include the widgets|game/data/x.cpp|#include "game/widgets/num.h"|layer table
the widgets include the screens|game/widgets/x.cpp|#include "game/screens/dialogs.h"|layer table
the screens include the board|game/screens/x.cpp|#include "game/board/field.h"|layer table
the screens include the lessons|game/screens/x.cpp|#include "game/tutorials/tutorial_color.h"|layer table
the board includes the lessons|game/board/x.cpp|#include "game/tutorials/tutorial_color.h"|layer table
the board includes the composition in angle brackets|game/board/x.cpp|#include <game/app/composition.h>|layer table
the lessons include the app|game/tutorials/x.cpp|#include "game/app/app_delegate.h"|layer table
a folder of game missing from the table includes the data|game/extra/x.cpp|#include "game/data/saves.h"|layer table
a hook set by a lambda at load|game/screens/x.cpp|namespace {\nconst bool installed = [] {\n    Layouts::set_menu_factory({});\n    return true;\n}();\n}|Static initialisers
a hook set by a comma expression at load|game/data/x.cpp|[[maybe_unused]] const bool g_hook = (add_hook(on_load), true);|Static initialisers
a comma expression on the next line|game/screens/x.cpp|namespace {\n[[maybe_unused]] const bool g_root =\n    (set_root(make), true);\n}|Static initialisers
a static bool from a call|kelo/core/base/x.cpp|static bool g_seeded = (seed(), true);|Static initialisers
a bool from an install function|kelo/ui/x.cpp|const bool g_done = install_defaults();|Static initialisers
an unused variable from a call|game/board/x.cpp|[[maybe_unused]] const int g_registered = register_board();|Static initialisers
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
  # Only the lines listed under the heading, up to the next heading.
  elif ! awk -v h="$heading" '/^[^ ]/ { on = index($0, h) > 0; next } on' <<<"$out" |
    grep -qF "  $path"; then
    echo "FAILED: $name: the report does not name $path under \"$heading\":"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
done <<<"$cases"

[ "$failures" -eq 0 ] && echo "all cases passed"
exit "$failures"
