#!/usr/bin/env bash
# The real-window test: runs the window probe at scale 2 under its own Xvfb,
# compares a capture of the window with the probe's PNG doubled in size, types
# keys with xdotool (on a US and on a German layout, dead keys and characters
# on no key among them, and ahead while the probe does not read) and compares
# the BIOS codes and shift states the probe logged;
# then checks that a window smaller than the mode shows the whole screen scaled
# down, and that the first window of 1024x768 fits a desktop of that size.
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

env -u KRO_OFFSCREEN -u SDL_VIDEODRIVER KRO_SCALE=2 timeout 100 \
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
# until_logged N LINE: waits (up to 20 s) until the probe has logged N more
# lines and the last is LINE. What the probe reports as held "now" is read
# before the release is sent, and a layout is changed only after the probe has
# handled every key typed on the one before.
logged=0
until_logged() {
    local _ lines=0
    for _ in $(seq 200); do
        lines=$(wc -l <"$work/keys.log")
        if [ "$lines" -ge $((logged + $1)) ] && [ "$(tail -n 1 "$work/keys.log")" = "$2" ]; then
            logged=$lines
            return 0
        fi
        sleep 0.1
    done
    fail "the probe did not log $1 more lines ending \"$2\": $(tail -n 3 "$work/keys.log" | tr '\n' ' ')"
}

# Each key is logged as code/shift state of its press.
# e acute is on no key of the layout: it comes as text alone and is typed with
# no scan code.
keys=(a z shift+a shift+q 1 0 F1 F10 Up Down Left Right Home End Prior Next Insert Delete
      Tab shift+Tab alt+x numbersign less plus greater underscore minus equal space eacute BackSpace Return)
