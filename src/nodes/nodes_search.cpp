// The node builder's partition search: every seg of a list is tried as the
// partition line against every other seg. The list is copied into columns of
// coordinates so that the side tests run over plain arrays, many segs at a time,
// and into spatial groups and super groups whose bounding boxes settle whole
// groups at once when they lie on one side of the candidate's line; a seg with
// the end points of the one tried just before it is not tried again. None of
// this changes which seg is chosen, nor does sharing the candidates among threads.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "levels.h"
#include "memory.h"
#include "nodes.h"
#include "workers.h"

static SEPtr LastNodeLine = nullptr;  // what the previous FindNodeLine returned
std::atomic<int32_t> SharedSearches{0};

void ForgetLastNodeLine()
{
    LastNodeLine = nullptr;
}

SEPtr PreviousNodeLine()
{
    return LastNodeLine;
}

// Segs in a spatial group, groups in a super group, and the segs examined
// between two checks of a candidate's running cost when the list is not grouped.
constexpr int32_t GroupSize = 32;
constexpr int32_t SuperSize = 32;
constexpr int32_t BlockSize = 256;

// A candidate that cannot be chosen (costs are negative with a negative split factor).
constexpr int32_t NoCost = INT32_MAX;

// The bounding boxes of runs of consecutive column positions.
struct BoxLevel {
    int32_t count;
    int32_t* first;  // count + 1 entries: the first column position of each run
    int32_t* x0;
    int32_t* y0;
    int32_t* x1;
    int32_t* y1;
    uint8_t* side;   // per candidate: 1 all right, 2 all left, 0 mixed
};

struct SegColumns {
    int32_t count;
    int32_t* sx;
    int32_t* sy;
    int32_t* ex;
    int32_t* ey;
    int32_t* dir;      // bit 0: runs east (ex - sx > 0), bit 1: runs north
    SEPtr* seg;
    int32_t* listpos;  // where the list's k-th seg is in the columns
    uint8_t* crossing; // for one block: 0, or the side of a crossing seg's start
    // Groups of GroupSize segs and super groups of SuperSize groups; none when
    // the list is not grouped.
    BoxLevel groups;
    BoxLevel supers;
    bool reversible;   // no seg of the list has zero length
    int32_t width;     // the extent of the list's segs in x and in y
    int32_t height;
};

static int32_t DirectionBits(int32_t dx, int32_t dy)
{
    return (dx > 0 ? 1 : 0) | (dy > 0 ? 2 : 0);
}

static int32_t CountSegs(SEPtr seglist)
{
    int32_t count = 0;
    for (SEPtr seg = seglist; seg != nullptr; seg = seg->next)
        count++;
    return count;
}

static int32_t RunCount(int32_t items, int32_t size)
{
    return (items + size - 1) / size;
}

// Carves the arrays of a box level out of `words` and `bytes`, moving both on.
static BoxLevel CarveBoxLevel(int32_t count, int32_t** words, uint8_t** bytes)
{
    BoxLevel level;
    level.count = 0;
    level.first = *words;
    level.x0 = level.first + count + 1;
    level.y0 = level.x0 + count;
    level.x1 = level.y0 + count;
    level.y1 = level.x1 + count;
    *words = level.y1 + count;
    level.side = *bytes;
    *bytes += count;
    return level;
}

// One block of memory carved into the columns.
static SegColumns AllocateColumns(int32_t count)
{
    SegColumns cols;
    cols.count = count;
    int32_t groups = RunCount(count, GroupSize);
    int32_t supers = RunCount(groups, SuperSize);
    size_t n = static_cast<size_t>(count);
    size_t boxes = static_cast<size_t>(groups + supers);
    size_t size = n * sizeof(SEPtr) + (6 * n + 5 * boxes + 2) * sizeof(int32_t) + BlockSize + 8 + boxes;
    auto* block = static_cast<char*>(GetFarMemory(static_cast<uint32_t>(size)));
    cols.seg = reinterpret_cast<SEPtr*>(block);
    cols.sx = reinterpret_cast<int32_t*>(block + n * sizeof(SEPtr));
    cols.sy = cols.sx + n;
    cols.ex = cols.sy + n;
    cols.ey = cols.ex + n;
    cols.dir = cols.ey + n;
    cols.listpos = cols.dir + n;
    int32_t* words = cols.listpos + n;
    cols.crossing = reinterpret_cast<uint8_t*>(words + 5 * boxes + 2);
    std::memset(cols.crossing, 0, BlockSize + 8);
    uint8_t* bytes = cols.crossing + BlockSize + 8;
    cols.groups = CarveBoxLevel(groups, &words, &bytes);
    cols.supers = CarveBoxLevel(supers, &words, &bytes);
    cols.reversible = false;
    cols.width = cols.height = 0;
    return cols;
}

