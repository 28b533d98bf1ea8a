// The editor's keys for the construction menus: F5 the preferences, F8 and Alt+I
// the miscellaneous operations on the selection (or the current object), F9 and
// Alt+O the standard shapes at the pointer, whose new linedefs become the selection.
#include "edit.h"
#include "editobj.h"
#include "gfx.h"
#include "keys.h"
#include "levels.h"
#include "mouse.h"
#include "objects.h"

static void StopDragAndBox(EditorState* st)
{
    st->DragObject = 0;
    st->StretchSelBox = 0;
}

// With nothing selected the current object stands in for the selection; what
// the operation leaves of that borrowed list is dropped, so that no renumbered
// object stays selected.
static void MiscKey(EditorState* st, int16_t x0, int16_t y0)
{
    const Bool borrowed = st->Selected == nullptr && st->CurObject >= 0;
    if (borrowed)
        SelectObject(&st->Selected, st->CurObject);
    MiscOperations(x0, y0, st->EditMode, &st->Selected);
    if (borrowed)
        ForgetSelection(&st->Selected);
    st->CurObject = -1;
    st->OldObject = -1;
    StopDragAndBox(st);
}

// The linedefs from number `first` on become the selection, in LineDefs mode.
static void SelectNewLineDefs(EditorState* st, int16_t first)
{
    ForgetSelection(&st->Selected);
    st->EditMode = OBJTYPE_LINEDEF;
    for (int16_t n = first; n < NumLineDefs; n++)
        SelectObject(&st->Selected, n);
    st->CurObject = static_cast<int16_t>(NumLineDefs - 1);
    st->OldObject = -1;
    StopDragAndBox(st);
}

static void StandardObjectKey(EditorState* st, int16_t x0, int16_t y0)
{
    if (RefusedOutsideMap(PointerMapX32(), PointerMapY32()))
        return;
    const int16_t before = NumLineDefs;
    InsertStandardObject(x0, y0, ScreenToMapX(PointerX), ScreenToMapY(PointerY));
    if (NumLineDefs > before)
        SelectNewLineDefs(st, before);
}

// Away from the menu bar before the menu opens there.
static void PointerOffMenuBar()
{
    if (PointerY >= 20)
        return;
    PointerX = ScrCenterX;
    PointerY = ScrCenterY;
    if (UseMouse)
        SetMouseCoords(PointerX, PointerY);
}

Bool ConstructionKey(EditorState* st)
{
    if (st->key == KEY_ALT_I) {
        MiscKey(st, 234, 19);
    } else if (st->key == KEY_ALT_O) {
        PointerOffMenuBar();
        StandardObjectKey(st, 282, 19);
    } else if (st->key == KEY_F5) {
        Preferences(-1, -1);
    } else if (st->key == KEY_F8) {
        MiscKey(st, -1, -1);
    } else if (st->key == KEY_F9) {
        StandardObjectKey(st, -1, -1);
    } else {
        return 0;
    }
    st->RedrawMap = 1;
    return 1;
}
