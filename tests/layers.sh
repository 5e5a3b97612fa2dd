#!/usr/bin/env bash
# The folders are layers and their includes run one way: controls/,
# filters/, spelling/ and session/ use nothing of ours; web/ uses controls/,
# filters/, spelling/ and session/; panels/ uses controls/ only, editor/ controls/ and
# spelling/; app/ uses them all. Prints every include
# that runs the wrong way.
set -euo pipefail
cd "$(dirname "$0")/.."
allowed() {
  case "$1" in
    controls|filters|spelling|session) echo "$1" ;;
    web) echo "controls filters spelling session web" ;;
    panels) echo "controls $1" ;;
    editor) echo "controls spelling $1" ;;
    app) echo "controls filters spelling session web panels editor app" ;;
  esac
}
bad=0
for folder in controls filters spelling session web panels editor app; do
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
