#!/bin/sh
# The program opened a little less than a day after its first run shows no claim; opened a
# little more than a day later, its scene holds the daily claim dialog.
set -eu
ronda=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
run() { "$ronda" --headless --config none --lang en --data-dir "$dir/data" "$@"; }

run --exit-after 1 2>/dev/null
run --clock-offset 23.9 --dump-tree "$dir/early.txt" --at 2 2>/dev/null
run --clock-offset 24.1 --dump-tree "$dir/later.txt" --at 2 2>/dev/null

claim='tag=100 .*visible=1'
if grep -q "$claim" "$dir/early.txt"; then echo "the claim came before its day" >&2; exit 1; fi
grep -q "$claim" "$dir/later.txt" || { echo "no claim a day later" >&2; exit 1; }
grep -q '"Your daily free coins!"' "$dir/later.txt" || { echo "the claim's text is missing" >&2; exit 1; }
