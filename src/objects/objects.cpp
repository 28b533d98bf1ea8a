// Selection lists and picking objects on the map (under the pointer, inside a
// box, the sector under a point). The highlights are in objects_highlight.cpp.
#include "objects.h"

#include <cstdint>

#include "memory.h"
#include "nodes.h"
#include "swapmem.h"

// Selection lists.

void SelectObject(SelPtr* list, int16_t objnum)
{
    // The pickers return -1 for "nothing found", so their result has to be tested before it is
    // passed here.
    if (objnum < 0)
        ProgError("BUG: SelectObject called with %d", objnum);
    auto* cur = static_cast<SelPtr>(GetMemory(sizeof(SelectionList)));
    // There is no check for duplicates: a caller that wants each number once asks IsSelected
    // first. Adding 3 and then 5 gives the list 5, 3.
    cur->next = *list;
    cur->objnum = objnum;
    *list = cur;
}

// A match at the head is removed alone; further down the walk goes on, so that
// later entries with the same number go as well.
void UnSelectObject(SelPtr* list, int16_t objnum)
{
    if (objnum < 0)
        ProgError("BUG: UnSelectObject called with %d", objnum);
    SelPtr prev = nullptr;
    SelPtr cur = *list;
    while (cur != nullptr) {
        if (cur->objnum != objnum) {
            prev = cur;
            cur = cur->next;
            continue;
        }
        // The link is read before the entry is freed, as it cannot be read afterwards.
        SelPtr next = cur->next;
        FreeMemory(cur);
        // No earlier entry was kept, so the match is the head. Removing 4 from 4, 4, 7 leaves 4,
        // 7, while removing it from 7, 4, 4 leaves 7.
        if (prev == nullptr) {
            *list = next;
            return;
        }
        // `prev` stays where it is, because the entry now following it may match too.
        prev->next = next;
        cur = next;
    }
}

Bool IsSelected(SelPtr list, int16_t objnum)
{
    for (SelPtr cur = list; cur != nullptr; cur = cur->next)
        if (cur->objnum == objnum)
            return 1;
    return 0;
}

int32_t SelectionCount(SelPtr list)
{
    int32_t n = 0;
    for (; list != nullptr; list = list->next)
        n++;
    return n;
}

void ForgetSelection(SelPtr* list)
{
    // The caller's pointer advances with each entry freed and ends null, so an empty list is
    // accepted and the variable can be reused at once.
    while (*list != nullptr) {
        SelPtr next = (*list)->next;
        FreeMemory(*list);
        *list = next;
    }
}

// Picking.

int16_t GetMaxObjectNum(int objtype)
{
    // Numbers start at 0, so the highest is the count less one. A kind with no objects gives -1,
    // the same answer as an unknown kind.
    switch (objtype) {
    case OBJTYPE_THING: return static_cast<int16_t>(NumThings - 1);
    case OBJTYPE_LINEDEF: return static_cast<int16_t>(NumLineDefs - 1);
    case OBJTYPE_SIDEDEF: return static_cast<int16_t>(NumSideDefs - 1);
    case OBJTYPE_VERTEX: return static_cast<int16_t>(NumVertexes - 1);
    case OBJTYPE_SEG: return static_cast<int16_t>(NumSegs - 1);
    case OBJTYPE_SSECTOR: return static_cast<int16_t>(NumSSectors - 1);
    case OBJTYPE_SECTOR: return static_cast<int16_t>(NumSectors - 1);
    default: return -1;
    }
}

static void NormaliseBox(int16_t* x0, int16_t* y0, int16_t* x1, int16_t* y1)
{
    if (*x0 > *x1) {
        int16_t t = *x0;
        *x0 = *x1;
        *x1 = t;
    }
    if (*y0 > *y1) {
        int16_t t = *y0;
        *y0 = *y1;
        *y1 = t;
    }
}

