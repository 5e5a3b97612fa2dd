#!/usr/bin/env bash
# Builds every fuzz target with clang into its own build folder and runs
# each briefly from its seed inputs, so that the targets keep building and
# the seeds keep passing. Run by CTest (fuzz_targets); tests/fuzz/run.sh is
# the real fuzzing.
#   tests/fuzz/smoke.sh BUILD_FOLDER [cmake options...]
set -euo pipefail
source="$(cd "$(dirname "$0")/../.." && pwd)"
build="$1"
shift
if ! command -v clang++ >/dev/null; then
  echo "clang++ is missing: scripts/install-deps.sh installs it" >&2
  exit 1
fi
targets=(startpagelist filters phrases bookmarks session family typedaddress personalwords handoff)
cores=$(nproc)
jobs=$(( cores < 4 ? cores : 4 ))
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DORVEXA_FUZZ=ON -DBUILD_TESTING=OFF "$@" >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"
for target in "${targets[@]}"; do
  # New inputs go to a folder of the build, never among the seeds.
  work="$build/smoke-$target"
  rm -rf "$work"
  mkdir -p "$work"
  echo "== fuzz_$target"
  if ! "$build/tests/fuzz/fuzz_$target" "$work" "$source/tests/fuzz/corpus-$target" -runs=3000 -max_total_time=5 \
      -max_len=4096 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$work/" -print_final_stats=1 >"$work.log" 2>&1; then
    tail -n 40 "$work.log"
    echo "fuzz_$target failed; its input is in $work" >&2
    exit 1
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE|^stat::number_of_executed_units' "$work.log" || true
done
