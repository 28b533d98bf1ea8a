// The modal widgets: menus, number and name input, file names, confirmation,
// notices and progress messages, drawn through the graphics layer.
#include "menus.h"
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include "gfx.h"
#include "keys.h"
#include "mouse.h"
#include "platform/files.h"
#include "platform/input.h"


static constexpr int16_t MaxMenuItems = 30;
static constexpr int16_t MenuPageLines = 5;
static constexpr uint16_t CancelledMagnitude = 32769;  // stored as -32767

// Below the name field of a chooser whose prompt is short, as for 8-character names.
int16_t PreviewNoteX = -171;
int16_t PreviewNoteY = 40;

static constexpr uint16_t BUTTON_LEFT = 1;
static constexpr uint16_t BUTTON_RIGHT = 2;

static uint8_t KeyChar(uint16_t key)
{
    return static_cast<uint8_t>(key & 0xFF);
}

static int16_t Length(const char* text)
{
    return static_cast<int16_t>(std::strlen(text));
}

// Centring that computes the free space as an unsigned 16-bit number, so a box
// wider than the screen lands far to the right instead of at a negative x.
static int16_t CentreUnsigned(int16_t space)
{
    return static_cast<int16_t>(static_cast<uint16_t>(space) / 2);
}

void DisplayMenuText(int16_t x0, int16_t y0, int16_t line, const char* text, int16_t highlightnum,
                     Bool shownumbers)
{
    int16_t y = y0 + line * 10 + 8;
    HidePointerIfUsed();
    if (shownumbers) {
        DrawScreenText(x0 + 26, y, "- %s", text);
        SetColor(WHITE);
        if (line < 9)
            DrawScreenText(x0 + 10, y, "%d", line + 1);
        else
            DrawScreenText(x0 + 10, y, "%c", line + 56);
    } else if (highlightnum >= 1) {
        DrawScreenText(x0 + 10, y, "%s", text);
        SetColor(WHITE);
        if (highlightnum <= Length(text))
            DrawScreenText(x0 + highlightnum * 8 + 2, y, "%c", text[highlightnum - 1]);
    } else {
        SetColor(DARKGRAY);
        DrawScreenText(x0 + 10, y, "%s", text);
    }
    ShowPointerIfUsed();
}

// A menu's layout and contents while it runs.
struct MenuBox {
    int16_t x0, y0;      // the box's corner
    int16_t w, h;        // its size
    int16_t itemsy0;     // the menu lines' origin: 16 lower under a title
    int16_t maxlen;      // the widest text in characters
    int16_t numitems;
    const char* okkeys;  // null for a numbered menu
    const char* const* menustr;
    const int16_t* highlight;
};

static void DrawMenuLine(const MenuBox& menu, int16_t line, int16_t color)
{
    if (line < 0 || line >= menu.numitems)
        return;
    SetColor(color);
    int16_t highlightnum = menu.highlight != nullptr ? menu.highlight[line] : 0;
    DisplayMenuText(menu.x0, menu.itemsy0, line, menu.menustr[line], highlightnum, menu.okkeys == nullptr);
}

static MenuBox LayoutMenu(int16_t x0, int16_t y0, const char* menutitle, int16_t numitems, const char* okkeys,
                          const char* const menustr[], const int16_t highlight[])
{
    MenuBox menu = {x0, y0, 0, 0, y0, 1, numitems, okkeys, menustr, highlight};
    if (menutitle != nullptr)
        menu.maxlen = Length(menutitle) - 2;
    for (int16_t i = 0; i < numitems; i++)
        if (Length(menustr[i]) > menu.maxlen)
            menu.maxlen = Length(menustr[i]);
    menu.w = okkeys != nullptr ? menu.maxlen * 8 + 19 : menu.maxlen * 8 + 53;
    menu.h = numitems * 10 + (menutitle != nullptr ? 28 : 12);
    if (menu.x0 < 0)
        menu.x0 = (ScrMaxX - menu.w) / 2;
    if (menu.y0 < 0)
        menu.y0 = (ScrMaxY - menu.h) / 2;
    if (menu.x0 > ScrMaxX - menu.w)
        menu.x0 = ScrMaxX - menu.w;
    menu.itemsy0 = menutitle != nullptr ? menu.y0 + 16 : menu.y0;
    return menu;
}

