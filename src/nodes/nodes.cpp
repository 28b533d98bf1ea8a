// The node builder: the initial seg list, the recursive partition with its
// splits, sub-sectors, bounding boxes, intersections and the counts it tells
// the user of. The partition search is in nodes_search.cpp.
#include "nodes.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <functional>

#include "geometry.h"
#include "levels.h"
#include "memory.h"
#include "objects.h"
#include "swapmem.h"
#include "talk.h"
#include "target.h"

SEPtr Segs = nullptr;
SEPtr LastSeg = nullptr;
int32_t NumSegs = 0;
SSPtr SSectors = nullptr;
SSPtr LastSSector = nullptr;
int32_t NumSSectors = 0;
NPtr Nodes = nullptr;
int32_t NumNodes = 0;

char NodesRefusal[160] = "";

static int32_t StartVertexCount = 0;  // vertices before the first split, for the meter

// The split vertices past the level's array when that is full (port targets
// only), numbered on from NumVertexes.
static Vertex* ExtraVertexes = nullptr;
static int32_t NumExtraVertexes = 0;
static int32_t ExtraCapacity = 0;

// The most segs of a build for a port target: extended nodes number them in 32
// bits, and a sub-sector's number must leave SSectorBit free.
constexpr int32_t MaxExtendedSegs = INT32_MAX - 1;

static int32_t SegLimit()
{
    return Target == TARGET_VANILLA ? MaxRecords : MaxExtendedSegs;
}

bool NeedsExtendedNodes()
{
    return Target != TARGET_VANILLA && (NumSegs > MaxRecords || NumExtraVertexes > 0);
}

Vertex SegVertex(int32_t n)
{
    return n < NumVertexes ? Vertexes[n] : ExtraVertexes[n - NumVertexes];
}

int32_t BuildVertexCount()
{
    return NumVertexes + NumExtraVertexes;
}

// A split's vertex, in the level's array while it can number one more, else
// (a port target) after it; its number.
static int32_t AddSplitVertex(int16_t x, int16_t y)
{
    if (NumVertexes < MaxRecords) {
        InsertObject(OBJTYPE_VERTEX, -2, x, y);
        return NumVertexes - 1;
    }
    if (NumExtraVertexes == ExtraCapacity) {
        ExtraCapacity = ExtraCapacity > 0 ? 2 * ExtraCapacity : 4096;
        ExtraVertexes = static_cast<Vertex*>(
            ResizeFarMemory(ExtraVertexes, static_cast<uint32_t>(ExtraCapacity) * sizeof(Vertex)));
    }
    ExtraVertexes[NumExtraVertexes] = Vertex{x, y};
    NumExtraVertexes++;
    return NumVertexes + NumExtraVertexes - 1;
}

