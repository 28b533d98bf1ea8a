// The node builder: the initial seg list, the recursive partition with its
// splits (the second sides of long lists built on the worker threads), then the
// numbering of the tree in the depth-first order of one thread: split
// vertices, segs, sub-sectors, the limits and the counts it tells the user of.
// The partition search is in nodes_search.cpp.
#include "nodes.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>

#include "geometry.h"
#include "levels.h"
#include "memory.h"
#include "objects.h"
#include "swapmem.h"
#include "talk.h"
#include "target.h"
#include "workers.h"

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

// Segs are carved out of blocks, each thread from a block of its own, and
// released together: a build makes many and frees them all at once. A block
// stays under the size from which allocations are rounded up to pages, so that
// the blocks the threads have begun waste little. A thread's block belongs to
// the generation it was taken in; ForgetSegs starts a new one.
constexpr int32_t SegsPerBlock = static_cast<int32_t>((1024 - 24) / sizeof(Seg));

struct SegBlock {
    SegBlock* next;
    Seg segs[SegsPerBlock];
};

struct SegCursor {
    uint32_t generation;
    SegBlock* block;
    int32_t used;
};

static std::mutex SegBlocksLock;
static SegBlock* SegBlocks = nullptr;  // under SegBlocksLock
static std::atomic<uint32_t> SegGeneration{1};
static thread_local SegCursor OwnSegs = {0, nullptr, 0};

SEPtr NewSeg()
{
    uint32_t generation = SegGeneration.load(std::memory_order_relaxed);
    if (OwnSegs.generation != generation || OwnSegs.used == SegsPerBlock) {
        auto* block = static_cast<SegBlock*>(GetFarMemory(sizeof(SegBlock)));
        {
            std::lock_guard<std::mutex> guard(SegBlocksLock);
            block->next = SegBlocks;
            SegBlocks = block;
        }
        OwnSegs = {generation, block, 0};
    }
    SEPtr seg = &OwnSegs.block->segs[OwnSegs.used++];
    *seg = Seg{};
    return seg;
}

// On the thread of the build, once every other thread is done with it.
void ForgetSegs()
{
    std::lock_guard<std::mutex> guard(SegBlocksLock);
    while (SegBlocks != nullptr) {
        SegBlock* next = SegBlocks->next;
        FreeFarMemory(SegBlocks);
        SegBlocks = next;
    }
    SegGeneration.fetch_add(1);
}

