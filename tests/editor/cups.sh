#!/usr/bin/env bash
# Sets up (start) or takes down (stop) a real print service for the printing
# tests: CUPS with a cups-pdf queue as the default printer. It writes
# "ok QUEUE" or "skip REASON" to the state file named by $1's neighbour, so
# that the tests skip with the reason where CUPS cannot be started.
set -u
action=$1
state=$2
queue=OrvexaTestPDF
pidfile="$state.cupsd-pid"

skip() { echo "skip $*" > "$state"; echo "CUPS not available: $*"; exit 0; }

case "$action" in
start)
  command -v cupsd >/dev/null 2>&1 || skip "cupsd is not installed (Debian package cups)"
  command -v lpadmin >/dev/null 2>&1 || skip "lpadmin is not installed"
  [ -e /usr/lib/cups/backend/cups-pdf ] || skip "the cups-pdf backend is not installed (printer-driver-cups-pdf)"
  command -v pdftotext >/dev/null 2>&1 || skip "pdftotext is not installed (poppler-utils)"
  command -v tesseract >/dev/null 2>&1 || skip "tesseract is not installed (tesseract-ocr)"
  rm -f "$pidfile"
  if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
    [ "$(id -u)" -eq 0 ] || skip "no print scheduler runs and only root can start one"
    /usr/sbin/cupsd -f >/dev/null 2>&1 &
    echo $! > "$pidfile"
    for _ in $(seq 1 100); do
      lpstat -r 2>/dev/null | grep -q 'is running' && break
      sleep 0.1
    done
    lpstat -r 2>/dev/null | grep -q 'is running' || skip "cupsd did not start"
  fi
  ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
  lpadmin -p "$queue" -E -v cups-pdf:/ -P "$ppd" -o pdftops-renderer-default=pdftocairo 2>/dev/null \
    || skip "the test queue could not be made (lpadmin)"
  lpadmin -d "$queue" || skip "the test queue could not be made the default"
  echo "ok $queue" > "$state"
  echo "CUPS test queue $queue is the default printer"
  ;;
stop)
  lpadmin -x "$queue" 2>/dev/null
  if [ -s "$pidfile" ]; then
    kill "$(cat "$pidfile")" 2>/dev/null
    rm -f "$pidfile"
  fi
  rm -f "$state"
  ;;
esac
exit 0