static void DrawMenuBox(const MenuBox& menu, const char* menutitle)
{
    HidePointerIfUsed();
    DrawScreenBox3D(menu.x0, menu.y0, menu.x0 + menu.w, menu.y0 + menu.h);
    if (menutitle != nullptr) {
        SetColor(YELLOW);
        DrawScreenText(menu.x0 + 10, menu.y0 + 8, "%s", menutitle);
    }
    for (int16_t i = 0; i < menu.numitems; i++)
        DrawMenuLine(menu, i, BLACK);
    ShowPointerIfUsed();
}

// What one pass of the menu loop decided.
enum MenuResult : int16_t { MENU_GOING_ON = 0, MENU_CHOSEN = 1, MENU_CANCELLED = 2 };

// The mouse buttons across the passes of a menu.
struct MenuButtons {
    int16_t old;      // the previous pass's buttons
    bool opening;     // the press that opened the menu is still held
};

// The mouse: the left button points at a line, its release chooses it, the right
// button cancels. A menu opened by a press (on a title of the menu bar) stays
// open when that press is released above its lines, as desktop menus do, with
// no line current; the next click chooses a line, or off the lines cancels.
static MenuResult MenuMouse(const MenuBox& menu, Bool hastitle, int16_t* line, MenuButtons* mb)
{
    int16_t buttons = 0;
    GetMouseCoords(&PointerX, &PointerY, &buttons);
    MenuResult result = MENU_GOING_ON;
    if (buttons & BUTTON_RIGHT) {
        result = MENU_CANCELLED;
    } else if (mb->opening && PointerY < menu.y0) {
        *line = -1;
    } else if (buttons == BUTTON_LEFT && PointerX >= menu.x0 && PointerX <= menu.x0 + menu.maxlen * 8 + 53) {
        *line = (PointerY - menu.y0 - (hastitle ? 24 : 8)) / 10;
    } else if (buttons == 0 && (mb->old & BUTTON_LEFT)) {
        result = MENU_CHOSEN;
    }
    if ((buttons & BUTTON_LEFT) == 0)
        mb->opening = false;
    mb->old = buttons;
    return result;
}

// Digits choose items 1 to 9 and letters items 10 on, when that item exists.
static bool MenuItemKey(uint8_t ch, int16_t numitems, int16_t* line)
{
    int16_t item = -1;
    if (ch >= '1' && ch <= '9')
        item = ch - '1';
    else if (ch >= 'A' && ch <= 'Z')
        item = 9 + (ch - 'A');
    else if (ch >= 'a' && ch <= 'z')
        item = 9 + (ch - 'a');
    if (item < 0 || item >= numitems)
        return false;
    *line = item;
    return true;
}

// Up, Down, Home, End, PgUp and PgDn; false for any other key.
static bool MenuMoveKey(uint16_t key, int16_t numitems, int16_t* line)
{
    int16_t last = numitems - 1;
    if (key == KEY_UP)
        *line = *line > 0 ? *line - 1 : last;
    else if (key == KEY_DOWN)
        *line = *line < last ? *line + 1 : 0;
    else if (key == KEY_HOME)
        *line = 0;
    else if (key == KEY_END)
        *line = last;
    else if (key == KEY_PGUP)
        *line = *line > MenuPageLines ? *line - MenuPageLines : 0;
    else if (key == KEY_PGDN)
        *line = *line + MenuPageLines < last ? *line + MenuPageLines : last;
    else
        return false;
    return true;
}

static bool MenuShortcutKey(const MenuBox& menu, uint8_t ch, int16_t* line)
{
    int upper = std::toupper(ch);
    for (int16_t i = 0; i < menu.numitems; i++) {
        if (static_cast<uint8_t>(menu.okkeys[i]) == upper) {
            *line = i;
            return true;
        }
    }
    return false;
}

static MenuResult MenuKey(const MenuBox& menu, uint16_t key, int16_t* line)
{
    uint8_t ch = KeyChar(key);
    if (MenuItemKey(ch, menu.numitems, line))
        return MENU_CHOSEN;
    if (ch == CHAR_ENTER)
        return MENU_CHOSEN;
    if (ch == CHAR_ESC)
        return MENU_CANCELLED;
    if (MenuMoveKey(key, menu.numitems, line))
        return MENU_GOING_ON;
    if (menu.okkeys != nullptr && MenuShortcutKey(menu, ch, line))
        return MENU_CHOSEN;
    Beep();
    return MENU_GOING_ON;
}