expected="menu 3D00 1E61/00 2C7A/00 1E41/02 1051/02 0231/00 0B30/00 3B00/00 4400/00 4800/00 5000/00 4B00/00
4D00/00 4700/00 4F00/00 4900/00 5100/00 5200/00 5300/00 0F09/00 0F00/02 2D00/08 0423/02 333C/02 0D2B/02 343E/02
0C5F/02 0C2D/00 0D3D/00 3920/00 0082/00 0E08/00 1C0D/00
8600/02 mouse 100 50 1 in shift 02 8600/00 mouse 639 479 2 in shift 00 8500/00 8600/00 mouse 300 200 0 in shift 00
8600/10 mouse 300 200 0 in shift 10 8600/00 mouse 300 200 0 in shift 00
8600/00 mouse 639 479 0 out shift 00 8600/00 mouse 245 240 0 in shift 00
4300/00 2247/02 2267/00 2247/02
1579/00 2C7A/00 2C7A/00 1579/00 1559/02 1B2B/00 1B2A/02 352D/00 0CE1/00 0C3F/02 2884/00 1040/00 0C5C/00
1500/08 2C1A/04 1000/08 1282/00 0082/00 1E83/00 011B/00"
xdotool key --delay 30 "${keys[@]}"
until_logged $((1 + ${#keys[@]})) 1C0D/00

# The pointer in the mode's pixels (in the 1500x1000 window: less the black
# border of 110 and 20 pixels, halved), its buttons and the shift state, read by
# the probe on F12; F11 makes the probe move the pointer itself.
xdotool mousemove --window "$window" 311 121 mousedown 1 keydown Shift_L key F12
until_logged 2 "mouse 100 50 1 in shift 02"
xdotool keyup Shift_L mouseup 1 mousemove --window "$window" 1389 979 mousedown 3 key F12
until_logged 2 "mouse 639 479 2 in shift 00"
xdotool mouseup 3 key F11 F12
until_logged 3 "mouse 300 200 0 in shift 00"
# The warp is seen on the desktop: at 710,420 of the window.
eval "$(xdotool getwindowgeometry --shell "$window")"
window_x=$X window_y=$Y
for _ in $(seq 50); do
    eval "$(xdotool getmouselocation --shell)"
    warped="$((X - window_x)) $((Y - window_y))"
    [ "$warped" = "710 420" ] && break
    sleep 0.1
done
# Scroll Lock gives no key of its own; it toggles its bit in the shift state.
xdotool key Scroll_Lock F12
until_logged 2 "mouse 300 200 0 in shift 10"
xdotool key Scroll_Lock F12
until_logged 2 "mouse 300 200 0 in shift 00"
# The pointer outside the window (at 1590,1190 of the desktop) is out, read as
# the nearest point of the screen; back in, it is in.
xdotool mousemove 1590 1190 key F12
until_logged 2 "mouse 639 479 0 out shift 00"
xdotool mousemove --window "$window" 600 500 key F12
until_logged 2 "mouse 245 240 0 in shift 00"
# Typed ahead while the probe sleeps after F9: each key keeps the shift state
# of its own press (Shift+G, g, Shift+G), not the state when it is read.
xdotool key F9
until_logged 1 4300/00
xdotool key --delay 10 shift+g g shift+g
until_logged 3 2247/02
# A German layout: the key labelled Z (at the US Y) and the one labelled Y
# (at the US Z), by name and by X key code (29, 52); + and * on the US ] key,
# - on the US /, sharp s (E1h) and ? on the US -, a umlaut (84h); AltGr+Q for
# @ and AltGr+sharp s for backslash; Alt+Y, Ctrl+Z and Alt+Q name their letters.
# The dead acute then e types e acute alone (82h), the euro sign (AltGr+E, not
# in code page 437) nothing, e acute (on no key) comes as text, and the dead
# circumflex then a types a circumflex (83h).
setxkbmap de
sleep 0.3
xdotool key --delay 30 y z 29 52 shift+52 plus asterisk minus ssharp question adiaeresis at backslash alt+52 \
    ctrl+29 alt+q dead_acute e EuroSign eacute dead_circumflex a
until_logged 19 1E83/00
setxkbmap us
# whole_screen_shown CAPTURE X0 Y0 W H: the probe's frame (red top, blue bottom,
# green left, yellow right, 8 pixels each) in the capture's rectangle.
whole_screen_shown() {
    local x0=$2 y0=$3 w=$4 h=$5
    colour_near "$1" $((x0 + w / 2)) $((y0 + 2)) 170 0 0 &&
        colour_near "$1" $((x0 + w / 2)) $((y0 + h - 3)) 0 0 170 &&
        colour_near "$1" $((x0 + 2)) $((y0 + h / 2)) 0 170 0 &&
        colour_near "$1" $((x0 + w - 3)) $((y0 + h / 2)) 255 255 85
}

# capture_until NAME SIZE CHECK: captures the window as NAME.png until it has
# the size SIZE and the function CHECK accepts it (up to 10 s: the window may
# take its size before the probe has presented the picture at that size).
capture_until() {
    local _
    for _ in $(seq 50); do
        xwd -id "$window" -silent >"$work/$1.xwd"
        "$convert" "$work/$1.xwd" "$work/$1.png"
        [ "$("$convert" "$work/$1.png" -format '%wx%h' info:)" = "$2" ] && "$3" && return 0
        sleep 0.2
    done
    return 1
}

# A window smaller than the mode shows the whole screen scaled down: at 480x360
# the picture fills it and differs little from the PNG scaled to that size.
"$convert" "$work/picture.png" -resize 480x360 "$work/small.expected.png"
small_shown() {
    whole_screen_shown "$work/small.png" 0 0 480 360 &&
        [ "$(difference_percent "$work/small.png" "$work/small.expected.png")" -le 4 ]
}
xdotool windowsize --sync "$window" 480 360
capture_until small 480x360 small_shown || fail "the window of 480x360 does not show the whole screen scaled" \
    "down (it differs by $(difference_percent "$work/small.png" "$work/small.expected.png")%)"
# At 500x300 it is 400x300, centred between black bands.
wide_shown() {
    whole_screen_shown "$work/wide.png" 50 0 400 300 && colour_near "$work/wide.png" 20 150 0 0 0 &&
        colour_near "$work/wide.png" 480 150 0 0 0
}
xdotool windowsize --sync "$window" 500 300
capture_until wide 500x300 wide_shown ||
    fail "the window of 500x300 does not show the whole screen at 400x300 between black bands"
xprop -id "$window" WM_NORMAL_HINTS | grep -q "program specified minimum size: 320 by 240" ||
    fail "no minimum window size of half the mode: $(xprop -id "$window" WM_NORMAL_HINTS)"

xdotool key Escape
wait "$probe_pid" || fail "the probe failed: $(cat "$work/probe.out")"
probe_pid=
got=$(tr '\n' ' ' <"$work/keys.log" | sed 's/ $//')
want=$(echo $expected)
[ "$got" = "$want" ] || fail "key codes differ
  expected: $want
  got:      $got"
[ "$warped" = "710 420" ] || fail "the pointer was moved to $warped in the window, not 710 420"

# The mode of 1024x768 on a desktop of that size: the first window fits in
# 90% of it, keeps the mode's shape and shows the whole screen.
kill "$xvfb_pid" 2>/dev/null || true
wait "$xvfb_pid" 2>/dev/null || true
start_xvfb "$work" 1024x768x24 || fail "the second Xvfb did not start: $(cat "$work/xvfb.log")"
env -u KRO_OFFSCREEN -u SDL_VIDEODRIVER -u KRO_SCALE timeout 50 \
    "$probe" "$work/large.png" "$work/large.log" 1024x768 >"$work/probe.out" 2>&1 &
probe_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^KRO$' | head -1) ||
    fail "the probe's window of 1024x768 did not appear: $(cat "$work/probe.out")"
for _ in $(seq 100); do
    [ -s "$work/large.png" ] && break
    sleep 0.1
done
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -le 921 ] && [ "$HEIGHT" -le 691 ] && [ $((WIDTH * 3 - HEIGHT * 4)) -ge -4 ] &&
    [ $((WIDTH * 3 - HEIGHT * 4)) -le 4 ] || fail "the first window of 1024x768 is ${WIDTH}x$HEIGHT"
large_shown() { whole_screen_shown "$work/large.png" 0 0 "$WIDTH" "$HEIGHT"; }
capture_until large "${WIDTH}x$HEIGHT" large_shown || fail "the first window of 1024x768 does not show the whole screen"
xdotool key --window "$window" Escape
wait "$probe_pid" || fail "the probe of 1024x768 failed: $(cat "$work/probe.out")"
probe_pid=
echo "window_test: picture, letterbox, keys on two layouts with their shift states, pointer, scaled-down" \
    "and first windows as expected"
