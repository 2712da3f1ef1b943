#!/usr/bin/env bash
# Sets up, builds (debug) and runs every test; then runs them again under the address and
# undefined-behaviour sanitizers (the asan preset), and each fuzzer for a few seconds
# (RONDA_FUZZ_SECONDS, default 5; 0 skips the fuzzers).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
jobs=$(nproc)
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
fuzz_seconds=${RONDA_FUZZ_SECONDS:-5}
if (( fuzz_seconds > 0 )); then scripts/fuzz.sh "$fuzz_seconds"; fi
