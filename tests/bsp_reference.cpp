// Test helper: the literal rebuild of a level's derived lumps, written apart from
// the saving code as the rules read, seg by seg and block by block. Side tests
// form their differences in 32 bits, so that levels wider than 32767 units are
// divided as narrower ones are.
#include "bsp_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "gfx.h"
#include "kro.h"
#include "levels.h"
#include "objects.h"
#include "swapmem.h"

namespace {

// A seg on a singly linked list. start and end are vertex numbers, and next is rewritten whenever
// the seg moves to another list, so a seg is on one list at a time.
struct RefSeg {
    RefSeg* next;
    int16_t start, end;
    uint16_t angle;
    int16_t linedef, flip;
    uint16_t dist;
};

// A partition line with the boxes and children of its two sides, side 1 being the right and side 2
// the left. A child with bit 0x8000 is a sub-sector number; otherwise the node pointer leads on,
// and WriteNodes puts the number in once it is known.
struct RefNode {
    int16_t x, y, dx, dy;
    int16_t miny1, maxy1, minx1, maxx1, miny2, maxy2, minx2, maxx2;
    int16_t child1, child2;
    RefNode* node1;
    RefNode* node2;
    int16_t num;
};

// State of one rebuild. owned and nodes hold what must be deleted at the end, whichever list a seg
// is on by then; segs chains the finished sub-sectors together in the order they were made.
struct RefBuild {
    std::vector<RefSeg*> owned;
    std::vector<RefNode*> nodes;
    RefSeg* segs = nullptr;
    RefSeg* lastseg = nullptr;
    int32_t numsegs = 0;
    std::vector<std::pair<int16_t, int16_t>> ssectors;  // num, first
    // The result of the latest FindLine call, which the next call skips; null after a call that
    // found no partition.
    RefSeg* lastpick = nullptr;
};

// Points at a local of ReferenceRebuild, so the helpers below work only while that call runs.
RefBuild* Build = nullptr;

// Clears seg->next, so a caller walking another list must fetch the following seg before it
// appends this one.
void Append(RefSeg** head, RefSeg** tail, RefSeg* seg)
{
    seg->next = nullptr;
    if (*head == nullptr)
        *head = seg;
    else
        (*tail)->next = seg;
    *tail = seg;
}

RefSeg* NewSeg()
{
    auto* seg = new RefSeg{};
    Build->owned.push_back(seg);
    return seg;
}

// Returns a copy, so a vertex already read stays valid while Split inserts new ones.
Vertex V(int16_t n)
{
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    return Vertexes[n];
}

// The four 32-bit products of the side test, the differences from the
// partition's start in 32 bits.
struct Products {
    int32_t a, b, c, d;
};

// a > b puts the start of s to the right of p, and c > d its end. With p from (0,0) to (0,10) and
// a point at (5,3), dy * 5 = 50 is greater than dx * 3 = 0: right. The direction is cut to 16 bits
// as the node stores it; the largest product, 32768 * 65535, still fits 32 bits.
Products Side(RefSeg* p, RefSeg* s)
{
    Vertex ps = V(p->start), pe = V(p->end), ss = V(s->start), se = V(s->end);
    int32_t dx = static_cast<int16_t>(pe.x - ps.x), dy = static_cast<int16_t>(pe.y - ps.y);
    return {dy * (ss.x - ps.x), dx * (ss.y - ps.y), dy * (se.x - ps.x), dx * (se.y - ps.y)};
}

// Compares only the signs of the directions, which is enough because Classify asks it about segs
// lying on one line.
bool SameWay(RefSeg* p, RefSeg* s)
{
    Vertex ps = V(p->start), pe = V(p->end), ss = V(s->start), se = V(s->end);
    int32_t dx = pe.x - ps.x, dy = pe.y - ps.y, sdx = se.x - ss.x, sdy = se.y - ss.y;
    return (sdx > 0) == (dx > 0) && (sdy > 0) == (dy > 0);
}

// The ends must lie strictly on opposite sides; a seg that merely touches the line with one end
// does not cross it.
bool Crossing(const Products& t)
{
    return t.a != t.b && t.c != t.d && (t.a > t.b) != (t.c > t.d);
}

// Where the lines through both segs meet, rounded to whole coordinates with
// halves away from zero; false for parallel lines.
bool Intersect(int16_t* x, int16_t* y, RefSeg* seg1, RefSeg* seg2)
{
    Vertex s1 = V(seg1->start), e1 = V(seg1->end), s2 = V(seg2->start), e2 = V(seg2->end);
    double x1 = s1.x, y1 = s1.y, x2 = s2.x, y2 = s2.y;
    double dx1 = e1.x - s1.x, dy1 = e1.y - s1.y, dx2 = e2.x - s2.x, dy2 = e2.y - s2.y;
    double d = dy1 * dx2 - dx1 * dy2;
    if (d == 0.0)
        return false;
    // Each c is the constant of its line's equation. For (0,0)-(0,10) and (-5,3)-(5,3), d is 100,
    // c1 is 0 and c2 is 30, so the point is (0,3). The products are whole numbers a double holds
    // exactly; only the divisions round.
    double c1 = y1 * dx1 - x1 * dy1;
    double c2 = y2 * dx2 - x2 * dy2;
    *x = static_cast<int16_t>(std::lround((dx1 * c2 - dx2 * c1) / d));
    *y = static_cast<int16_t>(std::lround((dy1 * c2 - dy2 * c1) / d));
    return true;
}

// Where s goes: 1 split at (*x, *y), 2 right, 3 left. A crossing is split
// unless the point is one of its ends; it then goes to the side of the other.
int Classify(RefSeg* p, RefSeg* s, int16_t* x, int16_t* y)
{
    Products t = Side(p, s);
    if (Crossing(t) && Intersect(x, y, p, s)) {
        Vertex ss = V(s->start), se = V(s->end);
        // Rounding can move the meeting point onto an end of s. Splitting there would make a piece
        // of no length.
        bool atstart = *x == ss.x && *y == ss.y, atend = *x == se.x && *y == se.y;
        if (!atstart && !atend)
            return 1;
        // The end at the meeting point counts as on the line, so the products of the opposite end
        // decide.
        bool right = atstart ? t.c > t.d : t.a > t.b;
        return right ? 2 : 3;
    }
    // The start decides; only when it is on the line does the end.
    if (t.a > t.b || (t.a == t.b && t.c > t.d))
        return 2;
    // Segs on the partition's own line go right when they run its way. The partition itself gets
    // four zero products and so lands in its own right list.
    if (t.a == t.b && t.c == t.d)
        return SameWay(p, s) ? 2 : 3;
    return 3;
}

// Tries each seg as partition and keeps the cheapest: the larger side's count plus SplitFactor for
// each split. With SplitFactor 10, 7 right, 5 left and one split cost 17. Returns null when no seg
// leaves something on both sides, which makes the list a sub-sector.
RefSeg* FindLine(RefSeg* list)
{
    // Also a ceiling: a cost of 32767 or more is never chosen.
    int32_t best = 32767;
    RefSeg* bestseg = nullptr;
    for (RefSeg* p = list; p != nullptr; p = p->next) {
        if (p == Build->lastpick)
            continue;
        Vertex ps = V(p->start), pe = V(p->end);
        // A slanted partition starts as if it had already made one split, so one along an axis
        // wins at otherwise equal counts.
        int32_t splits = (pe.x != ps.x && pe.y != ps.y) ? 1 : 0;
        int32_t right = 0, left = 0;
        bool abandoned = false;
        for (RefSeg* s = list; s != nullptr; s = s->next) {
            // The candidate counts on its right, matching where Partition will put it.
            if (s == p) {
                right++;
                continue;
            }
            int16_t x, y;
            int kind = Classify(p, s, &x, &y);
            if (kind == 1) {
                splits++;
                right++;
                left++;
            } else if (kind == 2) {
                right++;
            } else {
                left++;
            }
            // The counts only grow, so with a SplitFactor that is not negative this candidate can
            // no longer win, and stopping early does not change the choice.
            if (std::max(right, left) + SplitFactor * splits > best) {
                abandoned = true;
                break;
            }
        }
        if (abandoned || right == 0 || left == 0)
            continue;
        int32_t cost = std::max(right, left) + SplitFactor * splits;
        // Strictly less, so of equal costs the first in list order wins. The order of the segs is
        // therefore part of the result.
        if (cost < best) {
            best = cost;
            bestseg = p;
        }
    }
    Build->lastpick = bestseg;
    return bestseg;
}

void Box(RefSeg* list, int16_t* minx, int16_t* maxx, int16_t* miny, int16_t* maxy)
{
    *minx = 32767;
    *maxx = -32767;
    *miny = 32767;
    *maxy = -32767;
    for (RefSeg* s = list; s != nullptr; s = s->next) {
        for (int16_t n : {s->start, s->end}) {
            Vertex v = V(n);
            *minx = std::min(*minx, v.x);
            *maxx = std::max(*maxx, v.x);
            *miny = std::min(*miny, v.y);
            *maxy = std::max(*maxy, v.y);
        }
    }
}

// Joins the list to the end of the chain and records its count and first seg: lists of 4 and then
// 3 segs give {4, 0} and {3, 4}. Returns the sub-sector's number without the 0x8000 mark.
int16_t MakeSSector(RefSeg* list)
{
    int32_t first = Build->numsegs;
    if (Build->segs == nullptr)
        Build->segs = list;
    else
        Build->lastseg->next = list;
    for (RefSeg* s = list; s != nullptr; s = s->next) {
        Build->numsegs++;
        Build->lastseg = s;
    }
    Build->ssectors.push_back({static_cast<int16_t>(Build->numsegs - first), static_cast<int16_t>(first)});
    return static_cast<int16_t>(Build->ssectors.size() - 1);
}

// Shortens s to the part from its start to (x, y) and returns the rest as a new seg. The angle is
// copied, not worked out again from the rounded point, so both pieces keep that of the whole side.
RefSeg* Split(RefSeg* s, int16_t x, int16_t y)
{
    InsertObject(OBJTYPE_VERTEX, -2, x, y);
    RefSeg* piece = NewSeg();
    Vertex start = V(s->start);
    piece->start = static_cast<int16_t>(NumVertexes - 1);
    piece->end = s->end;
    piece->angle = s->angle;
    piece->linedef = s->linedef;
    piece->flip = s->flip;
    // Added to the distance s already had, so that a piece of a piece still measures from where
    // the whole side begins.
    piece->dist = static_cast<uint16_t>(
        s->dist + ComputeDist(static_cast<int16_t>(x - start.x), static_cast<int16_t>(y - start.y)));
    // Only now, after the piece has taken the old end.
    s->end = piece->start;
    return piece;
}

// Divides the list until FindLine finds no partition. The right side is finished before the left,
// which fixes the order of the sub-sectors, the segs and the added vertices. Returns whether a
// node was made, rather than a sub-sector.
bool Partition(RefNode** node_r, int16_t* ssector_r, RefSeg* list)
{
    RefSeg* p = FindLine(list);
    if (p == nullptr) {
        *node_r = nullptr;
        *ssector_r = static_cast<int16_t>(MakeSSector(list) | 0x8000);
        return false;
    }
    auto* node = new RefNode{};
    Build->nodes.push_back(node);
    Vertex ps = V(p->start), pe = V(p->end);
    node->x = ps.x;
    node->y = ps.y;
    node->dx = static_cast<int16_t>(pe.x - ps.x);
    node->dy = static_cast<int16_t>(pe.y - ps.y);
    RefSeg *right = nullptr, *rightend = nullptr, *left = nullptr, *leftend = nullptr;
    for (RefSeg* s = list; s != nullptr;) {
        // Append clears s->next, so the rest of the list would be lost without this.
        RefSeg* next = s->next;
        Products t = Side(p, s);
        int16_t x, y;
        int kind = Classify(p, s, &x, &y);
        if (kind == 1) {
            // s keeps its start when split, so it goes to the side its start is on and the new
            // piece to the other.
            if (t.a > t.b) {
                Append(&right, &rightend, s);
                Append(&left, &leftend, Split(s, x, y));
            } else {
                Append(&left, &leftend, s);
                Append(&right, &rightend, Split(s, x, y));
            }
        } else if (kind == 2) {
            Append(&right, &rightend, s);
        } else {
            Append(&left, &leftend, s);
        }
        s = next;
    }
    // FindLine accepted p only with segs on both sides by the same Classify, so an empty side
    // means the two passes disagree.
    if (right == nullptr || left == nullptr)
        ADD_FAILURE_AT(__FILE__, __LINE__) << "reference: a side is empty";
    // Each box is taken before the recursion into its list, which splits the segs and links them
    // into other lists.
    Box(right, &node->minx1, &node->maxx1, &node->miny1, &node->maxy1);
    Partition(&node->node1, &node->child1, right);
    Box(left, &node->minx2, &node->maxx2, &node->miny2, &node->maxy2);
    Partition(&node->node2, &node->child2, left);
    *node_r = node;
    *ssector_r = 0;
    return true;
}

// Writes the low 16 bits, low byte first: 300 becomes 2C 01 and -1 becomes FF FF.
void PutWord(std::string* out, int32_t value)
{
    out->push_back(static_cast<char>(value & 0xFF));
    out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

// Writes both children before their parent, since the parent's record holds their numbers. With
// two nodes below it the root gets number 2, and it is the last record in any tree.
void WriteNodes(RefNode* node, int16_t* numnodes, std::string* out)
{
    if ((node->child1 & 0x8000) == 0) {
        WriteNodes(node->node1, numnodes, out);
        node->child1 = node->node1->num;
    }
    if ((node->child2 & 0x8000) == 0) {
        WriteNodes(node->node2, numnodes, out);
        node->child2 = node->node2->num;
    }
    // The order of the file, in which each box has its top before its bottom, unlike the struct.
    for (int16_t w : {node->x, node->y, node->dx, node->dy, node->maxy1, node->miny1, node->minx1, node->maxx1,
                      node->maxy2, node->miny2, node->minx2, node->maxx2, node->child1, node->child2})
        PutWord(out, w);
    node->num = (*numnodes)++;
}

RefSeg* InitialSegs()
{
    RefSeg *head = nullptr, *tail = nullptr;
    for (int16_t n = 0; n < NumLineDefs; n++) {
        ObjectsNeeded(OBJTYPE_LINEDEF, 0);
        LineDef ld = LineDefs[n];
        Vertex a = V(ld.start), b = V(ld.end);
        if (a.x == b.x && a.y == b.y)
            continue;  // no length: no seg
        for (int16_t flip = 0; flip < 2; flip++) {
            if ((flip == 0 ? ld.sidedef1 : ld.sidedef2) < 0)
                continue;
            RefSeg* s = NewSeg();
            // The second side's seg runs the linedef backwards, so that its side too is on the
            // seg's right.
            s->start = flip ? ld.end : ld.start;
            s->end = flip ? ld.start : ld.end;
            Vertex from = V(s->start), to = V(s->end);
            s->angle = ComputeAngle(static_cast<int16_t>(to.x - from.x), static_cast<int16_t>(to.y - from.y));
            s->linedef = n;
            s->flip = flip;
            s->dist = 0;
            Append(&head, &tail, s);
        }
    }
    return head;
}

// The header, then one offset per block, then the lists. The bounds come from every vertex, used
// by a linedef or not.
std::string BlockMapBytes()
{
    int16_t minx = 32767, maxx = -32767, miny = 32767, maxy = -32767;
    for (int16_t n = 0; n < NumVertexes; n++) {
        Vertex v = V(n);
        minx = std::min(minx, v.x);
        maxx = std::max(maxx, v.x);
        miny = std::min(miny, v.y);
        maxy = std::max(maxy, v.y);
    }
    // Bounds of 0 to 256 give the origin -64 and 256/128 - (-64/128) + 2 = 4 columns, as the
    // divisions cut towards zero: -64/128 is 0.
    auto xorig = static_cast<int16_t>((minx / 8 - 8) * 8);
    auto yorig = static_cast<int16_t>((miny / 8 - 8) * 8);
    int32_t columns = maxx / 128 - xorig / 128 + 2;
    int32_t rows = maxy / 128 - yorig / 128 + 2;
    std::string header, offsets, lists;
    PutWord(&header, xorig);
    PutWord(&header, yorig);
    PutWord(&header, columns);
    PutWord(&header, rows);
    // Offsets count words from the start of the lump, so a 4 by 4 grid has its first list at word
    // 20. next moves on with each word put into lists.
    int32_t next = 4 + columns * rows;
    for (int32_t r = 0; r < rows; r++) {
        for (int32_t i = 0; i < columns; i++) {
            PutWord(&offsets, next);
            PutWord(&lists, 0);
            next++;
            auto x0 = static_cast<int16_t>(xorig + 128 * i);
            auto y0 = static_cast<int16_t>(yorig + 128 * r);
            for (int16_t n = 0; n < NumLineDefs; n++) {
                // The box includes its far edges, hence 127 for blocks of 128 units.
                if (IsLineDefInside(n, x0, y0, static_cast<int16_t>(x0 + 127), static_cast<int16_t>(y0 + 127))) {
                    PutWord(&lists, n);
                    next++;
                }
            }
            PutWord(&lists, -1);
            next++;
        }
    }
    return header + offsets + lists;
}

}  // namespace

DerivedLumps ReferenceRebuild()
{
    RefBuild build;
    Build = &build;
    DerivedLumps out;
    int16_t oldvertexes = NumVertexes;
    // Taken before Partition, while the vertices are still only the level's own.
    out.blockmap = BlockMapBytes();
    RefNode* root = nullptr;
    int16_t child = 0;
    Partition(&root, &child, InitialSegs());
    for (RefSeg* s = build.segs; s != nullptr; s = s->next)
        for (int32_t w : {static_cast<int32_t>(s->start), static_cast<int32_t>(s->end),
                          static_cast<int32_t>(s->angle), static_cast<int32_t>(s->linedef),
                          static_cast<int32_t>(s->flip), static_cast<int32_t>(s->dist)})
            PutWord(&out.segs, w);
    for (auto [num, first] : build.ssectors) {
        PutWord(&out.ssectors, num);
        PutWord(&out.ssectors, first);
    }
    int16_t numnodes = 0;
    if (root != nullptr)
        WriteNodes(root, &numnodes, &out.nodes);
    // Runs after Partition, so the vertices added by the splits are included, as the segs refer to
    // them.
    for (int16_t n = 0; n < NumVertexes; n++) {
        Vertex v = V(n);
        PutWord(&out.vertexes, v.x);
        PutWord(&out.vertexes, v.y);
    }
    // One bit for each pair of sectors, rounded up to whole bytes and all zero: 3 sectors need 9
    // bits, so 2 bytes.
    out.reject.assign(static_cast<size_t>((static_cast<int32_t>(NumSectors) * NumSectors + 7) / 8), '\0');
    // The added vertices are at the end of the array, so the old count drops them. This has to
    // follow the writing of the vertices above.
    NumVertexes = oldvertexes;
    for (RefSeg* s : build.owned)
        delete s;
    for (RefNode* n : build.nodes)
        delete n;
    Build = nullptr;
    return out;
}

// Reads four bytes, lowest first, without a bounds check; the caller must know that they are
// there. The cast to uint8_t keeps a byte above 127 from spreading its sign over the others.
static int32_t Long(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; i++)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return static_cast<int32_t>(v);
}

