// The menus and dialogs offscreen, driven by scripted keys and mouse states:
// returned values, beeps, what is left on the screen, and the documentation
// pictures of a pull-down menu and a dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gfx.h"
#include "kro.h"
#include "menus.h"
#include "mouse.h"
#include "wadwriter.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "editor_screen.h"
#include "test_screen.h"

namespace {

// Draws text with the platform's own calls in rows 470 to 477 at the left edge and returns those
// pixels row by row, w * 8 values, as the picture a widget's text should match. It overwrites that
// strip, so an area compared with it must lie elsewhere, and it leaves the fill and draw colours
// changed. Columns past the end of the text hold the back colour, so leftover characters beside a
// widget's text also fail the comparison.
std::vector<uint8_t> TextPicture(const char* text, int16_t color, int16_t back, int16_t w)
{
    SetFillColor(back);
    FillBar(0, 470, w - 1, 477);
    SetDrawColor(color);
    DrawText(0, 470, text);
    return Snapshot(0, 470, w, 8);
}

class Menus : public testing::Test {
protected:
    void SetUp() override
    {
        // If the screen can't be opened, the fatal failure here makes gtest skip the test body, so
        // no widget runs without graphics. The globals set below outlive a test, so they are put
        // back each time.
        ASSERT_TRUE(OpenTestVga16());
        Quiet = 0;
        Quieter = 0;
        UseMouse = 0;
        ClearScript();
        ClearRecordedTones();
    }
    void TearDown() override
    {
        // The leftover count must be taken before ClearScript, which would empty the queue. An
        // EXPECT rather than an ASSERT lets the cleanup below run even when the count is wrong.
        EXPECT_EQ(ScriptEventsLeft(), 0) << "the widget left scripted input unread";
        ClearScript();
        UseMouse = 0;
        CloseGraphics();
        GfxMode = 0;
    }
    void UseScriptedMouse()
    {
        // The scripted mouse has to be present before CheckMouseDriver looks for it. SetUp has put
        // UseMouse to 0, so the 1 checked below can only come from that call.
        ScriptMousePresent(true);
        CheckMouseDriver();
        // A failed ASSERT returns from this helper alone: the calling test is marked as failed but
        // runs on.
        ASSERT_EQ(UseMouse, 1);
        ShowMousePointer();
    }
};

// ---------------------------------------------------------------------------
// Numbered menus.

int16_t TwelveItemMenu(int16_t x0, int16_t y0)
{
    // Item n returns n, and 0 means cancelled. The nullptr ends the variable argument list and
    // must stay last.
    return DisplayMenu(x0, y0, "Pick one", "Item 1", "Item 2", "Item 3", "Item 4", "Item 5", "Item 6", "Item 7",
                       "Item 8", "Item 9", "Item 10", "Item 11", "Item 12", nullptr);
}

TEST_F(Menus, NumberedMenuKeys)
{
    struct MenuCase {
        const char* keys;
        int16_t chosen;
        int32_t beeps;
    };
    // The first nine items answer to 1 to 9 and the next ones to letters, so "b" is 9 + 2 = 11 and
    // "d", which would be item 13, beeps. Up and Down wrap round the ends, while a page moves five
    // lines and stops at the ends: three Downs reach item 4 and PgUp gives 1, six reach 7 and PgUp
    // gives 2. From 3, PgDn gives 8 and then 12, not 13.
    const MenuCase cases[] = {
        {"b", 11, 0},
        {"B", 11, 0},
        {"c", 12, 0},
        {"3", 3, 0},
        {"9", 9, 0},
        {"{Enter}", 1, 0},
        {"{Esc}", 0, 0},
        {"d0x{Esc}", 0, 3},
        {"{Up}{Enter}", 12, 0},
        {"{Down}{Down}{Down}{PgUp}{Enter}", 1, 0},
        {"{Down}{Down}{Down}{Down}{Down}{Down}{PgUp}{Enter}", 2, 0},
        {"{Down}{Down}{PgDn}{Enter}", 8, 0},
        {"{Down}{Down}{PgDn}{PgDn}{Enter}", 12, 0},
        {"{End}{Down}{Enter}", 1, 0},
        {"{End}{Up}{Enter}", 11, 0},
        {"{End}{Home}{Enter}", 1, 0},
        {"{Left}{Esc}", 0, 1},
    };
    for (const MenuCase& c : cases) {
        ClearRecordedTones();
        // The keys are queued before the menu opens, because the menu call doesn't return until it
        // has read the key that ends it.
        ScriptKeys(c.keys);
        EXPECT_EQ(TwelveItemMenu(20, 20), c.chosen) << c.keys;
        EXPECT_EQ(RecordedToneCount(), c.beeps) << c.keys;
    }
}

TEST_F(Menus, NumberedMenuShowsKeysOneToNineThenLetters)
{
    // Choosing by letter also moves the current line, so the screen checked below is left with
    // item 11 as the current one.
    ScriptKeys("b");
    ASSERT_EQ(TwelveItemMenu(20, 20), 11);
    const char* labels[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C"};
    for (int16_t line = 0; line < 12; line++) {
        int16_t y = 20 + 16 + line * 10 + 8;
        std::vector<uint8_t> shown = Snapshot(30, y, 8, 8);
        EXPECT_EQ(shown, TextPicture(labels[line], WHITE, LIGHTGRAY, 8)) << "line " << line;
        int16_t textcolor = line == 10 ? WHITE : BLACK;
        std::string text = "- Item " + std::to_string(line + 1);
        EXPECT_EQ(Snapshot(46, y, 80, 8), TextPicture(text.c_str(), textcolor, LIGHTGRAY, 80)) << "line " << line;
    }
    EXPECT_GT(CountPixels(30, 28, 100, 35, YELLOW), 0) << "title";
}

TEST_F(Menus, MenuBoxIsCentredAndKeptOnScreen)
{
    // "Pick one" is 8 long, "Item 10" 7: maxlen 7, width 7 * 8 + 53, height 12 * 10 + 28.
    struct PlaceCase {
        int16_t x0, y0;
        int16_t left, top;
    };
    // A coordinate of -1 centres the box on that axis alone, giving left 265 and top 165 here. A
    // box that would pass the right edge is pushed back: 600 + 109 is 709, past 639, so it starts
    // at 530.
    const PlaceCase cases[] = {
        {-1, -1, (639 - 109) / 2, (479 - 148) / 2},
        {600, 10, 639 - 109, 10},
        {5, -1, 5, (479 - 148) / 2},
    };
    for (const PlaceCase& c : cases) {
        ClearScreen();
        ScriptKeys("{Esc}");
        TwelveItemMenu(c.x0, c.y0);
        // Two opposite corners and the pixels just outside them fix both the place and the size.
        // The corner at left + 109, top + 148 belongs to the box, so it covers 110 by 149 pixels.
        EXPECT_EQ(GetPixel(c.left, c.top), WHITE) << c.x0 << "," << c.y0;
        EXPECT_EQ(GetPixel(c.left + 109, c.top + 148), DARKGRAY) << c.x0 << "," << c.y0;
        EXPECT_EQ(GetPixel(c.left - 1, c.top), BLACK) << c.x0 << "," << c.y0;
        EXPECT_EQ(GetPixel(c.left + 110, c.top + 148), BLACK) << c.x0 << "," << c.y0;
    }
}

// ---------------------------------------------------------------------------
// Pull-down menus.

int32_t TenItemPullDown()
{
    // Each item takes four arguments: its text, the value returned for it, its shortcut letter,
    // and the place of that letter in the text counted from 1. Alpha's 'L' is therefore at 2. The
    // nullptr ends the list.
    return PullDownMenu(100, 19, "Alpha", 0x1E61, 'L', 2, "Beta", 0x3062, 'B', 1, "About", 0xFFFF, 'A', 1,
                        "Delta", 0x2064, 'D', 1, "Echo", 0x1265, 'E', 1, "Foxtrot", 0x2166, 'F', 1, "Golf", 0x2267,
                        'G', 1, "Hotel", 0x2368, 'H', 1, "India", 0x1769, 'I', 1, "Juliet", 0x246A, 'J', 1, nullptr);
}

int32_t SmallPullDown()
{
    // A negative position marks a line shown in grey. It is not the invalid 0, and the line can
    // still be chosen: "p" returns its 0xFFFF, so the caller must be ready for that value.
    return PullDownMenu(100, 19, "Save          F2", 0x3C00, 'S', 1, "Print          ", 0xFFFF, 'P', -1,
                        "Quit          Q", 'Q', 'Q', 1, nullptr);
}

TEST_F(Menus, PullDownChoosesByPositionFirstThenByShortcut)
{
    struct PullCase {
        int32_t (*menu)();
        const char* keys;
        int32_t result;
        int32_t beeps;
    };
    const PullCase cases[] = {
        {TenItemPullDown, "A", 0x246A, 0},
        {TenItemPullDown, "a", 0x246A, 0},
        {TenItemPullDown, "l", 0x1E61, 0},
        {TenItemPullDown, "e", 0x1265, 0},
        {TenItemPullDown, "2", 0x3062, 0},
        {TenItemPullDown, "{Down}{Down}{Enter}", 0xFFFF, 0},
        {TenItemPullDown, "z{Esc}", 0, 1},
        {SmallPullDown, "q", 'Q', 0},
        {SmallPullDown, "p", 0xFFFF, 0},
        {SmallPullDown, "s", 0x3C00, 0},
        {SmallPullDown, "3", 'Q', 0},
        {SmallPullDown, "x4{Esc}", 0, 2},
        {SmallPullDown, "{Up}{Enter}", 'Q', 0},
    };
    for (const PullCase& c : cases) {
        ClearRecordedTones();
        ScriptKeys(c.keys);
        // The returned value is the item's own code, not its number, and 0 stands for Esc. That is
        // why an item can't use 0 as its value.
        EXPECT_EQ(c.menu(), c.result) << c.keys;
        EXPECT_EQ(RecordedToneCount(), c.beeps) << c.keys;
    }
}

TEST_F(Menus, PullDownHighlightsTheShortcutAndGreysDisabledLines)
{
    ScriptKeys("{Esc}");
    SmallPullDown();
    // No title: line n's text starts at (110, 19 + n * 10 + 8); the box is 16 * 8 + 19 wide.
    EXPECT_EQ(Snapshot(110, 27, 128, 8), [] {
        std::vector<uint8_t> expected = TextPicture("Save          F2", BLACK, LIGHTGRAY, 128);
        std::vector<uint8_t> s = TextPicture("S", WHITE, LIGHTGRAY, 8);
        // The expected line is the black text with a white S pasted over its first 8 columns. The
        // two pictures have different row lengths, 128 and 8, so pixel (row 1, column 0) is index
        // 128 in one and index 8 in the other.
        for (int16_t row = 0; row < 8; row++)
            for (int16_t col = 0; col < 8; col++)
                expected[row * 128 + col] = s[row * 8 + col];
        return expected;
    }());
    EXPECT_EQ(Snapshot(110, 37, 128, 8), TextPicture("Print          ", DARKGRAY, LIGHTGRAY, 128));
    EXPECT_EQ(GetPixel(100, 19), WHITE);
    // The box is 16 * 8 + 19 = 147 wide and 3 * 10 + 12 = 42 high, which puts its dark corner at
    // (247, 61).
    EXPECT_EQ(GetPixel(100 + 16 * 8 + 19, 19 + 3 * 10 + 12), DARKGRAY);
}

TEST_F(Menus, PullDownWithAZeroArgumentIsABug)
{
    struct BadCase {
        int retval, shortcut, position;
    };
    // Each case sets one of the three numbers to 0 and keeps the other two valid, so each of the
    // three checks is exercised on its own.
    for (BadCase c : {BadCase{0, 'S', 1}, BadCase{0x3C00, 0, 1}, BadCase{0x3C00, 'S', 0}}) {
        // The bad call ends the process with exit code 5, so it runs in a child and the remaining
        // cases can go on. The valid "Fine" item in front shows that items after the first are
        // checked too.
        ChildRun run = RunInChild([c] {
            PullDownMenu(10, 10, "Fine", 'F', 'F', 1, "Save", c.retval, c.shortcut, c.position, nullptr);
        });
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_NE(run.output.find("Program Error: *** BUG: PullDownMenu() called with invalid arguments ***"),
                  std::string::npos)
            << run.output;
    }
}

// ---------------------------------------------------------------------------
// Menus with the mouse.

struct MouseState {
    // The buttons are bits: in the cases below 1 is the left, 2 the right and 4 the middle button,
    // and 0 means none is held.
    int16_t x, y, buttons;
};

TEST_F(Menus, MouseClicksChooseTheLineUnderThePointer)
{
    // The twelve-item menu at (20, 20) with its title: line n spans y 44 + n * 10 to 53 + n * 10.
    struct ClickCase {
        const char* what;
        std::vector<MouseState> states;
        int16_t chosen;
    };
    const ClickCase cases[] = {
        {"click on line 2", {{60, 65, 1}, {60, 65, 0}}, 3},
        {"press, drag, release", {{60, 45, 1}, {60, 95, 1}, {60, 95, 0}}, 6},
        {"click below the last item", {{60, 20 + 148 + 5, 1}, {60, 20 + 148 + 5, 0}}, 0},
        {"click above the first item", {{60, 25, 1}, {60, 25, 0}}, 0},
        {"right button cancels", {{60, 65, 1}, {60, 65, 2}}, 0},
        {"press outside keeps the current line", {{300, 65, 1}, {300, 65, 0}}, 1},
        {"the middle button does not point", {{60, 65, 0}, {60, 95, 4}, {60, 65, 0}}, -1},
    };
    UseScriptedMouse();
    // Taken before the first menu, so that each one can be shown to undo its own hiding of the
    // pointer. An unbalanced call would shift the count for the later cases as well.
    int32_t shown = MouseShowCount();
    for (const ClickCase& c : cases) {
        for (const MouseState& m : c.states)
            ScriptMouse(m.x, m.y, m.buttons);
        if (c.chosen < 0) {
            // No choice from these states: the keyboard ends the menu on the current line.
            ScriptKeys("{Enter}");
            // Had the middle press at y 95 pointed, Enter would return 6, and had moving over y 65
            // been enough, it would return 3. The 1 shows that the current line never moved.
            EXPECT_EQ(TwelveItemMenu(20, 20), 1) << c.what;
        } else {
            EXPECT_EQ(TwelveItemMenu(20, 20), c.chosen) << c.what;
        }
        EXPECT_EQ(MouseShowCount(), shown) << c.what;
    }
    // These are the coordinates of the last state in the last case, so a case added at the end of
    // the table changes what is expected here.
    EXPECT_EQ(PointerX, 60);
    EXPECT_EQ(PointerY, 65);
}

TEST_F(Menus, MouseOnAMenuWithoutTitle)
{
    UseScriptedMouse();
    // No title: line n spans y 19 + 8 + n * 10.
    ScriptMouse(110, 19 + 8 + 25, 1);
    ScriptMouse(110, 19 + 8 + 25, 0);
    EXPECT_EQ(SmallPullDown(), 'Q');
}

// ---------------------------------------------------------------------------
// The number field and dialog.

TEST_F(Menus, IntegerFieldEditing)
{
    struct IntegerCase {
        const char* keys;
        int16_t start, minv, maxv;
        int16_t value;
        uint16_t endkey;
        int32_t beeps;
    };
    // The first digit replaces the start value, but Backspace edits it: 25 becomes 2. A minus may
    // follow the digits and outlives them, so "7-{Bs}5" gives -5 until a second Backspace drops
    // the sign. A digit that would take the number past 32749 is refused: 32750 stays 3275. Enter
    // refuses a value out of range, but Tab leaves with it, so 123 comes back although the maximum
    // is 100. Esc returns -32767.
    const IntegerCase cases[] = {
        {"7{Enter}", 25, -100, 100, 7, 0x1C0D, 0},
        {"7-{Enter}", 25, -100, 100, -7, 0x1C0D, 0},
        {"7-{Bs}{Enter}", 25, -100, 100, 0, 0x1C0D, 0},
        {"7-{Bs}5{Enter}", 25, -100, 100, -5, 0x1C0D, 0},
        {"7-{Bs}{Bs}5{Enter}", 25, -100, 100, 5, 0x1C0D, 0},
        {"{Bs}{Enter}", 25, -100, 100, 2, 0x1C0D, 0},
        {"{Tab}", 25, -100, 100, 25, 0x0F09, 0},
        {"{ShiftTab}", -25, -100, 100, -25, 0x0F00, 0},
        {"{Up}", 25, -100, 100, 25, 0x4800, 0},
        {"{Down}", 25, -100, 100, 25, 0x5000, 0},
        {"{Left}", 25, -100, 100, 25, 0x4B00, 0},
        {"{Right}", 25, -100, 100, 25, 0x4D00, 0},
        {"123{Enter}{Bs}{Enter}", 25, -100, 100, 12, 0x1C0D, 1},
        {"123{Tab}", 25, -100, 100, 123, 0x0F09, 0},
        {"x{Enter}", 25, -100, 100, 0, 0x1C0D, 1},
        {"{Esc}", 25, -100, 100, -32767, 0x011B, 0},
        {"5{Esc}", 25, -100, 100, -32767, 0x011B, 0},
        {"32749{Enter}", 0, -32768, 32767, 32749, 0x1C0D, 0},
        {"32750{Enter}", 0, -32768, 32767, 3275, 0x1C0D, 1},
        {"327499{Enter}", 0, -32768, 32767, 32749, 0x1C0D, 1},
        {"-32749{Enter}", 0, -32768, 32767, -32749, 0x1C0D, 0},
        {"{Enter}", -32768, -32768, 32767, -32768, 0x1C0D, 0},
    };
    for (const IntegerCase& c : cases) {
        ClearRecordedTones();
        ScriptKeys(c.keys);
        // The field edits this variable in place and returns the key that ended it, so a caller
        // needs both: the key tells whether the value was confirmed or just left behind.
        int16_t value = c.start;
        EXPECT_EQ(InputInteger(100, 100, &value, c.minv, c.maxv), c.endkey) << c.keys;
        EXPECT_EQ(value, c.value) << c.keys;
        EXPECT_EQ(RecordedToneCount(), c.beeps) << c.keys;
    }
}

TEST_F(Menus, IntegerFieldIsWhiteWhenValidAndGreyWhenNot)
{
    struct ShownCase {
        const char* keys;
        const char* text;
        int16_t color;
    };
    // The shown text can differ from the value: after "7-{Bs}" the field reads "-0" while the
    // value is 0. With a maximum of 100, 123 is drawn in light grey, though Tab still leaves the
    // field.
    const ShownCase cases[] = {
        {"7-{Bs}{Tab}", "-0", WHITE},
        {"123{Tab}", "123", LIGHTGRAY},
        {"{Tab}", "25", WHITE},
        {"-{Bs}{Tab}", "0", WHITE},
    };
    for (const ShownCase& c : cases) {
        // A blue screen first, so any pixel inside the frame that the field fails to paint is
        // found by the count at the end of the loop.
        SetFillColor(BLUE);
        FillBar(0, 0, 639, 479);
        ScriptKeys(c.keys);
        int16_t value = 25;
        InputInteger(100, 100, &value, -100, 100);
        // The text starts 3 pixels inside the frame's corner. 56 pixels are seven characters, so
        // remains of an earlier, longer text would show up as well.
        EXPECT_EQ(Snapshot(103, 103, 56, 8), TextPicture(c.text, c.color, BLACK, 56)) << c.keys;
        EXPECT_EQ(GetPixel(100, 100), DARKGRAY) << "sunken frame";
        EXPECT_EQ(GetPixel(161, 113), WHITE) << "sunken frame";
        EXPECT_EQ(CountPixels(101, 101, 160, 112, BLUE), 0);
    }
}

TEST_F(Menus, IntegerDialogRetriesUntilEnterOrEsc)
{
    struct DialogCase {
        const char* keys;
        int16_t value;
        int32_t beeps;
    };
    // Only Enter with a valid value or Esc ends the dialog. In the fourth case Enter on 999 beeps
    // inside the field, Tab leaves the field and the dialog beeps and opens it again, and then 4
    // replaces the 999: two beeps, result 4. Up and Down are turned down in the same way as Tab.
    const DialogCase cases[] = {
        {"{Esc}", -32767, 0},
        {"42{Enter}", 42, 0},
        {"{Enter}", 50, 0},
        {"999{Enter}{Tab}4{Enter}", 4, 2},
        {"{Up}{Down}{Esc}", -32767, 2},
    };
    for (const DialogCase& c : cases) {
        ClearRecordedTones();
        ScriptKeys(c.keys);
        // The arguments after the position are the minimum, the maximum and the start value, so
        // Enter alone returns 50.
        EXPECT_EQ(InputIntegerValue(-1, -1, 0, 100, 50), c.value) << c.keys;
        EXPECT_EQ(RecordedToneCount(), c.beeps) << c.keys;
    }
}

TEST_F(Menus, IntegerDialogIsCentred)
{
    // "Enter a decimal number between 0 and 100:" is 41 long: 353 by 55 pixels.
    UseScriptedMouse();
    int32_t shown = MouseShowCount();
    ScriptKeys("{Esc}");
    InputIntegerValue(-1, -1, 0, 100, 50);
    // x0 is (639 - 353) / 2 = 143 and y0 is 212. The field's frame sits at (x0 + 10, y0 + 28), and
    // its text 3 pixels further in, as in the field on its own.
    int16_t x0 = (639 - 25 - 41 * 8) / 2;
    int16_t y0 = (479 - 55) / 2;
    EXPECT_EQ(GetPixel(x0, y0), WHITE);
    EXPECT_EQ(GetPixel(x0 + 25 + 41 * 8, y0 + 55), DARKGRAY);
    EXPECT_EQ(GetPixel(x0 - 1, y0), BLACK);
    EXPECT_EQ(Snapshot(x0 + 10, y0 + 8, 328, 8),
              TextPicture("Enter a decimal number between 0 and 100:", WHITE, LIGHTGRAY, 328));
    EXPECT_EQ(Snapshot(x0 + 13, y0 + 31, 16, 8), TextPicture("50", WHITE, BLACK, 16));
    EXPECT_EQ(MouseShowCount(), shown);
}

// ---------------------------------------------------------------------------
// The name chooser.

const char* const ShortList[] = {"DOOR1", "DOOR3", "GRAY1"};
const char* const LongList[] = {"ASH",   "BRICK1", "BRICK2", "DOOR1", "DOOR3", "GRAY1",
                                "METAL", "PIPE",   "ROCK",   "STONE", "WOOD"};

// What the preview function saw on each pass.
struct PreviewCall {
    // Both corners are part of the rectangle: a preview 64 wide has x2 = x1 + 63.
    int16_t x1, y1, x2, y2;
    std::string name;
    int16_t fieldcolor;  // of the name's first character
    bool previewblack;   // the rectangle was cleared before the call
};
// The preview function is a plain function with no argument for the test's own data, so its record
// and the chooser's position are kept in globals. A test must clear the list and set ChooserX0 and
// ChooserY0 to the position it passes to the chooser before opening it.
std::vector<PreviewCall> PreviewCalls;
int16_t ChooserX0 = 0;
int16_t ChooserY0 = 0;

// The colour of the name's text in the field: the colour other than black found there.
int16_t FieldTextColor(int16_t x0, int16_t y0)
{
    // Scans the eight rows of the field's text and stops at the first pixel that isn't black.
    // BLACK as the result therefore means an empty field.
    for (int16_t y = y0 + 31; y < y0 + 39; y++)
        for (int16_t x = x0 + 13; x < x0 + 100; x++)
            if (GetPixel(x, y) != BLACK)
                return GetPixel(x, y);
    return BLACK;
}

void RecordPreview(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* name)
{
    // Counted before anything is drawn here. The sides are inclusive, so a 64 by 80 preview must
    // hold 5120 black pixels.
    bool black = CountPixels(x1, y1, x2, y2, BLACK) == (x2 - x1 + 1) * (y2 - y1 + 1);
    PreviewCalls.push_back({x1, y1, x2, y2, name, FieldTextColor(ChooserX0, ChooserY0), black});
    // The red left in the rectangle makes the next call's check meaningful: it can find only black
    // there if the chooser has cleared the area in between.
    SetColor(RED);
    DrawScreenBox(x1, y1, x2, y2);
}

TEST_F(Menus, NameChooserCompletesAndBrowses)
{
    PreviewCalls.clear();
    ChooserX0 = 20;
    ChooserY0 = 20;
    // One preview for the empty start and one after each of the first three keys: "D", then Tab
    // completes it to the first match DOOR1, then Down moves to DOOR3. Enter closes the chooser
    // without another preview.
    ScriptKeys("d{Tab}{Down}{Enter}");
    char name[9] = "";
    InputNameFromListWithFunc(20, 20, "Choose a wall texture", 3, ShortList, 5, name, 64, 80, RecordPreview);
    EXPECT_STREQ(name, "DOOR3");
    // Fatal on a wrong count, because the loop below indexes four entries.
    ASSERT_EQ(PreviewCalls.size(), 4u);
    const char* names[] = {"", "D", "DOOR1", "DOOR3"};
    // An empty field has no text pixels, a text that is not a list entry is light grey, and a
    // complete entry is white.
    const int16_t colors[] = {BLACK, LIGHTGRAY, WHITE, WHITE};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(PreviewCalls[i].name, names[i]);
        EXPECT_EQ(PreviewCalls[i].fieldcolor, colors[i]) << names[i];
        EXPECT_TRUE(PreviewCalls[i].previewblack) << names[i];
    }
    // Prompt 21 long, longest name 5: L = 9, so x1 = 20 + 9 * 8 + 113.
    EXPECT_EQ(PreviewCalls[0].x1, 205);
    EXPECT_EQ(PreviewCalls[0].y1, 31);
    EXPECT_EQ(PreviewCalls[0].x2, 205 + 63);
    EXPECT_EQ(PreviewCalls[0].y2, 31 + 79);
    // The frame lies one pixel outside the rectangle given to the preview function: 205 - 1 and 31
    // - 1 here, 268 + 1 and 110 + 1 at the other corner.
    EXPECT_EQ(GetPixel(204, 30), DARKGRAY) << "sunken frame of the preview";
    EXPECT_EQ(GetPixel(269, 111), WHITE) << "sunken frame of the preview";
    // The list shows the entries from DOOR3 on, in black on light grey.
    EXPECT_EQ(Snapshot(130, 50, 40, 8), TextPicture("DOOR3", BLACK, LIGHTGRAY, 40));
    EXPECT_EQ(Snapshot(130, 60, 40, 8), TextPicture("GRAY1", BLACK, LIGHTGRAY, 40));
    // Entries before the current one are not listed, so DOOR3 comes first and nothing follows
    // GRAY1.
    EXPECT_EQ(CountPixels(130, 70, 170, 80, BLACK), 0);
}

TEST_F(Menus, NameChooserShowsTheListFromTheFirstEntryNotBelowTheName)
{
    PreviewCalls.clear();
    ChooserX0 = 20;
    ChooserY0 = 20;
    ScriptKeys("d{Esc}");
    char name[9] = "";
    InputNameFromListWithFunc(20, 20, "Texture", 3, ShortList, 5, name, 64, 80, RecordPreview);
    // Esc empties the caller's buffer, even though "D" had been typed and is still to be seen in
    // the field.
    EXPECT_STREQ(name, "");
    EXPECT_EQ(Snapshot(130, 50, 40, 8), TextPicture("DOOR1", BLACK, LIGHTGRAY, 40));
    EXPECT_EQ(Snapshot(130, 60, 40, 8), TextPicture("DOOR3", BLACK, LIGHTGRAY, 40));
    EXPECT_EQ(Snapshot(33, 51, 8, 8), TextPicture("D", LIGHTGRAY, BLACK, 8));
}

TEST_F(Menus, NameChooserKeys)
{
    struct ChooserCase {
        const char* start;
        const char* keys;
        const char* chosen;
        int32_t beeps;
    };
    // A page is five entries: from ASH, PgDn lands on GRAY1. A move already at an end beeps, but
    // one cut short does not, as "b{PgUp}" shows. A text not in the list stands at the first entry
    // not below it: DOOR2 is at DOOR3, so Up gives DOOR1 and Down gives GRAY1. Enter refuses such
    // a text. The longest name has 6 characters, so the x of "brick1x" is refused. Typing replaces
    // a start name, while Backspace shortens it.
    const ChooserCase cases[] = {
        {"", "{Esc}", "", 0},
        {"", "x{Enter}{Esc}", "", 1},
        {"", "st{Tab}{Enter}", "STONE", 0},
        {"", "{Home}{PgDn}{Enter}", "GRAY1", 0},
        {"", "{End}{PgUp}{Enter}", "GRAY1", 0},
        {"", "b{PgUp}{Enter}", "ASH", 0},
        {"", "{Home}{PgUp}{Up}{Enter}", "ASH", 2},
        {"", "{End}{Down}{PgDn}{Enter}", "WOOD", 2},
        {"", "brick1x{Enter}", "BRICK1", 1},
        {"", "q{Bs}r{Tab}{Enter}", "ROCK", 0},
        {"", "{Bs}{Esc}", "", 1},
        {"", "door2{Up}{Enter}", "DOOR1", 0},
        {"", "door2{Down}{Enter}", "GRAY1", 0},
        {"METAL", "{Enter}", "METAL", 0},
        {"METAL", "{Down}{Enter}", "PIPE", 0},
        {"METAL", "p{Tab}{Enter}", "PIPE", 0},
        {"METAL", "{Bs}{Enter}{Esc}", "", 1},
        {"", "{Left}{Esc}", "", 1},
    };
    for (const ChooserCase& c : cases) {
        ClearRecordedTones();
        ScriptKeys(c.keys);
        char name[9];
        // The buffer takes eight characters and the terminator, and is filled again for each case
        // because the chooser writes its result into it.
        std::snprintf(name, sizeof name, "%s", c.start);
        InputNameFromList(-1, -1, "Choose", 11, LongList, name);
        EXPECT_STREQ(name, c.chosen) << c.start << " " << c.keys;
        EXPECT_EQ(RecordedToneCount(), c.beeps) << c.start << " " << c.keys;
    }
}

TEST_F(Menus, NameChooserIsCentredAndClearsTheBufferTail)
{
    UseScriptedMouse();
    int32_t shown = MouseShowCount();
    char name[9];
    // Nine bytes are copied, including the terminator after Z, so X, Y and Z lie at indexes 5, 6
    // and 7 behind the end of "ROCK".
    std::memcpy(name, "ROCK\0XYZ", 9);
    ScriptKeys("{Enter}");
    InputNameFromList(-1, -1, "Choose", 11, LongList, name);
    EXPECT_STREQ(name, "ROCK");
    // The longest name has 6 characters, so the chooser clears up to index 6, the place of that
    // name's terminator. A caller's buffer must have at least the longest name's length plus one.
    for (int i = 4; i <= 6; i++)
        EXPECT_EQ(name[i], '\0') << i;
    EXPECT_EQ(name[7], 'Z') << "nothing cleared past the longest name";
    // Longest name 6: 158 by 85 pixels.
    int16_t x0 = (639 - 158) / 2;
    int16_t y0 = (479 - 85) / 2;
    EXPECT_EQ(GetPixel(x0, y0), WHITE);
    EXPECT_EQ(GetPixel(x0 + 158, y0 + 85), DARKGRAY);
    EXPECT_EQ(GetPixel(x0 + 159, y0 + 85), BLACK);
    EXPECT_EQ(MouseShowCount(), shown);
}

// ---------------------------------------------------------------------------
// File names.

// Any name the file system takes is valid up to the field's length: no 8.3
// budget, spaces kept; only a last component that names no file (empty, "." or
// "..") is not. A refused Enter, or a character past the field's length, beeps
// and says why in a notice that the next key closes (a space here).
TEST_F(Menus, FileNameValidity)
{
    struct FileCase {
        const char* start;
        int16_t maxlen;
        const char* keys;
        const char* result;
        int32_t beeps;
    };
    // Letters come out in upper case. The space after a refused Enter closes the notice and is not
    // typed: "levels/{Enter} x.wad" goes on to LEVELS/X.WAD. With a maximum of 8 the ninth letter
    // beeps and is dropped. An empty name is accepted by Enter, so "" can mean that as well as
    // Esc. The first character typed replaces a start name, even when it is a space.
    const FileCase cases[] = {
        {"", 40, "abcdefgh.wad{Enter}", "ABCDEFGH.WAD", 0},
        {"", 40, "my_level_v2.wad{Enter}", "MY_LEVEL_V2.WAD", 0},
        {"", 40, "my level.wad{Enter}", "MY LEVEL.WAD", 0},
        {"", 40, "abc.wadx{Enter}", "ABC.WADX", 0},
        {"", 40, "levels_directory/x.wad{Enter}", "LEVELS_DIRECTORY/X.WAD", 0},
        {"", 40, "c:\\levels\\map01.wad{Enter}", "C:\\LEVELS\\MAP01.WAD", 0},
        {"", 40, "..\\x.wad{Enter}", "..\\X.WAD", 0},
        {"", 40, "levels/{Enter} {Esc}", "", 1},
        {"", 40, "levels\\{Enter} {Esc}", "", 1},
        {"", 40, "..{Enter} {Esc}", "", 1},
        {"", 40, "levels/.{Enter} {Esc}", "", 1},
        {"", 40, "levels/{Enter} x.wad{Enter}", "LEVELS/X.WAD", 1},
        {"", 8, "abcdefghi {Enter}", "ABCDEFGH", 1},
        {"", 40, "{Enter}", "", 0},
        {"OLD.WAD", 40, "{Enter}", "OLD.WAD", 0},
        {"OLD.WAD", 40, "n{Enter}", "N", 0},
        {"OLD.WAD", 40, " a{Enter}", " A", 0},
        {"OLD.WAD", 40, "{Bs}{Enter}", "OLD.WA", 0},
        {"", 40, "{Bs}{Up}{Esc}", "", 2},
    };
    for (const FileCase& c : cases) {
        ClearRecordedTones();
        ScriptKeys(c.keys);
        // One more than the largest maxlen in the table, for the terminator. A case with a longer
        // field needs a larger buffer.
        char filename[41];
        std::snprintf(filename, sizeof filename, "%s", c.start);
        InputFileName(-1, -1, "Name of the new WAD file:", c.maxlen, filename);
        EXPECT_STREQ(filename, c.result) << c.keys;
        EXPECT_EQ(RecordedToneCount(), c.beeps) << c.keys;
        // Checked for each case, since a key left unread would otherwise be taken as input by the
        // next one and the failure would show in the wrong place.
        EXPECT_EQ(ScriptEventsLeft(), 0) << c.keys;
    }
}

// The notice of a refused name: the reason, in Notify's box; the dialog in the
// corner leaves it in view.
TEST_F(Menus, ARefusedFileNameSaysWhy)
{
    struct RefusalCase {
        int16_t maxlen;
        std::string keys;
        const char* line1;
        const char* line2;
    };
    // The third case needs a field of 300, so that 256 letters fit and the limit for one part is
    // what stops Enter. The last one has no Enter: its thirteenth character is itself refused and
    // opens the notice.
    const RefusalCase cases[] = {
        {40, "levels/{Enter}", "The name ends with a / or \\: it names a folder, not a file.", ""},
        {40, "levels/..{Enter}", "\".\" and \"..\" name folders, not files.", ""},
        {300, std::string(256, 'a') + "{Enter}", "Each part of a file name may be at most 255 characters long.", ""},
        {12, "my level.wadx", "A file name here is at most 12 characters long.", "The character was not added."},
    };
    for (const RefusalCase& c : cases) {
        ClearScreen();
        // The space closes the notice and Esc then closes the dialog. The screen is examined after
        // both, which works because the notice's pixels are not wiped when it closes.
        ScriptKeys(c.keys + " {Esc}");
        char filename[301] = "";
        InputFileName(0, 0, "File:", c.maxlen, filename);
        EXPECT_TRUE(ShowsNotice(c.line1, c.line2)) << c.line1;
    }
}

TEST_F(Menus, FileNameFieldShowsValidityAndTheEndOfLongNames)
{
    struct FieldCase {
        const char* keys;
        const char* shown;  // what the 20-character field shows
        bool doubled;       // after a doubled "<"
        int16_t color;
    };
    // A name longer than 20 characters shows a "<" and its last 19. "abcdefgh\\abcdefgh\\abc.wad"
    // has 25 characters, so the first six are left out and the field starts at GH.
    const FieldCase cases[] = {
        {"abcdefghi{Enter}", "ABCDEFGHI", false, WHITE},
        {"levels/{Esc}", "LEVELS/", false, LIGHTGRAY},
        {"abcdefgh\\abcdefgh\\abc.wad{Enter}", "GH\\ABCDEFGH\\ABC.WAD", true, WHITE},
        {"my_levels/my_level_v2.wad{Enter}", "ELS/MY_LEVEL_V2.WAD", true, WHITE},
        {"abcdefgh\\abcdefgh\\abcdefghi\\{Esc}", "ABCDEFGH\\ABCDEFGHI\\", true, LIGHTGRAY},
    };
    for (const FieldCase& c : cases) {
        ClearScreen();
        ScriptKeys(c.keys);
        char filename[31] = "";
        InputFileName(40, 40, "File:", 30, filename);
        // The field's inside, then the same text drawn by the platform alone.
        std::vector<uint8_t> shown = Snapshot(51, 69, 164, 12);
        // The expected picture is drawn over the same pixels, so the field had to be copied first.
        // Using the same place keeps the text's offset inside the area the same in both pictures.
        SetFillColor(BLACK);
        FillBar(51, 69, 214, 80);
        SetDrawColor(c.color);
        if (c.doubled) {
            // The second "<" is drawn two pixels to the right of the first, at the place where a
            // short name would begin.
            DrawText(51, 71, "<");
            DrawText(53, 71, (std::string("<") + c.shown).c_str());
        } else {
            DrawText(53, 71, c.shown);
        }
        EXPECT_EQ(shown, Snapshot(51, 69, 164, 12)) << c.keys;
    }
}

TEST_F(Menus, FileNameBoxIsCentred)
{
    // Prompt 25 long, field 20: 226 by 50 pixels; the field is 20 * 8 + 5 wide.
    ScriptKeys("{Esc}");
    char filename[41] = "";
    InputFileName(-1, -1, "Name of the new WAD file:", 40, filename);
    // x0 is (639 - 226) / 2 = 206 and y0 is 214. The field ends at x0 + 10 + 165, and the pixel
    // after it is box grey again: the field stays 20 characters wide although the name may have
    // 40.
    int16_t x0 = (639 - 26 - 25 * 8) / 2;
    int16_t y0 = (479 - 50) / 2;
    EXPECT_EQ(GetPixel(x0, y0), WHITE);
    EXPECT_EQ(GetPixel(x0 + 226, y0 + 50), DARKGRAY);
    EXPECT_EQ(GetPixel(x0 + 10, y0 + 28), DARKGRAY);
    EXPECT_EQ(GetPixel(x0 + 175, y0 + 41), WHITE);
    EXPECT_EQ(GetPixel(x0 + 176, y0 + 35), LIGHTGRAY);
}

// ---------------------------------------------------------------------------
// Confirmation, notices and messages.

TEST_F(Menus, ConfirmOnlyOnY)
{
    struct ConfirmCase {
        const char* keys;
        Bool result;
    };
    // Each case scripts a single key, so anything but Y counts as a refusal at once, Enter
    // included, and no second key is waited for.
    const ConfirmCase cases[] = {
        {"Y", 1}, {"y", 1}, {"{Enter}", 0}, {"n", 0}, {"{Esc}", 0}, {"x", 0}, {"{Up}", 0}, {" ", 0},
    };
    for (const ConfirmCase& c : cases) {
        ScriptKeys(c.keys);
        EXPECT_EQ(Confirm(-1, -1, "Quit without saving?", nullptr), c.result) << c.keys;
    }
}

TEST_F(Menus, ConfirmLayoutWithOneAndTwoPrompts)
{
    struct LayoutCase {
        const char* prompt2;
        int16_t height, lastline;
    };
    // A prompt is shown as it is: a "%" in it is no format.
    for (LayoutCase c : {LayoutCase{nullptr, 43, 28}, LayoutCase{"Really 100% sure?", 53, 38}}) {
        ClearScreen();
        ScriptKeys("n");
        Confirm(-1, -1, "Delete the selection?", c.prompt2);
        // The width comes from the closing line, 46 characters, as both prompts are shorter. A
        // second prompt makes the box 10 pixels higher and moves the closing line down by 10.
        int16_t x0 = (639 - 22 - 46 * 8) / 2;
        int16_t y0 = (479 - c.height) / 2;
        EXPECT_EQ(GetPixel(x0, y0), WHITE);
        EXPECT_EQ(GetPixel(x0 + 46 * 8 + 22, y0 + c.height), DARKGRAY);
        EXPECT_EQ(Snapshot(x0 + 10, y0 + c.lastline, 368, 8),
                  TextPicture("Press Y to confirm, or any other key to cancel", YELLOW, LIGHTGRAY, 368));
        EXPECT_EQ(Snapshot(x0 + 10, y0 + 8, 168, 8), TextPicture("Delete the selection?", WHITE, LIGHTGRAY, 168));
        if (c.prompt2 != nullptr) {
            EXPECT_EQ(Snapshot(x0 + 10, y0 + 18, 136, 8), TextPicture("Really 100% sure?", WHITE, LIGHTGRAY, 136));
        }
    }
}

TEST_F(Menus, NotifyWaitsForAnyOneKey)
{
    UseScriptedMouse();
    int32_t shown = MouseShowCount();
    ScriptKeys("{Enter}");
    Notify(-1, -1, "Level saved.", nullptr);
    // The box is at least 30 characters wide, even though the closing line has 28 and the text
    // here fewer still.
    int16_t x0 = (639 - 22 - 30 * 8) / 2;
    int16_t y0 = (479 - 43) / 2;
    EXPECT_EQ(GetPixel(x0, y0), WHITE);
    EXPECT_EQ(GetPixel(x0 + 30 * 8 + 22, y0 + 43), DARKGRAY);
    EXPECT_EQ(Snapshot(x0 + 10, y0 + 28, 224, 8), TextPicture("Press any key to continue...", YELLOW, LIGHTGRAY, 224));
    EXPECT_EQ(MouseShowCount(), shown);
    // An arrow key gives no character but still closes the notice. The first line is 50 characters
    // long, so it sets the width this time, and the second line raises the height from 43 to 53.
    ScriptKeys("{Up}");
    Notify(10, 10, "A notice with a much longer first line than thirty", "and a second line");
    EXPECT_EQ(GetPixel(10 + 50 * 8 + 22, 10 + 53), DARKGRAY);
    EXPECT_EQ(GetPixel(10 + 50 * 8 + 23, 10 + 53), BLACK);
    EXPECT_GT(CountPixels(20, 48, 20 + 224, 55, YELLOW), 0);
}

TEST_F(Menus, NotImplementedBeepsAndWaits)
{
    ScriptKeys("x");
    NotImplemented();
    // Fatal, because the tone at index 0 is read next.
    ASSERT_EQ(RecordedToneCount(), 1);
    EXPECT_EQ(RecordedTone(0).freq, 640);
    EXPECT_EQ(RecordedTone(0).msec, 100);
    EXPECT_EQ(GetPixel(140, 220), WHITE);
    EXPECT_EQ(GetPixel(500, 260), DARKGRAY);
    EXPECT_EQ(Snapshot(150, 230, 320, 8), TextPicture("This function is not implemented... Yet!", RED, LIGHTGRAY, 320));
    EXPECT_EQ(Snapshot(150, 245, 320, 8), TextPicture("Press any key to return to the editor...", YELLOW, LIGHTGRAY, 320));
}

TEST_F(Menus, MessageIsCentredOnAClearedScreenAndDoesNotWait)
{
    UseScriptedMouse();
    int32_t shown = MouseShowCount();
    SetFillColor(BLUE);
    FillBar(0, 0, 639, 479);
    // This key is there to be left alone: if the message waited for input, it would be gone and
    // the count below would be 0.
    ScriptKeys("x");
    DisplayMessage(-1, -1, "Reading data for level %s...", "MAP01");
    EXPECT_EQ(ScriptEventsLeft(), 1);
    EXPECT_EQ(MouseShowCount(), shown);
    // Takes the key that the message did not, or TearDown would report it as unread.
    ReadKey();
    // "Reading data for level MAP01..." is 31 long: 288 by 40 pixels.
    int16_t x0 = (639 - 40 - 31 * 8) / 2;
    int16_t y0 = (479 - 40) / 2;
    // The corner was blue before the call, so black here shows that the whole screen is cleared
    // and not just the place of the box.
    EXPECT_EQ(GetPixel(0, 0), BLACK);
    EXPECT_EQ(GetPixel(x0, y0), WHITE);
    EXPECT_EQ(GetPixel(x0 + 288, y0 + 40), DARKGRAY);
    EXPECT_EQ(GetPixel(x0 + 289, y0 + 40), BLACK);
    EXPECT_EQ(Snapshot(x0 + 20, y0 + 17, 248, 8),
              TextPicture("Reading data for level MAP01...", BLACK, LIGHTGRAY, 248));
}

// ---------------------------------------------------------------------------
// Texts longer than the screen is wide.

// The smallest rectangle holding every pixel that is not black.
struct Bounds {
    int16_t x0, y0, x1, y1;
};

Bounds DrawnBounds()
{
    // The bounds start inside out. If nothing is drawn, x0 stays at ScrMaxX and x1 at 0, which the
    // caller catches by checking that x0 is less than x1.
    Bounds b = {ScrMaxX, ScrMaxY, 0, 0};
    for (int16_t y = 0; y <= ScrMaxY; y++)
        for (int16_t x = 0; x <= ScrMaxX; x++)
            if (GetPixel(x, y) != TranslateToDoomColor(BLACK))
                b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
    return b;
}

// A long message is wrapped at spaces inside a box that lies whole on the
// screen in every mode: its light top and left edges and its dark bottom and
// right edges are all there, and the last word of each text shows.
TEST_F(Menus, LongMessagesAreWrappedInBoxesThatFitTheScreen)
{
    const char* game = "none (no /usr/local/games/doom2.exe, and none of dsda-doom, prboom-plus, crispy-doom, "
                       "chocolate-doom and woof on the PATH or in /usr/games)";
    const char* path = "/home/mapper/maps/a folder with a rather long name/and another one/MY LEVEL.WAD";
    const char* error = "dsda-doom: W_InitMultipleFiles: no files found, the IWAD named on the command line "
                        "could not be read at all";
    // The functions are plain pointers, so the lambdas can't capture anything, and the three long
    // texts are passed to each of them instead. A last word found on the screen shows that the end
    // of its text was not cut off.
    struct Box {
        const char* what;
        void (*show)(const char*, const char*, const char*);
        std::vector<std::pair<const char*, int16_t>> lastwords;  // and their colour
    };
    const Box boxes[] = {
        {"a notice", [](const char* g, const char*, const char*) {
             Notify(-1, -1, "There is no game program to play the level:", g); },
         {{"level:", WHITE}, {"/usr/games)", WHITE}, {"continue...", YELLOW}}},
        {"a question at a fixed height", [](const char*, const char*, const char*) {
             Confirm(-1, 270, "Do you want to rebuild the NODES, SEGS, SSECTORS, REJECT and BLOCKMAP?",
                     "WARNING: You won't be able to use your level if you don't do this..."); },
         {{"BLOCKMAP?", WHITE}, {"this...", WHITE}, {"cancel", YELLOW}}},
        {"a notice of several lines", [](const char*, const char*, const char* e) {
             const char* lines[] = {"The game ended with exit status 255.", e};
             NotifyLines(-1, -1, lines, 2); },
         {{"255.", WHITE}, {"all", WHITE}, {"continue...", YELLOW}}},
        {"a progress message", [](const char*, const char* p, const char*) {
             DisplayMessage(-1, -1, "Saving data to \"%s\"...", p); },
         {{"WAD\"...", BLACK}}},
    };
    struct Mode {
        const char* driver;
        int16_t mode;
    };
    for (Mode m : {Mode{nullptr, 2}, Mode{"VESA", 0}, Mode{"VESA", 1}, Mode{"VESA", 2}, Mode{"VESA", 4}}) {
        const int16_t driver = m.driver != nullptr ? InstallGraphicsDriver(m.driver) : DRIVER_VGA;
        ASSERT_TRUE(OpenTestScreen(driver, m.mode, m.driver != nullptr ? static_cast<int16_t>(-m.mode) : 2));
        for (const Box& box : boxes) {
            SCOPED_TRACE(std::string(box.what) + " in mode " + std::to_string(m.mode) + " of " +
                         (m.driver != nullptr ? m.driver : "VGA"));
            // The background has to be the same translated black that DrawnBounds skips, or the
            // whole screen would count as drawn.
            SetBackColor(TranslateToDoomColor(BLACK));
            ClearScreen();
            ScriptKeys("x");
            box.show(game, path, error);
            // The progress message does not wait, so its "x" is still queued and would be read by
            // the next box or reported by TearDown.
            ClearScript();
            const Bounds b = DrawnBounds();
            ASSERT_LT(b.x0, b.x1);
            // The edges are looked at in their middle. If part of the box lay beyond the screen,
            // the outermost pixels drawn would be its inside and not the light or dark edge.
            const int16_t midx = static_cast<int16_t>((b.x0 + b.x1) / 2);
            const int16_t midy = static_cast<int16_t>((b.y0 + b.y1) / 2);
            EXPECT_EQ(GetPixel(b.x0, midy), TranslateToDoomColor(WHITE));
            EXPECT_EQ(GetPixel(midx, b.y0), TranslateToDoomColor(WHITE));
            EXPECT_EQ(GetPixel(b.x1, midy), TranslateToDoomColor(DARKGRAY));
            EXPECT_EQ(GetPixel(midx, b.y1), TranslateToDoomColor(DARKGRAY));
            for (const auto& [word, colour] : box.lastwords)
                EXPECT_TRUE(ScreenShowsText(word, TranslateToDoomColor(colour), TranslateToDoomColor(LIGHTGRAY)))
                    << word;
        }
    }
}

// Where a line breaks: at the last space that lets it fit (the spaces there
// are left out), or inside a word that is longer than a line; the box is as
// wide as its longest line, and as tall as its lines.
TEST_F(Menus, AWrappedNoticeBreaksAtTheLastSpaceThatFits)
{
    struct WrapCase {
        std::string text;
        std::vector<std::string> lines;
    };
    const std::string a70(70, 'a'), b20(20, 'b'), c100(100, 'c');
    // A line holds 77 characters: 77 * 8 + 22 = 638 pixels still fit in 640. In the first case 70
    // + 1 + 20 = 91 is too long, so it breaks at the space; the second drops three spaces there.
    // The run of 100 letters is cut after 77, and the remaining 23 share a line with " end".
    const WrapCase cases[] = {
        {a70 + " " + b20, {a70, b20}},
        {a70 + "   " + b20 + " x", {a70, b20 + " x"}},
        {c100 + " end", {c100.substr(0, 77), c100.substr(77) + " end"}},
        {"short", {"short"}},
    };
    for (const WrapCase& c : cases) {
        ClearScreen();
        ScriptKeys("x");
        Notify(-1, -1, c.text.c_str(), nullptr);
        // The width is never less than 30 characters, so "short" still gets a box of 30 * 8 + 22 =
        // 262 pixels.
        size_t longest = 30;
        for (const std::string& line : c.lines)
            longest = std::max(longest, line.size());
        const int16_t count = static_cast<int16_t>(c.lines.size());
        const int16_t x0 = static_cast<int16_t>((639 - 22 - static_cast<int16_t>(longest) * 8) / 2);
        // The height is 10 per text line plus 33: 43 for one line and 53 for two. The closing line
        // stands at 18 + 10 * count below the top, so at 28 or 38.
        const int16_t y0 = static_cast<int16_t>((479 - (count * 10 + 33)) / 2);
        EXPECT_EQ(GetPixel(x0, y0), WHITE) << c.text;
        EXPECT_EQ(GetPixel(static_cast<int16_t>(x0 + longest * 8 + 22), static_cast<int16_t>(y0 + count * 10 + 33)),
                  DARKGRAY)
            << c.text;
        for (int16_t n = 0; n < count; n++)
            EXPECT_TRUE(ShowsText(x0 + 10, static_cast<int16_t>(y0 + 8 + 10 * n), c.lines[n], WHITE, LIGHTGRAY))
                << c.lines[n];
        EXPECT_TRUE(ShowsText(x0 + 10, static_cast<int16_t>(y0 + 18 + 10 * count), "Press any key to continue...",
                              YELLOW, LIGHTGRAY));
    }
}

// ---------------------------------------------------------------------------
// Documentation pictures: docs/menu.png and docs/dialog.png when KRO_DOCS_DIR
// names the docs directory (tools/docs-pictures), else a temporary directory.

bool IsPng(const std::string& path)
{
    // Binary mode matters, because the signature holds a carriage return and line feeds that a
    // text mode may translate.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    unsigned char head[8] = {};
    size_t got = std::fread(head, 1, 8, file);
    std::fclose(file);
    // A file shorter than 8 bytes fails on the count before its contents are compared.
    return got == 8 && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0;
}

std::string PicturePath(const char* name, std::vector<std::string>* temporary)
{
    const char* dir = std::getenv("KRO_DOCS_DIR");
    // An empty variable is treated like one that isn't set. A path in the named directory is not
    // added to the temporary list, so the caller's cleanup leaves that picture in place.
    if (dir != nullptr && *dir != '\0')
        return std::string(dir) + "/" + name;
    char path[512];
    // An ASSERT can't be used here, since it returns without a value and this function returns a
    // string.
    EXPECT_TRUE(MakeTempFileName("{KRO}doc", path, sizeof path));
    temporary->push_back(path);
    return path;
}

// A map-like backdrop with a menu bar, so the pictures show the widgets in place.
void DrawBackdrop()
{
    // Wipes the widget left by the previous picture, so the two pictures don't show each other's
    // boxes.
    ClearScreen();
    SetColor(DARKGRAY);
    for (int16_t x = 0; x <= 639; x += 32)
        DrawScreenLine(x, 20, x, 479);
    for (int16_t y = 20; y <= 479; y += 32)
        DrawScreenLine(0, y, 639, y);
    SetColor(WHITE);
    DrawScreenLine(150, 300, 420, 300);
    DrawScreenLine(420, 300, 420, 120);
    DrawScreenLine(420, 120, 150, 300);
    DrawScreenBox3D(0, 0, 639, 16);
    SetColor(BLACK);
    DrawScreenText(10, 4, "File  Edit  Search  Modes  Misc. Operations  Objects  Check");
    // Drawn over the black F at the same place, so it must follow the whole line. It shows the
    // first menu's shortcut letter in white.
    SetColor(WHITE);
    DrawScreenText(10, 4, "F");
}

TEST_F(Menus, DocumentationPictures)
{
    std::vector<std::string> temporary;
    DrawBackdrop();
    // Down moves to the second item, hence 0x3D00. Its 'A' is the sixth character of "Save As",
    // counting the space. The menu stays on the screen after it returns, which is what lets the
    // picture be taken afterwards.
    ScriptKeys("{Down}{Enter}");
    EXPECT_EQ(PullDownMenu(18, 19, "Save          F2", 0x3C00, 'S', 1, "Save As MAPxx F3", 0x3D00, 'A', 6,
                           "Print          ", 0xFFFF, 'P', -1, "Quit          Q", 'Q', 'Q', 1, nullptr),
              0x3D00);
    std::string menu = PicturePath("menu.png", &temporary);
    EXPECT_TRUE(SaveScreenPng(menu.c_str()));
    EXPECT_TRUE(IsPng(menu)) << menu;

    DrawBackdrop();
    // The digits replace the start value 160, so the picture shows the field with 12 in it.
    ScriptKeys("12{Enter}");
    EXPECT_EQ(InputIntegerValue(-1, -1, 0, 255, 160), 12);
    std::string dialog = PicturePath("dialog.png", &temporary);
    EXPECT_TRUE(SaveScreenPng(dialog.c_str()));
    EXPECT_TRUE(IsPng(dialog)) << dialog;
    // Holds just the paths made when no directory was named, and they can be removed now that both
    // pictures have been checked.
    for (const std::string& path : temporary)
        RemoveFile(path.c_str());
}

}  // namespace
