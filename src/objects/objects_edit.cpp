// The elementary edits of the level: inserting, deleting (with every dependant
// and renumbering), copying, dragging, rotating and scaling objects, the position
// of an object, and the sector a side of a linedef looks into.
#include "objects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "memory.h"
#include "swapmem.h"
#include "talk.h"

// The map position the objects being dragged are at (MoveObjectsToCoords).
static int32_t refx = 0, refy = 0;

// Array growth and shrinking. The caller has declared the array; the pointer is
// taken from the global again afterwards.

template <typename T>
static int16_t AppendRecord(T*& array, int16_t& count)
{
    if (count == 0)
        array = static_cast<T*>(GetFarMemory(sizeof(T)));
    else
        array = static_cast<T*>(ResizeFarMemory(array, static_cast<uint32_t>(count + 1) * sizeof(T)));
    return count++;
}

template <typename T>
static void RemoveRecord(T*& array, int16_t& count, int16_t n)
{
    if (count == 1) {
        FreeFarMemory(array);
        array = nullptr;
        count = 0;
        return;
    }
    std::memmove(&array[n], &array[n + 1], static_cast<size_t>(count - n - 1) * sizeof(T));
    array = static_cast<T*>(ResizeFarMemory(array, static_cast<uint32_t>(count - 1) * sizeof(T)));
    count--;
}

// Insertion.

static void InsertThing(int16_t copyfrom, int16_t xpos, int16_t ypos)
{
    ObjectsNeeded(OBJTYPE_THING, 0);
    int16_t n = AppendRecord(Things, NumThings);
    Thing& t = Things[n];
    t.xpos = xpos;
    t.ypos = ypos;
    if (copyfrom >= 0) {
        t.type = Things[copyfrom].type;
        t.angle = Things[copyfrom].angle;
        t.when = Things[copyfrom].when;
    } else {
        t.type = 3004;
        t.angle = 0;
        t.when = 7;
    }
}

static void InsertLineDef(int16_t copyfrom)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    int16_t n = AppendRecord(LineDefs, NumLineDefs);
    LineDef& ld = LineDefs[n];
    if (copyfrom >= 0) {
        ld.start = LineDefs[copyfrom].start;
        ld.end = LineDefs[copyfrom].end;
        ld.flags = LineDefs[copyfrom].flags;
        ld.type = LineDefs[copyfrom].type;
        ld.tag = LineDefs[copyfrom].tag;
    } else {
        ld.start = 0;
        ld.end = static_cast<int16_t>(NumVertexes - 1);
        ld.flags = 1;
        ld.type = 0;
        ld.tag = 0;
    }
    ld.sidedef1 = -1;
    ld.sidedef2 = -1;
}

SideDef DefaultSideDef(int16_t sector)
{
    SideDef sd{};
    StoreTextureName(sd.tex1, "-");
    StoreTextureName(sd.tex2, "-");
    StoreTextureName(sd.tex3, DefaultWallTexture);
    sd.sector = sector;
    return sd;
}

static void InsertSideDef(int16_t copyfrom)
{
    MadeMapChanges = 1;
    ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
    int16_t n = AppendRecord(SideDefs, NumSideDefs);
    SideDefs[n] = copyfrom >= 0 ? SideDefs[copyfrom] : DefaultSideDef(static_cast<int16_t>(NumSectors - 1));
}

// -2 places the vertex exactly; otherwise it goes to the multiple of 8 below.
static void InsertVertex(int16_t copyfrom, int16_t xpos, int16_t ypos)
{
    if (copyfrom != -2) {
        xpos = static_cast<int16_t>(xpos & ~7);
        ypos = static_cast<int16_t>(ypos & ~7);
        WidenMapBounds(xpos, ypos);
        MadeMapChanges = 1;
    }
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    int16_t n = AppendRecord(Vertexes, NumVertexes);
    Vertexes[n].x = xpos;
    Vertexes[n].y = ypos;
}

Sector DefaultSector()
{
    Sector s{};
    s.floorh = DefaultFloorHeight;
    s.ceilh = DefaultCeilingHeight;
    StoreTextureName(s.floort, DefaultFloorTexture);
    StoreTextureName(s.ceilt, DefaultCeilingTexture);
    s.light = 255;
    return s;
}

static void InsertSector(int16_t copyfrom)
{
    ObjectsNeeded(OBJTYPE_SECTOR, 0);
    int16_t n = AppendRecord(Sectors, NumSectors);
    Sectors[n] = copyfrom >= 0 ? Sectors[copyfrom] : DefaultSector();
}

void InsertObject(int objtype, int16_t copyfrom, int16_t xpos, int16_t ypos)
{
    MadeChanges = 1;
    switch (objtype) {
    case OBJTYPE_THING: InsertThing(copyfrom, xpos, ypos); break;
    case OBJTYPE_LINEDEF: InsertLineDef(copyfrom); break;
    case OBJTYPE_SIDEDEF: InsertSideDef(copyfrom); break;
    case OBJTYPE_VERTEX: InsertVertex(copyfrom, xpos, ypos); break;
    case OBJTYPE_SECTOR: InsertSector(copyfrom); break;
    default: Beep(); break;
    }
}