// The seg of one side of linedef n: along it for flip 0, against it for flip 1.
// The caller pins the linedefs and vertices.
static SEPtr NewSideSeg(int16_t n, int16_t flip)
{
    const LineDef& ld = LineDefs[n];
    SEPtr seg = NewSeg();
    seg->start = flip ? ld.end : ld.start;
    seg->end = flip ? ld.start : ld.end;
    Vertex s = Vertexes[seg->start];
    Vertex e = Vertexes[seg->end];
    seg->sx = s.x;
    seg->sy = s.y;
    seg->ex = e.x;
    seg->ey = e.y;
    seg->angle = ComputeAngle(Diff16(e.x, s.x), Diff16(e.y, s.y));
    seg->linedef = n;
    seg->flip = flip;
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

static void WidenBox(int16_t x, int16_t y, int16_t* minx, int16_t* maxx, int16_t* miny, int16_t* maxy)
{
    if (x < *minx)
        *minx = x;
    if (x > *maxx)
        *maxx = x;
    if (y < *miny)
        *miny = y;
    if (y > *maxy)
        *maxy = y;
}

void ComputeBoundingBox(SEPtr seglist, int16_t* minx, int16_t* maxx, int16_t* miny, int16_t* maxy)
{
    *minx = 32767;
    *maxx = -32767;
    *miny = 32767;
    *maxy = -32767;
    for (SEPtr seg = seglist; seg != nullptr; seg = seg->next) {
        WidenBox(seg->sx, seg->sy, minx, maxx, miny, maxy);
        WidenBox(seg->ex, seg->ey, minx, maxx, miny, maxy);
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
    return {seg->sx, seg->sy, seg->ex, seg->ey};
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
    ForgetSegs();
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

// The pieces split off while the build runs, by their numbers (in the order
// they were made on any thread), in blocks made as they are needed: block k
// holds FirstBlockSize << k pieces. A piece's reference is -2 minus its number.
constexpr int32_t FirstBlockSize = 256;
constexpr int32_t PieceBlocks = 21;  // 536 million pieces, more than the memory holds
static std::atomic<SEPtr*> PieceTable[PieceBlocks];
static std::atomic<int32_t> PiecesMade{0};

static int32_t PieceRef(int32_t number)
{
    return -2 - number;
}

struct PiecePlace {
    int32_t block;
    uint32_t index;
};

static PiecePlace PlaceOf(int32_t number)
{
    uint32_t slot = static_cast<uint32_t>(number) / FirstBlockSize + 1;
    int32_t block = 31 - __builtin_clz(slot);
    uint32_t first = FirstBlockSize * ((1u << block) - 1);
    return {block, static_cast<uint32_t>(number) - first};
}

static int32_t NewPieceRef(SEPtr piece)
{
    int32_t number = PiecesMade.fetch_add(1, std::memory_order_relaxed);
    PiecePlace place = PlaceOf(number);
    std::atomic<SEPtr*>& slot = PieceTable[place.block];
    SEPtr* block = slot.load(std::memory_order_acquire);
    if (block == nullptr) {
        uint32_t size = (static_cast<uint32_t>(FirstBlockSize) << place.block) * sizeof(SEPtr);
        auto* fresh = static_cast<SEPtr*>(GetFarMemory(size));
        if (slot.compare_exchange_strong(block, fresh, std::memory_order_acq_rel))
            block = fresh;
        else
            FreeFarMemory(fresh);
    }
    block[place.index] = piece;
    return PieceRef(number);
}

static SEPtr PieceOf(int32_t ref)
{
    PiecePlace place = PlaceOf(-2 - ref);
    return PieceTable[place.block].load(std::memory_order_relaxed)[place.index];
}

// After a build, on the thread that waited for all of it.
static void ForgetPieceTable()
{
    for (std::atomic<SEPtr*>& slot : PieceTable)
        FreeFarMemory(slot.exchange(nullptr));
    PiecesMade.store(0);
}

// What a division makes: the segs of both sides, and the pieces split off.
struct SegLists {
    SEPtr right, rightend, left, leftend;
    int32_t leftcount;
    SEPtr pieces, lastpiece;
};

// Splits `seg` at (x, y): the new second piece, from the new vertex (numbered
// later) to the old end.
static SEPtr SplitSeg(SEPtr seg, int16_t x, int16_t y, SegLists* lists)
{
    SEPtr piece = NewSeg();
    *piece = *seg;
    piece->next = nullptr;
    piece->start = NotNumbered;
    piece->sx = x;
    piece->sy = y;
    piece->dist = static_cast<uint16_t>(seg->dist + ComputeDist(Diff16(x, seg->sx), Diff16(y, seg->sy)));
    int32_t ref = NewPieceRef(piece);
    seg->end = ref;
    seg->ex = x;
    seg->ey = y;
    if (lists->pieces == nullptr)
        lists->pieces = piece;
    else
        lists->lastpiece->start = ref;
    lists->lastpiece = piece;
    return piece;
}

static void StoreOnSide(SEPtr seg, bool right, SegLists* lists)
{
    if (right) {
        StoreInSegList(seg, &lists->right, &lists->rightend);
        return;
    }
    StoreInSegList(seg, &lists->left, &lists->leftend);
    lists->leftcount++;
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
    if (cut == CUT_SPLIT)
        StoreOnSide(SplitSeg(seg, x, y, lists), !startright, lists);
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

// A side of a node (or the root) as the tree building leaves it: a node, or the
// segs of a sub-sector and its mark.
constexpr int32_t SideLeaf = 1;
constexpr int32_t RefusedSide = 2;

struct BuiltSide {
    NPtr* node;
    SEPtr* segs;
    int32_t* mark;
};

// Second sides with this many segs or more are built on another thread when
// one is free: fewer cost less to build than to hand over.
constexpr int32_t QueuedSideSize = 64;
std::atomic<int32_t> QueuedSubtrees{0};

static void BuildSide(SEPtr seglist, SEPtr excluded, const BuiltSide& side);

struct SideJob {
    WorkerJob job;
    SEPtr seglist;
    BuiltSide side;
};

// The second side's search excludes no seg: in the depth-first order, the
// search before it is the last of the first side's subtree, which found none.
static void RunSideJob(void* data)
{
    auto* job = static_cast<SideJob*>(data);
    BuildSide(job->seglist, nullptr, job->side);
}

// Divides the list along the partition seg; the first side is built here, the
// second on another thread when it is long. A partition the search chose has
// segs on both sides (the search and the division classify every seg by the
// same test); should one side ever be empty, the level is refused rather than
// saved with a broken tree.
static void DivideAndBuild(SEPtr seglist, SEPtr part, const BuiltSide& side)
{
    SegEnds p = EndsOf(part);
    NPtr node = NewNode(p);
    SegLists lists = {};
    for (SEPtr seg = seglist; seg != nullptr;) {
        SEPtr next = seg->next;
        DivideSeg(p, seg, &lists);
        seg = next;
    }
    if (lists.right == nullptr || lists.left == nullptr) {
        FreeMemory(node);
        *side.segs = lists.right != nullptr ? lists.right : lists.left;
        *side.mark = RefusedSide + part->linedef;
        return;
    }
    node->pieces = lists.pieces;
    ComputeBoundingBox(lists.right, &node->minx1, &node->maxx1, &node->miny1, &node->maxy1);
    ComputeBoundingBox(lists.left, &node->minx2, &node->maxx2, &node->miny2, &node->maxy2);
    *side.node = node;
    BuiltSide first = {&node->node1, &node->segs1, &node->child1};
    BuiltSide second = {&node->node2, &node->segs2, &node->child2};
    if (WorkerThreads() < 2 || lists.leftcount < QueuedSideSize) {
        BuildSide(lists.right, part, first);
        BuildSide(lists.left, nullptr, second);
        return;
    }
    SideJob job;
    job.job.run = RunSideJob;
    job.job.data = &job;
    job.seglist = lists.left;
    job.side = second;
    QueueJob(&job.job);
    QueuedSubtrees.fetch_add(1, std::memory_order_relaxed);
    BuildSide(lists.right, part, first);
    FinishJob(&job.job);
}

// The tree of the list, excluding `excluded` (the partition just above it, for
// a first side) from its search.
static void BuildSide(SEPtr seglist, SEPtr excluded, const BuiltSide& side)
{
    *side.node = nullptr;
    *side.mark = 0;
    SEPtr part = FindPartition(seglist, excluded);
    if (part == nullptr) {
        *side.segs = seglist;
        *side.mark = SideLeaf;
        return;
    }
    DivideAndBuild(seglist, part, side);
}

// ---------------------------------------------------------------------------
// Numbering the tree in the depth-first order.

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

// The vertices of the node's splits, in the order they were made. A refused
// build adds none past the refusal, as a build that stopped there.
static void NumberPieces(NPtr node)
{
    for (SEPtr piece = node->pieces; piece != nullptr;) {
        if (BuildRefused() || !VertexCanBeAdded())
            return;
        int32_t next = piece->start;
        piece->start = AddSplitVertex(piece->sx, piece->sy);
        ShowProgress(OBJTYPE_VERTEX);
        piece = next != NotNumbered ? PieceOf(next) : nullptr;
    }
}

// The segs of every sub-sector of the subtree, in order, in one list; the nodes
// are released.
static SEPtr CollectSegs(NPtr node)
{
    SEPtr first = node->child1 == 0 ? CollectSegs(node->node1) : node->segs1;
    SEPtr second = node->child2 == 0 ? CollectSegs(node->node2) : node->segs2;
    FreeMemory(node);
    if (first == nullptr)
        return second;
    SEPtr last = first;
    while (last->next != nullptr)
        last = last->next;
    last->next = second;
    return first;
}

// Numbers a side: a node's splits, then its first side, then its second; a
// sub-sector's segs. Returns the child's number (0 for a node). After a refusal
// no more nodes are made: a subtree is chained whole, to be freed.
static int32_t NumberSide(const BuiltSide& side)
{
    if (*side.mark == 0 && BuildRefused()) {
        SEPtr segs = CollectSegs(*side.node);
        *side.segs = segs;
        *side.mark = SideLeaf;
    }
    if (*side.mark != 0) {
        SEPtr segs = *side.segs;
        if (*side.mark >= RefusedSide)
            RefuseBuild("The Segs could not be divided along LineDef #%d. Not saved.", *side.mark - RefusedSide);
        *side.node = nullptr;
        return CreateSSector(segs) | SSectorBit;
    }
    NPtr node = *side.node;
    NumberPieces(node);
    node->pieces = nullptr;
    node->child1 = NumberSide({&node->node1, &node->segs1, &node->child1});
    node->child2 = NumberSide({&node->node2, &node->segs2, &node->child2});
    return 0;
}

// Every seg ending at a split's vertex takes its number.
static void NumberSegEnds()
{
    for (SEPtr seg = Segs; seg != nullptr; seg = seg->next)
        if (seg->end <= PieceRef(0))
            seg->end = PieceOf(seg->end)->start;
}

Bool CreateNodes(NPtr* node_r, int32_t* ssector_r, SEPtr seglist)
{
    SEPtr segs = nullptr;
    int32_t mark = 0;
    BuildSide(seglist, PreviousNodeLine(), {node_r, &segs, &mark});
    ForgetLastNodeLine();
    *ssector_r = NumberSide({node_r, &segs, &mark});
    NumberSegEnds();
    ForgetPieceTable();
    return *node_r != nullptr ? 1 : 0;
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
