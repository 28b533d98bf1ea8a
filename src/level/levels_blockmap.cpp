// The BLOCKMAP lump built in memory: the grid of 128-unit blocks over the map,
// the linedefs touching each block (each linedef tested against the blocks
// along it, row by row), and the layout of offsets and lists the game reads with
// signed 16-bit word offsets. A grid whose offsets alone pass the last word
// those reach is refused before anything else is done.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "levels.h"
#include "memory.h"
#include "objects.h"
#include "swapmem.h"
#include "talk.h"
#include "target.h"

char BlockMapRefusal[160];

// The furthest word at which a block list may start: the game reads the
// offsets as signed words.
constexpr int32_t LastListStart = 32767;
// The most words of a BLOCKMAP a port reads (it reads the offsets unsigned and
// builds its own from a lump of 65536 words or more); every offset then lies
// below 65535.
constexpr int32_t MostPortWords = 65535;

// Whether a layout whose last list starts at `last` and which takes `words`
// words in all can be read by the target game.
static bool LayoutFits(int32_t last, int32_t words)
{
    if (Target == TARGET_VANILLA)
        return last <= LastListStart;
    return words <= MostPortWords;
}

struct BlockGrid {
    int32_t xorig, yorig;
    int32_t columns, rows;
};

// The grid's origin on one axis, in 32 bits: below the lowest coordinate -32768
// it cannot be stored, and -32768 still lies at or below every point.
static int32_t GridOrigin(int16_t minimum)
{
    int32_t origin = (minimum / 8 - 8) * 8;
    return origin < -32768 ? -32768 : origin;
}

static BlockGrid GridOfMap()
{
    BlockGrid grid;
    grid.xorig = GridOrigin(MapMinX);
    grid.yorig = GridOrigin(MapMinY);
    grid.columns = MapMaxX / 128 - grid.xorig / 128 + 2;
    grid.rows = MapMaxY / 128 - grid.yorig / 128 + 2;
    return grid;
}

// Whether the header can hold the grid's sizes: a map without vertices has none.
static bool GridCanBeStored(const BlockGrid& grid)
{
    return grid.columns >= 1 && grid.columns <= 32767 && grid.rows >= 1 && grid.rows <= 32767;
}

static int32_t CellCount(const BlockGrid& grid)
{
    return grid.columns * grid.rows;
}

// The linedefs of every block as one array of linedef numbers per block, the
// blocks in row-major order, each block's numbers in linedef order.
struct BlockLists {
    int32_t* first;    // cells + 1 entries: where each block's numbers begin
    int16_t* linedef;
};

// (block, linedef) pairs in linedef order, grown as they are found.
struct Touches {
    int32_t* block;
    int16_t* linedef;
    int32_t count, capacity;
};

static void AddTouch(Touches* t, int32_t block, int16_t linedef)
{
    if (t->count == t->capacity) {
        t->capacity = t->capacity > 0 ? 2 * t->capacity : 4096;
        t->block = static_cast<int32_t*>(ResizeFarMemory(t->block, static_cast<uint32_t>(t->capacity) * 4));
        t->linedef = static_cast<int16_t*>(ResizeFarMemory(t->linedef, static_cast<uint32_t>(t->capacity) * 2));
    }
    t->block[t->count] = block;
    t->linedef[t->count] = linedef;
    t->count++;
}

static int32_t FloorDiv128(int32_t value)
{
    return value >= 0 ? value / 128 : -((127 - value) / 128);
}

static int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

// The block range [*lo, *hi] between two coordinates along one axis.
static void BlockRange(int32_t a, int32_t b, int32_t orig, int32_t count, int32_t* lo, int32_t* hi)
{
    int32_t low = a < b ? a : b, high = a < b ? b : a;
    *lo = Clamp(FloorDiv128(low - orig), 0, count - 1);
    *hi = Clamp(FloorDiv128(high - orig), 0, count - 1);
}

// Block (i, r) of the grid as a box of map coordinates; false when it lies
// wholly past the largest coordinate, where no linedef can be. A box reaching
// past it ends there.
static bool BlockBox(const BlockGrid& grid, int32_t i, int32_t r, int16_t box[4])
{
    int32_t x0 = grid.xorig + 128 * i, y0 = grid.yorig + 128 * r;
    if (x0 > 32767 || y0 > 32767)
        return false;
    box[0] = static_cast<int16_t>(x0);
    box[1] = static_cast<int16_t>(y0);
    box[2] = static_cast<int16_t>(x0 + 127 < 32767 ? x0 + 127 : 32767);
    box[3] = static_cast<int16_t>(y0 + 127 < 32767 ? y0 + 127 : 32767);
    return true;
}

int64_t BlockMapBoxTests = 0;

// Tests the blocks (c0..c1, r) against linedef n and adds those it touches.
static void TestBlocks(const BlockGrid& grid, int16_t n, int32_t r, int32_t c0, int32_t c1, Touches* t)
{
    for (int32_t i = c0; i <= c1; i++) {
        int16_t box[4];
        if (!BlockBox(grid, i, r, box))
            continue;
        BlockMapBoxTests++;
        if (IsLineDefInside(n, box[0], box[1], box[2], box[3]))
            AddTouch(t, r * grid.columns + i, n);
    }
}