Bool RoomForObjects(int objtype, int32_t count)
{
    const int32_t have = static_cast<int32_t>(GetMaxObjectNum(objtype)) + 1;
    if (have + count <= 32767)
        return 1;
    Beep();
    Talk.notify("There is no room for more objects of this kind", "(a level holds at most 32767 of each)");
    return 0;
}

// Deletion: each removes record n with its dependants and renumbers the references
// to later records.

static void DeleteThing(int16_t n)
{
    ObjectsNeeded(OBJTYPE_THING, 0);
    RemoveRecord(Things, NumThings, n);
}

static int16_t RenumberedSide(int16_t sd, int16_t n)
{
    if (sd == n)
        return -1;
    return sd > n ? static_cast<int16_t>(sd - 1) : sd;
}

static void DeleteSideDef(int16_t n)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (int16_t ld = 0; ld < NumLineDefs; ld++) {
        LineDefs[ld].sidedef1 = RenumberedSide(LineDefs[ld].sidedef1, n);
        LineDefs[ld].sidedef2 = RenumberedSide(LineDefs[ld].sidedef2, n);
    }
    ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
    RemoveRecord(SideDefs, NumSideDefs, n);
    MadeMapChanges = 1;
}

// Whether a linedef other than n names sidedef sd (WADs with packed sidedefs).
static bool SideUsedElsewhere(int16_t sd, int16_t n)
{
    for (int16_t ld = 0; ld < NumLineDefs; ld++)
        if (ld != n && (LineDefs[ld].sidedef1 == sd || LineDefs[ld].sidedef2 == sd))
            return true;
    return false;
}

// A sidedef that another linedef still uses stays. The second side is read
// again after the first is gone: it may have moved down.
static void DeleteLineDef(int16_t n)
{
    LevelArraysPinned pin{OBJTYPE_LINEDEF};  // through the deletion of its sides
    if (LineDefs[n].sidedef1 >= 0 && !SideUsedElsewhere(LineDefs[n].sidedef1, n))
        DeleteSideDef(LineDefs[n].sidedef1);
    if (LineDefs[n].sidedef2 >= 0 && !SideUsedElsewhere(LineDefs[n].sidedef2, n))
        DeleteSideDef(LineDefs[n].sidedef2);
    RemoveRecord(LineDefs, NumLineDefs, n);
}

// Its linedefs go first, the others are renumbered.
static void DropVertexFromLineDefs(int16_t n)
{
    LevelArraysPinned pin{OBJTYPE_LINEDEF};  // through the deletion of its linedefs
    int16_t ld = 0;
    while (ld < NumLineDefs) {
        LineDef& line = LineDefs[ld];
        if (line.start == n || line.end == n) {
            DeleteLineDef(ld);  // the next linedef moves down to this index
            continue;
        }
        if (line.start > n)
            line.start--;
        if (line.end > n)
            line.end--;
        ld++;
    }
}

static void DeleteVertex(int16_t n)
{
    DropVertexFromLineDefs(n);
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    RemoveRecord(Vertexes, NumVertexes, n);
}

static void DeleteSector(int16_t n)
{
    int16_t sd = 0;
    while (sd < NumSideDefs) {
        ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
        if (SideDefs[sd].sector == n) {
            DeleteSideDef(sd);  // the next sidedef moves down to this index
            continue;
        }
        if (SideDefs[sd].sector > n)
            SideDefs[sd].sector--;
        sd++;
    }
    ObjectsNeeded(OBJTYPE_SECTOR, 0);
    RemoveRecord(Sectors, NumSectors, n);
}

static void DeleteOne(int objtype, int16_t n)
{
    switch (objtype) {
    case OBJTYPE_THING: DeleteThing(n); break;
    case OBJTYPE_LINEDEF: DeleteLineDef(n); break;
    case OBJTYPE_SIDEDEF: DeleteSideDef(n); break;
    case OBJTYPE_VERTEX: DeleteVertex(n); break;
    case OBJTYPE_SECTOR: DeleteSector(n); break;
    default: break;
    }
}

static bool Deletable(int objtype)
{
    return objtype == OBJTYPE_THING || objtype == OBJTYPE_LINEDEF || objtype == OBJTYPE_SIDEDEF ||
           objtype == OBJTYPE_VERTEX || objtype == OBJTYPE_SECTOR;
}

void DeleteObjects(int objtype, SelPtr* list)
{
    MadeChanges = 1;
    if (!Deletable(objtype)) {
        Beep();
        return;
    }
    while (*list != nullptr) {
        int16_t n = (*list)->objnum;
        DeleteOne(objtype, n);
        for (SelPtr cur = (*list)->next; cur != nullptr; cur = cur->next)
            if (cur->objnum > n)
                cur->objnum--;
        UnSelectObject(list, n);
    }
    if (objtype == OBJTYPE_SIDEDEF)
        MadeMapChanges = 1;
}

void DeleteObject(int objtype, int16_t objnum)
{
    SelPtr list = nullptr;
    SelectObject(&list, objnum);
    DeleteObjects(objtype, &list);
    ForgetSelection(&list);
}

// Gathering the vertices of linedefs, each vertex once.

