#!/usr/bin/env bash
# The 3D preview against the game: Chocolate Doom under its own Xvfb at the
# start of freedoom2's MAP01 (-warp 1 -skill 4 -devparm, full screen view)
# saves its screenshot with F1; its 1600x1200 picture is the 320x200 view
# scaled 5x6. The game spawns the things of skill 4, monsters included, as
# the preview draws them. KRO's `P 1 VIEW.PNG 3D` must have the same colour
# on at least 95% of the view outside the box of the weapon sprite.
# Usage: preview_chocolate_test.sh PATH/TO/kro
# Exit codes: 0 when the views agree, 1 otherwise.
set -euo pipefail

kro=$(realpath "$1")
wad=/usr/share/games/doom/freedoom2.wad
game=/usr/games/chocolate-doom
source "$(dirname "$0")/xvfb_session.sh"
require_window_tools preview_chocolate_test
[ -x "$game" ] || { echo "preview_chocolate_test: $game is not installed (tools/setup installs it)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
    { exec 3>&-; } 2>/dev/null || true
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "preview_chocolate_test: $*" >&2
    [ -f "$work/game.log" ] && tail -20 "$work/game.log" | sed 's/^/  game: /' >&2
    [ -f "$work/kro.log" ] && tail -20 "$work/kro.log" | sed 's/^/  kro: /' >&2
    exit 1
}

start_xvfb "$work" 1920x1280x24 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
config="$work/home/.local/share/chocolate-doom"
mkdir -p "$config"
printf 'screenblocks 11\nusegamma 0\ndetaillevel 0\n' >"$config/default.cfg"
printf 'fullscreen 0\nwindow_width 1600\nwindow_height 1200\npng_screenshots 1\naspect_ratio_correct 1\n' \
    >"$config/chocolate-doom.cfg"

# The game keeps its settings in $XDG_DATA_HOME/chocolate-doom, which the tests set elsewhere.
(cd "$work" && HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" SDL_AUDIODRIVER=dummy exec "$game" -iwad "$wad" -nosound -nogui \
    -warp 1 -skill 4 -devparm >"$work/game.log" 2>&1) &
game_pid=$!
window=
for _ in $(seq 100); do
    window=$(xdotool search --name 'Doom' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "the game's window did not appear"
sleep 3
xdotool key --window "$window" F1
for _ in $(seq 50); do
    [ -s "$work/DOOM00.png" ] && break
    sleep 0.1
done
sleep 0.5
[ -s "$work/DOOM00.png" ] || fail "the game saved no screenshot"
kill "$game_pid" 2>/dev/null || true
game_pid=

(cd "$work" && printf 'P 1 VIEW.PNG 3D\nQ\n' | "$kro" -main "$wad" >"$work/kro.log" 2>&1) || fail "kro failed"
[ -s "$work/VIEW.PNG" ] || fail "kro wrote no VIEW.PNG: $(cat "$work/kro.log")"

# Both views at 320x200 with the weapon's box blacked out, then the pixels that differ.
weapon="rectangle 120,115 210,199"
"$convert" "$work/DOOM00.png" -sample '320x200!' -fill black -draw "$weapon" "$work/game.png"
"$convert" "$work/VIEW.PNG" -fill black -draw "$weapon" "$work/kro.png"
size=$("$convert" "$work/kro.png" -format '%w %h' info:)
[ "$size" = "320 200" ] || fail "KRO's view is $size, not 320 200"
differ=$(compare -metric AE "$work/game.png" "$work/kro.png" null: 2>&1 || true)
outside=$((320 * 200 - 91 * 85))
same=$((outside - ${differ%%.*}))
echo "preview_chocolate_test: $same of $outside pixels outside the weapon agree ($((same * 1000 / outside / 10)).$((same * 1000 / outside % 10))%)"
[ $((same * 100)) -ge $((outside * 95)) ] || fail "fewer than 95% of the pixels agree"