// Where the line from s to e is at ordinate y (s.y != e.y), rounded down (or up).
static int32_t LineAt(const Vertex& s, const Vertex& e, int32_t y, bool up)
{
    int64_t num = static_cast<int64_t>(e.x - s.x) * (y - s.y);
    int64_t den = e.y - s.y;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    int64_t q = num / den;
    if (num % den != 0 && (num < 0) != up)
        q += up ? 1 : -1;
    return static_cast<int32_t>(s.x + q);
}

// The blocks linedef n may touch in row r (block ordinates y0..y1) when it spans
// at most 32767 units along both axes: IsLineDefInside then finds its end points
// and its crossings of the box's sides within a unit of the line, so the
// candidates are the columns of the line's part within two units of the row.
static void RowCandidates(const BlockGrid& grid, const Vertex& s, const Vertex& e, int32_t y0, int32_t y1,
                          int32_t* c0, int32_t* c1)
{
    if (s.y == e.y) {
        BlockRange(s.x, e.x, grid.xorig, grid.columns, c0, c1);
        return;
    }
    int32_t low = std::max<int32_t>(y0 - 2, std::min(s.y, e.y));
    int32_t high = std::min<int32_t>(y1 + 2, std::max(s.y, e.y));
    int32_t xa = LineAt(s, e, low, false), xb = LineAt(s, e, high, false);
    int32_t xc = LineAt(s, e, low, true), xd = LineAt(s, e, high, true);
    int32_t from = std::max<int32_t>(std::min({xa, xb, xc, xd}) - 2, std::min(s.x, e.x));
    int32_t to = std::min<int32_t>(std::max({xa, xb, xc, xd}) + 2, std::max(s.x, e.x));
    BlockRange(from, to, grid.xorig, grid.columns, c0, c1);
}

// The blocks of linedef n: row by row along it, the few columns it can touch in
// each, so that the tests grow with the blocks it crosses. A linedef spanning
// more than 32767 units (which saving refuses before) is tested against every block.
static void FindTouchesOf(const BlockGrid& grid, int16_t n, Touches* t)
{
    Vertex s = Vertexes[LineDefs[n].start];
    Vertex e = Vertexes[LineDefs[n].end];
    if (std::abs(e.x - s.x) > 32767 || std::abs(e.y - s.y) > 32767) {
        for (int32_t r = 0; r < grid.rows; r++)
            TestBlocks(grid, n, r, 0, grid.columns - 1, t);
        return;
    }
    int32_t r0, r1;
    BlockRange(s.y, e.y, grid.yorig, grid.rows, &r0, &r1);
    for (int32_t r = r0; r <= r1; r++) {
        int32_t y0 = grid.yorig + 128 * r;
        int32_t c0, c1;
        RowCandidates(grid, s, e, y0, std::min(y0 + 127, 32767), &c0, &c1);
        TestBlocks(grid, n, r, c0, c1, t);
    }
}

// The pairs grow as they are found: the linedefs and vertices stay in place meanwhile.
static void FindTouches(const BlockGrid& grid, Touches* t)
{
    LevelArraysPinned pin{OBJTYPE_LINEDEF, OBJTYPE_VERTEX};
    for (int16_t n = 0; n < NumLineDefs; n++)
        FindTouchesOf(grid, n, t);
}

// Sorts the pairs by block, keeping linedef order within a block.
static BlockLists ListsFromTouches(const Touches& t, int32_t cells)
{
    BlockLists lists;
    lists.first = static_cast<int32_t*>(GetFarMemory(static_cast<uint32_t>(cells + 1) * 4));
    lists.linedef = static_cast<int16_t*>(GetFarMemory(static_cast<uint32_t>(t.count > 0 ? t.count : 1) * 2));
    for (int32_t b = 0; b <= cells; b++)
        lists.first[b] = 0;
    for (int32_t k = 0; k < t.count; k++)
        lists.first[t.block[k] + 1]++;
    for (int32_t b = 0; b < cells; b++)
        lists.first[b + 1] += lists.first[b];
    auto* fill = static_cast<int32_t*>(GetFarMemory(static_cast<uint32_t>(cells) * 4));
    for (int32_t b = 0; b < cells; b++)
        fill[b] = lists.first[b];
    for (int32_t k = 0; k < t.count; k++)
        lists.linedef[fill[t.block[k]]++] = t.linedef[k];
    FreeFarMemory(fill);
    return lists;
}

static BlockLists FindBlockLists(const BlockGrid& grid)
{
    Touches t = {nullptr, nullptr, 0, 0};
    FindTouches(grid, &t);
    BlockLists lists = ListsFromTouches(t, CellCount(grid));
    FreeFarMemory(t.block);
    FreeFarMemory(t.linedef);
    return lists;
}

static int32_t ListLength(const BlockLists& lists, int32_t b)
{
    return lists.first[b + 1] - lists.first[b];
}

