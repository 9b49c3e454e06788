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
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$display_file")"
rm -f "$display_file"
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
  xdotool windowclose "$window" 2>/dev/null || true
else
  echo "play: the game window did not appear" >&2
  status=1
fi
for _ in $(seq 20); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.5; done
kill "$game_pid" 2>/dev/null
WINEPREFIX=$GRIBOUK_WINEPREFIX wineserver -k 2>/dev/null
kill "$xvfb_pid" 2>/dev/null
wait 2>/dev/null
exit $status
