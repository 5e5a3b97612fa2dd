#!/usr/bin/env bash
# Prints the memory and the processor time at rest of the browser with 1, 10
# and 20 tabs of one local page, and the time from Ctrl+Tab to the next
# tab's first paint, on a virtual display: a still page, then one whose
# script changes a line every second.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh >/dev/null
. scripts/env.sh
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
# Benchmarks stay on this machine: newer lists of sites are asked of a port
# here where nothing answers.
export ORVEXA_SITE_LIST_SOURCES="${ORVEXA_SITE_LIST_SOURCES:-http://127.0.0.1:9/}"
xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_tabs
echo
xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_tabs clock
