#!/usr/bin/env bash
# The solver's benchmarks, once each (they are long), results under build/bench/solver/:
#   normal-1s.txt, normal-10s.txt  100 Normal deals, one thread each, 6 deals side by side
#   positions-1s.txt, positions-10s.txt  the same deals at the position budgets that 1 s and 10 s
#                                  make on a quiet core (they repeat at any load)
#   plain-100000.txt, plain-300000.txt  the plain beam the solver is measured against, same deals
#   fou-hints.txt                  100 Crazy Shift deals, hint after hint at 10 ms, to 10,000 moves
#   jsgames.txt                    the 20 js-games positions, 60 s each on every core
#   machine.txt                    the machine and its load before and after
# GRIBOUK_SOLVER_BENCH picks some of them (e.g. "normal jsgames"; "positions" and "plain", about 25
# minutes, are run only when named); GRIBOUK_SOLVER_JSGAMES_SECONDS shortens the js-games run.
set -eu
cd "$(dirname "$0")/.."
out=build/bench/solver
mkdir -p "$out"
which=${GRIBOUK_SOLVER_BENCH:-jsgames normal fou}
jsSeconds=${GRIBOUK_SOLVER_JSGAMES_SECONDS:-60}
cmake --preset native -B build/bench-native >"$out/build.log" 2>&1
cmake --build build/bench-native -j8 --target gribouk-solve solver_benchmark >>"$out/build.log" 2>&1
bench=build/bench-native/tests/bench/solver/solver_benchmark
{
  echo "processors: $(nproc)"
  echo "source: commit $(git rev-parse --short HEAD)$(git diff --quiet HEAD -- solver tests/bench/solver ||
    echo ', with uncommitted changes to what is measured')"
  echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
} >"$out/machine.txt"
for part in $which; do
  case $part in
    normal)
      "$bench" normal 1 100 1 6 1 | tee "$out/normal-1s.txt" | tail -n1
      "$bench" normal 1 100 10 6 1 | tee "$out/normal-10s.txt" | tail -n1
      ;;
    positions)
      "$bench" normal 1 100 0 6 1 3900000 | tee "$out/positions-1s.txt" | tail -n1
      "$bench" normal 1 100 0 6 1 35820000 | tee "$out/positions-10s.txt" | tail -n1
      ;;
    plain)
      for width in 100000 300000; do
        "$bench" plain 1 100 "$width" 6 | tee "$out/plain-$width.txt" | tail -n1
      done
      ;;
    fou)
      "$bench" fou 1 100 0.01 8 10000 | tee "$out/fou-hints.txt" | tail -n1
      ;;
    jsgames)
      build/bench-native/solver/gribouk-solve --grid tests/solver/samegame-jsgames.txt --rules standard \
        --seconds "$jsSeconds" | tee "$out/jsgames.txt" | tail -n1
      ;;
  esac
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)" >>"$out/machine.txt"
