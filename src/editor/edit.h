// The map editor: entering and leaving it with the level chooser and the save
// file name, the editor loop with its state, key bindings and menu bar, and the
// map view (drawing, the zoom ladder, centring on a point or an object, help).
#pragma once
#include <cstdint>
#include <span>

#include "kro.h"
#include "objects.h"

struct ClipObjects;

extern int16_t MoveSpeed;  // pointer and scroll step in pixels: 20, or 1 after Space

// How saving, the node builder and the object operations talk to the user in
// the editor's screen and dialogs (edit_talk.cpp); set at start-up.
void UseEditorTalk();

// Entry (edit.cpp).
// Opens the editor on MAP`mission` (the chooser asks when it is below 1), from
// an empty level when `newlevel` is set; returns on the text screen.
void EditLevel(int16_t mission, Bool newlevel);
// The level chooser over the master directory's MAPnn markers, starting at
// *mission; sets *mission to the chosen number, or 0 when cancelled.
void SelectLevel(int16_t* mission);
// Asks for the patch WAD to save into: an 80-character buffer from GetMemory
// that the caller owns, or null when cancelled. Before a file that holds more
// than the level is written over it asks (what it holds stays in its backup,
// which the save makes), or refuses when that backup is still in use.
char* GetWadFileName(int16_t mission);

// The loop (edit_loop.cpp). Its state lives for one run of the editor.
constexpr int16_t MaxDrawnPoints = 512;  // the points of one drawing
struct EditorState {
    int16_t mission;       // the level being edited
    int16_t EditMode;      // OBJTYPE_THING, OBJTYPE_LINEDEF, OBJTYPE_VERTEX or OBJTYPE_SECTOR
    int16_t CurObject;     // highlighted and shown in the info panel; -1 for none
    int16_t OldObject;     // the current object of the previous pass
    Bool RedrawMap;        // the whole screen is redrawn in this pass
    Bool RedrawObj;        // highlight and info panel postponed while keys wait
    Bool DragObject;       // objects follow the pointer
    Bool StretchSelBox;    // a selection box is stretched from (SelBoxX, SelBoxY)
    int16_t SelBoxX, SelBoxY;
    SelPtr Selected;       // the user's selection, objects of the edit mode
    SelPtr DragAlong;      // things that follow a drag of lines (a paste of both); set when a drag starts
    int16_t GridScale;     // 0 (none) or 8 to 256
    Bool GridShown;
    Bool ShowRulers;
    int16_t OldPointerX, OldPointerY;  // where the coordinates were last shown
    int16_t PickX, PickY;  // the pointer's map position when the current object was last picked
    // The last search under the pointer, with the edit mode and view it was
    // made in; PickHolds is cleared by any key, button, drag or redraw.
    Bool PickHolds;
    int16_t PickMode;
    float PickScale;
    int16_t PickOrigX, PickOrigY;
    uint16_t key;          // scan code << 8 | character
    uint16_t altkey;       // the shift state read with the key
    char keychar;          // the key's character in upper case, 0 when none
    int16_t buttons, oldbuttons;
    uint32_t ScrollTick;   // the timer tick of the last edge scroll step
    Bool Quit;             // the loop ends after this pass
    // The drawing of F6: the points placed so far, and the rubber band from the
    // last one to the point under the pointer, drawn in exclusive-or while
    // BandShown (from BandFrom to BandTo).
    Bool Drawing;
    int16_t DrawCount;
    DrawnPoint DrawPoints[MaxDrawnPoints];
    Bool BandShown;
    DrawnPoint BandFrom, BandTo;
    int16_t BandPointerX, BandPointerY;  // where the pointer was when the band was drawn
};

// Clears the change flags, sets the initial scale and view, and the pointer;
// what the modules keep from pass to pass starts afresh for the level: an empty
// undo history, no last find, the drag reference at (0, 0), the autosave clock
// stopped.
void StartEditor(EditorState* st, int16_t mission);
// One pass: mouse, picking, redrawing, one key or button action, edge scrolling.
void EditorPass(EditorState* st);
// Runs passes until the user quits, then lets go of the selection and the pointer.
void EditorLoop(int16_t mission);
// What the loop's part files share: the own pointer drawn or erased
// (exclusive-or), the selection box's corner at the pointer (at the map's
// edge past it), and a length in pixels as whole map units at the scale.
void ToggleOwnPointer(const EditorState* st);
int16_t BoxCornerX();
int16_t BoxCornerY();
int16_t PixelsToMap(int32_t pixels);

