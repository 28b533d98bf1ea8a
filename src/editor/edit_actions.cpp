// The editor's compound editing actions on the loop's state: dragging with the
// vertex clean-up when it stops, copying and dragging the copies, deleting,
// inserting (joining vertices, a sector from linedefs, one object at the
// pointer), and saving the level under another level number.
#include <cstdio>
#include <cstring>

#include "edit.h"
#include "editobj.h"
#include "gfx.h"
#include "levels.h"
#include "memory.h"
#include "menus.h"
#include "objects.h"
#include "platform/input.h"
#include "swapmem.h"
#include "talk.h"
#include "wads.h"

static Bool ShiftHeld(const EditorState* st)
{
    return (st->altkey & (SHIFT_RIGHT | SHIFT_LEFT)) != 0;
}

// The object numbers changed: no highlight of the old current object is erased.
static void Renumbered(EditorState* st)
{
    st->OldObject = -1;
    st->RedrawMap = 1;
}

// ---------------------------------------------------------------------------
// Dragging.

// The reference point of a drag: a thing or vertex jumps to the pointer, other
// objects move by the pointer's travel.
static void SetDragReference(const EditorState* st, int16_t objnum)
{
    int16_t x = 0, y = 0;
    if ((st->EditMode == OBJTYPE_THING || st->EditMode == OBJTYPE_VERTEX) && objnum >= 0) {
        GetObjectCoords(st->EditMode, objnum, &x, &y);
        MoveObjectsToCoords(st->EditMode, nullptr, x, y, 0);
    } else {
        MoveObjectsToCoords(st->EditMode, nullptr, PointerMapX32(), PointerMapY32(), st->GridScale);
    }
}

// The clean-up after vertices were moved. In Vertices mode the current object
// becomes the vertex the moved one went into; in LineDefs mode a merge
// renumbers linedefs, so the selection is dropped.
static void CleanUpAfterDrag(EditorState* st)
{
    if (st->EditMode == OBJTYPE_VERTEX) {
        SelPtr single = nullptr;
        SelPtr* list = &st->Selected;
        if (st->Selected == nullptr && st->CurObject >= 0) {
            SelectObject(&single, st->CurObject);
            list = &single;
        }
        if (*list == nullptr)
            return;
        if (AutoMergeVertices(list))
            Renumbered(st);
        st->CurObject = (*list)->objnum;
        ForgetSelection(&single);
    } else if (st->EditMode == OBJTYPE_LINEDEF) {
        SelPtr lines = nullptr;
        if (st->Selected == nullptr && st->CurObject >= 0)
            SelectObject(&lines, st->CurObject);
        SelPtr vertexes = VertexesOfLineDefs(st->Selected != nullptr ? st->Selected : lines);
        ForgetSelection(&lines);
        if (vertexes != nullptr && AutoMergeVertices(&vertexes))
            Renumbered(st);
        if (vertexes != nullptr && CleanUpMerged) {
            ForgetSelection(&st->Selected);
            st->CurObject = -1;
        }
        ForgetSelection(&vertexes);
    }
}

static void StopDragging(EditorState* st)
{
    st->DragObject = 0;
    CleanUpAfterDrag(st);
}

void ToggleDragging(EditorState* st)
{
    st->StretchSelBox = 0;
    if (st->DragObject) {
        StopDragging(st);
        return;
    }
    if (st->Selected == nullptr && st->CurObject < 0) {
        Beep();  // nothing marked and nothing under the pointer
        return;
    }
    ForgetSelection(&st->DragAlong);
    st->DragObject = 1;
    SetDragReference(st, st->CurObject);
}

// The current object leads the selection it is in; a selection without it is
// dropped. Without a current object the selection moves as it is.
static void PutCurrentObjectFirst(EditorState* st)
{
    if (st->CurObject < 0)
        return;
    if (!IsSelected(st->Selected, st->CurObject)) {
        ForgetSelection(&st->Selected);
    } else if (st->Selected->objnum != st->CurObject) {
        UnSelectObject(&st->Selected, st->CurObject);
        SelectObject(&st->Selected, st->CurObject);
    }
}

