#!/usr/bin/env bash
# Runs the built test suite (build/debug) in shuffled order, so that a test
# that depends on the order of tests fails:
#  1. every case in its own process, in random order (ctest --schedule-random);
#  2. every test binary whole, all its cases in one process in random order
#     (--gtest_shuffle), the binaries in random order side by side: state a
#     case leaves behind in the process (hooks, current folder, file table,
#     clock, environment) shows up here.
# A failing binary's output is printed with the seed that repeats its order:
#   build/debug/tests/.../test_x --gtest_shuffle --gtest_random_seed=SEED
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

jobs=$(karu_jobs)
status=0
ctest --preset debug -j "$jobs" --schedule-random "$@" || status=1

build=build/debug
runs=$build/shuffled_runs
rm -rf "$runs"
mkdir -p "$runs"
mapfile -t binaries < <(find "$build/tests" -maxdepth 3 -type f -executable -name 'test_*' | shuf)

# run_whole BINARY: its cases in one process in random order, run in the
# binary's folder as ctest runs them, with a private temporary folder (open
# to search, as some tests check files as another user); the exit code lands
# in a file beside the log.
run_whole() {
  local binary=$1 name seed temp log
  name=$(basename "$binary")
  seed=$((RANDOM % 99999 + 1))
  log=$PWD/$runs/$name.log
  temp=$(mktemp -d "$PWD/$runs/$name.tmp.XXXXXX")
  chmod 755 "$temp"
  echo "$binary --gtest_shuffle --gtest_random_seed=$seed" > "$log"
  (cd "$(dirname "$binary")" &&
    TMPDIR=$temp timeout 1800 "$PWD/$(basename "$binary")" --gtest_shuffle --gtest_random_seed="$seed") >> "$log" 2>&1
  echo $? > "$runs/$name.rc"
  rm -rf "$temp"
}

for binary in "${binaries[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  run_whole "$binary" &
done
wait

passed=0 failed=0
for binary in "${binaries[@]}"; do
  name=$(basename "$binary")
  if [ "$(cat "$runs/$name.rc" 2>/dev/null)" = 0 ]; then
    passed=$((passed + 1))
    echo "shuffled whole: $(head -1 "$runs/$name.log")  passed"
  else
    failed=$((failed + 1))
    echo "shuffled whole: $(head -1 "$runs/$name.log")  FAILED (exit $(cat "$runs/$name.rc" 2>/dev/null)):"
    grep -E '^\[  FAILED  \]|Failure|ERROR: |runtime error' "$runs/$name.log" | head -40
    echo "(full output: $runs/$name.log)"
  fi
done
[ ${#binaries[@]} -gt 0 ] || { echo "no test binaries under $build/tests"; failed=1; }
echo "binaries: $passed passed, $failed failed"
[ "$failed" -eq 0 ] || status=1
exit "$status"
