// The node builder: the initial seg list, the recursive partition with its
// splits, sub-sectors, bounding boxes, intersections and the progress boxes. The
// partition search is in nodes_search.cpp.
#include "nodes.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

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

char NodesRefusal[160] = "";

static int16_t StartVertexCount = 0;  // vertices before the first split, for the meter

// The most records of each kind: the lumps number them in signed 16 bits.
constexpr int32_t MaxRecords = 32767;

// Gives up the build with the first reason found; later reasons are dropped.
static void RefuseBuild(const char* format, ...)
{
    if (NodesRefusal[0] != '\0')
        return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(NodesRefusal, sizeof NodesRefusal, format, args);
    va_end(args);
}

static bool BuildRefused()
{
    return NodesRefusal[0] != '\0';
}

static int16_t Diff16(int16_t to, int16_t from)
{
    return static_cast<int16_t>(to - from);
}

static void CheckLineDefVertices(int16_t n)
{
    const LineDef& ld = LineDefs[n];
    if (ld.start < 0 || ld.start >= NumVertexes || ld.end < 0 || ld.end >= NumVertexes)
        ProgError("LineDef #%d refers to a vertex that does not exist (%d, %d)", n, ld.start, ld.end);
}

// The seg of one side of linedef n: along it for flip 0, against it for flip 1.
static SEPtr NewSideSeg(int16_t n, int16_t flip)
{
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

SEPtr MakeInitialSegList()
{
    SEPtr list = nullptr;
    SEPtr last = nullptr;
    ForgetLastNodeLine();
    NodesRefusal[0] = '\0';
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

void StoreInSegList(SEPtr seg, SEPtr* seglist, SEPtr* slistend)
{
    if (*seglist == nullptr)
        *seglist = seg;
    else
        (*slistend)->next = seg;
    *slistend = seg;
    seg->next = nullptr;
}

static void WidenBox(int16_t v, int16_t* minx, int16_t* maxx, int16_t* miny, int16_t* maxy)
{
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

void ComputeBoundingBox(SEPtr seglist, int16_t* minx, int16_t* maxx, int16_t* miny, int16_t* maxy)
{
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
static int16_t TruncTo16(double value)
{
    if (value > -32769.0 && value < 32768.0)
        return static_cast<int16_t>(static_cast<int32_t>(value));
    if (!std::isfinite(value))
        return 0;
    double wrapped = std::fmod(std::trunc(value), 65536.0);
    return static_cast<int16_t>(static_cast<int32_t>(wrapped));
}

static bool Near(int16_t x, int16_t y, int16_t vx, int16_t vy)
{
    return vx - 7 <= x && x <= vx + 7 && vy - 7 <= y && y <= vy + 7;
}

Bool IntersectSegEnds(int16_t* x, int16_t* y, const SegEnds& s1, const SegEnds& s2)
{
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

static SegEnds EndsOf(SEPtr seg)
{
    Vertex s = Vertexes[seg->start];
    Vertex e = Vertexes[seg->end];
    return {s.x, s.y, e.x, e.y};
}

Bool ComputeIntersection(int16_t* x, int16_t* y, SEPtr seg1, SEPtr seg2)
{
    return IntersectSegEnds(x, y, EndsOf(seg1), EndsOf(seg2));
}

// ---------------------------------------------------------------------------
// The tree.

// Appends the list to the global seg chain; returns how many segs it holds.
static int32_t ChainSegs(SEPtr seglist)
{
    if (seglist == nullptr)
        return 0;
    if (Segs == nullptr)
        Segs = seglist;
    else
        LastSeg->next = seglist;
    int32_t count = 0;
    for (SEPtr seg = seglist; seg != nullptr; seg = seg->next) {
        count++;
        LastSeg = seg;
    }
    return count;
}

// Sub-sectors never outnumber segs (each holds at least one), so the seg limit
// is the one a level reaches. A refused build only chains the segs, to be freed.
int16_t CreateSSector(SEPtr seglist)
{
    int32_t count = ChainSegs(seglist);
    if (NumSegs + count > MaxRecords)
        RefuseBuild("The level needs more than %ld Segs; the game's SEGS lump cannot number them. Not saved.",
                    static_cast<long>(MaxRecords));
    if (BuildRefused())
        return 0;
    NumSSectors++;
    auto* ssector = static_cast<SSPtr>(GetMemory(sizeof(SSector)));
    ssector->next = nullptr;
    if (SSectors == nullptr)
        SSectors = ssector;
    else
        LastSSector->next = ssector;
    LastSSector = ssector;
    ssector->first = NumSegs;
    ssector->num = static_cast<int16_t>(count);
    NumSegs = static_cast<int16_t>(NumSegs + count);
    ShowProgress(OBJTYPE_SSECTOR);
    return static_cast<int16_t>(NumSSectors - 1);
}

void ForgetNodeBuild()
{
    for (SEPtr seg = Segs; seg != nullptr;) {
        SEPtr next = seg->next;
        FreeFarMemory(seg);
        seg = next;
    }
    for (SSPtr ssector = SSectors; ssector != nullptr;) {
        SSPtr next = ssector->next;
        FreeMemory(ssector);
        ssector = next;
    }
    if (Nodes != nullptr)
        ForgetNodes(Nodes);
    Segs = LastSeg = nullptr;
    SSectors = LastSSector = nullptr;
    Nodes = nullptr;
    NumSegs = NumSSectors = NumNodes = 0;
}

// The side test of the tree building, with its differences formed in 16 bits.
struct SideProducts {
    int32_t a, b, c, d;
};

static SideProducts SideTest16(const SegEnds& p, const SegEnds& s)
{
    int16_t dx = Diff16(p.ex, p.sx), dy = Diff16(p.ey, p.sy);
    return {dy * Diff16(s.sx, p.sx), dx * Diff16(s.sy, p.sy),
            dy * Diff16(s.ex, p.sx), dx * Diff16(s.ey, p.sy)};
}

// Right side by the start point, or by the end point when the start is on the
// line, or by the direction when the whole seg is on the line.
static bool OnRightSide(const SegEnds& p, const SegEnds& s, const SideProducts& t)
{
    if (t.a != t.b)
        return t.a > t.b;
    if (t.c != t.d)
        return t.c > t.d;
    int16_t dx = Diff16(p.ex, p.sx), dy = Diff16(p.ey, p.sy);
    int16_t sdx = Diff16(s.ex, s.sx), sdy = Diff16(s.ey, s.sy);
    return (sdx > 0) == (dx > 0) && (sdy > 0) == (dy > 0);
}

// Splits `seg` at (x, y): the new second piece, from the new vertex to the old end.
static SEPtr SplitSeg(SEPtr seg, int16_t x, int16_t y)
{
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

// Whether a split may add its vertex; refuses the build when the level has all it can number.
static bool VertexCanBeAdded()
{
    if (NumVertexes < MaxRecords)
        return true;
    RefuseBuild("The level needs more than %ld Vertices with the splits of its Segs. Not saved.",
                static_cast<long>(MaxRecords));
    return false;
}

static void DivideSeg(SEPtr part, const SegEnds& p, SEPtr seg, SegLists* lists)
{
    SegEnds s = EndsOf(seg);
    SideProducts t = SideTest16(p, s);
    int16_t x, y;
    if (OnRightSide(p, s, t)) {
        StoreInSegList(seg, &lists->right, &lists->rightend);
        if (t.c < t.d && ComputeIntersection(&x, &y, part, seg) && VertexCanBeAdded())
            StoreInSegList(SplitSeg(seg, x, y), &lists->left, &lists->leftend);
    } else {
        StoreInSegList(seg, &lists->left, &lists->leftend);
        if (t.c > t.d && ComputeIntersection(&x, &y, part, seg) && VertexCanBeAdded())
            StoreInSegList(SplitSeg(seg, x, y), &lists->right, &lists->rightend);
    }
}

static NPtr NewNode(const SegEnds& p)
{
    auto* node = static_cast<NPtr>(GetMemory(sizeof(Node)));
    *node = Node{};
    node->x = p.sx;
    node->y = p.sy;
    node->dx = Diff16(p.ex, p.sx);
    node->dy = Diff16(p.ey, p.sy);
    return node;
}

// The list as one sub-sector (or, in a refused build, only chained to be freed).
static Bool MakeLeaf(NPtr* node_r, int16_t* ssector_r, SEPtr seglist)
{
    *node_r = nullptr;
    *ssector_r = static_cast<int16_t>(CreateSSector(seglist) | SSectorBit);
    return 0;
}

// The search forms its differences in 32 bits, the division in 16: on a level
// more than 32767 units across they can disagree, and the partition then leaves
// one side empty. The game's node format cannot divide such a level there.
static Bool RefuseDivision(NPtr node, SEPtr part, const SegLists& lists, NPtr* node_r, int16_t* ssector_r)
{
    RefuseBuild("LineDef #%d cannot divide the level: its points lie more than 32767 units apart. Not saved.",
                part->linedef);
    FreeMemory(node);
    return MakeLeaf(node_r, ssector_r, lists.right != nullptr ? lists.right : lists.left);
}

Bool CreateNodes(NPtr* node_r, int16_t* ssector_r, SEPtr seglist)
{
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    SEPtr part = BuildRefused() ? nullptr : FindNodeLine(seglist);
    if (part == nullptr)
        return MakeLeaf(node_r, ssector_r, seglist);
    SegEnds p = EndsOf(part);
    NPtr node = NewNode(p);
    SegLists lists = {nullptr, nullptr, nullptr, nullptr};
    for (SEPtr seg = seglist; seg != nullptr;) {
        SEPtr next = seg->next;
        DivideSeg(part, p, seg, &lists);
        seg = next;
    }
    if (lists.right == nullptr || lists.left == nullptr)
        return RefuseDivision(node, part, lists, node_r, ssector_r);
    ComputeBoundingBox(lists.right, &node->minx1, &node->maxx1, &node->miny1, &node->maxy1);
    CreateNodes(&node->node1, &node->child1, lists.right);
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    ComputeBoundingBox(lists.left, &node->minx2, &node->maxx2, &node->miny2, &node->maxy2);
    CreateNodes(&node->node2, &node->child2, lists.left);
    *node_r = node;
    *ssector_r = 0;
    return 1;
}

static void ShowVertexCount()
{
    DrawScreenBox3D(0, 0, 203, 22);
    DrawScreenText(10, 8, "Number of Vertices: %d", NumVertexes);
}

static void ShowSideDefCount()
{
    DrawScreenBox3D(0, 30, 203, 52);
    DrawScreenText(10, 38, "Number of SideDefs: %d", NumSideDefs);
    StartVertexCount = NumVertexes;
}

static void ShowSegCount()
{
    DrawScreenBox3D(0, 60, 203, 92);
    DrawScreenText(10, 68, "Number of Segs:     %d", NumSegs);
    DrawScreenText(10, 78, "Number of SSectors: %d", NumSSectors);
    int32_t total = NumSideDefs + NumVertexes - StartVertexCount;
    float done = total > 0 ? static_cast<float>(NumSegs) / static_cast<float>(total) : 1.0f;
    DrawScreenMeter(225, 28, static_cast<int16_t>(ScrMaxX - 10), 48, done);
}

void ShowProgress(int objtype)
{
    if (objtype != OBJTYPE_SIDEDEF && objtype != OBJTYPE_VERTEX && objtype != OBJTYPE_SSECTOR)
        return;
    HidePointerIfUsed();
    if (objtype == OBJTYPE_SIDEDEF)
        ShowSideDefCount();
    else if (objtype == OBJTYPE_VERTEX)
        ShowVertexCount();
    else
        ShowSegCount();
    ShowPointerIfUsed();
}