// The things dragged along with lines move by the lines' step; a step that
// would take one out of the map's range is refused and stops the drag.
static Bool ThingsAlongStay(const EditorState* st, int32_t fromx, int32_t fromy)
{
    if (st->DragAlong == nullptr || st->EditMode == OBJTYPE_THING)
        return 1;
    const int32_t dx = SnapToGrid(PointerMapX32(), st->GridScale) - fromx;
    const int32_t dy = SnapToGrid(PointerMapY32(), st->GridScale) - fromy;
    if (ObjectsStayInRange(OBJTYPE_THING, st->DragAlong, dx, dy))
        return 1;
    Beep();
    Talk.notify("The object would leave the map's coordinate range", nullptr);
    return 0;
}

static void MoveThingsAlong(const EditorState* st, int32_t fromx, int32_t fromy)
{
    if (st->DragAlong == nullptr || st->EditMode == OBJTYPE_THING)
        return;
    int32_t x = 0, y = 0;
    GetDragReference(&x, &y);
    MoveObjectsBy(OBJTYPE_THING, st->DragAlong, static_cast<int16_t>(x - fromx), static_cast<int16_t>(y - fromy));
}

void DragStep(EditorState* st)
{
    PutCurrentObjectFirst(st);
    const Bool alone = st->Selected == nullptr && st->CurObject >= 0;
    if (alone)
        SelectObject(&st->Selected, st->CurObject);
    if (st->Selected == nullptr) {
        Beep();
        st->DragObject = 0;
        return;
    }
    int32_t fromx = 0, fromy = 0;
    GetDragReference(&fromx, &fromy);
    if (!ThingsAlongStay(st, fromx, fromy)) {
        MoveRefused = 1;
    } else if (MoveObjectsToCoords(st->EditMode, st->Selected, PointerMapX32(), PointerMapY32(), st->GridScale)) {
        MoveThingsAlong(st, fromx, fromy);
        st->RedrawMap = 1;
    }
    if (alone)
        ForgetSelection(&st->Selected);
    if (MoveRefused) {
        StopDragging(st);
        st->RedrawMap = 1;
    }
}

// ---------------------------------------------------------------------------
// Copying and deleting.

void CopyKey(EditorState* st)
{
    if (st->Selected == nullptr)
        SelectObject(&st->Selected, st->CurObject);
    if (RoomForCopies(st->EditMode, st->Selected)) {
        CopyObjects(st->EditMode, st->Selected);
        ForgetSelection(&st->DragAlong);
        st->DragObject = 1;
        st->CurObject = st->Selected->objnum;
        SetDragReference(st, st->CurObject);
    }
    st->StretchSelBox = 0;
    st->RedrawMap = 1;
}

static Bool ConfirmDeletion(const EditorState* st)
{
    if (st->EditMode == OBJTYPE_THING || Expert)
        return 1;
    if (st->Selected != nullptr)
        return Confirm(-1, -1, "Do you really want to delete these objects?",
                       "This will also delete the objects bound to them.");
    return Confirm(-1, -1, "Do you really want to delete this object?",
                   "This will also delete the objects bound to it.");
}

void DeleteKey(EditorState* st)
{
    if (ConfirmDeletion(st)) {
        if (st->Selected != nullptr)
            DeleteObjects(st->EditMode, &st->Selected);
        else
            DeleteObject(st->EditMode, st->CurObject);
        st->CurObject = -1;
    }
    st->DragObject = 0;
    st->StretchSelBox = 0;
    Renumbered(st);
}

// ---------------------------------------------------------------------------
// Inserting.

// The lowest-numbered linedef between the two vertices, in either direction; -1 for none.
static int16_t LineDefBetween(int16_t a, int16_t b)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (int16_t n = 0; n < NumLineDefs; n++)
        if ((LineDefs[n].start == a && LineDefs[n].end == b) || (LineDefs[n].start == b && LineDefs[n].end == a))
            return n;
    return -1;
}

