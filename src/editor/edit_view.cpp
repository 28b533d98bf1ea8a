// The map view: drawing the editor screen in the four edit modes, the zoom
// ladder, centring the view on a point or an object, and the help panel.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "edit.h"
#include "gfx.h"
#include "levels.h"
#include "memory.h"
#include "mouse.h"
#include "names.h"
#include "objects.h"
#include "swapmem.h"
#include "things.h"
#include "platform/input.h"

static constexpr int16_t MaxZoomScale = 4;
static constexpr int16_t MenuBarBottom = 16;    // the menu bar's last row
static constexpr int16_t StatusBarHeight = 11;  // the status bar's rows above the last one

static int16_t Add16(int32_t a, int32_t b)
{
    return static_cast<int16_t>(a + b);
}

// ---------------------------------------------------------------------------
// Drawing the map.

// Rounds down to a multiple of the power-of-two grid.
static int32_t GridFloor(int32_t c, int16_t grid)
{
    return c & ~static_cast<int32_t>(grid - 1);
}

// Lines at every multiple of `grid` across the visible area, so that the grid
// covers the whole screen.
static void DrawGrid(int16_t grid)
{
    SetColor(BLUE);
    const int32_t xlo = GridFloor(ScreenToMapX(0), grid);
    const int32_t xhi = GridFloor(ScreenToMapX(ScrMaxX) + grid, grid);
    const int32_t ylo = GridFloor(ScreenToMapY(ScrMaxY), grid);
    const int32_t yhi = GridFloor(ScreenToMapY(0) + grid, grid);
    for (int32_t x = xlo; x <= xhi; x += grid)
        DrawMapLine(static_cast<int16_t>(x), static_cast<int16_t>(ylo), static_cast<int16_t>(x),
                    static_cast<int16_t>(yhi));
    for (int32_t y = ylo; y <= yhi; y += grid)
        DrawMapLine(static_cast<int16_t>(xlo), static_cast<int16_t>(y), static_cast<int16_t>(xhi),
                    static_cast<int16_t>(y));
}

static int16_t PlainLineColour(const LineDef& ld)
{
    return (ld.flags & 1) ? WHITE : LIGHTGRAY;
}

// LineDefs mode: a type and a tag, a type, a tag, or neither.
static int16_t LineDefModeColour(const LineDef& ld)
{
    if (ld.type > 0 && ld.tag > 0)
        return LIGHTMAGENTA;
    if (ld.type > 0)
        return LIGHTGREEN;
    if (ld.tag > 0)
        return LIGHTRED;
    return PlainLineColour(ld);
}

// A tagged sector shows light green, one with a special type light cyan.
static int16_t SectorFlagColour(int16_t sector, int16_t otherwise)
{
    if (Sectors[sector].tag > 0)
        return LIGHTGREEN;
    if (Sectors[sector].special > 0)
        return LIGHTCYAN;
    return otherwise;
}

// Sectors mode: the first side's sector decides, then the second side's sector
// where it is tagged or special; a side that faces no sector is light red.
static int16_t SectorModeColour(const LineDef& ld)
{
    int16_t colour;
    if (ld.sidedef1 < 0 || SideDefs[ld.sidedef1].sector < 0)
        colour = LIGHTRED;
    else
        colour = SectorFlagColour(SideDefs[ld.sidedef1].sector, PlainLineColour(ld));
    if (ld.sidedef2 >= 0) {
        const int16_t sector = SideDefs[ld.sidedef2].sector;
        colour = sector < 0 ? LIGHTRED : SectorFlagColour(sector, colour);
    }
    return colour;
}

static void DrawLineDef(int16_t n)
{
    const Vertex& s = Vertexes[LineDefs[n].start];
    const Vertex& e = Vertexes[LineDefs[n].end];
    DrawMapLine(s.x, s.y, e.x, e.y);
}

static void DrawLineDefs(int16_t editmode)
{
    if (editmode == OBJTYPE_SECTOR) {
        for (int16_t n = 0; n < NumLineDefs; n++) {
            ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_SECTOR, 0);
            SetColor(SectorModeColour(LineDefs[n]));
            ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
            DrawLineDef(n);
        }
        return;
    }
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    for (int16_t n = 0; n < NumLineDefs; n++) {
        const LineDef& ld = LineDefs[n];
        if (editmode == OBJTYPE_THING) {
            SetColor(PlainLineColour(ld));
            DrawLineDef(n);
        } else if (editmode == OBJTYPE_LINEDEF) {
            SetColor(LineDefModeColour(ld));
            DrawLineDef(n);
        } else if (editmode == OBJTYPE_VERTEX) {
            SetColor(LIGHTGRAY);
            const Vertex& s = Vertexes[ld.start];
            const Vertex& e = Vertexes[ld.end];
            DrawMapVector(s.x, s.y, e.x, e.y);
        }
    }
}