// One flag per object of an array of `count`, all clear (freed by the caller).
static uint8_t* NewFlags(int16_t count)
{
    auto* flags = static_cast<uint8_t*>(GetMemory(static_cast<uint32_t>(count > 0 ? count : 1)));
    std::memset(flags, 0, static_cast<size_t>(count > 0 ? count : 1));
    return flags;
}

// Adds objnum in front unless its flag says it is listed already.
static void SelectOnce(SelPtr* list, uint8_t* listed, int16_t objnum)
{
    if (listed[objnum])
        return;
    listed[objnum] = 1;
    SelectObject(list, objnum);
}

SelPtr VertexesOfLineDefs(SelPtr lines)
{
    SelPtr vertexes = nullptr;
    uint8_t* listed = NewFlags(NumVertexes);
    for (SelPtr cur = lines; cur != nullptr; cur = cur->next) {
        ObjectsNeeded(OBJTYPE_LINEDEF, 0);
        int16_t start = LineDefs[cur->objnum].start;
        int16_t end = LineDefs[cur->objnum].end;
        SelectOnce(&vertexes, listed, start);
        SelectOnce(&vertexes, listed, end);
    }
    FreeMemory(listed);
    return vertexes;
}

static bool SideFacesSelected(int16_t sd, const uint8_t* selected)
{
    if (sd < 0)
        return false;
    const int16_t s = SideDefs[sd].sector;
    return s >= 0 && s < NumSectors && selected[s];
}

// The linedefs with an existing sidedef facing one of the sectors, added in
// increasing number to `lines` and, where given, to the parallel list `twin`.
static void SelectLineDefsOfSectors(SelPtr sectors, SelPtr* lines, SelPtr* twin)
{
    uint8_t* selected = NewFlags(NumSectors);
    for (SelPtr cur = sectors; cur != nullptr; cur = cur->next)
        selected[cur->objnum] = 1;
    for (int16_t ld = 0; ld < NumLineDefs; ld++) {
        ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
        if (!SideFacesSelected(LineDefs[ld].sidedef1, selected) && !SideFacesSelected(LineDefs[ld].sidedef2, selected))
            continue;
        SelectObject(lines, ld);
        if (twin != nullptr)
            SelectObject(twin, ld);
    }
    FreeMemory(selected);
}

static SelPtr VertexesOfSectors(SelPtr sectors)
{
    SelPtr lines = nullptr;
    SelectLineDefsOfSectors(sectors, &lines, nullptr);
    SelPtr vertexes = VertexesOfLineDefs(lines);
    ForgetSelection(&lines);
    return vertexes;
}

// Copying.

static void CopyThings(SelPtr obj)
{
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next) {
        ObjectsNeeded(OBJTYPE_THING, 0);
        InsertObject(OBJTYPE_THING, cur->objnum, Things[cur->objnum].xpos, Things[cur->objnum].ypos);
        cur->objnum = static_cast<int16_t>(NumThings - 1);
    }
    MadeChanges = 1;
}

// Each copy lies exactly on its original, so that a copy keeps its shape (a
// vertex rounded to the grid of 8 would fold short linedefs to no length).
static void CopyVertexes(SelPtr obj)
{
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next) {
        ObjectsNeeded(OBJTYPE_VERTEX, 0);
        InsertObject(OBJTYPE_VERTEX, -2, Vertexes[cur->objnum].x, Vertexes[cur->objnum].y);
        cur->objnum = static_cast<int16_t>(NumVertexes - 1);
    }
    MadeChanges = 1;
    MadeMapChanges = 1;
}

// Enters a vertex in both parallel lists, once.
static void SelectVertexPair(SelPtr* list1, SelPtr* list2, int16_t v)
{
    if (IsSelected(*list1, v))
        return;
    SelectObject(list1, v);
    SelectObject(list2, v);
}

// Points every listed linedef's ends that use an old vertex (list1) at its copy
// (list2, in step). Copies are numbered above every old vertex, so no end is moved twice.
static void ReconnectLineDefs(SelPtr lines, SelPtr list1, SelPtr list2)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (SelPtr l1 = list1, l2 = list2; l1 != nullptr; l1 = l1->next, l2 = l2->next) {
        for (SelPtr cur = lines; cur != nullptr; cur = cur->next) {
            LineDef& line = LineDefs[cur->objnum];
            if (line.start == l1->objnum)
                line.start = l2->objnum;
            if (line.end == l1->objnum)
                line.end = l2->objnum;
        }
    }
}

static void CopyLineDefs(SelPtr obj)
{
    SelPtr list1 = nullptr;
    SelPtr list2 = nullptr;
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next) {
        InsertObject(OBJTYPE_LINEDEF, cur->objnum, 0, 0);
        cur->objnum = static_cast<int16_t>(NumLineDefs - 1);
        ObjectsNeeded(OBJTYPE_LINEDEF, 0);
        int16_t start = LineDefs[cur->objnum].start;
        int16_t end = LineDefs[cur->objnum].end;
        SelectVertexPair(&list1, &list2, start);
        SelectVertexPair(&list1, &list2, end);
    }
    CopyVertexes(list2);
    ReconnectLineDefs(obj, list1, list2);
    ForgetSelection(&list1);
    ForgetSelection(&list2);
}

