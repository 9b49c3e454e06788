#!/usr/bin/env bash
# Builds what the benchmarks need and runs them all, writing the results under build/bench/:
#   machine.txt               the machine, and its load before and after
#   rules.txt, rules.json     the game rules on the host (Google Benchmark)
#   wine-runs.csv             each start-up and click of Gribouk.exe and of Wine's Minesweeper
#   wine-summary.txt          their medians and ratios
#   paint-times.csv, .png     per-paint times of the main window's paint, under Wine
#   paint-summary.txt         their medians
#   paint-benchmark.txt       the paint benchmark's medians, with and without the background
# Under Wine everything runs on a display of its own (Xvfb, no window manager) and a Wine
# prefix of its own, both stopped at the end. GRIBOUK_BENCH_ROUNDS sets the number of
# interleaved rounds (21 unless given), GRIBOUK_BENCH_PAINTS the number of timed paints
# of each form (3000 unless given).
set -eu
cd "$(dirname "$0")/.."
root=$PWD
bash tools/install-deps.sh

out=$root/build/bench
rounds=${GRIBOUK_BENCH_ROUNDS:-21}
paints=${GRIBOUK_BENCH_PAINTS:-3000}
quiet_ms=300
mkdir -p "$out"
# Build steps log to build/bench/build.log and show its end when they fail.
quietly() {
  "$@" >>"$out/build.log" 2>&1 || { tail -n 40 "$out/build.log"; echo "failed: $*"; exit 1; }
}
: >"$out/build.log"
{
  echo "processors: $(nproc)"
  grep -m1 'model name' /proc/cpuinfo | sed 's/.*: /cpu: /'
  echo "system: Debian $(cat /etc/debian_version), Linux $(uname -r), $(wine --version)"
  measured="rules storage shell dialogs resources assets cmake CMakeLists.txt tests/bench tools/bench-*"
  echo "source: commit $(git rev-parse --short HEAD)$(git diff --quiet HEAD -- $measured ||
    echo ', with uncommitted changes to what is measured')"
  echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
} >"$out/machine.txt"

echo "=== rules (host) ==="
quietly cmake --preset native -B build/bench-native
quietly cmake --build build/bench-native --target rules_benchmark
build/bench-native/tests/bench/rules/rules_benchmark \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$out/rules.json" --benchmark_out_format=json | tee "$out/rules.txt"

echo "=== Windows build ==="
quietly cmake --preset windows -B build/bench-windows
quietly cmake --build build/bench-windows --target Gribouk paint_benchmark bench_paint_times data_folder
quietly gcc -O2 -Wall -Wextra -o "$out/bench-xpaint" tools/bench-xpaint.c -lXdamage -lXtst -lXext -lX11

# A display and a Wine prefix of our own; the Wine server stays up between runs, so that
# each run times the program and not the start of Wine.
source tools/virtual-display.sh
export WINEPREFIX=$out/wineprefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export HOME=$out/home
mkdir -p "$HOME"
cleanup() {
  if [ -n "$virtual_display_pid" ]; then
    wineserver -k 2>/dev/null || true
    stop_virtual_display
  fi
}
trap cleanup EXIT
start_virtual_display || exit 1
# A server left by an earlier run keeps serving; -p then only fails to start another.
wineserver -p 2>/dev/null || true
wineboot -i >/dev/null 2>&1

# Gribouk starts in an empty folder: no settings or scores file, the defaults.
gribouk_exe=$root/build/bench-windows/Gribouk.exe
run_dir=$out/run
# Where each program is clicked, in pixels of its X window (the client area under the menu
# bar): a board cell in the middle of Gribouk's board, a cell in the middle of the minefield.
gribouk_click=(115 185)
winemine_click=(77 123)

measure() {
  local program=$1
  rm -rf "$run_dir" && mkdir -p "$run_dir"
  if [ "$program" = Gribouk ]; then
    (cd "$run_dir" && "$out/bench-xpaint" "$quiet_ms" "${gribouk_click[@]}" -- wine "$gribouk_exe")
  else
    (cd "$run_dir" && "$out/bench-xpaint" "$quiet_ms" "${winemine_click[@]}" -- wine winemine)
  fi
}

echo "=== start-up and click under Wine: $rounds rounds ==="
# One round of each first, not counted: the first runs fill Wine's caches.
measure Gribouk >/dev/null
measure winemine >/dev/null
runs=$out/wine-runs.csv
echo "round,program,startup_ms,click_ms" >"$runs"
for round in $(seq "$rounds"); do
  # Alternate which goes first, so that neither always runs right after the other.
  if [ $((round % 2)) -eq 1 ]; then order=(Gribouk winemine); else order=(winemine Gribouk); fi
  for program in "${order[@]}"; do
    line=$(measure "$program")
    startup=$(sed -E 's/.*startup_ms=([0-9.]+).*/\1/' <<<"$line")
    click=$(sed -E 's/.*click_ms=([0-9.]+).*/\1/' <<<"$line")
    echo "$round,$program,$startup,$click" | tee -a "$runs"
  done
done

median() {  # of the numbers on standard input, one a line
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
runs_of() {  # column $2 of the runs of program $1
  awk -F, -v program="$1" -v column="$2" 'NR > 1 && $2 == program { print $column }' "$runs"
}
g_start=$(runs_of Gribouk 3 | median); w_start=$(runs_of winemine 3 | median)
g_click=$(runs_of Gribouk 4 | median); w_click=$(runs_of winemine 4 | median)
{
  echo "rounds: $rounds (interleaved), quiet period: $quiet_ms ms"
  echo "start-up to the end of the first paint, median ms: Gribouk $g_start, winemine $w_start," \
    "ratio $(awk -v a="$g_start" -v b="$w_start" 'BEGIN { printf "%.3f", a / b }') (target at most 0.7)"
  echo "click to the end of its paint, median ms: Gribouk $g_click, winemine $w_click," \
    "ratio $(awk -v a="$g_click" -v b="$w_click" 'BEGIN { printf "%.3f", a / b }') (target at most 0.8)"
} | tee "$out/wine-summary.txt"

echo "=== paint benchmark under Wine ==="
(cd "$out" && wine "$root/build/bench-windows/paint_benchmark.exe" 300) | tee "$out/paint-benchmark.txt"

echo "=== $paints paints of each form under Wine, one by one ==="
(cd "$out" && wine "$root/build/bench-windows/bench_paint_times.exe" "$paints" paint-times.csv)
every_cell=$(awk -F, 'NR > 1 { print $2 }' "$out/paint-times.csv" | median)
ours=$(awk -F, 'NR > 1 { print $3 }' "$out/paint-times.csv" | median)
echo "paint after a click, median ms over $paints paints: loading every cell $every_cell, ours $ours" |
  tee "$out/paint-summary.txt"
gnuplot <<EOF
set terminal pngcairo size 900,500 font "DejaVu Sans,10"
set output "$out/paint-times.png"
set datafile separator ","
set title "One paint of the main window after a board click, Gribouk.exe under Wine on Xvfb"
set xlabel "paint"
set ylabel "time of the paint (ms, log scale)"
set logscale y
set grid
set key top right
plot "$out/paint-times.csv" using 1:2 skip 1 with points pt 7 ps 0.3 \
       title "every picture loaded from its file at every cell (157 loads)", \
     "" using 1:3 skip 1 with points pt 7 ps 0.3 title "ours: each picture kept while its file stays as read, drawn from memory"
EOF
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)" >>"$out/machine.txt"
cat "$out/machine.txt"
echo "results in $out"