int16_t DisplayMenuArray(int16_t x0, int16_t y0, const char* menutitle, int16_t numitems, const char* okkeys,
                         const char* const menustr[], const int16_t highlight[])
{
    MenuBox menu = LayoutMenu(x0, y0, menutitle, numitems, okkeys, menustr, highlight);
    DrawMenuBox(menu, menutitle);
    int16_t line = 0;
    int16_t shown = -1;
    // Held at the last read before the menu: the press that opened it.
    MenuButtons buttons = {0, (LastMouseButtons & BUTTON_LEFT) != 0};
    MenuResult result = MENU_GOING_ON;
    while (result == MENU_GOING_ON) {
        if (UseMouse)
            result = MenuMouse(menu, menutitle != nullptr, &line, &buttons);
        if (result == MENU_GOING_ON && KeyWaiting())
            result = MenuKey(menu, ReadKey(), &line);
        if (result == MENU_CANCELLED)
            line = -1;
        if (line != shown) {
            DrawMenuLine(menu, shown, BLACK);
            DrawMenuLine(menu, line, WHITE);
            shown = line;
        }
    }
    return line >= 0 && line < numitems ? line + 1 : 0;
}

int16_t DisplayMenu(int16_t x0, int16_t y0, const char* menutitle, ...)
{
    const char* menustr[MaxMenuItems];
    int16_t num = 0;
    va_list args;
    va_start(args, menutitle);
    while (num < MaxMenuItems) {
        const char* item = va_arg(args, const char*);
        if (item == nullptr)
            break;
        menustr[num++] = item;
    }
    va_end(args);
    return DisplayMenuArray(x0, y0, menutitle, num, nullptr, menustr, nullptr);
}

int32_t PullDownMenu(int16_t x0, int16_t y0, ...)
{
    const char* menustr[MaxMenuItems];
    int32_t retnum[MaxMenuItems];
    char okkeys[MaxMenuItems];
    int16_t highlight[MaxMenuItems];
    int16_t num = 0;
    va_list args;
    va_start(args, y0);
    while (num < MaxMenuItems) {
        const char* item = va_arg(args, const char*);
        if (item == nullptr)
            break;
        retnum[num] = va_arg(args, int);
        okkeys[num] = static_cast<char>(va_arg(args, int));
        highlight[num] = static_cast<int16_t>(va_arg(args, int));
        if (retnum[num] == 0 || okkeys[num] == 0 || highlight[num] == 0)
            ProgError("BUG: PullDownMenu() called with invalid arguments");
        menustr[num++] = item;
    }
    va_end(args);
    int16_t choice = DisplayMenuArray(x0, y0, nullptr, num, okkeys, menustr, highlight);
    return choice > 0 ? retnum[choice - 1] : 0;
}

static bool IsLeavingKey(uint16_t key)
{
    return key == KEY_UP || key == KEY_DOWN || key == KEY_LEFT || key == KEY_RIGHT || KeyChar(key) == CHAR_TAB ||
           key == KEY_SHIFT_TAB;
}

static void DrawIntegerField(int16_t x0, int16_t y0, bool negative, int32_t magnitude, bool valid)
{
    SetColor(BLACK);
    DrawScreenBox(x0 + 1, y0 + 1, x0 + 60, y0 + 12);
    SetColor(valid ? WHITE : LIGHTGRAY);
    if (negative)
        DrawScreenText(x0 + 3, y0 + 3, "-%d", magnitude);
    else
        DrawScreenText(x0 + 3, y0 + 3, "%d", magnitude);
}

uint16_t InputInteger(int16_t x0, int16_t y0, int16_t* valp, int16_t minv, int16_t maxv)
{
    DrawScreenBoxHollow(x0, y0, x0 + 61, y0 + 13);
    bool negative = *valp < 0;
    int32_t magnitude = negative ? -static_cast<int32_t>(*valp) : *valp;
    bool first = true;
    uint16_t key = 0;
    for (;;) {
        int32_t value = negative ? -magnitude : magnitude;
        bool valid = value >= minv && value <= maxv;
        DrawIntegerField(x0, y0, negative, magnitude, valid);
        key = ReadKey();
        uint8_t ch = KeyChar(key);
        if (first && ch > ' ') {
            magnitude = 0;
            negative = false;
        }
        first = false;
        if (ch >= '0' && ch <= '9' && magnitude < 3275) {
            magnitude = magnitude * 10 + (ch - '0');
        } else if (ch == CHAR_BACKSPACE && magnitude > 0) {
            magnitude /= 10;
        } else if (ch == CHAR_BACKSPACE) {
            negative = false;
        } else if (ch == '-') {
            negative = !negative;
        } else if (ch == CHAR_ENTER && valid) {
            break;
        } else if (IsLeavingKey(key)) {
            break;
        } else if (ch == CHAR_ESC) {
            negative = false;
            magnitude = CancelledMagnitude;
            break;
        } else {
            Beep();
        }
    }
    *valp = static_cast<int16_t>(negative ? -magnitude : magnitude);
    return key;
}

