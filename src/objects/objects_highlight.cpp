// The exclusive-or highlights of objects on the map: things, vertices,
// linedefs with their tick, sectors with their tagged linedefs, selections.
#include "objects.h"

#include <cstdint>

#include "gfx.h"
#include "memory.h"
#include "swapmem.h"
#include "things.h"
#include "platform/video.h"

// The outline of the square (x - r, y - r) to (x + r, y + r): left side upwards,
// top rightwards, right side downwards, bottom leftwards.
static void DrawSquare(int16_t x, int16_t y, int16_t r)
{
    auto left = static_cast<int16_t>(x - r);
    auto right = static_cast<int16_t>(x + r);
    auto bottom = static_cast<int16_t>(y - r);
    auto top = static_cast<int16_t>(y + r);
    DrawMapLine(left, bottom, left, top);
    DrawMapLine(left, top, right, top);
    DrawMapLine(right, top, right, bottom);
    DrawMapLine(right, bottom, left, bottom);
}

static void HighlightThing(int16_t n)
{
    ObjectsNeeded(OBJTYPE_THING, 0);
    const Thing t = Things[n];
    auto r = static_cast<int16_t>(GetThingRadius(t.type) * 3 / 2);
    DrawSquare(t.xpos, t.ypos, r);
    DrawMapArrow(t.xpos, t.ypos, static_cast<uint16_t>(t.angle * 182));
}

static void HighlightVertex(int16_t n)
{
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    const Vertex v = Vertexes[n];
    DrawSquare(v.x, v.y, 14);
}

static void HighlightTaggedSectors(int16_t tag)
{
    for (int16_t s = 0; s < NumSectors; s++) {
        ObjectsNeeded(OBJTYPE_SECTOR, 0);
        if (Sectors[s].tag == tag)
            HighlightObject(OBJTYPE_SECTOR, s, LIGHTRED);
    }
}

static void HighlightTaggedLineDefs(int16_t tag)
{
    for (int16_t n = 0; n < NumLineDefs; n++) {
        ObjectsNeeded(OBJTYPE_LINEDEF, 0);
        if (LineDefs[n].tag == tag)
            HighlightObject(OBJTYPE_LINEDEF, n, LIGHTRED);
    }
}

// A tick from the middle towards the first side, then the line itself as a thick
// vector; then the sectors it is tagged to.
static void HighlightLineDef(int16_t n, int16_t color)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    const int16_t tag = LineDefs[n].tag;
    const Vertex s = Vertexes[LineDefs[n].start];
    const Vertex e = Vertexes[LineDefs[n].end];
    auto mx = static_cast<int16_t>((s.x + e.x) / 2);
    auto my = static_cast<int16_t>((s.y + e.y) / 2);
    SetThickLines(false);
    DrawMapLine(mx, my, static_cast<int16_t>(mx + (e.y - s.y) / 3), static_cast<int16_t>(my + (s.x - e.x) / 3));
    SetThickLines(true);
    DrawMapVector(s.x, s.y, e.x, e.y);
    if (color != LIGHTRED && tag > 0)
        HighlightTaggedSectors(tag);
}

static bool FacesSector(int16_t sd, int16_t sector)
{
    return sd >= 0 && SideDefs[sd].sector == sector;
}

// Every linedef with a side in the sector, thick; then the linedefs tagged to it.
static void HighlightSector(int16_t n, int16_t color)
{
    SetThickLines(true);
    for (int16_t ld = 0; ld < NumLineDefs; ld++) {
        ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_VERTEX, 0);
        const LineDef& line = LineDefs[ld];
        if (FacesSector(line.sidedef1, n) || FacesSector(line.sidedef2, n))
            DrawMapLine(Vertexes[line.start].x, Vertexes[line.start].y, Vertexes[line.end].x, Vertexes[line.end].y);
    }
    ObjectsNeeded(OBJTYPE_SECTOR, 0);
    const int16_t tag = Sectors[n].tag;
    if (color != LIGHTRED && tag > 0)
        HighlightTaggedLineDefs(tag);
}

void HighlightObject(int objtype, int16_t objnum, int16_t color)
{
    SetWriteMode(WRITE_XOR);
    SetColor(color);
    switch (objtype) {
    case OBJTYPE_THING: HighlightThing(objnum); break;
    case OBJTYPE_VERTEX: HighlightVertex(objnum); break;
    case OBJTYPE_LINEDEF: HighlightLineDef(objnum, color); break;
    case OBJTYPE_SECTOR: HighlightSector(objnum, color); break;
    default: break;
    }
    SetThickLines(false);
    SetWriteMode(WRITE_COPY);
}

// How often each sector is listed, one byte per sector (freed by the caller).
static uint8_t* SectorCounts(SelPtr list)
{
    auto* counts = static_cast<uint8_t*>(GetMemory(static_cast<uint32_t>(NumSectors > 0 ? NumSectors : 1)));
    for (int16_t s = 0; s < NumSectors; s++)
        counts[s] = 0;
    for (SelPtr cur = list; cur != nullptr; cur = cur->next)
        if (cur->objnum < NumSectors)
            counts[cur->objnum]++;
    return counts;
}

static int32_t TimesListed(const uint8_t* counts, int16_t sd)
{
    if (sd < 0 || sd >= NumSideDefs)
        return 0;
    const int16_t s = SideDefs[sd].sector;
    return s >= 0 && s < NumSectors ? counts[s] : 0;
}

// The same picture as highlighting sector after sector, in one pass over the
// linedefs: a linedef is drawn once for each listed sector on one of its sides,
// and in exclusive-or an even number of drawings leaves nothing.
static void HighlightSectors(SelPtr list)
{
    uint8_t* counts = SectorCounts(list);
    SetWriteMode(WRITE_XOR);
    SetColor(GREEN);
    SetThickLines(true);
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_VERTEX, 0);
    for (int16_t ld = 0; ld < NumLineDefs; ld++) {
        const LineDef& line = LineDefs[ld];
        const bool samesector = line.sidedef1 >= 0 && line.sidedef2 >= 0 &&
                                SideDefs[line.sidedef1].sector == SideDefs[line.sidedef2].sector;
        const int32_t times = TimesListed(counts, line.sidedef1) + (samesector ? 0 : TimesListed(counts, line.sidedef2));
        if (times % 2 == 1)
            DrawMapLine(Vertexes[line.start].x, Vertexes[line.start].y, Vertexes[line.end].x, Vertexes[line.end].y);
    }
    SetThickLines(false);
    SetWriteMode(WRITE_COPY);
    FreeMemory(counts);
    for (SelPtr cur = list; cur != nullptr; cur = cur->next) {
        ObjectsNeeded(OBJTYPE_SECTOR, 0);
        const int16_t tag = Sectors[cur->objnum].tag;
        if (tag > 0)
            HighlightTaggedLineDefs(tag);
    }
}

void HighlightSelection(int objtype, SelPtr list)
{
    if (objtype == OBJTYPE_SECTOR) {
        HighlightSectors(list);
        return;
    }
    for (SelPtr cur = list; cur != nullptr; cur = cur->next)
        HighlightObject(objtype, cur->objnum, GREEN);
}
