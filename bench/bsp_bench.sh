#!/bin/bash
# Node builder benchmark: kro-bsp over every level of freedoom2.wad against zdbsp -R
# on the same WAD, in one run. Prints both times, their ratio, MAP12's time and peak memory.
# Usage: bench/bsp_bench.sh [BUILD_DIR]   (a Release build; default build-release)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build-release}" 2>/dev/null && pwd || echo "${1:-$here/build-release}")"
wad=/usr/share/games/doom/freedoom2.wad
if [ ! -x "$build/kro-bsp" ]; then
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
    cmake --build "$build" --target kro-bsp -j"$(nproc)" > /dev/null
fi
command -v zdbsp > /dev/null || { echo "zdbsp is not installed (tools/setup installs it)"; exit 1; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
timed() {  # label, command...: elapsed seconds and peak memory into $out/label.*
    local label="$1"; shift
    if [ -x /usr/bin/time ]; then
        /usr/bin/time -v -o "$out/$label.time" "$@" > "$out/$label.log" 2>&1
    else
        local t0; t0=$(date +%s.%N); "$@" > "$out/$label.log" 2>&1
        echo "Elapsed (wall clock) time (h:mm:ss or m:ss): 0:$(echo "$(date +%s.%N) - $t0" | bc)" > "$out/$label.time"
    fi
}
seconds() {  # the wall clock time of /usr/bin/time -v as seconds
    awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$1"
}
peak() {
    awk -F': ' '/Maximum resident set size/ { print $2 " KiB" }' "$1"
}
(cd "$out" && timed kro "$build/kro-bsp" -w "$wad" -o "$out")
timed zdbsp zdbsp -R -o "$out/zdbsp.wad" "$wad"
kro=$(seconds "$out/kro.time")
zd=$(seconds "$out/zdbsp.time")
levels=$(grep -c '^MAP[0-9][0-9]:' "$out/kro.log" || true)
echo "kro-bsp: $kro s for $levels levels, peak memory $(peak "$out/kro.time")"
echo "zdbsp -R: $zd s, peak memory $(peak "$out/zdbsp.time")"
echo "ratio kro-bsp / zdbsp: $(awk -v a="$kro" -v b="$zd" 'BEGIN { printf "%.2f", a / b }')"
grep '^MAP12:' "$out/kro.log" || echo "MAP12: not saved"