int16_t InputIntegerValue(int16_t x0, int16_t y0, int16_t minv, int16_t maxv, int16_t defv)
{
    char prompt[80];
    std::snprintf(prompt, sizeof prompt, "Enter a decimal number between %d and %d:", minv, maxv);
    int16_t len = Length(prompt);
    HidePointerIfUsed();
    if (x0 < 0)
        x0 = CentreUnsigned(ScrMaxX - 25 - len * 8);
    if (y0 < 0)
        y0 = (ScrMaxY - 55) / 2;
    DrawScreenBox3D(x0, y0, x0 + 25 + len * 8, y0 + 55);
    SetColor(WHITE);
    DrawScreenText(x0 + 10, y0 + 8, "%s", prompt);
    int16_t val = defv;
    uint16_t key = InputInteger(x0 + 10, y0 + 28, &val, minv, maxv);
    while (KeyChar(key) != CHAR_ENTER && KeyChar(key) != CHAR_ESC) {
        Beep();
        key = InputInteger(x0 + 10, y0 + 28, &val, minv, maxv);
    }
    ShowPointerIfUsed();
    return val;
}

// The name chooser's layout.
struct ChooserBox {
    int16_t x0, y0;
    int16_t w, h;
    int16_t maxlen;          // the longest list entry
    int16_t x1, y1, x2, y2;  // the preview rectangle
};

static ChooserBox LayoutChooser(int16_t x0, int16_t y0, const char* prompt, int16_t listsize,
                                const char* const list[], int16_t width, int16_t height)
{
    ChooserBox box = {x0, y0, 0, 0, 1, 0, 0, 0, 0};
    for (int16_t i = 0; i < listsize; i++)
        if (Length(list[i]) > box.maxlen)
            box.maxlen = Length(list[i]);
    int16_t l = box.maxlen;
    if (Length(prompt) > box.maxlen + 12)
        l = Length(prompt) - 12;
    box.w = l * 8 + 110 + (width > 0 ? width + 10 : 0);
    box.h = height > 65 ? height + 20 : 85;
    if (box.x0 < 0)
        box.x0 = (ScrMaxX - box.w) / 2;
    if (box.y0 < 0)
        box.y0 = (ScrMaxY - box.h) / 2;
    box.x1 = box.x0 + l * 8 + 113;
    box.y1 = box.y0 + 11;
    box.x2 = box.x1 + width - 1 < ScrMaxX ? box.x1 + width - 1 : ScrMaxX;
    box.y2 = box.y1 + height - 1 < ScrMaxY ? box.y1 + height - 1 : ScrMaxY;
    return box;
}

static void DrawChooserFrame(const ChooserBox& box, const char* prompt, int16_t width)
{
    DrawScreenBox3D(box.x0, box.y0, box.x0 + box.w, box.y0 + box.h);
    DrawScreenBoxHollow(box.x0 + 10, box.y0 + 28, box.x0 + 101, box.y0 + 41);
    SetColor(WHITE);
    DrawScreenText(box.x0 + 10, box.y0 + 8, "%s", prompt);
    if (width > 0) {
        SetColor(WHITE);
        DrawScreenBox(box.x1, box.y1, box.x2 + 1, box.y2 + 1);
        SetColor(DARKGRAY);
        DrawScreenBox(box.x1 - 1, box.y1 - 1, box.x2, box.y2);
    }
}

// The first entry not less than the name, or the last one; -1 for an empty list.
static int16_t FindListEntry(const char* name, int16_t listsize, const char* const list[])
{
    int16_t n = 0;
    while (n < listsize && std::strcmp(list[n], name) < 0)
        n++;
    return n < listsize ? n : static_cast<int16_t>(listsize - 1);
}

