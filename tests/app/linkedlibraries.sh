#!/usr/bin/env bash
# The program loads the web engine only as a module, after its first paint:
# neither the program nor any library it links needs the web engine's
# libraries (or Qt Quick, which the engine draws through).
set -euo pipefail
program=$1
found=$(ldd "$program" | grep -E -i 'libQt6(WebEngine|Quick|Qml)' || true)
if [ -n "$found" ]; then
  echo "$program loads at start:"
  echo "$found"
  exit 1
fi
echo "$program links no web engine library"