// A copy of sidedef `sd` (none for -1) as side `first` or second side of linedef `ld`.
static int16_t CopySide(int16_t sd, int16_t ld, bool first)
{
    if (sd < 0)
        return -1;
    InsertObject(OBJTYPE_SIDEDEF, sd, 0, 0);
    auto copy = static_cast<int16_t>(NumSideDefs - 1);
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    if (first)
        LineDefs[ld].sidedef1 = copy;
    else
        LineDefs[ld].sidedef2 = copy;
    return copy;
}

// Moves the new sidedef `sd` (or none) from sector `from` to sector `to`.
static void RetargetSide(int16_t sd, int16_t from, int16_t to)
{
    if (sd >= 0 && SideDefs[sd].sector == from)
        SideDefs[sd].sector = to;
}

static void CopySectors(SelPtr obj)
{
    SelPtr list1 = nullptr;
    SelPtr list2 = nullptr;
    SelectLineDefsOfSectors(obj, &list1, &list2);
    CopyLineDefs(list2);
    for (SelPtr l1 = list1, l2 = list2; l1 != nullptr; l1 = l1->next, l2 = l2->next) {
        ObjectsNeeded(OBJTYPE_LINEDEF, 0);
        int16_t sd1 = LineDefs[l1->objnum].sidedef1;
        int16_t sd2 = LineDefs[l1->objnum].sidedef2;
        int16_t newline = l2->objnum;
        l1->objnum = CopySide(sd1, newline, true);
        l2->objnum = CopySide(sd2, newline, false);
    }
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next) {
        InsertObject(OBJTYPE_SECTOR, cur->objnum, 0, 0);
        auto copy = static_cast<int16_t>(NumSectors - 1);
        ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
        for (SelPtr l1 = list1, l2 = list2; l1 != nullptr; l1 = l1->next, l2 = l2->next) {
            RetargetSide(l1->objnum, cur->objnum, copy);
            RetargetSide(l2->objnum, cur->objnum, copy);
        }
        cur->objnum = copy;
    }
    ForgetSelection(&list1);
    ForgetSelection(&list2);
}

// Copies of n linedefs need n linedefs and at most 2n vertices.
static Bool RoomForLineDefCopies(int32_t n)
{
    return RoomForObjects(OBJTYPE_LINEDEF, n) && RoomForObjects(OBJTYPE_VERTEX, 2 * n);
}

Bool RoomForCopies(int objtype, SelPtr obj)
{
    const int32_t n = SelectionCount(obj);
    switch (objtype) {
    case OBJTYPE_THING:
    case OBJTYPE_VERTEX: return RoomForObjects(objtype, n);
    case OBJTYPE_LINEDEF: return RoomForLineDefCopies(n);
    case OBJTYPE_SECTOR: {
        SelPtr lines = nullptr;
        SelectLineDefsOfSectors(obj, &lines, nullptr);
        const int32_t k = SelectionCount(lines);
        ForgetSelection(&lines);
        return RoomForObjects(OBJTYPE_SECTOR, n) && RoomForLineDefCopies(k) && RoomForObjects(OBJTYPE_SIDEDEF, 2 * k);
    }
    default: return 1;
    }
}

void CopyObjects(int objtype, SelPtr obj)
{
    if (obj == nullptr || !RoomForCopies(objtype, obj))
        return;
    switch (objtype) {
    case OBJTYPE_THING: CopyThings(obj); break;
    case OBJTYPE_VERTEX: CopyVertexes(obj); break;
    case OBJTYPE_LINEDEF: CopyLineDefs(obj); break;
    case OBJTYPE_SECTOR: CopySectors(obj); break;
    default: break;
    }
}

// Moving.

Bool MoveRefused = 0;

// Rounds to the nearest multiple of a power-of-two grid; a point inside the
// map's range stays inside.
static int32_t SnapToGrid(int32_t c, int16_t grid)
{
    const int32_t snapped = (c + grid / 2) & ~static_cast<int32_t>(grid - 1);
    return snapped > 32767 && c <= 32767 ? snapped - grid : snapped;
}

static bool InRange(int32_t c)
{
    return c >= -32768 && c <= 32767;
}

static bool ThingsStay(SelPtr obj, int32_t dx, int32_t dy)
{
    ObjectsNeeded(OBJTYPE_THING, 0);
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next)
        if (!InRange(Things[cur->objnum].xpos + dx) || !InRange(Things[cur->objnum].ypos + dy))
            return false;
    return true;
}

static bool VertexesStay(SelPtr obj, int32_t dx, int32_t dy)
{
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next)
        if (!InRange(Vertexes[cur->objnum].x + dx) || !InRange(Vertexes[cur->objnum].y + dy))
            return false;
    return true;
}

Bool ObjectsStayInRange(int objtype, SelPtr obj, int32_t dx, int32_t dy)
{
    return objtype == OBJTYPE_THING ? ThingsStay(obj, dx, dy) : VertexesStay(obj, dx, dy);
}

