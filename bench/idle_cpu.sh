#!/usr/bin/env bash
# Idle CPU of the editor: kro on the level of 31,000 linedefs (bench/big_level.py)
# left without input for 10 s in each edit mode, offscreen (a key script that
# waits) and in a window under a private Xvfb; prints the share of one core it
# used, from its user and system time in /proc/PID/stat.
# Usage: bench/idle_cpu.sh [PATH/TO/kro] [SECONDS]   (default build/kro, 10 s)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
kro="$(realpath "${1:-$here/build/kro}")"
seconds="${2:-10}"
main=/usr/share/games/doom/freedoom2.wad
work=$(mktemp -d)
kro_pid=
xvfb_pid=
cleanup() {
    { exec 3>&-; } 2>/dev/null || true
    [ -n "$kro_pid" ] && kill "$kro_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
python3 "$here/bench/big_level.py" "$work/big.wad"
ticks=$(getconf CLK_TCK)

cpu_ticks() {  # user + system time of process $1 in clock ticks
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}
# Waits a second for the editor to settle, then prints the share of a core
# process $1 used over $seconds.
measure() {
    sleep 1
    local before after
    before=$(cpu_ticks "$1")
    sleep "$seconds"
    after=$(cpu_ticks "$1")
    awk -v d="$((after - before))" -v t="$ticks" -v s="$seconds" 'BEGIN { printf "%.2f %%\n", 100 * d / t / s }'
}
wait_for() {  # waits up to 30 s for text $2 in file $1
    for _ in $(seq 300); do
        grep -q "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "idle_cpu: \"$2\" did not come; kro said:" >&2
    tail -5 "$1" >&2
    return 1
}

echo "Offscreen:"
for mode in t l v s; do
    pause_ms=$(((seconds + 3) * 1000))
    printf '%04X\nm 320 240 0\np %d\n0071\n' "'$mode" "$pause_ms" >"$work/keys.txt"
    (cd "$work" && exec env KRO_OFFSCREEN=1 KRO_KEYSCRIPT=keys.txt "$kro" -w "$main" -file big.wad \
        >"$work/offscreen.out" 2>&1 <<<$'e 1\nq') &
    kro_pid=$!
    wait_for "$work/offscreen.out" "Key script: pause of"
    echo "  mode $mode: $(measure "$kro_pid")"
    wait "$kro_pid" || true
    kro_pid=
done

source "$here/tests/xvfb_session.sh"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "In a window: Xvfb or xdotool missing"; exit 0; }
start_xvfb "$work" 800x600x24
echo "In a window ($DISPLAY):"
mkfifo "$work/commands"
(cd "$work" && exec env -u KRO_OFFSCREEN -u SDL_VIDEODRIVER -u KRO_KEYSCRIPT KRO_SCALE=1 \
    "$kro" -w "$main" -file big.wad <"$work/commands" >"$work/window.out" 2>&1) &
kro_pid=$!
exec 3>"$work/commands"
echo "e 1" >&3
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^KRO$' | head -1)
xdotool mousemove --window "$window" 320 240
for mode in t l v s; do
    xdotool key --window "$window" "$mode"
    echo "  mode $mode: $(measure "$kro_pid")"
done
