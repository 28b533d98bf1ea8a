// The picture of the map: the whole level drawn as an edit mode draws it on an
// offscreen canvas whose longer side is 2048 pixels, saved as a PNG file.
#include <cstdint>
#include <cstdio>

#include "edit.h"
#include "gfx.h"
#include "levels.h"
#include "memory.h"
#include "menus.h"
#include "objects.h"
#include "swapmem.h"
#include "things.h"
#include "wads.h"
#include "platform/files.h"
#include "platform/video.h"

static constexpr int32_t MarkSize = 7;  // half the size of a vertex or thing cross

namespace {

// What the drawing covers, in map units.
struct Extent {
    int32_t minx, maxx, miny, maxy;
};

// The view globals a picture changes.
struct View {
    int16_t maxx, maxy, centerx, centery, origx, origy;
    float scale;
    int16_t maptop, mapbottom;
};

}  // namespace

static void Widen(Extent* e, int32_t x, int32_t y, int32_t r)
{
    if (x - r < e->minx)
        e->minx = x - r;
    if (x + r > e->maxx)
        e->maxx = x + r;
    if (y - r < e->miny)
        e->miny = y - r;
    if (y + r > e->maxy)
        e->maxy = y + r;
}

// The vertices with their crosses in Vertices mode, the things with their
// circles in Things mode and their crosses elsewhere.
static Bool DrawnExtent(int16_t editmode, Extent* e)
{
    *e = {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
    ObjectsNeeded(OBJTYPE_VERTEX, OBJTYPE_THING, 0);
    const int32_t vertexmark = editmode == OBJTYPE_VERTEX ? MarkSize : 0;
    for (int16_t n = 0; n < NumVertexes; n++)
        Widen(e, Vertexes[n].x, Vertexes[n].y, vertexmark);
    for (int16_t n = 0; n < NumThings; n++) {
        const int32_t r = editmode == OBJTYPE_THING ? GetThingRadius(Things[n].type) : MarkSize;
        Widen(e, Things[n].xpos, Things[n].ypos, r);
    }
    return e->minx <= e->maxx;
}

static View CurrentView()
{
    return {ScrMaxX, ScrMaxY, ScrCenterX, ScrCenterY, OrigX, OrigY, Scale, MapTop, MapBottom};
}

static void RestoreView(const View& v)
{
    ScrMaxX = v.maxx;
    ScrMaxY = v.maxy;
    ScrCenterX = v.centerx;
    ScrCenterY = v.centery;
    OrigX = v.origx;
    OrigY = v.origy;
    Scale = v.scale;
    MapTop = v.maptop;
    MapBottom = v.mapbottom;
}

static int32_t Pixels(int32_t units)
{
    return static_cast<int32_t>(static_cast<float>(units) * Scale);
}

// The origin of the view along one axis: the extent's edge, from which every
// point is then rounded down alike, unless the distance would not fit in the
// transform's 16 bits; then the middle, with the truncations on either side.
static int16_t OriginFor(int32_t edge, int32_t low, int32_t high)
{
    return static_cast<int16_t>(high - low <= INT16_MAX ? edge : (low + high) / 2);
}

// The view that maps the extent onto the canvas, the screen centre being where
// the origin falls: the extent's left and top edges are at pixel 0 exactly and
// its right and bottom ones within the canvas.
static void PictureView(const Extent& e, int32_t* w, int32_t* h)
{
    const int32_t spanx = e.maxx - e.minx;
    const int32_t spany = e.maxy - e.miny;
    const int32_t longest = spanx > spany ? spanx : spany;
    Scale = longest > 0 ? static_cast<float>(MapPictureSide - 1) / static_cast<float>(longest) : 1.0f;
    OrigX = OriginFor(e.minx, e.minx, e.maxx);
    OrigY = OriginFor(e.maxy, e.miny, e.maxy);
    ScrCenterX = static_cast<int16_t>(Pixels(OrigX - e.minx));
    ScrCenterY = static_cast<int16_t>(Pixels(e.maxy - OrigY));
    *w = spanx == longest ? MapPictureSide : Pixels(spanx) + 1;
    *h = spany == longest ? MapPictureSide : Pixels(spany) + 1;
    ScrMaxX = static_cast<int16_t>(*w - 1);
    ScrMaxY = static_cast<int16_t>(*h - 1);
    MapTop = 0;
    MapBottom = ScrMaxY;
}

Bool MapPictureEmpty()
{
    return NumVertexes == 0 && NumThings == 0;
}

Bool SaveMapPicture(int16_t editmode, const char* path)
{
    Extent e;
    if (!DrawnExtent(editmode, &e))
        return 0;
    const View saved = CurrentView();
    int32_t w = 0;
    int32_t h = 0;
    PictureView(e, &w, &h);
    Bool written = 0;
    if (BeginCanvas(w, h)) {
        DrawLevel(editmode);
        written = SaveScreenPng(path);
        EndCanvas();
    }
    RestoreView(saved);
    return written;
}

// ---------------------------------------------------------------------------
// Print.

static Bool IsAnOpenWad(const char* name)
{
    for (WadPtr wad = WadFileList; wad != nullptr; wad = wad->next)
        if (SameFile(wad->filename, name))
            return 1;
    return 0;
}

void PrintMap(EditorState* st)
{
    st->RedrawMap = 1;
    char name[LongestPathName + 1];
    std::snprintf(name, sizeof name, "%.8s.PNG", Level->dir.name);
    InputFileName(-1, -1, "Name of the picture file:", LongestPathName, name);
    if (name[0] == '\0')
        return;
    if (MapPictureEmpty()) {
        Beep();
        Notify(-1, -1, "The level is empty: there is no picture to write.", nullptr);
        return;
    }
    if (IsAnOpenWad(name)) {
        Beep();
        Notify(-1, -1, "This is an open WAD file.  You may not overwrite it.", nullptr);
        return;
    }
    if (!SaveMapPicture(st->EditMode, name)) {
        Beep();
        Notify(-1, -1, "The picture could not be written to the file:", name);
        return;
    }
    Notify(-1, -1, "The picture of the map is in the file:", name);
}
