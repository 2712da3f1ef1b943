#!/bin/sh
# A whole competition played unattended on a new installation (its sign-in offer turned down):
# the record names the stages in order, goes on only after a win or a draw, and its coins are
# the fees and prizes of the packaged game list's competition entry (25 a match, 50 a win or draw).
set -eu
ronda=$1 config=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for seed in 1 2 3; do
  "$ronda" --headless --config "$config" --lang en --data-dir "$dir/data$seed" --seed "$seed" \
    --play competition --autoplay --result-file "$dir/record$seed.json" --exit-after 5000 2>/dev/null
  /usr/bin/python3 - "$dir/record$seed.json" <<'PY'
import json, sys
record = json.load(open(sys.argv[1]))
matches = record["matches"]
goes_on = {"slYouWin", "slYouDraw"}
assert 1 <= len(matches) <= 3, matches
assert [m["stage"] for m in matches] == list(range(1, len(matches) + 1)), matches
assert all(m["key"] in goes_on for m in matches[:-1]), matches
assert record["won"] == (len(matches) == 3 and matches[-1]["key"] in goes_on), record
assert len({m["opponent"] for m in matches}) == len(matches), "an opponent met twice"
paid = sum(50 for m in matches if m["key"] in goes_on)
assert record["coins_after"] == record["coins_before"] - 25 * len(matches) + paid, record
PY
done
