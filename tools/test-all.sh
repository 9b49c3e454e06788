#!/usr/bin/env bash
# Installs what is missing, builds every preset and runs every test:
# the core natively, under the sanitizers and under Wine, the Windows program under Wine,
# the fuzzers for a bounded time, and the page in headless Chromium. Exits non-zero on any failure.
set -u
cd "$(dirname "$0")/.."
bash tools/install-deps.sh || exit 1

# One virtual display for the whole run, unless one is given.
source tools/virtual-display.sh
[ -z "${DISPLAY:-}" ] && start_virtual_display
trap stop_virtual_display EXIT

presets=(native native-sanitize windows fuzz web)
[ $# -gt 0 ] && presets=("$@")

status=0
total_passed=0
total_failed=0
for preset in "${presets[@]}"; do
  echo "=== $preset ==="
  log=$(mktemp)
  if cmake --preset "$preset" >"$log" 2>&1 && cmake --build --preset "$preset" >>"$log" 2>&1; then
    ctest --preset "$preset" 2>&1 | tee "$log"
    [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
    summary=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n1)
    if [ -n "$summary" ]; then
      failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
      all=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$summary")
      total_passed=$((total_passed + all - failed))
      total_failed=$((total_failed + failed))
    else
      status=1
    fi
  else
    tail -n 60 "$log"
    echo "$preset: the build failed"
    status=1
  fi
  rm -f "$log"
done

echo
echo "Every preset: $total_passed passed, $total_failed failed"
exit $status
