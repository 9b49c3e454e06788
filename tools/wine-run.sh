#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest:
#   wine-run.sh PREFIX PROGRAM.exe [ARGS...]   run it and return its exit code
#   wine-run.sh PREFIX --prepare               only make the prefix
# The prefix lives in the build tree; Wine stays quiet and asks for no Mono or Gecko.
# Without a DISPLAY it starts its own Xvfb and stops it, by PID, when done; such runs take
# turns, since Wine's processes in one prefix share one display.
set -u
prefix=$1
shift

export WINEPREFIX=$prefix
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

source "$(dirname "$0")/virtual-display.sh"
cleanup() {
  if [ -n "$virtual_display_pid" ]; then
    wineserver -w >/dev/null 2>&1
    stop_virtual_display
  fi
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  mkdir -p "$(dirname "$prefix")"
  exec 8>"$prefix.display-lock"
  flock 8
  start_virtual_display
fi

# Wine wants a HOME that belongs to the user running it.
if [ ! -O "${HOME:-/nonexistent}" ]; then
  export HOME="$prefix.home"
  mkdir -p "$HOME"
fi

# Make the prefix once; parallel callers wait for the first.
mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [ ! -f "$prefix/.gribouk-ready" ]; then
    wineboot -i >/dev/null 2>&1
    wineserver -w
    touch "$prefix/.gribouk-ready"
  fi
) 9>"$prefix.lock"

if [ "${1:-}" = "--prepare" ]; then
  exit 0
fi

wine "$@"
