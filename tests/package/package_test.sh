#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree, checks it with lintian and
# dpkg, unpacks it into a fresh root and plays the unpacked programs from a directory that
# holds no build, as two users, with nothing but HOME (or XDG_DATA_HOME) to tell them apart.
#
#   package_test.sh BUILD_DIR VERSION SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd) version=$2 source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(echo "$work"/out/ronda_*.deb)
[ -f "$deb" ] || fail "no .deb in $work/out"

# lintian: no error (warnings are shown, not fatal).
lintian --fail-on error "$deb" >&2 || fail "lintian reports errors"

# The control data: the conffile, and dependencies from the binaries and the fonts.
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -qx /etc/ronda/remote-config.json ||
  fail "/etc/ronda/remote-config.json is not a conffile"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 fonts-dejavu-core fonts-lemonada; do
  [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] || fail "Depends lacks $package: $depends"
done

root=$work/root
dpkg -x "$deb" "$root"
for file in usr/games/ronda usr/games/ronda-sim usr/games/ronda-server etc/ronda/remote-config.json usr/share/ronda/locales/en.json \
            usr/share/applications/ronda.desktop usr/share/metainfo/ronda.metainfo.xml \
            usr/share/icons/hicolor/48x48/apps/ronda.png usr/share/icons/hicolor/256x256/apps/ronda.png \
            usr/share/man/man6/ronda.6.gz usr/share/man/man6/ronda-sim.6.gz usr/share/man/man6/ronda-server.6.gz \
            usr/share/doc/ronda/copyright; do
  [ -f "$root/$file" ] || fail "the package lacks /$file"
done
# Fonts are links into Debian's font packages, not copies.
fonts=$(find "$root/usr/share/ronda" -type l | wc -l)
[ "$fonts" -gt 0 ] || fail "no font links in /usr/share/ronda"
find "$root/usr/share/ronda" -type l -lname '/*' | grep . && fail "absolute font links"
# Stand in for the installed font packages, which the links point into.
ln -s /usr/share/fonts "$root/usr/share/fonts"
find -L "$root/usr/share/ronda" -type l | grep . && fail "font links that lead nowhere"

mkdir "$work/elsewhere"
cd "$work/elsewhere"
# A bare environment: no RONDA_PACKAGE_DIR, no flag pointing at a build.
run() { env -i PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "$@"; }

expected="^ronda $version \\(git [0-9a-f]+(-dirty)?\\)\$"
commit=$(git -C "$source" rev-parse --short=12 HEAD 2>/dev/null || echo unknown)
shown=$(run "$root/usr/games/ronda" --version)
[[ $shown =~ $expected && $shown == *"git $commit"* ]] || fail "--version shows \"$shown\", not $version and $commit"

# The first user: their data in ~/.local/share/ronda; the menu is the one the build tree draws.
run HOME="$work/home-a" "$root/usr/games/ronda" --headless --lang en --screenshot menu.png --at 2 2>/dev/null ||
  fail "the installed game did not run"
run "$build/apps/ronda" --headless --lang en --data-dir "$work/build-data" --screenshot built.png --at 2 2>/dev/null ||
  fail "the build tree's game did not run"
cmp -s menu.png built.png || fail "the installed game's menu differs from the build tree's"
prepared=$work/home-a/.local/share/ronda/Resources
[ -f "$prepared/res1024/dot.png" ] || fail "the first run prepared nothing in $prepared"
# The prepared fonts are the user's own files, whatever the package links to.
[ -n "$(find "$prepared/fonts" -type f -name '*.ttf')" ] || fail "no fonts prepared in $prepared/fonts"

# A second user, through XDG_DATA_HOME, gets their own copy and leaves the first one's alone.
before=$(find "$work/home-a" -newer menu.png | wc -l)
run HOME="$work/home-b" XDG_DATA_HOME="$work/xdg-b" "$root/usr/games/ronda" --headless --lang en --exit-after 2 2>/dev/null ||
  fail "the installed game did not run for the second user"
[ -f "$work/xdg-b/ronda/Resources/res1024/dot.png" ] || fail "the second user's data is not in XDG_DATA_HOME"
[ "$(find "$work/home-a" -newer menu.png | wc -l)" = "$before" ] || fail "the second user wrote into the first one's data"

# The service starts from the package: its help names every option its manual page describes.
help=$(run "$root/usr/games/ronda-server" --help) || fail "the installed ronda-server --help failed"
for option in --listen --redis --instance --verbose --help; do
  [[ $help == *"$option"* ]] || fail "ronda-server --help lacks $option: $help"
  zcat "$root/usr/share/man/man6/ronda-server.6.gz" | grep -qF -- "${option//-/\\-}" ||
    fail "the ronda-server manual page lacks $option"
done

# The simulator plays a few matches to their results.
run HOME="$work/home-a" "$root/usr/games/ronda-sim" --matches 3 --seed 5 --json >sim.json 2>/dev/null ||
  fail "the installed simulator failed"
grep -q '"matches": 3' sim.json || fail "the simulator did not report 3 matches: $(cat sim.json)"
[ -z "$(ls -A "$work/elsewhere" | grep -v -e '^menu.png$' -e '^built.png$' -e '^sim.json$')" ] ||
  fail "the programs wrote into the working directory: $(ls "$work/elsewhere")"
