#!/usr/bin/env bash
# The play key in a real window: kro under its own Xvfb opens MAP01, F12 is
# pressed with xdotool, and the stand-in game looks for kro's window while it
# runs (it must be hidden); afterwards the window must be back, and Q leaves.
# Usage: play_window_test.sh PATH/TO/kro
# Exit codes: 0 hidden while the game ran and shown again, 1 otherwise.
set -euo pipefail

kro=$1
source "$(dirname "$0")/xvfb_session.sh"
require_window_tools play_window_test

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
    echo "play_window_test: $*" >&2
    [ -f "$work/kro.out" ] && sed 's/^/  kro: /' "$work/kro.out" | tail -20 >&2
    exit 1
}

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_xvfb "$work" 640x480x24 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

# The stand-in game: how many visible windows named KRO there are while it runs.
mkdir "$work/game"
cat >"$work/game/game" <<'GAME'
#!/bin/sh
sleep 0.5
xdotool search --onlyvisible --name '^KRO$' | wc -l > "$(dirname "$0")/visible.txt"
GAME
chmod 755 "$work/game/game"

mkfifo "$work/commands"
(cd "$work" && exec env -u KRO_OFFSCREEN -u SDL_VIDEODRIVER -u KRO_KEYSCRIPT -u DOOMWADDIR KRO_SCALE=1 \
    timeout 60 "$kro" -doompath "$work/game" -doomexe game <"$work/commands" >"$work/kro.out" 2>&1) &
kro_pid=$!
exec 3>"$work/commands"
echo "e 1" >&3

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^KRO$' | head -1) ||
    fail "the editor's window did not appear"
sleep 1
xdotool windowfocus --sync "$window"
xdotool key F12
for _ in $(seq 100); do
    [ -s "$work/game/visible.txt" ] && break
    sleep 0.1
done
[ -s "$work/game/visible.txt" ] || fail "the game did not run"
[ "$(tr -d ' ' <"$work/game/visible.txt")" = 0 ] || fail "the window was visible while the game ran"
timeout 20 xdotool search --sync --onlyvisible --name '^KRO$' >/dev/null || fail "the window did not come back"
sleep 0.5
xdotool windowfocus --sync "$window"
xdotool key q
echo "q" >&3
exec 3>&-
wait "$kro_pid" || fail "kro failed"
kro_pid=
echo "play_window_test: the window was hidden while the game ran and shown again after"
