#!/usr/bin/env bash
# Sets up, builds (release) and writes screenshots of the wait scene, the sign-in offer, the
# main menu, the settings dialog, the rules screen, a match, its leave confirmation and result,
# the coin rewards, the menu and settings of a signed-in player, the competition bracket and
# online play into docs/screens/ (and the screens that carry text again in Arabic into
# docs/screens/ar/), running the game headless on a fresh data directory (so the first-run
# preparation shows). RONDA_PROGRAM=path/to/ronda uses a program already built instead (and the
# ronda-bracket-screens beside it, or RONDA_BRACKET_PROGRAM).
set -euo pipefail
cd "$(dirname "$0")/.."
app=${RONDA_PROGRAM:-}
bracket=${RONDA_BRACKET_PROGRAM:-$(dirname "${app:-build/release/apps/ronda}")/ronda-bracket-screens}
if [ -z "$app" ]; then
  scripts/setup.sh
  cmake --preset release -DRONDA_BUILD_TESTS=OFF -DRONDA_BUILD_BENCH=OFF >/dev/null
  cmake --build --preset release -j "$(nproc)"
  app=build/release/apps/ronda
fi
out=docs/screens
mkdir -p "$out"
data=$(mktemp -d)
home=$(mktemp -d)
trap 'rm -rf "$data" "$home"' EXIT
# 960 x 640 pixels show 480 x 320 points: the settings button is at the top right (460,300),
# the rules book second in the bottom row (100,25).
lang=en
run() { SDL_AUDIODRIVER=dummy "$app" --headless --size 960x640 --data-dir "$data" --lang "$lang" "$@"; }
# The first menu of an installation offers the sign-in; "Later" (347,62) turns it down.
run --screenshot "$out/wait.png" --at 0 --screenshot "$out/signin.png" --at 1 --tap 347,62@1 \
    --screenshot "$out/menu.png" --at 2
run --tap 460,300@2 --screenshot "$out/settings.png" --at 3
run --tap 100,25@2 --screenshot "$out/rules.png" --at 3.5
# The selected two-seat entry in the middle of the list (240,160), chosen at 2 s: 8 s later
# the first hand is dealt and a turn ring runs. Left alone, the local player's turn clock
# plays for it, so the match ends by itself; 600 s is well after its result dialog opens.
# The result opens under an advertisement page; its Close button (436,291) uncovers it.
run --tap 240,160@2 --screenshot "$out/match.png" --at 10 --tap 436,291@600 --screenshot "$out/result.png" --at 601
# The table's leave button sits in its bottom-right corner (445,14).
run --tap 240,160@2 --tap 445,14@10 --screenshot "$out/leave.png" --at 11
# The same screens in Arabic, right to left (the sign-in offer already turned down above).
mkdir -p "$out/ar"
lang=ar
run --screenshot "$out/ar/menu.png" --at 2
run --tap 460,300@2 --screenshot "$out/ar/settings.png" --at 3
run --tap 100,25@2 --screenshot "$out/ar/rules.png" --at 3.5
run --tap 240,160@2 --screenshot "$out/ar/match.png" --at 10 --tap 436,291@600 --screenshot "$out/ar/result.png" --at 601
run --tap 240,160@2 --tap 445,14@10 --screenshot "$out/ar/leave.png" --at 11
lang=en
# The menu laid out for a 4:3 and a 16:9 window.
for size in 800x600 1920x1080; do
  SDL_AUDIODRIVER=dummy "$app" --headless --size "$size" --data-dir "$data" --lang en \
    --screenshot "$out/menu-$size.png" --at 2 --exit-after 2.5
done
# The coin rewards, with the clock moved on from the first run: a day later the daily claim;
# two days later, once the claim (240,62) is taken, the spin item (221,27) turns the wheel; three
# days later the watch-ad item (160,25), offered since the menu's ad check, opens the offer whose
# Watch button (130,62) shows the rewarded page and its countdown.
run --clock-offset 25 --screenshot "$out/claim.png" --at 3
run --clock-offset 50 --tap 240,62@2 --tap 221,27@3 --screenshot "$out/wheel.png" --at 5
run --clock-offset 75 --tap 240,62@2 --tap 160,25@5 --tap 130,62@6 --screenshot "$out/rewarded.png" --at 7.5
# A new installation signed in ("Sign in" at (140,62)) with the account running this script,
# whose picture is a drawn portrait in a temporary home: the menu, then the settings with the
# account's name.
/usr/bin/python3 - "$home/.face" <<'PY'
import sys
from PIL import Image, ImageDraw
im = Image.new("RGBA", (320, 240))
d = ImageDraw.Draw(im)
for y in range(240):
    d.line([(0, y), (320, y)], fill=(250 - y // 3, 180 - y // 4, 90 + y // 3, 255))
d.ellipse((40, 150, 280, 330), fill=(40, 90, 160, 255))
d.ellipse((108, 40, 212, 160), fill=(205, 150, 110, 255))
d.pieslice((102, 28, 218, 120), 180, 360, fill=(60, 40, 30, 255))
d.ellipse((135, 88, 147, 100), fill=(30, 30, 30, 255))
d.ellipse((173, 88, 185, 100), fill=(30, 30, 30, 255))
d.arc((138, 105, 182, 135), 20, 160, fill=(120, 40, 40, 255), width=4)
im.save(sys.argv[1], "PNG")
PY
rm -rf "${data:?}"/*
HOME=$home run --tap 140,62@1 --screenshot "$out/menu-signed-in.png" --at 3 --tap 460,300@3.1 \
    --screenshot "$out/settings-signed-in.png" --at 4
# The bracket at the start, after a won quarter-final, and with the cup of a won final.
SDL_AUDIODRIVER=dummy "$bracket" --size 960x640 "$out"
# Online: the connection screen while one game waits for an opponent, then two games on
# loopback playing each other (the computer rule plays both sides), sped up on the real clock.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
run --online "listen:$port" --play online --speed 4 --screenshot "$out/online-connect.png" --at 4
guest=$(mktemp -d)
trap 'rm -rf "$data" "$home" "$guest"' EXIT
run --online "listen:$port" --play online --autoplay --speed 10 --seed 3 \
  --screenshot "$out/online-match.png" --at 34 &
SDL_AUDIODRIVER=dummy "$app" --headless --size 960x640 --data-dir "$guest" --lang en --exit-after 40 \
  --online "connect:127.0.0.1:$port" --play online --autoplay --speed 10 --seed 4
wait
echo "screenshots: $out/wait.png $out/signin.png $out/menu.png $out/menu-signed-in.png $out/settings-signed-in.png $out/settings.png $out/rules.png $out/match.png $out/leave.png $out/result.png" \
  "$out/claim.png $out/wheel.png $out/rewarded.png $out/bracket-start.png $out/bracket-quarter-won.png $out/bracket-cup.png" \
  "$out/online-connect.png $out/online-match.png $out/menu-800x600.png $out/menu-1920x1080.png $out/ar/"
