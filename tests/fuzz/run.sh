#!/usr/bin/env bash
# Builds a fuzz target with clang and libFuzzer into build-fuzz/ and runs it
# for a fixed time (default 600 s), starting from its seed inputs in
# tests/fuzz/corpus (start page list), tests/fuzz/corpus-filters or
# tests/fuzz/corpus-phrases. Not run by CI.
#   tests/fuzz/run.sh [seconds] [startpagelist|filters|phrases]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-600}"
target="${2:-startpagelist}"
seeds=tests/fuzz/corpus
[ "$target" = filters ] && seeds=tests/fuzz/corpus-filters
[ "$target" = phrases ] && seeds=tests/fuzz/corpus-phrases
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DORVEXA_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz --target "fuzz_$target"
work="build-fuzz/fuzz-corpus-$target"
mkdir -p "$work"
# Inputs up to 64 KiB: long lines and many lines, far beyond a real list's
# few of each.
exec "build-fuzz/tests/fuzz/fuzz_$target" "$work" "$seeds" \
  -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
