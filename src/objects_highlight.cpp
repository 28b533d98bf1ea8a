// The exclusive-or highlights of things, vertices, linedefs and sectors, with the
// objects their tags link them to.
#include "objects.h"

#include <cstdint>

#include "gfx.h"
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

void HighlightSelection(int objtype, SelPtr list)
{
    for (SelPtr cur = list; cur != nullptr; cur = cur->next)
        HighlightObject(objtype, cur->objnum, GREEN);
}
