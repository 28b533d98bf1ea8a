// Topology: a free tag, flipping linedefs, joining linedefs at a vertex, merging
// vertices, the clean-up after vertices moved, splitting linedefs and sectors,
// and merging sectors. Refusals beep, say why and leave the level unchanged.
#include "objects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "memory.h"
#include "swapmem.h"
#include "talk.h"

// Message lines formatted with numbers.
static constexpr int MessageSize = 80;

static void Refuse(const char* line1, const char* line2)
{
    Beep();
    Talk.notify(line1, line2);
}

// ---------------------------------------------------------------------------
// Lists: in order, each number once, entries removed by position.

static void AppendToList(SelPtr* list, int16_t objnum)
{
    auto* entry = static_cast<SelPtr>(GetMemory(sizeof(SelectionList)));
    entry->next = nullptr;
    entry->objnum = objnum;
    while (*list != nullptr)
        list = &(*list)->next;
    *list = entry;
}

// Unlinks and frees the entry itself, whatever other entries hold.
static void RemoveEntry(SelPtr* list, SelPtr entry)
{
    while (*list != entry)
        list = &(*list)->next;
    *list = entry->next;
    FreeMemory(entry);
}

// Keeps the first entry of each number.
static void RemoveDuplicates(SelPtr* list)
{
    for (SelPtr cur = *list; cur != nullptr; cur = cur->next) {
        SelPtr* link = &cur->next;
        while (*link != nullptr) {
            if ((*link)->objnum == cur->objnum)
                RemoveEntry(link, *link);
            else
                link = &(*link)->next;
        }
    }
}

static SelPtr DistinctCopy(SelPtr list)
{
    SelPtr copy = nullptr;
    SelPtr* tail = &copy;
    for (SelPtr cur = list; cur != nullptr; cur = cur->next) {
        if (IsSelected(copy, cur->objnum))
            continue;
        AppendToList(tail, cur->objnum);
        tail = &(*tail)->next;
    }
    return copy;
}

// A list of two numbers, `first` at its head.
static SelPtr PairList(int16_t first, int16_t second)
{
    SelPtr list = nullptr;
    SelectObject(&list, second);
    SelectObject(&list, first);
    return list;
}

// ---------------------------------------------------------------------------
// Free tag and flipping.

// One pass over the linedefs and sectors marks the positive tags in use.
int16_t FindFreeTag()
{
    std::vector<bool> used(32768, false);
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SECTOR, 0);
    for (int16_t n = 0; n < NumLineDefs; n++)
        if (LineDefs[n].tag > 0)
            used[static_cast<size_t>(LineDefs[n].tag)] = true;
    for (int16_t n = 0; n < NumSectors; n++)
        if (Sectors[n].tag > 0)
            used[static_cast<size_t>(Sectors[n].tag)] = true;
    for (int32_t tag = 1; tag <= 32767; tag++)
        if (!used[static_cast<size_t>(tag)])
            return static_cast<int16_t>(tag);
    return -1;
}

static void Swap(int16_t* a, int16_t* b)
{
    const int16_t t = *a;
    *a = *b;
    *b = t;
}

void FlipLineDefs(SelPtr obj, Bool swapvertices)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next) {
        LineDef& line = LineDefs[cur->objnum];
        if (swapvertices)
            Swap(&line.start, &line.end);
        Swap(&line.sidedef1, &line.sidedef2);
    }
    MadeChanges = 1;
    MadeMapChanges = 1;
}

// ---------------------------------------------------------------------------
// Joining the two linedefs of a vertex.

// The only linedef starting (or ending) at v: -1 for none, -2 for more than one.
static int16_t OnlyLineDefAt(int16_t v, bool atstart)
{
    int16_t found = -1;
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (int16_t n = 0; n < NumLineDefs; n++) {
        if ((atstart ? LineDefs[n].start : LineDefs[n].end) != v)
            continue;
        if (found != -1)
            return -2;
        found = n;
    }
    return found;
}

static void RefuseJoin(int16_t v, const char* reason)
{
    char line1[MessageSize];
    snprintf(line1, sizeof line1, "Cannot delete Vertex #%d and join the LineDefs", v);
    Refuse(line1, reason);
}

