#!/usr/bin/env bash
# Builds the game alone (no tests, no benchmarks) and its Debian package:
# build-package/package/tiderunner_<version>_<arch>.deb
# Usage: scripts/package.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-package}"
"$root/scripts/setup.sh" "$build" -DTIDE_BUILD_TESTS=OFF -DTIDE_BUILD_BENCH=OFF
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$build/package" >/dev/null
deb="$(ls -t "$build"/package/tiderunner_*.deb | head -n 1)"
echo "package: $deb"
dpkg-deb -f "$deb" Package Version Architecture Depends Installed-Size
