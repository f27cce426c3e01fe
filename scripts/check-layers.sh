#!/usr/bin/env bash
# Fails when a file includes a header from a layer it may not use, in any spelling: "x/..." or
# <x/...>, "# include", any file ending. Includes name a layer from the top (no "../" paths), so
# a relative path cannot reach another layer either. The include roots of the build are the
# first guard; this one also catches what they cannot see (relative paths, unbuilt files).
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
status=0
exts=(--include='*.h' --include='*.hh' --include='*.hpp' --include='*.hxx' --include='*.inl'
      --include='*.ipp' --include='*.tpp' --include='*.c' --include='*.cc' --include='*.cpp'
      --include='*.cxx')
inc='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
check() {  # folder, layers it must not include...
  local folder="$1"; shift
  [ -d "$root/$folder" ] || return 0
  for bad in "$@"; do
    if grep -rnE "${exts[@]}" "${inc}(\./)*${bad}/" "$root/$folder"; then
      echo "layer violation: $folder must not include $bad/"
      status=1
    fi
  done
}
check engine sdk game platform app
check sdk game platform app
check game platform app
check platform sdk game app
for folder in engine sdk game platform app; do
  [ -d "$root/$folder" ] || continue
  if grep -rnE "${exts[@]}" "${inc}([^\">]*/)?\.\./" "$root/$folder"; then
    echo "layer violation: $folder includes by a relative path; name the layer: \"engine/...\""
    status=1
  fi
done
exit $status
