#!/usr/bin/env bash
# Runs a test under Wine for CTest, on a desktop of its own: a Wine prefix no other run uses
# meanwhile and an Xvfb of its own, so that tests side by side share no windows, focus or cursor.
#   wine-run.sh TEMPLATE PROGRAM.exe [ARGS...]        run it under Wine and return its exit code
#   wine-run.sh TEMPLATE --command COMMAND [ARGS...]  run a host command (a test driver) with
#                                                     WINEPREFIX and DISPLAY set for it
#   wine-run.sh TEMPLATE --fresh --command ...        the same in a new copy of the template,
#                                                     removed afterwards
#   wine-run.sh TEMPLATE --prepare                    only make the template
# TEMPLATE is a prefix made once by wineboot and never run in. A run takes the first copy of it
# that no other run holds (TEMPLATE.desktops/N, kept for the next runs), or makes one.
# Wine stays quiet and asks for no Mono or Gecko.
set -u

# Wine's loader sits at a fixed address, and Debian's Wine has no preloader to keep the
# memory it needs free: the kernel, which places the heap anywhere in 1 GB above the loader,
# now and then puts it on the page that Wine maps at 0x7ffe0000, and the program ends at
# once ("failed to map the shared user data"). Without address randomization the heap
# follows the loader. Everything the test starts inherits it.
no_randomization=$((0x40000))
if [ $((0x$(cat /proc/self/personality) & no_randomization)) -eq 0 ] && setarch "$(uname -m)" -R true 2>/dev/null; then
  exec setarch "$(uname -m)" -R bash "$0" "$@"
fi

template=$(realpath -m "$1")
shift

export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Wine wants a HOME that belongs to the user running it.
use_home_of() {
  if [ ! -O "${HOME:-/nonexistent}" ]; then
    export HOME="$1.home"
    mkdir -p "$HOME"
  fi
}

# Make the template once; parallel callers wait for the first. A newer Wine would update each
# copy in place, writing through the files they share: the template and its copies are made anew.
mkdir -p "$(dirname "$template")"
(
  flock 9
  version=$(wine --version 2>/dev/null)
  if [ "$(cat "$template/.gribouk-ready" 2>/dev/null)" != "$version" ]; then
    rm -rf "$template" "$template.desktops"
    export WINEPREFIX=$template
    use_home_of "$template"
    wineboot -i >/dev/null 2>&1
    wineserver -w
    echo "$version" >"$template/.gribouk-ready"
  fi
) 9>"$template.lock"

if [ "${1:-}" = "--prepare" ]; then
  exit 0
fi

# A copy costs a second: every file but the program files of system32, which Wine only reads
# and which are linked instead (they are most of the 700 MB).
copy_template() {
  local copy=$1
  rm -rf "$copy" "$copy.partial"
  mkdir -p "$copy.partial"
  tar -C "$template" --exclude=./drive_c/windows/system32 -cf - . | tar -C "$copy.partial" -xf - &&
    cp -al "$template/drive_c/windows/system32" "$copy.partial/drive_c/windows/" &&
    mv "$copy.partial" "$copy"
}

fresh=""
if [ "${1:-}" = "--fresh" ]; then
  shift
  fresh=$(mktemp -d "$template.fresh.XXXXXX")
  copy_template "$fresh/prefix" || exit 1
  prefix=$fresh/prefix
else
  # The lock on fd 8 holds the copy until this script ends.
  desktops=$template.desktops
  mkdir -p "$desktops"
  number=0
  while :; do
    exec 8>"$desktops/$number.lock"
    flock -n 8 && break
    number=$((number + 1))
  done
  prefix=$desktops/$number
  [ -d "$prefix" ] || copy_template "$prefix" || exit 1
fi
export WINEPREFIX=$prefix
use_home_of "$prefix"

source "$(dirname "$0")/virtual-display.sh"
cleanup() {
  # No Wine process of this prefix outlives the run; the desktop is the next run's.
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  stop_virtual_display
  [ -z "$fresh" ] || rm -rf "$fresh"
}
trap cleanup EXIT
start_virtual_display || exit 1

started=$(date +%s%N)
if [ "${1:-}" = "--command" ]; then
  shift
  "$@"
else
  # Wine's own errors, so that a program it fails to run says why.
  WINEDEBUG=-all,err+all wine "$@"
fi
status=$?
elapsed=$((($(date +%s%N) - started) / 1000000))
# Wine prints nothing of a crash: its code at least (the low byte of the exception code).
if [ "$status" -ne 0 ]; then
  echo "wine-run.sh: $(basename "$1") ended with status $status after $elapsed ms in $prefix on $DISPLAY" >&2
  if [ -s "$virtual_display_log" ]; then
    # Less the two lines for each display number it found taken.
    echo "wine-run.sh: Xvfb said:" >&2
    grep -v -e 'SocketCreateListener() failed' -e 'server already running' "$virtual_display_log" |
      tail -n 20 >&2
  fi
fi
exit "$status"
