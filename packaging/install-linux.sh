#!/usr/bin/env bash
# Installs Gribouk for the current user under ~/.local: the game, its launcher, a menu entry and an icon.
#   packaging/install-linux.sh [BUILD_DIR]     (default: build/windows)
#   packaging/install-linux.sh --uninstall     (with the Wine prefix the launcher made; the settings
#                                              and scores stay in ~/.local/share/gribouk)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
prefix=${PREFIX:-$HOME/.local}
lib=$prefix/lib/gribouk
apps=$prefix/share/applications
icons=$prefix/share/icons/hicolor/256x256/apps

data_home=${XDG_DATA_HOME:-$HOME/.local/share}/gribouk

if [ "${1:-}" = "--uninstall" ]; then
  rm -rf "$lib"
  rm -f "$prefix/bin/gribouk" "$apps/gribouk.desktop" "$icons/gribouk.png"
  # The launcher's own Wine prefix goes too (some 700 MB); Reglages.cfg and SCORES.sco beside it stay.
  rm -rf "$data_home/wine"
  echo "Gribouk removed; your settings and scores stay in $data_home"
  exit 0
fi

# A path as one argument of a menu entry's Exec= line: in double quotes, with ", `, $ and \
# escaped; then, as every string value of the file, each backslash doubled; % written %%.
exec_argument() {
  local text=$1
  text=${text//\\/\\\\}
  text=${text//\"/\\\"}
  text=${text//\`/\\\`}
  text=${text//\$/\\\$}
  text="\"$text\""
  text=${text//\\/\\\\}
  text=${text//%/%%}
  printf '%s' "$text"
}

build=${1:-$here/../build/windows}
for needed in "$build/Gribouk.exe" "$build/Data/fond.bmp" "$build/generated/gribouk.png"; do
  [ -f "$needed" ] || { echo "install: $needed is missing; build first (cmake --build --preset windows)" >&2; exit 1; }
done

mkdir -p "$lib" "$prefix/bin" "$apps" "$icons"
rm -rf "$lib/Data"
cp "$build/Gribouk.exe" "$lib/"
cp -r "$build/Data" "$lib/Data"
install -m 755 "$here/gribouk" "$prefix/bin/gribouk"
exec_line="Exec=$(exec_argument "$prefix/bin/gribouk")"
while IFS= read -r line; do
  [ "$line" = "Exec=gribouk" ] && line=$exec_line
  printf '%s\n' "$line"
done <"$here/gribouk.desktop" >"$apps/gribouk.desktop"
cp "$build/generated/gribouk.png" "$icons/gribouk.png"
echo "Gribouk installed: run 'gribouk' (in $prefix/bin) or pick it from the Games menu."