// Joins the linedef ending at v to the one starting there; false when refused.
static bool JoinAtVertex(int16_t v)
{
    const int16_t starting = OnlyLineDefAt(v, true);
    const int16_t ending = OnlyLineDefAt(v, false);
    if (starting < 0 || ending < 0) {
        RefuseJoin(v, "The Vertex must be the start of one LineDef and the end of another one");
        return false;
    }
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    if (LineDefs[ending].start == LineDefs[starting].end) {
        RefuseJoin(v, "The joined LineDef would start and end at the same Vertex");
        return false;
    }
    LineDefs[ending].end = LineDefs[starting].end;
    DeleteObject(OBJTYPE_LINEDEF, starting);
    DeleteObject(OBJTYPE_VERTEX, v);
    MadeChanges = 1;
    MadeMapChanges = 1;
    return true;
}

void DeleteVerticesJoinLineDefs(SelPtr obj)
{
    SelPtr todo = DistinctCopy(obj);
    for (SelPtr cur = todo; cur != nullptr; cur = cur->next) {
        const int16_t v = cur->objnum;
        if (!JoinAtVertex(v))
            continue;
        for (SelPtr later = cur->next; later != nullptr; later = later->next)
            if (later->objnum > v)
                later->objnum--;
    }
    ForgetSelection(&todo);
}

// ---------------------------------------------------------------------------
// Merging vertices.

// Points the linedef ends on listed vertices at `keep`, except where the other
// end is listed or is `keep` (those linedefs go with the listed vertices).
static void ReconnectToVertex(SelPtr listed, int16_t keep)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (int16_t n = 0; n < NumLineDefs; n++) {
        LineDef& line = LineDefs[n];
        const bool start = IsSelected(listed, line.start);
        const bool end = IsSelected(listed, line.end);
        if (start && !end && line.end != keep)
            line.start = keep;
        else if (end && !start && line.start != keep)
            line.end = keep;
    }
}

void MergeVertices(SelPtr* list)
{
    RemoveDuplicates(list);
    if (*list == nullptr) {
        Refuse("You must select at least two vertices", nullptr);
        return;
    }
    const int16_t keep = (*list)->objnum;
    RemoveEntry(list, *list);
    if (*list == nullptr) {
        Refuse("You must select at least two vertices", nullptr);
        return;
    }
    ReconnectToVertex(*list, keep);
    DeleteObjects(OBJTYPE_VERTEX, list);
    MadeChanges = 1;
    MadeMapChanges = 1;
}

// ---------------------------------------------------------------------------
// The clean-up after vertices moved.

Bool CleanUpMerged = 0;

struct CleanUp {
    Bool redraw;     // something was found: the map must be redrawn
    Bool confirmed;  // the user agreed to this phase's kind of action
    Bool changed;    // a merge or a split was made
    Bool lineend;    // a listed vertex is the end of a linedef
};

// Asks the phase's question once; true when the action may go on.
static bool Agreed(CleanUp* c, const char* line1, const char* line2)
{
    c->redraw = 1;
    if (c->confirmed)
        return true;
    if (!Talk.ask(-1, line1, line2))
        return false;
    c->confirmed = 1;
    return true;
}

// Another vertex at exactly the position of r, the lowest-numbered; -1 for none.
static int16_t CoincidentVertex(int16_t r)
{
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    const Vertex at = Vertexes[r];
    for (int16_t v = 0; v < NumVertexes; v++)
        if (v != r && Vertexes[v].x == at.x && Vertexes[v].y == at.y)
            return v;
    return -1;
}

// Merges the vertex of `entry` into v and puts v in the list in its place, the
// remaining numbers following the renumbering.
static void MergeEntryInto(SelPtr* list, SelPtr entry, int16_t v)
{
    const int16_t r = entry->objnum;
    SelPtr pair = PairList(v, r);
    MergeVertices(&pair);
    RemoveEntry(list, entry);
    for (SelPtr cur = *list; cur != nullptr; cur = cur->next)
        if (cur->objnum > r)
            cur->objnum--;
    if (v > r)
        v--;
    if (!IsSelected(*list, v))
        SelectObject(list, v);
    CleanUpMerged = 1;
}