static void ReleaseColumns(const SegColumns& cols)
{
    FreeFarMemory(cols.seg);
}

static void StoreColumn(SegColumns* cols, int32_t pos, SEPtr seg)
{
    cols->seg[pos] = seg;
    cols->sx[pos] = seg->sx;
    cols->sy[pos] = seg->sy;
    cols->ex[pos] = seg->ex;
    cols->ey[pos] = seg->ey;
    cols->dir[pos] = DirectionBits(seg->ex - seg->sx, seg->ey - seg->sy);
}

// The extent of the list's segs, which bounds every side test's products.
static void MeasureList(SegColumns* cols, SEPtr seglist)
{
    int32_t minx = 32767, maxx = -32768, miny = 32767, maxy = -32768;
    for (SEPtr seg = seglist; seg != nullptr; seg = seg->next) {
        minx = std::min<int32_t>({minx, seg->sx, seg->ex});
        maxx = std::max<int32_t>({maxx, seg->sx, seg->ex});
        miny = std::min<int32_t>({miny, seg->sy, seg->ey});
        maxy = std::max<int32_t>({maxy, seg->sy, seg->ey});
    }
    cols->width = std::max(maxx - minx, 0);
    cols->height = std::max(maxy - miny, 0);
}

// The 16 bits of v spread to the even bit positions.
static uint32_t SpreadBits(uint32_t v)
{
    v = (v | v << 8) & 0x00FF00FF;
    v = (v | v << 4) & 0x0F0F0F0F;
    v = (v | v << 2) & 0x33333333;
    return (v | v << 1) & 0x55555555;
}

// Interleaves the bits of x and y: near points get near keys.
static uint32_t SpatialKey(int32_t x, int32_t y)
{
    return SpreadBits(static_cast<uint32_t>(x + 32768) & 0xFFFF) |
           SpreadBits(static_cast<uint32_t>(y + 32768) & 0xFFFF) << 1;
}

// Each run of `size` boxes of `inner` becomes one box of `outer`.
static void BoundRuns(const BoxLevel& inner, int32_t size, BoxLevel* outer)
{
    outer->count = RunCount(inner.count, size);
    for (int32_t b = 0; b < outer->count; b++) {
        int32_t from = b * size, to = std::min(from + size, inner.count);
        outer->first[b] = inner.first[from];
        outer->x0[b] = *std::min_element(inner.x0 + from, inner.x0 + to);
        outer->y0[b] = *std::min_element(inner.y0 + from, inner.y0 + to);
        outer->x1[b] = *std::max_element(inner.x1 + from, inner.x1 + to);
        outer->y1[b] = *std::max_element(inner.y1 + from, inner.y1 + to);
    }
    outer->first[outer->count] = inner.first[inner.count];
}

// The boxes of the groups of GroupSize consecutive columns.
static void BoundGroups(SegColumns* cols)
{
    BoxLevel* groups = &cols->groups;
    groups->count = RunCount(cols->count, GroupSize);
    for (int32_t g = 0; g < groups->count; g++) {
        int32_t first = g * GroupSize, last = std::min(first + GroupSize, cols->count);
        groups->first[g] = first;
        groups->x0[g] = groups->y0[g] = 32767;
        groups->x1[g] = groups->y1[g] = -32768;
        for (int32_t p = first; p < last; p++) {
            groups->x0[g] = std::min({groups->x0[g], cols->sx[p], cols->ex[p]});
            groups->x1[g] = std::max({groups->x1[g], cols->sx[p], cols->ex[p]});
            groups->y0[g] = std::min({groups->y0[g], cols->sy[p], cols->ey[p]});
            groups->y1[g] = std::max({groups->y1[g], cols->sy[p], cols->ey[p]});
        }
    }
    groups->first[groups->count] = cols->count;
}