static bool InBox(int16_t x, int16_t y, int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    // All four borders count as inside, so a box shrunk to a single point still catches an object
    // lying exactly there.
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// Both end points of the linedef inside the box.
static bool LineDefWhollyInside(int16_t ld, int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    const Vertex& s = Vertexes[LineDefs[ld].start];
    const Vertex& e = Vertexes[LineDefs[ld].end];
    return InBox(s.x, s.y, x0, y0, x1, y1) && InBox(e.x, e.y, x0, y0, x1, y1);
}

// Where the line from (a1, b1) to (a2, b2) reaches the ordinate b: 32-bit product
// and quotient, truncated toward zero, wrapping like the 32-bit arithmetic they
// stand for at the ends of the coordinate range. The caller makes sure b1 != b2.
static int32_t CrossingAt(int32_t a1, int32_t b1, int32_t a2, int32_t b2, int32_t b)
{
    // Differences of 16-bit coordinates reach 65535, so the product can exceed 32 bits;
    // multiplying unsigned keeps the wrap defined. From (0, 0) to (10, 4) at b = 3 the product is
    // 30, the quotient 30 / 4 = 7, and the result 7.
    const auto product = static_cast<int32_t>(static_cast<uint32_t>(a2 - a1) * static_cast<uint32_t>(b - b1));
    const int32_t divisor = b2 - b1;
    // Dividing the lowest 32-bit value by -1 would overflow, so that divisor is handled by an
    // unsigned negation.
    const int32_t quotient = divisor == -1 ? static_cast<int32_t>(0u - static_cast<uint32_t>(product)) : product / divisor;
    return static_cast<int32_t>(static_cast<uint32_t>(a1) + static_cast<uint32_t>(quotient));
}

// One horizontal border y of the box, x0..x1: crossed by the line from s to e.
static bool CrossesHorizontal(const Vertex& s, const Vertex& e, int16_t y, int16_t x0, int16_t x1)
{
    // The ends must lie on different sides of y, an end exactly on y counting as below it. This
    // rejects horizontal lines, which keeps CrossingAt from dividing by zero.
    if ((y < s.y) == (y < e.y))
        return false;
    int32_t x = CrossingAt(s.x, s.y, e.x, e.y, y);
    return x >= x0 && x <= x1;
}

static bool CrossesVertical(const Vertex& s, const Vertex& e, int16_t x, int16_t y0, int16_t y1)
{
    if ((x < s.x) == (x < e.x))
        return false;
    // The axes are exchanged: x is the ordinate to reach and the result is a y.
    int32_t y = CrossingAt(s.y, s.x, e.y, e.x, x);
    return y >= y0 && y <= y1;
}

Bool IsLineDefInside(int16_t ldnum, int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    const Vertex s = Vertexes[LineDefs[ldnum].start];
    const Vertex e = Vertexes[LineDefs[ldnum].end];
    // An end inside settles it. The border tests below are for lines with both ends outside, which
    // can only reach the box through a border.
    if (InBox(s.x, s.y, x0, y0, x1, y1) || InBox(e.x, e.y, x0, y0, x1, y1))
        return 1;
    if (CrossesHorizontal(s, e, y0, x0, x1) || CrossesHorizontal(s, e, y1, x0, x1))
        return 1;
    // With a box of 0..10 both ways, a line from (-5, 5) to (15, 5) is found only here: it crosses
    // x = 0 at y = 5.
    if (CrossesVertical(s, e, x0, y0, y1) || CrossesVertical(s, e, x1, y0, y1))
        return 1;
    return 0;
}

static int16_t ThingInBox(int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    ObjectsNeeded(OBJTYPE_THING, 0);
    // The lowest number wins when several things lie in the box.
    for (int16_t n = 0; n < NumThings; n++)
        if (InBox(Things[n].xpos, Things[n].ypos, x0, y0, x1, y1))
            return n;
    return -1;
}

static int16_t VertexInBox(int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    for (int16_t n = 0; n < NumVertexes; n++)
        if (InBox(Vertexes[n].x, Vertexes[n].y, x0, y0, x1, y1))
            return n;
    return -1;
}

static int16_t LineDefInBox(int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    // Touching the box is enough for picking, whereas LineDefsInBox wants both ends inside.
    for (int16_t n = 0; n < NumLineDefs; n++)
        if (IsLineDefInside(n, x0, y0, x1, y1))
            return n;
    return -1;
}

// The first linedef met by a ray from (midx, midy) towards increasing x, or -1.
static int16_t FirstLineDefEastOf(int16_t midx, int16_t midy)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    // One past the right bound, so that a crossing at MapMaxX itself still counts; the sum is made
    // in 32 bits so that it cannot wrap.
    int32_t best = static_cast<int32_t>(MapMaxX) + 1;
    int16_t chosen = -1;
    for (int16_t n = 0; n < NumLineDefs; n++) {
        const Vertex& s = Vertexes[LineDefs[n].start];
        const Vertex& e = Vertexes[LineDefs[n].end];
        // An end exactly at midy counts as not above. A ray through a vertex joining a rising and
        // a falling linedef thus meets just one of them, and horizontal linedefs are skipped
        // before the division.
        if ((s.y > midy) == (e.y > midy))
            continue;
        int32_t x = CrossingAt(s.x, s.y, e.x, e.y, midy);
        // A linedef passing through the point itself counts. On equal crossings the strict
        // comparison keeps the lower number.
        if (x >= midx && x < best) {
            best = x;
            chosen = n;
        }
    }
    return chosen;
}