static void DrawChooserState(const ChooserBox& box, int16_t n, int16_t listsize, const char* const list[],
                             int16_t listdisp, const char* name, bool exact)
{
    SetColor(LIGHTGRAY);
    DrawScreenBox(box.x0 + 110, box.y0 + 30, box.x0 + 110 + box.maxlen * 8, box.y0 + 30 + listdisp * 10);
    SetColor(BLACK);
    for (int16_t i = 0; i < listdisp && n >= 0 && n + i < listsize; i++)
        DrawScreenText(box.x0 + 110, box.y0 + 30 + i * 10, "%s", list[n + i]);
    SetColor(BLACK);
    DrawScreenBox(box.x0 + 11, box.y0 + 29, box.x0 + 100, box.y0 + 40);
    SetColor(exact ? WHITE : LIGHTGRAY);
    DrawScreenText(box.x0 + 13, box.y0 + 31, "%s", name);
}

// The list entry that a movement key picks from entry n, or -1.
static int16_t ChooserMoveTarget(uint16_t key, int16_t n, int16_t listsize, int16_t listdisp)
{
    if (n < 0)
        return -1;
    if (key == KEY_DOWN && n < listsize - 1)
        return n + 1;
    if (key == KEY_UP && n > 0)
        return n - 1;
    if (key == KEY_PGDN && n < listsize - listdisp)
        return n + listdisp;
    if (key == KEY_PGUP && n > 0)
        return n > listdisp ? n - listdisp : 0;
    if (key == KEY_END)
        return listsize - 1;
    if (key == KEY_HOME)
        return 0;
    if (KeyChar(key) == CHAR_TAB)
        return n;
    return -1;
}

// Appends a typed character (letters in upper case) while the text is shorter
// than maxlen; false when it was not a character or there was no room.
static bool AppendTyped(char* text, int16_t maxlen, uint8_t ch)
{
    int16_t len = Length(text);
    if (ch <= ' ' || len >= maxlen)
        return false;
    text[len] = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    text[len + 1] = '\0';
    return true;
}

static bool RemoveLast(char* text)
{
    int16_t len = Length(text);
    if (len == 0)
        return false;
    text[len - 1] = '\0';
    return true;
}

static void ClearTail(char* text, int16_t maxlen)
{
    for (int16_t i = Length(text); i <= maxlen; i++)
        text[i] = '\0';
}

static bool HasWildcard(const char* name)
{
    return std::strpbrk(name, "*?") != nullptr;
}

// The chooser's key loop; with `patterns` Enter also takes a name holding a wildcard.
static void ChooseName(const ChooserBox& box, int16_t listsize, const char* const list[], int16_t listdisp,
                       char* name, PreviewFunc hookfunc, bool patterns)
{
    bool first = true;
    for (;;) {
        int16_t n = FindListEntry(name, listsize, list);
        bool exact = (n >= 0 && std::strcmp(list[n], name) == 0) || (patterns && HasWildcard(name));
        DrawChooserState(box, n, listsize, list, listdisp, name, exact);
        if (hookfunc != nullptr) {
            SetColor(BLACK);
            DrawScreenBox(box.x1, box.y1, box.x2, box.y2);
            hookfunc(box.x1, box.y1, box.x2, box.y2, name);
        }
        uint16_t key = ReadKey();
        uint8_t ch = KeyChar(key);
        if (first && ch > ' ')
            name[0] = '\0';
        first = false;
        if (AppendTyped(name, box.maxlen, ch))
            continue;
        if (ch == CHAR_BACKSPACE && RemoveLast(name))
            continue;
        int16_t target = ChooserMoveTarget(key, n, listsize, listdisp);
        if (target >= 0) {
            std::snprintf(name, box.maxlen + 1, "%s", list[target]);
            continue;
        }
        if (ch == CHAR_ENTER && exact)
            return;
        if (ch == CHAR_ESC) {
            name[0] = '\0';
            return;
        }
        Beep();
    }
}