// Shorter key lists are sorted by comparison.
constexpr int32_t RadixSortSize = 64;

// Sorts keys whose low 32 bits (the list positions) are in order already, as
// std::sort orders them: by the high 32 bits, one byte at a time from the
// lowest, each pass keeping the order of equal bytes; a byte that is the same
// in every key needs no pass. Returns where the sorted keys are, in `keys` or
// in `spare`.
static const uint64_t* SortKeys(uint64_t* keys, uint64_t* spare, int32_t count)
{
    if (count < RadixSortSize) {
        std::sort(keys, keys + count);
        return keys;
    }
    for (int32_t shift = 32; shift < 64; shift += 8) {
        int32_t first[257] = {};
        for (int32_t k = 0; k < count; k++)
            first[((keys[k] >> shift) & 0xFF) + 1]++;
        if (first[((keys[0] >> shift) & 0xFF) + 1] == count)
            continue;
        for (int32_t b = 1; b <= 256; b++)
            first[b] += first[b - 1];
        for (int32_t k = 0; k < count; k++)
            spare[first[(keys[k] >> shift) & 0xFF]++] = keys[k];
        std::swap(keys, spare);
    }
    return keys;
}

// The columns in the order of the segs' midpoints' keys (the list order breaks
// ties), cut into groups and super groups with their bounding boxes.
static void GroupColumns(SegColumns* cols, SEPtr seglist)
{
    int32_t count = cols->count;
    size_t n = static_cast<size_t>(count > 0 ? count : 1);
    auto* order = static_cast<uint64_t*>(GetFarMemory(static_cast<uint32_t>(n * (2 * 8 + sizeof(SEPtr)))));
    uint64_t* spare = order + n;
    auto* list = reinterpret_cast<SEPtr*>(spare + n);
    int32_t k = 0;
    for (SEPtr seg = seglist; seg != nullptr; seg = seg->next, k++) {
        list[k] = seg;
        order[k] = static_cast<uint64_t>(SpatialKey((seg->sx + seg->ex) >> 1, (seg->sy + seg->ey) >> 1)) << 32 |
                   static_cast<uint32_t>(k);
    }
    const uint64_t* sorted = SortKeys(order, spare, count);
    for (int32_t pos = 0; pos < count; pos++) {
        int32_t index = static_cast<int32_t>(sorted[pos] & 0xFFFFFFFF);
        cols->listpos[index] = pos;
        StoreColumn(cols, pos, list[index]);
    }
    FreeFarMemory(order);
    BoundGroups(cols);
    BoundRuns(cols->groups, SuperSize, &cols->supers);
    cols->reversible = true;
    for (int32_t p = 0; p < count; p++)
        if (cols->sx[p] == cols->ex[p] && cols->sy[p] == cols->ey[p])
            cols->reversible = false;
}

// Lists are grouped when the split factor makes the cost grow as segs are
// examined (otherwise the order matters).
static SegColumns GatherColumns(SEPtr seglist)
{
    SegColumns cols = AllocateColumns(CountSegs(seglist));
    MeasureList(&cols, seglist);
    if (SplitFactor >= 0) {
        GroupColumns(&cols, seglist);
        return cols;
    }
    int32_t k = 0;
    for (SEPtr seg = seglist; seg != nullptr; seg = seg->next, k++) {
        cols.listpos[k] = k;
        StoreColumn(&cols, k, seg);
    }
    return cols;
}

// A candidate partition: its start, its 16-bit direction, and its end points for
// the intersection test.
struct Candidate {
    int32_t x, y, dx, dy, dir;
    SegEnds ends;
};

static Candidate CandidateAt(const SegColumns& cols, int32_t i)
{
    Candidate p;
    p.x = cols.sx[i];
    p.y = cols.sy[i];
    p.dx = static_cast<int16_t>(cols.ex[i] - cols.sx[i]);
    p.dy = static_cast<int16_t>(cols.ey[i] - cols.sy[i]);
    p.dir = DirectionBits(p.dx, p.dy);
    p.ends = {static_cast<int16_t>(p.x), static_cast<int16_t>(p.y), static_cast<int16_t>(cols.ex[i]),
              static_cast<int16_t>(cols.ey[i])};
    return p;
}

