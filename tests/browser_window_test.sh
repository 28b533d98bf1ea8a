#!/usr/bin/env bash
# The picture browsers in a real window: starts kro under its own Xvfb and types
# "v cybra1" at its prompt (the sprite viewer), then runs the browser probe (the wall
# texture chooser, started at a name, then one step down with the Down key),
# captures the window in each state and compares it with the offscreen pictures
# of the same state; Enter in the chooser must choose the name reached.
# Every switch of mode opens a new window, so each capture looks the window up.
# Usage: browser_window_test.sh PATH/TO/kro PATH/TO/kro_browser_probe MAIN.WAD START CHOSEN DIR
# (DIR holds sprites.png, texture-start.png and texture.png)
# Exit codes: 0 same pictures, 1 a difference or failure (missing tools included).
set -euo pipefail

kro=$1
probe=$2
mainwad=$3
start=$4
chosen=$5
refs=$6
source "$(dirname "$0")/xvfb_session.sh"
require_window_tools browser_window_test

work=$(mktemp -d)
xvfb_pid=
kro_pid=
probe_pid=
cleanup() {
    { exec 3>&-; } 2>/dev/null || true
    [ -n "$kro_pid" ] && kill "$kro_pid" 2>/dev/null || true
    [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "browser_window_test: $*" >&2
    for out in kro.out probe.out; do
        [ -f "$work/$out" ] && sed "s/^/  $out: /" "$work/$out" | tail -20 >&2
    done
    exit 1
}

# In a real window SDL loads system graphics libraries whose allocations outlive
# them; leak checking (in the sanitizer build) is for the offscreen tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_xvfb "$work" 640x480x24 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
run_env=(env -u KRO_OFFSCREEN -u SDL_VIDEODRIVER -u KRO_KEYSCRIPT -u DOOMWADDIR KRO_SCALE=1)

for name in sprites texture-start texture; do
    "$convert" "$refs/$name.png" -depth 8 "rgb:$work/$name.offscreen.rgb"
done

# Waits until the newest KRO window shows the offscreen picture `name` (up to 50
# seconds, for a slow machine) and leaves its id in `window`.
window=
await_picture() {
    local name=$1 differing size
    for _ in $(seq 250); do
        window=$(xdotool search --onlyvisible --name '^KRO$' 2>/dev/null | tail -1) || true
        if [ -n "$window" ] && xwd -id "$window" -silent >"$work/$name.xwd" 2>/dev/null; then
            size=$("$convert" "$work/$name.xwd" -format '%wx%h' info: 2>/dev/null) || size=
            if [ "$size" = 640x480 ]; then
                "$convert" "$work/$name.xwd" -depth 8 "rgb:$work/$name.window.rgb"
                cmp -s "$work/$name.window.rgb" "$work/$name.offscreen.rgb" && return 0
            fi
        fi
        sleep 0.2
    done
    [ -f "$work/$name.window.rgb" ] || fail "no 640x480 window for the picture $name"
    differing=$({ cmp -l "$work/$name.window.rgb" "$work/$name.offscreen.rgb" || true; } | wc -l)
    cp "$work/$name.xwd" "$refs/$name.window.xwd"
    fail "the window's picture ($name) differs from the offscreen one in $differing bytes"
}

press() {
    xdotool windowfocus --sync "$window"
    sleep 0.3
    xdotool key --delay 200 "$@"
}

# The sprite viewer of the shell.
mkfifo "$work/commands"
(cd "$work" && exec "${run_env[@]}" timeout 60 "$kro" <"$work/commands" >"$work/kro.out" 2>&1) &
kro_pid=$!
exec 3>"$work/commands"
echo "v cybra1" >&3
await_picture sprites
press Escape
echo "q" >&3
exec 3>&-
wait "$kro_pid" || fail "kro failed"
kro_pid=
grep -q "Switching to graphics mode" "$work/kro.out" || fail "kro did not open the graphics screen"

# The wall texture chooser.
(cd "$work" && exec "${run_env[@]}" timeout 60 "$probe" "$mainwad" "$start" >"$work/probe.out" 2>&1) &
probe_pid=$!
await_picture texture-start
press Down
await_picture texture
press Return
wait "$probe_pid" || fail "the probe failed"
probe_pid=
grep -qx "chosen $chosen" "$work/probe.out" || fail "the chooser did not choose $chosen"
echo "browser_window_test: the windows showed the offscreen pictures of the sprite viewer and the texture chooser"
