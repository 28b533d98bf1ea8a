// The editor loop: one pass reads the mouse, picks the object under the pointer,
// redraws what changed and hands one key or button action to the key bindings
// (edit_keys.cpp); then the map scrolls, one step per timer tick, while the
// pointer is at an edge.
#include <algorithm>
#include <cmath>

#include "edit.h"
#include "editobj.h"
#include "gfx.h"
#include "keys.h"
#include "levels.h"
#include "mouse.h"
#include "objects.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/video.h"

int16_t MoveSpeed = 20;

static constexpr uint16_t SHIFT_EITHER = SHIFT_RIGHT | SHIFT_LEFT;
// A wheel step away from the user zooms in as the grey + key does, one towards
// the user zooms out as the grey - key does.
static constexpr uint16_t WheelZoomIn = 0x4E2B;
static constexpr uint16_t WheelZoomOut = 0x4A2D;

static Bool OwnPointerShown(const EditorState* st)
{
    return FakeCursor || st->ShowRulers;
}

// Draws the own pointer, or erases it when it is drawn (exclusive-or).
void ToggleOwnPointer(const EditorState* st)
{
    if (!OwnPointerShown(st))
        return;
    HidePointerIfUsed();
    DrawPointer(st->ShowRulers);
    ShowPointerIfUsed();
}

static int16_t PointerMapX()
{
    return ScreenToMapX(PointerX);
}

static int16_t PointerMapY()
{
    return ScreenToMapY(PointerY);
}

// A corner of the selection box at the pointer: past the map's edge it stays
// at the edge instead of wrapping round to the other side of the map.
static int16_t BoxCorner(int32_t c)
{
    return static_cast<int16_t>(std::clamp(c, int32_t{-32768}, int32_t{32767}));
}

int16_t BoxCornerX()
{
    return BoxCorner(PointerMapX32());
}

int16_t BoxCornerY()
{
    return BoxCorner(PointerMapY32());
}

// A length in pixels as whole map units at the current scale, truncated.
int16_t PixelsToMap(int32_t pixels)
{
    return static_cast<int16_t>(static_cast<int32_t>(std::trunc(static_cast<float>(pixels) / Scale)));
}

// ---------------------------------------------------------------------------
// Start.

void StartEditor(EditorState* st, int16_t mission)
{
    *st = EditorState{};
    st->mission = mission;
    st->EditMode = OBJTYPE_THING;
    st->CurObject = -1;
    st->OldObject = -1;
    st->RedrawMap = 1;
    st->GridShown = 1;
    MadeChanges = 0;
    MadeMapChanges = 0;
    StartUndoHistory();
    ResetLastFind();
    ResetDragReference();
    ResetAutosave();
    if (InitialScale < 1)
        InitialScale = 1;
    if (InitialScale > 20)
        InitialScale = 20;
    Scale = static_cast<float>(1.0 / InitialScale);
    st->ScrollTick = ClockTicks();
    CenterMapAroundCoords(static_cast<int16_t>((MapMinX + MapMaxX) / 2),
                          static_cast<int16_t>((MapMinY + MapMaxY) / 2));
    if (UseMouse) {
        ResetMouseLimits();
        SetMouseCoords(PointerX, PointerY);
        ShowMousePointer();
    } else {
        FakeCursor = 1;
    }
}

// ---------------------------------------------------------------------------
// The mouse buttons and the wheel as keys.

// Only the left button, held on the menu bar.
static Bool HeldOnMenuBar(const EditorState* st)
{
    return st->buttons == 1 && PointerY < 17;
}

static void TranslateButtons(EditorState* st)
{
    if (HeldOnMenuBar(st)) {
        st->altkey = SHIFT_ALT;
        st->key = MenuBarKey(PointerX);
        if (st->key == 0)
            Beep();
        return;
    }
    if (LastMouseWheel != 0) {
        st->key = LastMouseWheel > 0 ? WheelZoomIn : WheelZoomOut;
        st->altkey = 0;
        return;
    }
    if (st->buttons == st->oldbuttons)
        return;
    if (st->Drawing) {
        // A left click adds a point, the right button ends an open path.
        if (st->buttons == 1)
            st->key = KEY_INS;
        else if (st->buttons == 2)
            st->key = CHAR_ENTER;
        st->altkey = LastMouseShift;
        return;
    }
    switch (st->buttons) {
    case 1:
        // A click during a drag drops the dragged objects.
        st->key = st->DragObject ? 'D' : SwapButtons ? CHAR_ENTER : 'M';
        break;
    case 2:
        if (!st->DragObject)
            st->key = 'D';
        break;
    case 3:
    case 4:
        st->key = SwapButtons ? 'M' : CHAR_ENTER;
        break;
    default:
        if (st->StretchSelBox)
            st->key = 'M';
        if (st->DragObject)
            st->key = 'D';
        break;
    }
    st->altkey = LastMouseShift;  // as held at the change, not at this pass
}

