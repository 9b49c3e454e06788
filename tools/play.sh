#!/usr/bin/env bash
# Installs what is missing, builds Gribouk.exe and starts it under Wine.
# With no display it plays on a virtual one, saves a screenshot, says where, and ends the game.
set -u
cd "$(dirname "$0")/.."
root=$(pwd)
bash tools/install-deps.sh || exit 1
echo "Building Gribouk.exe..."
if ! { cmake --preset windows >/dev/null && cmake --build --preset windows --target Gribouk data_folder >/dev/null; }; then
  echo "play: the build failed; run: cmake --build --preset windows" >&2
  exit 1
fi
export GRIBOUK_EXE=$root/build/windows/Gribouk.exe

if [ -n "${DISPLAY:-}" ]; then
  exec packaging/gribouk
fi

# No display: a virtual one, a screenshot, and the game ended.
source tools/virtual-display.sh
start_virtual_display 1024x768x24 || exit 1
export GRIBOUK_WINEPREFIX=$root/build/windows/play-wineprefix

packaging/gribouk &
game_pid=$!
window=""
for _ in $(seq 240); do
  window=$(xdotool search --name '^Gribouk$' 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  sleep 0.5
done
status=0
screenshot=$root/build/gribouk-screenshot.png
if [ -n "$window" ]; then
  sleep 2
  import -window root -crop 520x460+0+0 "$screenshot"
  echo "The game ran on a virtual display; screenshot: $screenshot"
  # Alt+F4, as a player closes it: the game gets WM_CLOSE and ends by itself.
  xdotool windowfocus --sync "$window" key alt+F4 2>/dev/null || true
else
  echo "play: the game window did not appear" >&2
  status=1
fi
for _ in $(seq 20); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.5; done
if kill -0 "$game_pid" 2>/dev/null; then
  echo "play: the game did not close; stopping it" >&2
  kill "$game_pid" 2>/dev/null
fi
WINEPREFIX=$GRIBOUK_WINEPREFIX wineserver -k 2>/dev/null
stop_virtual_display
exit $status