static void DrawVertices()
{
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    SetColor(LIGHTGREEN);
    for (int16_t n = 0; n < NumVertexes; n++) {
        const int16_t x = Vertexes[n].x;
        const int16_t y = Vertexes[n].y;
        DrawMapLine(Add16(x, -7), Add16(y, -7), Add16(x, 7), Add16(y, 7));
        DrawMapLine(Add16(x, 7), Add16(y, -7), Add16(x, -7), Add16(y, 7));
    }
}

// In Things mode each thing as a cross and a circle of its radius in its own
// colour; elsewhere as a small grey cross.
static void DrawThings(int16_t editmode)
{
    ObjectsNeeded(OBJTYPE_THING, 0);
    if (editmode != OBJTYPE_THING)
        SetColor(LIGHTGRAY);
    for (int16_t n = 0; n < NumThings; n++) {
        const int16_t x = Things[n].xpos;
        const int16_t y = Things[n].ypos;
        if (editmode == OBJTYPE_THING) {
            const int16_t r = static_cast<int16_t>(GetThingRadius(Things[n].type));
            SetColor(static_cast<int16_t>(GetThingColour(Things[n].type)));
            DrawMapLine(Add16(x, -r), y, Add16(x, r), y);
            DrawMapLine(x, Add16(y, -r), x, Add16(y, r));
            DrawMapCircle(x, y, r);
        } else {
            DrawMapLine(Add16(x, -7), y, Add16(x, 7), y);
            DrawMapLine(x, Add16(y, -7), x, Add16(y, 7));
        }
    }
}

static void DrawMenuBar()
{
    DrawScreenBox3D(0, 0, ScrMaxX, MenuBarBottom);
    SetColor(WHITE);
    DrawScreenText(20, 4, "File  Edit  Search  Modes  Misc  Objects  Check");
    DrawScreenText(20, 6, "_     _     _       _       _    _        _    ");
    DrawScreenText(ScrMaxX - 45, 4, "Help");
    DrawScreenText(ScrMaxX - 45, 6, "_   ");
}

static int16_t FreeMemoryColour(uint32_t free)
{
    if (free >= 50000)
        return BLACK;
    if (free >= 20000)
        return RED;
    return LIGHTRED;
}

static void DrawStatusBar(int16_t editmode, int16_t grid)
{
    DrawScreenBox3D(0, static_cast<int16_t>(ScrMaxY - StatusBarHeight), ScrMaxX, ScrMaxY);
    const int16_t y = ScrMaxY - 8;
    char levelname[9];
    snprintf(levelname, sizeof levelname, "%.8s", Level->dir.name);
    const char* modename = GetEditModeName(editmode);
    // A port target takes the place of "Editing", which is as long as the longest name.
    const char* what = Target == TARGET_VANILLA ? "Editing" : TargetTitle(Target);
    SetColor(BLACK);
    if (MadeMapChanges == 1)
        DrawScreenText(5, y, "%s %s on %s #", what, modename, levelname);
    else if (MadeChanges == 1)
        DrawScreenText(5, y, "%s %s on %s *", what, modename, levelname);
    else
        DrawScreenText(5, y, "%s %s on %s", what, modename, levelname);
    if (Scale < 1.0f)
        DrawScreenText(ScrMaxX - 176, y, "Scale: 1/%d  Grid: %d", static_cast<int>(1.0 / Scale + 0.5), grid);
    else
        DrawScreenText(ScrMaxX - 176, y, "Scale: %d/1  Grid: %d", static_cast<int>(Scale), grid);
    // At most nine digits, so that the figure ends before "Scale:" in every mode.
    const uint32_t free = std::min<uint32_t>(FreeMemoryFigure(), 999999999u);
    SetColor(FreeMemoryColour(free));
    const int16_t x = editmode == OBJTYPE_LINEDEF ? ScrCenterX - 10 : ScrCenterX - 50;
    DrawScreenText(x, y, "Free mem: %lu", static_cast<unsigned long>(free));
}

void DrawLevel(int16_t editmode)
{
    DrawLineDefs(editmode);
    if (editmode == OBJTYPE_VERTEX)
        DrawVertices();
    DrawThings(editmode);
}

// The rows of the map: below the menu bar, above the status bar when it is shown.
static void SetMapRows()
{
    MapTop = MenuBarBottom + 1;
    MapBottom = static_cast<int16_t>(InfoShown ? ScrMaxY - StatusBarHeight - 1 : ScrMaxY);
}