// The own pointer is drawn again only where the pointer moved: a pass without
// input draws nothing.
static void ReadMouse(EditorState* st)
{
    int16_t x = 0, y = 0;
    GetMouseCoords(&x, &y, &st->buttons);
    if (x != PointerX || y != PointerY) {
        ToggleOwnPointer(st);
        PointerX = x;
        PointerY = y;
        ToggleOwnPointer(st);
    }
    TranslateButtons(st);
    st->oldbuttons = st->buttons;
}

// ---------------------------------------------------------------------------
// Drawing in a pass.

static void DrawSelectionBox(const EditorState* st)
{
    const int16_t x = BoxCornerX();
    const int16_t y = BoxCornerY();
    SetWriteMode(WRITE_XOR);
    SetColor(CYAN);
    DrawMapLine(st->SelBoxX, st->SelBoxY, st->SelBoxX, y);
    DrawMapLine(st->SelBoxX, y, x, y);
    DrawMapLine(x, y, x, st->SelBoxY);
    DrawMapLine(x, st->SelBoxY, st->SelBoxX, st->SelBoxY);
    SetWriteMode(WRITE_COPY);
}

// The rubber band shows for 50 ms, then is erased again.
static void FlashSelectionBox(const EditorState* st)
{
    HidePointerIfUsed();
    DrawSelectionBox(st);
    PresentScreen();
    SleepMs(50);
    DrawSelectionBox(st);
    ShowPointerIfUsed();
}

// Whether the last search under the pointer still holds: it was made in this
// edit mode and view, and no key, button or redraw came since.
static Bool PickStillHolds(const EditorState* st)
{
    return st->PickHolds && st->PickMode == st->EditMode && st->PickScale == Scale && st->PickOrigX == OrigX &&
           st->PickOrigY == OrigY;
}

// The current object follows the pointer, unless Shift is held. On nothing, the
// pointer keeps the current object while it stays where it is (an object that
// N, P or a selection box chose); once it moves there is none, unless select0
// keeps the last one wherever the pointer goes. While the pointer rests and
// nothing happens the level is not searched again: it would find the same.
static void PickCurrentObject(EditorState* st)
{
    st->OldObject = st->CurObject;
    const int16_t x = PointerMapX();
    const int16_t y = PointerMapY();
    const Bool moved = x != st->PickX || y != st->PickY;
    st->PickX = x;
    st->PickY = y;
    if ((ShiftState() & SHIFT_EITHER) != 0) {
        st->PickHolds = 0;
        return;
    }
    if (!moved && PickStillHolds(st))
        return;
    st->CurObject = ObjectUnderPointer(st->EditMode);
    if (st->CurObject == -1 && (Select0 || !moved))
        st->CurObject = st->OldObject;
    st->PickHolds = 1;
    st->PickMode = st->EditMode;
    st->PickScale = Scale;
    st->PickOrigX = OrigX;
    st->PickOrigY = OrigY;
}

static void UpdateHighlight(EditorState* st, Bool mapdrawn)
{
    st->RedrawObj = 0;
    if (!mapdrawn && st->OldObject >= 0)
        HighlightObject(st->EditMode, st->OldObject, YELLOW);
    if (st->CurObject != st->OldObject) {
        PlaySound(50, 10);
        st->OldObject = st->CurObject;
    }
    if (st->CurObject >= 0)
        HighlightObject(st->EditMode, st->CurObject, YELLOW);
    if (KeyWaiting())
        st->RedrawObj = 1;
    else
        DisplayObjectInfo(st->EditMode, st->CurObject);
}

static void ShowPointerPosition(EditorState* st)
{
    SetColor(LIGHTGRAY);
    DrawScreenBox(ScrMaxX - 170, 4, ScrMaxX - 50, 12);
    SetColor(BLUE);
    DrawScreenText(ScrMaxX - 170, 4, "%d, %d", PointerMapX(), PointerMapY());
    st->OldPointerX = PointerX;
    st->OldPointerY = PointerY;
}

static void RedrawScreen(EditorState* st)
{
    const Bool mapdrawn = st->RedrawMap;
    const Bool moved = PointerX != st->OldPointerX || PointerY != st->OldPointerY;
    const Bool objchanged = st->CurObject != st->OldObject || st->RedrawObj;
    if (!mapdrawn && !moved && !objchanged)
        return;
    HidePointerIfUsed();
    if (mapdrawn) {
        DrawMap(st->EditMode, st->GridScale, st->GridShown);
        HighlightSelection(st->EditMode, st->Selected);
    }
    if (mapdrawn || objchanged)
        UpdateHighlight(st, mapdrawn);
    if (mapdrawn)
        ToggleOwnPointer(st);
    if (mapdrawn || moved)
        ShowPointerPosition(st);
    ShowPointerIfUsed();
}

