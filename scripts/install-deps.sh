#!/usr/bin/env bash
# Installs the Debian packages the program, its build and its tests need,
# when any is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-declarative-dev qt6-webengine-dev libqt6sql6-sqlite libqt6webenginecore6-bin
  fonts-liberation2 fonts-urw-base35 fonts-dejavu-core
  libjpeg62-turbo-dev libcups2-dev sqlite3 xvfb xauth xdotool
  cups printer-driver-cups-pdf poppler-utils cups-client cups-bsd tesseract-ocr tesseract-ocr-eng
  desktop-file-utils appstream dpkg-dev file strace x11-apps imagemagick xdg-utils openssl
  libpsl-dev publicsuffix webext-ublock-origin-chromium libxcb1-dev libsodium-dev
  clang libclang-rt-dev # the fuzz targets (tests/fuzz): clang and its libFuzzer
  dbus at-spi2-core python3-pyatspi
  hunspell libhunspell-dev hunspell-en-us qt6-webengine-dev-tools
  bible-kjv bible-kjv-text
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# The phrase lists come out of Debian's e2guardian package, which is not installed.
"$(dirname "$0")/fetch-phrase-lists.sh"
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