void DrawMap(int16_t editmode, int16_t grid, Bool drawgrid)
{
    SetMapRows();
    ClearScreen();
    if (drawgrid == 1 && grid > 0)
        DrawGrid(grid);
    DrawLevel(editmode);
    DrawMenuBar();
    if (InfoShown)
        DrawStatusBar(editmode, grid);
}

// ---------------------------------------------------------------------------
// The zoom ladder and moving the view.

void ZoomIn()
{
    if (Scale < 1.0f)
        Scale = static_cast<float>(1.0 / (1.0 / Scale - 1.0));
    else
        Scale = static_cast<float>(Scale * 2.0);
}

void ZoomOut()
{
    if (Scale < 1.0f)
        Scale = static_cast<float>(1.0 / (1.0 / Scale + 1.0));
    else
        Scale = static_cast<float>(Scale / 2.0);
}

void CenterMapAroundCoords(int16_t xpos, int16_t ypos)
{
    OrigX = xpos;
    OrigY = ypos;
    PointerX = ScrCenterX;
    PointerY = ScrCenterY;
}

// ScreenToMapX and ScreenToMapY (single precision, truncated) without the
// wrap to 16 bits.
static int32_t MapOffset(int32_t pixels)
{
    return static_cast<int32_t>(std::trunc(static_cast<float>(pixels) / Scale));
}

static int32_t ScreenToMapX32(int32_t x)
{
    return OrigX + MapOffset(x - ScrCenterX);
}

static int32_t ScreenToMapY32(int32_t y)
{
    return OrigY + MapOffset(ScrCenterY - y);
}

int32_t PointerMapX32()
{
    return ScreenToMapX32(PointerX);
}

int32_t PointerMapY32()
{
    return ScreenToMapY32(PointerY);
}

static int16_t ClampToMap(int32_t c)
{
    return static_cast<int16_t>(std::clamp(c, int32_t{-32768}, int32_t{32767}));
}

// At the map's edge the box is cut to the map's range, never wrapped round to
// the other side; a box wholly beyond the edge picks nothing.
static uint32_t PointerSearches = 0;

uint32_t PointerSearchCount()
{
    return PointerSearches;
}

int16_t ObjectUnderPointer(int16_t objtype)
{
    PointerSearches++;
    const int32_t x0 = ScreenToMapX32(PointerX - 4), x1 = ScreenToMapX32(PointerX + 4);
    const int32_t y0 = ScreenToMapY32(PointerY + 4), y1 = ScreenToMapY32(PointerY - 4);
    if (x1 < -32768 || x0 > 32767 || y1 < -32768 || y0 > 32767)
        return -1;
    return GetCurObject(objtype, ClampToMap(x0), ClampToMap(y0), ClampToMap(x1), ClampToMap(y1));
}

static Bool SectorAtCentre(int16_t sector)
{
    return GetCurObject(OBJTYPE_SECTOR, OrigX, OrigY, OrigX, OrigY) == sector;
}

// The first linedef, in increasing number, with a side in the sector; -1 if none.
static int16_t FirstLineDefOfSector(int16_t sector)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
    for (int16_t n = 0; n < NumLineDefs; n++) {
        const int16_t sd1 = LineDefs[n].sidedef1;
        const int16_t sd2 = LineDefs[n].sidedef2;
        if ((sd1 >= 0 && SideDefs[sd1].sector == sector) || (sd2 >= 0 && SideDefs[sd2].sector == sector))
            return n;
    }
    return -1;
}

// A sector whose mean position lies outside it (a ring around a hole): centre on
// a point about 7 map units inside it, next to its first linedef.
static void CentreInsideSector(int16_t sector, int16_t sx, int16_t sy)
{
    const int16_t ld = FirstLineDefOfSector(sector);
    if (ld < 0)
        return;
    int16_t lx = 0;
    int16_t ly = 0;
    GetObjectCoords(OBJTYPE_LINEDEF, ld, &lx, &ly);
    const int16_t dx = static_cast<int16_t>(sx - lx);
    const int16_t dy = static_cast<int16_t>(sy - ly);
    uint16_t d = static_cast<uint16_t>(ComputeDist(static_cast<int16_t>(std::abs(dx)),
                                                   static_cast<int16_t>(std::abs(dy))) / 7u);
    if (d <= 1)
        d = 2;
    CenterMapAroundCoords(Add16(lx, dx / d), Add16(ly, dy / d));
    while (Scale > MaxZoomScale && !SectorAtCentre(sector))
        Scale = static_cast<float>(Scale / 2.0);
}

