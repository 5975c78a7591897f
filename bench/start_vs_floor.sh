#!/usr/bin/env bash
# The demo's start to its first frame against the floor of any start, each
# measured in a process of its own, so that neither finds the libraries
# paged in or fontconfig started by the other:
#   bench/start_vs_floor.sh [ROUNDS] [BINARY...]
# Each round runs BM_StartFloor and BM_StartFloorWithAssets of the first
# binary, then BM_StartToFirstFrame of every binary in turn (give an earlier
# build as a second binary to compare before and after in one run; it needs
# no floor of its own). Pinned to two cores where taskset exists. Prints
# both floors and each binary's start as min/median/max of the rounds, its
# main thread's CPU time (median), x_floor and x_assets, the quotients of
# the medians. The demo folder is written into a folder of the script's own
# in /var/tmp (else under build/), not into the shared temporary folder,
# whose listing other programs change all the time: the player's path
# lookups (and its search for archives in every folder of a path) read a
# folder's listing again while it changed in the last clock tick, as the folders
# above a game rarely do.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-7}
shift || true
binaries=("$@")
[ ${#binaries[@]} -gt 0 ] || binaries=(build/bench/bench/bench_game_core)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
pin=()
if command -v taskset >/dev/null; then pin=(taskset -c 2,3); fi
quiet=/var/tmp
if [ ! -d "$quiet" ] || [ ! -w "$quiet" ]; then
  quiet=$PWD/build
  mkdir -p "$quiet"
fi
out=$(mktemp -d "$quiet/karu_start_vs_floor.XXXXXX")
trap 'rm -rf "$out"' EXIT
mkdir "$out/games"
export TMPDIR=$out/games

# The value of a counter in a benchmark's console line, which writes 1.2k
# for 1200 and 5m for 0.005.
counter() {
  sed -n "s/.* $1=\([0-9.e+-]*[km]\{0,1\}\).*/\1/p" | head -n 1 |
    awk '{ v = $1; f = 1; if (v ~ /k$/) f = 1000; if (v ~ /m$/) f = 0.001; sub(/[km]$/, "", v); print v * f }'
}

for ((r = 1; r <= rounds; ++r)); do
  "${pin[@]}" "${binaries[0]}" --benchmark_filter='^BM_StartFloor/' 2>/dev/null | counter floor_ms >>"$out/floor"
  "${pin[@]}" "${binaries[0]}" --benchmark_filter='^BM_StartFloorWithAssets' 2>/dev/null | counter floor_ms >>"$out/assets"
  for i in "${!binaries[@]}"; do
    line=$("${pin[@]}" "${binaries[$i]}" --benchmark_filter='^BM_StartToFirstFrame' 2>/dev/null | grep BM_)
    echo "$(counter total_ms <<<"$line") $(counter cpu_ms <<<"$line")" >>"$out/start$i"
  done
done

# min median max of column c of a file.
stats() { sort -g -k"$2" "$1" | awk -v c="$2" '{v[NR] = $c} END {
  m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
  printf "%.1f %.1f %.1f", v[1], m, v[NR] }'; }

read -r fmin fmed fmax <<<"$(stats "$out/floor" 1)"
printf 'floor             %6.1f / %6.1f / %6.1f ms (min/median/max of %d rounds)\n' "$fmin" "$fmed" "$fmax" "$rounds"
read -r amin amed amax <<<"$(stats "$out/assets" 1)"
printf 'floor with assets %6.1f / %6.1f / %6.1f ms\n' "$amin" "$amed" "$amax"
for i in "${!binaries[@]}"; do
  read -r smin smed smax <<<"$(stats "$out/start$i" 1)"
  read -r _ cmed _ <<<"$(stats "$out/start$i" 2)"
  printf 'start %-11s %6.1f / %6.1f / %6.1f ms, cpu %5.1f ms, x_floor %.2f, x_assets %.2f\n' "#$((i + 1))" \
    "$smin" "$smed" "$smax" "$cmed" "$(awk -v s="$smed" -v f="$fmed" 'BEGIN { print s / f }')" \
    "$(awk -v s="$smed" -v f="$amed" 'BEGIN { print s / f }')"
done