// The linedef from `from` to `to`, an existing one or a new one.
static int16_t JoiningLineDef(int16_t from, int16_t to)
{
    const int16_t found = LineDefBetween(from, to);
    if (found >= 0)
        return found;
    InsertObject(OBJTYPE_LINEDEF, -1, 0, 0);
    const auto n = static_cast<int16_t>(NumLineDefs - 1);
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    LineDefs[n].start = from;
    LineDefs[n].end = to;
    return n;
}

static bool SameSpot(int16_t a, int16_t b)
{
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    return Vertexes[a].x == Vertexes[b].x && Vertexes[a].y == Vertexes[b].y;
}

// Removes the entry itself, whatever other entries hold.
static void RemoveEntry(SelPtr* list, SelPtr entry)
{
    while (*list != entry)
        list = &(*list)->next;
    *list = entry->next;
    FreeMemory(entry);
}

// Each entry with a successor takes the linedef from the successor's vertex to
// its own; the last one closes the shape (with Shift, from three vertices) or
// goes. Vertices at the same spot get no linedef between them.
static void JoinSelectedVertexes(EditorState* st)
{
    const int16_t closing = SelectionCount(st->Selected) >= 3 ? st->Selected->objnum : -1;
    if (!RoomForObjects(OBJTYPE_LINEDEF, SelectionCount(st->Selected)))
        return;
    st->EditMode = OBJTYPE_LINEDEF;
    st->CurObject = -1;
    SelPtr next = nullptr;
    for (SelPtr e = st->Selected; e != nullptr; e = next) {
        next = e->next;
        const int16_t to = e->objnum;
        const int16_t from = next != nullptr ? next->objnum : closing;
        if (from < 0 || (next == nullptr && !ShiftHeld(st)) || SameSpot(from, to)) {
            RemoveEntry(&st->Selected, e);
            continue;
        }
        e->objnum = JoiningLineDef(from, to);
        st->CurObject = e->objnum;
    }
}

// Finds a selected linedef that already has two sidedefs; -1 for none.
static int16_t LineDefWithTwoSides(SelPtr lines)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    for (SelPtr cur = lines; cur != nullptr; cur = cur->next)
        if (LineDefs[cur->objnum].sidedef1 >= 0 && LineDefs[cur->objnum].sidedef2 >= 0)
            return cur->objnum;
    return -1;
}

// A new sidedef of sector s on linedef l; on a second side the linedef becomes
// two-sided and s takes the heights, flats and light of the first side's sector.
static void AddSideOfNewSector(int16_t l, int16_t s)
{
    InsertObject(OBJTYPE_SIDEDEF, -1, 0, 0);
    const auto sd = static_cast<int16_t>(NumSideDefs - 1);
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_SECTOR, 0);
    SideDefs[sd].sector = s;
    LineDef& line = LineDefs[l];
    if (line.sidedef1 < 0) {
        line.sidedef1 = sd;
        return;
    }
    line.sidedef2 = sd;
    line.flags = 4;
    StoreTextureName(SideDefs[line.sidedef1].tex3, "-");
    StoreTextureName(SideDefs[sd].tex3, "-");
    const int16_t other = SideDefs[line.sidedef1].sector;
    if (other < 0)
        return;
    Sector& made = Sectors[s];
    const Sector& from = Sectors[other];
    made.floorh = from.floorh;
    made.ceilh = from.ceilh;
    std::memcpy(made.floort, from.floort, 8);
    std::memcpy(made.ceilt, from.ceilt, 8);
    made.light = from.light;
}