// The key bindings (edit_keys.cpp): one table maps each key to its action. A
// key pressed with Alt goes to the menu bar first, and the key of the line
// chosen there to the table.
// What of the key code a binding compares: the character in upper case
// (printable ones only), the character byte as it is, the scan code, or the
// whole code.
enum class KeyMatch : uint8_t { Char, CharByte, Scan, Code };
// Whether the binding takes the key with Shift up or held; Either takes both.
enum class ShiftRule : uint8_t { Either, Up, Held };
// The key may change the level: undo looks at the level after it.
constexpr uint8_t KeyChangesLevel = 1;
// During a drag or with a selection box open the key beeps instead of acting,
// so that what it saves, plays or takes back is the level after the drop.
constexpr uint8_t KeyNotWhileBusy = 2;
// The key only changes the view (scrolling, zoom, the grid): it acts while a
// drawing is under way; every other key beeps then.
constexpr uint8_t KeyViewOnly = 4;
struct KeyBinding {
    const char* name;   // the key as the README and KRO.TXT name it
    KeyMatch match;
    uint16_t key;       // the character, scan code or code compared
    ShiftRule shift;
    Bool (*applies)(const EditorState* st);  // null, or a condition: while false, the binding is passed over
    void (*action)(EditorState* st);
    uint8_t flags;      // KeyChangesLevel, KeyNotWhileBusy
};
// The bindings in the order they are tried: the first whose key, Shift rule
// and condition hold acts; a key that none takes beeps.
std::span<const KeyBinding> EditorKeyBindings();
// The binding that takes the state's key (key and altkey) now; null when the key beeps.
const KeyBinding* BindingOfKey(const EditorState* st);
// The first binding of that name; null when there is none.
const KeyBinding* KeyBindingNamed(const char* name);
// The key code that reaches the binding when Shift is up: what a menu line sends.
uint16_t KeyOfBinding(const KeyBinding& b);
// Runs the pass's key (key and altkey): the menu bar's choice for a key
// pressed with Alt, then the table's binding, or a beep; true when the key,
// or the menu it opened, may have changed the level.
Bool HandleKey(EditorState* st);

// Find and change (edit_find.cpp): one field of the edit mode's objects compared
// with a number, or a texture name with the wildcards * and ?.
enum FindField : int16_t {
    FIND_THING_TYPE, FIND_THING_ANGLE, FIND_THING_FLAGS,
    FIND_LINEDEF_TYPE, FIND_LINEDEF_TAG, FIND_LINEDEF_FLAGS, FIND_LINEDEF_TEXTURE,
    FIND_VERTEX_X, FIND_VERTEX_Y,
    FIND_SECTOR_FLOORH, FIND_SECTOR_CEILH, FIND_SECTOR_FLOORT, FIND_SECTOR_CEILT,
    FIND_SECTOR_LIGHT, FIND_SECTOR_TYPE, FIND_SECTOR_TAG,
};
struct FindQuery {
    int16_t mode;      // the edit mode whose objects are searched
    FindField field;
    int16_t value;     // compared with a number field
    char pattern[9];   // compared with a texture field (any of a linedef's six)
};
// True when the name field (at most 8 characters) matches the pattern, ignoring case.
Bool MatchesNamePattern(const char* pattern, const char field[8]);
Bool ObjectMatches(const FindQuery* q, int16_t objnum);
// Every matching object, the lowest number at the head; null when none matches.
SelPtr FindObjects(const FindQuery* q);
// The first match after `after` (-1: from 0), wrapping round; -1 when none.
int16_t NextMatch(const FindQuery* q, int16_t after);
// Gives every listed object the number `value`, or the name `name` in place of
// each texture that matched; sets MadeChanges, and MadeMapChanges for vertices.
void ChangeFoundObjects(const FindQuery* q, SelPtr found, int16_t value, const char* name);
// F4: asks the field and the value, selects every match, centres the first and
// offers to change them all. Shift+F4: the next match of the last find.
void FindAndChange(EditorState* st);
void RepeatLastFind(EditorState* st);
// Forgets the last find: Shift+F4 beeps until F4 finds again.
void ResetLastFind();

