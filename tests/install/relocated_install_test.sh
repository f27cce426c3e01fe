#!/usr/bin/env bash
# Installs the game into a scratch prefix, moves the prefix, and runs the installed binary from
# an unrelated folder; then the command line's failures: each one line and the right status.
# Usage: relocated_install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
is_png() { [ "$(head -c 4 "$1" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = "89504e47" ]; }

DESTDIR="$scratch/stage" cmake --install "$build" --prefix /opt/tiderunner >/dev/null
mv "$scratch/stage/opt/tiderunner" "$scratch/moved"
bin="$scratch/moved/bin/tiderun"
mkdir "$scratch/cwd"
cd "$scratch/cwd"
export -n DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER 2>/dev/null || true
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER

"$bin" --headless --seconds 60 --verbose --data-dir "$scratch/data" \
  --summary-json "$scratch/summary.json" >"$scratch/out.txt" 2>"$scratch/err.txt" ||
  fail "installed game exited $?: $(tail -3 "$scratch/err.txt")"
grep -q "built at start-up" "$scratch/err.txt" &&
  fail "the installed game built a navigation mesh: $(grep "built at start-up" "$scratch/err.txt")"
grep -q '"game_seconds"' "$scratch/summary.json" || fail "no session summary written"
[ -f "$scratch/data/store.db" ] || fail "no store in the data folder"

"$bin" --version | grep -Eq '^tiderun [0-9]+\.[0-9]+\.[0-9]+ \(commit [^)]+\)$' ||
  fail "--version: $("$bin" --version)"

status() { set +e; "$@" >"$scratch/o.txt" 2>"$scratch/e.txt"; echo $?; set -e; }

# The binary alone, with no content near it: one line naming every place looked at, status 1.
mkdir -p "$scratch/alone/bin"
cp "$bin" "$scratch/alone/bin/"
[ "$(status "$scratch/alone/bin/tiderun" --headless --seconds 1 --data-dir "$scratch/data")" = 1 ] ||
  fail "a binary without content did not exit 1"
grep -qF "looked in $scratch/alone/share/tiderunner/content, $scratch/alone/bin/content, $scratch/cwd/content" \
  "$scratch/e.txt" || fail "the error does not name the places looked at: $(cat "$scratch/e.txt")"
[ "$(wc -l <"$scratch/e.txt")" = 1 ] || fail "more than one line: $(cat "$scratch/e.txt")"

[ "$(status "$bin" --seconds)" = 2 ] || fail "a usage error did not exit 2"
[ "$(status "$bin" --headless --screenshot x.png)" = 2 ] || fail "--headless --screenshot not refused"

# A data folder that exists but takes no files (proc refuses them even to root): 1, before play.
[ "$(status "$bin" --headless --seconds 1 --data-dir /proc/self)" = 1 ] ||
  fail "an unwritable data folder did not exit 1"
grep -q "cannot be written" "$scratch/e.txt" || fail "unwritable folder: $(cat "$scratch/e.txt")"
grep -q "unlocks:" "$scratch/o.txt" && fail "a session was played with an unwritable data folder"

# A screenshot with no display renders off screen, or says why and exits 1: never a session.
# (The GL driver keeps allocations to the end, which a leak-checking build would count.)
rc="$(ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" status "$bin" --screenshot "$scratch/shot.png" \
  --frames 5 --data-dir "$scratch/data")"
grep -q "unlocks:" "$scratch/o.txt" && fail "--screenshot fell back to a headless session"
if [ "$rc" = 0 ]; then
  is_png "$scratch/shot.png" || fail "no PNG written"
else
  [ "$rc" = 1 ] || fail "--screenshot exited $rc"
  grep -q "cannot render the screenshot" "$scratch/e.txt" || fail "no reason: $(cat "$scratch/e.txt")"
fi
echo "installed, moved and played from $scratch/cwd"