// Whether a group's box can decide for candidate i: the box test subtracts the
// side products dy (X - x) and dx (Y - y) at the box's corners, and the
// difference stays within 32 bits for every point of the list's extent. Always
// so on lists up to 32767 units across; on wider ones only for short enough
// candidates, the others being costed seg by seg, whose tests compare the
// products (each within 32 bits) without subtracting them. A seg's twin then
// also costs what it costs.
static bool ExactSideTests(const SegColumns& cols, int32_t i)
{
    int64_t dx = std::abs(static_cast<int16_t>(cols.ex[i] - cols.sx[i]));
    int64_t dy = std::abs(static_cast<int16_t>(cols.ey[i] - cols.sy[i]));
    return dy * cols.width + dx * cols.height <= INT32_MAX;
}

// 32-bit products wrap as 32-bit arithmetic does.
static int32_t Mul32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Right side by the start point, or by the end point when the start is on the
// line, or by the direction when the whole seg is on the line.
static int32_t OnRight(int32_t a, int32_t b, int32_t c, int32_t d, int32_t samedir)
{
    return (a > b) | ((a == b) & ((c > d) | ((c == d) & samedir)));
}

// The side test of a block of segs: how many lie on the right, how many cross.
struct BlockCounts {
    int32_t right, crossings;
};

// The side test of the search (differences in 32 bits) for segs [from, to):
// how many lie on the right by their start point (then by their end point, then
// by their direction). Segs whose ends lie strictly on both sides are marked in
// cols.crossing (1: the start is on the right, 2: on the left) and counted. One
// plain loop over the columns, so that the compiler runs many segs at a time.
__attribute__((target_clones("avx2", "default")))
static BlockCounts ClassifyBlock(const Candidate& p, const SegColumns& cols, int32_t from, int32_t to)
{
    const int32_t* __restrict sx = cols.sx;
    const int32_t* __restrict sy = cols.sy;
    const int32_t* __restrict ex = cols.ex;
    const int32_t* __restrict ey = cols.ey;
    const int32_t* __restrict dir = cols.dir;
    uint8_t* __restrict crossing = cols.crossing;
    const int32_t x = p.x, y = p.y, dx = p.dx, dy = p.dy, pdir = p.dir;
    int32_t right = 0, crossings = 0;
    for (int32_t k = from; k < to; k++) {
        int32_t a = Mul32(dy, sx[k] - x);
        int32_t b = Mul32(dx, sy[k] - y);
        int32_t c = Mul32(dy, ex[k] - x);
        int32_t d = Mul32(dx, ey[k] - y);
        int32_t onright = OnRight(a, b, c, d, dir[k] == pdir);
        int32_t crosses = (a != b) & (c != d) & ((a > b) != (c > d));
        right += onright;
        crossings += crosses;
        crossing[k - from] = static_cast<uint8_t>(crosses + (crosses & (a < b)));
    }
    return {right, crossings};
}

// Which boxes of [from, to) lie wholly on one side of the candidate's line: the
// line's function dy (X - x) - dx (Y - y) over a box is smallest and largest at
// corners found separately in x and y. Returns the segs in wholly right boxes
// and adds those in wholly left boxes to *left.
__attribute__((target_clones("avx2", "default")))
static int32_t ClassifyBoxes(const Candidate& p, const BoxLevel& level, int32_t from, int32_t to, int32_t* left)
{
    const int32_t* __restrict x0 = level.x0;
    const int32_t* __restrict y0 = level.y0;
    const int32_t* __restrict x1 = level.x1;
    const int32_t* __restrict y1 = level.y1;
    const int32_t* __restrict first = level.first;
    uint8_t* __restrict side = level.side;
    const int32_t x = p.x, y = p.y, dx = p.dx, dy = p.dy;
    int32_t right = 0, leftsum = 0;
    for (int32_t g = from; g < to; g++) {
        int32_t a0 = dy * (x0[g] - x), a1 = dy * (x1[g] - x);
        int32_t b0 = dx * (y0[g] - y), b1 = dx * (y1[g] - y);
        int32_t least = std::min(a0, a1) - std::max(b0, b1);
        int32_t most = std::max(a0, a1) - std::min(b0, b1);
        int32_t size = first[g + 1] - first[g];
        int32_t isright = least > 0, isleft = most < 0;
        right += isright * size;
        leftsum += isleft * size;
        side[g] = static_cast<uint8_t>(isright + 2 * isleft);
    }
    *left += leftsum;
    return right;
}