// Phase 1; false when the user declined.
static bool MergeCoincidentVertexes(CleanUp* c, SelPtr* list)
{
    SelPtr next = nullptr;
    for (SelPtr cur = *list; cur != nullptr; cur = next) {
        next = cur->next;
        const int16_t v = CoincidentVertex(cur->objnum);
        if (v < 0)
            continue;
        if (!Agreed(c, "Some Vertices occupy the same position", "Do you want to merge them into one?"))
            return false;
        MergeEntryInto(list, cur, v);
        c->changed = 1;
    }
    return true;
}

static int16_t Clamp16(int32_t c)
{
    return static_cast<int16_t>(c < -32768 ? -32768 : c > 32767 ? 32767 : c);
}

// Whether a split of the linedef from s to e at p leaves two pieces that go on
// from each other: p must fall strictly between the ends along the linedef (at
// an end one piece has no length; beyond one the pieces would fold back over
// each other).
static bool SplitsBetweenEnds(Vertex s, Vertex e, Vertex p)
{
    const int64_t dx = e.x - s.x, dy = e.y - s.y;
    const int64_t froms = (p.x - s.x) * dx + (p.y - s.y) * dy;
    const int64_t frome = (e.x - p.x) * dx + (e.y - p.y) * dy;
    return froms > 0 && frome > 0;
}

static bool SplitKeepsLengths(int16_t l, int16_t r)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    return SplitsBetweenEnds(Vertexes[LineDefs[l].start], Vertexes[LineDefs[l].end], Vertexes[r]);
}

// Linedef l now ends at r, and a copy of it (with copies of its sidedefs) runs
// from r to l's old end.
static void SplitLineDefAt(int16_t l, int16_t r)
{
    InsertObject(OBJTYPE_LINEDEF, l, 0, 0);
    LevelArraysPinned pin{OBJTYPE_LINEDEF};  // through the insertions of the sidedefs
    LineDef& line = LineDefs[l];
    LineDef& copy = LineDefs[NumLineDefs - 1];
    line.end = r;
    copy.start = r;
    if (line.sidedef1 >= 0) {
        InsertObject(OBJTYPE_SIDEDEF, line.sidedef1, 0, 0);
        copy.sidedef1 = static_cast<int16_t>(NumSideDefs - 1);
    }
    if (line.sidedef2 >= 0) {
        InsertObject(OBJTYPE_SIDEDEF, line.sidedef2, 0, 0);
        copy.sidedef2 = static_cast<int16_t>(NumSideDefs - 1);
    }
    MadeChanges = 1;
    MadeMapChanges = 1;
}

// The split of one linedef: room for a linedef and two sidedefs.
static bool RoomForSplit()
{
    return RoomForObjects(OBJTYPE_LINEDEF, 1) && RoomForObjects(OBJTYPE_SIDEDEF, 2);
}

// Whether the bounding box of the linedef reaches the box at all (a quick test
// before the exact one).
static bool BoundsMeet(const LineDef& line, int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    const Vertex s = Vertexes[line.start];
    const Vertex e = Vertexes[line.end];
    return !((s.x < x0 && e.x < x0) || (s.x > x1 && e.x > x1) || (s.y < y0 && e.y < y0) || (s.y > y1 && e.y > y1));
}

// Phase 2 for vertex r; false when the user declined or the level is full.
static bool SplitLineDefsAtVertex(CleanUp* c, int16_t r)
{
    const int16_t count = NumLineDefs;
    LevelArraysPinned pin{OBJTYPE_LINEDEF, OBJTYPE_VERTEX};  // through the splits
    const int32_t x = Vertexes[r].x, y = Vertexes[r].y;
    const int16_t x0 = Clamp16(x - 3), y0 = Clamp16(y - 3), x1 = Clamp16(x + 3), y1 = Clamp16(y + 3);
    for (int16_t l = 0; l < count; l++) {
        const LineDef& line = LineDefs[l];
        if (line.start == r || line.end == r) {
            c->lineend = 1;
            continue;
        }
        if (!BoundsMeet(line, x0, y0, x1, y1) || !IsLineDefInside(l, x0, y0, x1, y1) || !SplitKeepsLengths(l, r))
            continue;
        if (!Agreed(c, "Some Vertices are on a LineDef", "Do you want to split the LineDef there?"))
            return false;
        if (!RoomForSplit())
            return false;
        SplitLineDefAt(l, r);
        c->changed = 1;
    }
    return true;
}