static void MoveThings(SelPtr obj, int16_t dx, int16_t dy)
{
    ObjectsNeeded(OBJTYPE_THING, 0);
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next) {
        Things[cur->objnum].xpos = static_cast<int16_t>(Things[cur->objnum].xpos + dx);
        Things[cur->objnum].ypos = static_cast<int16_t>(Things[cur->objnum].ypos + dy);
    }
    MadeChanges = 1;
}

// Moved vertices widen the map bounds, as inserted ones do.
static void MoveVertexes(SelPtr obj, int16_t dx, int16_t dy)
{
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next) {
        Vertex& v = Vertexes[cur->objnum];
        v.x = static_cast<int16_t>(v.x + dx);
        v.y = static_cast<int16_t>(v.y + dy);
        WidenMapBounds(v.x, v.y);
    }
    MadeChanges = 1;
    MadeMapChanges = 1;
}

void MoveObjectsBy(int objtype, SelPtr obj, int16_t dx, int16_t dy)
{
    if (objtype == OBJTYPE_THING)
        MoveThings(obj, dx, dy);
    else
        MoveVertexes(obj, dx, dy);
}

static Bool RefuseMove()
{
    MoveRefused = 1;
    Beep();
    Talk.notify("The object would leave the map's coordinate range", nullptr);
    return 0;
}

// Moves the gathered vertices by the vertex rule and frees the list.
static Bool MoveVertexList(SelPtr vertexes, int32_t newx, int32_t newy, int16_t grid)
{
    const Bool moved = MoveObjectsToCoords(OBJTYPE_VERTEX, vertexes, newx, newy, grid);
    ForgetSelection(&vertexes);
    return moved || !MoveRefused;
}

void ResetDragReference()
{
    refx = 0;
    refy = 0;
}

void GetDragReference(int32_t* x, int32_t* y)
{
    *x = refx;
    *y = refy;
}

Bool MoveObjectsToCoords(int objtype, SelPtr obj, int32_t newx, int32_t newy, int16_t grid)
{
    MoveRefused = 0;
    if (grid > 0) {
        newx = SnapToGrid(newx, grid);
        newy = SnapToGrid(newy, grid);
    }
    if (obj == nullptr) {
        refx = newx;
        refy = newy;
        return 1;
    }
    const int32_t dx = newx - refx;
    const int32_t dy = newy - refy;
    if (dx == 0 && dy == 0)
        return 0;
    switch (objtype) {
    case OBJTYPE_THING:
        if (!ThingsStay(obj, dx, dy))
            return RefuseMove();
        MoveThings(obj, static_cast<int16_t>(dx), static_cast<int16_t>(dy));
        break;
    case OBJTYPE_VERTEX:
        if (!VertexesStay(obj, dx, dy))
            return RefuseMove();
        MoveVertexes(obj, static_cast<int16_t>(dx), static_cast<int16_t>(dy));
        break;
    case OBJTYPE_LINEDEF: return MoveVertexList(VertexesOfLineDefs(obj), newx, newy, grid);
    case OBJTYPE_SECTOR: return MoveVertexList(VertexesOfSectors(obj), newx, newy, grid);
    default: return 1;
    }
    refx = newx;
    refy = newy;
    return 1;
}

// Positions.

static int16_t Midpoint(int16_t a, int16_t b)
{
    return static_cast<int16_t>((a + b) / 2);
}

static void MapCentre(int16_t* xpos, int16_t* ypos)
{
    *xpos = Midpoint(MapMinX, MapMaxX);
    *ypos = Midpoint(MapMinY, MapMaxY);
}

static void LineDefMidpoint(int16_t ld, int16_t* xpos, int16_t* ypos)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    const Vertex& s = Vertexes[LineDefs[ld].start];
    const Vertex& e = Vertexes[LineDefs[ld].end];
    *xpos = Midpoint(s.x, e.x);
    *ypos = Midpoint(s.y, e.y);
}

static void SideDefCoords(int16_t sd, int16_t* xpos, int16_t* ypos)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (int16_t ld = 0; ld < NumLineDefs; ld++) {
        if (LineDefs[ld].sidedef1 == sd || LineDefs[ld].sidedef2 == sd) {
            LineDefMidpoint(ld, xpos, ypos);
            return;
        }
    }
    MapCentre(xpos, ypos);
}

// The rounded mean of k values summing to s, in 32 bits.
static int16_t RoundedMean(int32_t s, int32_t k)
{
    return static_cast<int16_t>((s + k / 2) / k);
}

static bool SideInSector(int16_t sd, int16_t sector)
{
    return sd >= 0 && SideDefs[sd].sector == sector;
}

static void SectorCoords(int16_t sector, int16_t* xpos, int16_t* ypos)
{
    int32_t sumx = 0, sumy = 0, k = 0;
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_VERTEX, 0);
    for (int16_t ld = 0; ld < NumLineDefs; ld++) {
        const LineDef& line = LineDefs[ld];
        if (!SideInSector(line.sidedef1, sector) && !SideInSector(line.sidedef2, sector))
            continue;
        sumx += Vertexes[line.start].x + Vertexes[line.end].x;
        sumy += Vertexes[line.start].y + Vertexes[line.end].y;
        k += 2;
    }
    if (k == 0) {
        MapCentre(xpos, ypos);
        return;
    }
    *xpos = RoundedMean(sumx, k);
    *ypos = RoundedMean(sumy, k);
}

