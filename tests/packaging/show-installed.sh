#!/usr/bin/env bash
# Run under xvfb-run by the package test: starts an installed launcher under
# strace, which records every file the program and its helper processes
# open or run, and waits until the window is on screen and the web engine
# has started; then ends the program.
#   show-installed.sh LAUNCHER TRACE
set -u
launcher=$1 trace=$2
title="Orvexa's Christian Webbrowser version1"

strace -f -z -qq -e trace=open,openat,execve -e signal=none -o "$trace" -- "$launcher" &
tracer=$!

window=$(timeout 180 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1)
status=0
if [ -z "$window" ]; then
  echo "the window did not show" >&2
  status=1
else
  echo "window shown"
  # The engine starts once the window is on screen; its renderers are
  # forked from the zygote process, which is the last thing it runs. The
  # start page loads in the seconds after that.
  for _ in $(seq 360); do
    grep -q 'execve(".*QtWebEngineProcess".*--type=zygote' "$trace" && break
    sleep 0.5
  done
  if grep -q 'execve(".*QtWebEngineProcess".*--type=zygote' "$trace"; then
    echo "web engine started"
    sleep 10
    if ! xdotool search --name "^${title}\$" >/dev/null; then
      echo "the window went away" >&2
      status=1
    fi
  else
    echo "the web engine did not start" >&2
    status=1
  fi
fi

# End the program and, should any be left, the processes it started; all
# of them are in the trace.
program=$(awk '/execve\(".*\/libexec\/orvexa\/orvexa"/ { print $1; exit }' "$trace")
[ -n "$program" ] && kill -TERM "$program" 2>/dev/null
for _ in $(seq 120); do
  kill -0 "$tracer" 2>/dev/null || break
  sleep 0.5
done
if kill -0 "$tracer" 2>/dev/null; then
  for pid in $(awk '{ print $1 }' "$trace" | sort -u); do
    kill -KILL "$pid" 2>/dev/null
  done
  kill -KILL "$tracer" 2>/dev/null
fi
wait "$tracer" 2>/dev/null
exit $status
