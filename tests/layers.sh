#!/usr/bin/env bash
# The folders are layers and their includes run one way: base/, filters/,
# spelling/, session/, family/, phrases/ and places/ use nothing of ours; controls/ uses base/;
# updates/ uses base/, filters/ and family/; web/ uses base/, controls/,
# filters/, spelling/, session/, family/, phrases/, places/ and updates/; panels/ uses
# base/, controls/ and places/, editor/ base/, controls/ and spelling/; app/ uses
# them all. Prints every include that runs the wrong way.
set -euo pipefail
cd "$(dirname "$0")/.."
allowed() {
  case "$1" in
    base|filters|spelling|session|family|phrases|places) echo "$1" ;;
    controls) echo "base $1" ;;
    updates) echo "base filters family $1" ;;
    web) echo "base controls filters spelling session family phrases places updates web" ;;
    panels) echo "base controls places $1" ;;
    editor) echo "base controls spelling $1" ;;
    app) echo "base controls filters spelling session family phrases places updates web panels editor app" ;;
  esac
}
bad=0
for folder in base controls filters spelling session family phrases places updates web panels editor app; do
  ok=$(allowed "$folder")
  while IFS=: read -r file _ target; do
    layer=${target%%/*}
    if ! grep -qw -- "$layer" <<<"$ok"; then
      echo "$file includes $target"
      bad=1
    fi
  done < <(grep -rHo -E '#include "[a-z]+/[^"]+"' "$folder" | sed -E 's/#include "([^"]+)"/\1/' | awk -F: '{print $1 ":" NR ":" $2}')
done
exit $bad
