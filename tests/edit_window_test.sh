#!/usr/bin/env bash
# The editor in a real window: starts kro under its own Xvfb, types "e 1" at its
# prompt, drives the editor with xdotool (LineDefs mode, one zoom step, the left
# button held on the File menu and released, Esc; a click of about a
# millisecond there, Esc), captures the window with the menu open and after it
# closed, and compares both with the offscreen pictures of the same state; then
# the pointer leaves the window, which must not scroll the map; last, a step of
# the wheel at the centre zooms out. The "Free mem" figure of the status bar is
# the one field that differs between two runs, so that strip is blanked in the
# pictures.
# Usage: edit_window_test.sh PATH/TO/kro DIR (DIR holds menu.png, map.png and wheel.png)
# Exit codes: 0 same pictures, 1 a difference or failure (missing tools included).
set -euo pipefail

kro=$1
refs=$2
source "$(dirname "$0")/xvfb_session.sh"
require_window_tools edit_window_test

work=$(mktemp -d)
xvfb_pid=
kro_pid=
cleanup() {
    { exec 3>&-; } 2>/dev/null || true
    [ -n "$kro_pid" ] && kill "$kro_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "edit_window_test: $*" >&2
    [ -f "$work/kro.out" ] && sed 's/^/  kro: /' "$work/kro.out" | tail -20 >&2
    exit 1
}

# In a real window SDL loads system graphics libraries whose allocations outlive
# them; leak checking (in the sanitizer build) is for the offscreen tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# A desktop larger than the window, so that the pointer can leave it.
start_xvfb "$work" 800x600x24 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

# kro reads its commands from a pipe that stays open until the end.
mkfifo "$work/commands"
(cd "$work" && exec env -u KRO_OFFSCREEN -u SDL_VIDEODRIVER -u KRO_KEYSCRIPT -u DOOMWADDIR KRO_SCALE=1 \
    timeout 60 "$kro" <"$work/commands" >"$work/kro.out" 2>&1) &
kro_pid=$!
exec 3>"$work/commands"
echo "e 1" >&3

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^KRO$' | head -1) ||
    fail "the editor's window did not appear"

# Waits until the window shows the offscreen picture `name` (up to 15 seconds,
# for a slow machine), comparing raw RGB with the free memory figure blanked.
# "outside" is the map with the pointer's map coordinates on the menu bar
# blanked too: outside the window the pointer reads as a point of the border.
blank=(-fill black -draw 'rectangle 300,468 460,479')
outside_blank=("${blank[@]}" -draw 'rectangle 420,0 579,15')
"$convert" "$refs/menu.png" "${blank[@]}" -depth 8 "rgb:$work/menu.offscreen.rgb"
"$convert" "$refs/map.png" "${blank[@]}" -depth 8 "rgb:$work/map.offscreen.rgb"
"$convert" "$refs/wheel.png" "${blank[@]}" -depth 8 "rgb:$work/wheel.offscreen.rgb"
"$convert" "$refs/map.png" "${outside_blank[@]}" -depth 8 "rgb:$work/outside.offscreen.rgb"
await_picture() {
    local name=$1 differing=
    local -n strips=blank
    [ "$name" = outside ] && local -n strips=outside_blank
    for _ in $(seq 75); do
        xwd -id "$window" -silent >"$work/$name.xwd"
        size=$("$convert" "$work/$name.xwd" -format '%wx%h' info:)
        [ "$size" = 640x480 ] || fail "the window is $size, not 640x480"
        "$convert" "$work/$name.xwd" "${strips[@]}" -depth 8 "rgb:$work/$name.window.rgb"
        cmp -s "$work/$name.window.rgb" "$work/$name.offscreen.rgb" && return 0
        sleep 0.2
    done
    differing=$({ cmp -l "$work/$name.window.rgb" "$work/$name.offscreen.rgb" || true; } | wc -l)
    cp "$work/$name.xwd" "$refs/$name.window.xwd"
    fail "the window's picture ($name) differs from the offscreen one in $differing bytes"
}

sleep 1
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 319 239
sleep 0.3
xdotool key --delay 200 l plus
sleep 0.5
xdotool mousemove --window "$window" 30 8
sleep 0.3
xdotool mousedown 1
await_picture menu
# Released on the bar, the menu stays open; Esc closes it.
xdotool mouseup 1
sleep 0.5
await_picture menu
xdotool key Escape
await_picture map
# A click whose press and release come within a millisecond opens it the same way.
xdotool click 1
await_picture menu
xdotool key Escape
await_picture map
# Outside the window the pointer reads as the nearest point of the border, an
# edge; the map stays where it is.
xdotool mousemove 0 0
sleep 1
await_picture outside
xdotool mousemove 799 599
sleep 1
await_picture outside
# A wheel step towards the user zooms out about the pointer, as - does.
xdotool mousemove --window "$window" 319 239
sleep 0.3
xdotool click 5
await_picture wheel
xdotool key Escape
echo "q" >&3
exec 3>&-
wait "$kro_pid" || fail "kro failed"
kro_pid=
grep -q "Switching to graphics mode" "$work/kro.out" || fail "kro did not open the editor"
echo "edit_window_test: the window showed the offscreen pictures with the File menu open and closed" \
    "(held and released, and clicked), the map stayed put with the pointer outside the window, and the" \
    "wheel zoomed out"
