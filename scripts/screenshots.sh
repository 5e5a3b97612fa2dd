#!/usr/bin/env bash
# Makes the README's screenshots from the real program on a virtual display:
# browser mode on the first shipped start page, then word processor mode
# with a line typed, made bold and set in 18 point. Needs a build (scripts/build.sh).
#   scripts/screenshots.sh [OUTDIR]      (default: docs/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshots}")
mkdir -p "$out"

# A new user's data folder, whose start page list holds the welcome page only.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.local/share/orvexa"
printf 'qrc:/pages/welcome.html\r\n' > "$home/.local/share/orvexa/urls.txt"
HOME="$home" tools/prepare-data.sh >/dev/null

export HOME="$home" XDG_RUNTIME_DIR="$home" OUT="$out"
unset QT_QPA_PLATFORM
. scripts/env.sh
xvfb-run -a -s "-screen 0 800x600x24" bash -euo pipefail -c '
  build/orvexa >"$HOME/orvexa.log" 2>&1 &
  program=$!
  trap "kill $program 2>/dev/null || true" EXIT
  title="Orvexa'"'"'s Christian Webbrowser"
  window=$(timeout 60 xdotool search --sync --onlyvisible --name "^$title version1\$" | head -n 1)
  # The welcome message comes up at once; OK closes it.
  box=$(timeout 60 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
  sleep 1
  xdotool windowfocus --sync "$box" key Return
  # The splash ends five seconds after start; then the page shows.
  sleep 8
  xwd -silent -id "$window" | convert xwd:- "$OUT/browser.png"

  click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.5; }
  click 270 398       # Launch WordProcessor
  click 300 200       # into the document
  xdotool type --delay 20 "The LORD is my shepherd; I shall not want."
  xdotool key ctrl+a
  click 172 24        # B
  click 575 24        # 18
  click 300 300       # below the line: the selection ends
  sleep 1
  xwd -silent -id "$window" | convert xwd:- "$OUT/wordprocessor.png"
'
echo "Screenshots in $out"