static bool SamePair(const LineDef& a, const LineDef& b)
{
    return (a.start == b.start && a.end == b.end) || (a.start == b.end && a.end == b.start);
}

// Linedef a takes over the sides of b that it lacks; b goes with what it keeps.
static void MergeLineDefPair(int16_t a, int16_t b)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    LineDef& la = LineDefs[a];
    LineDef& lb = LineDefs[b];
    const bool flipped = la.start == lb.end;
    if (la.sidedef1 < 0) {
        int16_t* from = flipped ? &lb.sidedef2 : &lb.sidedef1;
        la.sidedef1 = *from;
        *from = -1;
    }
    if (la.sidedef2 < 0) {
        int16_t* from = flipped ? &lb.sidedef1 : &lb.sidedef2;
        la.sidedef2 = *from;
        *from = -1;
    }
    if (la.sidedef1 >= 0 && la.sidedef2 >= 0 && (la.flags & 4) == 0)
        la.flags = 4;
    DeleteObject(OBJTYPE_LINEDEF, b);
    MadeChanges = 1;
    MadeMapChanges = 1;
    CleanUpMerged = 1;
}

// The pair of vertices a linedef joins, the same in either direction.
static uint32_t PairKey(const LineDef& line)
{
    const auto a = static_cast<uint16_t>(line.start), b = static_cast<uint16_t>(line.end);
    return a < b ? (static_cast<uint32_t>(a) << 16 | b) : (static_cast<uint32_t>(b) << 16 | a);
}

// The sorted keys of the vertex pairs that more than one linedef joins, and
// their number; merging never makes new ones, so a linedef whose pair is not
// among them has nothing to merge with.
struct SharedPairs {
    uint32_t* keys;
    int32_t count;
};

static SharedPairs FindSharedPairs()
{
    const auto n = static_cast<int32_t>(NumLineDefs);
    auto* keys = static_cast<uint32_t*>(GetMemory(static_cast<uint32_t>(n > 0 ? n : 1) * sizeof(uint32_t)));
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (int32_t l = 0; l < n; l++)
        keys[l] = PairKey(LineDefs[l]);
    std::sort(keys, keys + n);
    int32_t shared = 0;
    for (int32_t l = 1; l < n; l++)
        if (keys[l] == keys[l - 1] && (shared == 0 || keys[shared - 1] != keys[l]))
            keys[shared++] = keys[l];
    return {keys, shared};
}

static bool IsShared(const SharedPairs& pairs, const LineDef& line)
{
    return std::binary_search(pairs.keys, pairs.keys + pairs.count, PairKey(line));
}

// Phase 3. After a merge the linedef that moved down into b's place is examined
// next, so a line laid three times over becomes one.
static void MergeSuperimposedLineDefs(CleanUp* c)
{
    SharedPairs pairs = FindSharedPairs();
    LevelArraysPinned pin{OBJTYPE_LINEDEF};  // through the questions and the merges
    for (int16_t a = 0; a < NumLineDefs; a++) {
        if (!IsShared(pairs, LineDefs[a]))
            continue;
        int16_t b = static_cast<int16_t>(a + 1);
        while (b < NumLineDefs) {
            if (!SamePair(LineDefs[a], LineDefs[b])) {
                b++;
                continue;
            }
            if (Agreed(c, "Some LineDefs are superimposed", "Do you want to merge them into one?"))
                MergeLineDefPair(a, b);
            else
                b++;
        }
    }
    FreeMemory(pairs.keys);
}

