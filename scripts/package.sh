#!/usr/bin/env bash
# Sets up, builds the game in release with link-time optimisation, and makes its Debian
# package in build/deb/ (CPack's Debian generator: see packaging/CMakeLists.txt). Prints the
# package's path. JOBS=N limits the parallel compile jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON \
      -DRONDA_BUILD_TESTS=OFF -DRONDA_BUILD_BENCH=OFF >/dev/null
cmake --build build/deb -j "${JOBS:-$(nproc)}"
cpack --config build/deb/CPackConfig.cmake -B build/deb/out >/dev/null
lintian --fail-on error build/deb/out/ronda_*.deb >&2
echo build/deb/out/ronda_*.deb
