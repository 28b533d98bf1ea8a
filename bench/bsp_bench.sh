#!/bin/bash
# Node builder benchmark: kro-bsp against zdbsp -R (an all-zero REJECT, as kro-bsp
# writes) in one run, on every level of freedoom2.wad, on MAP12 alone (zdbsp given
# a WAD of MAP12 only, kro-bsp -m MAP12), on every level of freedm.wad, and on a
# level of 88 by 88 tiny rooms over 33,511 units (which kro-bsp refuses: no
# BLOCKMAP grid that wide fits the game's offsets; zdbsp writes one), and on that
# level for a port target (kro-bsp builds its nodes and saves its BLOCKMAP
# empty). The two programs run alternately, RUNS times each (default 11); the
# medians of the wall clock time and of the peak memory are printed with their
# ratios, then the machine. kro-bsp runs with its default threads unless
# BSP_THREADS is set.
# Usage: bench/bsp_bench.sh [BUILD_DIR]   (a Release build; default build-release)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build-release}" 2>/dev/null && pwd || echo "${1:-$here/build-release}")"
runs="${RUNS:-11}"
doom=/usr/share/games/doom
if [ ! -x "$build/kro-bsp" ]; then
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
    cmake --build "$build" --target kro-bsp -j"$(nproc)" > /dev/null
fi
command -v zdbsp > /dev/null || { echo "zdbsp is not installed (tools/setup installs it)"; exit 1; }
command -v python3 > /dev/null || { echo "python3 is needed to cut MAP12 out of freedoom2.wad"; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed for the peak memory"; exit 1; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
threads=()
[ -n "${BSP_THREADS:-}" ] && threads=(-j "$BSP_THREADS")

# A PWAD of MAP12's marker and its ten lumps, as they are in freedoom2.wad.
python3 - "$doom/freedoom2.wad" "$out/map12.wad" <<'EOF'
import struct, sys
data = open(sys.argv[1], 'rb').read()
count, diroff = struct.unpack_from('<ii', data, 4)
entries = [struct.unpack_from('<ii8s', data, diroff + 16 * n) for n in range(count)]
first = next(n for n, e in enumerate(entries) if e[2].rstrip(b'\0') == b'MAP12')
lumps, body = [], b''
for offset, size, name in entries[first:first + 11]:
    lumps.append((12 + len(body), size, name))
    body += data[offset:offset + size]
directory = b''.join(struct.pack('<ii8s', o, s, n) for o, s, n in lumps)
open(sys.argv[2], 'wb').write(b'PWAD' + struct.pack('<ii', len(lumps), 12 + len(body)) + body + directory)
EOF

# 88 by 88 rooms of 16 units, 381 units apart, as MAP01 of an IWAD of its own.
python3 - "$out/rooms.wad" <<'EOF'
import struct, sys
n, step, x0 = 88, 381, -16755
verts, lines, sides, sectors = [], [], [], []
for r in range(n):
    for c in range(n):
        x, y = x0 + c * step, x0 + r * step
        s = len(sectors)
        sectors.append(struct.pack('<hh8s8shhh', 0, 128, b'FLOOR4_8', b'CEIL3_5', 160, 0, 0))
        v = len(verts)
        verts += [struct.pack('<hh', *p) for p in ((x, y), (x, y + 16), (x + 16, y + 16), (x + 16, y))]
        for k in range(4):
            sides.append(struct.pack('<hh8s8s8sh', 0, 0, b'-', b'-', b'STARTAN3', s))
            lines.append(struct.pack('<hhhhhhh', v + k, v + (k + 1) % 4, 1, 0, 0, len(sides) - 1, -1))
lumps = [(b'MAP01', b''), (b'THINGS', struct.pack('<hhhhh', x0 + 8, x0 + 8, 0, 1, 7)),
         (b'LINEDEFS', b''.join(lines)), (b'SIDEDEFS', b''.join(sides)), (b'VERTEXES', b''.join(verts)),
         (b'SEGS', b''), (b'SSECTORS', b''), (b'NODES', b''), (b'SECTORS', b''.join(sectors)),
         (b'REJECT', b''), (b'BLOCKMAP', b'')]
body, directory = b'', b''
for name, data in lumps:
    directory += struct.pack('<ii8s', 12 + len(body), len(data), name)
    body += data
open(sys.argv[1], 'wb').write(b'IWAD' + struct.pack('<ii', len(lumps), 12 + len(body)) + body + directory)
EOF

# One timed run: wall seconds and peak KiB appended to $out/label.runs. A level
# kro-bsp refuses makes it exit with 1, which the rooms workload expects.
timed() {
    local label="$1"; shift
    local t0 t1 status=0
    t0=$(date +%s%N)
    /usr/bin/time -f "%M" -o "$out/$label.mem" "$@" > "$out/$label.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ] && ! { [ "$label" = kro-rooms ] && grep -q "not saved: BLOCKMAP too large" "$out/$label.log"; }; then
        echo "$label failed:"; tail -5 "$out/$label.log"; exit 1
    fi
    t1=$(date +%s%N)
    echo "$(( (t1 - t0) / 1000 )) $(grep -E '^[0-9]+$' "$out/$label.mem" | tail -1)" >> "$out/$label.runs"
}
median() {  # column $2 of file $1
    sort -n -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}
# name, kro-bsp arguments, zdbsp input
workload() {
    local name="$1" kroargs="$2" zdinput="$3"
    rm -f "$out/kro-$name.runs" "$out/zd-$name.runs"
    mkdir -p "$out/kro-$name"
    for ((n = 0; n < runs; n++)); do
        # shellcheck disable=SC2086
        (cd "$out" && timed "kro-$name" "$build/kro-bsp" "${threads[@]}" $kroargs -o "$out/kro-$name")
        timed "zd-$name" zdbsp -R -o "$out/zd-$name.wad" "$zdinput"
    done
    local kt zt km zm
    kt=$(median "$out/kro-$name.runs" 1); zt=$(median "$out/zd-$name.runs" 1)
    km=$(median "$out/kro-$name.runs" 2); zm=$(median "$out/zd-$name.runs" 2)
    local levels
    levels=$(grep -c '^MAP[0-9][0-9]:' "$out/kro-$name.log" || true)
    printf "%-18s %3d levels  kro-bsp %7.3f s %6d KiB   zdbsp %7.3f s %6d KiB   time %.2fx  memory %.2fx\n" \
        "$name" "$levels" "$(echo "$kt / 1000000" | bc -l)" "$km" "$(echo "$zt / 1000000" | bc -l)" "$zm" \
        "$(echo "$kt / $zt" | bc -l)" "$(echo "$km / $zm" | bc -l)"
}

echo "median of $runs alternating runs; ratios are kro-bsp / zdbsp"
workload freedoom2 "-w $doom/freedoom2.wad" "$doom/freedoom2.wad"
workload MAP12-alone "-w $doom/freedoom2.wad -m MAP12" "$out/map12.wad"
workload freedm "-w $doom/freedm.wad" "$doom/freedm.wad"
workload rooms "-w $out/rooms.wad" "$out/rooms.wad"
workload rooms-boom "-w $out/rooms.wad -target boom" "$out/rooms.wad"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'),"\
     "kro-bsp threads: ${BSP_THREADS:-default}"
