// The editor's keys for the construction menus: F5 the preferences, F8 and Alt+I
// the miscellaneous operations on the selection (or the current object), F9 and
// Alt+O the standard shapes at the pointer, whose new linedefs become the selection,
// and the prefabs.
#include "edit.h"
#include "editobj.h"
#include "gfx.h"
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
static void MiscOperationsAt(EditorState* st, int16_t x0, int16_t y0)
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

static void StandardObjectAt(EditorState* st, int16_t x0, int16_t y0)
{
    if (RefusedOutsideMap(PointerMapX32(), PointerMapY32()))
        return;
    const int16_t before = NumLineDefs;
    const StandardChoice choice = InsertStandardObject(x0, y0, ScreenToMapX(PointerX), ScreenToMapY(PointerY));
    if (choice == STANDARD_INSERT_PREFAB)
        InsertPrefab(st);
    else if (choice == STANDARD_SAVE_PREFAB)
        SavePrefab(st);
    else if (NumLineDefs > before)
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

void PreferencesKey(EditorState* st)
{
    Preferences(-1, -1);
    st->RedrawMap = 1;
}

void MiscKey(EditorState* st)
{
    MiscOperationsAt(st, -1, -1);
    st->RedrawMap = 1;
}

// The menu opens under Misc on the menu bar.
void MiscMenuBarKey(EditorState* st)
{
    MiscOperationsAt(st, 234, 19);
    st->RedrawMap = 1;
}

void StandardObjectKey(EditorState* st)
{
    StandardObjectAt(st, -1, -1);
    st->RedrawMap = 1;
}

// The menu opens under Objects on the menu bar.
void ObjectsMenuBarKey(EditorState* st)
{
    PointerOffMenuBar();
    StandardObjectAt(st, 282, 19);
    st->RedrawMap = 1;
}
