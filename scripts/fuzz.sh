#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (make fuzz) for FUZZ_SECONDS seconds each and prints
# how many inputs each one ran. The seed corpus is the round-trip pages plus the inputs kept in
# tests/fixtures/fuzz/<target>/; what a target adds is kept in <build>/fuzz-corpus/ for the
# next run. Fails when a target crashes, hangs, runs out of memory or breaks one of its
# checks; the input that did it is left in <build>/fuzz-findings/<target>/, to be kept in
# tests/fixtures/fuzz/<target>/ with the fix, where the test suite runs it again.
# With a normal build named as the second argument, it then runs random editing with fresh
# seeds for RANDOM_SECONDS seconds (each seed printed; a failing one is named with the steps
# that led to it) and the long editing runs at full size.
set -uo pipefail

build=${1:-build-fuzz}
normal_build=${2:-}
seconds=${FUZZ_SECONDS:-60}
random_seconds=${RANDOM_SECONDS:-300}
root=$(cd "$(dirname "$0")/.." && pwd)
fixtures=$root/tests/fixtures

shopt -s nullglob
fuzzers=()
for file in "$build"/fuzz/fuzz_*; do
  [ -f "$file" ] && [ -x "$file" ] && fuzzers+=("$file")
done
if [ ${#fuzzers[@]} -eq 0 ]; then
  echo "No fuzz targets in $build/fuzz: build them first (make fuzz)." >&2
  exit 2
fi

failed=0
report=()
for fuzzer in "${fuzzers[@]}"; do
  name=${fuzzer##*/fuzz_}
  corpus=$build/fuzz-corpus/$name
  findings=$build/fuzz-findings/$name
  log=$build/fuzz-logs/$name.log
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  seeds=("$fixtures/roundtrip")
  [ -d "$fixtures/fuzz/$name" ] && seeds+=("$fixtures/fuzz/$name")
  dict=$root/fuzz/$name.dict
  [ -f "$dict" ] || dict=$root/fuzz/markup.dict
  echo "== $name: ${seconds}s"
  # A single input taking over 10 s is a hang; the memory limit catches runaway growth.
  "$fuzzer" "$corpus" "${seeds[@]}" -dict="$dict" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 -artifact_prefix="$findings/" \
    >"$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ $status -eq 0 ]; then
    report+=("$(printf '%-14s clean   %10s executions in %ss' "$name" "${runs:-?}" "$seconds")")
  else
    failed=1
    report+=("$(printf '%-14s FAILED  %10s executions, see %s' "$name" "${runs:-?}" "$log")")
    grep -E '^==== |ERROR: |SUMMARY: |Test unit written' "$log" | head -n 8 | sed 's/^/   /'
  fi
done

# Runs one test program of the normal build with the settings given as NAME=VALUE before its
# own arguments; its log goes to <build>/fuzz-logs/<name>.log.
long_run() {
  local name=$1 program=$2
  shift 2
  local settings=()
  while [ $# -gt 0 ] && [[ $1 == *=* ]]; do settings+=("$1"); shift; done
  local log=$build/fuzz-logs/$name.log
  mkdir -p "$(dirname "$log")"
  echo "== $name"
  if [ ! -x "$normal_build/tests/$program" ]; then
    failed=1
    report+=("$(printf '%-14s FAILED  %s is not built' "$name" "$normal_build/tests/$program")")
    return
  fi
  if env QT_QPA_PLATFORM=offscreen "${settings[@]}" "$normal_build/tests/$program" "$@" >"$log" 2>&1; then
    local summary
    summary=$(grep -E 'random editing: [0-9]+ runs|documents of|characters typed' "$log" | sed -E 's/^[^)]*\) //' | paste -sd ';' -)
    report+=("$(printf '%-14s clean   %s' "$name" "$summary")")
  else
    failed=1
    report+=("$(printf '%-14s FAILED  see %s' "$name" "$log")")
    # A request that got no answer names the requests open around it, and a slow step says
    # which: together they tell a page held up from one that stopped answering.
    grep -E '^FAIL|^   Loc|seed [0-9]+ \(page|run it again|timed out; requests still open|step [0-9]+ took' "$log" \
      | head -n 16 | sed 's/^/   /'
  fi
}

if [ -n "$normal_build" ]; then
  # The random run stops starting runs after its seconds; the one under way then still needs
  # its time, past Qt Test's five minutes per test function.
  long_run random-editing commands_tst_randomediting TESMYR_RANDOM_SECONDS="$random_seconds" \
    QTEST_FUNCTION_TIMEOUT=$(( (random_seconds + 900) * 1000 )) longRun
  long_run long-editing app_tst_longediting TESMYR_LONG_RUN=1
  long_run huge-pages app_tst_hugepages TESMYR_LONG_RUN=1
fi

echo
echo "Fuzzing, ${seconds}s per target; random editing ${random_seconds}s:"
printf '  %s\n' "${report[@]}"
exit $failed
