// The drawing tool of F6: clicked points become linedefs and sectors. While the
// points are placed the level is left alone; the drawn lines and a rubber band
// to the pointer are drawn over the map, with the band's length and angle in
// the status bar. Ending the drawing makes it in one go (DrawLineDefs).
#include <algorithm>
#include <cmath>

#include "edit.h"
#include "gfx.h"
#include "keys.h"
#include "levels.h"
#include "mouse.h"
#include "objects.h"
#include "platform/input.h"
#include "platform/video.h"
#include "swapmem.h"

static constexpr int16_t BandColour = YELLOW;
static constexpr int16_t DrawnColour = LIGHTGREEN;

void StartDrawingKey(EditorState* st)
{
    st->Drawing = 1;
    st->DrawCount = 0;
    st->BandShown = 0;
    st->RedrawMap = 1;
}

// The point of linedef l nearest to (x, y), rounded to the grid of 1.
static DrawnPoint NearestPointOnLineDef(int16_t l, int32_t x, int32_t y)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    const Vertex a = Vertexes[LineDefs[l].start], b = Vertexes[LineDefs[l].end];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return {static_cast<int32_t>(std::lround(a.x + t * dx)), static_cast<int32_t>(std::lround(a.y + t * dy))};
}

// Whether the point lies in the square of 4 pixels on each side of the
// pointer, where the pointer picks objects.
static Bool NearPointer(DrawnPoint p)
{
    const int32_t dx = MapToScreenX(static_cast<int16_t>(p.x)) - PointerX;
    const int32_t dy = MapToScreenY(static_cast<int16_t>(p.y)) - PointerY;
    return dx >= -4 && dx <= 4 && dy >= -4 && dy <= 4;
}

DrawnPoint DrawingPointAtPointer(const EditorState* st)
{
    const int32_t x = PointerMapX32(), y = PointerMapY32();
    for (int16_t k = 0; k < st->DrawCount; k++)
        if (NearPointer(st->DrawPoints[k]))
            return st->DrawPoints[k];  // a point of the drawing itself, the first one to close the shape
    const int16_t v = ObjectUnderPointer(OBJTYPE_VERTEX);
    if (v >= 0) {
        ObjectsNeeded(OBJTYPE_VERTEX, 0);
        return {Vertexes[v].x, Vertexes[v].y};
    }
    const int16_t l = ObjectUnderPointer(OBJTYPE_LINEDEF);
    if (l >= 0)
        return NearestPointOnLineDef(l, x, y);
    return {SnapToGrid(x, st->GridScale), SnapToGrid(y, st->GridScale)};
}

static Bool SamePoint(DrawnPoint a, DrawnPoint b)
{
    return a.x == b.x && a.y == b.y;
}

static void EndDrawing(EditorState* st)
{
    st->Drawing = 0;
    st->DrawCount = 0;
    st->BandShown = 0;
    st->RedrawMap = 1;
}

// The drawing is made; the old numbers may name other objects now.
static void MakeDrawing(EditorState* st, Bool closed, Bool* changed)
{
    *changed = DrawLineDefs(st->DrawPoints, st->DrawCount, closed);
    if (*changed) {
        ForgetSelection(&st->Selected);
        st->CurObject = -1;
        st->OldObject = -1;
    }
    EndDrawing(st);
}

// A click or Ins: the first point again closes the shape; the last point
// again, or a point past the drawing's room, beeps.
static void AddPoint(EditorState* st, Bool* changed)
{
    const DrawnPoint p = DrawingPointAtPointer(st);
    if (RefusedOutsideMap(p.x, p.y))
        return;
    if (st->DrawCount >= 3 && SamePoint(p, st->DrawPoints[0])) {
        MakeDrawing(st, 1, changed);
        return;
    }
    if ((st->DrawCount > 0 && SamePoint(p, st->DrawPoints[st->DrawCount - 1])) || st->DrawCount >= MaxDrawnPoints ||
        (st->DrawCount > 0 && SamePoint(p, st->DrawPoints[0]))) {
        Beep();
        return;
    }
    st->DrawPoints[st->DrawCount++] = p;
    st->RedrawMap = 1;
}

static void TakeBackPoint(EditorState* st)
{
    if (st->DrawCount == 0) {
        Beep();
        return;
    }
    st->DrawCount--;
    st->RedrawMap = 1;
}