Bool AutoMergeVertices(SelPtr* list)
{
    CleanUp c = {0, 0, 0, 0};
    CleanUpMerged = 0;
    RemoveDuplicates(list);
    if (!MergeCoincidentVertexes(&c, list))
        return c.redraw;
    c.confirmed = 0;
    for (SelPtr cur = *list; cur != nullptr; cur = cur->next)
        if (!SplitLineDefsAtVertex(&c, cur->objnum))
            return c.redraw;
    if (c.changed && c.lineend) {
        c.confirmed = 0;
        MergeSuperimposedLineDefs(&c);
    }
    return c.redraw;
}

// ---------------------------------------------------------------------------
// Splitting linedefs at their middle.

// The vertex position of l's middle: the midpoint, rounded down to multiples of 8.
static Vertex SplitPoint(int16_t l)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    const Vertex s = Vertexes[LineDefs[l].start];
    const Vertex e = Vertexes[LineDefs[l].end];
    Vertex mid;
    mid.x = static_cast<int16_t>(((static_cast<int32_t>(s.x) + e.x) / 2) & ~7);
    mid.y = static_cast<int16_t>(((static_cast<int32_t>(s.y) + e.y) / 2) & ~7);
    return mid;
}

// A linedef whose split point (rounded to the grid of 8) does not fall between
// its ends would leave a piece of no length or pieces folded over each other;
// such a linedef is not split.
static bool LongEnoughToSplit(int16_t l)
{
    const Vertex mid = SplitPoint(l);
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    if (!SplitsBetweenEnds(Vertexes[LineDefs[l].start], Vertexes[LineDefs[l].end], mid)) {
        char line1[MessageSize];
        snprintf(line1, sizeof line1, "LineDef #%d is too short to be split", l);
        Refuse(line1, nullptr);
        return false;
    }
    return true;
}

// Room for splitting n linedefs: n vertices, n linedefs, 2n sidedefs.
static bool RoomForSplits(int32_t n)
{
    return RoomForObjects(OBJTYPE_VERTEX, n) && RoomForObjects(OBJTYPE_LINEDEF, n) &&
           RoomForObjects(OBJTYPE_SIDEDEF, 2 * n);
}

static bool SplitsPossible(SelPtr lines)
{
    for (SelPtr cur = lines; cur != nullptr; cur = cur->next)
        if (!LongEnoughToSplit(cur->objnum))
            return false;
    return RoomForSplits(SelectionCount(lines));
}

static void SplitEach(SelPtr lines)
{
    for (SelPtr cur = lines; cur != nullptr; cur = cur->next) {
        const Vertex mid = SplitPoint(cur->objnum);
        InsertObject(OBJTYPE_VERTEX, -1, mid.x, mid.y);
        SplitLineDefAt(cur->objnum, static_cast<int16_t>(NumVertexes - 1));
    }
}

void SplitLineDefs(SelPtr obj)
{
    SelPtr lines = DistinctCopy(obj);
    if (SplitsPossible(lines))
        SplitEach(lines);
    ForgetSelection(&lines);
}

// ---------------------------------------------------------------------------
// Splitting a sector.

static bool SideFaces(int16_t sd, int16_t sector)
{
    return sd >= 0 && SideDefs[sd].sector == sector;
}

// One step of the walk along the boundary of sector s from vertex c, keeping s on
// the right: the lowest-numbered linedef leaving c that way, and where it leads.
static int16_t NextBoundaryLineDef(int16_t s, int16_t c, int16_t* next)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
    for (int16_t l = 0; l < NumLineDefs; l++) {
        const LineDef& line = LineDefs[l];
        if (line.start == c && SideFaces(line.sidedef1, s)) {
            *next = line.end;
            return l;
        }
        if (line.end == c && SideFaces(line.sidedef2, s)) {
            *next = line.start;
            return l;
        }
    }
    return -1;
}

static bool FacesOnBothSides(int16_t l, int16_t s)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
    return SideFaces(LineDefs[l].sidedef1, s) && SideFaces(LineDefs[l].sidedef2, s);
}

struct Walk {
    int16_t vertex1, vertex2, sector;
    SelPtr path;
    uint8_t* visited;  // one flag per vertex
};

