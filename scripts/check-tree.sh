#!/usr/bin/env bash
# Fails when code outside engine/ includes SDL, or an engine-free folder includes the engine.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
sdl=$(grep -rlE '#\s*include\s*[<"]SDL' --include='*.h' --include='*.cpp' kelo game tools host 2>/dev/null || true)
if [ -n "$sdl" ]; then
  echo "SDL included outside engine/:"; echo "$sdl"; status=1
fi
pure=$(grep -rlE '#\s*include\s*[<"](engine/|kelo/ui/|SDL|jni\.h)' --include='*.h' --include='*.cpp' \
  kelo/core/base game/data/logic game/board/logic game/tutorials/logic 2>/dev/null || true)
if [ -n "$pure" ]; then
  echo "Engine-free folders that include the engine, the toolkit or JNI:"; echo "$pure"; status=1
fi
nonpure=$(grep -rlE '#\s*include\s*"(kelo/core/[a-z_]+\.h|kelo/ui/|game/(data|board|tutorials)/[a-z_]+\.h|game/screens/)' \
  --include='*.h' --include='*.cpp' kelo/core/base game/data/logic game/board/logic game/tutorials/logic 2>/dev/null || true)
if [ -n "$nonpure" ]; then
  echo "Engine-free folders that include engine-bound code:"; echo "$nonpure"; status=1
fi
if command -v clang-format >/dev/null; then
  unformatted=$(git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run 2>&1 | grep -oE '^[^:]+:[0-9]+:[0-9]+: warning' | cut -d: -f1 | sort -u || true)
  if [ -n "$unformatted" ]; then
    echo "Files that differ from .clang-format (run clang-format -i on them):"; echo "$unformatted"; status=1
  fi
fi
[ $status -eq 0 ] && echo "tree checks: ok"
exit $status