void GetObjectCoords(int objtype, int16_t objnum, int16_t* xpos, int16_t* ypos)
{
    switch (objtype) {
    case OBJTYPE_THING:
        ObjectsNeeded(OBJTYPE_THING, 0);
        *xpos = Things[objnum].xpos;
        *ypos = Things[objnum].ypos;
        break;
    case OBJTYPE_VERTEX:
        ObjectsNeeded(OBJTYPE_VERTEX, 0);
        *xpos = Vertexes[objnum].x;
        *ypos = Vertexes[objnum].y;
        break;
    case OBJTYPE_LINEDEF: LineDefMidpoint(objnum, xpos, ypos); break;
    case OBJTYPE_SIDEDEF: SideDefCoords(objnum, xpos, ypos); break;
    case OBJTYPE_SECTOR: SectorCoords(objnum, xpos, ypos); break;
    default: break;
    }
}

// Rotation and scaling.

// The offset of (x, y) from the centre, rotated and scaled, added to the centre;
// in 32 bits, so that a result outside the map's range shows as such.
struct Point32 {
    int32_t x, y;
};

static Point32 RotateAbout(int16_t cx, int16_t cy, int16_t x, int16_t y, double angle, double scale)
{
    const double dx = static_cast<int32_t>(x) - cx;
    const double dy = static_cast<int32_t>(y) - cy;
    const double r = std::hypot(dx, dy) * scale;
    const double t = std::atan2(dy, dx) + angle;
    return {cx + static_cast<int32_t>(std::trunc(r * std::cos(t) + 0.5)),
            cy + static_cast<int32_t>(std::trunc(r * std::sin(t) + 0.5))};
}

static int32_t RoundTo8(int32_t c)
{
    return (c + 4) & ~static_cast<int32_t>(7);
}

// Where each listed thing or vertex goes; false when one would leave the map's range.
static bool RotatedPositions(int objtype, SelPtr obj, double angle, double scale, Point32* to)
{
    int32_t sumx = 0, sumy = 0, k = 0;
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next, k++) {
        int16_t x = 0, y = 0;
        GetObjectCoords(objtype, cur->objnum, &x, &y);
        sumx += x;
        sumy += y;
    }
    const int16_t cx = RoundedMean(sumx, k);
    const int16_t cy = RoundedMean(sumy, k);
    int32_t n = 0;
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next, n++) {
        int16_t x = 0, y = 0;
        GetObjectCoords(objtype, cur->objnum, &x, &y);
        to[n] = RotateAbout(cx, cy, x, y, angle, scale);
        if (objtype == OBJTYPE_VERTEX)
            to[n] = {RoundTo8(to[n].x), RoundTo8(to[n].y)};
        if (!InRange(to[n].x) || !InRange(to[n].y))
            return false;
    }
    return true;
}

// Moved vertices widen the map bounds.
static void PlaceRotated(int objtype, SelPtr obj, const Point32* to)
{
    ObjectsNeeded(objtype, 0);
    int32_t n = 0;
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next, n++) {
        const auto x = static_cast<int16_t>(to[n].x);
        const auto y = static_cast<int16_t>(to[n].y);
        if (objtype == OBJTYPE_THING) {
            Things[cur->objnum].xpos = x;
            Things[cur->objnum].ypos = y;
        } else {
            Vertexes[cur->objnum].x = x;
            Vertexes[cur->objnum].y = y;
            WidenMapBounds(x, y);
            MadeMapChanges = 1;
        }
    }
    MadeChanges = 1;
}

// Whether the vertices of the list, placed at `to`, would put both ends of a
// linedef at the same spot (the rounding to 8 or a small scale can do that).
static bool RotationLeavesNoLength(SelPtr obj, const Point32* to)
{
    std::vector<int32_t> index(static_cast<size_t>(NumVertexes), -1);
    int32_t n = 0;
    for (SelPtr cur = obj; cur != nullptr; cur = cur->next, n++)
        index[static_cast<size_t>(cur->objnum)] = n;
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    auto at = [&](int16_t v) {
        const int32_t k = index[static_cast<size_t>(v)];
        return k >= 0 ? to[k] : Point32{Vertexes[v].x, Vertexes[v].y};
    };
    for (int16_t l = 0; l < NumLineDefs; l++) {
        const Point32 a = at(LineDefs[l].start), b = at(LineDefs[l].end);
        if (a.x == b.x && a.y == b.y)
            return true;
    }
    return false;
}

// Things or vertices about their rounded mean; refused with a message when one
// would leave the map's coordinate range, or a linedef would have no length.
static void RotatePoints(int objtype, SelPtr obj, double angle, double scale)
{
    auto* to = static_cast<Point32*>(GetFarMemory(static_cast<uint32_t>(SelectionCount(obj)) * sizeof(Point32)));
    MoveRefused = 0;
    if (!RotatedPositions(objtype, obj, angle, scale, to)) {
        RefuseMove();
    } else if (objtype == OBJTYPE_VERTEX && RotationLeavesNoLength(obj, to)) {
        MoveRefused = 1;
        Beep();
        Talk.notify("A LineDef would have no length", nullptr);
    } else {
        PlaceRotated(objtype, obj, to);
    }
    FreeFarMemory(to);
}

