#!/usr/bin/env bash
# Formats the C++ sources with the repository's .clang-format and Debian's clang-format.
# Usage: scripts/format.sh [--check] [FILE...]
#   --check   change nothing; list the files that differ from their formatted text, and exit 1
#             when there is one
#   FILE...   only these files (default: every tracked .h/.hpp/.inl/.cpp/.cc file)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

check=0
files=()
while (($#)); do
  case "$1" in
    --check) check=1; shift ;;
    -h|--help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "format.sh: unknown option $1" >&2; exit 2 ;;
    *) files+=("$1"); shift ;;
  esac
done

if ! command -v clang-format >/dev/null; then
  echo "format.sh: installing clang-format"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends clang-format
fi

if ((${#files[@]} == 0)); then
  mapfile -t files < <(git ls-files '*.h' '*.hpp' '*.inl' '*.cpp' '*.cc')
fi

if ((check == 0)); then
  clang-format -i --style=file "${files[@]}"
  exit 0
fi

differ=0
for f in "${files[@]}"; do
  if ! clang-format --style=file --assume-filename="$f" <"$f" | cmp -s - "$f"; then
    echo "$f"
    differ=1
  fi
done
exit "$differ"
