#!/usr/bin/env bash
# Runs the benchmarks: wall-clock figures from Google Benchmark, then the frame cost and the
# cost of a simulated match in instructions counted by callgrind (repeatable from run to run),
# then the match simulator's speed. Figures only: nothing here fails on a figure.
#
# Then the game program itself under Xvfb (started here when there is no DISPLAY) with SDL's
# software renderer: the time to its first frame (the wait scene) and first menu frame, on a
# first launch (fresh data directory, with the asset preparation) and on warm launches; the
# simulator's peak resident memory at 1024 x 768; the CPU used while a table waits for the
# local player.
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

echo
echo "== peak resident memory of ronda-sim at 1024x768 (a match is about a minute of game time)"
for matches in 1 10 1000; do
  echo "$matches match(es): $("$build/apps/ronda-sim" --matches "$matches" --size 1024x768 2>/dev/null | sed -n 2p)"
done

# The game in a window: SDL's software renderer on an X server without a screen.
if [[ -z ${DISPLAY:-} ]]; then
  Xvfb :99 -screen 0 1280x1024x24 >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null; rm -rf "$out"' EXIT
  export DISPLAY=:99
  sleep 1
fi
unset SDL_VIDEODRIVER
# SDL's software renderer, presenting straight to the X server (not through OpenGL).
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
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
echo
echo "== start-up at 1024x768: ms to the first frame (wait scene), ms to the first menu frame"
data=$(mktemp -d)
echo "first launch (asset preparation): $(launch "$build/apps/ronda" --size 1024x768 --data-dir "$data" --exit-after 0.5)"
for run in 1 2 3; do
  echo "warm launch $run: $(launch "$build/apps/ronda" --size 1024x768 --data-dir "$data" --exit-after 0.5)"
done

echo
echo "== CPU at a table waiting for the local player, 1024x768 window, 60 fps, over 10 s"
# The menu's selected entry (two seats) is tapped at 2 s; the table waits for the local
# player from about 4 s; the CPU time is read from 5 s to 15 s.
"$build/apps/ronda" --size 1024x768 --data-dir "$data" --tap 188,164@2 --exit-after 17 >/dev/null 2>&1 &
game=$!
sleep 5
ticks() { awk '{ print $14 + $15 }' "/proc/$game/stat"; }
before=$(ticks)
sleep 10
after=$(ticks)
wait "$game" || true
awk -v t=$(( after - before )) -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f %% of one core\n", t / hz / 10 * 100 }'
rm -rf "$data"