static void RefusePath(const Walk* w, const char* line2)
{
    char line1[MessageSize];
    snprintf(line1, sizeof line1, "Cannot find a closed path from Vertex #%d to Vertex #%d", w->vertex1, w->vertex2);
    Refuse(line1, line2);
}

// Reports the walk stopped at vertex c with no linedef to take.
static void RefuseDeadEnd(const Walk* w, int16_t c)
{
    char line2[MessageSize];
    if (c == w->vertex1)
        snprintf(line2, sizeof line2, "There is no SideDef starting from Vertex #%d on Sector #%d", w->vertex1,
                 w->sector);
    else
        snprintf(line2, sizeof line2, "Check if Sector #%d is closed (cannot go past Vertex #%d)", w->sector, c);
    RefusePath(w, line2);
}

static void RefuseNotSameSector(const Walk* w)
{
    char line1[MessageSize];
    snprintf(line1, sizeof line1, "Vertex #%d is not on the same Sector (#%d) as Vertex #%d", w->vertex2, w->sector,
             w->vertex1);
    Refuse(line1, nullptr);
}

// The walk from vertex1 to vertex2 into w->path; false (reported) when there is
// none. It ends at a linedef with the sector on both sides and where the
// boundary touches itself, since going on from there would repeat steps.
static bool WalkBoundary(Walk* w)
{
    char line2[MessageSize];
    int16_t c = w->vertex1;
    while (c != w->vertex2) {
        int16_t next = -1;
        const int16_t l = NextBoundaryLineDef(w->sector, c, &next);
        if (l < 0) {
            RefuseDeadEnd(w, c);
            return false;
        }
        if (FacesOnBothSides(l, w->sector)) {
            snprintf(line2, sizeof line2, "LineDef #%d has Sector #%d on both sides", l, w->sector);
            RefusePath(w, line2);
            return false;
        }
        AppendToList(&w->path, l);
        if (next == w->vertex1) {
            RefuseNotSameSector(w);
            return false;
        }
        if (w->visited[next]) {
            snprintf(line2, sizeof line2, "The boundary of Sector #%d touches itself at Vertex #%d", w->sector, next);
            RefusePath(w, line2);
            return false;
        }
        w->visited[next] = 1;
        c = next;
    }
    return true;
}

// The sector at the middle of the box spanned by the two vertices.
static int16_t SectorBetween(int16_t vertex1, int16_t vertex2)
{
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    const Vertex a = Vertexes[vertex1];
    const Vertex b = Vertexes[vertex2];
    return GetCurObject(OBJTYPE_SECTOR, a.x, a.y, b.x, b.y);
}

// The new two-sided linedef from vertex1 to vertex2, its first side facing s and
// its second the new sector t, all its textures "-".
static void AddDividingLineDef(int16_t vertex1, int16_t vertex2, int16_t s)
{
    InsertObject(OBJTYPE_LINEDEF, -1, 0, 0);
    const auto ld = static_cast<int16_t>(NumLineDefs - 1);
    InsertObject(OBJTYPE_SIDEDEF, -1, 0, 0);
    InsertObject(OBJTYPE_SIDEDEF, -1, 0, 0);
    const auto sd2 = static_cast<int16_t>(NumSideDefs - 1);
    const auto sd1 = static_cast<int16_t>(sd2 - 1);
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
    StoreTextureName(SideDefs[sd1].tex3, "-");
    StoreTextureName(SideDefs[sd2].tex3, "-");
    SideDefs[sd1].sector = s;
    LineDef& line = LineDefs[ld];
    line.start = vertex1;
    line.end = vertex2;
    line.flags = 4;
    line.sidedef1 = sd1;
    line.sidedef2 = sd2;
}

// The path's sides that faced s now face t.
static void MovePathToSector(SelPtr path, int16_t s, int16_t t)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
    for (SelPtr cur = path; cur != nullptr; cur = cur->next) {
        const LineDef& line = LineDefs[cur->objnum];
        if (SideFaces(line.sidedef1, s))
            SideDefs[line.sidedef1].sector = t;
        else
            SideDefs[line.sidedef2].sector = t;
    }
}

