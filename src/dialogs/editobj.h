// Object dialogs and checks: the info panels of the current object, the
// property menus with their number dialogs, the construction menus, the level
// consistency checks and the player-start check made before a level is saved.
#pragma once
#include <cstdint>
#include <vector>
#include "kro.h"
#include "names.h"
#include "objects.h"

// Draws the info panel(s) of the edit mode objtype for object objnum (-1: none)
// along the bottom of the screen. Reads the level, changes nothing.
void DisplayObjectInfo(int16_t objtype, int16_t objnum);

// Asks about missing player and deathmatch starts; true when saving may go on.
Bool CheckStartingPos();
// Only the question about a missing player 1 start (asked before the game is
// given the level); true when going on.
Bool CheckPlayerOneStart();

// The property editor (editobj_edit.cpp, editobj_lines.cpp): the cascade of menus
// for the objects of `obj` in edit mode `objtype` (things, linedefs with their
// sidedefs, vertices, sectors). "Current" values are those of the first object;
// a change goes to every listed object. The list itself is left as it is.
void EditObjectsInfo(int16_t x0, int16_t y0, int16_t objtype, SelPtr obj);

// The builders for port targets (editobj_generalized.cpp), each a menu whose
// title shows the number built so far; the number from its last line, or -1 when
// left with Esc. A generalized linedef type starts from the fields of `current`
// when it is one, else from the category chosen first; a sector type starts
// from the parts of `current`.
int16_t BuildGenLineDefType(int16_t x0, int16_t y0, int16_t current);
int16_t BuildBoomSectorType(int16_t x0, int16_t y0, int16_t current);

// The construction menus (editobj_misc.cpp). With the position -1, -1 (from a
// key) the menus show their titles.
// A rectangle or a regular polygon around the map point (xpos, ypos): a new room
// outside every sector, a pillar inside the sector there. Shapes that would leave
// the map's range or whose corners would meet on the grid of 8 are refused.
// The menu's two last lines are the prefabs', which the caller carries out.
enum StandardChoice : int16_t { STANDARD_SHAPE, STANDARD_INSERT_PREFAB, STANDARD_SAVE_PREFAB };
StandardChoice InsertStandardObject(int16_t x0, int16_t y0, int16_t xpos, int16_t ypos);
// The operations of the edit mode on the selection *list, each after checking
// that the selection fits it; an operation may change or empty the list.
void MiscOperations(int16_t x0, int16_t y0, int16_t objtype, SelPtr* list);
// The default textures and heights of new objects, for the rest of the run.
void Preferences(int16_t x0, int16_t y0);

// The list menus and number dialogs (editobj_input.cpp). A negative x0 or y0
// centres the dialog on that axis.
// Thing types (at most 30) ended by a negative one, less those the Target does
// not know; the chosen type or -1.
int16_t DisplayThingsMenu(int16_t x0, int16_t y0, const char* menutitle, ...);
// The same for linedef types; the title may be null.
int16_t DisplayLineDefTypeMenu(int16_t x0, int16_t y0, const char* menutitle, ...);
// The same over an array of `num` types (at most 30).
int16_t DisplayLineDefTypeList(int16_t x0, int16_t y0, const char* menutitle, int16_t num, const int16_t types[]);
// The menu line for flag bit 1 << (flagndx - 1) of the linedef, marked when set;
// each flag number 1 to 9 has its own buffer, overwritten by the next call for it.
const char* GetTaggedLineDefFlag(int16_t linedefnum, int16_t flagndx);
// The same for LineDefPortFlags[portndx] (names.h), each with its own buffer.
const char* GetTaggedLineDefPortFlag(int16_t linedefnum, int16_t portndx);
// An object number from 0 to the highest of its type, or a cancel (below 0).
int16_t InputObjectNumber(int16_t x0, int16_t y0, int16_t objtype, int16_t curobj);
// The same with -1 admitted when `allownone` is set, and the red warning; a
// result below the lowest admitted value is a cancel.
int16_t InputObjectXRef(int16_t x0, int16_t y0, int16_t objtype, Bool allownone, int16_t curobj);
// Two vertex numbers under `prompt1`; 1 when accepted (both stored), 0 when
// cancelled (both left alone).
Bool Input2VertexNumbers(int16_t x0, int16_t y0, const char* prompt1, int16_t* v1, int16_t* v2);
// Two values from 0 to their maxima; 1 when accepted (both stored), 0 when cancelled.
Bool Input2Numbers(int16_t x0, int16_t y0, const char* name1, const char* name2, int16_t v1max, int16_t v2max,
                   int16_t* v1, int16_t* v2);
