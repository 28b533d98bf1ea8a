// Test helper (see node_checks.h).
#include "node_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "gfx.h"
#include "levels.h"
#include "objects.h"
#include "swapmem.h"

namespace {

// Checks a saved level's node data, BLOCKMAP and REJECT by reading 16-bit words straight out of
// the lump strings and reporting mismatches through gtest. The tree, coverage and partition checks
// need only the saved lumps, while the last one also reads the level arrays in memory. The tree
// check comes first in a useful order, because it proves the sub-sector seg ranges that the
// partition check then walks without testing them against the size of SEGS. A failed ASSERT leaves
// only the check it is in, so the following checks still run.
struct Point {
    int16_t x, y;
};

// A vertex is two words, so vertex 3 is words 6 and 7. n must not be negative, as the cast would
// make it a huge index.
Point VertexOf(const SavedLevel& level, int16_t n)
{
    return {Word(level.lumps[4], 2 * static_cast<size_t>(n)), Word(level.lumps[4], 2 * static_cast<size_t>(n) + 1)};
}

size_t Records(const std::string& lump, size_t size)
{
    return lump.size() / size;
}

// How far p lies from the line through a in direction (dx, dy), positive on its
// right (the first side of a node), negative on its left.
double RightOf(Point p, Point a, int32_t dx, int32_t dy)
{
    // The products are taken in double because two differences of up to 65535 multiply beyond 32
    // bits. With a = (0, 0), direction (100, 0) and p = (50, -10) the cross product is 1000, and
    // dividing by the length 100 gives 10 units to the right.
    double cross = static_cast<double>(dy) * (p.x - a.x) - static_cast<double>(dx) * (p.y - a.y);
    return cross / std::hypot(static_cast<double>(dx), static_cast<double>(dy));
}

// Whether p lies within 1 unit of the linedef from a to b: of its line, and of its box.
bool OnLineDef(Point p, Point a, Point b)
{
    // The distance to the line alone would accept points on its extension: (150, 0) is 0 units off
    // the line of a linedef from (0, 0) to (100, 0), but lies outside its box.
    if (p.x < std::min(a.x, b.x) - 1 || p.x > std::max(a.x, b.x) + 1 || p.y < std::min(a.y, b.y) - 1 ||
        p.y > std::max(a.y, b.y) + 1)
        return false;
    return std::abs(RightOf(p, a, b.x - a.x, b.y - a.y)) <= 1.0;
}

// A partition line above a sub-sector and the side the sub-sector is on.
struct Above {
    Point start;
    int16_t dx, dy;
    bool right;
};

}  // namespace