// Running counts of one candidate.
struct Tally {
    int32_t onright;     // segs on the right, the candidate included: by the side test,
                         // then mended for the crossings left whole on their end's side
    int32_t splitright;  // crossings split whose start is on the right
    int32_t splitleft;   // crossings split whose start is on the left
    int32_t examined;
    int32_t splits0;     // 1 for a diagonal candidate
};

static int32_t RightCount(const Tally& t)
{
    return t.onright + t.splitleft;
}

static int32_t LeftCount(const Tally& t)
{
    return t.examined - t.onright + t.splitright;
}

static int32_t Splits(const Tally& t)
{
    return t.splits0 + t.splitright + t.splitleft;
}

static int32_t RunningCost(const Tally& t)
{
    return std::max(RightCount(t), LeftCount(t)) + SplitFactor * Splits(t);
}

// What the candidate's final cost is at least, with a split factor of 0 or more:
// the running cost, and the larger side of all `count` segs plus the pieces of
// the splits found so far.
static int32_t LeastCost(const Tally& t, int32_t count)
{
    int32_t half = (count + t.splitright + t.splitleft + 1) / 2;
    return std::max(RunningCost(t), half + SplitFactor * Splits(t));
}

// Whether the candidate's line meets the crossing seg two units or more from
// both of its ends along the seg's longer axis: the point, rounded, is then
// neither end, and the seg is split. The side function of the line, exact in
// 64 bits at both ends, gives where along the seg it meets the line.
static bool ClearlySplit(const Candidate& p, int32_t sx, int32_t sy, int32_t ex, int32_t ey)
{
    int64_t a = static_cast<int64_t>(p.dy) * (sx - p.x) - static_cast<int64_t>(p.dx) * (sy - p.y);
    int64_t c = static_cast<int64_t>(p.dy) * (ex - p.x) - static_cast<int64_t>(p.dx) * (ey - p.y);
    double along = static_cast<double>(a) / static_cast<double>(a - c);
    double longer = std::max(std::abs(ex - sx), std::abs(ey - sy));
    return along * longer >= 2.0 && (1.0 - along) * longer >= 2.0;
}

// A crossing, counted on the side of its start by the side test: split, or
// left whole, when the intersection is one of its ends, on the side of its other end.
static void CountCrossing(const Candidate& p, const SegColumns& cols, int32_t k, int32_t side, Tally* t)
{
    if (ClearlySplit(p, cols.sx[k], cols.sy[k], cols.ex[k], cols.ey[k])) {
        if (side == 1)
            t->splitright++;
        else
            t->splitleft++;
        return;
    }
    SegEnds s = {static_cast<int16_t>(cols.sx[k]), static_cast<int16_t>(cols.sy[k]),
                 static_cast<int16_t>(cols.ex[k]), static_cast<int16_t>(cols.ey[k])};
    int16_t x, y;
    switch (CutCrossing(&x, &y, p.ends, s)) {
    case CUT_SPLIT:
        if (side == 1)
            t->splitright++;
        else
            t->splitleft++;
        break;
    case CUT_WHOLE_TO_END_SIDE:
        t->onright += side == 1 ? -1 : 1;
        break;
    case CUT_WHOLE_TO_START_SIDE:
        break;
    }
}

// Counts the crossings of the block as they are divided; the marks are looked
// at eight at a time, as most are 0.
static void CountCrossings(const Candidate& p, const SegColumns& cols, int32_t from, int32_t to, Tally* t)
{
    const uint8_t* marks = cols.crossing;
    int32_t length = to - from;
    for (int32_t group = 0; group < length; group += 8) {
        uint64_t eight;
        std::memcpy(&eight, marks + group, sizeof eight);
        if (eight == 0)
            continue;
        int32_t last = std::min(group + 8, length);
        for (int32_t k = group; k < last; k++)
            if (marks[k] != 0)
                CountCrossing(p, cols, from + k, marks[k], t);
    }
}