// The same with lower bounds of their own, shown as "(min-max)" under the names.
Bool Input2NumbersFrom(int16_t x0, int16_t y0, const char* name1, const char* name2, int16_t v1min, int16_t v1max,
                       int16_t v2min, int16_t v2max, int16_t* v1, int16_t* v2);

// Shared by the property editor's part files.
// A number dialog's result: Esc gives -32767, which typing cannot reach (the
// field stops at 32749), so that value is a cancel even inside the range.
Bool NumberCancelled(int16_t value, int16_t minv);
// The error beep and a notice; the level is left as it was. The message holds no "%".
void RefuseEdit(const char* message);
// Where a sub-menu or dialog opens: 42 pixels right of the menu it came from and
// 24 + 10 x line below that menu's top.
constexpr int16_t SubMenuX(int16_t x0)
{
    return static_cast<int16_t>(x0 + 42);
}
constexpr int16_t SubMenuY(int16_t y0, int16_t line)
{
    return static_cast<int16_t>(y0 + 24 + 10 * line);
}
// The indexes into `flags` (LineDefPortFlags or ThingPortFlags, names.h) of
// the flags the Target has, in order; their count.
int16_t PortFlagsOfTarget(const PortFlagInfo flags[3], int16_t ndx[3]);
// Menu lines formatted into 60-byte buffers from GetMemory.
struct MenuLines {
    char* text[30];
    int16_t count;
};
void AddMenuLine(MenuLines* menu, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Runs the numbered menu and frees its lines: the chosen line from 1, or 0.
int16_t RunMenuLines(int16_t x0, int16_t y0, const char* title, MenuLines* menu);
// A texture name field as a terminated string of at most 8 characters.
struct TextureName {
    char text[9];
};
TextureName PrintableTexture(const char field[8]);
// The linedef editor with its sidedef editor (editobj_lines.cpp).
void EditLineDefs(int16_t x0, int16_t y0, SelPtr obj);

// The level checks (editobj_check.cpp). Positions below 0 centre the box.
// The Check menu; its title shows only when x0 is -1.
void CheckLevel(int16_t x0, int16_t y0);
// The object counts and array sizes; waits for a key.
void Statistics(int16_t x0, int16_t y0);
// The box that asks the user to wait.
void CheckingObjects(int16_t x0, int16_t y0);
// Reports a problem (prompt2 may be null) and waits for a key; true for Escape.
// Every line is also logged.
Bool CheckFailed(int16_t x0, int16_t y0, const char* prompt1, const char* prompt2, Bool fatal);
// The four verifications: each reports the problems in index order and stops
// at the one the user wants to see, with the map centred on that object.
void CheckSectors();
void CheckCrossReferences();
void CheckTextures();
void CheckTextureNames();
// The linedefs that join the same two vertices as a lower-numbered one, in
// either direction, in increasing number from the list's head.
SelPtr DuplicateLineDefs();
// True when the list holds the name, compared over at most 8 characters
// ignoring case.
Bool IsTextureNameInList(const char* name, char* const list[], int16_t numelems);
// The names of a list as sorted keys, for the checks that look up a name for
// every sector and sidedef: IsTextureNameIndexed answers as IsTextureNameInList
// does on the list the index was made from.
struct TextureNameIndex {
    std::vector<uint64_t> keys;
};
TextureNameIndex IndexTextureNames(char* const list[], int16_t numelems);
Bool IsTextureNameIndexed(const TextureNameIndex& index, const char* name);

// The vanilla limits (editobj_limits.cpp).
struct LevelFigures {
    int32_t vertexes;        // after a node build
    int32_t linedefs, sidedefs, sectors;
    int32_t segs, ssectors, nodes;
    char noderefusal[160];   // why the node build was given up, empty when it was not
    int32_t blockmapwords;   // the BLOCKMAP's size in 16-bit words
    Bool blockmapfits;       // every block list starts where the game's offsets reach
    int16_t deathmatch;      // deathmatch starts
};
// Builds the nodes and the BLOCKMAP in memory to count them; the level, its
// bounds and the change flags are left as they were.
void CountLevelFigures(LevelFigures* f);
// What the original game fails on: too many objects after a node build, a
// BLOCKMAP out of the offsets' reach, more than 10 deathmatch starts, linedef
// and sector types outside Doom II's, names not in the open WAD files. Each in
// a box; "No limit exceeded." when there is none. With a port target instead:
// linedef and sector types and flag bits the target does not know, the
// reserved flags that make it drop the extended ones, COMPLVL lumps of the
// open patch WADs that name another target, and the names as above.
void CheckVanillaLimits();
// The check menu's line for it: "Check vanilla limits", "Check MBF21 limits"...
const char* CheckLimitsLine();
