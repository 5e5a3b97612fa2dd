#!/usr/bin/env bash
# Builds the fuzz target for the start page list reader with clang and
# libFuzzer into build-fuzz/ and runs it for a fixed time (default 600 s),
# starting from the seed inputs in tests/fuzz/corpus. Not run by CI.
#   tests/fuzz/run.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-600}"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DORVEXA_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz --target fuzz_startpagelist
work="build-fuzz/fuzz-corpus"
mkdir -p "$work"
# Inputs up to 64 KiB: long lines and many lines, far beyond a real list's
# few of each.
exec build-fuzz/tests/fuzz/fuzz_startpagelist "$work" tests/fuzz/corpus \
  -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