// The chooser, its preview's note below the name field while it runs.
static void RunNameChooser(int16_t x0, int16_t y0, const char* prompt, int16_t listsize, const char* const list[],
                           int16_t listdisp, char* name, int16_t width, int16_t height, PreviewFunc hookfunc,
                           bool patterns)
{
    ChooserBox box = LayoutChooser(x0, y0, prompt, listsize, list, width, height);
    ClearTail(name, box.maxlen);
    DrawChooserFrame(box, prompt, width);
    const int16_t notex = PreviewNoteX, notey = PreviewNoteY;
    PreviewNoteX = static_cast<int16_t>(box.x0 + 6 - box.x1);
    PreviewNoteY = static_cast<int16_t>(box.y0 + 51 - box.y1);
    ChooseName(box, listsize, list, listdisp, name, hookfunc, patterns);
    PreviewNoteX = notex;
    PreviewNoteY = notey;
}

void InputNameFromListWithFunc(int16_t x0, int16_t y0, const char* prompt, int16_t listsize,
                               const char* const list[], int16_t listdisp, char* name, int16_t width,
                               int16_t height, PreviewFunc hookfunc)
{
    RunNameChooser(x0, y0, prompt, listsize, list, listdisp, name, width, height, hookfunc, false);
}

void InputNamePatternFromListWithFunc(int16_t x0, int16_t y0, const char* prompt, int16_t listsize,
                                      const char* const list[], int16_t listdisp, char* name, int16_t width,
                                      int16_t height, PreviewFunc hookfunc)
{
    RunNameChooser(x0, y0, prompt, listsize, list, listdisp, name, width, height, hookfunc, true);
}

void InputNameFromList(int16_t x0, int16_t y0, const char* prompt, int16_t listsize, const char* const list[],
                       char* name)
{
    HidePointerIfUsed();
    InputNameFromListWithFunc(x0, y0, prompt, listsize, list, 5, name, 0, 0, nullptr);
    ShowPointerIfUsed();
}

// ---------------------------------------------------------------------------
// Message boxes: texts longer than the screen is wide are wrapped at spaces, so
// that every box fits the screen in every mode.

static constexpr int16_t MaxBoxLines = 80;    // more lines than the tallest screen holds
static constexpr size_t MessageSize = 1024;  // a progress message, a long path included
static constexpr int16_t MaxLineChars = 119;  // the longest text DrawScreenText takes

// One line of a wrapped text: `length` characters from `text`, not terminated.
struct TextLine {
    const char* text;
    int16_t length;
};

// The characters of the next line of at most `width`: up to the last space that
// lets it fit (the spaces there are left out), or `width` characters of a word
// longer than a line.
static int16_t LineLength(const char* text, int16_t width)
{
    if (std::strlen(text) <= static_cast<size_t>(width))
        return Length(text);
    int16_t cut = width;
    while (cut > 0 && text[cut] != ' ')
        cut--;
    while (cut > 0 && text[cut - 1] == ' ')
        cut--;
    return cut > 0 ? cut : width;
}

// Cuts the text into at most `max` lines of at most `width` characters; the
// number of lines (an empty text is one empty line). What does not fit in
// `max` lines is left out.
static int16_t WrapText(const char* text, int16_t width, TextLine lines[], int16_t max)
{
    int16_t count = 0;
    do {
        const int16_t length = LineLength(text, width);
        lines[count++] = {text, length};
        text += length;
        while (*text == ' ')
            text++;
    } while (*text != '\0' && count < max);
    return count;
}

static int16_t LongestLine(const TextLine lines[], int16_t count, int16_t atleast)
{
    int16_t longest = atleast;
    for (int16_t n = 0; n < count; n++)
        longest = lines[n].length > longest ? lines[n].length : longest;
    return longest;
}

// Characters of a line in a box whose frame and margins take `margin` pixels
// (at most what one text takes), and lines of a box whose other rows take
// `margin` pixels, on this screen.
static int16_t ScreenChars(int16_t margin)
{
    const int16_t chars = static_cast<int16_t>((ScrMaxX - margin) / 8);
    return chars < MaxLineChars ? chars : MaxLineChars;
}

static int16_t ScreenLines(int16_t margin)
{
    const int16_t lines = static_cast<int16_t>((ScrMaxY - margin) / 10);
    return lines < MaxBoxLines ? lines : MaxBoxLines;
}

// A box's corner along one axis: centred for a negative position, otherwise
// moved back as far as needed for the box to end on the screen.
static int16_t PlaceBox(int16_t pos, int16_t size, int16_t screenmax)
{
    if (pos < 0 || pos > screenmax - size)
        pos = static_cast<int16_t>(pos < 0 ? (screenmax - size) / 2 : screenmax - size);
    return pos > 0 ? pos : 0;
}

