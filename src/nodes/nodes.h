// The node builder: the binary space partition of a level into segs, convex
// sub-sectors and a tree of partition lines, as the game's SEGS, SSECTORS and
// NODES lumps need them. Saving (levels_save.cpp) drives it and writes the result.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include "base.h"

// One segment of a linedef side, a singly linked list element.
struct Seg {
    Seg* next;
    int32_t start, end;      // vertex numbers, see SegVertex
    int16_t sx, sy, ex, ey;  // the coordinates of start and end
    uint16_t angle;          // direction from start to end, 65536 units per turn
    int16_t linedef;
    int16_t flip;            // 0 along the linedef (first side), 1 against it
    uint16_t dist;           // from the start of the linedef side to the seg's start
};
// While the build runs, the vertex a split made has no number yet. The piece
// the split made starts at it; that piece's `start` holds the reference of the
// next piece split off along the same partition line (NotNumbered for the last
// one), and a seg that ends at the vertex holds the piece's reference in `end`.
constexpr int32_t NotNumbered = -1;
using SEPtr = Seg*;
// A new seg, all 0, carved out of blocks of the thread that asks; any thread
// may ask. ForgetSegs releases every seg made so far at once.
SEPtr NewSeg();
void ForgetSegs();

struct SSector {
    SSector* next;
    int32_t num;    // number of segs
    int32_t first;  // index of its first seg in the global seg order
};
using SSPtr = SSector*;

struct Node {
    int16_t x, y;    // start of the partition line
    int16_t dx, dy;  // its direction: end minus start
    int16_t miny1, maxy1, minx1, maxx1;  // box of the first (right-hand) side
    int16_t miny2, maxy2, minx2, maxx2;  // box of the second (left-hand) side
    int32_t child1, child2;  // 0 for a child node, else SSectorBit + sub-sector number
    // While the build runs, a side that is a sub-sector has its segs in place
    // of its node, and its child is SideLeaf (or RefusedSide plus the linedef of
    // a partition that left no seg on one side of it).
    union {
        Node* node1;
        Seg* segs1;
    };
    union {
        Node* node2;
        Seg* segs2;
    };
    int32_t num;  // assigned when the node is written
    Seg* pieces;  // while the build runs: the first piece split off along this line
};
using NPtr = Node*;

// Marks a child that is a sub-sector. The build numbers them in 31 bits; the
// game's NODES lump holds them in 15 (bit 15 marks them there), extended nodes in 31.
constexpr int32_t SSectorBit = INT32_MIN;

// Results of a build: every sub-sector's segs chained in sub-sector order, the
// sub-sectors in creation order, the root of the tree.
extern SEPtr Segs, LastSeg;
extern int32_t NumSegs;
extern SSPtr SSectors, LastSSector;
extern int32_t NumSSectors;
extern NPtr Nodes;
extern int32_t NumNodes;

// The most segs, sub-sectors and nodes the game's SEGS, SSECTORS and NODES
// lumps can number (signed 16 bits), and the most vertices of a level.
constexpr int32_t MaxRecords = 32767;
// Whether the build must be saved as extended nodes: a port target reads them,
// and the build has more segs (so perhaps sub-sectors and nodes) than the
// game's lumps can number.
bool NeedsExtendedNodes();

// The vertices of a build: the level's (with the splits added to them while
// the level can number them), then, for a port target, the splits past that.
struct Vertex;
Vertex SegVertex(int32_t n);
int32_t BuildVertexCount();

// Why the build was given up, empty when it was not: with the vanilla target
// the level needs more segs or vertices than the game's lumps can number; or
// the segs could not be divided. A refused build stops searching; its segs,
// sub-sectors and nodes are still chained in Segs, SSectors and Nodes, for
// ForgetNodeBuild.
extern char NodesRefusal[160];

