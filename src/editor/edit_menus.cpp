// The editor's menu bar: which menu a click on the bar opens, and the pull-down
// menus of File, Edit, Search, Modes and Help, whose lines return the keys that
// the editor loop then handles as if they had been pressed; Check opens the
// level checks in place.
#include <cstdio>

#include "edit.h"
#include "editobj.h"
#include "gfx.h"
#include "keys.h"
#include "levels.h"
#include "menus.h"

static constexpr int16_t MenuTop = 19;

// The menu bar's key for a left click at x: the Alt key of the menu, or 0 (a beep).
uint16_t MenuBarKey(int16_t x)
{
    if (x <= 11)
        return 0;
    if (x <= 59)
        return KEY_ALT_F;
    if (x <= 107)
        return KEY_ALT_E;
    if (x <= 171)
        return KEY_ALT_S;
    if (x <= 227)
        return KEY_ALT_M;
    if (x <= 275)
        return KEY_ALT_I;
    if (x <= 347)
        return KEY_ALT_O;
    if (x <= 405)
        return KEY_ALT_C;
    if (x >= ScrMaxX - 43)
        return KEY_ALT_H;
    return 0;
}

static uint16_t FileMenu()
{
    return static_cast<uint16_t>(PullDownMenu(18, MenuTop,
                                              "Save          F2", KEY_F2, 'S', 1,
                                              "Save As MAPxx F3", KEY_F3, 'A', 6,
                                              "Print          ", KEY_CTRL_P, 'P', 1,
                                              "Quit          Q", 'Q', 'Q', 1,
                                              "Play level   F12", KEY_F12, 'L', 6,
                                              nullptr));
}

// Undo and Redo are greyed while there is nothing to take back or do again.
static uint16_t EditMenu(int16_t editmode)
{
    const int undo = CanUndo() ? 1 : -1;
    const int redo = CanRedo() ? 1 : -1;
    if (editmode == OBJTYPE_VERTEX)
        return static_cast<uint16_t>(PullDownMenu(66, MenuTop,
                                                  "Copy object(s)      O", 'O', 'C', 1,
                                                  "Add object        Ins", KEY_INS, 'A', 1,
                                                  "Delete object(s)  Del", KEY_DEL, 'D', 1,
                                                  "Undo          Ctrl+Z", KEY_CTRL_Z, 'U', undo,
                                                  "Redo          Ctrl+Y", KEY_CTRL_Y, 'R', redo,
                                                  nullptr));
    return static_cast<uint16_t>(PullDownMenu(66, MenuTop,
                                              "Copy object(s)      O", 'O', 'C', 1,
                                              "Add object        Ins", KEY_INS, 'A', 1,
                                              "Delete object(s)  Del", KEY_DEL, 'D', 1,
                                              "Preferences        F5", KEY_F5, 'P', 1,
                                              "Undo          Ctrl+Z", KEY_CTRL_Z, 'U', undo,
                                              "Redo          Ctrl+Y", KEY_CTRL_Y, 'R', redo,
                                              nullptr));
}

static uint16_t SearchMenu()
{
    return static_cast<uint16_t>(PullDownMenu(114, MenuTop,
                                              "Find/Change       F4", KEY_F4, 'F', 1,
                                              "Repeat last find    ", KEY_SHIFT_F4, 'R', 1,
                                              "Next object        N", 'N', 'N', 1,
                                              "Prev object        P", 'P', 'P', 1,
                                              "Jump to object...  J", 'J', 'J', 1,
                                              nullptr));
}

// A menu line whose first character becomes the check mark when `checked`.
struct MenuLine {
    char text[24];
};

static MenuLine CheckedLine(const char* text, Bool checked)
{
    MenuLine line{};
    snprintf(line.text, sizeof line.text, "%s", text);
    if (checked)
        line.text[0] = '\xFB';
    return line;
}

static uint16_t ModesMenu(int16_t editmode)
{
    const MenuLine things = CheckedLine("  Things              T", editmode == OBJTYPE_THING);
    const MenuLine linedefs = CheckedLine("  Linedefs+Sidedefs   L", editmode == OBJTYPE_LINEDEF);
    const MenuLine vertexes = CheckedLine("  Vertexes            V", editmode == OBJTYPE_VERTEX);
    const MenuLine sectors = CheckedLine("  Sectors             S", editmode == OBJTYPE_SECTOR);
    return static_cast<uint16_t>(PullDownMenu(178, MenuTop,
                                              things.text, 'T', 'T', 3,
                                              linedefs.text, 'L', 'L', 3,
                                              vertexes.text, 'V', 'V', 3,
                                              sectors.text, 'S', 'S', 3,
                                              "  Next mode         Tab", CHAR_TAB, 'N', 3,
                                              "  Last mode   Shift+Tab", KEY_SHIFT_TAB, 'L', 3,
                                              "  3D Preview          3", '3', '3', -1,
                                              nullptr));
}

static uint16_t HelpMenu()
{
    const MenuLine info = CheckedLine("  Info bar           I", InfoShown);
    return static_cast<uint16_t>(PullDownMenu(ScrMaxX, MenuTop,
                                              "  Keyboard & mouse  F1", KEY_F1, 'K', 3,
                                              info.text, 'I', 'I', 3,
                                              "  About KRO...        ", KEY_NOTHING_BEHIND, 'A', -1,
                                              nullptr));
}

uint16_t MenuBarChoice(uint16_t key, int16_t editmode)
{
    switch (key >> 8) {
    case ScanOf(KEY_ALT_F):
        return FileMenu();
    case ScanOf(KEY_ALT_E):
        return EditMenu(editmode);
    case ScanOf(KEY_ALT_S):
        return SearchMenu();
    case ScanOf(KEY_ALT_M):
        return ModesMenu(editmode);
    case ScanOf(KEY_ALT_H):
        return HelpMenu();
    case ScanOf(KEY_ALT_I):
    case ScanOf(KEY_ALT_O):
        return key;
    case ScanOf(KEY_ALT_C):
        CheckLevel(354, MenuTop);
        return 0;
    default:
        Beep();
        return 0;
    }
}
