#!/usr/bin/env bash
# Formats the C++ sources with the repository's .clang-format and Debian's clang-format.
# Usage: scripts/format.sh [--check] [FILE...]
#   --check   change nothing; list the files that differ from their formatted text, and exit 1
#             when there is one (2 when clang-format fails)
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

# One clang-format run over all the files (a run a file takes ten times as long); it names each
# file whose formatted text differs. Any other complaint (a file it cannot read) fails too.
status=0
report="$(clang-format --dry-run --style=file "${files[@]}" 2>&1)" || status=$?
if ((status != 0)); then
  echo "$report" >&2
  exit 2
fi
mapfile -t differ < <(printf '%s\n' "$report" |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
((${#differ[@]} == 0)) && exit 0
printf '%s\n' "${differ[@]}"
exit 1
