// The editor's keys: the binding table that maps each key to its action, with
// the flags that say whether the key may change the level and whether it waits
// for the end of a drag or a selection box, the actions of the keys that the
// loop handles itself (the view, modes, grid, marks, undo, saving and quitting),
// and the dispatch of one key through the menu bar and the table.
#include <cctype>
#include <cstring>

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
#include "preview.h"

static constexpr uint16_t SHIFT_EITHER = SHIFT_RIGHT | SHIFT_LEFT;
static constexpr int16_t MaxGrid = 256;
static constexpr int16_t MinGrid = 8;

static void StopDragAndBox(EditorState* st)
{
    st->DragObject = 0;
    st->StretchSelBox = 0;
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

static void QuitKey(EditorState* st)
{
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
    if (CheckStartingPos())
        SaveIntoChosenFile(st->mission);
    st->RedrawMap = 1;
}

static void PlayFromStartKey(EditorState* st)
{
    PlayLevel(st, 0);
}

static void PlayFromPointerKey(EditorState* st)
{
    PlayLevel(st, 1);
}

static void PreviewAtPointerKey(EditorState* st)
{
    PreviewKey(st, false);
}

static void PreviewAtStartKey(EditorState* st)
{
    PreviewKey(st, true);
}

static void HelpKey(EditorState* st)
{
    DisplayHelp(st->EditMode, st->GridScale);
    st->RedrawMap = 1;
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

static Bool BelowLargestScale(const EditorState*)
{
    return Scale < 4;
}

static Bool AboveSmallestScale(const EditorState*)
{
    return static_cast<double>(Scale) > 0.05;
}

static void ZoomInKey(EditorState* st)
{
    ZoomAboutPointer(st, 1, 0);
}

static void ZoomOutKey(EditorState* st)
{
    ZoomAboutPointer(st, -1, 0);
}

// 1 to 9 set the scale 1/1 to 1/9, 0 sets 1/10.
static void ScaleKey(EditorState* st)
{
    const char c = st->keychar;
    ZoomAboutPointer(st, 0, c == '0' ? 0.1f : static_cast<float>(1.0 / (c - '0')));
}

static void MovePointerTo(int16_t x, int16_t y)
{
    PointerX = x;
    PointerY = y;
    if (UseMouse)
        SetMouseCoords(x, y);
}

// The arrow keys move the pointer by MoveSpeed while it stays on the screen.
static Bool RoomAbovePointer(const EditorState*)
{
    return PointerY - MoveSpeed >= 0;
}

static Bool RoomBelowPointer(const EditorState*)
{
    return PointerY + MoveSpeed <= ScrMaxY;
}

static Bool RoomLeftOfPointer(const EditorState*)
{
    return PointerX - MoveSpeed >= 0;
}

static Bool RoomRightOfPointer(const EditorState*)
{
    return PointerX + MoveSpeed <= ScrMaxX;
}

static void PointerUpKey(EditorState*)
{
    MovePointerTo(PointerX, static_cast<int16_t>(PointerY - MoveSpeed));
}

static void PointerDownKey(EditorState*)
{
    MovePointerTo(PointerX, static_cast<int16_t>(PointerY + MoveSpeed));
}

static void PointerLeftKey(EditorState*)
{
    MovePointerTo(static_cast<int16_t>(PointerX - MoveSpeed), PointerY);
}

static void PointerRightKey(EditorState*)
{
    MovePointerTo(static_cast<int16_t>(PointerX + MoveSpeed), PointerY);
}

// PgUp, PgDn, Home and End move the view half a screen while its centre is
// inside the level's bounds.
static Bool ViewBelowLevelTop(const EditorState*)
{
    return OrigY < MapMaxY;
}

static Bool ViewAboveLevelBottom(const EditorState*)
{
    return OrigY > MapMinY;
}

static Bool ViewRightOfLevelLeft(const EditorState*)
{
    return OrigX > MapMinX;
}

static Bool ViewLeftOfLevelRight(const EditorState*)
{
    return OrigX < MapMaxX;
}

static void ViewUpKey(EditorState* st)
{
    OrigY = static_cast<int16_t>(OrigY + PixelsToMap(ScrCenterY));
    st->RedrawMap = 1;
}

static void ViewDownKey(EditorState* st)
{
    OrigY = static_cast<int16_t>(OrigY - PixelsToMap(ScrCenterY));
    st->RedrawMap = 1;
}

static void ViewLeftKey(EditorState* st)
{
    OrigX = static_cast<int16_t>(OrigX - PixelsToMap(ScrCenterX));
    st->RedrawMap = 1;
}

static void ViewRightKey(EditorState* st)
{
    OrigX = static_cast<int16_t>(OrigX + PixelsToMap(ScrCenterX));
    st->RedrawMap = 1;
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

// Tab and Shift+Tab (`cycle`) convert the selection to the new mode; the mode
// letters forget it.
static void ChangeMode(EditorState* st, int16_t mode, Bool cycle)
{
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
}

static void NextModeKey(EditorState* st)
{
    ChangeMode(st, NextMode(st->EditMode), 1);
}

static void PreviousModeKey(EditorState* st)
{
    ChangeMode(st, PreviousMode(st->EditMode), 1);
}

static void ThingsModeKey(EditorState* st)
{
    ChangeMode(st, OBJTYPE_THING, 0);
}

static void VerticesModeKey(EditorState* st)
{
    ChangeMode(st, OBJTYPE_VERTEX, 0);
}

static void LineDefsModeKey(EditorState* st)
{
    ChangeMode(st, OBJTYPE_LINEDEF, 0);
}

static void SectorsModeKey(EditorState* st)
{
    ChangeMode(st, OBJTYPE_SECTOR, 0);
}

// ---------------------------------------------------------------------------
// Grid, objects and marks.

// G halves the grid step down to 8, then turns the grid off, then starts again
// at 256; Shift+G doubles it the other way.
static void FinerGridKey(EditorState* st)
{
    st->GridScale = st->GridScale == 0 ? MaxGrid : st->GridScale > MinGrid ? st->GridScale / 2 : 0;
    st->RedrawMap = 1;
}

static void CoarserGridKey(EditorState* st)
{
    st->GridScale = st->GridScale == 0 ? MinGrid : st->GridScale < MaxGrid ? st->GridScale * 2 : 0;
    st->RedrawMap = 1;
}

static void GridShownKey(EditorState* st)
{
    st->GridShown = !st->GridShown;
    st->RedrawMap = 1;
}

static void GridOffKey(EditorState* st)
{
    st->GridScale = 0;
    st->RedrawMap = 1;
}

static void NextObjectKey(EditorState* st)
{
    const int16_t max = GetMaxObjectNum(st->EditMode);
    st->CurObject = st->CurObject < max ? st->CurObject + 1 : (max >= 0 ? 0 : -1);
    st->RedrawMap = 1;
}

static void PreviousObjectKey(EditorState* st)
{
    const int16_t max = GetMaxObjectNum(st->EditMode);
    st->CurObject = st->CurObject > 0 ? st->CurObject - 1 : max;
    st->RedrawMap = 1;
}

static Bool SelectionBoxOpen(const EditorState* st)
{
    return st->StretchSelBox;
}

static Bool HasCurrentObject(const EditorState* st)
{
    return st->CurObject >= 0;
}

// The marked objects, or else the current one; otherwise the key beeps.
static Bool HasObjectToActOn(const EditorState* st)
{
    return st->Selected != nullptr || st->CurObject >= 0;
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

static void OpenSelectionBox(EditorState* st)
{
    st->SelBoxX = BoxCornerX();
    st->SelBoxY = BoxCornerY();
    st->StretchSelBox = 1;
    st->DragObject = 0;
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

static void ClearMarksKey(EditorState* st)
{
    ForgetSelection(&st->Selected);
    StopDragAndBox(st);
    st->RedrawMap = 1;
}

static void JumpKey(EditorState* st)
{
    const int16_t n = InputObjectNumber(-1, -1, st->EditMode, st->CurObject);
    if (n >= 0) {
        st->CurObject = n;
        GoToObject(st->EditMode, n);
    }
    st->RedrawMap = 1;
}

// The property menus of the selection, or of the current object alone while
// nothing is selected.
static void PropertiesKey(EditorState* st)
{
    const Bool borrowed = st->Selected == nullptr;
    if (borrowed)
        SelectObject(&st->Selected, st->CurObject);
    EditObjectsInfo(0, 30, st->EditMode, st->Selected);
    if (borrowed)
        UnSelectObject(&st->Selected, st->CurObject);
    StopDragAndBox(st);
    st->RedrawMap = 1;
}

static void InfoBarKey(EditorState* st)
{
    InfoShown = !InfoShown;
    st->RedrawMap = 1;
}

static void MoveSpeedKey(EditorState*)
{
    MoveSpeed = MoveSpeed == 1 ? 20 : 1;
}

static void RulersKey(EditorState* st)
{
    st->ShowRulers = !st->ShowRulers;
}

// ---------------------------------------------------------------------------
// Undo and redo.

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

// A change not yet recorded becomes a step first, so that a step is never
// taken back over it; with nothing to take back or do again the key beeps.
static void StepThroughHistory(EditorState* st, Bool (*step)())
{
    UndoCheckpoint();
    if (!step()) {
        Beep();
        return;
    }
    KeepNumbersInRange(st);
    st->RedrawMap = 1;
}

static void UndoKey(EditorState* st)
{
    StepThroughHistory(st, UndoLevelChange);
}

static void RedoKey(EditorState* st)
{
    StepThroughHistory(st, RedoLevelChange);
}

// ---------------------------------------------------------------------------
// The binding table.

// The flags of a binding, shorter.
static constexpr uint8_t Changes = KeyChangesLevel;
static constexpr uint8_t Waits = KeyNotWhileBusy;
static constexpr uint8_t View = KeyViewOnly;

using enum KeyMatch;
using enum ShiftRule;

// Tried in order; the first that takes the key acts. The order matters where
// two bindings take one key code: the keypad's digits (with Num Lock) share
// their scan codes with the cursor keys and act as the digits, which come
// first; the keypad's point is Del.
static constexpr KeyBinding Bindings[] = {
    {"I", Char, 'I', Either, nullptr, InfoBarKey, View},
    {"Space", Char, ' ', Either, nullptr, MoveSpeedKey, View},
    {"R", Char, 'R', Either, nullptr, RulersKey, View},
    {"C", Char, 'C', Either, nullptr, ClearMarksKey, 0},
    {"+", Char, '+', Either, BelowLargestScale, ZoomInKey, View},
    {"=", Char, '=', Either, BelowLargestScale, ZoomInKey, View},
    {"-", Char, '-', Either, AboveSmallestScale, ZoomOutKey, View},
    {"_", Char, '_', Either, AboveSmallestScale, ZoomOutKey, View},
    {"1", Char, '1', Either, nullptr, ScaleKey, View},
    {"2", Char, '2', Either, nullptr, ScaleKey, View},
    {"3", Char, '3', Either, nullptr, ScaleKey, View},
    {"4", Char, '4', Either, nullptr, ScaleKey, View},
    {"5", Char, '5', Either, nullptr, ScaleKey, View},
    {"6", Char, '6', Either, nullptr, ScaleKey, View},
    {"7", Char, '7', Either, nullptr, ScaleKey, View},
    {"8", Char, '8', Either, nullptr, ScaleKey, View},
    {"9", Char, '9', Either, nullptr, ScaleKey, View},
    {"0", Char, '0', Either, nullptr, ScaleKey, View},
    {"Up", Scan, ScanOf(KEY_UP), Either, RoomAbovePointer, PointerUpKey, View},
    {"Down", Scan, ScanOf(KEY_DOWN), Either, RoomBelowPointer, PointerDownKey, View},
    {"Left", Scan, ScanOf(KEY_LEFT), Either, RoomLeftOfPointer, PointerLeftKey, View},
    {"Right", Scan, ScanOf(KEY_RIGHT), Either, RoomRightOfPointer, PointerRightKey, View},
    {"PgUp", Scan, ScanOf(KEY_PGUP), Either, ViewBelowLevelTop, ViewUpKey, View},
    {"PgDn", Scan, ScanOf(KEY_PGDN), Either, ViewAboveLevelBottom, ViewDownKey, View},
    {"Home", Scan, ScanOf(KEY_HOME), Either, ViewRightOfLevelLeft, ViewLeftKey, View},
    {"End", Scan, ScanOf(KEY_END), Either, ViewLeftOfLevelRight, ViewRightKey, View},
    {"Tab", CharByte, CHAR_TAB, Either, nullptr, NextModeKey, 0},
    {"Shift+Tab", Scan, ScanOf(KEY_SHIFT_TAB), Either, nullptr, PreviousModeKey, 0},
    {"T", Char, 'T', Either, nullptr, ThingsModeKey, 0},
    {"V", Char, 'V', Either, nullptr, VerticesModeKey, 0},
    {"L", Char, 'L', Either, nullptr, LineDefsModeKey, 0},
    {"S", Char, 'S', Either, nullptr, SectorsModeKey, 0},
    {"G", Char, 'G', Up, nullptr, FinerGridKey, View},
    {"Shift+G", Char, 'G', Held, nullptr, CoarserGridKey, View},
    {"H", Char, 'H', Up, nullptr, GridShownKey, View},
    {"Shift+H", Char, 'H', Held, nullptr, GridOffKey, View},
    {"N", Char, 'N', Either, nullptr, NextObjectKey, 0},
    {">", Char, '>', Either, nullptr, NextObjectKey, 0},
    {"P", Char, 'P', Either, nullptr, PreviousObjectKey, 0},
    {"<", Char, '<', Either, nullptr, PreviousObjectKey, 0},
    {"M", Char, 'M', Either, SelectionBoxOpen, CloseSelectionBox, 0},
    {"Shift+M", Char, 'M', Held, nullptr, OpenSelectionBox, 0},
    {"M", Char, 'M', Up, HasCurrentObject, ToggleMark, 0},
    {"Ctrl+Z", Code, KEY_CTRL_Z, Either, nullptr, UndoKey, Waits},
    {"Ctrl+Y", Code, KEY_CTRL_Y, Either, nullptr, RedoKey, Waits},
    {"Q", Char, 'Q', Either, nullptr, QuitKey, Changes | Waits},
    {"Esc", CharByte, CHAR_ESC, Either, nullptr, EscKey, 0},
    {"F1", Scan, ScanOf(KEY_F1), Either, nullptr, HelpKey, View},
    {"F2", Scan, ScanOf(KEY_F2), Either, nullptr, SaveKey, Changes | Waits},
    {"F12", Scan, ScanOf(KEY_F12), Up, nullptr, PlayFromStartKey, Changes | Waits},
    {"Shift+F12", Scan, ScanOf(KEY_F12), Held, nullptr, PlayFromPointerKey, Changes | Waits},
    {"Shift+F12", Scan, ScanOf(KEY_SHIFT_F12), Either, nullptr, PlayFromPointerKey, Changes | Waits},
    {"F7", Scan, ScanOf(KEY_F7), Up, nullptr, PreviewAtPointerKey, Waits},
    {"Shift+F7", Scan, ScanOf(KEY_F7), Held, nullptr, PreviewAtStartKey, Waits},
    {"Shift+F7", Scan, ScanOf(KEY_SHIFT_F7), Either, nullptr, PreviewAtStartKey, Waits},
    {"F10", Scan, ScanOf(KEY_F10), Either, nullptr, CheckKey, Changes},
    {"Shift+F4", Scan, ScanOf(KEY_SHIFT_F4), Either, nullptr, RepeatLastFind, 0},
    {"Shift+F4", Scan, ScanOf(KEY_F4), Held, nullptr, RepeatLastFind, 0},  // F4 from the window with Shift
    {"F4", Scan, ScanOf(KEY_F4), Either, nullptr, FindAndChange, Changes | Waits},
    {"Ctrl+P", Code, KEY_CTRL_P, Either, nullptr, PrintMap, 0},
    {"D", Char, 'D', Either, nullptr, ToggleDragging, Changes},
    {"O", Char, 'O', Either, HasObjectToActOn, CopyKey, Changes},
    {"Del", Scan, ScanOf(KEY_DEL), Either, HasObjectToActOn, DeleteKey, Changes},
    {"Ctrl+C", Code, KEY_CTRL_C, Either, HasObjectToActOn, CopyToClipboardKey, 0},
    {"Ctrl+X", Code, KEY_CTRL_X, Either, HasObjectToActOn, CutToClipboardKey, Changes | Waits},
    {"Ctrl+V", Code, KEY_CTRL_V, Either, nullptr, PasteKey, Changes | Waits},
    {"Ins", Scan, ScanOf(KEY_INS), Either, nullptr, InsertKey, Changes},
    {"F3", Scan, ScanOf(KEY_F3), Either, nullptr, SaveAsKey, Changes | Waits},
    {"J", Char, 'J', Either, nullptr, JumpKey, 0},
    {"#", Char, '#', Either, nullptr, JumpKey, 0},
    {"Enter", CharByte, CHAR_ENTER, Either, HasObjectToActOn, PropertiesKey, Changes},
    {"Alt+I", Code, KEY_ALT_I, Either, nullptr, MiscMenuBarKey, Changes},
    {"Alt+O", Code, KEY_ALT_O, Either, nullptr, ObjectsMenuBarKey, Changes},
    {"F5", Code, KEY_F5, Either, nullptr, PreferencesKey, 0},
    {"F8", Code, KEY_F8, Either, nullptr, MiscKey, Changes},
    {"F9", Code, KEY_F9, Either, nullptr, StandardObjectKey, Changes},
    {"F6", Code, KEY_F6, Either, nullptr, StartDrawingKey, Waits},
};

std::span<const KeyBinding> EditorKeyBindings()
{
    return Bindings;
}

// The character a binding of KeyMatch::Char compares: printable, in upper case; 0 for none.
static char KeyCharacter(uint16_t key)
{
    const auto c = static_cast<uint8_t>(key & 0xFF);
    return (c >= 0x20 && c <= 0x7E) ? static_cast<char>(toupper(c)) : 0;
}

static Bool KeyMatches(const KeyBinding& b, uint16_t key)
{
    switch (b.match) {
    case Char:
        return KeyCharacter(key) == b.key;
    case CharByte:
        return (key & 0xFF) == b.key;
    case Scan:
        return ScanOf(key) == b.key;
    case Code:
        break;
    }
    return key == b.key;
}

static Bool ShiftMatches(const KeyBinding& b, uint16_t shift)
{
    const Bool held = (shift & SHIFT_EITHER) != 0;
    return b.shift == Either || (b.shift == Held) == held;
}

const KeyBinding* BindingOfKey(const EditorState* st)
{
    for (const KeyBinding& b : Bindings)
        if (KeyMatches(b, st->key) && ShiftMatches(b, st->altkey) && (b.applies == nullptr || b.applies(st)))
            return &b;
    return nullptr;
}

const KeyBinding* KeyBindingNamed(const char* name)
{
    for (const KeyBinding& b : Bindings)
        if (std::strcmp(b.name, name) == 0)
            return &b;
    return nullptr;
}

uint16_t KeyOfBinding(const KeyBinding& b)
{
    return b.match == Scan ? static_cast<uint16_t>(b.key << 8) : b.key;
}

// While a drag or a selection box waits for its end, beeps and is true.
static Bool BeepWhileBusy(const EditorState* st)
{
    if (!st->DragObject && !st->StretchSelBox)
        return 0;
    Beep();
    return 1;
}

// The key's binding acts, or the key beeps: a binding that waits for a drop
// beeps while a drag or a selection box is under way, so that what is saved,
// played or taken back is the level after the drop's clean-up. True when the
// key may have changed the level.
static Bool KeyAction(EditorState* st)
{
    const KeyBinding* b = BindingOfKey(st);
    if (b == nullptr) {
        if (st->key != 0)
            Beep();
        return 0;
    }
    if ((b->flags & KeyNotWhileBusy) == 0 || !BeepWhileBusy(st))
        b->action(st);
    return (b->flags & KeyChangesLevel) != 0;
}

// True when the key, or the menu it opened, may have changed the level.
Bool HandleKey(EditorState* st)
{
    Bool drawn = 0;
    st->keychar = KeyCharacter(st->key);
    if (st->Drawing && DrawingKey(st, &drawn))
        return drawn;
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
    st->keychar = KeyCharacter(st->key);
    const Bool wasbusy = st->DragObject || st->StretchSelBox;
    ToggleOwnPointer(st);
    const Bool changing = KeyAction(st);
    ToggleOwnPointer(st);
    const Bool busy = st->DragObject || st->StretchSelBox;
    return menu || changing || busy != wasbusy;
}
