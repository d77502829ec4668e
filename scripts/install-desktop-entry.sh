#!/bin/sh
# Adds Larkmoor Native to the desktop's application menu for this user: writes
# larkmoor-native.desktop and its icon under the user's data folder
# ($XDG_DATA_HOME, else ~/.local/share), pointing at this folder with absolute
# paths. Run it again after moving the folder.
#
#   ./install-desktop-entry.sh            add (or update) the entry
#   ./install-desktop-entry.sh --remove   take it away again
set -eu

here="$(cd "$(dirname "$0")" && pwd)"
data="${XDG_DATA_HOME:-${HOME:?HOME is not set}/.local/share}"
entry="$data/applications/larkmoor-native.desktop"
icon="$data/icons/hicolor/256x256/apps/larkmoor-native.png"

refresh_menus() {
  # Desktops notice the change by themselves; these only speed it up.
  command -v update-desktop-database >/dev/null 2>&1 && update-desktop-database -q "$data/applications" || true
  command -v gtk-update-icon-cache >/dev/null 2>&1 && gtk-update-icon-cache -q -t "$data/icons/hicolor" || true
}

if [ "${1:-}" = "--remove" ]; then
  rm -f "$entry" "$icon"
  refresh_menus
  echo "Removed Larkmoor Native from the application menu."
  exit 0
fi
if [ $# -gt 0 ]; then
  echo "usage: $0 [--remove]" >&2
  exit 2
fi
[ -x "$here/LarkmoorNative" ] || { echo "$here/LarkmoorNative is missing: run this from the unpacked folder" >&2; exit 1; }

# How a desktop entry's Exec key quotes a program: the path in double quotes
# with ", `, $ and \ escaped by a backslash, % doubled; then the escaping of
# every string value, which doubles each backslash again.
quoted_exec() {
  printf '"%s"' "$(printf '%s' "$1" | sed -e 's/[\\"`$]/\\&/g' -e 's/%/%%/g')" | sed -e 's/\\/\\\\/g'
}
# A value of a string key: backslashes doubled, no line breaks.
plain_value() { printf '%s' "$1" | sed -e 's/\\/\\\\/g' | tr '\n\r' '  '; }

mkdir -p "$(dirname "$entry")" "$(dirname "$icon")"
cp "$here/larkmoor-native.png" "$icon.new" && mv -f "$icon.new" "$icon"
tmp="$entry.new"
{
  echo "[Desktop Entry]"
  echo "Type=Application"
  echo "Name=Larkmoor Native"
  echo "Comment=Set up, configure and start Larkmoor Native"
  printf 'Exec=%s\n' "$(quoted_exec "$here/LarkmoorNative")"  # printf: sh's echo reads backslashes
  printf 'Path=%s\n' "$(plain_value "$here")"
  echo "Icon=larkmoor-native"
  echo "Terminal=false"
  echo "Categories=Game;"
} >"$tmp"
mv -f "$tmp" "$entry"
refresh_menus
echo "Added Larkmoor Native to the application menu ($entry)."