static void MakeSectorOfLineDefs(EditorState* st)
{
    char line2[80];
    const int16_t full = LineDefWithTwoSides(st->Selected);
    if (full >= 0) {
        Beep();
        snprintf(line2, sizeof line2, "LineDef #%d already has two SideDefs", full);
        Notify(-1, -1, "Error: cannot add the new Sector", line2);
        return;
    }
    if (!RoomForObjects(OBJTYPE_SECTOR, 1) || !RoomForObjects(OBJTYPE_SIDEDEF, SelectionCount(st->Selected)))
        return;
    st->EditMode = OBJTYPE_SECTOR;
    InsertObject(OBJTYPE_SECTOR, -1, 0, 0);
    const auto s = static_cast<int16_t>(NumSectors - 1);
    st->CurObject = s;
    for (SelPtr cur = st->Selected; cur != nullptr; cur = cur->next)
        AddSideOfNewSector(cur->objnum, s);
    ForgetSelection(&st->Selected);
    SelectObject(&st->Selected, s);
}

int32_t SnapToGrid(int32_t c, int16_t grid)
{
    if (grid <= 0)
        return c;
    const int32_t snapped = (c + grid / 2) & ~static_cast<int32_t>(grid - 1);
    return snapped > 32767 && c <= 32767 ? snapped - grid : snapped;
}

static Bool InMapRange(int32_t c)
{
    return c >= -32768 && c <= 32767;
}

Bool RefusedOutsideMap(int32_t x, int32_t y)
{
    if (InMapRange(x) && InMapRange(y))
        return 0;
    Beep();
    Notify(-1, -1, "The object would leave the map's coordinate range", nullptr);
    return 1;
}

// The kinds that Ins puts at the pointer's position.
static Bool PlacedAtPointer(int16_t mode)
{
    return mode == OBJTYPE_THING || mode == OBJTYPE_VERTEX;
}

// The new vertex goes through the clean-up; the current object is where it ended up.
static void CleanUpNewVertex(EditorState* st)
{
    SelPtr list = nullptr;
    SelectObject(&list, st->CurObject);
    if (AutoMergeVertices(&list))
        Renumbered(st);
    st->CurObject = list->objnum;
    ForgetSelection(&list);
}

// The new linedef's vertices are asked for; a cancel, or the same vertex twice
// (a linedef of no length), takes the linedef away again and leaves the change
// flags as they were before it was added.
static void ChooseNewLineDefVertexes(EditorState* st, Bool changes, Bool mapchanges)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    int16_t start = LineDefs[st->CurObject].start;
    int16_t end = LineDefs[st->CurObject].end;
    const Bool accepted = Input2VertexNumbers(-1, -1, "Choose the two vertices for the new LineDef", &start, &end);
    const bool samespot = accepted && start != end && SameSpot(start, end);
    if (accepted && start == end) {
        Beep();
        Notify(-1, -1, "A LineDef needs two different vertices", nullptr);
    }
    if (samespot) {
        char line1[80];
        snprintf(line1, sizeof line1, "Vertex #%d and Vertex #%d are at the same place", start, end);
        Beep();
        Notify(-1, -1, line1, "The new LineDef would have no length");
    }
    if (!accepted || start == end || samespot) {
        DeleteObject(OBJTYPE_LINEDEF, st->CurObject);
        st->CurObject = -1;
        MadeChanges = changes;
        MadeMapChanges = mapchanges;
        return;
    }
    ObjectsNeeded(OBJTYPE_LINEDEF, 0);
    LineDefs[st->CurObject].start = start;
    LineDefs[st->CurObject].end = end;
}

static void InsertAtPointer(EditorState* st)
{
    ForgetSelection(&st->Selected);
    const int32_t x = SnapToGrid(PointerMapX32(), st->GridScale);
    const int32_t y = SnapToGrid(PointerMapY32(), st->GridScale);
    if (PlacedAtPointer(st->EditMode) && RefusedOutsideMap(x, y))
        return;
    if (!RoomForObjects(st->EditMode, 1))
        return;
    const Bool changes = MadeChanges;
    const Bool mapchanges = MadeMapChanges;
    InsertObject(st->EditMode, st->CurObject, static_cast<int16_t>(x), static_cast<int16_t>(y));
    st->CurObject = GetMaxObjectNum(st->EditMode);
    if (st->EditMode == OBJTYPE_VERTEX)
        CleanUpNewVertex(st);
    else if (st->EditMode == OBJTYPE_LINEDEF)
        ChooseNewLineDefVertexes(st, changes, mapchanges);
}

