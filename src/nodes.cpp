// The node builder: the initial seg list, the partition search, the recursive
// partition with its splits, sub-sectors, bounding boxes, intersections and the
// progress boxes.
#include "nodes.h"

#include <cmath>

#include "gfx.h"
#include "levels.h"
#include "memory.h"
#include "mouse.h"
#include "objects.h"
#include "swapmem.h"

SEPtr Segs = nullptr;
SEPtr LastSeg = nullptr;
int16_t NumSegs = 0;
SSPtr SSectors = nullptr;
SSPtr LastSSector = nullptr;
int16_t NumSSectors = 0;
NPtr Nodes = nullptr;
int16_t NumNodes = 0;

static int16_t StartVertexCount = 0;  // vertices before the first split, for the meter
static SEPtr LastNodeLine = nullptr;   // what the previous partition search returned

static void ForgetLastNodeLine() {
    LastNodeLine = nullptr;
}

// A seg's end points, read from the vertices.
struct SegEnds {
    int16_t sx, sy, ex, ey;
};

static int16_t Diff16(int16_t to, int16_t from) {
    return static_cast<int16_t>(to - from);
}

static void CheckLineDefVertices(int16_t n) {
    const LineDef& ld = LineDefs[n];
    if (ld.start < 0 || ld.start >= NumVertexes || ld.end < 0 || ld.end >= NumVertexes)
        ProgError("LineDef #%d refers to a vertex that does not exist (%d, %d)", n, ld.start, ld.end);
}

// The seg of one side of linedef n: along it for flip 0, against it for flip 1.
static SEPtr NewSideSeg(int16_t n, int16_t flip) {
    auto* seg = static_cast<SEPtr>(GetFarMemory(sizeof(Seg)));
    // The allocation may have moved the arrays: read them afresh.
    const LineDef& ld = LineDefs[n];
    seg->next = nullptr;
    seg->start = flip ? ld.end : ld.start;
    seg->end = flip ? ld.start : ld.end;
    Vertex s = Vertexes[seg->start];
    Vertex e = Vertexes[seg->end];
    seg->angle = ComputeAngle(Diff16(e.x, s.x), Diff16(e.y, s.y));
    seg->linedef = n;
    seg->flip = flip;
    seg->dist = 0;
    return seg;
}

SEPtr MakeInitialSegList() {
    SEPtr list = nullptr;
    SEPtr last = nullptr;
    ForgetLastNodeLine();
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    for (int16_t n = 0; n < NumLineDefs; n++) {
        CheckLineDefVertices(n);
        if (LineDefs[n].sidedef1 >= 0)
            StoreInSegList(NewSideSeg(n, 0), &list, &last);
        if (LineDefs[n].sidedef2 >= 0)
            StoreInSegList(NewSideSeg(n, 1), &list, &last);
    }
    return list;
}

void StoreInSegList(SEPtr seg, SEPtr* seglist, SEPtr* slistend) {
    if (*seglist == nullptr)
        *seglist = seg;
    else
        (*slistend)->next = seg;
    *slistend = seg;
    seg->next = nullptr;
}

static void WidenBox(int16_t v, int16_t* minx, int16_t* maxx, int16_t* miny, int16_t* maxy) {
    Vertex p = Vertexes[v];
    if (p.x < *minx)
        *minx = p.x;
    if (p.x > *maxx)
        *maxx = p.x;
    if (p.y < *miny)
        *miny = p.y;
    if (p.y > *maxy)
        *maxy = p.y;
}

void ComputeBoundingBox(SEPtr seglist, int16_t* minx, int16_t* maxx, int16_t* miny, int16_t* maxy) {
    *minx = 32767;
    *maxx = -32767;
    *miny = 32767;
    *maxy = -32767;
    for (SEPtr seg = seglist; seg != nullptr; seg = seg->next) {
        WidenBox(seg->start, minx, maxx, miny, maxy);
        WidenBox(seg->end, minx, maxx, miny, maxy);
    }
}

// Truncation toward zero into 16 bits, wrapping as 16-bit arithmetic does.
static int16_t TruncTo16(double value) {
    if (!std::isfinite(value))
        return 0;
    double wrapped = std::fmod(std::trunc(value), 65536.0);
    return static_cast<int16_t>(static_cast<int32_t>(wrapped));
}

