#!/usr/bin/env bash
# Prints start-up time, CPU and wake-ups at rest and memory figures of the
# browser beside a bare Qt window and a minimal Qt WebEngine browser, on a
# virtual display. Arguments: starts for the start-up times (9), runs for the
# figures at rest (5).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh >/dev/null
. scripts/env.sh
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
# Benchmarks stay on this machine: newer lists of sites are asked of a port
# here where nothing answers.
export ORVEXA_SITE_LIST_SOURCES="${ORVEXA_SITE_LIST_SOURCES:-http://127.0.0.1:9/}"
b=build
xvfb-run -a -s "-screen 0 1024x768x24" \
  "$b/bench/bench_startup" "$b/orvexa" "$b/bench/bench_barewindow" "$b/bench/bench_barewindow_text" \
  "$b/bench/bench_barewindow_linked" \
  "$b/bench/bench_minibrowser" "$b/bench/bench_barewindow_blink" "${1:-9}" "${2:-5}"
