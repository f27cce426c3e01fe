#!/usr/bin/env bash
# Fails when a file includes a header from a layer above its own.
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
status=0
check() {  # folder, forbidden include prefixes...
  local folder="$1"; shift
  [ -d "$root/$folder" ] || return 0
  for bad in "$@"; do
    if grep -rn --include='*.h' --include='*.cpp' "#include \"$bad/" "$root/$folder"; then
      echo "layer violation: $folder must not include $bad/"
      status=1
    fi
  done
}
check engine sdk game platform app
check sdk game platform app
check game platform app
check platform game app
exit $status
