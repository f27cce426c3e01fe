#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, in build-fuzz/) and runs each on its corpus.
# Usage: scripts/fuzz.sh [--seconds N] [--only NAME] [--jobs N]
#   --seconds N   time per target (default 10); new inputs go to build-fuzz/corpus/NAME, the
#                 committed seeds in fuzz/seeds/NAME are only read
#   --only NAME   one target (mediation native remote level placement scene layout adprofile
#                 pets pet_records stored_value store_file http)
#   --jobs N      parallel compile jobs for the build (default: every processor)
# A crash or a broken invariant stops with status 1 and leaves the input in build-fuzz/crashes/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
seconds=10
only=""
jobs="$(nproc 2>/dev/null || echo 2)"
while (($#)); do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    *) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
targets=(mediation native remote level placement scene layout adprofile pets pet_records stored_value store_file http)
[ -n "$only" ] && targets=("$only")

CC="${CC:-clang}" CXX="${CXX:-clang++}" cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DTIDE_BUILD_FUZZ=ON -DTIDE_BUILD_TESTS=OFF -DTIDE_BUILD_BENCH=OFF -DTIDE_BUILD_DESKTOP=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target fuzz_all

mkdir -p "$build/crashes"
status=0
passed=0
failed=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  log="$build/fuzz-$t.log"
  # detect_leaks=0: the readers build nothing that outlives an input; leak checks only slow it.
  if ASAN_OPTIONS=detect_leaks=0 "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len=65536 \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/crashes/$t-" \
    -dict="$root/fuzz/dict/$t.dict" "$corpus" "$root/fuzz/seeds/$t" >"$log" 2>&1; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
    echo "fuzz $t: ${runs:-?} executions in ${seconds} s, no finding"
    passed=$((passed + 1))
  else
    echo "fuzz $t: FINDING (see $log and $build/crashes/)" >&2
    tail -n 30 "$log" >&2
    status=1
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
exit "$status"