static void ExamineBlock(const Candidate& p, const SegColumns& cols, int32_t from, int32_t to, Tally* t)
{
    BlockCounts counts = ClassifyBlock(p, cols, from, to);
    t->onright += counts.right;
    if (counts.crossings > 0)
        CountCrossings(p, cols, from, to, t);
    t->examined += to - from;
}

static Tally StartTally(const Candidate& p)
{
    return {0, 0, 0, 0, p.dx != 0 && p.dy != 0 ? 1 : 0};
}

// The candidate counts as right whatever its own side test says: 1 when that
// test puts it on the left and the count must be mended.
static int32_t SelfMend(const Candidate& p, const SegColumns& cols, int32_t i)
{
    int32_t a = Mul32(p.dy, cols.sx[i] - p.x);
    int32_t b = Mul32(p.dx, cols.sy[i] - p.y);
    int32_t c = Mul32(p.dy, cols.ex[i] - p.x);
    int32_t d = Mul32(p.dx, cols.ey[i] - p.y);
    return 1 - OnRight(a, b, c, d, cols.dir[i] == p.dir);
}

// The cost when the candidate has segs on both sides and beats `best`, else NoCost.
static int32_t FinalCost(const Tally& t, int32_t best)
{
    if (RightCount(t) == 0 || LeftCount(t) == 0)
        return NoCost;
    int32_t cost = RunningCost(t);
    return cost < best ? cost : NoCost;
}

// Counts the segs of the wholly one-sided boxes of [from, to) of a level. A lone
// box is mixed without a test: it is the only one of its level, holding the
// candidate itself, or the only group of a mixed super group.
static void CountWholeBoxes(const Candidate& p, const BoxLevel& level, int32_t from, int32_t to, Tally* t)
{
    if (to - from == 1) {
        level.side[from] = 0;
        return;
    }
    int32_t left = 0;
    int32_t right = ClassifyBoxes(p, level, from, to, &left);
    t->onright += right;
    t->examined += right + left;
}

// The groups of super group s.
static int32_t FirstGroup(int32_t s)
{
    return s * SuperSize;
}

static int32_t EndGroup(const SegColumns& cols, int32_t s)
{
    return std::min(FirstGroup(s + 1), cols.groups.count);
}

// Grouped lists: the wholly one-sided super groups first, then the wholly
// one-sided groups of the others, then the mixed groups seg by seg. The cost
// only grows, so a candidate is given up once its least final cost exceeds
// `limit`, the most it may cost to be chosen. Returns its cost, or NoCost when it
// cannot be chosen.
static int32_t GroupedCandidateCost(const SegColumns& cols, int32_t i, int32_t limit)
{
    Candidate p = CandidateAt(cols, i);
    Tally t = StartTally(p);
    t.onright = SelfMend(p, cols, i);
    const BoxLevel& supers = cols.supers;
    CountWholeBoxes(p, supers, 0, supers.count, &t);
    if (LeastCost(t, cols.count) > limit)
        return NoCost;
    for (int32_t s = 0; s < supers.count; s++)
        if (supers.side[s] == 0)
            CountWholeBoxes(p, cols.groups, FirstGroup(s), EndGroup(cols, s), &t);
    if (LeastCost(t, cols.count) > limit)
        return NoCost;
    for (int32_t s = 0; s < supers.count; s++) {
        if (supers.side[s] != 0)
            continue;
        for (int32_t g = FirstGroup(s); g < EndGroup(cols, s); g++) {
            if (cols.groups.side[g] != 0)
                continue;
            ExamineBlock(p, cols, cols.groups.first[g], cols.groups.first[g + 1], &t);
            if (LeastCost(t, cols.count) > limit)
                return NoCost;
        }
    }
    return FinalCost(t, limit + 1);
}