static bool Near(int16_t x, int16_t y, int16_t vx, int16_t vy) {
    return vx - 7 <= x && x <= vx + 7 && vy - 7 <= y && y <= vy + 7;
}

static Bool IntersectSegLines(int16_t* x, int16_t* y, const SegEnds& s1, const SegEnds& s2) {
    double dx1 = Diff16(s1.ex, s1.sx), dy1 = Diff16(s1.ey, s1.sy);
    double dx2 = Diff16(s2.ex, s2.sx), dy2 = Diff16(s2.ey, s2.sy);
    double d = dy1 * dx2 - dx1 * dy2;
    if (d == 0.0)
        return 0;
    double c1 = s1.sy * dx1 - s1.sx * dy1;
    double c2 = s2.sy * dx2 - s2.sx * dy2;
    *x = TruncTo16((dx1 * c2 - dx2 * c1) / d);
    *y = TruncTo16((dy1 * c2 - dy2 * c1) / d);
    if (Near(*x, *y, s1.sx, s1.sy) || Near(*x, *y, s1.ex, s1.ey) || Near(*x, *y, s2.sx, s2.sy) ||
        Near(*x, *y, s2.ex, s2.ey))
        return 0;
    return 1;
}

static SegEnds EndsOf(SEPtr seg) {
    Vertex s = Vertexes[seg->start];
    Vertex e = Vertexes[seg->end];
    return {s.x, s.y, e.x, e.y};
}

Bool ComputeIntersection(int16_t* x, int16_t* y, SEPtr seg1, SEPtr seg2) {
    return IntersectSegLines(x, y, EndsOf(seg1), EndsOf(seg2));
}

// ---------------------------------------------------------------------------
// The partition search. Every seg of the list is tried as the partition line
// against every other seg; the list is copied into columns of coordinates so
// that the side tests run over plain arrays, many segs at a time.

struct SegColumns {
    int32_t count;
    int32_t* sx;
    int32_t* sy;
    int32_t* ex;
    int32_t* ey;
    int32_t* dir;      // bit 0: runs east (ex - sx > 0), bit 1: runs north
    int32_t* crossing; // scratch for one block: 0, or the side of a crossing seg's start
    SEPtr* seg;
};

// Segs examined between two checks of a candidate's running cost.
constexpr int32_t BlockSize = 256;

static int32_t DirectionBits(int32_t dx, int32_t dy) {
    return (dx > 0 ? 1 : 0) | (dy > 0 ? 2 : 0);
}

static SegColumns GatherColumns(SEPtr seglist) {
    int32_t count = 0;
    for (SEPtr seg = seglist; seg != nullptr; seg = seg->next)
        count++;
    SegColumns cols;
    cols.count = count;
    uint32_t column = static_cast<uint32_t>(count) * sizeof(int32_t);
    auto* block = static_cast<char*>(GetFarMemory(5 * column + BlockSize * sizeof(int32_t) +
                                                  static_cast<uint32_t>(count) * sizeof(SEPtr)));
    cols.seg = reinterpret_cast<SEPtr*>(block);
    cols.sx = reinterpret_cast<int32_t*>(block + count * sizeof(SEPtr));
    cols.sy = cols.sx + count;
    cols.ex = cols.sy + count;
    cols.ey = cols.ex + count;
    cols.dir = cols.ey + count;
    cols.crossing = cols.dir + count;
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    int32_t k = 0;
    for (SEPtr seg = seglist; seg != nullptr; seg = seg->next, k++) {
        Vertex s = Vertexes[seg->start];
        Vertex e = Vertexes[seg->end];
        cols.seg[k] = seg;
        cols.sx[k] = s.x;
        cols.sy[k] = s.y;
        cols.ex[k] = e.x;
        cols.ey[k] = e.y;
        cols.dir[k] = DirectionBits(cols.ex[k] - cols.sx[k], cols.ey[k] - cols.sy[k]);
    }
    return cols;
}

static void ReleaseColumns(const SegColumns& cols) {
    FreeFarMemory(cols.seg);
}

