#!/usr/bin/env bash
# Shows that a file including a layer it may not use fails: the layer check refuses every
# spelling and file ending, and the compiler, given a layer's include roots only, does not find
# the header of a layer above it.
#   layer-probe.sh <check-layers.sh> <c++ compiler> <flags folder: engine.flags sdk.flags platform.flags>
set -uo pipefail
check="$1" cxx="$2" flags="$3"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A tree holding one file: <folder>/<file> with <line>.
tree() {
  rm -rf "$tmp/tree" && mkdir -p "$tmp/tree/$(dirname "$1")"
  printf '%s\n' "$2" >"$tmp/tree/$1"
}
refused() {  # file, include line
  tree "$1" "$2"
  if "$check" "$tmp/tree" >/dev/null; then fail "layer check let through $1: $2"; fi
}
accepted() {
  tree "$1" "$2"
  "$check" "$tmp/tree" >/dev/null || fail "layer check refused $1: $2"
}

for ext in h hpp inl cpp cc; do
  refused "engine/core/Probe.$ext" '#include "game/gameplay/Levels.h"'
  refused "engine/core/Probe.$ext" '#include <game/gameplay/Levels.h>'
  refused "engine/core/Probe.$ext" '# include "game/gameplay/Levels.h"'
  refused "engine/core/Probe.$ext" '  #  include	<game/gameplay/Levels.h>'
  refused "engine/core/Probe.$ext" '#include "../../game/gameplay/Levels.h"'
  refused "engine/core/Probe.$ext" '#include "./game/gameplay/Levels.h"'
done
refused engine/core/Probe.cpp '#include "sdk/ads/AdPresenter.h"'
refused engine/core/Probe.cpp '#include "platform/headless/HeadlessHost.h"'
refused engine/core/Probe.cpp '#include "app/GameApp.h"'
refused sdk/ads/Probe.h '#include <game/gameplay/Levels.h>'
refused game/gameplay/Probe.cpp '#include "platform/desktop/DesktopHost.h"'
refused game/gameplay/Probe.cpp '#include "app/GameApp.h"'
refused platform/desktop/Probe.cpp '#include "sdk/ads/AdPresenter.h"'
refused platform/desktop/Probe.cpp '#include "game/gameplay/Levels.h"'
refused game/ui/Probe.cpp '#include "../gameplay/Levels.h"'
accepted engine/core/Probe.cpp '#include "engine/util/TextFile.h"'
accepted game/gameplay/Probe.cpp '#include "sdk/ads/AdPresenter.h"'
accepted platform/desktop/Probe.cpp '#include "engine/util/TextFile.h"'
accepted app/Probe.cpp '#include "game/gameplay/Levels.h"'
accepted engine/core/Probe.cpp '// #include "game/gameplay/Levels.h" in a comment'

# The compiler, with a layer's include roots: the header of a layer above is not found.
compiles() {  # layer, file, text
  mkdir -p "$tmp/src/$(dirname "$2")"
  printf '%s\n' "$3" >"$tmp/src/$2"
  printf '#include "%s"\n' "$(basename "$2")" >"$tmp/src/$(dirname "$2")/unit.cpp"
  "$cxx" -std=c++20 -fsyntax-only "@$flags/$1.flags" "$tmp/src/$(dirname "$2")/unit.cpp" \
    >"$tmp/out" 2>&1
}
not_found() {  # layer, file, text, header
  if compiles "$1" "$2" "$3"; then
    fail "$1 compiled $2: $3"
  elif ! grep -q "$4.*No such file" "$tmp/out"; then
    fail "$1 did not compile $2 for another reason:"
    cat "$tmp/out"
  fi
  rm -rf "$tmp/src"
}
compiles engine engine/core/Probe.h '#include "engine/util/TextFile.h"' ||
  { fail "an engine header does not compile with the engine's roots:"; cat "$tmp/out"; }
for ext in h hpp inl; do
  not_found engine "engine/core/Probe.$ext" '#include "game/gameplay/Levels.h"' game/gameplay/Levels.h
  not_found engine "engine/core/Probe.$ext" '#include <game/gameplay/Levels.h>' game/gameplay/Levels.h
  not_found engine "engine/core/Probe.$ext" '# include "game/gameplay/Levels.h"' game/gameplay/Levels.h
done
not_found engine engine/core/Probe.h '#include "sdk/ads/AdPresenter.h"' sdk/ads/AdPresenter.h
not_found sdk sdk/ads/Probe.h '#include "game/gameplay/Levels.h"' game/gameplay/Levels.h
not_found platform platform/desktop/Probe.h '#include "sdk/ads/AdPresenter.h"' sdk/ads/AdPresenter.h
not_found platform platform/desktop/Probe.h '#include "game/gameplay/Levels.h"' game/gameplay/Levels.h

[ "$failures" -eq 0 ] && echo "every probe refused"
exit $((failures > 0))