void GoToObject(int16_t objtype, int16_t objnum)
{
    int16_t xpos = 0;
    int16_t ypos = 0;
    GetObjectCoords(objtype, objnum, &xpos, &ypos);
    CenterMapAroundCoords(xpos, ypos);
    const float oldscale = Scale;
    while (Scale < MaxZoomScale && ObjectUnderPointer(objtype) != objnum)
        ZoomIn();
    if (objtype == OBJTYPE_SECTOR && !SectorAtCentre(objnum)) {
        Scale = oldscale;
        CentreInsideSector(objnum, xpos, ypos);
    }
    if (UseMouse)
        SetMouseCoords(PointerX, PointerY);
}

// ---------------------------------------------------------------------------
// Help.

static void DrawHelpKeys(int16_t objtype, int16_t grid)
{
    DrawScreenText(147, 165, "Q     - Quit, saving changes");
    DrawScreenText(-1, -1, "Esc   - Exit without saving changes");
    DrawScreenText(-1, -1, "Tab   - Switch to the next editing mode");
    DrawScreenText(-1, -1, "Space - Change the move/scroll speed");
    DrawScreenText(-1, -1, "+/-   - Change the map scale (current: %d)", static_cast<int>(1.0 / Scale + 0.5));
    DrawScreenText(-1, -1, "G     - Change the grid scale (cur.: %d)", grid);
    DrawScreenText(-1, -1, "N, >  - Jump to the next object.");
    DrawScreenText(-1, -1, "P, <  - Jump to the previous object.");
    DrawScreenText(-1, -1, "J, #  - Jump to a specific object (enter #)");
    DrawScreenText(-1, -1, "M     - Mark/unmark current object (select)");
    if (objtype == OBJTYPE_THING || objtype == OBJTYPE_VERTEX)
        DrawScreenText(-1, -1, "D     - Toggle drag mode");
    else
        DrawScreenText(-1, -1, "C     - Clear all marks and redraw map");
    DrawScreenText(-1, -1, "Ins   - Insert a new object");
    DrawScreenText(-1, -1, "Del   - Delete the current object");
    DrawScreenText(-1, -1, "Enter - Edit the current/selected object(s)");
    DrawScreenText(-1, -1, "Ctrl+C/X/V - Copy, cut, paste objects");
    DrawScreenText(-1, -1, "F6    - Draw lines (Esc cancels)");
    DrawScreenText(-1, -1, "F9    - Shapes; insert, save prefabs");
}

static void DrawHelpButtons()
{
    DrawScreenText(147, 340, "Mouse buttons:");
    if (SwapButtons) {
        DrawScreenText(147, 355, "Left  - Edit the current/selected object(s)");
        DrawScreenText(-1, -1, "Middle- Mark/unmark the current object.");
    } else {
        DrawScreenText(147, 355, "Left  - Mark/unmark the current object");
        DrawScreenText(-1, -1, "Middle- Edit the current/selected object(s)");
    }
    DrawScreenText(-1, -1, "Right - Drag the current/selected object(s)");
}

// Under the line naming KRO.TXT, the folder it was found in; a folder too long
// for the panel keeps its end.
static void DrawHelpFileFolder()
{
    constexpr size_t Room = 40;  // characters after "in "
    const char* slash = strrchr(HelpFilePath, '/');
    if (slash == nullptr)
        return;
    const size_t length = static_cast<size_t>(slash - HelpFilePath);
    const char* shown = length > Room ? slash - (Room - 3) : HelpFilePath;
    DrawScreenText(147, 400, "in %s%.*s", length > Room ? "..." : "", static_cast<int>(slash - shown), shown);
}

void DisplayHelp(int16_t objtype, int16_t grid)
{
    HidePointerIfUsed();
    DrawScreenBox3D(137, 50, 501, 425);
    SetColor(LIGHTCYAN);
    DrawScreenText(237, 70, "KRO");
    const char* modename = GetEditModeName(objtype);
    DrawScreenText(static_cast<int16_t>(269 - 4 * static_cast<int16_t>(strlen(modename))), 82, "- %s Editor -",
                   modename);
    SetColor(BLACK);
    DrawScreenText(147, 110, "Use the mouse or the cursor keys to move");
    DrawScreenText(-1, -1, "around.  The map scrolls when the pointer");
    DrawScreenText(-1, -1, "reaches the edge of the screen.");
    DrawScreenText(147, 150, "Other useful keys are:");
    DrawHelpKeys(objtype, grid);
    DrawHelpButtons();
    DrawScreenText(147, 390, "Please read KRO.TXT for more information");
    DrawHelpFileFolder();
    SetColor(YELLOW);
    DrawScreenText(147, 410, "Press any key to return to the editor...");
    ReadKey();
    ShowPointerIfUsed();
}
