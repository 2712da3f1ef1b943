#!/usr/bin/env bash
# The soak: 10,000 simulated matches across two, three and four seats (3,334 + 3,333 + 3,333)
# under the address and undefined-behaviour sanitizers (the `asan` preset's flags, built in
# its own directory). Any sanitizer report, leak or stuck match ends it with a failure.
# Not part of the default test run: it takes a while.
#
#   scripts/soak.sh [build-dir] [total-matches]    (defaults build/asan, 10000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/asan}
total=${2:-10000}
if [[ ! -f $build/build.ninja ]]; then
  flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
ninja -C "$build" ronda-sim ronda_assets >/dev/null
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for seats in 2 3 4; do
  matches=$(( total / 3 + (seats == 2 ? total % 3 : 0) ))
  echo "== $matches matches, $seats seats"
  if ! "$build/apps/ronda-sim" --matches "$matches" --seats "$seats" --seed "$seats"; then
    echo "soak: $seats seats failed" >&2
    status=1
  fi
done
exit $status