// Works in two passes: the sub-sectors must divide SEGS without gaps or overlaps, then the nodes
// must join those ranges up to the whole lump.
void ExpectTreeHoldsItsSegs(const SavedLevel& level, const std::string& name)
{
    const std::string &segs = level.lumps[5], &ssectors = level.lumps[6], &nodes = level.lumps[7];
    size_t numsegs = Records(segs, 12), numss = Records(ssectors, 4), numnodes = Records(nodes, 28);
    int32_t next = 0;
    for (size_t s = 0; s < numss; s++) {
        int16_t num = Word(ssectors, 2 * s), first = Word(ssectors, 2 * s + 1);
        // With counts 4 and 3 the firsts must be 0 and 4, and the total 7 must be the number of
        // segs.
        ASSERT_EQ(first, next) << name << " sub-sector " << s;
        ASSERT_GT(num, 0);
        next += num;
    }
    ASSERT_EQ(static_cast<size_t>(next), numsegs) << name;
    // The segs below each child, found bottom up: children come before their parents.
    std::vector<std::pair<int32_t, int32_t>> below(numnodes);  // seg range [first, last)
    for (size_t n = 0; n < numnodes; n++) {
        // The top bit of a child marks a sub-sector and the other 15 bits are its number: -32765
        // is 0x8003, sub-sector 3. Other children are node numbers, whose range was stored in an
        // earlier round of the loop.
        auto range = [&](int16_t child) -> std::pair<int32_t, int32_t> {
            if (child & 0x8000) {
                size_t s = static_cast<size_t>(child & 0x7FFF);
                EXPECT_LT(s, numss) << name << " node " << n;
                int16_t first = Word(ssectors, 2 * s + 1);
                return {first, first + Word(ssectors, 2 * s)};
            }
            // EXPECT and not ASSERT, since gtest's ASSERT can only be used in a function returning
            // void.
            EXPECT_LT(static_cast<size_t>(child), n) << name << " node " << n;
            return below[static_cast<size_t>(child)];
        };
        for (int side = 0; side < 2; side++) {
            auto [first, last] = range(Word(nodes, 14 * n + 12 + static_cast<size_t>(side)));
            // A node's words are the partition (0 to 3), the box of side 0 (4 to 7), the box of
            // side 1 (8 to 11) and the two children (12 and 13).
            int16_t top = Word(nodes, 14 * n + 4 + 4 * static_cast<size_t>(side));
            int16_t bottom = Word(nodes, 14 * n + 5 + 4 * static_cast<size_t>(side));
            int16_t left = Word(nodes, 14 * n + 6 + 4 * static_cast<size_t>(side));
            int16_t right = Word(nodes, 14 * n + 7 + 4 * static_cast<size_t>(side));
            for (int32_t k = first; k < last; k++) {
                for (int end = 0; end < 2; end++) {
                    Point p = VertexOf(level, Word(segs, 6 * static_cast<size_t>(k) + static_cast<size_t>(end)));
                    ASSERT_TRUE(p.x >= left - 1 && p.x <= right + 1 && p.y >= bottom - 1 && p.y <= top + 1)
                        << name << " node " << n << " side " << side << " seg " << k;
                }
            }
        }
        auto a = range(Word(nodes, 14 * n + 12)), b = range(Word(nodes, 14 * n + 13));
        // Ranges [0, 4) and [4, 7) join into [0, 7); a single pair can describe the segs below a
        // node only while the two sides are adjacent.
        ASSERT_EQ(a.second, b.first) << name << " node " << n << ": right side first";
        below[n] = {a.first, b.second};
    }
    if (numnodes > 0) {
        // The last node is the root, so a smaller range here means segs that no path from the root
        // reaches.
        EXPECT_EQ(below[numnodes - 1], std::make_pair(0, static_cast<int32_t>(numsegs))) << name;
    }
}