// Where each block's list starts when every block has a list of its own, in
// block order; false when one would start past LastListStart.
static bool PlainLayout(const BlockLists& lists, int32_t cells, int32_t* offsets, int32_t* words)
{
    int32_t next = 4 + cells;
    for (int32_t b = 0; b < cells; b++) {
        offsets[b] = next;
        next += 2 + ListLength(lists, b);
    }
    *words = next;
    return LayoutFits(offsets[cells - 1], next);
}

// The layout with identical lists stored once, each where it first occurs.
static bool SharedLayout(const BlockLists& lists, int32_t cells, int32_t* offsets, int32_t* words)
{
    std::unordered_map<std::string, int32_t> stored;
    int32_t next = 4 + cells, last = 0;
    for (int32_t b = 0; b < cells; b++) {
        std::string key(reinterpret_cast<const char*>(lists.linedef + lists.first[b]),
                        static_cast<size_t>(ListLength(lists, b)) * 2);
        auto found = stored.find(key);
        if (found != stored.end()) {
            offsets[b] = found->second;
            continue;
        }
        offsets[b] = next;
        last = next;
        stored.emplace(std::move(key), next);
        next += 2 + ListLength(lists, b);
    }
    *words = next;
    return LayoutFits(last, next);
}

static void StepMeter(int32_t row, int32_t rows)
{
    Talk.stepmeter(STEP_BLOCKMAP, static_cast<float>(row) / static_cast<float>(rows));
}

// Fills in the header, the offsets and every list at its offset, row by row.
static void LayOut(const BlockGrid& grid, const BlockLists& lists, const int32_t* offsets, int16_t* words)
{
    words[0] = static_cast<int16_t>(grid.xorig);
    words[1] = static_cast<int16_t>(grid.yorig);
    words[2] = static_cast<int16_t>(grid.columns);
    words[3] = static_cast<int16_t>(grid.rows);
    for (int32_t r = 0; r < grid.rows; r++) {
        StepMeter(r, grid.rows);
        for (int32_t i = 0; i < grid.columns; i++) {
            int32_t b = r * grid.columns + i;
            int32_t at = offsets[b];
            words[4 + b] = static_cast<int16_t>(at);
            words[at++] = 0;
            for (int32_t k = lists.first[b]; k < lists.first[b + 1]; k++)
                words[at++] = lists.linedef[k];
            words[at] = -1;
        }
    }
}

// Whether the grid can hold a BLOCKMAP at all: the header its sizes, and the
// offsets (one word per block) the start of the first list; the reason in
// BlockMapRefusal when not.
static bool GridFits(const BlockGrid& grid)
{
    if (!GridCanBeStored(grid)) {
        std::snprintf(BlockMapRefusal, sizeof BlockMapRefusal,
                      "BLOCKMAP of %ld columns and %ld rows: the game's header cannot hold them. Not saved.",
                      static_cast<long>(grid.columns), static_cast<long>(grid.rows));
        return false;
    }
    // The offsets table and one list of two words already take this much.
    if (!LayoutFits(4 + CellCount(grid), 4 + CellCount(grid) + 2)) {
        std::snprintf(BlockMapRefusal, sizeof BlockMapRefusal,
                      Target == TARGET_VANILLA
                          ? "BLOCKMAP too large: %ld columns by %ld rows need %ld offsets, and the game's offsets "
                            "reach word 32767. Not saved."
                          : "BLOCKMAP too large: %ld columns by %ld rows need %ld offsets, the ports read 65535.",
                      static_cast<long>(grid.columns), static_cast<long>(grid.rows),
                      static_cast<long>(CellCount(grid)));
        return false;
    }
    return true;
}

// A port target saves a BLOCKMAP that cannot fit empty (the port builds its
// own), so only the vanilla target refuses the level for it.
Bool BlockMapGridFits()
{
    return Target != TARGET_VANILLA || GridFits(GridOfMap());
}

BlockMap BuildBlockMap()
{
    BlockGrid grid = GridOfMap();
    BlockMap map = {nullptr, 0};
    if (!GridFits(grid))
        return map;
    int32_t cells = CellCount(grid);
    BlockLists lists = FindBlockLists(grid);
    auto* offsets = static_cast<int32_t*>(GetFarMemory(static_cast<uint32_t>(cells) * 4));
    int32_t count = 0;
    if (PlainLayout(lists, cells, offsets, &count) || SharedLayout(lists, cells, offsets, &count)) {
        map.words = static_cast<int16_t*>(GetFarMemory(static_cast<uint32_t>(count) * 2));
        map.count = count;
        LayOut(grid, lists, offsets, map.words);
    } else {
        map.count = count;
        std::snprintf(BlockMapRefusal, sizeof BlockMapRefusal,
                      Target == TARGET_VANILLA
                          ? "BLOCKMAP too large: %ld words even with shared lists, the game reaches 32767. Not saved."
                          : "BLOCKMAP too large: %ld words even with shared lists, the ports read 65535.",
                      static_cast<long>(count));
    }
    FreeFarMemory(offsets);
    FreeFarMemory(lists.first);
    FreeFarMemory(lists.linedef);
    return map;
}
