#!/bin/sh
# Two fresh installations started with the same --seed show the same table move for move:
# the same dealer, names, hands and scores; another seed shows another match.
set -eu
ronda=$1
config=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
run() {
    "$ronda" --headless --config "$config" --lang en --size 800x600 --play cpu4 --seed "$1" \
        --data-dir "$dir/data-$2" --dump-tree "$dir/$2.txt" --at 30 --exit-after 31 2>/dev/null
}

run 7 first
run 7 again
run 8 other
grep -q ZMCardSprite "$dir/first.txt" || { echo "no table at 30 s" >&2; exit 1; }
cmp -s "$dir/first.txt" "$dir/again.txt" || {
    echo "the same seed played another match:" >&2
    diff "$dir/first.txt" "$dir/again.txt" | head -20 >&2
    exit 1
}
if cmp -s "$dir/first.txt" "$dir/other.txt"; then echo "another seed played the same match" >&2; exit 1; fi