// A whole drag or selection box is one step: the level is looked at when it ends.
static void RecordUndoStep(EditorState* st)
{
    if (st->DragObject || st->StretchSelBox || st->Quit)
        return;
    if (UndoCheckpoint())
        st->RedrawMap = 1;
}

// ---------------------------------------------------------------------------
// Edge scrolling.

// Without a mouse the own pointer is pushed back from the edge it reached.
static void PushPointerBack(const EditorState* st, int16_t dx, int16_t dy)
{
    if (UseMouse)
        return;
    ToggleOwnPointer(st);
    PointerX = static_cast<int16_t>(PointerX + dx);
    PointerY = static_cast<int16_t>(PointerY + dy);
    ToggleOwnPointer(st);
}

static void EdgeScrollStep(EditorState* st)
{
    const int16_t top = UseMouse ? 2 : 20;
    const int16_t margin = UseMouse ? 8 : 20;
    const int16_t step = PixelsToMap(MoveSpeed * 2);
    if (PointerY <= top) {
        PushPointerBack(st, 0, MoveSpeed);
        if (OrigY < MapMaxY) {
            OrigY = static_cast<int16_t>(OrigY + step);
            st->RedrawMap = 1;
        }
    }
    if (PointerY >= ScrMaxY - margin) {
        PushPointerBack(st, 0, static_cast<int16_t>(-MoveSpeed));
        if (OrigY > MapMinY) {
            OrigY = static_cast<int16_t>(OrigY - step);
            st->RedrawMap = 1;
        }
    }
    if (PointerX <= margin) {
        PushPointerBack(st, MoveSpeed, 0);
        if (OrigX > MapMinX) {
            OrigX = static_cast<int16_t>(OrigX - step);
            st->RedrawMap = 1;
        }
    }
    if (PointerX >= ScrMaxX - margin) {
        PushPointerBack(st, static_cast<int16_t>(-MoveSpeed), 0);
        if (OrigX < MapMaxX) {
            OrigX = static_cast<int16_t>(OrigX + step);
            st->RedrawMap = 1;
        }
    }
}

// ---------------------------------------------------------------------------
// The pass and the loop.

// One step of edge scrolling per tick of the timer, whatever the number of
// passes; never while the pointer is outside the window.
static void EdgeScroll(EditorState* st)
{
    const uint32_t now = ClockTicks();
    if (now == st->ScrollTick || (UseMouse && !MouseOnScreen()))
        return;
    const int16_t x = PointerX, y = PointerY, origx = OrigX, origy = OrigY;
    EdgeScrollStep(st);
    if (PointerX != x || PointerY != y || OrigX != origx || OrigY != origy)
        st->ScrollTick = now;
}

void EditorPass(EditorState* st)
{
    st->key = 0;
    st->altkey = 0;
    if (UseMouse)
        ReadMouse(st);
    const Bool dragging = st->DragObject;
    if (st->DragObject || st->StretchSelBox)
        st->PickHolds = 0;
    if (st->DragObject)
        DragStep(st);
    else if (st->StretchSelBox)
        FlashSelectionBox(st);
    else if (!st->RedrawObj)
        PickCurrentObject(st);
    if (dragging && !st->DragObject)
        RecordUndoStep(st);  // a refused move ended the drag, after its clean-up
    const Bool mapdrawn = st->RedrawMap;
    RedrawScreen(st);
    ShowDrawing(st, mapdrawn);
    st->RedrawMap = 0;
    // The keyboard is read in every pass: a key typed while the button is held
    // on the menu bar is taken instead of the bar's key, which would otherwise
    // come again in every pass.
    if ((st->key == 0 || HeldOnMenuBar(st)) && KeyWaiting()) {
        st->key = ReadKey();
        st->altkey = KeyShiftState();
    }
    if (st->key != 0) {
        st->PickHolds = 0;  // the key may have changed what lies under the pointer
        if (HandleKey(st))
            RecordUndoStep(st);
    }
    if (!st->Quit && (ShiftState() & SHIFT_SCROLL_LOCK) == 0)
        EdgeScroll(st);
    AutosaveBetweenPasses(st);
    if (st->RedrawMap)
        st->PickHolds = 0;
}

void EditorLoop(int16_t mission)
{
    EditorState st;
    StartEditor(&st, mission);
    while (!st.Quit)
        EditorPass(&st);
    ForgetSelection(&st.Selected);
    ForgetSelection(&st.DragAlong);
    ForgetUndoHistory();
    HidePointerIfUsed();
}