void ExpectSegsCoverEverySide(const SavedLevel& level, const std::string& name)
{
    const std::string &segs = level.lumps[5], &linedefs = level.lumps[2];
    std::map<std::pair<int16_t, int16_t>, std::vector<size_t>> sides;  // (linedef, flip) -> segs
    for (size_t k = 0; k < Records(segs, 12); k++)
        sides[{Word(segs, 6 * k + 3), Word(segs, 6 * k + 4)}].push_back(k);
    size_t expected = 0;
    for (size_t l = 0; l < Records(linedefs, 14); l++) {
        Point a = VertexOf(level, Word(linedefs, 7 * l)), b = VertexOf(level, Word(linedefs, 7 * l + 1));
        bool length = a.x != b.x || a.y != b.y;
        // A negative sidedef number means no side, so a linedef with length adds 1 or 2 to the
        // expected number of map entries.
        size_t count = (Word(linedefs, 7 * l + 5) >= 0) + (Word(linedefs, 7 * l + 6) >= 0);
        expected += length ? count : 0;
        for (int16_t flip = 0; flip < 2 && !length; flip++)
            EXPECT_EQ(sides.count({static_cast<int16_t>(l), flip}), 0u) << name << " linedef " << l << " has no length";
    }
    ASSERT_EQ(sides.size(), expected) << name;
    for (auto& [side, pieces] : sides) {
        // Read unsigned, so that a distance of 40000, stored as -25536, sorts after the smaller
        // ones.
        auto dist = [&](size_t k) { return static_cast<uint16_t>(Word(segs, 6 * k + 5)); };
        size_t l = static_cast<size_t>(side.first);
        // The flipped side runs from the linedef's end to its start, so the walk below always goes
        // the way the segs run.
        int16_t start = Word(linedefs, 7 * l + (side.second ? 1 : 0));
        int16_t end = Word(linedefs, 7 * l + (side.second ? 0 : 1));
        const Point origin = VertexOf(level, start), last = VertexOf(level, end);
        // In the order of their distances; pieces of a unit or two can share a
        // rounded distance, and how far along the side their start lies decides.
        auto along = [&](size_t k) {
            Point p = VertexOf(level, Word(segs, 6 * k));
            // A dot product with the side's direction: it grows towards the far end, which is
            // enough for ordering. It needs 64 bits, as differences can reach 65535 on both axes.
            return static_cast<int64_t>(p.x - origin.x) * (last.x - origin.x) +
                   static_cast<int64_t>(p.y - origin.y) * (last.y - origin.y);
        };
        std::sort(pieces.begin(), pieces.end(), [&](size_t a, size_t b) {
            return dist(a) != dist(b) ? dist(a) < dist(b) : along(a) < along(b);
        });
        ASSERT_EQ(dist(pieces[0]), 0) << name << " linedef " << l;
        Point at = origin;
        // Each piece must start exactly where the one before it ended, so a gap or an overlap
        // between pieces shows up as a start that differs from `at`.
        for (size_t k : pieces) {
            Point s = VertexOf(level, Word(segs, 6 * k)), e = VertexOf(level, Word(segs, 6 * k + 1));
            ASSERT_TRUE(s.x == at.x && s.y == at.y) << name << " linedef " << l << " seg " << k;
            ASSERT_TRUE(OnLineDef(s, origin, last))
                << name << " linedef " << l << " seg " << k << " starts off it at (" << s.x << ", " << s.y << ")";
            int32_t fromstart = ComputeDist(static_cast<int16_t>(s.x - origin.x), static_cast<int16_t>(s.y - origin.y));
            // The tolerance grows with the number of pieces: a side in three pieces may have
            // distances up to 3 units off.
            ASSERT_LE(std::abs(fromstart - dist(k)), static_cast<int32_t>(pieces.size()))
                << name << " linedef " << l << " seg " << k;
            at = e;
        }
        // Catches a missing last piece, which the comparison of starts cannot see.
        ASSERT_TRUE(at.x == last.x && at.y == last.y) << name << " linedef " << l;
    }
}

void ExpectSegsOnTheirSideOfEveryPartition(const SavedLevel& level, const std::string& name)
{
    const std::string &segs = level.lumps[5], &ssectors = level.lumps[6], &nodes = level.lumps[7];
    size_t numnodes = Records(nodes, 28);
    if (numnodes == 0)
        return;
    // Wrong segs are counted and reported once at the end, with the first and the worst, instead
    // of one failure per seg.
    int32_t wrong = 0;
    double worst = 0.0;
    std::string first;
    // Depth first from the root, the last node, with the partitions above each child.
    std::vector<std::pair<int16_t, std::vector<Above>>> todo = {{static_cast<int16_t>(numnodes - 1), {}}};
    while (!todo.empty()) {
        // Copied, not referenced, because pop_back destroys the element.
        auto [child, above] = todo.back();
        todo.pop_back();
        if ((child & 0x8000) == 0) {
            auto n = static_cast<size_t>(child);
            ASSERT_LT(n, numnodes) << name;
            Point start = {Word(nodes, 14 * n), Word(nodes, 14 * n + 1)};
            int16_t dx = Word(nodes, 14 * n + 2), dy = Word(nodes, 14 * n + 3);
            ASSERT_TRUE(dx != 0 || dy != 0) << name << " node " << n << ": a partition of length 0";
            for (int side = 0; side < 2; side++) {
                // Each child gets its own copy of the path, since the two sides differ in their
                // last entry.
                std::vector<Above> deeper = above;
                deeper.push_back({start, dx, dy, side == 0});
                todo.push_back({Word(nodes, 14 * n + 12 + static_cast<size_t>(side)), deeper});
            }
            continue;
        }
        auto s = static_cast<size_t>(child & 0x7FFF);
        ASSERT_LT(s, Records(ssectors, 4)) << name;
        int32_t segfirst = Word(ssectors, 2 * s + 1), segnum = Word(ssectors, 2 * s);
        for (int32_t k = segfirst; k < segfirst + segnum; k++) {
            double past = 0.0;
            for (int end = 0; end < 2; end++) {
                Point p = VertexOf(level, Word(segs, 6 * static_cast<size_t>(k) + static_cast<size_t>(end)));
                for (const Above& a : above) {
                    double right = RightOf(p, a.start, a.dx, a.dy);
                    // The sign is turned so that positive means past the line: -3 for a sub-sector
                    // on the right gives 3, while 0.5 for one on the left stays within the allowed
                    // unit.
                    past = std::max(past, a.right ? -right : right);
                }
            }
            if (past > 1.0 && wrong++ == 0)
                first = "seg " + std::to_string(k) + " in sub-sector " + std::to_string(s);
            worst = std::max(worst, past);
        }
    }
    EXPECT_EQ(wrong, 0) << name << ": segs on the wrong side of a partition above them, the first " << first
                        << ", the worst " << worst << " units past it";
}

