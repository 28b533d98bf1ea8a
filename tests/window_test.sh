#!/usr/bin/env bash
# The real-window test: runs the window probe at scale 2 under its own Xvfb,
# compares a capture of the window with the probe's PNG doubled in size, types
# keys with xdotool and compares the BIOS codes the probe logged.
# Usage: window_test.sh PATH/TO/kro_window_probe
set -euo pipefail

probe=$1
source "$(dirname "$0")/xvfb_session.sh"
require_window_tools window_test

work=$(mktemp -d)
xvfb_pid=
probe_pid=
cleanup() {
    [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "window_test: $*" >&2
    exit 1
}

# In a real window SDL loads system graphics libraries whose allocations outlive
# them; leak checking (in the sanitizer build) is for the offscreen tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_xvfb "$work" 1600x1200x24 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

env -u KRO_OFFSCREEN -u SDL_VIDEODRIVER KRO_SCALE=2 timeout 50 \
    "$probe" "$work/picture.png" "$work/keys.log" >"$work/probe.out" 2>&1 &
probe_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^KRO$' | head -1) ||
    fail "the probe's window did not appear: $(cat "$work/probe.out")"
# The probe shows a pull-down menu first: Down moves to its second item, Enter chooses it.
xdotool windowfocus --sync "$window"
sleep 0.3
xdotool key --delay 50 Down Return
for _ in $(seq 100); do
    [ -s "$work/picture.png" ] && break
    sleep 0.1
done
[ -s "$work/picture.png" ] || fail "the probe wrote no picture"
# Waits until a capture of the window, of size SIZE, equals EXPECTED (raw RGB):
# up to 10 seconds, since a loaded machine may present late.
await_capture() {
    local name=$1 size=$2 expected=$3 got
    for _ in $(seq 50); do
        xwd -id "$window" -silent >"$work/$name.xwd"
        got=$("$convert" "$work/$name.xwd" -format '%wx%h' info:)
        if [ "$got" = "$size" ]; then
            "$convert" "$work/$name.xwd" -depth 8 "rgb:$work/$name.rgb"
            cmp -s "$work/$name.rgb" "$expected" && return 0
        fi
        sleep 0.2
    done
    [ "$got" = "$size" ] || fail "the window is $got, not $size"
    return 1
}

# The window shows the framebuffer scaled by 2, pixel for pixel.
"$convert" "$work/picture.png" -sample 200% -depth 8 "rgb:$work/expected.rgb"
await_capture capture 1280x960 "$work/expected.rgb" || fail "the window's picture differs from the framebuffer"

# A larger window keeps the whole-number scale and centres the picture on black.
xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 1500 1000
"$convert" "$work/picture.png" -sample 200% -background black -gravity center -extent 1500x1000 \
    -depth 8 "rgb:$work/letterboxed.rgb"
await_capture resized 1500x1000 "$work/letterboxed.rgb" ||
    fail "the window resized to 1500x1000 is not the picture letterboxed"

xdotool windowfocus --sync "$window"
keys=(a z shift+a shift+q 1 0 F1 F10 Up Down Left Right Home End Prior Next Insert Delete
      Tab shift+Tab alt+x numbersign less plus greater underscore minus equal space BackSpace Return)
expected="menu 3D00 1E61 2C7A 1E41 1051 0231 0B30 3B00 4400 4800 5000 4B00 4D00 4700 4F00 4900 5100 5200 5300
0F09 0F00 2D00 0423 333C 0D2B 343E 0C5F 0C2D 0D3D 3920 0E08 1C0D
8600 mouse 100 50 1 shift 02 8600 mouse 639 479 2 shift 00 8500 8600 mouse 300 200 0 shift 00 8600 mouse 300 200 0 shift 10 8600 mouse 300 200 0 shift 00 011B"
xdotool key --delay 30 "${keys[@]}"

# The pointer in the mode's pixels (in the 1500x1000 window: less the black
# border of 110 and 20 pixels, halved), its buttons and the shift state, read by
# the probe on F12; F11 makes the probe move the pointer itself.
xdotool mousemove --window "$window" 311 121 mousedown 1 keydown Shift_L key F12 keyup Shift_L mouseup 1
xdotool mousemove --window "$window" 1389 979 mousedown 3 key F12 mouseup 3
xdotool key F11 F12
# Scroll Lock gives no key of its own; it toggles its bit in the shift state.
xdotool key Scroll_Lock F12 Scroll_Lock F12
sleep 0.2
eval "$(xdotool getwindowgeometry --shell "$window")"
window_x=$X window_y=$Y
eval "$(xdotool getmouselocation --shell)"
warped="$((X - window_x)) $((Y - window_y))"
xdotool key Escape
wait "$probe_pid" || fail "the probe failed: $(cat "$work/probe.out")"
probe_pid=
got=$(tr '\n' ' ' <"$work/keys.log" | sed 's/ $//')
want=$(echo $expected)
[ "$got" = "$want" ] || fail "key codes differ
  expected: $want
  got:      $got"
[ "$warped" = "710 420" ] || fail "the pointer was moved to $warped in the window, not 710 420"
echo "window_test: picture, letterbox, ${#keys[@]} keys, pointer and shift state as expected"