static void RotateVertexList(SelPtr vertexes, double angle, double scale)
{
    RotateAndScaleObjects(OBJTYPE_VERTEX, vertexes, angle, scale);
    ForgetSelection(&vertexes);
}

void RotateAndScaleObjects(int objtype, SelPtr obj, double angle, double scale)
{
    if (obj == nullptr)
        return;
    switch (objtype) {
    case OBJTYPE_THING: RotatePoints(OBJTYPE_THING, obj, angle, scale); break;
    case OBJTYPE_VERTEX: RotatePoints(OBJTYPE_VERTEX, obj, angle, scale); break;
    case OBJTYPE_LINEDEF: RotateVertexList(VertexesOfLineDefs(obj), angle, scale); break;
    case OBJTYPE_SECTOR: RotateVertexList(VertexesOfSectors(obj), angle, scale); break;
    default: break;
    }
}

// The sector a side looks into.

// The search from a point of linedef ld1 along an axis. `vertical`: along x = x1
// towards increasing y (`forward`) or decreasing y; else along y = y1 towards
// increasing or decreasing x.
struct AxisSearch {
    bool vertical;
    bool forward;
    int16_t x1, y1;
};

// The linedefs a search looks at: `lines[0 .. count)` in increasing number, or
// every linedef when `lines` is null.
struct Candidates {
    const int16_t* lines;
    int32_t count;
};

// The nearest crossing linedef among the candidates, or -1.
static int16_t NearestCrossing(int16_t ld1, const AxisSearch& search, Candidates candidates)
{
    // The coordinate across the search line (a) and along it (b).
    auto across = [&](const Vertex& v) { return search.vertical ? v.x : v.y; };
    auto along = [&](const Vertex& v) { return search.vertical ? v.y : v.x; };
    const int16_t a1 = search.vertical ? search.x1 : search.y1;
    const int16_t b1 = search.vertical ? search.y1 : search.x1;
    int32_t bestdist = search.forward ? 32767 : -32767;
    int32_t bestmdist = bestdist;
    int16_t bestld = -1;
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    for (int32_t i = 0; i < candidates.count; i++) {
        const int16_t ld2 = candidates.lines != nullptr ? candidates.lines[i] : static_cast<int16_t>(i);
        const Vertex& s = Vertexes[LineDefs[ld2].start];
        const Vertex& e = Vertexes[LineDefs[ld2].end];
        if (ld2 == ld1 || (across(s) > a1) == (across(e) > a1))
            continue;
        const int16_t a2 = across(s), b2 = along(s);
        const auto da2 = static_cast<int16_t>(across(e) - a2);
        const auto db2 = static_cast<int16_t>(along(e) - b2);
        const int32_t dist = b2 + static_cast<int32_t>(a1 - a2) * db2 / da2;
        const int32_t mdist = b2 + db2 / 2;
        bool better = search.forward ? (dist > b1 && (dist < bestdist || (dist == bestdist && mdist < bestmdist)))
                                     : (dist < b1 && (dist > bestdist || (dist == bestdist && mdist > bestmdist)));
        if (better) {
            bestld = ld2;
            bestdist = dist;
            bestmdist = mdist;
        }
    }
    return bestld;
}

static AxisSearch SearchFrom(int16_t ld1, Bool firstside, int16_t* dx1, int16_t* dy1)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    const Vertex& start = Vertexes[LineDefs[ld1].start];
    const Vertex& end = Vertexes[LineDefs[ld1].end];
    const int16_t x0 = start.x, y0 = start.y;
    const auto dx0 = static_cast<int16_t>(end.x - x0);
    const auto dy0 = static_cast<int16_t>(end.y - y0);
    *dx1 = static_cast<int16_t>(firstside ? dy0 : -dy0);
    *dy1 = static_cast<int16_t>(firstside ? -dx0 : dx0);
    AxisSearch search;
    search.x1 = static_cast<int16_t>((2 * x0 + dx0) / 2);
    search.y1 = static_cast<int16_t>((2 * y0 + dy0) / 2);
    search.vertical = std::abs(*dy1) > std::abs(*dx1);
    search.forward = search.vertical ? *dy1 > 0 : *dx1 > 0;
    return search;
}

// The sector of the side of linedef ld2 that faces back along the search.
static int16_t SectorFacingBack(int16_t ld2, const AxisSearch& search, int16_t dx1, int16_t dy1)
{
    if (ld2 < 0)
        return -1;
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, OBJTYPE_SIDEDEF, 0);
    const LineDef& line = LineDefs[ld2];
    const Vertex& s = Vertexes[line.start];
    const Vertex& e = Vertexes[line.end];
    bool first = search.vertical ? ((s.x < e.x) == (dy1 > 0)) : ((s.y < e.y) != (dx1 > 0));
    int16_t sd = first ? line.sidedef1 : line.sidedef2;
    return sd < 0 ? -1 : SideDefs[sd].sector;
}

