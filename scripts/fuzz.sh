#!/usr/bin/env bash
# Builds the fuzzers (the "fuzz" preset: clang with the address and undefined-behaviour
# sanitizers) and runs each one for SECONDS (default 10) on a copy of its seed corpus in
# fuzz/corpus/<reader>/. Stops at the first fuzzer that finds a crash, a leak or undefined
# behaviour; the input that did it is left in build/fuzz/findings/. Quiet unless --verbose.
#
#   scripts/fuzz.sh [--verbose] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
verbose=0
if [[ ${1:-} == --verbose ]]; then verbose=1; shift; fi
seconds=${1:-10}
[[ $seconds =~ ^[0-9]+$ ]] || { echo "fuzz.sh: seconds must be a whole number, not \"$seconds\"" >&2; exit 2; }

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" >/dev/null
build=build/fuzz
findings=$build/findings
mkdir -p "$findings"
export UBSAN_OPTIONS="suppressions=$PWD/fuzz/ubsan.supp:print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
for corpus in fuzz/corpus/*/; do
  reader=$(basename "$corpus")
  work=$(mktemp -d)
  cp -r "$corpus". "$work"
  log=$build/fuzz_$reader.log
  # -rss_limit_mb: the largest image allowed decodes to a few hundred MB; a reader that lets
  # an input claim gigabytes is a finding.
  if ! "$build/fuzz/fuzz_$reader" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
      -artifact_prefix="$findings/${reader}-" "$work" >"$log" 2>&1; then
    rm -rf "$work"
    echo "fuzz.sh: fuzz_$reader found a fault; see $log and $findings/" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
  rm -rf "$work"
  if (( verbose )); then echo "fuzz_$reader: $(grep -o '#[0-9]*.*DONE.*' "$log" | tail -n 1 || tail -n 1 "$log")"; fi
done
