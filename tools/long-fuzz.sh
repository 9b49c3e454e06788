#!/usr/bin/env bash
# A long fuzzing run of both file loaders, not part of CI:
#   tools/long-fuzz.sh [RUNS] [WORKERS]       defaults: 10000000 executions each, 12 workers
# Builds the fuzz preset in build/long-fuzz, then gives each fuzzer RUNS executions in all,
# shared out over WORKERS parallel jobs that start from the committed seeds and add to one
# corpus per fuzzer under build/long-fuzz/runs/. Any finding stops its job and is kept there
# as crash-*, leak-*, timeout-* or oom-*, beside the run's output in fuzz.log. Prints the
# executions, speed, coverage and findings of each fuzzer; exits non-zero on any finding.
set -eu
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:-10000000}
workers=${2:-12}
build=$root/build/long-fuzz
out=$build/runs

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target settings_fuzzer scores_fuzzer >/dev/null

# Each save flushes to the disk: a memory file system keeps the runs fast.
scratch=$out/scratch
[ -d /dev/shm ] && scratch=/dev/shm/gribouk-long-fuzz.$$
mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT

status=0
per_job=$(( (runs + workers - 1) / workers ))
for file in settings scores; do
  work=$out/$file
  log=$work/fuzz.log
  mkdir -p "$work/corpus"
  echo "=== $file: $workers jobs of $per_job executions ==="
  start=$(date +%s)
  # -jobs runs each job as its own process and copies each job's output to ours at its end.
  # The fuzzers change their current folder at start: every path given is absolute.
  TMPDIR=$scratch "$build/tests/fuzz/${file}_fuzzer" \
      -runs="$per_job" -jobs="$workers" -workers="$workers" -print_final_stats=1 \
      -artifact_prefix="$work/" "$work/corpus" "$root/tests/fuzz/seeds/$file" >"$log" 2>&1 || status=1
  seconds=$(( $(date +%s) - start ))
  total=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | awk '{s += $1} END {print s + 0}')
  coverage=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' "$log" | sort -n | tail -n1)
  peak=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | sort -n | tail -n1)
  findings=$(find "$work" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  echo "$file: $total executions in ${seconds} s ($(( total / (seconds > 0 ? seconds : 1) ))/s)," \
       "coverage ${coverage:-?} edges, corpus $(ls "$work/corpus" | wc -l) inputs," \
       "peak RSS ${peak:-?} MB per job, $findings findings"
  [ "$findings" -eq 0 ] || status=1
  [ "$total" -ge "$runs" ] || { echo "$file: fewer executions than asked"; status=1; }
done
exit $status
