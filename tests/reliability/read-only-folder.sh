#!/usr/bin/env bash
# Runs a command with GRIBOUK_READ_ONLY_DIR naming, as Wine sees it, a folder that holds the
# game's two files and that nobody may write, root included:
#   read-only-folder.sh DIR COMMAND [ARGS...]
# Root ignores permission bits: as root the folder is a memory file system mounted read-only,
# or failing that a folder made immutable. When neither is allowed the folder stays writable
# and the test says it skipped.
set -u
dir=$1
shift

release() {
  if mountpoint -q "$dir" 2>/dev/null; then umount "$dir"; fi
  chattr -i "$dir" "$dir"/* 2>/dev/null
  chmod -R u+w "$dir" 2>/dev/null
  rm -rf "$dir"
}

write_files() {
  printf '1 1 1 Lea' >"$dir/Reglages.cfg"
  printf 'Ann 50 Bob 40 Cid 30 Dan 20 Eve 10 Fay 5 Gus 4 Hal 3 Ivy 2 Joe 1 ' >"$dir/SCORES.sco"
}

release
mkdir -p "$dir"
if [ "$(id -u)" -ne 0 ]; then
  write_files
  chmod a-w "$dir" "$dir"/*
elif mount -t tmpfs -o size=64k tmpfs "$dir" 2>/dev/null; then
  write_files
  mount -o remount,ro "$dir"
else
  write_files
  chattr +i "$dir"/* "$dir" 2>/dev/null
fi

GRIBOUK_READ_ONLY_DIR="Z:$(printf '%s' "$dir" | tr / '\\')" "$@"
status=$?
release
exit $status