void ExpectBlockMapAndReject(const SavedLevel& level, const std::string& name)
{
    // One bit per pair of sectors, rounded up to whole bytes: 3 sectors need 9 bits, so 2 bytes.
    EXPECT_EQ(level.lumps[9].size(), static_cast<size_t>((NumSectors * NumSectors + 7) / 8)) << name;
    const std::string& blockmap = level.lumps[10];
    int16_t xorig = Word(blockmap, 0), yorig = Word(blockmap, 1);
    int16_t columns = Word(blockmap, 2), rows = Word(blockmap, 3);
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    // The linedefs' boxes are computed once, as every block goes through all of them.
    std::vector<int16_t> minx, maxx, miny, maxy;
    for (int16_t n = 0; n < NumLineDefs; n++) {
        Vertex s = Vertexes[LineDefs[n].start], e = Vertexes[LineDefs[n].end];
        minx.push_back(std::min(s.x, e.x));
        maxx.push_back(std::max(s.x, e.x));
        miny.push_back(std::min(s.y, e.y));
        maxy.push_back(std::max(s.y, e.y));
    }
    for (int32_t b = 0; b < columns * rows; b++) {
        // Unsigned, as the ports read it; the game's offsets stay below 32768.
        auto at = static_cast<uint16_t>(Word(blockmap, 4 + static_cast<size_t>(b)));
        ASSERT_GT(at, 0) << name;
        // Blocks run row by row: with 10 columns, block 23 is column 3 of row 2, starting 384
        // units right of the origin and 256 above it.
        auto x0 = static_cast<int16_t>(xorig + 128 * (b % columns));
        auto y0 = static_cast<int16_t>(yorig + 128 * (b / columns));
        auto x1 = static_cast<int16_t>(x0 + 127), y1 = static_cast<int16_t>(y0 + 127);
        // Every list opens with a 0 word before its linedefs, so a block touched by linedef 0
        // begins with two zeros.
        std::vector<int16_t> expected = {0}, listed;
        // A linedef outside the block's box cannot touch it; the others are asked.
        for (int16_t n = 0; n < NumLineDefs; n++)
            if (maxx[n] >= x0 && minx[n] <= x1 && maxy[n] >= y0 && miny[n] <= y1 &&
                IsLineDefInside(n, x0, y0, x1, y1))
                expected.push_back(n);
        // Offsets count words from the start of the lump. The list ends at -1, which is not kept,
        // and the size test stops one that lacks it.
        for (size_t k = static_cast<size_t>(at); k < blockmap.size() / 2 && Word(blockmap, k) != -1; k++)
            listed.push_back(Word(blockmap, k));
        // Compares order as well as content: linedefs must be listed in ascending order, without
        // repeats.
        ASSERT_EQ(listed, expected) << name << " block " << b;
    }
}
