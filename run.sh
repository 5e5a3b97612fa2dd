#!/usr/bin/env bash
# Installs what is missing, builds, prepares the data folder and starts the browser.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
tools/prepare-data.sh
. scripts/env.sh
exec build/orvexa "$@"