// Seg by seg in column order (a list's own order when it is not grouped): with a
// split factor of 0 or more the cost only grows, so the order does not change the
// outcome, and the least final cost is checked once per block; a negative factor lets the running cost fall again,
// so it is then checked after every seg but the candidate itself.
static int32_t OrderedCandidateCost(const SegColumns& cols, int32_t i, int32_t best)
{
    Candidate p = CandidateAt(cols, i);
    Tally t = StartTally(p);
    int32_t mend = SelfMend(p, cols, i);
    bool growing = SplitFactor >= 0;
    int32_t step = growing ? BlockSize : 1;
    for (int32_t from = 0; from < cols.count; from += step) {
        int32_t to = std::min(from + step, cols.count);
        ExamineBlock(p, cols, from, to, &t);
        if (from <= i && i < to)
            t.onright += mend;
        bool self = from == i && to == from + 1;
        if (growing ? LeastCost(t, cols.count) > best : !self && RunningCost(t) > best)
            return NoCost;
    }
    return FinalCost(t, best);
}

// Whether the segs at positions i and j have the same end points, in the same
// order or, in a list without zero-length segs, in the opposite order. In a
// grouped list both then cost exactly the same as partitions: the opposite seg
// sees every other seg on the other side and its crossings at the same points.
static bool SameEnds(const SegColumns& cols, int32_t i, int32_t j)
{
    if (cols.sx[i] == cols.sx[j] && cols.sy[i] == cols.sy[j] && cols.ex[i] == cols.ex[j] && cols.ey[i] == cols.ey[j])
        return true;
    return cols.reversible && cols.sx[i] == cols.ex[j] && cols.sy[i] == cols.ey[j] && cols.ex[i] == cols.sx[j] &&
           cols.ey[i] == cols.sy[j];
}

// The cost of a candidate when it beats the best one so far, else NoCost. The
// best is the earliest seg of the least cost: a later seg must cost less, so a
// grouped list's candidate is given up as soon as it cannot.
static int32_t CandidateCost(const SegColumns& cols, int32_t i, int32_t best)
{
    if (cols.groups.count > 0 && ExactSideTests(cols, i))
        return GroupedCandidateCost(cols, i, best - 1);
    return OrderedCandidateCost(cols, i, best);
}

// The positions of the candidates in list order. The seg the previous search
// returned is not one: the pieces of a split seg can make it the best choice
// again for a list it already divided. A seg with the same end points as the one
// before it in the list (both sides of a two-sided linedef stay next to each
// other) cannot beat that one, which was tried first and wins ties, so it is only
// tried when that one was not.
static int32_t ListCandidates(const SegColumns& cols, int32_t* candidates, SEPtr excluded)
{
    int32_t count = 0;
    bool tried = false;  // whether a seg with the previous seg's end points was tried
    for (int32_t k = 0; k < cols.count; k++) {
        int32_t i = cols.listpos[k];
        bool twin = cols.groups.count > 0 && k > 0 && SameEnds(cols, cols.listpos[k - 1], i) && ExactSideTests(cols, i);
        if (twin && tried)
            continue;
        tried = false;
        if (cols.seg[i] == excluded)
            continue;
        tried = true;
        candidates[count++] = i;
    }
    return count;
}

// The first candidate of the least cost below 32767, or -1: each candidate in
// turn, given up once it cannot beat the best so far.
static int32_t SerialSearch(const SegColumns& cols, const int32_t* candidates, int32_t count)
{
    int32_t best = 32767;
    int32_t chosen = -1;
    for (int32_t n = 0; n < count; n++) {
        int32_t cost = CandidateCost(cols, candidates[n], best);
        if (cost != NoCost) {
            best = cost;
            chosen = n;
        }
    }
    return chosen;
}

// Shorter lists are searched on one thread: sharing their candidates costs more
// than it saves, and the subtrees keep the other threads busy.
int32_t SharedSearchSize = 1000;
// Candidates a thread takes at a time.
constexpr int32_t CandidateBatch = 8;

// The best so far as one number that orders as the choice does: the cost, then
// the candidate's place in list order.
static uint64_t BestKey(int32_t cost, int32_t n)
{
    return static_cast<uint64_t>(cost) << 32 | static_cast<uint32_t>(n);
}

static void LowerBest(std::atomic<uint64_t>* best, uint64_t key)
{
    uint64_t now = best->load(std::memory_order_relaxed);
    while (key < now && !best->compare_exchange_weak(now, key, std::memory_order_relaxed))
        ;
}