// Enter or the right button: an open path of two points or more is made; with
// fewer the drawing just ends.
static void EndOpenPath(EditorState* st, Bool* changed)
{
    if (st->DrawCount >= 2)
        MakeDrawing(st, 0, changed);
    else
        EndDrawing(st);
}

Bool DrawingKey(EditorState* st, Bool* changed)
{
    *changed = 0;
    if ((st->altkey & SHIFT_ALT) != 0) {
        Beep();  // no menu while drawing
        return 1;
    }
    const uint8_t c = static_cast<uint8_t>(st->key & 0xFF);
    if (st->key == KEY_INS)
        AddPoint(st, changed);
    else if (c == CHAR_BACKSPACE)
        TakeBackPoint(st);
    else if (c == CHAR_ESC)
        EndDrawing(st);
    else if (c == CHAR_ENTER)
        EndOpenPath(st, changed);
    else {
        const KeyBinding* b = BindingOfKey(st);
        if (b != nullptr && (b->flags & KeyViewOnly) != 0)
            return 0;
        Beep();
    }
    return 1;
}

// ---------------------------------------------------------------------------
// On the screen.

static int16_t Clamp16(int32_t c)
{
    return static_cast<int16_t>(c < -32768 ? -32768 : c > 32767 ? 32767 : c);
}

static void DrawBand(const EditorState* st)
{
    SetWriteMode(WRITE_XOR);
    SetColor(BandColour);
    DrawMapLine(Clamp16(st->BandFrom.x), Clamp16(st->BandFrom.y), Clamp16(st->BandTo.x), Clamp16(st->BandTo.y));
    SetWriteMode(WRITE_COPY);
}

static void DrawPlacedLines(const EditorState* st)
{
    SetColor(DrawnColour);
    for (int16_t k = 1; k < st->DrawCount; k++) {
        const DrawnPoint a = st->DrawPoints[k - 1], b = st->DrawPoints[k];
        DrawMapLine(Clamp16(a.x), Clamp16(a.y), Clamp16(b.x), Clamp16(b.y));
    }
    for (int16_t k = 0; k < st->DrawCount; k++)
        DrawMapCircle(Clamp16(st->DrawPoints[k].x), Clamp16(st->DrawPoints[k].y), std::max<int16_t>(PixelsToMap(3), 1));
}

// The band's length in whole map units and its angle in whole degrees (0 east,
// 90 north), in place of the status bar's free memory figure.
static void ShowBandFigures(const EditorState* st)
{
    if (!InfoShown)
        return;
    const double dx = st->BandTo.x - st->BandFrom.x, dy = st->BandTo.y - st->BandFrom.y;
    const auto length = static_cast<long>(std::lround(std::hypot(dx, dy)));
    long angle = std::lround(std::atan2(dy, dx) * 180.0 / M_PI);
    if (angle < 0)
        angle += 360;
    const auto x = static_cast<int16_t>(st->EditMode == OBJTYPE_LINEDEF ? ScrCenterX - 10 : ScrCenterX - 50);
    const auto y = static_cast<int16_t>(ScrMaxY - 8);
    SetColor(LIGHTGRAY);
    DrawScreenBox(x, y, static_cast<int16_t>(ScrMaxX - 178), static_cast<int16_t>(y + 7));
    SetColor(BLACK);
    DrawScreenText(x, y, "%ld units at %ld\xF8", length, angle);
}

void ShowDrawing(EditorState* st, Bool mapdrawn)
{
    if (!st->Drawing)
        return;
    if (mapdrawn)
        st->BandShown = 0;
    const Bool moved = PointerX != st->BandPointerX || PointerY != st->BandPointerY;
    if (!mapdrawn && st->BandShown && !moved)
        return;  // the band is where it was: the level is not searched again
    st->BandPointerX = PointerX;
    st->BandPointerY = PointerY;
    const DrawnPoint to = st->DrawCount > 0 ? DrawingPointAtPointer(st) : DrawnPoint{};
    if (!mapdrawn && st->BandShown && SamePoint(to, st->BandTo))
        return;
    HidePointerIfUsed();
    if (mapdrawn)
        DrawPlacedLines(st);
    if (st->BandShown)
        DrawBand(st);  // erased
    st->BandShown = 0;
    if (st->DrawCount > 0) {
        st->BandFrom = st->DrawPoints[st->DrawCount - 1];
        st->BandTo = to;
        DrawBand(st);
        st->BandShown = 1;
        ShowBandFigures(st);
    }
    ShowPointerIfUsed();
}