// A side still facing s that looks across into t belongs to t (pillars and
// inner rooms of the split-off part).
static void MoveInnerSide(int16_t l, bool first, int16_t s, int16_t t)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
    const int16_t sd = first ? LineDefs[l].sidedef1 : LineDefs[l].sidedef2;
    if (!SideFaces(sd, s) || GetOppositeSector(l, first) != t)
        return;
    ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
    SideDefs[sd].sector = t;
}

static void MoveInnerSides(int16_t s, int16_t t)
{
    for (int16_t l = 0; l < NumLineDefs; l++) {
        MoveInnerSide(l, true, s, t);
        MoveInnerSide(l, false, s, t);
    }
}

static bool SameSpot(int16_t vertex1, int16_t vertex2)
{
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    return Vertexes[vertex1].x == Vertexes[vertex2].x && Vertexes[vertex1].y == Vertexes[vertex2].y;
}

static bool RoomForSectorSplit()
{
    return RoomForObjects(OBJTYPE_SECTOR, 1) && RoomForObjects(OBJTYPE_LINEDEF, 1) &&
           RoomForObjects(OBJTYPE_SIDEDEF, 2);
}

static void DivideSector(const Walk* w)
{
    InsertObject(OBJTYPE_SECTOR, w->sector, 0, 0);
    const auto t = static_cast<int16_t>(NumSectors - 1);
    AddDividingLineDef(w->vertex1, w->vertex2, w->sector);
    MovePathToSector(w->path, w->sector, t);
    MoveInnerSides(w->sector, t);
    MadeChanges = 1;
    MadeMapChanges = 1;
}

// Walks, then divides; the walk's bookkeeping is freed either way.
static void WalkAndDivide(Walk* w)
{
    w->visited = static_cast<uint8_t*>(GetMemory(static_cast<uint32_t>(NumVertexes)));
    std::memset(w->visited, 0, static_cast<size_t>(NumVertexes));
    w->visited[w->vertex1] = 1;
    const bool found = WalkBoundary(w);
    FreeMemory(w->visited);
    if (found && RoomForSectorSplit())
        DivideSector(w);
    ForgetSelection(&w->path);
}

// The first linedef between the two vertices, either way round, or -1.
static int16_t LineDefBetween(int16_t vertex1, int16_t vertex2)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (int16_t n = 0; n < NumLineDefs; n++) {
        const LineDef& ld = LineDefs[n];
        if ((ld.start == vertex1 && ld.end == vertex2) || (ld.start == vertex2 && ld.end == vertex1))
            return n;
    }
    return -1;
}

void SplitSector(int16_t vertex1, int16_t vertex2)
{
    char line1[MessageSize];
    if (vertex1 == vertex2 || SameSpot(vertex1, vertex2)) {
        snprintf(line1, sizeof line1, "Vertex #%d and Vertex #%d are at the same place", vertex1, vertex2);
        Refuse(line1, "The new LineDef would have no length");
        return;
    }
    const int16_t joined = LineDefBetween(vertex1, vertex2);
    if (joined >= 0) {
        snprintf(line1, sizeof line1, "Vertex #%d and Vertex #%d are joined by LineDef #%d", vertex1, vertex2, joined);
        Refuse(line1, "The new LineDef would lie on it");
        return;
    }
    Walk w = {vertex1, vertex2, SectorBetween(vertex1, vertex2), nullptr, nullptr};
    if (w.sector < 0) {
        snprintf(line1, sizeof line1, "There is no Sector between Vertex #%d and Vertex #%d", vertex1, vertex2);
        Refuse(line1, nullptr);
        return;
    }
    WalkAndDivide(&w);
}

// ---------------------------------------------------------------------------
// Splitting two linedefs and their common sector.

static int16_t SideSector(int16_t sd)
{
    return sd >= 0 ? SideDefs[sd].sector : -1;
}

