#!/usr/bin/env bash
# Runs the built test suite (build/debug) again with many cases sharing one
# process in random order, so that a case depending on what another case left
# behind in the process (hooks, current folder, file table, clock,
# environment) fails. ./test has already run every case in a process of its
# own.
#
# Each binary's cases are dealt at random into groups of about
# KARU_SHUFFLE_GROUP_SECONDS (default 120) of their last measured time (ctest's
# record of the last run; one second a case where none is recorded). Each
# group runs in one process with --gtest_shuffle, the groups side by side,
# longest first, so that the largest binary does not hold the whole pass. The
# deal and the orders change with every run; KARU_SHUFFLE_SEED repeats a run's
# deal, and a failing group's log starts with the command that repeats its
# order. Arguments are not taken.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

jobs=$(karu_jobs)
seed=${KARU_SHUFFLE_SEED:-$((RANDOM * 32768 + RANDOM))}
group_seconds=${KARU_SHUFFLE_GROUP_SECONDS:-120}
build=build/debug
costs=$build/Testing/Temporary/CTestCostData.txt
runs=$build/shuffled_runs
rm -rf "$runs"
mkdir -p "$runs"
echo "shuffled pass: seed $seed (KARU_SHUFFLE_SEED=$seed repeats the deal)"

mapfile -t binaries < <(find "$build/tests" -maxdepth 3 -type f -executable -name 'test_*' | sort)
[ ${#binaries[@]} -gt 0 ] || { echo "no test binaries under $build/tests"; exit 1; }

# Every case as "binary<TAB>seconds<TAB>Suite.Case", dealt in random order;
# disabled cases (helpers that other cases start) are left out.
for binary in "${binaries[@]}"; do
  "$binary" --gtest_list_tests |
    awk -v binary="$binary" '/^[^ ]/ { suite = $1 } /^  [^ ]/ && suite $1 !~ /DISABLED_/ { print binary "\t" suite $1 }'
done |
  awk -F '\t' -v costs="$costs" '
    BEGIN {
      # "NAME [# GetParam() = ...] RUNS SECONDS" a line, then "---" and the failed.
      while ((getline line < costs) > 0 && line != "---") { n = split(line, f, " "); if (n >= 3) cost[f[1]] = f[n] }
    }
    { print $1 "\t" (($2 in cost) ? cost[$2] : 1) "\t" $2 }' |
  awk -v seed="$seed" 'BEGIN { srand(seed) } { printf "%.12f\t%s\n", rand(), $0 }' |
  sort -n | cut -f2- >"$runs/cases"

# Groups: a binary's cases in dealt order, a new group once the next case
# would take it past the group time. Each group is "NAME<TAB>seconds" in
# groups, its binary in NAME.binary and its filter in NAME.filter.
awk -F '\t' -v limit="$group_seconds" -v runs="$runs" '
  {
    b = $1
    if (!(b in open) || load[b] + $2 > limit && load[b] > 0) {
      count[b]++
      n = b; sub(/.*\//, "", n)
      open[b] = n "." count[b]
      load[b] = 0
      print b > (runs "/" open[b] ".binary")
      order[++groups] = open[b]; owner[open[b]] = b
    }
    load[b] += $2
    total[open[b]] += $2
    filter[open[b]] = filter[open[b]] (filter[open[b]] == "" ? "" : ":") $3
  }
  END {
    for (i = 1; i <= groups; i++) {
      g = order[i]
      printf "%s", filter[g] > (runs "/" g ".filter")
      printf "%s\t%.1f\n", g, total[g]
    }
  }' "$runs/cases" | sort -t$'\t' -k2,2 -rn >"$runs/groups"

# run_group NAME: the group's cases in one process in random order, run in
# the binary's folder as ctest runs them, with a private temporary folder
# (open to search, as some tests check files as another user); the exit code
# lands in a file beside the log, 1 also when the group ran fewer cases than
# it was dealt.
run_group() {
  local name=$1 binary order temp log filter rc dealt ran
  binary=$PWD/$(cat "$runs/$name.binary")
  filter=$PWD/$runs/$name.filter
  order=$(($(cksum <<<"$seed $name" | cut -d' ' -f1) % 99999 + 1))
  log=$PWD/$runs/$name.log
  temp=$(mktemp -d "$PWD/$runs/$name.tmp.XXXXXX")
  chmod 755 "$temp"
  echo "(cd $(dirname "$binary") && ./$(basename "$binary") --gtest_shuffle --gtest_random_seed=$order" \
    "--gtest_filter=\$(cat $filter))" >"$log"
  (cd "$(dirname "$binary")" &&
    TMPDIR=$temp timeout 1800 "$binary" --gtest_shuffle --gtest_random_seed="$order" \
      --gtest_filter="$(cat "$filter")") >>"$log" 2>&1
  rc=$?
  dealt=$(tr ':' '\n' <"$filter" | grep -c .)
  # The last count: a case that starts its binary again (as a second process)
  # prints the child's counts before it.
  ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$log" | tail -n 1)
  if [ "$rc" = 0 ] && [ "${ran:-0}" != "$dealt" ]; then
    echo "the group ran ${ran:-no} cases of the $dealt dealt to it" >>"$log"
    rc=1
  fi
  echo "$rc" >"$runs/$name.rc"
  rm -rf "$temp"
}

mapfile -t groups < <(cut -f1 "$runs/groups")
for name in "${groups[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  run_group "$name" &
done
wait

passed=0 failed=0
for name in "${groups[@]}"; do
  if [ "$(cat "$runs/$name.rc" 2>/dev/null)" = 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "shuffled group $name FAILED (exit $(cat "$runs/$name.rc" 2>/dev/null)); it repeats with:"
    head -1 "$runs/$name.log"
    grep -E '^\[  FAILED  \]|Failure|ERROR: |runtime error|^the group ran' "$runs/$name.log" | head -40
    echo "(full output: $runs/$name.log)"
  fi
done
echo "shuffled groups: $passed passed, $failed failed ($(wc -l <"$runs/cases") cases, seed $seed)"
[ "$failed" -eq 0 ]
