#!/usr/bin/env bash
# Installs what is missing, builds every preset and runs every test:
# the core natively, under the sanitizers and under Wine, the Windows program under Wine,
# the fuzzers for a bounded time, the page in headless Chromium, and gribouk-server against SQLite
# and a PostgreSQL cluster of its own. Exits non-zero on any failure.
# The presets build and test side by side, each into logs of its own; each preset's CTest
# output is shown whole, in the order the presets are given, once that preset is done.
# The Wine tests start displays of their own (tools/wine-run.sh): none is needed here.
set -u
cd "$(dirname "$0")/.."
bash tools/install-deps.sh || exit 1

presets=(native native-sanitize windows fuzz web server)
[ $# -gt 0 ] && presets=("$@")

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# Configures, builds and tests one preset: the build's output in $logs/PRESET.build, CTest's
# in $logs/PRESET.ctest (only once the build has passed). Returns CTest's status.
run_preset() {
  local preset=$1 prepared=0 status priority=10
  cmake --preset "$preset" >"$logs/$preset.build" 2>&1 || return 1
  if [ "$preset" = windows ]; then
    # The Wine prefix that the tests copy is made while the build runs.
    bash tools/wine-run.sh build/windows/wineprefix --prepare >>"$logs/$preset.build" 2>&1 &
    prepared=$!
    # Its tests take longest: the other builds give way to its build.
    priority=0
  fi
  nice -n "$priority" cmake --build --preset "$preset" >>"$logs/$preset.build" 2>&1
  status=$?
  [ "$prepared" -eq 0 ] || wait "$prepared" || status=1
  [ "$status" -eq 0 ] || return 1
  ctest --preset "$preset" >"$logs/$preset.ctest" 2>&1
}

declare -A pids
for preset in "${presets[@]}"; do
  run_preset "$preset" &
  pids[$preset]=$!
done

status=0
total_passed=0
total_failed=0
unbuilt=""
for preset in "${presets[@]}"; do
  wait "${pids[$preset]}" || status=1
  echo "=== $preset ==="
  if [ ! -f "$logs/$preset.ctest" ]; then
    tail -n 60 "$logs/$preset.build"
    echo "$preset: the build failed"
    unbuilt="$unbuilt $preset"
    status=1
    continue
  fi
  cat "$logs/$preset.ctest"
  summary=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$logs/$preset.ctest" | tail -n1)
  if [ -n "$summary" ]; then
    failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
    all=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$summary")
    total_passed=$((total_passed + all - failed))
    total_failed=$((total_failed + failed))
  else
    status=1
  fi
done

echo
# A preset that did not build ran no test: the line must not read as every test passing.
if [ -n "$unbuilt" ]; then
  echo "Not every preset was tested: the build of$unbuilt failed ($total_passed passed, $total_failed failed in the others)"
else
  echo "Every preset: $total_passed passed, $total_failed failed"
fi
exit $status
