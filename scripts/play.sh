#!/usr/bin/env bash
# Sets up, builds and runs the game (a window when there is a display, headless otherwise).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" "$root/build"
exec "$root/build/app/tiderun" --content "$root/content" "$@"
