#!/usr/bin/env bash
# Sets up, builds (release) and writes screenshots of the wait scene, the main menu, the
# settings dialog and the rules screen into docs/screens/, running the game headless on a
# fresh data directory (so the first-run preparation shows). RONDA_PROGRAM=path/to/ronda uses
# a program already built instead.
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
# Online: the connection screen while one game waits for an opponent, then two games on
# loopback playing each other (the computer rule plays both sides), sped up on the real clock.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
run --online "listen:$port" --play online --speed 4 --screenshot "$out/online-connect.png" --at 4
guest=$(mktemp -d)
trap 'rm -rf "$data" "$guest"' EXIT
run --online "listen:$port" --play online --autoplay --speed 10 --seed 3 \
  --screenshot "$out/online-match.png" --at 34 &
SDL_AUDIODRIVER=dummy "$app" --headless --size 960x640 --data-dir "$guest" --lang en --exit-after 40 \
  --online "connect:127.0.0.1:$port" --play online --autoplay --speed 10 --seed 4
wait
echo "screenshots: $out/wait.png $out/menu.png $out/settings.png $out/rules.png $out/match.png $out/result.png" \
  "$out/online-connect.png $out/online-match.png"
