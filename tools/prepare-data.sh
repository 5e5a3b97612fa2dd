#!/usr/bin/env bash
# Creates the per-user data folder with a default start page list and an
# address book of 92 empty rows, where they are missing. Existing files are
# never touched.
set -euo pipefail

dir="${XDG_DATA_HOME:-$HOME/.local/share}/orvexa"
mkdir -p "$dir"

# The default start pages are shipped inside the program, so a new user sees
# a real page even without a network. Lines end in CR LF.
if [ ! -e "$dir/urls.txt" ]; then
  tmp=$(mktemp "$dir/.urls.XXXXXX")
  printf 'qrc:/pages/welcome.html\r\nqrc:/pages/psalm23.html\r\nqrc:/pages/john316.html\r\n' > "$tmp"
  mv -n "$tmp" "$dir/urls.txt"
  rm -f "$tmp"
fi

if [ ! -e "$dir/db1.sqlite" ]; then
  tmp=$(mktemp "$dir/.db1.XXXXXX")
  rm -f "$tmp"
  { cat "$(dirname "$0")/book.sql"; cat <<'SQL'; } | sqlite3 "$tmp"
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 92)
INSERT INTO book ("Name", "Address", "Telephone#", "Email Address", "Website Address")
SELECT '', '', '', '', '' FROM n;
SQL
  # Only now, complete, does it take the name the program opens.
  mv -n "$tmp" "$dir/db1.sqlite"
  rm -f "$tmp"
fi
echo "Data folder: $dir"