// The picture of the map (edit_picture.cpp).
constexpr int16_t MapPictureSide = 2048;  // pixels on the picture's longer side
// The whole level as edit mode `editmode` draws it (no bars, panels or grid),
// scaled so that what it draws spans MapPictureSide pixels on its longer side,
// written to a PNG file; false when the level is empty or the file could not
// be written. The screen and the view are left as they were.
Bool SaveMapPicture(int16_t editmode, const char* path);
// True when the level has neither vertices nor things: no picture to draw.
Bool MapPictureEmpty();
// Ctrl+P, and Print in the File menu: asks for the file (MAPxx.PNG proposed)
// and writes the picture of the edit mode.
void PrintMap(EditorState* st);

// The undo history (edit_undo.cpp). A step holds what one action changed in
// the five level arrays, with the change flags on either side of it.
extern uint32_t UndoHistoryLimit;  // bytes of copies kept before the oldest steps go
// Starts an empty history on the level as loaded.
void StartUndoHistory();
void ForgetUndoHistory();
// After an action: a new step when the level differs from the last one (the
// redo steps are dropped then); true when a step was made. Without a history
// started it does nothing.
Bool UndoCheckpoint();
// Back or forward by one step, arrays and flags; false when there is none.
Bool UndoLevelChange();
Bool RedoLevelChange();
Bool CanUndo();
Bool CanRedo();
uint64_t UndoHistoryBytes();

// The play keys (edit_play.cpp): F12 plays the level as it is in the editor;
// with `atpointer` (Shift+F12) player 1 starts at the pointer's map position.
// Nothing in memory, no open WAD and no file of the user's changes.
void PlayLevel(EditorState* st, Bool atpointer);

// The editing actions (edit_actions.cpp).
// One pass while dragging: the selection (or the current object) follows the pointer.
void DragStep(EditorState* st);
// D and the right button: starts dragging, or stops it with the vertex clean-up.
void ToggleDragging(EditorState* st);
// O: copies the marked objects (or the current one) and drags the copies.
void CopyKey(EditorState* st);
// Del: deletes the marked objects (or the current one), asking first outside
// Things mode unless Expert is set.
void DeleteKey(EditorState* st);
// Ins: joins the marked vertices, makes a sector of the marked linedefs, or
// adds an object at the pointer.
void InsertKey(EditorState* st);
// F3: saves the level under another level number, chosen after the file name.
void SaveAsKey(EditorState* st);
// The nearest point of the grid (none when `grid` is 0); a point inside the
// map's range stays inside.
int32_t SnapToGrid(int32_t c, int16_t grid);
// True, after a beep and a message, when (x, y) lies outside -32768..32767:
// nothing is placed there.
Bool RefusedOutsideMap(int32_t x, int32_t y);

// The clipboard keys (edit_clipboard.cpp); the clipboard is a file, so a copy
// pastes into any level of this run or a later one. Ctrl+C: copies the marked
// objects (or the current one). Ctrl+X: copies them and deletes them as Del
// does. Ctrl+V: pastes at the pointer (the centre of the copies' bounding box
// on the grid) and drags the copies as O does; a damaged file, or a paste that
// would not fit the level, is refused with a message.
void CopyToClipboardKey(EditorState* st);
void CutToClipboardKey(EditorState* st);
void PasteKey(EditorState* st);
// What Ctrl+C copies: the marked objects of the mode, or the current one.
void GatherMarked(const EditorState* st, ClipObjects* clip);
// Reads a file of copied objects, called `kind` in the reason of a refusal; a
// damaged or foreign file is refused with a message naming it.
Bool ReadObjectsToPaste(const char* path, const char* kind, ClipObjects* clip);
// Pastes the objects as Ctrl+V does: their centre at the pointer on the grid,
// marked and dragged until dropped; refused whole with a message when they
// would not fit the level.
void PasteAtPointer(EditorState* st, const ClipObjects& clip);

// The prefabs (edit_prefabs.cpp), the two last lines of the F9 menu; a prefab
// is a file of the clipboard's form in the prefab folder. Saving writes the
// marked objects (or the current one) under a name asked for, asking before it
// replaces a prefab of that name. Inserting lists the prefabs by name with the
// chosen one's outline beside the list, and pastes it as Ctrl+V does.
void SavePrefab(EditorState* st);
void InsertPrefab(EditorState* st);

