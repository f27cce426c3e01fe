#!/usr/bin/env bash
# Checks the formatting, then sets up, builds and runs the whole test suite; with --sanitize also
# under address + undefined sanitizers, with --fuzz also every fuzz target for a few seconds, with
# --web also the WebAssembly build's suites under Node and its page in headless Chromium.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sanitize=0
fuzz=0
web=0
for a in "$@"; do
  [ "$a" = "--sanitize" ] && sanitize=1
  [ "$a" = "--fuzz" ] && fuzz=1
  [ "$a" = "--web" ] && web=1
done
jobs="$(nproc 2>/dev/null || echo 2)"

# Formatting first: it takes a second, and a tree that is not formatted fails before the build.
if ! unformatted="$("$root/scripts/format.sh" --check)"; then
  [ -n "$unformatted" ] && {
    echo "test: these files differ from their clang-format text (scripts/format.sh FILE... formats them):"
    printf '%s\n' "$unformatted" | sed 's/^/  /'
  } >&2
  exit 1
fi

"$root/scripts/setup.sh" "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"

if ((sanitize)); then
  TIDE_BUILD_TYPE=Debug "$root/scripts/setup.sh" "$root/build-asan" -DTIDE_SANITIZE=ON -DTIDE_BUILD_BENCH=OFF
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs"
fi

# Every fuzz target built with clang and run briefly on its corpus (scripts/fuzz.sh for longer).
if ((fuzz)); then
  "$root/scripts/fuzz.sh" --seconds "${TIDE_FUZZ_SECONDS:-8}"
fi

# The browser build on the native build's baked navigation meshes (scripts/web.sh).
if ((web)); then
  "$root/scripts/web.sh" --test
fi