void InsertKey(EditorState* st)
{
    if (st->EditMode == OBJTYPE_VERTEX && SelectionCount(st->Selected) >= 2)
        JoinSelectedVertexes(st);
    else if (st->EditMode == OBJTYPE_LINEDEF && st->Selected != nullptr)
        MakeSectorOfLineDefs(st);
    else
        InsertAtPointer(st);
    st->DragObject = 0;
    st->StretchSelBox = 0;
    Renumbered(st);
}

// ---------------------------------------------------------------------------
// Saving under another level number.

// A level marker and the ten lumps after it, in the order a saved level has.
static constexpr int16_t LevelEntries = LevelLumpCount + 1;

static bool HasItsTenLumps(MDirPtr marker)
{
    MDirPtr entry = marker;
    for (const char* name : LevelLumpName) {
        entry = entry != nullptr ? entry->next : nullptr;
        if (entry == nullptr || std::strncmp(entry->dir.name, name, 8) != 0)
            return false;
    }
    return true;
}

static void RefuseLevel(MDirPtr marker)
{
    char line1[80];
    snprintf(line1, sizeof line1, "%.8s is not followed by its ten lumps in order", marker->dir.name);
    Beep();
    Notify(-1, -1, line1, "Nothing was saved.");
}

// The master entries of one level as they were before the switch.
struct LevelEntriesCopy {
    MDirPtr marker;
    WadPtr wadfile[LevelEntries];
    Directory dir[LevelEntries];
};

static void KeepEntries(MDirPtr marker, LevelEntriesCopy* copy)
{
    copy->marker = marker;
    MDirPtr entry = marker;
    for (int16_t n = 0; n < LevelEntries; n++, entry = entry->next) {
        copy->wadfile[n] = entry->wadfile;
        copy->dir[n] = entry->dir;
    }
}

static void RestoreEntries(const LevelEntriesCopy* copy)
{
    MDirPtr entry = copy->marker;
    for (int16_t n = 0; n < LevelEntries; n++, entry = entry->next) {
        entry->wadfile = copy->wadfile[n];
        entry->dir = copy->dir[n];
    }
}

// The new level's entries name the data of the level being edited; its marker
// keeps its own name.
static void PointEntriesAt(MDirPtr target, MDirPtr source)
{
    for (int16_t n = 0; n < LevelEntries; n++, target = target->next, source = source->next) {
        target->wadfile = source->wadfile;
        if (n > 0)
            target->dir = source->dir;
    }
}

static MDirPtr LevelMarker(int16_t mission)
{
    char name[9];
    snprintf(name, sizeof name, "MAP%02d", mission);
    return FindMasterDir(MasterDir, name);
}

// Saves under level m (0 or the current one: under the current level).
static void SaveAsLevel(EditorState* st, const char* file, int16_t m)
{
    MDirPtr target = m > 0 && m != st->mission ? LevelMarker(m) : nullptr;
    if (target == nullptr) {
        SaveLevelData(file);
        return;
    }
    if (!HasItsTenLumps(Level) || !HasItsTenLumps(target)) {
        RefuseLevel(HasItsTenLumps(Level) ? target : Level);
        return;
    }
    LevelEntriesCopy kept;
    KeepEntries(target, &kept);
    MDirPtr oldlevel = Level;
    const int16_t oldmission = st->mission;
    PointEntriesAt(target, Level);
    Level = target;
    st->mission = m;
    if (!SaveLevelData(file)) {
        RestoreEntries(&kept);
        Level = oldlevel;
        st->mission = oldmission;
    }
}

void SaveAsKey(EditorState* st)
{
    st->RedrawMap = 1;
    if (!CheckStartingPos())
        return;
    char* file = GetWadFileName(st->mission);
    if (file == nullptr)
        return;
    int16_t m = st->mission;
    SelectLevel(&m);
    SaveAsLevel(st, file, m);
    FreeMemory(file);
}