static int16_t SectorAt(int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    auto midx = static_cast<int16_t>((x0 + x1) / 2);
    auto midy = static_cast<int16_t>((y0 + y1) / 2);
    int16_t ld = FirstLineDefEastOf(midx, midy);
    if (ld < 0)
        return -1;
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, OBJTYPE_SIDEDEF, 0);
    const LineDef& line = LineDefs[ld];
    // The first side lies to the right of the direction from start to end. A linedef running down
    // the map, say from (10, 20) to (10, 0), therefore turns its first side west, towards a point
    // at (5, 10).
    bool firstside = Vertexes[line.start].y > Vertexes[line.end].y;
    int16_t sd = firstside ? line.sidedef1 : line.sidedef2;
    // The side facing the point may have no sidedef, in which case the point is in no sector.
    return sd < 0 ? -1 : SideDefs[sd].sector;
}

int16_t GetCurObject(int objtype, int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    // The corners may come in any order. The parameters are copies, so the swap does not reach the
    // caller's variables.
    NormaliseBox(&x0, &y0, &x1, &y1);
    switch (objtype) {
    case OBJTYPE_THING: return ThingInBox(x0, y0, x1, y1);
    case OBJTYPE_VERTEX: return VertexInBox(x0, y0, x1, y1);
    case OBJTYPE_LINEDEF: return LineDefInBox(x0, y0, x1, y1);
    case OBJTYPE_SECTOR: return SectorAt(x0, y0, x1, y1);
    default: return -1;
    }
}

// Box selection. SelectObject allocates, so the arrays are reached through the
// globals afresh on every step.

static SelPtr ThingsInBox(int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    SelPtr list = nullptr;
    ObjectsNeeded(OBJTYPE_THING, 0);
    // Numbers are visited upwards and put in front, so the list returned runs from the highest to
    // the lowest.
    for (int16_t n = 0; n < NumThings; n++)
        if (InBox(Things[n].xpos, Things[n].ypos, x0, y0, x1, y1))
            SelectObject(&list, n);
    return list;
}

static SelPtr VertexesInBox(int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    SelPtr list = nullptr;
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    for (int16_t n = 0; n < NumVertexes; n++)
        if (InBox(Vertexes[n].x, Vertexes[n].y, x0, y0, x1, y1))
            SelectObject(&list, n);
    return list;
}

static SelPtr LineDefsInBox(int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    SelPtr list = nullptr;
    for (int16_t n = 0; n < NumLineDefs; n++)
        if (LineDefWhollyInside(n, x0, y0, x1, y1))
            SelectObject(&list, n);
    return list;
}

// Removes the sector that sidedef `sd` faces, where the sidedef exists.
static void UnSelectSectorOf(SelPtr* list, int16_t sd)
{
    if (sd < 0)
        return;
    ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
    int16_t sector = SideDefs[sd].sector;
    // UnSelectObject treats a negative number as a program error, so a sidedef facing no sector is
    // passed over.
    if (sector >= 0)
        UnSelectObject(list, sector);
}

static SelPtr SectorsInBox(int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    SelPtr list = nullptr;
    // Every sector starts out listed, and each linedef not wholly inside strikes out those it
    // faces. Each number is entered once, so a single removal is enough even at the head.
    for (int16_t n = 0; n < NumSectors; n++)
        SelectObject(&list, n);
    for (int16_t n = 0; n < NumLineDefs; n++) {
        if (LineDefWhollyInside(n, x0, y0, x1, y1))
            continue;
        ObjectsNeeded(OBJTYPE_LINEDEF, 0);
        // Both numbers are read before the first removal, because UnSelectSectorOf requests a
        // different array. If both sides face one sector, the second removal finds nothing.
        int16_t sd1 = LineDefs[n].sidedef1;
        int16_t sd2 = LineDefs[n].sidedef2;
        UnSelectSectorOf(&list, sd1);
        UnSelectSectorOf(&list, sd2);
    }
    return list;
}

SelPtr SelectObjectsInBox(int objtype, int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    NormaliseBox(&x0, &y0, &x1, &y1);
    switch (objtype) {
    case OBJTYPE_THING: return ThingsInBox(x0, y0, x1, y1);
    case OBJTYPE_VERTEX: return VertexesInBox(x0, y0, x1, y1);
    case OBJTYPE_LINEDEF: return LineDefsInBox(x0, y0, x1, y1);
    case OBJTYPE_SECTOR: return SectorsInBox(x0, y0, x1, y1);
    // An unsupported kind gives the empty list, just like a box with nothing in it. A list
    // returned here belongs to the caller, who releases it with ForgetSelection.
    default: return nullptr;
    }
}