// The drawing tool (edit_draw.cpp). F6: starts a drawing. Then a left click or
// Ins adds a point at the pointer (onto a vertex within the pick distance, else
// onto the linedef under the pointer, else on the grid when it is on); a click
// on the first point (within the pick distance) closes the shape, Enter or the right button ends an open
// path, Backspace takes the last point back and Esc cancels the drawing. What
// the drawing makes is one change of the level (DrawLineDefs).
void StartDrawingKey(EditorState* st);
// While drawing: the drawing's own keys act, the view keys act as usual and
// every other key beeps. True when the key was taken here; *changed is set
// when the drawing was made.
Bool DrawingKey(EditorState* st, Bool* changed);
// The point a click would add now: a point of the drawing within the pick
// distance, else as a click adds it.
DrawnPoint DrawingPointAtPointer(const EditorState* st);
// After the pass has redrawn what it had to: the drawn lines (when the map was
// redrawn), the rubber band to the pointer and its length and angle in the
// status bar.
void ShowDrawing(EditorState* st, Bool mapdrawn);

// The construction keys (edit_construct.cpp). F5: the preferences. F8, and
// Alt+I under Misc on the menu bar: the miscellaneous operations on the
// selection (or the current object). F9, and Alt+O under Objects: a standard
// shape at the pointer, whose new linedefs become the selection.
void PreferencesKey(EditorState* st);
void MiscKey(EditorState* st);
void MiscMenuBarKey(EditorState* st);
void StandardObjectKey(EditorState* st);
void ObjectsMenuBarKey(EditorState* st);

// The autosave (edit_autosave.cpp), called between passes: while the level has
// unsaved changes, writes its recovery file every AutoSave seconds, never in a
// drag or with a selection box open; once the level is saved, removes the file.
void AutosaveBetweenPasses(EditorState* st);
// Stops the autosave clock and forgets a failure already told: the clock starts
// again at the first change, and the next failure shows its message box.
void ResetAutosave();

// The menu bar (edit_menus.cpp).
// The Alt key of the menu under a left click at x on the menu bar; 0 where
// there is none.
uint16_t MenuBarKey(int16_t x);
// Runs the pull-down menu of an Alt key and returns the key of the chosen line
// (FFFFh for a line with nothing behind it), 0 when cancelled. Alt+I and Alt+O,
// which act without a menu, come back as they are; Alt+C runs the level checks
// at (354, 19) and gives 0; another Alt key without a menu beeps and gives 0.
uint16_t MenuBarChoice(uint16_t key, int16_t editmode);

// Mode changes (edit_modes.cpp): the selection of mode `from` as a new list in
// mode `to` (sectors to linedefs, linedefs to vertices or sectors, vertices to
// linedefs); null for any other pair.
SelPtr ConvertSelection(int16_t from, int16_t to, SelPtr selection);

// The map view (edit_view.cpp).
// Redraws the whole screen: grid, lines, vertices, things, menu bar, status bar.
void DrawMap(int16_t editmode, int16_t grid, Bool drawgrid);
// The level's lines, vertices and things alone, as DrawMap draws them.
void DrawLevel(int16_t editmode);
// The map point at the screen centre, with the pointer there.
void CenterMapAroundCoords(int16_t xpos, int16_t ypos);
// The object of that kind in the square of 4 pixels on each side of the pointer.
int16_t ObjectUnderPointer(int16_t objtype);
// How many searches ObjectUnderPointer has made since the program started.
uint32_t PointerSearchCount();
// The pointer's map position in 32 bits: beyond -32768..32767 it does not wrap
// round to the other side of the map.
int32_t PointerMapX32();
int32_t PointerMapY32();
// Centres the view on the object and zooms in until the pointer picks it.
void GoToObject(int16_t objtype, int16_t objnum);
// The help panel for the edit mode; waits for a key.
void DisplayHelp(int16_t objtype, int16_t grid);
// One step of the zoom ladder ..., 1/3, 1/2, 1, 2, 4 (no bounds checked).
void ZoomIn();
void ZoomOut();