static void ForgetExtraVertexes()
{
    FreeFarMemory(ExtraVertexes);
    ExtraVertexes = nullptr;
    NumExtraVertexes = ExtraCapacity = 0;
}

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
// The caller pins the linedefs and vertices.
static SEPtr NewSideSeg(int16_t n, int16_t flip)
{
    const LineDef& ld = LineDefs[n];
    auto* seg = static_cast<SEPtr>(GetFarMemory(sizeof(Seg)));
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

// A linedef whose ends lie at one point has no direction to divide by nor
// anything for the game to draw: it gets no seg.
static bool HasLength(int16_t n)
{
    Vertex s = Vertexes[LineDefs[n].start];
    Vertex e = Vertexes[LineDefs[n].end];
    return s.x != e.x || s.y != e.y;
}

SEPtr MakeInitialSegList()
{
    SEPtr list = nullptr;
    SEPtr last = nullptr;
    ForgetLastNodeLine();
    NodesRefusal[0] = '\0';
    LevelArraysPinned pin{OBJTYPE_LINEDEF, OBJTYPE_VERTEX};  // each seg is an allocation
    for (int16_t n = 0; n < NumLineDefs; n++) {
        CheckLineDefVertices(n);
        if (!HasLength(n))
            continue;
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

static void WidenBox(int32_t v, int16_t* minx, int16_t* maxx, int16_t* miny, int16_t* maxy)
{
    Vertex p = SegVertex(v);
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

// Rounding to the nearest whole number, halves away from zero, into 16 bits
// (wrapping as 16-bit arithmetic does, for a point beyond the coordinates).
static int16_t RoundTo16(double value)
{
    double rounded = std::round(value);
    if (rounded > -32769.0 && rounded < 32768.0)
        return static_cast<int16_t>(static_cast<int32_t>(rounded));
    if (!std::isfinite(rounded))
        return 0;
    return static_cast<int16_t>(static_cast<int32_t>(std::fmod(rounded, 65536.0)));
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
    *x = RoundTo16((dx1 * c2 - dx2 * c1) / d);
    *y = RoundTo16((dy1 * c2 - dy2 * c1) / d);
    return 1;
}

// Split at one of the seg's own ends, a piece would have no length: the seg
// stays whole, on the side of its other end. Parallel lines (a crossing never
// has them) leave it on the side of its start.
CrossingCut CutCrossing(int16_t* x, int16_t* y, const SegEnds& part, const SegEnds& s)
{
    if (!IntersectSegEnds(x, y, part, s))
        return CUT_WHOLE_TO_START_SIDE;
    if (*x == s.sx && *y == s.sy)
        return CUT_WHOLE_TO_END_SIDE;
    if (*x == s.ex && *y == s.ey)
        return CUT_WHOLE_TO_START_SIDE;
    return CUT_SPLIT;
}

static SegEnds EndsOf(SEPtr seg)
{
    Vertex s = SegVertex(seg->start);
    Vertex e = SegVertex(seg->end);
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
int32_t CreateSSector(SEPtr seglist)
{
    int32_t count = ChainSegs(seglist);
    if (count > SegLimit() - NumSegs)
        RefuseBuild("The level needs more than %ld Segs; the game's SEGS lump cannot number them. Not saved.",
                    static_cast<long>(SegLimit()));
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
    ssector->num = count;
    NumSegs += count;
    ShowProgress(OBJTYPE_SSECTOR);
    return NumSSectors - 1;
}

void ForgetNodes(NPtr node)
{
    if ((node->child1 & SSectorBit) == 0)
        ForgetNodes(node->node1);
    if ((node->child2 & SSectorBit) == 0)
        ForgetNodes(node->node2);
    FreeMemory(node);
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
    ForgetExtraVertexes();
}

void ForgetNodeBuildAndSplits(int16_t oldvertexes)
{
    ForgetNodeBuild();
    if (NumVertexes <= oldvertexes)
        return;
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    NumVertexes = oldvertexes;
    Vertexes = static_cast<VPtr>(ResizeFarMemory(Vertexes, static_cast<uint32_t>(oldvertexes) * sizeof(Vertex)));
}

void LookAtNodeBuild(const std::function<void(int32_t root)>& look)
{
    const int16_t oldvertexes = NumVertexes;
    const Bool changes = MadeChanges, mapchanges = MadeMapChanges;
    SEPtr seglist = MakeInitialSegList();
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    int32_t root = 0;
    if (seglist != nullptr)
        CreateNodes(&Nodes, &root, seglist);
    look(root);
    ForgetNodeBuildAndSplits(oldvertexes);
    MadeChanges = changes;
    MadeMapChanges = mapchanges;
}

// The side test of the tree building. The differences from the partition's
// start are formed in 32 bits, so that on a level more than 32767 units across
// they do not wrap (on any narrower level they are the 16-bit ones); the
// partition's direction is a seg's and fits 16 bits.
struct SideProducts {
    int32_t a, b, c, d;
};

static SideProducts SideTest(const SegEnds& p, const SegEnds& s)
{
    int32_t dx = Diff16(p.ex, p.sx), dy = Diff16(p.ey, p.sy);
    return {dy * (s.sx - p.sx), dx * (s.sy - p.sy), dy * (s.ex - p.sx), dx * (s.ey - p.sy)};
}

// The seg's ends lie strictly on both sides of the partition line.
static bool Crosses(const SideProducts& t)
{
    return t.a != t.b && t.c != t.d && (t.a > t.b) != (t.c > t.d);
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
// CreateNodes pins the vertices.
static SEPtr SplitSeg(SEPtr seg, int16_t x, int16_t y)
{
    const int32_t vertex = AddSplitVertex(x, y);
    auto* piece = static_cast<SEPtr>(GetFarMemory(sizeof(Seg)));
    Vertex s = SegVertex(seg->start);
    piece->next = nullptr;
    piece->start = vertex;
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

// Whether a split may add its vertex; refuses the build when the level has all
// it can number and the target reads no extended nodes.
static bool VertexCanBeAdded()
{
    if (NumVertexes < MaxRecords || Target != TARGET_VANILLA)
        return true;
    RefuseBuild("The level needs more than %ld Vertices with the splits of its Segs. Not saved.",
                static_cast<long>(MaxRecords));
    return false;
}

static void StoreOnSide(SEPtr seg, bool right, SegLists* lists)
{
    if (right)
        StoreInSegList(seg, &lists->right, &lists->rightend);
    else
        StoreInSegList(seg, &lists->left, &lists->leftend);
}

// A crossing seg is split where the lines meet: its first piece stays on the
// side of its start, the second goes to the other side.
static void DivideSeg(const SegEnds& p, SEPtr seg, SegLists* lists)
{
    SegEnds s = EndsOf(seg);
    SideProducts t = SideTest(p, s);
    if (!Crosses(t)) {
        StoreOnSide(seg, OnRightSide(p, s, t), lists);
        return;
    }
    bool startright = t.a > t.b;
    int16_t x, y;
    CrossingCut cut = CutCrossing(&x, &y, p, s);
    StoreOnSide(seg, cut == CUT_WHOLE_TO_END_SIDE ? !startright : startright, lists);
    if (cut == CUT_SPLIT && VertexCanBeAdded())
        StoreOnSide(SplitSeg(seg, x, y), !startright, lists);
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
static Bool MakeLeaf(NPtr* node_r, int32_t* ssector_r, SEPtr seglist)
{
    *node_r = nullptr;
    *ssector_r = CreateSSector(seglist) | SSectorBit;
    return 0;
}

// The search and the division classify every seg by the same test, so a
// partition the search chose has segs on both sides; should one side ever be
// empty, the level is refused rather than saved with a broken tree.
static Bool RefuseDivision(NPtr node, SEPtr part, const SegLists& lists, NPtr* node_r, int32_t* ssector_r)
{
    RefuseBuild("The Segs could not be divided along LineDef #%d. Not saved.", part->linedef);
    FreeMemory(node);
    return MakeLeaf(node_r, ssector_r, lists.right != nullptr ? lists.right : lists.left);
}

// The partition of the list, from the search started ahead for it if there is one.
static SEPtr PartitionOf(SEPtr seglist, SearchAhead* ahead)
{
    if (ahead == nullptr)
        return BuildRefused() ? nullptr : FindNodeLine(seglist);
    return FinishSearchAhead(ahead, BuildRefused() ? nullptr : seglist);
}

// The vertices stay in memory through the whole build: every step reads them,
// and the splits and the lists allocate. The second side's search runs ahead
// while the first side is built: it reads only the second side's segs, which
// that build leaves alone.
static Bool CreateNodesWith(NPtr* node_r, int32_t* ssector_r, SEPtr seglist, SearchAhead* ahead)
{
    LevelArraysPinned pin{OBJTYPE_VERTEX};
    SEPtr part = PartitionOf(seglist, ahead);
    if (part == nullptr)
        return MakeLeaf(node_r, ssector_r, seglist);
    SegEnds p = EndsOf(part);
    NPtr node = NewNode(p);
    SegLists lists = {nullptr, nullptr, nullptr, nullptr};
    for (SEPtr seg = seglist; seg != nullptr;) {
        SEPtr next = seg->next;
        DivideSeg(p, seg, &lists);
        seg = next;
    }
    if (lists.right == nullptr || lists.left == nullptr)
        return RefuseDivision(node, part, lists, node_r, ssector_r);
    ComputeBoundingBox(lists.right, &node->minx1, &node->maxx1, &node->miny1, &node->maxy1);
    SearchAhead* leftahead = StartSearchAhead(lists.left);
    CreateNodesWith(&node->node1, &node->child1, lists.right, nullptr);
    ComputeBoundingBox(lists.left, &node->minx2, &node->maxx2, &node->miny2, &node->maxy2);
    CreateNodesWith(&node->node2, &node->child2, lists.left, leftahead);
    *node_r = node;
    *ssector_r = 0;
    return 1;
}

Bool CreateNodes(NPtr* node_r, int32_t* ssector_r, SEPtr seglist)
{
    return CreateNodesWith(node_r, ssector_r, seglist, nullptr);
}

// The share of the segs made so far: every sidedef gives one and every split
// since the initial segs one more.
static float SegShare()
{
    int32_t total = NumSideDefs + BuildVertexCount() - StartVertexCount;
    return total > 0 ? static_cast<float>(NumSegs) / static_cast<float>(total) : 1.0f;
}

void ShowProgress(int objtype)
{
    if (objtype != OBJTYPE_SIDEDEF && objtype != OBJTYPE_VERTEX && objtype != OBJTYPE_SSECTOR)
        return;
    if (objtype == OBJTYPE_SIDEDEF)
        StartVertexCount = BuildVertexCount();
    Talk.nodecounts(objtype, SegShare());
}
