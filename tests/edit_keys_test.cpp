// The editor's keys as a whole: every key of a plain table of BIOS key codes,
// alone and with Shift, Ctrl or Alt, pressed in each edit mode and situation
// (nothing under the pointer, an object current, an object marked, a drag, a
// selection box, the view at either end of its limits): the keys that beep
// and the keys that act without a beep.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "clipboard.h"
#include "edit.h"
#include "editor_screen.h"
#include "gfx.h"
#include "keys.h"
#include "level_builder.h"
#include "levels.h"
#include "objects.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "swapmem.h"

namespace {

// One press: the key code, the shift state it is pressed with, and its name.
struct KeyPress {
    std::string name;
    uint16_t code;
    uint16_t shift;
};

uint16_t Code(uint8_t scan, uint8_t character)
{
    return static_cast<uint16_t>(scan << 8 | character);
}

void AddPress(std::vector<KeyPress>& keys, const std::string& name, uint16_t code, uint16_t shift)
{
    keys.push_back({name, code, shift});
}

// A key that gives a character: plain, with Shift, with Ctrl (0 where the
// keyboard gives none) and with Alt (the scan code alone).
void AddCharacterKey(std::vector<KeyPress>& keys, const std::string& name, uint8_t scan, uint8_t plain,
                     uint8_t shifted, int16_t ctrl)
{
    AddPress(keys, name, Code(scan, plain), 0);
    AddPress(keys, "Shift+" + name, Code(scan, shifted), SHIFT_LEFT);
    if (ctrl >= 0)
        AddPress(keys, "Ctrl+" + name, Code(scan, static_cast<uint8_t>(ctrl)), SHIFT_CTRL);
    AddPress(keys, "Alt+" + name, Code(scan, 0), SHIFT_ALT);
}

// A function or cursor key: the window gives its scan code alone under every
// shift state.
void AddExtendedKey(std::vector<KeyPress>& keys, const std::string& name, uint8_t scan)
{
    AddPress(keys, name, Code(scan, 0), 0);
    AddPress(keys, "Shift+" + name, Code(scan, 0), SHIFT_LEFT);
    AddPress(keys, "Ctrl+" + name, Code(scan, 0), SHIFT_CTRL);
    AddPress(keys, "Alt+" + name, Code(scan, 0), SHIFT_ALT);
}

// A function key, also with the BIOS's own codes of Shift+, Ctrl+ and Alt+,
// which scripts and the menus send.
void AddFunctionKey(std::vector<KeyPress>& keys, int n, uint8_t scan, uint8_t shift, uint8_t ctrl, uint8_t alt)
{
    const std::string name = "F" + std::to_string(n);
    AddExtendedKey(keys, name, scan);
    AddPress(keys, "Shift+" + name + " (BIOS)", Code(shift, 0), SHIFT_LEFT);
    AddPress(keys, "Ctrl+" + name + " (BIOS)", Code(ctrl, 0), SHIFT_CTRL);
    AddPress(keys, "Alt+" + name + " (BIOS)", Code(alt, 0), SHIFT_ALT);
}

std::vector<KeyPress> AllKeys()
{
    std::vector<KeyPress> keys;
    constexpr uint8_t LetterScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                         0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    for (int i = 0; i < 26; i++)
        AddCharacterKey(keys, std::string(1, static_cast<char>('A' + i)), LetterScans[i],
                        static_cast<uint8_t>('a' + i), static_cast<uint8_t>('A' + i), i + 1);
    const char digits[] = "1234567890";
    const char shifted[] = "!@#$%^&*()";
    for (int i = 0; i < 10; i++)
        AddCharacterKey(keys, std::string(1, digits[i]), static_cast<uint8_t>(0x02 + i),
                        static_cast<uint8_t>(digits[i]), static_cast<uint8_t>(shifted[i]),
                        digits[i] == '2' ? 0x00 : digits[i] == '6' ? 0x1E : -1);
    struct Symbol {
        const char* name;
        uint8_t scan, plain, shifted;
        int16_t ctrl;
    };
    constexpr Symbol Symbols[] = {
        {"-", 0x0C, '-', '_', 0x1F},  {"=", 0x0D, '=', '+', -1},  {"[", 0x1A, '[', '{', 0x1B},
        {"]", 0x1B, ']', '}', 0x1D},  {"\\", 0x2B, '\\', '|', 0x1C}, {";", 0x27, ';', ':', -1},
        {"'", 0x28, '\'', '"', -1},   {"`", 0x29, '`', '~', -1},   {",", 0x33, ',', '<', -1},
        {".", 0x34, '.', '>', -1},    {"/", 0x35, '/', '?', -1},   {"Space", 0x39, ' ', ' ', ' '},
        {"Esc", 0x01, 0x1B, 0x1B, 0x1B}, {"Bs", 0x0E, 0x08, 0x08, 0x7F}, {"Tab", 0x0F, 0x09, 0x00, -1},
        {"Enter", 0x1C, 0x0D, 0x0D, 0x0A},
    };
    for (const Symbol& s : Symbols)
        AddCharacterKey(keys, s.name, s.scan, s.plain, s.shifted, s.ctrl);
    for (int i = 0; i < 10; i++)
        AddFunctionKey(keys, i + 1, static_cast<uint8_t>(0x3B + i), static_cast<uint8_t>(0x54 + i),
                       static_cast<uint8_t>(0x5E + i), static_cast<uint8_t>(0x68 + i));
    AddFunctionKey(keys, 11, 0x85, 0x87, 0x89, 0x8B);
    AddFunctionKey(keys, 12, 0x86, 0x88, 0x8A, 0x8C);
    struct Cursor {
        const char* name;
        uint8_t scan;
        char numlock;
    };
    constexpr Cursor Cursors[] = {{"Home", 0x47, '7'}, {"Up", 0x48, '8'},    {"PgUp", 0x49, '9'},
                                  {"Left", 0x4B, '4'}, {"Right", 0x4D, '6'}, {"End", 0x4F, '1'},
                                  {"Down", 0x50, '2'}, {"PgDn", 0x51, '3'},  {"Ins", 0x52, '0'},
                                  {"Del", 0x53, '.'}};
    for (const Cursor& c : Cursors) {
        AddExtendedKey(keys, c.name, c.scan);
        AddPress(keys, std::string("keypad ") + c.numlock, Code(c.scan, static_cast<uint8_t>(c.numlock)), 0);
    }
    AddPress(keys, "keypad 5", Code(0x4C, '5'), 0);
    AddPress(keys, "grey -", Code(0x4A, '-'), 0);
    AddPress(keys, "grey +", Code(0x4E, '+'), 0);
    AddPress(keys, "grey *", Code(0x37, '*'), 0);
    return keys;
}

enum Situation : int16_t { Nothing, Current, Marked, Dragging, Boxing, ZoomedIn, ZoomedOut, NumSituations };
const char* const SituationNames[NumSituations] = {
    "nothing under the pointer", "an object current", "an object marked", "a drag", "a selection box",
    "zoomed in, at the top left", "zoomed out, at the bottom right",
};
constexpr int16_t Modes[4] = {OBJTYPE_THING, OBJTYPE_VERTEX, OBJTYPE_LINEDEF, OBJTYPE_SECTOR};

// Where object 0 of the mode lies in the level of Build().
void MapPointOfObject(int16_t mode, int16_t* x, int16_t* y)
{
    *x = 0;
    *y = 0;
    if (mode == OBJTYPE_THING) {
        *x = 64;
        *y = 64;
    } else if (mode == OBJTYPE_LINEDEF) {
        *y = 64;
    } else if (mode == OBJTYPE_SECTOR) {
        *x = 64;
        *y = 100;
    }
}

class EditorKeys : public EditorScreen {
public:
    // A fresh editor for the press, with an empty clipboard; Shift+F4 (the
    // BIOS code, or F4 from the window with Shift held) repeats a find that
    // found nothing.
    void PrepareFor(int16_t mode, Situation situation, const KeyPress& key)
    {
        char clipboard[ClipTextSize];
        ASSERT_TRUE(ClipboardPath(clipboard, sizeof clipboard));
        RemoveFile(clipboard);
        const bool shifted = (key.shift & (SHIFT_LEFT | SHIFT_RIGHT)) != 0;
        Prepare(mode, situation, key.code == KEY_SHIFT_F4 || (key.code == KEY_F4 && shifted));
    }
    // The beeps of one press; a dialog it opens is left with Esc.
    int32_t BeepsOf(const KeyPress& key)
    {
        ScriptShiftState(key.shift);
        ScriptKey(key.code);
        ScriptShiftChange(0);
        for (int i = 0; i < 4; i++)
            ScriptKey(KEY_ESC);
        EditorPass(&st);
        ClearScript();
        return BeepCount();
    }

protected:
    void SetUp() override
    {
        EditorScreen::SetUp();
        savedDoomPath = DoomPath;
        DoomPath = "/nonexistent/kro-game";  // F12 is refused, not played
        InitialScale = 1;
    }
    void TearDown() override
    {
        ForgetSelection(&st.Selected);
        ForgetUndoHistory();
        DoomPath = savedDoomPath;
        EditorScreen::TearDown();
    }
    // Two rooms, player 1's start in the left one and a thing in the right.
    static void Build()
    {
        ClearLevel();
        BuildTwoRooms();
        AddThing(64, 64, 1);
        AddThing(192, 64, 3004);
    }
    // Thing 1 moved twice and the second move taken back: there is a step to
    // undo and one to redo.
    static void MakeUndoAndRedoSteps()
    {
        ObjectsNeeded(OBJTYPE_THING, 0);
        Things[1].xpos = 200;
        MadeChanges = 1;
        ASSERT_TRUE(UndoCheckpoint());
        ObjectsNeeded(OBJTYPE_THING, 0);
        Things[1].xpos = 208;
        ASSERT_TRUE(UndoCheckpoint());
        ASSERT_TRUE(UndoLevelChange());
        ObjectsNeeded(0);
    }
    void PointAt(int16_t x, int16_t y)
    {
        PointerX = MapToScreenX(x);
        PointerY = MapToScreenY(y);
    }
    void Press(uint16_t key, uint16_t shift)
    {
        ScriptShiftState(shift);
        ScriptKey(key);
        EditorPass(&st);
        ScriptShiftState(0);
    }
    // A find of things of type 200, which finds none: what Shift+F4 repeats
    // does not depend on the finds that ran before.
    void FindNothing()
    {
        ScriptKey(KEY_F4);
        ScriptKeys("1200{Enter}{Esc}");
        EditorPass(&st);
        ASSERT_EQ(ScriptEventsLeft(), 0);
        EditorPass(&st);  // the pass that draws what the keys held back
    }
    // A fresh editor on the level in the mode and the situation, after a find
    // when `find` is set.
    void Prepare(int16_t mode, Situation situation, bool find)
    {
        ForgetSelection(&st.Selected);
        Build();
        InfoShown = 1;
        MoveSpeed = 20;
        StartEditor(&st, 1);
        if (find)
            FindNothing();
        MakeUndoAndRedoSteps();
        st.EditMode = mode;
        int16_t x = 0, y = 0;
        MapPointOfObject(mode, &x, &y);
        const bool onobject = situation == Current || situation == Dragging;
        PointAt(onobject ? x : -150, onobject ? y : 64);
        if (situation == ZoomedIn) {
            Scale = 4;
            OrigX = MapMinX;
            OrigY = MapMaxY;
            PointerX = 0;
            PointerY = 0;
        } else if (situation == ZoomedOut) {
            Scale = 1.0f / 21;
            OrigX = MapMaxX;
            OrigY = MapMinY;
            PointerX = ScrMaxX;
            PointerY = ScrMaxY;
        }
        if (situation == Marked)
            SelectObject(&st.Selected, 0);
        EditorPass(&st);
        if (situation == Dragging)
            Press('d', 0);
        else if (situation == Boxing)
            Press('M', SHIFT_LEFT);
        ASSERT_EQ(st.DragObject, situation == Dragging);
        ASSERT_EQ(st.StretchSelBox, situation == Boxing);
        ASSERT_EQ(st.CurObject >= 0, onobject) << SituationNames[situation];
        ClearRecordedTones();
    }
    EditorState st{};
    const char* savedDoomPath = nullptr;
};

// The keys that act without a beep, in every mode, with nothing under the
// pointer and nothing marked; every other key of the list beeps. (F12 beeps
// too: there is no game to play the level; Shift+F4 repeats a find that found
// nothing, from the window as with the BIOS code.)
const std::vector<std::string> QuietKeys = {
    "C", "Shift+C", "Alt+C", "Alt+E", "Alt+F", "G", "Shift+G", "H", "Shift+H", "Alt+H", "I", "Shift+I", "Ctrl+I",
    "Alt+I", "J", "Shift+J", "L", "Shift+L", "Shift+M", "Alt+M", "N", "Shift+N", "Alt+O", "P", "Shift+P", "Ctrl+P",
    "Q", "Shift+Q", "R", "Shift+R", "S", "Shift+S", "Alt+S", "T", "Shift+T", "V", "Shift+V", "Ctrl+Y", "Ctrl+Z",
    "1", "2", "3", "Shift+3", "4", "5", "6", "7", "8", "9", "0", "-", "Shift+-", "=", "Shift+=", "Ctrl+[",
    "Shift+,", "Shift+.", "Space", "Shift+Space", "Ctrl+Space", "Esc", "Shift+Esc", "Ctrl+Esc", "Tab",
    "Shift+Tab", "F1", "Shift+F1", "Ctrl+F1", "F2", "Shift+F2", "Ctrl+F2", "F3", "Shift+F3", "Ctrl+F3", "F4",
    "Ctrl+F4", "F5", "Shift+F5", "Ctrl+F5", "F6", "Shift+F6", "Ctrl+F6", "F8", "Shift+F8", "Ctrl+F8", "F9", "Shift+F9", "Ctrl+F9",
    "F10", "Shift+F10", "Ctrl+F10", "Home", "Shift+Home", "Ctrl+Home", "keypad 7", "Up", "Shift+Up", "Ctrl+Up",
    "keypad 8", "PgUp", "Shift+PgUp", "Ctrl+PgUp", "keypad 9", "Left", "Shift+Left", "Ctrl+Left", "keypad 4",
    "Right", "Shift+Right", "Ctrl+Right", "keypad 6", "End", "Shift+End", "Ctrl+End", "keypad 1", "Down",
    "Shift+Down", "Ctrl+Down", "keypad 2", "PgDn", "Shift+PgDn", "Ctrl+PgDn", "keypad 3", "Ins", "Shift+Ins",
    "Ctrl+Ins", "keypad 0", "keypad 5", "grey -", "grey +",
};

// What the other situations change: the keys that act on the current or the
// marked objects, the ones that wait for the end of a drag or a box, and the
// ones that stop at the view's limits.
const std::vector<std::string> ObjectKeys = {
    "D", "Shift+D", "Ctrl+M", "O", "Shift+O", "Enter", "Shift+Enter", "Del", "Shift+Del", "Ctrl+Del", "keypad .",
    "Ctrl+C", "Ctrl+X",
};
const std::vector<std::string> WaitingKeys = {
    "Q", "Shift+Q", "Ctrl+Y", "Ctrl+Z", "F2", "Shift+F2", "Ctrl+F2", "F3", "Shift+F3", "Ctrl+F3", "F4", "Ctrl+F4",
    "Ctrl+X", "F6", "Shift+F6", "Ctrl+F6",
};
const std::vector<std::string> TopLeftKeys = {
    "=", "Shift+=", "grey +", "Home", "Shift+Home", "Ctrl+Home", "Up", "Shift+Up", "Ctrl+Up", "PgUp", "Shift+PgUp",
    "Ctrl+PgUp", "Left", "Shift+Left", "Ctrl+Left",
};
const std::vector<std::string> BottomRightKeys = {
    "-", "Shift+-", "grey -", "Right", "Shift+Right", "Ctrl+Right", "End", "Shift+End", "Ctrl+End", "Down",
    "Shift+Down", "Ctrl+Down", "PgDn", "Shift+PgDn", "Ctrl+PgDn",
};

std::set<std::string> QuietIn(Situation situation)
{
    std::set<std::string> quiet(QuietKeys.begin(), QuietKeys.end());
    auto add = [&](const std::vector<std::string>& keys) { quiet.insert(keys.begin(), keys.end()); };
    auto remove = [&](const std::vector<std::string>& keys) {
        for (const std::string& key : keys)
            quiet.erase(key);
    };
    if (situation == Current || situation == Marked || situation == Dragging)
        add(ObjectKeys);
    if (situation == Current || situation == Dragging || situation == Boxing)
        quiet.insert("M");  // it marks the current object, or closes the box
    if (situation == Dragging || situation == Boxing)
        remove(WaitingKeys);
    if (situation == ZoomedIn)
        remove(TopLeftKeys);
    if (situation == ZoomedOut)
        remove(BottomRightKeys);
    return quiet;
}

// Presses the keys one by one, each in a fresh editor, and lists those whose
// beeps differ from the expected: none for a quiet key, one for any other.
std::string Mismatches(EditorKeys* test, int16_t mode, Situation situation, const std::vector<KeyPress>& keys)
{
    const std::set<std::string> quiet = QuietIn(situation);
    std::string wrong;
    for (const KeyPress& key : keys) {
        test->PrepareFor(mode, situation, key);
        if (testing::Test::HasFatalFailure())
            return "the situation could not be made";
        const int32_t beeps = test->BeepsOf(key);
        const int32_t expected = quiet.count(key.name) ? 0 : 1;
        if (beeps != expected)
            wrong += " " + key.name + " (" + std::to_string(beeps) + " beeps)";
    }
    return wrong;
}

class EditorKeysInMode : public EditorKeys, public testing::WithParamInterface<int16_t> {};

TEST_P(EditorKeysInMode, TheKeysThatActAreQuietAndEveryOtherKeyBeeps)
{
    const std::vector<KeyPress> keys = AllKeys();
    ASSERT_EQ(keys.size(), 330u);
    for (Situation s : {Nothing, Current, Marked, Dragging, ZoomedIn, ZoomedOut})
        EXPECT_EQ(Mismatches(this, GetParam(), s, keys), "") << "with " << SituationNames[s];
}

INSTANTIATE_TEST_SUITE_P(EditModes, EditorKeysInMode, testing::ValuesIn(Modes),
                         [](const testing::TestParamInfo<int16_t>& info) {
                             return std::string(info.param == OBJTYPE_THING    ? "Things"
                                                : info.param == OBJTYPE_VERTEX ? "Vertices"
                                                : info.param == OBJTYPE_LINEDEF ? "LineDefs"
                                                                                : "Sectors");
                         });

// Every pass with a selection box open shows the box for 50 ms, so the box is
// tried with the keys that act and a few that do not, in one mode (what a key
// does with a box does not depend on the mode).
TEST_F(EditorKeys, WithASelectionBoxOpenTheKeysThatActAreQuietAndTheOthersBeep)
{
    const std::set<std::string> names = {
        "A", "C", "D", "G", "Shift+G", "H", "I", "J", "L", "M", "Shift+M", "N", "O", "P", "Q", "R", "S", "T", "V",
        "Alt+Q", "Alt+I", "Alt+O", "Ctrl+P", "Ctrl+Y", "Ctrl+Z", "1", "0", "-", "=", "Space", "Esc", "Tab",
        "Shift+Tab", "Enter", "F1", "F2", "F3", "F4", "Shift+F4 (BIOS)", "F5", "F6", "F8", "F9", "F10", "F12",
        "Shift+F12", "Shift+F12 (BIOS)", "Home", "Up", "PgDn", "Ins", "Del"};
    std::vector<KeyPress> keys;
    for (const KeyPress& key : AllKeys())
        if (names.count(key.name))
            keys.push_back(key);
    ASSERT_EQ(keys.size(), names.size());
    EXPECT_EQ(Mismatches(this, OBJTYPE_VERTEX, Boxing, keys), "");
}

// ---------------------------------------------------------------------------
// The menus name the bindings they run.

// A line of a menu bar's menu as it shows when chosen, and the binding whose
// key it sends; null for a line with nothing behind it.
struct MenuLineCase {
    const char* text;
    const char* binding;
    bool grey;
};
struct MenuCase {
    uint16_t altkey;
    int16_t mode;
    int16_t x0;  // the menu's left edge
    std::vector<MenuLineCase> lines;
};

// With nothing to undo or redo, the info bar shown and Things mode (or
// Vertices mode, which has no Preferences line).
const MenuCase MenuCases[] = {
    {KEY_ALT_F, OBJTYPE_THING, 18,
     {{"Save          F2", "F2", false},
      {"Save As MAPxx F3", "F3", false},
      {"Print          ", "Ctrl+P", false},
      {"Quit          Q", "Q", false},
      {"Play level   F12", "F12", false}}},
    {KEY_ALT_E, OBJTYPE_THING, 66,
     {{"Copy object(s)      O", "O", false},
      {"Add object        Ins", "Ins", false},
      {"Delete object(s)  Del", "Del", false},
      {"Preferences        F5", "F5", false},
      {"Undo          Ctrl+Z", "Ctrl+Z", true},
      {"Redo          Ctrl+Y", "Ctrl+Y", true},
      {"Draw lines          F6", "F6", false}}},
    {KEY_ALT_E, OBJTYPE_VERTEX, 66,
     {{"Copy object(s)      O", "O", false},
      {"Add object        Ins", "Ins", false},
      {"Delete object(s)  Del", "Del", false},
      {"Undo          Ctrl+Z", "Ctrl+Z", true},
      {"Redo          Ctrl+Y", "Ctrl+Y", true},
      {"Draw lines          F6", "F6", false}}},
    {KEY_ALT_S, OBJTYPE_THING, 114,
     {{"Find/Change       F4", "F4", false},
      {"Repeat last find    ", "Shift+F4", false},
      {"Next object        N", "N", false},
      {"Prev object        P", "P", false},
      {"Jump to object...  J", "J", false}}},
    {KEY_ALT_M, OBJTYPE_THING, 178,
     {{"\xFB Things              T", "T", false},
      {"  Linedefs+Sidedefs   L", "L", false},
      {"  Vertexes            V", "V", false},
      {"  Sectors             S", "S", false},
      {"  Next mode         Tab", "Tab", false},
      {"  Last mode   Shift+Tab", "Shift+Tab", false},
      {"  3D Preview         F7", "F7", false}}},
    {KEY_ALT_H, OBJTYPE_THING, 444,
     {{"  Keyboard & mouse  F1", "F1", false},
      {"\xFB Info bar           I", "I", false},
      {"  About KRO...        ", nullptr, true}}},
};

constexpr int16_t MenuTop = 19;  // the menus' top edge, under the bar

using EditorMenus = EditorScreen;

TEST_F(EditorMenus, EachLineShowsAndSendsTheKeyOfTheBindingItRuns)
{
    StartUndoHistory();
    for (const MenuCase& menu : MenuCases)
        for (size_t n = 0; n < menu.lines.size(); n++) {
            const MenuLineCase& line = menu.lines[n];
            for (size_t down = 0; down < n; down++)
                ScriptKey(KEY_DOWN);
            ScriptKey(KEY_ENTER);
            const uint16_t key = MenuBarChoice(menu.altkey, menu.mode);
            const auto y = static_cast<int16_t>(MenuTop + 8 + 10 * n);
            EXPECT_TRUE(ShowsText(static_cast<int16_t>(menu.x0 + 10), y, line.text, line.grey ? DARKGRAY : WHITE,
                                  LIGHTGRAY))
                << line.text;
            if (line.binding == nullptr) {
                EXPECT_EQ(key, KEY_NOTHING_BEHIND) << line.text;
                continue;
            }
            const KeyBinding* b = KeyBindingNamed(line.binding);
            ASSERT_NE(b, nullptr) << line.binding;
            EXPECT_EQ(key, KeyOfBinding(*b)) << line.text;
        }
    ForgetUndoHistory();
}

}  // namespace