static void DrawLines(int16_t x, int16_t y, const TextLine lines[], int16_t first, int16_t end)
{
    for (int16_t n = first; n < end; n++)
        DrawScreenText(x, static_cast<int16_t>(y + (n - first) * 10), "%.*s", lines[n].length, lines[n].text);
}

// The box of Confirm and Notify: the prompts (null ones left out) in white,
// then the closing line in yellow, each wrapped to the box's width (the longest
// text, at least `minlen` characters, at most what the screen holds); the key read.
static uint16_t PromptBox(int16_t x0, int16_t y0, const char* const prompts[], int16_t count, int16_t minlen,
                          const char* lastline)
{
    int16_t width = minlen;
    for (int16_t n = 0; n < count; n++)
        if (prompts[n] != nullptr && Length(prompts[n]) > width)
            width = Length(prompts[n]);
    width = width < ScreenChars(22) ? width : ScreenChars(22);
    TextLine lines[MaxBoxLines];
    const int16_t maxlines = ScreenLines(23);
    TextLine closing[MaxBoxLines];
    const int16_t closingcount = WrapText(lastline, width, closing, static_cast<int16_t>(maxlines - 1));
    int16_t shown = 0;
    for (int16_t n = 0; n < count; n++) {
        const auto room = static_cast<int16_t>(maxlines - closingcount - shown);
        if (prompts[n] != nullptr && room > 0)
            shown = static_cast<int16_t>(shown + WrapText(prompts[n], width, lines + shown, room));
    }
    for (int16_t n = 0; n < closingcount; n++)
        lines[shown + n] = closing[n];
    const int16_t total = static_cast<int16_t>(shown + closingcount);
    const int16_t w = static_cast<int16_t>(LongestLine(lines, total, minlen < width ? minlen : width) * 8 + 22);
    const int16_t h = static_cast<int16_t>(total * 10 + 23);
    x0 = PlaceBox(x0, w, ScrMaxX);
    y0 = PlaceBox(y0, h, ScrMaxY);
    HidePointerIfUsed();
    DrawScreenBox3D(x0, y0, x0 + w, y0 + h);
    SetColor(WHITE);
    DrawLines(x0 + 10, y0 + 8, lines, 0, shown);
    SetColor(YELLOW);
    DrawLines(x0 + 10, static_cast<int16_t>(y0 + 18 + shown * 10), lines, shown, total);
    uint16_t key = ReadKey();
    ShowPointerIfUsed();
    return key;
}

// ---------------------------------------------------------------------------
// File names.

// The field shows the end of a name that is too long, after a doubled "<".
static void DrawFileNameField(int16_t x0, int16_t y0, int16_t boxlen, const char* filename, NameFaultFunc fault)
{
    SetColor(BLACK);
    DrawScreenBox(x0 + 11, y0 + 29, x0 + boxlen * 8 + 14, y0 + 40);
    SetColor(fault(filename) == nullptr ? WHITE : LIGHTGRAY);
    int16_t len = Length(filename);
    if (len > boxlen) {
        DrawScreenText(x0 + 11, y0 + 31, "<");
        DrawScreenText(x0 + 13, y0 + 31, "<%s", filename + len - boxlen + 1);
    } else {
        DrawScreenText(x0 + 13, y0 + 31, "%s", filename);
    }
}

static void DrawFileNameBox(int16_t x0, int16_t y0, int16_t textlen, int16_t boxlen, const char* prompt)
{
    DrawScreenBox3D(x0, y0, x0 + textlen * 8 + 26, y0 + 50);
    DrawScreenBoxHollow(x0 + 10, y0 + 28, x0 + boxlen * 8 + 15, y0 + 41);
    SetColor(WHITE);
    DrawScreenText(x0 + 10, y0 + 8, "%s", prompt);
}

// A typed character (letters in upper case, spaces kept) appended while the
// name is shorter than maxlen; false when it was no character.
static bool AppendToFileName(char* filename, int16_t maxlen, uint8_t ch, bool* full)
{
    *full = false;
    if (ch < ' ' || ch == 0x7F)
        return false;
    int16_t len = Length(filename);
    *full = len >= maxlen;
    if (*full)
        return false;
    filename[len] = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    filename[len + 1] = '\0';
    return true;
}

// Why the name cannot be taken, shown over the dialog, which is then drawn again.
static void RefuseFileName(const char* why, const char* second)
{
    Beep();
    Notify(-1, -1, why, second);
}

