// The editor loop: one pass reads the mouse, picks the object under the pointer,
// redraws what changed and performs one key or button action from the binding
// table or the menu bar; then the map scrolls, one step per timer tick, while
// the pointer is at an edge.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "edit.h"
#include "editobj.h"
#include "gfx.h"
#include "keys.h"
#include "levels.h"
#include "memory.h"
#include "menus.h"
#include "mouse.h"
#include "objects.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/video.h"

int16_t MoveSpeed = 20;

static constexpr uint16_t SHIFT_EITHER = SHIFT_RIGHT | SHIFT_LEFT;
static constexpr int16_t MaxGrid = 256;
static constexpr int16_t MinGrid = 8;
// A wheel step away from the user zooms in as the grey + key does, one towards
// the user zooms out as the grey - key does.
static constexpr uint16_t WheelZoomIn = 0x4E2B;
static constexpr uint16_t WheelZoomOut = 0x4A2D;

static uint8_t ScanCode(const EditorState* st)
{
    return static_cast<uint8_t>(st->key >> 8);
}

static uint8_t CharByte(const EditorState* st)
{
    return static_cast<uint8_t>(st->key & 0xFF);
}

static Bool ShiftHeld(const EditorState* st)
{
    return (st->altkey & SHIFT_EITHER) != 0;
}

static Bool OwnPointerShown(const EditorState* st)
{
    return FakeCursor || st->ShowRulers;
}

// Draws the own pointer, or erases it when it is drawn (exclusive-or).
static void ToggleOwnPointer(const EditorState* st)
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

static int16_t BoxCornerX()
{
    return BoxCorner(PointerMapX32());
}

static int16_t BoxCornerY()
{
    return BoxCorner(PointerMapY32());
}

// A length in pixels as whole map units at the current scale, truncated.
static int16_t PixelsToMap(int32_t pixels)
{
    return static_cast<int16_t>(static_cast<int32_t>(std::trunc(static_cast<float>(pixels) / Scale)));
}

