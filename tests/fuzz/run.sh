#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer into build-fuzz/ and runs
# them for a fixed time each (default 600 s), starting from their seed
# inputs in tests/fuzz/corpus-NAME/, each with parallel workers (FUZZ_JOBS,
# default 8 or half the machine's cores, whichever is fewer). Inputs found
# go into build-fuzz/fuzz-corpus-NAME/, a fault's input into
# build-fuzz/artifacts-NAME/. FUZZ_RUNS=N ends each target after N
# executions instead, if that comes first. Not run by CI (smoke.sh is,
# briefly).
#   tests/fuzz/run.sh [seconds] [target]
# Targets: startpagelist filters phrases bookmarks session family
# typedaddress personalwords handoff; none given: all of them, in turn.
set -euo pipefail
cd "$(dirname "$0")/../.."
all=(startpagelist filters phrases bookmarks session family typedaddress personalwords handoff)
seconds="${1:-600}"
targets=("${all[@]}")
[ $# -ge 2 ] && targets=("$2")
cores=$(nproc)
jobs="${FUZZ_JOBS:-$(( cores / 2 < 8 ? (cores / 2 > 0 ? cores / 2 : 1) : 8 ))}"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DORVEXA_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target "${targets[@]/#/fuzz_}"
status=0
for target in "${targets[@]}"; do
  work="build-fuzz/fuzz-corpus-$target"
  artifacts="build-fuzz/artifacts-$target/"
  mkdir -p "$work" "$artifacts"
  # Inputs up to 64 KiB: long lines and many lines, far beyond a real
  # file's few of each.
  max_len=65536
  echo "== fuzz_$target: $seconds s, $jobs workers"
  "build-fuzz/tests/fuzz/fuzz_$target" "$work" "tests/fuzz/corpus-$target" -fork="$jobs" \
    -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts" -print_final_stats=1 ${FUZZ_RUNS:+-runs="$FUZZ_RUNS"} || status=1
done
exit $status