int16_t GetOppositeSector(int16_t ld1, Bool firstside)
{
    int16_t dx1 = 0, dy1 = 0;
    const AxisSearch search = SearchFrom(ld1, firstside, &dx1, &dy1);
    const int16_t ld2 = NearestCrossing(ld1, search, Candidates{nullptr, NumLineDefs});
    return SectorFacingBack(ld2, search, dx1, dy1);
}

// The crossing index: for each axis, the map cut into strips StripWidth units
// wide across it; a strip lists, in increasing number, every linedef whose ends
// lie on different sides of some line of the strip. A search line crosses only
// the linedefs of its own strip.

constexpr int32_t StripWidth = 64;

// The lowest and highest coordinate of the linedef's ends across the axis.
static void LineSpan(int16_t ld, bool vertical, int32_t* lo, int32_t* hi)
{
    const Vertex& s = Vertexes[LineDefs[ld].start];
    const Vertex& e = Vertexes[LineDefs[ld].end];
    *lo = vertical ? std::min(s.x, e.x) : std::min(s.y, e.y);
    *hi = vertical ? std::max(s.x, e.x) : std::max(s.y, e.y);
}

// Lists the strips of one axis: counts first, then the linedefs in increasing
// number. The caller pins the linedefs and vertices.
static void BuildStrips(CrossingIndex* index, int axis)
{
    const bool vertical = axis == 0;
    int32_t low = 0, high = 0;
    for (int16_t ld = 0; ld < NumLineDefs; ld++) {
        int32_t lo = 0, hi = 0;
        LineSpan(ld, vertical, &lo, &hi);
        low = ld == 0 ? lo : std::min(low, lo);
        high = ld == 0 ? hi : std::max(high, hi);
    }
    const int32_t strips = (high - low) / StripWidth + 1;
    auto* first = static_cast<int32_t*>(GetFarMemory(static_cast<uint32_t>(strips + 1) * sizeof(int32_t)));
    std::memset(first, 0, static_cast<size_t>(strips + 1) * sizeof(int32_t));
    // A linedef from lo to hi is crossed by the lines lo .. hi - 1.
    for (int pass = 0; pass < 2; pass++) {
        for (int16_t ld = 0; ld < NumLineDefs; ld++) {
            int32_t lo = 0, hi = 0;
            LineSpan(ld, vertical, &lo, &hi);
            if (lo == hi)
                continue;
            for (int32_t k = (lo - low) / StripWidth; k <= (hi - 1 - low) / StripWidth; k++) {
                if (pass == 0)
                    first[k + 1]++;
                else
                    index->lines[axis][first[k]++] = ld;
            }
        }
        if (pass == 0) {
            for (int32_t k = 0; k < strips; k++)
                first[k + 1] += first[k];
            const int32_t total = std::max<int32_t>(first[strips], 1);
            index->lines[axis] = static_cast<int16_t*>(GetFarMemory(static_cast<uint32_t>(total) * sizeof(int16_t)));
        }
    }
    // The fill moved each start to the next strip's; move them back.
    for (int32_t k = strips; k > 0; k--)
        first[k] = first[k - 1];
    first[0] = 0;
    index->low[axis] = low;
    index->strips[axis] = strips;
    index->first[axis] = first;
}

CrossingIndex* BuildCrossingIndex()
{
    auto* index = static_cast<CrossingIndex*>(GetMemory(sizeof(CrossingIndex)));
    *index = CrossingIndex{};
    LevelArraysPinned pin{OBJTYPE_LINEDEF, OBJTYPE_VERTEX};  // the strips' lists are allocated as they are counted
    if (NumLineDefs > 0) {
        BuildStrips(index, 0);
        BuildStrips(index, 1);
    }
    return index;
}

void ForgetCrossingIndex(CrossingIndex* index)
{
    for (int axis = 0; axis < 2; axis++) {
        if (index->first[axis] != nullptr)
            FreeFarMemory(index->first[axis]);
        if (index->lines[axis] != nullptr)
            FreeFarMemory(index->lines[axis]);
    }
    FreeMemory(index);
}

// The linedefs of the strip that holds the search line; none outside the map.
static Candidates StripOf(const CrossingIndex* index, const AxisSearch& search)
{
    const int axis = search.vertical ? 0 : 1;
    if (index->first[axis] == nullptr)
        return Candidates{nullptr, 0};
    const int32_t a1 = search.vertical ? search.x1 : search.y1;
    const int32_t k = a1 < index->low[axis] ? -1 : (a1 - index->low[axis]) / StripWidth;
    if (k < 0 || k >= index->strips[axis])
        return Candidates{nullptr, 0};
    const int32_t* first = index->first[axis];
    return Candidates{index->lines[axis] + first[k], first[k + 1] - first[k]};
}

int16_t GetOppositeSectorIndexed(const CrossingIndex* index, int16_t ld1, Bool firstside)
{
    int16_t dx1 = 0, dy1 = 0;
    const AxisSearch search = SearchFrom(ld1, firstside, &dx1, &dy1);
    const Candidates strip = StripOf(index, search);
    if (strip.count == 0)
        return -1;
    return SectorFacingBack(NearestCrossing(ld1, search, strip), search, dx1, dy1);
}