// The columns as one thread sees them: shared coordinates and boxes, and its own
// marks of crossings and of one-sided boxes.
static SegColumns ThreadColumns(const SegColumns& cols, uint8_t* scratch)
{
    SegColumns own = cols;
    own.crossing = scratch;
    own.groups.side = scratch + BlockSize + 8;
    own.supers.side = own.groups.side + cols.groups.count;
    std::memset(own.crossing, 0, BlockSize + 8);
    return own;
}

// Candidate n's cost when it would be chosen over the best so far, else NoCost:
// an earlier candidate wins a tie.
static int32_t CostAgainst(const SegColumns& cols, const int32_t* candidates, int32_t n, uint64_t best)
{
    auto bestcost = static_cast<int32_t>(best >> 32);
    auto bestn = static_cast<int32_t>(best & 0xFFFFFFFF);
    int32_t bound = n < bestn ? bestcost + 1 : bestcost;  // the cost must be below it
    return CandidateCost(cols, candidates[n], bound);
}

// The same choice as SerialSearch, with the candidates shared among threads: each
// is costed against the best found by any thread so far, and the least cost wins,
// ties to the earliest candidate. Without a negative split factor a candidate's
// cost does not depend on when it is tried, only whether it is given up.
static int32_t ParallelSearch(const SegColumns& cols, const int32_t* candidates, int32_t count, int32_t threads)
{
    std::atomic<uint64_t> best{BestKey(32767, 0)};
    std::atomic<int32_t> next{0};
    size_t scratchsize = BlockSize + 8 + static_cast<size_t>(cols.groups.count + cols.supers.count);
    auto* scratch = static_cast<uint8_t*>(GetFarMemory(static_cast<uint32_t>(scratchsize * threads)));
    RunOnWorkers(threads, [&](int32_t thread) {
        SegColumns own = ThreadColumns(cols, scratch + scratchsize * static_cast<size_t>(thread));
        for (;;) {
            int32_t from = next.fetch_add(CandidateBatch, std::memory_order_relaxed);
            if (from >= count)
                return;
            int32_t to = std::min(from + CandidateBatch, count);
            for (int32_t n = from; n < to; n++) {
                int32_t cost = CostAgainst(own, candidates, n, best.load(std::memory_order_relaxed));
                if (cost != NoCost)
                    LowerBest(&best, BestKey(cost, n));
            }
        }
    });
    FreeFarMemory(scratch);
    SharedSearches.fetch_add(1, std::memory_order_relaxed);
    uint64_t found = best.load();
    return found == BestKey(32767, 0) ? -1 : static_cast<int32_t>(found & 0xFFFFFFFF);
}

// A search made ready: the list's columns and candidates.
struct PreparedSearch {
    SegColumns cols;
    int32_t* candidates;
    int32_t count;
};

static PreparedSearch PrepareSearch(SEPtr seglist, SEPtr excluded)
{
    PreparedSearch search;
    search.cols = GatherColumns(seglist);
    search.candidates =
        static_cast<int32_t*>(GetFarMemory(static_cast<uint32_t>(search.cols.count > 0 ? search.cols.count : 1) * 4));
    search.count = ListCandidates(search.cols, search.candidates, excluded);
    return search;
}

static void ReleaseSearch(const PreparedSearch& search)
{
    FreeFarMemory(search.candidates);
    ReleaseColumns(search.cols);
}

SEPtr FindPartition(SEPtr seglist, SEPtr excluded)
{
    PreparedSearch search = PrepareSearch(seglist, excluded);
    const SegColumns& cols = search.cols;
    int32_t threads = std::min(WorkerThreads(), RunCount(search.count, CandidateBatch));
    bool parallel = SplitFactor >= 0 && threads > 1 && cols.count >= SharedSearchSize;
    int32_t chosen = parallel ? ParallelSearch(cols, search.candidates, search.count, threads)
                              : SerialSearch(cols, search.candidates, search.count);
    SEPtr bestseg = chosen >= 0 ? cols.seg[search.candidates[chosen]] : nullptr;
    ReleaseSearch(search);
    return bestseg;
}

SEPtr FindNodeLine(SEPtr seglist)
{
    LastNodeLine = FindPartition(seglist, LastNodeLine);
    return LastNodeLine;
}