static void StopDragAndBox(EditorState* st)
{
    st->DragObject = 0;
    st->StretchSelBox = 0;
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
    switch (st->buttons) {
    case 1:
        st->key = SwapButtons ? CHAR_ENTER : 'M';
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

// ---------------------------------------------------------------------------
// Saving and quitting.

// Asks for the file and saves; true when the level was saved.
static Bool SaveIntoChosenFile(int16_t mission)
{
    char* name = GetWadFileName(mission);
    if (name == nullptr)
        return 0;
    const Bool saved = SaveLevelData(name);
    FreeMemory(name);
    return saved;
}

Bool BeepWhileBusy(const EditorState* st)
{
    if (!st->DragObject && !st->StretchSelBox)
        return 0;
    Beep();
    return 1;
}

static void QuitKey(EditorState* st)
{
    if (BeepWhileBusy(st))
        return;
    ForgetSelection(&st->Selected);
    if (!CheckStartingPos()) {
        st->RedrawMap = 1;
        return;
    }
    if (!MadeChanges || SaveIntoChosenFile(st->mission))
        st->Quit = 1;
    else
        st->RedrawMap = 1;
}

static void EscKey(EditorState* st)
{
    if (st->DragObject) {
        st->DragObject = 0;
        return;
    }
    if (st->StretchSelBox) {
        st->StretchSelBox = 0;
        return;
    }
    ForgetSelection(&st->Selected);
    if (!MadeChanges || Confirm(-1, -1, "You have unsaved changes.  Do you really want to quit?", nullptr))
        st->Quit = 1;
    else
        st->RedrawMap = 1;
}

static void SaveKey(EditorState* st)
{
    if (BeepWhileBusy(st))
        return;
    if (CheckStartingPos())
        SaveIntoChosenFile(st->mission);
    st->RedrawMap = 1;
}

// ---------------------------------------------------------------------------
// The view: zooming about the pointer, moving the pointer and the view.

// Moves the origin by the pointer's offset from the centre, in map units at the
// current scale: +1 before the scale changes and -1 after keeps the map point
// under the pointer.
static void ShiftOriginByPointer(int32_t sign)
{
    OrigX = static_cast<int16_t>(OrigX + sign * PixelsToMap(static_cast<int16_t>(PointerX - ScrCenterX)));
    OrigY = static_cast<int16_t>(OrigY + sign * PixelsToMap(static_cast<int16_t>(ScrCenterY - PointerY)));
}

// Zoom keys: one step in (1) or out (-1) of the ladder, or the fixed `scale`.
static void ZoomAboutPointer(EditorState* st, int32_t step, float scale)
{
    ShiftOriginByPointer(1);
    if (step > 0)
        ZoomIn();
    else if (step < 0)
        ZoomOut();
    else
        Scale = scale;
    ShiftOriginByPointer(-1);
    st->RedrawMap = 1;
}

static Bool ZoomKey(EditorState* st)
{
    const char c = st->keychar;
    if ((c == '+' || c == '=') && Scale < 4) {
        ZoomAboutPointer(st, 1, 0);
    } else if ((c == '-' || c == '_') && static_cast<double>(Scale) > 0.05) {
        ZoomAboutPointer(st, -1, 0);
    } else if (c >= '1' && c <= '9') {
        ZoomAboutPointer(st, 0, static_cast<float>(1.0 / (c - '0')));
    } else if (c == '0') {
        ZoomAboutPointer(st, 0, 0.1f);
    } else {
        return 0;
    }
    return 1;
}

static void MovePointerTo(int16_t x, int16_t y)
{
    PointerX = x;
    PointerY = y;
    if (UseMouse)
        SetMouseCoords(x, y);
}

static Bool PointerKey(EditorState* st)
{
    const uint8_t scan = ScanCode(st);
    const int16_t x = PointerX;
    const int16_t y = PointerY;
    if (scan == ScanOf(KEY_UP) && y - MoveSpeed >= 0)
        MovePointerTo(x, static_cast<int16_t>(y - MoveSpeed));
    else if (scan == ScanOf(KEY_DOWN) && y + MoveSpeed <= ScrMaxY)
        MovePointerTo(x, static_cast<int16_t>(y + MoveSpeed));
    else if (scan == ScanOf(KEY_LEFT) && x - MoveSpeed >= 0)
        MovePointerTo(static_cast<int16_t>(x - MoveSpeed), y);
    else if (scan == ScanOf(KEY_RIGHT) && x + MoveSpeed <= ScrMaxX)
        MovePointerTo(static_cast<int16_t>(x + MoveSpeed), y);
    else
        return 0;
    return 1;
}

// PgUp, PgDn, Home and End move the view half a screen while its centre is
// inside the level's bounds.
static Bool ViewKey(EditorState* st)
{
    const uint8_t scan = ScanCode(st);
    const int16_t halfheight = PixelsToMap(ScrCenterY);
    const int16_t halfwidth = PixelsToMap(ScrCenterX);
    if (scan == ScanOf(KEY_PGUP) && OrigY < MapMaxY)
        OrigY = static_cast<int16_t>(OrigY + halfheight);
    else if (scan == ScanOf(KEY_PGDN) && OrigY > MapMinY)
        OrigY = static_cast<int16_t>(OrigY - halfheight);
    else if (scan == ScanOf(KEY_HOME) && OrigX > MapMinX)
        OrigX = static_cast<int16_t>(OrigX - halfwidth);
    else if (scan == ScanOf(KEY_END) && OrigX < MapMaxX)
        OrigX = static_cast<int16_t>(OrigX + halfwidth);
    else
        return 0;
    st->RedrawMap = 1;
    return 1;
}

// ---------------------------------------------------------------------------
// Mode changes and the conversion of the selection.

static int16_t NextMode(int16_t mode)
{
    switch (mode) {
    case OBJTYPE_THING:
        return OBJTYPE_VERTEX;
    case OBJTYPE_VERTEX:
        return OBJTYPE_LINEDEF;
    case OBJTYPE_LINEDEF:
        return OBJTYPE_SECTOR;
    default:
        return OBJTYPE_THING;
    }
}

static int16_t PreviousMode(int16_t mode)
{
    switch (mode) {
    case OBJTYPE_THING:
        return OBJTYPE_SECTOR;
    case OBJTYPE_SECTOR:
        return OBJTYPE_LINEDEF;
    case OBJTYPE_LINEDEF:
        return OBJTYPE_VERTEX;
    default:
        return OBJTYPE_THING;
    }
}

// The mode a mode key chooses, or 0 for another key; `cycle` tells Tab and
// Shift+Tab from the letters.
static int16_t ModeOfKey(const EditorState* st, Bool* cycle)
{
    *cycle = 1;
    if (CharByte(st) == CHAR_TAB)
        return NextMode(st->EditMode);
    if (ScanCode(st) == ScanOf(KEY_SHIFT_TAB))
        return PreviousMode(st->EditMode);
    *cycle = 0;
    switch (st->keychar) {
    case 'T':
        return OBJTYPE_THING;
    case 'V':
        return OBJTYPE_VERTEX;
    case 'L':
        return OBJTYPE_LINEDEF;
    case 'S':
        return OBJTYPE_SECTOR;
    default:
        return 0;
    }
}

static Bool ModeKey(EditorState* st)
{
    Bool cycle = 0;
    const int16_t mode = ModeOfKey(st, &cycle);
    if (mode == 0)
        return 0;
    const int16_t previous = st->EditMode;
    st->EditMode = mode;
    if (cycle && st->Selected != nullptr) {
        SelPtr converted = ConvertSelection(previous, mode, st->Selected);
        ForgetSelection(&st->Selected);
        st->Selected = converted;
    } else {
        ForgetSelection(&st->Selected);
    }
    st->CurObject = (GetMaxObjectNum(mode) >= 0 && Select0 == 1) ? 0 : -1;
    st->OldObject = -1;
    StopDragAndBox(st);
    st->RedrawMap = 1;
    return 1;
}

// ---------------------------------------------------------------------------
// Grid, objects and marks.

static Bool GridKey(EditorState* st)
{
    if (st->keychar == 'G') {
        if (!ShiftHeld(st))
            st->GridScale = st->GridScale == 0 ? MaxGrid : st->GridScale > MinGrid ? st->GridScale / 2 : 0;
        else
            st->GridScale = st->GridScale == 0 ? MinGrid : st->GridScale < MaxGrid ? st->GridScale * 2 : 0;
    } else if (st->keychar == 'H') {
        if (ShiftHeld(st))
            st->GridScale = 0;
        else
            st->GridShown = !st->GridShown;
    } else {
        return 0;
    }
    st->RedrawMap = 1;
    return 1;
}

static Bool NextPreviousKey(EditorState* st)
{
    const int16_t max = GetMaxObjectNum(st->EditMode);
    const char c = st->keychar;
    if (c == 'N' || c == '>')
        st->CurObject = st->CurObject < max ? st->CurObject + 1 : (max >= 0 ? 0 : -1);
    else if (c == 'P' || c == '<')
        st->CurObject = st->CurObject > 0 ? st->CurObject - 1 : max;
    else
        return 0;
    st->RedrawMap = 1;
    return 1;
}

// Closes the box: its objects become the selection, or are added to it.
static void CloseSelectionBox(EditorState* st)
{
    st->StretchSelBox = 0;
    st->RedrawMap = 1;
    SelPtr kept = nullptr;
    if (AdditiveSelBox)
        kept = st->Selected;
    else
        ForgetSelection(&st->Selected);
    st->Selected = SelectObjectsInBox(st->EditMode, st->SelBoxX, st->SelBoxY, BoxCornerX(), BoxCornerY());
    for (SelPtr cur = kept; cur != nullptr; cur = cur->next) {
        if (!IsSelected(st->Selected, cur->objnum))
            SelectObject(&st->Selected, cur->objnum);
    }
    ForgetSelection(&kept);
    if (st->Selected != nullptr) {
        st->CurObject = st->Selected->objnum;
        PlaySound(440, 10);
    } else {
        st->CurObject = -1;
    }
}

static void ToggleMark(EditorState* st)
{
    if (IsSelected(st->Selected, st->CurObject))
        UnSelectObject(&st->Selected, st->CurObject);
    else
        SelectObject(&st->Selected, st->CurObject);
    HidePointerIfUsed();
    HighlightObject(st->EditMode, st->CurObject, GREEN);
    ShowPointerIfUsed();
    if (st->Selected != nullptr)
        PlaySound(440, 10);
    st->DragObject = 0;
}

static Bool MarkKey(EditorState* st)
{
    if (st->keychar != 'M')
        return 0;
    if (st->StretchSelBox) {
        CloseSelectionBox(st);
    } else if (ShiftHeld(st)) {
        st->SelBoxX = BoxCornerX();
        st->SelBoxY = BoxCornerY();
        st->StretchSelBox = 1;
        st->DragObject = 0;
    } else if (st->CurObject >= 0) {
        ToggleMark(st);
    } else {
        return 0;
    }
    return 1;
}

// J and #: jump to an object by number. Enter: the property menus of the
// selection, or of the current object alone while nothing is selected.
static Bool ObjectKey(EditorState* st)
{
    if (st->keychar == 'J' || st->keychar == '#') {
        const int16_t n = InputObjectNumber(-1, -1, st->EditMode, st->CurObject);
        if (n >= 0) {
            st->CurObject = n;
            GoToObject(st->EditMode, n);
        }
    } else if (CharByte(st) == CHAR_ENTER && (st->Selected != nullptr || st->CurObject >= 0)) {
        const Bool borrowed = st->Selected == nullptr;
        if (borrowed)
            SelectObject(&st->Selected, st->CurObject);
        EditObjectsInfo(0, 30, st->EditMode, st->Selected);
        if (borrowed)
            UnSelectObject(&st->Selected, st->CurObject);
        StopDragAndBox(st);
    } else {
        return 0;
    }
    st->RedrawMap = 1;
    return 1;
}

// ---------------------------------------------------------------------------
// The binding table, tested in order; the first match acts.

static Bool SimpleKey(EditorState* st)
{
    switch (st->keychar) {
    case 'I':
        InfoShown = !InfoShown;
        st->RedrawMap = 1;
        return 1;
    case ' ':
        MoveSpeed = MoveSpeed == 1 ? 20 : 1;
        return 1;
    case 'R':
        st->ShowRulers = !st->ShowRulers;
        return 1;
    case 'C':
        ForgetSelection(&st->Selected);
        StopDragAndBox(st);
        st->RedrawMap = 1;
        return 1;
    default:
        return 0;
    }
}

// After a check has deleted objects of the edit mode the old numbers name other
// objects or none: the selection is forgotten and no object is current.
static void ForgetNumbersIfCountChanged(EditorState* st, int16_t oldmax)
{
    if (GetMaxObjectNum(st->EditMode) == oldmax)
        return;
    ForgetSelection(&st->Selected);
    st->CurObject = -1;
    st->OldObject = -1;
}

static void CheckKey(EditorState* st)
{
    const int16_t oldmax = GetMaxObjectNum(st->EditMode);
    CheckLevel(-1, -1);
    ForgetNumbersIfCountChanged(st, oldmax);
    st->RedrawMap = 1;
}

static Bool FunctionKey(EditorState* st)
{
    if (st->keychar == 'Q') {
        QuitKey(st);
    } else if (CharByte(st) == CHAR_ESC) {
        EscKey(st);
    } else if (ScanCode(st) == ScanOf(KEY_F1)) {
        DisplayHelp(st->EditMode, st->GridScale);
        st->RedrawMap = 1;
    } else if (ScanCode(st) == ScanOf(KEY_F2)) {
        SaveKey(st);
    } else if (ScanCode(st) == ScanOf(KEY_F12) || ScanCode(st) == ScanOf(KEY_SHIFT_F12)) {
        if (!BeepWhileBusy(st))
            PlayLevel(st, ShiftHeld(st) || ScanCode(st) == ScanOf(KEY_SHIFT_F12));
    } else if (ScanCode(st) == ScanOf(KEY_F10)) {
        CheckKey(st);
    } else if (ScanCode(st) == ScanOf(KEY_F4)) {
        FindAndChange(st);
    } else if (ScanCode(st) == ScanOf(KEY_SHIFT_F4)) {
        RepeatLastFind(st);
    } else if (st->key == KEY_CTRL_P) {
        PrintMap(st);
    } else {
        return 0;
    }
    return 1;
}

// Keys that only move the pointer or the view, or change the marks: they never
// change the level, so no undo step is looked for after them.
static Bool ViewOnlyKey(EditorState* st)
{
    return SimpleKey(st) || ZoomKey(st) || PointerKey(st) || ViewKey(st) || ModeKey(st) || GridKey(st) ||
           NextPreviousKey(st) || MarkKey(st);
}

// After an undo or redo the current object stays in range, and a selection
// naming an object that is gone is forgotten.
static void KeepNumbersInRange(EditorState* st)
{
    const int16_t max = GetMaxObjectNum(st->EditMode);
    for (SelPtr cur = st->Selected; cur != nullptr; cur = cur->next)
        if (cur->objnum > max) {
            ForgetSelection(&st->Selected);
            break;
        }
    if (st->CurObject > max)
        st->CurObject = max;
    st->OldObject = -1;
}

// Ctrl+Z and Ctrl+Y; they beep when there is nothing to take back or redo, or
// while a drag or a selection box is under way. A change not yet recorded
// becomes a step first, so that a step is never taken back over it.
static Bool UndoKey(EditorState* st)
{
    if (st->key != KEY_CTRL_Z && st->key != KEY_CTRL_Y)
        return 0;
    const Bool busy = st->DragObject || st->StretchSelBox;
    if (!busy)
        UndoCheckpoint();
    if (busy || !(st->key == KEY_CTRL_Z ? UndoLevelChange() : RedoLevelChange())) {
        Beep();
        return 1;
    }
    KeepNumbersInRange(st);
    st->RedrawMap = 1;
    return 1;
}

// Every key of the binding table is bound; any other key beeps. The groups bind
// different keys, so only the order within a group matters. True when the key
// may have changed the level.
static Bool KeyAction(EditorState* st)
{
    if (ViewOnlyKey(st) || UndoKey(st))
        return 0;
    if (FunctionKey(st) || EditingKey(st) || ObjectKey(st) || ConstructionKey(st))
        return 1;
    if (st->key != 0)
        Beep();
    return 0;
}

// True when the key, or the menu it opened, may have changed the level.
static Bool HandleKey(EditorState* st)
{
    Bool menu = 0;
    if (st->altkey & SHIFT_ALT) {
        const int16_t oldmax = GetMaxObjectNum(st->EditMode);
        st->key = MenuBarChoice(st->key, st->EditMode);
        ForgetNumbersIfCountChanged(st, oldmax);
        st->RedrawMap = 1;
        menu = 1;
    }
    if (st->key == KEY_NOTHING_BEHIND) {
        NotImplemented();
        st->key = 0;
        st->RedrawMap = 1;
    }
    const uint8_t c = CharByte(st);
    st->keychar = (c >= 0x20 && c <= 0x7E) ? static_cast<char>(toupper(c)) : 0;
    const Bool wasbusy = st->DragObject || st->StretchSelBox;
    ToggleOwnPointer(st);
    const Bool changing = KeyAction(st);
    ToggleOwnPointer(st);
    const Bool busy = st->DragObject || st->StretchSelBox;
    return menu || changing || busy != wasbusy;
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
    RedrawScreen(st);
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
    ForgetUndoHistory();
    HidePointerIfUsed();
}
