#!/usr/bin/env bash
# Sets up, builds the game in release with link-time optimisation and Debian's hardening
# flags, and makes its Debian package in build/deb/out/ (CPack's Debian generator: see
# packaging/CMakeLists.txt), checked by lintian. Prints the package's path. JOBS=N limits the
# parallel compile jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# Debian's hardening flags, as a Debian package build would take them.
flag() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S . -B build/deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON \
      -DCMAKE_C_FLAGS="$(flag CPPFLAGS) $(flag CFLAGS)" -DCMAKE_CXX_FLAGS="$(flag CPPFLAGS) $(flag CXXFLAGS)" \
      -DCMAKE_EXE_LINKER_FLAGS="$(flag LDFLAGS)" -DRONDA_BUILD_TESTS=OFF -DRONDA_BUILD_BENCH=OFF >/dev/null
cmake --build build/deb -j "${JOBS:-$(nproc)}"
cpack --config build/deb/CPackConfig.cmake -B build/deb/out >/dev/null
lintian --fail-on error build/deb/out/ronda_*.deb >&2
echo build/deb/out/ronda_*.deb
