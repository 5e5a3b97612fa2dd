#!/usr/bin/env bash
# Takes the weighted phrase lists out of Debian's e2guardian package, without
# installing or running it: apt-get download (checked against the signed
# archive like any package) and dpkg-deb -x, into the cache folder the build
# reads them from. Once there, they are kept.
set -euo pipefail
cache="${ORVEXA_PHRASE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvexa}/e2guardian"
[ -f "$cache/version" ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# apt's download user must be able to write there.
chmod 0755 "$work"
cd "$work"
if ! apt-get download -q e2guardian >/dev/null 2>&1; then
  "${sudo[@]}" apt-get update -q >/dev/null
  apt-get download -q e2guardian >/dev/null
fi
deb=$(ls e2guardian_*.deb)
dpkg-deb -x "$deb" root
[ -d root/etc/e2guardian/lists/phraselists ] || { echo "$deb holds no phrase lists" >&2; exit 1; }
mkdir -p "$(dirname "$cache")"
rm -rf "$cache.new"
mkdir "$cache.new"
cp -r root/etc/e2guardian/lists/phraselists "$cache.new/"
dpkg-deb -f "$deb" Version >"$cache.new/version"
rm -rf "$cache"
mv "$cache.new" "$cache"
echo "Phrase lists of e2guardian $(cat "$cache/version") in $cache"