static bool ShareASector(int16_t linedef1, int16_t linedef2)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
    const int16_t a[2] = {SideSector(LineDefs[linedef1].sidedef1), SideSector(LineDefs[linedef1].sidedef2)};
    const int16_t b[2] = {SideSector(LineDefs[linedef2].sidedef1), SideSector(LineDefs[linedef2].sidedef2)};
    for (int16_t sa : a)
        for (int16_t sb : b)
            if (sa >= 0 && sa == sb)
                return true;
    return false;
}

void SplitLineDefsAndSector(int16_t linedef1, int16_t linedef2)
{
    if (linedef1 == linedef2 || !ShareASector(linedef1, linedef2)) {
        char line1[MessageSize];
        snprintf(line1, sizeof line1, "LineDefs #%d and #%d are not adjacent to the same Sector", linedef1, linedef2);
        Refuse(line1, nullptr);
        return;
    }
    SelPtr lines = PairList(linedef2, linedef1);
    if (SplitsPossible(lines) && RoomForObjects(OBJTYPE_SECTOR, 1) && RoomForObjects(OBJTYPE_LINEDEF, 3) &&
        RoomForObjects(OBJTYPE_SIDEDEF, 6)) {
        SplitEach(lines);
        SplitSector(static_cast<int16_t>(NumVertexes - 1), static_cast<int16_t>(NumVertexes - 2));
    }
    ForgetSelection(&lines);
}

// ---------------------------------------------------------------------------
// Merging sectors.

// Every sidedef facing a listed sector faces `keep`.
static void MoveSidesToSector(SelPtr sectors, int16_t keep)
{
    auto* listed = static_cast<uint8_t*>(GetMemory(static_cast<uint32_t>(NumSectors)));
    std::memset(listed, 0, static_cast<size_t>(NumSectors));
    for (SelPtr cur = sectors; cur != nullptr; cur = cur->next)
        listed[cur->objnum] = 1;
    ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
    for (int16_t sd = 0; sd < NumSideDefs; sd++) {
        const int16_t s = SideDefs[sd].sector;
        if (s >= 0 && s < NumSectors && listed[s])
            SideDefs[sd].sector = keep;
    }
    FreeMemory(listed);
}

void MergeSectors(SelPtr* list)
{
    RemoveDuplicates(list);
    if (*list == nullptr)
        return;
    int16_t keep = (*list)->objnum;
    SelPtr others = (*list)->next;
    (*list)->next = nullptr;
    if (others == nullptr)
        return;
    MoveSidesToSector(others, keep);
    for (SelPtr cur = others; cur != nullptr; cur = cur->next)
        if (cur->objnum < keep)
            keep--;
    DeleteObjects(OBJTYPE_SECTOR, &others);
    (*list)->objnum = keep;
    MadeChanges = 1;
    MadeMapChanges = 1;
}

// ---------------------------------------------------------------------------
// Deleting linedefs and joining the sectors on their sides.

static bool JoinableLineDef(int16_t l)
{
    char line1[MessageSize];
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
    const LineDef& line = LineDefs[l];
    if (line.sidedef1 < 0 || line.sidedef2 < 0) {
        snprintf(line1, sizeof line1, "ERROR: LineDef #%d has only one side", l);
        Refuse(line1, nullptr);
        return false;
    }
    if (SideDefs[line.sidedef1].sector < 0 || SideDefs[line.sidedef2].sector < 0) {
        snprintf(line1, sizeof line1, "ERROR: LineDef #%d has two sides, but one", l);
        Refuse(line1, "side is not bound to any Sector");
        return false;
    }
    return true;
}

void DeleteLineDefsJoinSectors(SelPtr* list)
{
    RemoveDuplicates(list);
    for (SelPtr cur = *list; cur != nullptr; cur = cur->next)
        if (!JoinableLineDef(cur->objnum))
            return;
    for (SelPtr cur = *list; cur != nullptr; cur = cur->next) {
        ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
        const LineDef& line = LineDefs[cur->objnum];
        SelPtr pair = PairList(SideDefs[line.sidedef1].sector, SideDefs[line.sidedef2].sector);
        MergeSectors(&pair);
        ForgetSelection(&pair);
    }
    DeleteObjects(OBJTYPE_LINEDEF, list);
}