// The initial seg list: one seg per existing side of every linedef that has a
// length, in linedef order. Also forgets the partition seg remembered from an
// earlier build and the refusal of an earlier build.
SEPtr MakeInitialSegList();
// Partitions `seglist`: true with a new node in *node_r and 0 in *ssector_r, or
// false with the list turned into a sub-sector whose number (SSectorBit set) is
// in *ssector_r. The tree is built first, the second sides of long lists on the
// worker threads; then its split vertices, segs and sub-sectors are numbered
// and the limits checked in the order of a depth-first build (a node's splits,
// its first side, its second side), so that the result is the same on any
// number of threads.
Bool CreateNodes(NPtr* node_r, int32_t* ssector_r, SEPtr seglist);
// Releases the subtree of `node`.
void ForgetNodes(NPtr node);
// Releases every seg (ForgetSegs), sub-sector and node of a build, and the
// split vertices past the level's, and sets the counts to 0.
void ForgetNodeBuild();
// ForgetNodeBuild, and the vertices the splits appended to the level after its
// first `oldvertexes` dropped again.
void ForgetNodeBuildAndSplits(int16_t oldvertexes);
// Builds the level's nodes in memory, lets `look` read the build (Segs,
// SSectors, Nodes, NodesRefusal, BuildVertexCount; `root` is the sub-sector
// marker when the whole level is one sub-sector), then forgets it: the split
// vertices are dropped and the level is no more changed than it was before.
void LookAtNodeBuild(const std::function<void(int32_t root)>& look);
// The partition seg of the list, or none when no seg has segs on both sides: the
// first seg in list order of the least cost, never the seg the previous call
// returned. Long lists are searched on the worker threads (workers.h); the
// choice is the same on any number of them.
SEPtr FindNodeLine(SEPtr seglist);
// FindNodeLine with the seg that is not a candidate given: any thread may search.
SEPtr FindPartition(SEPtr seglist, SEPtr excluded);
// Lists this long or longer share their candidates among threads when some are
// idle (the tests lower it to reach that on small levels).
extern int32_t SharedSearchSize;
// How many searches so far shared their candidates among threads, and how many
// subtrees were queued for other threads, for the tests.
extern std::atomic<int32_t> SharedSearches;
extern std::atomic<int32_t> QueuedSubtrees;
// The intersection of the lines through both segs, rounded to the nearest whole
// coordinates (halves away from zero); false when the lines are parallel.
Bool ComputeIntersection(int16_t* x, int16_t* y, SEPtr seg1, SEPtr seg2);
void StoreInSegList(SEPtr seg, SEPtr* seglist, SEPtr* slistend);
void ComputeBoundingBox(SEPtr seglist, int16_t* minx, int16_t* maxx, int16_t* miny, int16_t* maxy);
int32_t CreateSSector(SEPtr seglist);
// A seg's end points, and the intersection on them (as ComputeIntersection).
struct SegEnds {
    int16_t sx, sy, ex, ey;
};
Bool IntersectSegEnds(int16_t* x, int16_t* y, const SegEnds& s1, const SegEnds& s2);
// How a seg whose ends lie strictly on both sides of a partition line is
// divided, the same in the search and in the build: split at the intersection
// (in *x, *y), unless that point is one of the seg's own ends; the seg then
// stays whole on the side of its other end.
enum CrossingCut : int16_t {
    CUT_SPLIT,
    CUT_WHOLE_TO_START_SIDE,  // the point is the seg's end
    CUT_WHOLE_TO_END_SIDE,    // the point is the seg's start
};
CrossingCut CutCrossing(int16_t* x, int16_t* y, const SegEnds& part, const SegEnds& s);
// A new build starts: no partition seg is remembered from an earlier search.
void ForgetLastNodeLine();
// The seg the previous FindNodeLine returned.
SEPtr PreviousNodeLine();
// Tells the user of the counts through Talk.nodecounts, for OBJTYPE_SIDEDEF,
// OBJTYPE_VERTEX and OBJTYPE_SSECTOR.
void ShowProgress(int objtype);