void InputCheckedName(int16_t x0, int16_t y0, const char* prompt, int16_t maxlen, char* filename, NameFaultFunc fault)
{
    ClearTail(filename, maxlen);
    int16_t boxlen = maxlen < 20 ? maxlen : 20;
    int16_t textlen = Length(prompt) > boxlen ? Length(prompt) : boxlen;
    if (x0 < 0)
        x0 = (ScrMaxX - 26 - textlen * 8) / 2;
    if (y0 < 0)
        y0 = (ScrMaxY - 50) / 2;
    HidePointerIfUsed();
    DrawFileNameBox(x0, y0, textlen, boxlen, prompt);
    bool first = true;
    for (;;) {
        DrawFileNameField(x0, y0, boxlen, filename, fault);
        uint16_t key = ReadKey();
        uint8_t ch = KeyChar(key);
        if (first && ch >= ' ' && ch != 0x7F)
            filename[0] = '\0';
        first = false;
        bool full = false;
        if (AppendToFileName(filename, maxlen, ch, &full))
            continue;
        if (ch == CHAR_BACKSPACE && RemoveLast(filename))
            continue;
        if (ch == CHAR_ENTER && fault(filename) == nullptr)
            break;
        if (ch == CHAR_ESC) {
            filename[0] = '\0';
            break;
        }
        if (full || ch == CHAR_ENTER) {
            char limit[64];
            std::snprintf(limit, sizeof limit, "A file name here is at most %d characters long.", maxlen);
            RefuseFileName(full ? limit : fault(filename), full ? "The character was not added." : nullptr);
            DrawFileNameBox(x0, y0, textlen, boxlen, prompt);
            continue;
        }
        Beep();
    }
    ShowPointerIfUsed();
}

void InputFileName(int16_t x0, int16_t y0, const char* prompt, int16_t maxlen, char* filename)
{
    InputCheckedName(x0, y0, prompt, maxlen, filename, FileNameFault);
}

uint16_t ConfirmKey(int16_t x0, int16_t y0, const char* prompt1, const char* prompt2)
{
    const char* const prompts[] = {prompt1, prompt2};
    return PromptBox(x0, y0, prompts, 2, 46, "Press Y to confirm, or any other key to cancel");
}

Bool Confirm(int16_t x0, int16_t y0, const char* prompt1, const char* prompt2)
{
    uint16_t key = ConfirmKey(x0, y0, prompt1, prompt2);
    return KeyChar(key) == 'Y' || KeyChar(key) == 'y';
}

void Notify(int16_t x0, int16_t y0, const char* prompt1, const char* prompt2)
{
    const char* const prompts[] = {prompt1, prompt2};
    PromptBox(x0, y0, prompts, 2, 30, "Press any key to continue...");
}

void NotifyLines(int16_t x0, int16_t y0, const char* const lines[], int16_t count)
{
    const char* lastline = "Press any key to continue...";
    PromptBox(x0, y0, lines, count, Length(lastline), lastline);
}

void DisplayMessage(int16_t x0, int16_t y0, const char* msg, ...)
{
    char text[MessageSize];
    va_list args;
    va_start(args, msg);
    std::vsnprintf(text, sizeof text, msg, args);
    va_end(args);
    TextLine lines[MaxBoxLines];
    const int16_t count = WrapText(text, ScreenChars(40), lines, ScreenLines(30));
    const int16_t w = static_cast<int16_t>(LongestLine(lines, count, 0) * 8 + 40);
    const int16_t h = static_cast<int16_t>(count * 10 + 30);
    HidePointerIfUsed();
    ClearScreen();
    x0 = PlaceBox(x0, w, ScrMaxX);
    y0 = PlaceBox(y0, h, ScrMaxY);
    DrawScreenBox3D(x0, y0, x0 + w, y0 + h);
    SetColor(BLACK);
    DrawLines(x0 + 20, y0 + 17, lines, 0, count);
    ShowPointerIfUsed();
}

void NotImplemented()
{
    HidePointerIfUsed();
    DrawScreenBox3D(140, 220, 500, 260);
    SetColor(RED);
    DrawScreenText(150, 230, "This function is not implemented... Yet!");
    SetColor(YELLOW);
    DrawScreenText(150, 245, "Press any key to return to the editor...");
    Beep();
    ReadKey();
    ShowPointerIfUsed();
}
