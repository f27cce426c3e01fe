#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing) and configures + builds.
# Usage: scripts/setup.sh [build-dir] [extra cmake args...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
shift || true

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev librecast-dev nlohmann-json3-dev libsqlite3-dev libgl-dev
  libopengl-dev libgles-dev libegl-dev libglm-dev libstb-dev
  libgl1-mesa-dri fonts-dejavu-core xvfb xauth
  libcpp-httplib-dev clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang-format
  dpkg-dev file
  libjs-chart.js chromium
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${TIDE_BUILD_TYPE:-Release}" "$@" >/dev/null
cmake --build "$build" -j"$jobs"