// index counts words, not bytes, and is not checked. The bytes C0 FF read as -64.
int16_t Word(const std::string& lump, size_t index)
{
    return static_cast<int16_t>(static_cast<uint8_t>(lump[2 * index]) |
                                static_cast<uint8_t>(lump[2 * index + 1]) << 8);
}

// A file that is missing or shorter than the 12-byte header gives a count of 0 and empty lumps.
// count is kept as the header has it, even above the 11 entries read here, so a caller can notice
// extra lumps.
SavedLevel ReadSavedLevel(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string bytes = buffer.str();
    SavedLevel level{};
    if (bytes.size() < 12)
        return level;
    level.count = Long(bytes, 4);
    level.dirstart = Long(bytes, 8);
    for (int32_t n = 0; n < 11 && n < level.count; n++) {
        size_t at = static_cast<size_t>(level.dirstart) + 16 * static_cast<size_t>(n);
        if (at + 16 > bytes.size())
            break;
        int32_t start = Long(bytes, at), size = Long(bytes, at + 4);
        // A name of eight characters fills its field with no terminator, so the length is capped
        // at 8.
        level.names[n] = std::string(bytes.data() + at + 8, strnlen(bytes.data() + at + 8, 8));
        // A lump that does not lie wholly within the file stays empty, though its name is kept.
        if (start >= 0 && size >= 0 && static_cast<size_t>(start) + static_cast<size_t>(size) <= bytes.size())
            level.lumps[n] = bytes.substr(static_cast<size_t>(start), static_cast<size_t>(size));
    }
    return level;
}

DerivedLumps DerivedOf(const SavedLevel& level)
{
    // By position in the level and in the order DerivedLumps declares its members; entry 8, the
    // sectors, is not derived and is left out.
    return {level.lumps[4], level.lumps[5], level.lumps[6], level.lumps[7], level.lumps[9], level.lumps[10]};
}
