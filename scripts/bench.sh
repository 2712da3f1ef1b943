#!/usr/bin/env bash
# Runs the benchmarks: wall-clock figures from Google Benchmark, then the frame cost and the
# cost of a simulated match in instructions counted by callgrind (repeatable from run to run),
# then the match simulator's speed. Figures only: nothing here fails on a figure.
#
# Then the game program itself under Xvfb (started here when there is no DISPLAY): the time to
# its first frame (the wait scene) and first menu frame, on a first launch (fresh data
# directory, with the asset preparation) and on warm launches at three window sizes; the
# simulator's peak resident memory at 1024 x 768; the CPU and memory used while a table waits
# for the local player, with SDL's software renderer, with the renderer chosen for the machine
# and with the accelerated one.
#
#   scripts/bench.sh [build-dir]      (default build/release, configured if missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [[ ! -f $build/build.ninja ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
ninja -C "$build" ronda_bench ronda-sim ronda ronda_assets >/dev/null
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
# Each thread counts apart: the worker threads' one-off image decoding stays out of the phases,
# which run on the main thread (thread 1; dump k of it is cg.k-01).
valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$out/cg" "$bench" >/dev/null 2>&1
for ((k = 1; ; ++k)); do
  dump=$out/cg.$k-01
  [[ -f $dump ]] || break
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

echo
echo "== peak resident memory of ronda-sim at 1024x768 (a match is about a minute of game time)"
for matches in 1 10 1000; do
  echo "$matches match(es): $("$build/apps/ronda-sim" --matches "$matches" --size 1024x768 2>/dev/null | sed -n 2p)"
done

# The game in a window: SDL's software renderer on an X server without a screen.
if [[ -z ${DISPLAY:-} ]]; then
  Xvfb :99 -screen 0 1920x1200x24 >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null; rm -rf "$out"' EXIT
  export DISPLAY=:99
  sleep 1
fi
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION RONDA_RENDERER
# Writes the time of each of the first presents, in ms since the program was loaded, to stderr.
cat >"$out/present.c" <<'SHIM'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>
typedef struct SDL_Renderer SDL_Renderer;
static struct timespec loaded;
static int presents;
__attribute__((constructor)) static void start(void) { clock_gettime(CLOCK_MONOTONIC, &loaded); }
void SDL_RenderPresent(SDL_Renderer* renderer) {
  static void (*real)(SDL_Renderer*);
  if (!real) real = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
  real(renderer);
  if (++presents <= 2) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    fprintf(stderr, "present %d %.1f\n", presents,
            (now.tv_sec - loaded.tv_sec) * 1e3 + (now.tv_nsec - loaded.tv_nsec) / 1e6);
  }
}
SHIM
cc -shared -fPIC -O2 -o "$out/present.so" "$out/present.c" -ldl
# Milliseconds from the start of the process to its first frame and to its second, the
# first of the menu (the wait scene replaces itself by the menu in its first update).
launch() {
  python3 - "$out/present.so" "$@" <<'PY'
import subprocess, sys, time
shim, *command = sys.argv[1:]
start = time.monotonic()
process = subprocess.Popen(command, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True,
                           env={**__import__("os").environ, "LD_PRELOAD": shim})
seen = []
for line in process.stderr:
    if line.startswith("present "):
        seen.append((time.monotonic() - start) * 1e3)
process.wait()
print(" ".join(f"{ms:.0f}" for ms in seen[:2]))
PY
}
data=$(mktemp -d)
echo
echo "== start-up: ms to the first frame (wait scene), ms to the first menu frame"
echo "first launch (asset preparation), 1024x768, software: $(launch "$build/apps/ronda" --size 1024x768 --renderer software --data-dir "$data" --exit-after 0.5)"
for size in 800x600 1024x768 1920x1080; do
  for run in 1 2 3 4 5; do
    echo "warm launch $run, $size, software: $(launch "$build/apps/ronda" --size "$size" --renderer software --data-dir "$data" --exit-after 0.5)"
  done
done
for run in 1 2 3; do
  echo "warm launch $run, 1024x768, chosen for the machine: $(launch "$build/apps/ronda" --size 1024x768 --data-dir "$data" --exit-after 0.5)"
done

# CPU and memory of the game at a table waiting for the local player, 60 fps, over 10 s: the
# menu's selected entry (two seats) is tapped at 2 s; the table waits for the local player from
# about 4 s; the CPU time is read from 5 s to 15 s, the resident memory and its peak at 15 s.
at_table() {
  "$build/apps/ronda" --data-dir "$data" --tap 188,164@2 --exit-after 17 "$@" >/dev/null 2>&1 &
  local game=$!
  sleep 5
  local before after
  ticks() { awk '{ print $14 + $15 }' "/proc/$game/stat"; }
  before=$(ticks)
  sleep 10
  after=$(ticks)
  local memory
  memory=$(awk '/^VmRSS|^VmHWM/ { printf "%s %.1f MB  ", $1, $2 / 1024 }' "/proc/$game/status")
  wait "$game" || true
  awk -v t=$(( after - before )) -v hz="$(getconf CLK_TCK)" -v m="$memory" \
    'BEGIN { printf "%5.1f %% of one core   %s\n", t / hz / 10 * 100, m }'
}
echo
echo "== at a table waiting for the local player: CPU over 10 s, memory"
echo "1024x768, software:                 $(at_table --size 1024x768 --renderer software)"
echo "1920x1080, software:                $(at_table --size 1920x1080 --renderer software)"
echo "1024x768, chosen for the machine:   $(at_table --size 1024x768)"
echo "1024x768, accelerated (as asked):   $(at_table --size 1024x768 --renderer accelerated)"
rm -rf "$data"
