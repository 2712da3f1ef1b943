#!/usr/bin/env bash
# Sets up, builds (release) and writes screenshots of the wait scene, the main menu, the
# settings dialog, the rules screen, a match and the coin rewards into docs/screens/, running
# the game headless on a fresh data directory (so the first-run preparation shows).
# RONDA_PROGRAM=path/to/ronda uses a program already built instead.
set -euo pipefail
cd "$(dirname "$0")/.."
app=${RONDA_PROGRAM:-}
if [ -z "$app" ]; then
  scripts/setup.sh
  cmake --preset release -DRONDA_BUILD_TESTS=OFF -DRONDA_BUILD_BENCH=OFF >/dev/null
  cmake --build --preset release -j "$(nproc)"
  app=build/release/apps/ronda
fi
out=docs/screens
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
# 960 x 640 pixels show 480 x 320 points: the settings button is at the top right (460,300),
# the rules book second in the bottom row (100,25).
run() { SDL_AUDIODRIVER=dummy "$app" --headless --size 960x640 --data-dir "$data" --lang en "$@"; }
run --screenshot "$out/wait.png" --at 0 --screenshot "$out/menu.png" --at 2
run --tap 460,300@2 --screenshot "$out/settings.png" --at 3
run --tap 100,25@2 --screenshot "$out/rules.png" --at 3.5
# The selected two-seat entry in the middle of the list (240,160), chosen at 2 s: 8 s later
# the first hand is dealt and a turn ring runs. Left alone, the local player's turn clock
# plays for it, so the match ends by itself; 600 s is well after its result dialog opens.
run --tap 240,160@2 --screenshot "$out/match.png" --at 10 --screenshot "$out/result.png" --at 600
# The coin rewards, with the clock moved on from the first run: a day later the daily claim;
# two days later, once the claim (240,62) is taken, the spin item (221,27) turns the wheel; three
# days later the watch-ad item (160,25), offered since the menu's ad check, opens the offer whose
# Watch button (130,62) shows the rewarded page and its countdown.
run --clock-offset 25 --screenshot "$out/claim.png" --at 3
run --clock-offset 50 --tap 240,62@2 --tap 221,27@3 --screenshot "$out/wheel.png" --at 5
run --clock-offset 75 --tap 240,62@2 --tap 160,25@5 --tap 130,62@6 --screenshot "$out/rewarded.png" --at 7.5
echo "screenshots: $out/wait.png $out/menu.png $out/settings.png $out/rules.png $out/match.png $out/result.png" \
  "$out/claim.png $out/wheel.png $out/rewarded.png"
