#!/usr/bin/env python3
# Writes the benchmarks' level of 31,000 linedefs as MAP01 of a patch WAD: 7,750
# square rooms of 64 units in 62 rows of 125, 96 units apart, each its own
# sector with a thing in its middle (player 1's start in room 0), the same level
# that bench/map12.cpp builds in memory. The node lumps are left empty.
# Usage: bench/big_level.py OUT.WAD
import struct
import sys

COLUMNS, ROWS, SIDE, PITCH = 125, 62, 64, 96


def name(text):
    return text.encode("ascii").ljust(8, b"\0")


def level():
    things, linedefs, sidedefs, vertexes, sectors = [], [], [], [], []
    left, bottom = -COLUMNS * PITCH // 2, -ROWS * PITCH // 2
    for row in range(ROWS):
        for column in range(COLUMNS):
            x, y = left + column * PITCH, bottom + row * PITCH
            room = len(sectors)
            first = 4 * room
            for vx, vy in ((x, y), (x, y + SIDE), (x + SIDE, y + SIDE), (x + SIDE, y)):
                vertexes.append(struct.pack("<hh", vx, vy))
            for k in range(4):
                linedefs.append(struct.pack("<7h", first + k, first + (k + 1) % 4, 1, 0, 0, first + k, -1))
                sidedefs.append(struct.pack("<hh8s8s8sh", 0, 0, name("-"), name("-"), name("STARTAN3"), room))
            sectors.append(struct.pack("<hh8s8shhh", 0, 128, name("FLOOR4_8"), name("CEIL3_5"), 160, 0, 0))
            things.append(struct.pack("<5h", x + SIDE // 2, y + SIDE // 2, 90, 1 if room == 0 else 3004, 7))
    return [("MAP01", b""), ("THINGS", b"".join(things)), ("LINEDEFS", b"".join(linedefs)),
            ("SIDEDEFS", b"".join(sidedefs)), ("VERTEXES", b"".join(vertexes)), ("SEGS", b""),
            ("SSECTORS", b""), ("NODES", b""), ("SECTORS", b"".join(sectors)), ("REJECT", b""),
            ("BLOCKMAP", b"")]


def main():
    lumps = level()
    data, directory, offset = b"", b"", 12
    for lump, content in lumps:
        directory += struct.pack("<ii", offset, len(content)) + name(lump)
        data += content
        offset += len(content)
    with open(sys.argv[1], "wb") as out:
        out.write(b"PWAD" + struct.pack("<ii", len(lumps), offset) + data + directory)


if __name__ == "__main__":
    main()