// A candidate partition: its start, its 16-bit direction, and its end points for
// the intersection test.
struct Candidate {
    int32_t x, y, dx, dy, dir;
    SegEnds ends;
};

static Candidate CandidateAt(const SegColumns& cols, int32_t i) {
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

// 32-bit products wrap as 32-bit arithmetic does.
static int32_t Mul32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Classifies segs [from, to) against the candidate by their start point (then by
// their end point, then by their direction) and returns how many are on the right.
// Segs whose ends lie strictly on both sides are marked in `crossing`: 1 when the
// start is on the right, 2 when it is on the left; *ncross counts them.
__attribute__((target_clones("avx2", "default")))
static int32_t ClassifyBlock(const Candidate& p, const SegColumns& cols, int32_t from, int32_t to,
                             int32_t* ncross) {
    int32_t right = 0, crossings = 0;
    const int32_t *sx = cols.sx, *sy = cols.sy, *ex = cols.ex, *ey = cols.ey, *dir = cols.dir;
    int32_t* crossing = cols.crossing;
    for (int32_t k = from; k < to; k++) {
        int32_t a = Mul32(p.dy, sx[k] - p.x);
        int32_t b = Mul32(p.dx, sy[k] - p.y);
        int32_t c = Mul32(p.dy, ex[k] - p.x);
        int32_t d = Mul32(p.dx, ey[k] - p.y);
        int32_t onright = (a > b) | ((a == b) & ((c > d) | ((c == d) & (dir[k] == p.dir))));
        int32_t crosses = (a != b) & (c != d) & ((a > b) != (c > d));
        right += onright;
        crossing[k - from] = crosses + (crosses & (a < b));
        crossings += crosses;
    }
    *ncross = crossings;
    return right;
}

// Running counts of one candidate.
struct Tally {
    int32_t onright;      // segs on the right by the classification, the candidate included
    int32_t splitright;   // crossings split whose start is on the right
    int32_t splitleft;    // crossings split whose start is on the left
    int32_t examined;
    int32_t splits0;      // 1 for a diagonal candidate
};

static int32_t RightCount(const Tally& t) {
    return t.onright + t.splitleft;
}

static int32_t LeftCount(const Tally& t) {
    return t.examined - t.onright + t.splitright;
}

static int32_t RunningCost(const Tally& t) {
    int32_t most = RightCount(t) > LeftCount(t) ? RightCount(t) : LeftCount(t);
    return most + SplitFactor * (t.splits0 + t.splitright + t.splitleft);
}

// Counts the crossings of the block that the intersection test accepts.
static void CountSplits(const Candidate& p, const SegColumns& cols, int32_t from, int32_t to, Tally* t) {
    for (int32_t k = from; k < to; k++) {
        int32_t side = cols.crossing[k - from];
        if (side == 0)
            continue;
        SegEnds s = {static_cast<int16_t>(cols.sx[k]), static_cast<int16_t>(cols.sy[k]),
                     static_cast<int16_t>(cols.ex[k]), static_cast<int16_t>(cols.ey[k])};
        int16_t x, y;
        if (!IntersectSegLines(&x, &y, p.ends, s))
            continue;
        if (side == 1)
            t->splitright++;
        else
            t->splitleft++;
    }
}

// Whether the candidate at i, against its own line, falls on the right by the
// classification (it counts as right whatever the classification says).
static bool ClassifiedRight(const Candidate& p, const SegColumns& cols, int32_t i) {
    int32_t ncross;
    return ClassifyBlock(p, cols, i, i + 1, &ncross) == 1;
}

// The candidate's cost when it has segs on both sides and beats `best`, else -1.
// With a negative split factor the running cost can fall again, so it is then
// checked after every seg; otherwise it only grows and a check per block suffices.
static int32_t CandidateCost(const SegColumns& cols, int32_t i, int32_t best) {
    Candidate p = CandidateAt(cols, i);
    Tally t = {0, 0, 0, 0, p.dx != 0 && p.dy != 0 ? 1 : 0};
    bool selfright = ClassifiedRight(p, cols, i);
    int32_t step = SplitFactor < 0 ? 1 : BlockSize;
    for (int32_t from = 0; from < cols.count; from += step) {
        int32_t to = from + step < cols.count ? from + step : cols.count;
        int32_t ncross;
        t.onright += ClassifyBlock(p, cols, from, to, &ncross);
        if (ncross > 0)
            CountSplits(p, cols, from, to, &t);
        t.examined = to;
        bool holds_self = from <= i && i < to;
        if (holds_self && !selfright)
            t.onright++;
        bool only_self = holds_self && to - from == 1;
        if (!only_self && RunningCost(t) > best)
            return -1;
    }
    if (RightCount(t) == 0 || LeftCount(t) == 0)
        return -1;
    int32_t cost = RunningCost(t);
    return cost < best ? cost : -1;
}

// The seg the previous search returned is not a candidate: the pieces of a split
// seg can make it the best choice again for a list it already divided.
SEPtr FindNodeLine(SEPtr seglist) {
    SegColumns cols = GatherColumns(seglist);
    int32_t best = 32767;
    SEPtr bestseg = nullptr;
    for (int32_t i = 0; i < cols.count; i++) {
        if (cols.seg[i] == LastNodeLine)
            continue;
        int32_t cost = CandidateCost(cols, i, best);
        if (cost >= 0) {
            best = cost;
            bestseg = cols.seg[i];
        }
    }
    ReleaseColumns(cols);
    LastNodeLine = bestseg;
    return bestseg;
}

// ---------------------------------------------------------------------------
// The tree.

int16_t CreateSSector(SEPtr seglist) {
    if (NumSSectors == 32767)
        ProgError("too many SSectors (more than 32767)");
    NumSSectors++;
    auto* ssector = static_cast<SSPtr>(GetMemory(sizeof(SSector)));
    ssector->next = nullptr;
    if (SSectors == nullptr)
        SSectors = ssector;
    else
        LastSSector->next = ssector;
    LastSSector = ssector;
    ssector->first = NumSegs;
    if (Segs == nullptr)
        Segs = seglist;
    else
        LastSeg->next = seglist;
    for (SEPtr seg = seglist; seg != nullptr; seg = seg->next) {
        if (NumSegs == 32767)
            ProgError("too many Segs (more than 32767)");
        NumSegs++;
        LastSeg = seg;
    }
    ssector->num = static_cast<int16_t>(NumSegs - ssector->first);
    ShowProgress(OBJTYPE_SSECTOR);
    return static_cast<int16_t>(NumSSectors - 1);
}

// The side test of the tree building, with its differences formed in 16 bits.
struct SideProducts {
    int32_t a, b, c, d;
};

static SideProducts SideTest16(const SegEnds& p, const SegEnds& s) {
    int16_t dx = Diff16(p.ex, p.sx), dy = Diff16(p.ey, p.sy);
    return {dy * Diff16(s.sx, p.sx), dx * Diff16(s.sy, p.sy),
            dy * Diff16(s.ex, p.sx), dx * Diff16(s.ey, p.sy)};
}

// Right side by the start point, or by the end point when the start is on the
// line, or by the direction when the whole seg is on the line.
static bool OnRightSide(const SegEnds& p, const SegEnds& s, const SideProducts& t) {
    if (t.a != t.b)
        return t.a > t.b;
    if (t.c != t.d)
        return t.c > t.d;
    int16_t dx = Diff16(p.ex, p.sx), dy = Diff16(p.ey, p.sy);
    int16_t sdx = Diff16(s.ex, s.sx), sdy = Diff16(s.ey, s.sy);
    return (sdx > 0) == (dx > 0) && (sdy > 0) == (dy > 0);
}

// Splits `seg` at (x, y): the new second piece, from the new vertex to the old end.
static SEPtr SplitSeg(SEPtr seg, int16_t x, int16_t y) {
    InsertObject(OBJTYPE_VERTEX, -2, x, y);
    auto* piece = static_cast<SEPtr>(GetFarMemory(sizeof(Seg)));
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    Vertex s = Vertexes[seg->start];
    piece->next = nullptr;
    piece->start = static_cast<int16_t>(NumVertexes - 1);
    piece->end = seg->end;
    piece->angle = seg->angle;
    piece->linedef = seg->linedef;
    piece->flip = seg->flip;
    piece->dist = static_cast<uint16_t>(
        seg->dist + ComputeDist(Diff16(x, s.x), Diff16(y, s.y)));
    seg->end = piece->start;
    ShowProgress(OBJTYPE_VERTEX);
    return piece;
}

struct SegLists {
    SEPtr right, rightend, left, leftend;
};

static void DivideSeg(SEPtr part, const SegEnds& p, SEPtr seg, SegLists* lists) {
    SegEnds s = EndsOf(seg);
    SideProducts t = SideTest16(p, s);
    int16_t x, y;
    if (OnRightSide(p, s, t)) {
        StoreInSegList(seg, &lists->right, &lists->rightend);
        if (t.c < t.d && ComputeIntersection(&x, &y, part, seg))
            StoreInSegList(SplitSeg(seg, x, y), &lists->left, &lists->leftend);
    } else {
        StoreInSegList(seg, &lists->left, &lists->leftend);
        if (t.c > t.d && ComputeIntersection(&x, &y, part, seg))
            StoreInSegList(SplitSeg(seg, x, y), &lists->right, &lists->rightend);
    }
}

static NPtr NewNode(const SegEnds& p) {
    auto* node = static_cast<NPtr>(GetMemory(sizeof(Node)));
    *node = Node{};
    node->x = p.sx;
    node->y = p.sy;
    node->dx = Diff16(p.ex, p.sx);
    node->dy = Diff16(p.ey, p.sy);
    return node;
}

Bool CreateNodes(NPtr* node_r, int16_t* ssector_r, SEPtr seglist) {
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    SEPtr part = FindNodeLine(seglist);
    if (part == nullptr) {
        *node_r = nullptr;
        *ssector_r = static_cast<int16_t>(CreateSSector(seglist) | SSectorBit);
        return 0;
    }
    SegEnds p = EndsOf(part);
    NPtr node = NewNode(p);
    SegLists lists = {nullptr, nullptr, nullptr, nullptr};
    for (SEPtr seg = seglist; seg != nullptr;) {
        SEPtr next = seg->next;
        DivideSeg(part, p, seg, &lists);
        seg = next;
    }
    if (lists.right == nullptr || lists.left == nullptr)
        ProgError("could not split the Segs list (this is a BUG!)");
    ComputeBoundingBox(lists.right, &node->minx1, &node->maxx1, &node->miny1, &node->maxy1);
    CreateNodes(&node->node1, &node->child1, lists.right);
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    ComputeBoundingBox(lists.left, &node->minx2, &node->maxx2, &node->miny2, &node->maxy2);
    CreateNodes(&node->node2, &node->child2, lists.left);
    *node_r = node;
    *ssector_r = 0;
    return 1;
}

static void ShowVertexCount() {
    DrawScreenBox3D(0, 0, 203, 22);
    DrawScreenText(10, 8, "Number of Vertices: %d", NumVertexes);
}

static void ShowSideDefCount() {
    DrawScreenBox3D(0, 30, 203, 52);
    DrawScreenText(10, 38, "Number of SideDefs: %d", NumSideDefs);
    StartVertexCount = NumVertexes;
}

static void ShowSegCount() {
    DrawScreenBox3D(0, 60, 203, 92);
    DrawScreenText(10, 68, "Number of Segs:     %d", NumSegs);
    DrawScreenText(10, 78, "Number of SSectors: %d", NumSSectors);
    int32_t total = NumSideDefs + NumVertexes - StartVertexCount;
    float done = total > 0 ? static_cast<float>(NumSegs) / static_cast<float>(total) : 1.0f;
    DrawScreenMeter(225, 28, static_cast<int16_t>(ScrMaxX - 10), 48, done);
}

void ShowProgress(int objtype) {
    if (objtype != OBJTYPE_SIDEDEF && objtype != OBJTYPE_VERTEX && objtype != OBJTYPE_SSECTOR)
        return;
    if (UseMouse)
        HideMousePointer();
    if (objtype == OBJTYPE_SIDEDEF)
        ShowSideDefCount();
    else if (objtype == OBJTYPE_VERTEX)
        ShowVertexCount();
    else
        ShowSegCount();
    if (UseMouse)
        ShowMousePointer();
}
