#!/usr/bin/env bash
# Runs the benchmarks: wall-clock figures from Google Benchmark, then the frame cost and the
# cost of a simulated match in instructions counted by callgrind (repeatable from run to run),
# then the match simulator's speed. Figures only: nothing here fails on a figure.
#
#   scripts/bench.sh [build-dir]      (default build/release, configured if missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [[ ! -f $build/build.ninja ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
ninja -C "$build" ronda_bench ronda-sim ronda_assets >/dev/null
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
bench=$build/bench/ronda_bench

echo "== wall clock (Google Benchmark)"
"$bench" 2>/dev/null

frames=120   # iterations of each frame benchmark (bench/frame_cost_bench.cpp)
matches=50   # iterations of each match benchmark (bench/simulated_match_bench.cpp)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo
echo "== instructions (callgrind)"
valgrind --tool=callgrind --callgrind-out-file="$out/cg" "$bench" >/dev/null 2>&1
for dump in "$out"/cg.*; do
  phase=$(sed -n 's/^desc: Trigger: Client Request: //p' "$dump")
  total=$(sed -n 's/^summary: //p' "$dump")
  case $phase in
    match*) per=$matches; unit="per match" ;;
    *) per=$frames; unit="per frame" ;;
  esac
  awk -v p="$phase" -v t="$total" -v n="$per" -v u="$unit" \
    'BEGIN { printf "%-22s %8.3f M instructions %s\n", p, t / n / 1e6, u }'
done

echo
echo "== ronda-sim, 2000 matches per seat count"
for seats in 2 3 4; do
  "$build/apps/ronda-sim" --matches 2000 --seats "$seats" --seed 1 2>/dev/null | head -1
done
