// The editor's menu bar: which menu a click on the bar opens, and the pull-down
// menus of File, Edit, Search, Modes and Help, whose lines name the key
// bindings they run and send their keys, which the editor loop then handles as
// if they had been pressed; Check opens the level checks in place.
#include <cstdio>
#include <cstring>
#include <iterator>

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

// A line of a pull-down menu: its label, then the name of the key binding it
// runs, which ends the line at `width` characters; a line that does not show
// its key is the label alone, `width` long. A line with no binding has
// nothing behind it.
struct MenuLine {
    const char* label;
    int16_t width;
    const char* binding;
    Bool showkey;
    char hotkey;
    int16_t hotpos;  // the hot key's place in the text from 1; below 0 the line is grey
};

// A menu line as the menu shows it, and the key it sends.
struct ShownLine {
    char text[32];
    uint16_t key;
    char hotkey;
    int16_t hotpos;
};

static uint16_t KeyOfLine(const MenuLine& line)
{
    if (line.binding == nullptr)
        return KEY_NOTHING_BEHIND;
    const KeyBinding* b = KeyBindingNamed(line.binding);
    if (b == nullptr || b->shift == ShiftRule::Held)
        ProgError("BUG: no menu line can run the key \"%s\"", line.binding);
    return KeyOfBinding(*b);
}

static ShownLine Shown(const MenuLine& line)
{
    ShownLine shown{{}, KeyOfLine(line), line.hotkey, line.hotpos};
    if (line.showkey) {
        const auto labelwidth = static_cast<int>(line.width - std::strlen(line.binding));
        snprintf(shown.text, sizeof shown.text, "%-*s%s", labelwidth, line.label, line.binding);
    } else {
        snprintf(shown.text, sizeof shown.text, "%-*s", static_cast<int>(line.width), line.label);
    }
    return shown;
}

// The first character of the text becomes the check mark.
static void Check(ShownLine* line, Bool checked)
{
    if (checked)
        line->text[0] = '\xFB';
}

static void Grey(ShownLine* line, Bool grey)
{
    if (grey && line->hotpos > 0)
        line->hotpos = static_cast<int16_t>(-line->hotpos);
}

static constexpr int16_t MaxMenuLines = 8;

// Runs the menu at x0 below the bar; the key of the chosen line, 0 when cancelled.
static uint16_t RunMenu(int16_t x0, const ShownLine lines[], int16_t count)
{
    const char* texts[MaxMenuLines];
    char hotkeys[MaxMenuLines];
    int16_t hotpos[MaxMenuLines];
    for (int16_t i = 0; i < count; i++) {
        texts[i] = lines[i].text;
        hotkeys[i] = lines[i].hotkey;
        hotpos[i] = lines[i].hotpos;
    }
    const int16_t choice = DisplayMenuArray(x0, MenuTop, nullptr, count, hotkeys, texts, hotpos);
    return choice > 0 ? lines[choice - 1].key : 0;
}

static constexpr MenuLine FileLines[] = {
    {"Save", 16, "F2", 1, 'S', 1},
    {"Save As MAPxx", 16, "F3", 1, 'A', 6},
    {"Print", 15, "Ctrl+P", 0, 'P', 1},
    {"Quit", 15, "Q", 1, 'Q', 1},
    {"Play level", 16, "F12", 1, 'L', 6},
};

static constexpr MenuLine EditLines[] = {
    {"Copy object(s)", 21, "O", 1, 'C', 1},
    {"Add object", 21, "Ins", 1, 'A', 1},
    {"Delete object(s)", 21, "Del", 1, 'D', 1},
    {"Preferences", 21, "F5", 1, 'P', 1},
    {"Undo", 20, "Ctrl+Z", 1, 'U', 1},
    {"Redo", 20, "Ctrl+Y", 1, 'R', 1},
    {"Draw lines", 22, "F6", 1, 'L', 6},
};
static constexpr int16_t PreferencesLine = 3;
static constexpr int16_t LinesAfterRedo = 1;

static constexpr MenuLine SearchLines[] = {
    {"Find/Change", 20, "F4", 1, 'F', 1},
    {"Repeat last find", 20, "Shift+F4", 0, 'R', 1},
    {"Next object", 20, "N", 1, 'N', 1},
    {"Prev object", 20, "P", 1, 'P', 1},
    {"Jump to object...", 20, "J", 1, 'J', 1},
};

// The first four lines are the edit modes of ModesOfLines.
static constexpr MenuLine ModesLines[] = {
    {"  Things", 23, "T", 1, 'T', 3},
    {"  Linedefs+Sidedefs", 23, "L", 1, 'L', 3},
    {"  Vertexes", 23, "V", 1, 'V', 3},
    {"  Sectors", 23, "S", 1, 'S', 3},
    {"  Next mode", 23, "Tab", 1, 'N', 3},
    {"  Last mode", 23, "Shift+Tab", 1, 'L', 3},
    {"  3D Preview", 23, "F7", 1, 'P', 6},
};
static constexpr int16_t ModesOfLines[] = {OBJTYPE_THING, OBJTYPE_LINEDEF, OBJTYPE_VERTEX, OBJTYPE_SECTOR};

static constexpr MenuLine HelpLines[] = {
    {"  Keyboard & mouse", 22, "F1", 1, 'K', 3},
    {"  Info bar", 22, "I", 1, 'I', 3},
    {"  About KRO...", 22, nullptr, 0, 'A', -1},
};

static uint16_t FileMenu()
{
    ShownLine lines[MaxMenuLines];
    int16_t n = 0;
    for (const MenuLine& line : FileLines)
        lines[n++] = Shown(line);
    return RunMenu(18, lines, n);
}

// Undo and Redo are greyed while there is nothing to take back or do again;
// Vertices mode has no Preferences line.
static uint16_t EditMenu(int16_t editmode)
{
    ShownLine lines[MaxMenuLines];
    int16_t n = 0;
    for (int16_t i = 0; i < static_cast<int16_t>(std::size(EditLines)); i++)
        if (i != PreferencesLine || editmode != OBJTYPE_VERTEX)
            lines[n++] = Shown(EditLines[i]);
    Grey(&lines[n - 2 - LinesAfterRedo], !CanUndo());
    Grey(&lines[n - 1 - LinesAfterRedo], !CanRedo());
    return RunMenu(66, lines, n);
}

static uint16_t SearchMenu()
{
    ShownLine lines[MaxMenuLines];
    int16_t n = 0;
    for (const MenuLine& line : SearchLines)
        lines[n++] = Shown(line);
    return RunMenu(114, lines, n);
}

static uint16_t ModesMenu(int16_t editmode)
{
    ShownLine lines[MaxMenuLines];
    int16_t n = 0;
    for (const MenuLine& line : ModesLines)
        lines[n++] = Shown(line);
    for (int16_t i = 0; i < static_cast<int16_t>(std::size(ModesOfLines)); i++)
        Check(&lines[i], editmode == ModesOfLines[i]);
    return RunMenu(178, lines, n);
}

static uint16_t HelpMenu()
{
    ShownLine lines[MaxMenuLines];
    int16_t n = 0;
    for (const MenuLine& line : HelpLines)
        lines[n++] = Shown(line);
    Check(&lines[1], InfoShown);
    return RunMenu(ScrMaxX, lines, n);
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
