// The conversion of the editor's selection when Tab or Shift+Tab changes the
// edit mode: sectors to their linedefs, linedefs to their vertices or to the
// sectors they enclose, vertices to the linedefs between them.
#include "edit.h"
#include "levels.h"
#include "objects.h"
#include "swapmem.h"

static Bool SideFaces(int16_t sidedef, SelPtr sectors)
{
    return sidedef >= 0 && IsSelected(sectors, SideDefs[sidedef].sector);
}

// Every linedef with a side facing a selected sector.
static SelPtr SectorsToLineDefs(SelPtr sectors)
{
    SelPtr result = nullptr;
    for (int16_t n = 0; n < NumLineDefs; n++) {
        ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
        if (SideFaces(LineDefs[n].sidedef1, sectors) || SideFaces(LineDefs[n].sidedef2, sectors))
            SelectObject(&result, n);
    }
    return result;
}

// The distinct start and end vertices of the selected linedefs.
static SelPtr LineDefsToVertices(SelPtr linedefs)
{
    SelPtr result = nullptr;
    for (SelPtr cur = linedefs; cur != nullptr; cur = cur->next) {
        ObjectsNeeded(OBJTYPE_LINEDEF, 0);
        const int16_t start = LineDefs[cur->objnum].start;
        const int16_t end = LineDefs[cur->objnum].end;
        if (!IsSelected(result, start))
            SelectObject(&result, start);
        if (!IsSelected(result, end))
            SelectObject(&result, end);
    }
    return result;
}

static void UnSelectSideSector(SelPtr* sectors, int16_t sidedef)
{
    if (sidedef >= 0 && SideDefs[sidedef].sector >= 0)
        UnSelectObject(sectors, SideDefs[sidedef].sector);
}

// The sectors that no unselected linedef faces.
static SelPtr LineDefsToSectors(SelPtr linedefs)
{
    SelPtr result = nullptr;
    for (int16_t n = 0; n < NumSectors; n++)
        SelectObject(&result, n);
    for (int16_t n = 0; n < NumLineDefs; n++) {
        if (IsSelected(linedefs, n))
            continue;
        ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
        UnSelectSideSector(&result, LineDefs[n].sidedef1);
        UnSelectSideSector(&result, LineDefs[n].sidedef2);
    }
    return result;
}

// Every linedef whose two vertices are selected.
static SelPtr VerticesToLineDefs(SelPtr vertices)
{
    SelPtr result = nullptr;
    for (int16_t n = 0; n < NumLineDefs; n++) {
        ObjectsNeeded(OBJTYPE_LINEDEF, 0);
        if (IsSelected(vertices, LineDefs[n].start) && IsSelected(vertices, LineDefs[n].end))
            SelectObject(&result, n);
    }
    return result;
}

SelPtr ConvertSelection(int16_t from, int16_t to, SelPtr selection)
{
    if (from == OBJTYPE_SECTOR && to == OBJTYPE_LINEDEF)
        return SectorsToLineDefs(selection);
    if (from == OBJTYPE_LINEDEF && to == OBJTYPE_VERTEX)
        return LineDefsToVertices(selection);
    if (from == OBJTYPE_LINEDEF && to == OBJTYPE_SECTOR)
        return LineDefsToSectors(selection);
    if (from == OBJTYPE_VERTEX && to == OBJTYPE_LINEDEF)
        return VerticesToLineDefs(selection);
    return nullptr;
}

