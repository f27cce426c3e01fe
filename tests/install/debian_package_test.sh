#!/usr/bin/env bash
# Builds the Debian package from the build tree, unpacks it into a scratch root and checks its
# name, its files, and that every library the game links is declared as a dependency.
# Usage: debian_package_test.sh BUILD_DIR
set -euo pipefail
build="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
is_png() { [ "$(head -c 4 "$1" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = "89504e47" ]; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.txt" 2>&1 ||
  fail "cpack: $(cat "$scratch/cpack.txt")"
arch="$(dpkg --print-architecture)"
debs=("$scratch"/out/tiderunner_*_"$arch".deb)
[ -f "${debs[0]}" ] || fail "no tiderunner_<version>_$arch.deb in $(ls "$scratch/out")"
deb="${debs[0]}"
[[ "$(basename "$deb")" =~ ^tiderunner_[0-9]+\.[0-9]+\.[0-9]+_${arch}\.deb$ ]] || fail "name $deb"

dpkg-deb -x "$deb" "$scratch/root"
for f in usr/bin/tiderun usr/bin/tiderun-desktop usr/share/tiderunner/content/scene/maps.json \
  usr/share/tiderunner/content/fonts/DejaVuSans.ttf usr/share/applications/tiderunner.desktop \
  usr/share/tiderunner/navmesh/map0.navmesh \
  usr/share/icons/hicolor/256x256/apps/tiderunner.png usr/share/doc/tiderunner/README.md; do
  [ -s "$scratch/root/$f" ] || fail "missing $f"
done
is_png "$scratch/root/usr/share/icons/hicolor/256x256/apps/tiderunner.png" || fail "the icon is not a PNG"
grep -q '^Exec=tiderun$' "$scratch/root/usr/share/applications/tiderunner.desktop" ||
  fail "desktop entry does not start tiderun"

depends="$(dpkg-deb -f "$deb" Depends)"
# (No pipe here may end early: under pipefail a writer killed by SIGPIPE fails the whole line.)
declared() { tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -Fx "$1" >/dev/null; }
declared fonts-dejavu-core || fail "Depends does not name fonts-dejavu-core, whose font the game draws with"
# Each shared library the binary needs comes from a package the control file names.
while read -r lib; do
  path="$(ldconfig -p | awk -v l="$lib" '$1 == l && !found { print $NF; found = 1 }')"
  [ -n "$path" ] || fail "cannot find $lib on this machine"
  # dpkg knows a file by the path its package ships, which the merged /usr may hide.
  pkg=""
  real="$(readlink -f "$path")"
  for p in "$path" "$real" "${real#/usr}" "/usr$path"; do
    owners="$(dpkg -S "$p" 2>/dev/null || true)"
    pkg="${owners%%$'\n'*}"
    pkg="${pkg%%:*}"
    [ -n "$pkg" ] && break
  done
  [ -n "$pkg" ] || fail "no package owns $lib ($path)"
  declared "$pkg" || fail "$lib (package $pkg) is linked but not declared: $depends"
done < <(for program in "$scratch"/root/usr/bin/*; do
  readelf -d "$program" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'
done | sort -u)
# The game itself starts no desktop library: its front end does, when a window opens.
readelf -d "$scratch/root/usr/bin/tiderun" | grep -Eq 'Shared library: \[lib(SDL2|GL|EGL|OpenGL|ssl|crypto)' &&
  fail "tiderun links a desktop or TLS library: $(readelf -d "$scratch/root/usr/bin/tiderun" | grep NEEDED)"
declared libsdl2-2.0-0 || fail "SDL2 not declared: $depends"
declared libgl1-mesa-dri || fail "the GL drivers are not declared: $depends"

"$scratch/root/usr/bin/tiderun" --version >/dev/null || fail "the packaged binary does not start"
echo "$(basename "$deb"): $depends"
