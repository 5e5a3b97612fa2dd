# Sourced by the scripts. Chromium refuses to run sandboxed as root, so only
# then is the web engine's sandbox switched off; the program never does it.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
