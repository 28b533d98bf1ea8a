// Keyboard and mouse: the offscreen input script and clock, the mouse driver's
// counter and limits, and the translation of key presses into BIOS key codes
// under the user's layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/keymap.h"
#include "platform/system.h"
#include "platform/video.h"

namespace {

// The script, the shift state and the mouse driver are reached through free functions, so what one
// test leaves behind would be seen by the next. The fixture therefore gives each test an open
// screen and an empty script, and clears up again afterwards.
class InputTest : public testing::Test {
protected:
    void SetUp() override
    {
        // OpenGraphics takes both values by address, so they have to be variables. The tests below
        // count on a screen of 640 by 480, with 639,479 as its last pixel.
        int16_t driver = DRIVER_VGA, mode = 2;
        OpenGraphics(&driver, &mode);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // screen that did not open.
        ASSERT_EQ(GraphicsResult(), GR_OK);
        ClearScript();
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion, so events a test did not get to read are
        // dropped here.
        ClearScript();
        CloseGraphics();
    }
};

// The three results of MouseRead in one value, so that a test compares position and buttons in a
// single EXPECT_EQ.
struct MouseState {
    int16_t x, y, buttons;
    bool operator==(const MouseState&) const = default;
};

// Each call is exactly one MouseRead and so takes a mouse state from the head of the script if
// there is one. The number and order of calls in a test therefore matter.
MouseState ReadMouse()
{
    MouseState state{};
    MouseRead(&state.x, &state.y, &state.buttons);
    return state;
}

// ---- the script ----

TEST_F(InputTest, ScriptedKeysComeInOrder)
{
    // An empty script answers a single poll with false; only waiting or polling on and on is
    // fatal, as tests below show.
    EXPECT_FALSE(KeyWaiting());
    // A key code holds the BIOS scan code in its high byte and the character in its low byte: 1Eh
    // with 61h is 'a'. 4800h, the Up key, has no character, so its low byte is 0.
    ScriptKey(0x1E61);
    ScriptKey(0x4800);
    ScriptKey(0x011B);
    EXPECT_EQ(ScriptEventsLeft(), 3);
    EXPECT_TRUE(KeyWaiting());
    EXPECT_TRUE(KeyWaiting());  // asking does not take the key
    EXPECT_EQ(ReadKey(), 0x1E61);
    EXPECT_EQ(ReadKey(), 0x4800);
    EXPECT_EQ(ScriptEventsLeft(), 1);
    EXPECT_EQ(ReadKey(), 0x011B);
    EXPECT_FALSE(KeyWaiting());
    EXPECT_EQ(ScriptEventsLeft(), 0);
}

TEST_F(InputTest, EachMouseReadTakesOneScriptedState)
{
    // The script is one queue for keys and mouse states together. KeyWaiting looks only at its
    // head, so the key shows up after both mouse states have been read.
    ScriptMouse(10, 20, 1);
    ScriptMouse(30, 40, 0);
    ScriptKey(0x1C0D);
    EXPECT_FALSE(KeyWaiting());  // a mouse state stands before the key
    EXPECT_EQ(ReadMouse(), (MouseState{10, 20, 1}));
    EXPECT_FALSE(KeyWaiting());
    EXPECT_EQ(ReadMouse(), (MouseState{30, 40, 0}));
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(ReadMouse(), (MouseState{30, 40, 0}));  // a key at the head: the last state again
    EXPECT_EQ(ReadKey(), 0x1C0D);
    // With the script empty, MouseRead repeats the last state too; unlike ReadKey, it does not end
    // the program.
    EXPECT_EQ(ReadMouse(), (MouseState{30, 40, 0}));
}

TEST_F(InputTest, ReadKeyAppliesTheMouseStatesBeforeTheKey)
{
    ScriptMouse(1, 2, 4);
    ScriptMouse(5, 6, 2);
    ScriptKey(0x3B00);
    ScriptMouse(7, 8, 0);
    // Of the four events, ReadKey takes the two mouse states and the key, which leaves one. The
    // state scripted after the key must stay for the next MouseRead.
    EXPECT_EQ(ReadKey(), 0x3B00);
    EXPECT_EQ(ScriptEventsLeft(), 1);
    EXPECT_EQ(ReadMouse(), (MouseState{7, 8, 0}));
}

TEST_F(InputTest, MouseReadSkipsNullPointers)
{
    ScriptMouse(11, 12, 1);
    int16_t x = 0, y = 0;
    // This call takes the scripted state although it does not ask for the buttons. The script is
    // then empty, so the second call gets its 1 from the last state, which is kept in full.
    MouseRead(&x, &y, nullptr);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 12);
    int16_t buttons = 0;
    MouseRead(nullptr, nullptr, &buttons);
    EXPECT_EQ(buttons, 1);
}

TEST_F(InputTest, ReadingAnEmptyScriptIsFatal)
{
    // A death test runs its statement in a child process, so the parent goes on with its script
    // unchanged. The text is matched against what the child writes to standard error.
    EXPECT_DEATH(ReadKey(), "offscreen input script is empty: waiting for a key");
    // A mouse state alone does not satisfy ReadKey: it passes over the state, finds no key behind
    // it and ends the program as before.
    ScriptMouse(1, 1, 0);
    EXPECT_DEATH(ReadKey(), "offscreen input script is empty: waiting for a key");
}

TEST_F(InputTest, EndlessPollingOfAnEmptyScriptIsFatal)
{
    // The loop has no exit of its own while the script is empty, so the child can end only from
    // inside KeyWaiting.
    EXPECT_DEATH(
        {
            while (!KeyWaiting()) {
            }
        },
        "offscreen input script is empty: polling for a key");
}

TEST_F(InputTest, SlowPollingOfAnEmptyScriptIsFatalWithinSeconds)
{
    // Many quick polls are no end by themselves: a key scripted afterwards is read.
    for (int32_t i = 0; i < 5000; i++)
        ASSERT_FALSE(KeyWaiting());
    // A bare character is a valid key here: the value comes back as it was scripted, with a scan
    // code of 0.
    ScriptKey('a');
    ASSERT_TRUE(KeyWaiting());
    EXPECT_EQ(ReadKey(), 'a');
    // A loop that takes a millisecond between its polls ends long before it
    // could make the count of quick polls (at most ten thousand here).
    EXPECT_DEATH(
        {
            for (int32_t i = 0; i < 10000 && !KeyWaiting(); i++)
                SleepMs(1);
        },
        "offscreen input script is empty: polling for a key");
}

TEST_F(InputTest, PollsBetweenNewPicturesAreNoEndOfTheScript)
{
    // A loop at work, which draws a new picture between its slow polls, goes on
    // past both limits (a thousand polls, two seconds); once it only flashes a
    // mark and erases it again between its polls, it ends within seconds.
    EXPECT_DEATH(
        {
            for (int32_t i = 0; i < 1100; i++) {
                // Every step has to change the picture. The colour runs from 1 to 14 and is never
                // 0, and when x wraps at i = 600 the colour is 1 + 600 % 14 = 13, where step 0
                // drew 1, so the second pass over the row draws new colours as well.
                PutPixel(static_cast<int16_t>(i % 600), 10, static_cast<int16_t>(1 + i % 14));
                // 1100 polls with 2 ms between them take at least 2.2 seconds, so this loop passes
                // the limit on the count and the limit on the time.
                SleepMs(2);
                if (KeyWaiting())
                    break;
            }
            fprintf(stderr, "still polling\n");
            SetWriteMode(WRITE_XOR);
            for (int32_t i = 0; i < 10000; i++) {
                // Drawing the same pixel twice in XOR mode restores it, so at each poll the screen
                // looks as it did at the one before. Drawing calls alone must not count as
                // progress.
                PutPixel(5, 5, 15);
                PutPixel(5, 5, 15);
                // The bound of the loop keeps a failure from hanging: the child would print its
                // last line and survive, which fails the death test.
                SleepMs(1);
                if (KeyWaiting())
                    break;
            }
            fprintf(stderr, "not ended\n");
        },
        "still polling\n.*offscreen input script is empty: polling for a key");
}

TEST_F(InputTest, WheelStepsAndButtonChangesCarryTheirPlaceAndShiftState)
{
    // ScriptShiftState takes effect at once and is stamped on the events scripted after it. The
    // press below keeps the left Shift even though the state is back to 0 before anything is read.
    ScriptShiftState(SHIFT_LEFT);
    ScriptMouse(10, 20, 1);
    ScriptShiftState(0);
    // A wheel event is queued as single steps: 2 becomes two events, -1 one event and 0 none. With
    // the button press that makes 1 + 2 + 1 + 0 = 4 events.
    ScriptWheel(30, 40, 2);
    ScriptWheel(50, 60, -1);
    ScriptWheel(70, 80, 0);  // no step at all
    EXPECT_EQ(ScriptEventsLeft(), 4);
    EXPECT_EQ(ReadMouse(), (MouseState{10, 20, 1}));
    // A state that comes from a button change reports no wheel step.
    EXPECT_EQ(MouseWheelStep(), 0);
    EXPECT_EQ(MouseShiftState(), SHIFT_LEFT) << "as held at the press, not now";
    const struct {
        MouseState read;
        // The last row reads from an empty script: place and buttons are repeated, but the step is
        // 0, so one turn of the wheel is not counted twice.
        int16_t step;
    } steps[] = {{{30, 40, 1}, 1}, {{30, 40, 1}, 1}, {{50, 60, 1}, -1}, {{50, 60, 1}, 0}};
    for (const auto& step : steps) {
        EXPECT_EQ(ReadMouse(), step.read) << "a step leaves the buttons as they are";
        EXPECT_EQ(MouseWheelStep(), step.step);
        EXPECT_EQ(MouseShiftState(), 0);
    }
}

TEST_F(InputTest, AShiftChangeTakesEffectInItsPlaceInTheScript)
{
    ScriptKey('a');
    // ScriptShiftChange is an event in the queue, unlike ScriptShiftState, and applies only once
    // everything before it has been taken.
    ScriptShiftChange(SHIFT_ALT);
    ScriptKey(0x2100);
    ScriptMouse(5, 6, 1);
    ScriptShiftChange(0);
    ScriptShiftChange(SHIFT_RIGHT);
    ScriptKey('B');
    EXPECT_EQ(ShiftState(), 0) << "not while a key before it waits";
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_EQ(KeyShiftState(), 0);
    // Reading 'a' brought the change to the head of the script, so asking for the state now gives
    // Alt. The key read before it still reports 0.
    EXPECT_EQ(ShiftState(), SHIFT_ALT);
    EXPECT_EQ(ReadKey(), 0x2100);
    EXPECT_EQ(KeyShiftState(), SHIFT_ALT);
    EXPECT_EQ(ReadMouse(), (MouseState{5, 6, 1}));
    // The mouse state was scripted behind the Alt change and ahead of the next one, so it carries
    // Alt.
    EXPECT_EQ(MouseShiftState(), SHIFT_ALT);
    // Two changes stand at the head here, to 0 and then to the right Shift. Both are passed over
    // to reach the key, and the later one is the state that holds.
    EXPECT_TRUE(KeyWaiting()) << "a shift change is neither a key nor a mouse state";
    EXPECT_EQ(ShiftState(), SHIFT_RIGHT);
    EXPECT_EQ(ReadKey(), 'B');
    EXPECT_EQ(KeyShiftState(), SHIFT_RIGHT);
    EXPECT_EQ(ScriptEventsLeft(), 0);
    // A blocking read takes the changes before its key too.
    ScriptShiftChange(SHIFT_CTRL);
    ScriptKey(0x2C1A);
    EXPECT_EQ(ReadKey(), 0x2C1A);
    EXPECT_EQ(KeyShiftState(), SHIFT_CTRL);
    // The state outlasts the key: Ctrl stays held until another change or ClearScript.
    EXPECT_EQ(ShiftState(), SHIFT_CTRL);
}

TEST_F(InputTest, KeyPendingOnlyLooksAtTheHeadAndIsNoIdlePoll)
{
    // Asked more often than the idle polls allowed, with nothing or a mouse
    // state at the head: never fatal, never true, nothing taken.
    for (int32_t i = 0; i < 1100000; i++)
        ASSERT_FALSE(KeyPending());
    // The mouse state hides the key from KeyPending just as it does from KeyWaiting, and
    // KeyPending does not remove it; the event count below shows that only ReadMouse took
    // something.
    ScriptMouse(1, 1, 0);
    ScriptKey(0x011B);
    EXPECT_FALSE(KeyPending());
    EXPECT_EQ(ReadMouse(), (MouseState{1, 1, 0}));
    EXPECT_TRUE(KeyPending());
    EXPECT_EQ(ScriptEventsLeft(), 1);
    EXPECT_EQ(ReadKey(), 0x011B);
}

TEST_F(InputTest, WaitingForAKeyWithoutAWindowIsFatal)
{
    // Offscreen mode is switched off inside the death test's child, so the later tests in this
    // process still run offscreen.
    EXPECT_DEATH(
        {
            SetOffscreenMode(false);
            ReadKey();
        },
        "waiting for a key with no graphics window open");
}

TEST_F(InputTest, EachScriptedKeyCarriesTheShiftStateOfItsPress)
{
    // Shift+G, g, Shift+G typed ahead: each key keeps its own state, whatever
    // the state is when it is read.
    const uint16_t presses[][2] = {{0x2247, SHIFT_LEFT}, {0x2267, 0}, {0x2247, SHIFT_RIGHT}, {0x2200, SHIFT_ALT}};
    for (const auto& press : presses) {
        ScriptShiftState(press[1]);
        ScriptKey(press[0]);
    }
    // Changed after all four keys were scripted, so a key that reported the current state instead
    // of its own would show Ctrl.
    ScriptShiftState(SHIFT_CTRL);
    for (const auto& press : presses) {
        EXPECT_EQ(ReadKey(), press[0]);
        // KeyShiftState belongs to the key read last and has to be asked before the next ReadKey
        // replaces it.
        EXPECT_EQ(KeyShiftState(), press[1]) << std::hex << press[0];
        EXPECT_EQ(ShiftState(), SHIFT_CTRL) << "the state now";
    }
}

TEST_F(InputTest, OffscreenClockMovesOnlyWhenAdvanced)
{
    // The starting value is not assumed; the test compares only differences from it.
    const uint32_t start = ClockTicks();
    EXPECT_EQ(ClockTicks(), start);
    AdvanceOffscreenClock(3);
    EXPECT_EQ(ClockTicks(), start + 3);
    AdvanceOffscreenClock(0);
    EXPECT_EQ(ClockTicks(), start + 3);
}

TEST_F(InputTest, ScriptedShiftState)
{
    EXPECT_EQ(ShiftState(), 0);
    ScriptShiftState(SHIFT_LEFT | SHIFT_ALT);
    EXPECT_EQ(ShiftState(), SHIFT_LEFT | SHIFT_ALT);
    // ClearScript resets the shift state along with the events, which is why the other tests may
    // count on 0 at their start.
    ClearScript();
    EXPECT_EQ(ShiftState(), 0);
}

// ---- the mouse driver ----

TEST_F(InputTest, MousePresenceFollowsTheScript)
{
    // After ClearScript no mouse is present, so a test that needs the driver has to call
    // ScriptMousePresent first.
    EXPECT_FALSE(MouseDetect());
    ScriptMousePresent(true);
    EXPECT_TRUE(MouseDetect());
    ClearScript();
    EXPECT_FALSE(MouseDetect());
}

TEST_F(InputTest, DetectionResetsTheDriver)
{
    ScriptMousePresent(true);
    // The pointer is shown and confined on purpose, so that the checks below can tell a reset from
    // a state that was never changed.
    MouseShow();
    MouseLimits(0, 0, 10, 10);
    ASSERT_TRUE(MouseDetect());
    EXPECT_EQ(MouseShowCount(), -1);
    // The centre is 639 / 2 = 319 and 479 / 2 = 239 in whole numbers. With the old limits still in
    // force both would be cut to 10.
    EXPECT_EQ(ReadMouse(), (MouseState{319, 239, 0}));  // centred, limits back to the screen
    MouseMove(639, 479);
    EXPECT_EQ(ReadMouse(), (MouseState{639, 479, 0}));
}

TEST_F(InputTest, ShowAndHideNestAsACounter)
{
    ScriptMousePresent(true);
    ASSERT_TRUE(MouseDetect());
    const struct {
        bool show;
        int32_t count;
    } steps[] = {{true, 0}, {true, 0}, {false, -1}, {false, -2}, {true, -1}, {true, 0}};
    // Detection leaves the counter at -1, hidden. A show raises it to 0 at most, so the second
    // show changes nothing, while hides add up: after two of them, at -2, it takes two shows to
    // get back to 0.
    for (const auto& step : steps) {
        if (step.show)
            MouseShow();
        else
            MouseHide();
        EXPECT_EQ(MouseShowCount(), step.count);
    }
}

TEST_F(InputTest, LimitsClampThePointer)
{
    ScriptMousePresent(true);
    ASSERT_TRUE(MouseDetect());
    // The corners are sorted for each axis: x runs from 100 to 300 and y from 50 to 200. The
    // scripted 500,10 is then read as 300,50, while 150,60 lies inside and stays as it is.
    MouseLimits(300, 200, 100, 50);  // either corner order
    ScriptMouse(500, 10, 1);
    ScriptMouse(150, 60, 0);
    EXPECT_EQ(ReadMouse(), (MouseState{300, 50, 1}));
    EXPECT_EQ(ReadMouse(), (MouseState{150, 60, 0}));
    // MouseMove obeys the same limits as scripted states: 5 is raised to 100 and 500 is cut to
    // 200.
    MouseMove(5, 500);
    EXPECT_EQ(ReadMouse(), (MouseState{100, 200, 0}));
    MouseLimits(0, 0, 639, 479);
    MouseMove(600, 400);
    EXPECT_EQ(ReadMouse(), (MouseState{600, 400, 0}));
}

TEST_F(InputTest, APointerOffTheScreenIsOutsideTheWindowAndClamped)
{
    ScriptMousePresent(true);
    ASSERT_TRUE(MouseDetect());
    EXPECT_TRUE(MouseInWindow()) << "centred by the detection";
    // Each row gives the raw place, whether it lies on the screen, and the place as read. The rows
    // sit on both sides of each edge: 639 is inside, while 640 is outside and read as 639.
    const struct {
        int16_t x, y;
        bool inside;
        MouseState read;
    } cases[] = {
        {0, 0, true, {0, 0, 0}},          {639, 479, true, {639, 479, 0}}, {-1, 100, false, {0, 100, 0}},
        {640, 100, false, {639, 100, 0}}, {300, -5, false, {300, 0, 0}},   {300, 480, false, {300, 479, 0}},
    };
    for (const auto& c : cases) {
        ScriptMouse(c.x, c.y, 0);
        EXPECT_EQ(ReadMouse(), c.read) << c.x << "," << c.y;
        // This has to follow the read, as a scripted place counts only once it is taken from the
        // script. The answer goes by the raw place, since the clamped one is always on the screen.
        EXPECT_EQ(MouseInWindow(), c.inside) << c.x << "," << c.y;
    }
    // The last case left the pointer outside, so this shows that a move by the program brings it
    // back in.
    MouseMove(10, 10);
    EXPECT_TRUE(MouseInWindow());
}

// ---- key translation ----

// SDL scan codes are the USB keyboard usage numbers.
constexpr int32_t SC_A = 0x04, SC_Q = 0x14, SC_X = 0x1B, SC_Y = 0x1C, SC_Z = 0x1D, SC_SEMICOLON = 0x33, SC_1 = 0x1E, SC_2 = 0x1F, SC_3 = 0x20, SC_6 = 0x23,
                  SC_0 = 0x27, SC_RETURN = 0x28, SC_ESCAPE = 0x29, SC_BACKSPACE = 0x2A, SC_TAB = 0x2B,
                  SC_SPACE = 0x2C, SC_MINUS = 0x2D, SC_EQUALS = 0x2E, SC_BACKSLASH = 0x31, SC_COMMA = 0x36,
                  SC_PERIOD = 0x37, SC_SLASH = 0x38, SC_CAPSLOCK = 0x39, SC_F1 = 0x3A, SC_F10 = 0x43,
                  SC_F12 = 0x45, SC_INSERT = 0x49, SC_HOME = 0x4A, SC_PAGEUP = 0x4B, SC_DELETE = 0x4C,
                  SC_END = 0x4D, SC_PAGEDOWN = 0x4E, SC_RIGHT = 0x4F, SC_LEFT = 0x50, SC_DOWN = 0x51, SC_UP = 0x52,
                  SC_KP_PLUS = 0x57, SC_KP_ENTER = 0x58, SC_KP_8 = 0x60, SC_KP_PERIOD = 0x63, SC_LCTRL = 0xE0,
                  SC_LSHIFT = 0xE1, SC_LALT = 0xE2;

// Short for the table rows below, where it does not matter which of the two Shift keys is held.
constexpr uint16_t SHIFT = SHIFT_LEFT;

// One row of the translation table. The expected code is wider than the 16 bits of a key code, so
// that -1 cannot be mistaken for one.
struct KeyCase {
    const char* name;
    int32_t scancode;
    uint16_t shift;
    int32_t expected;  // -1: no key
};

TEST(KeyTranslation, ScanCodesAndModifiersGiveBiosCodes)
{
    // The modifiers change the low byte: for 'a' it is 61h, with Shift 41h, with Ctrl 01h and with
    // Alt 0. Caps Lock and Shift cancel each other out on letters, as Num Lock and Shift do on the
    // keypad.
    const KeyCase cases[] = {
        {"a", SC_A, 0, 0x1E61},
        {"Shift+a", SC_A, SHIFT, 0x1E41},
        {"right Shift+a", SC_A, SHIFT_RIGHT, 0x1E41},
        {"Ctrl+a", SC_A, SHIFT_CTRL, 0x1E01},
        {"Alt+a", SC_A, SHIFT_ALT, 0x1E00},
        {"Caps Lock a", SC_A, SHIFT_CAPS_LOCK, 0x1E41},
        {"Caps Lock Shift+a", SC_A, SHIFT_CAPS_LOCK | SHIFT, 0x1E61},
        {"Alt+x", SC_X, SHIFT_ALT, 0x2D00},
        {"Alt+Shift+x", SC_X, SHIFT_ALT | SHIFT, 0x2D00},
        {"z", SC_Z, 0, 0x2C7A},
        {"1", SC_1, 0, 0x0231},
        {"Shift+1", SC_1, SHIFT, 0x0221},
        {"#", SC_3, SHIFT, 0x0423},
        {"0", SC_0, 0, 0x0B30},
        {"Ctrl+2", SC_2, SHIFT_CTRL, 0x0300},
        {"Ctrl+6", SC_6, SHIFT_CTRL, 0x071E},
        {"Ctrl+1", SC_1, SHIFT_CTRL, -1},
        {"Enter", SC_RETURN, 0, 0x1C0D},
        {"Ctrl+Enter", SC_RETURN, SHIFT_CTRL, 0x1C0A},
        {"keypad Enter", SC_KP_ENTER, 0, 0x1C0D},
        {"Esc", SC_ESCAPE, 0, 0x011B},
        {"Backspace", SC_BACKSPACE, 0, 0x0E08},
        {"Tab", SC_TAB, 0, 0x0F09},
        {"Shift+Tab", SC_TAB, SHIFT, 0x0F00},
        {"Space", SC_SPACE, 0, 0x3920},
        {"-", SC_MINUS, 0, 0x0C2D},
        {"_", SC_MINUS, SHIFT, 0x0C5F},
        {"=", SC_EQUALS, 0, 0x0D3D},
        {"+", SC_EQUALS, SHIFT, 0x0D2B},
        {"keypad +", SC_KP_PLUS, 0, 0x4E2B},
        {"<", SC_COMMA, SHIFT, 0x333C},
        {">", SC_PERIOD, SHIFT, 0x343E},
        {"?", SC_SLASH, SHIFT, 0x353F},
        {"backslash", SC_BACKSLASH, 0, 0x2B5C},
        {"F1", SC_F1, 0, 0x3B00},
        {"F10", SC_F10, 0, 0x4400},
        {"F12", SC_F12, 0, 0x8600},
        {"Up", SC_UP, 0, 0x4800},
        {"Down", SC_DOWN, 0, 0x5000},
        {"Left", SC_LEFT, 0, 0x4B00},
        {"Right", SC_RIGHT, 0, 0x4D00},
        {"Shift+Right", SC_RIGHT, SHIFT, 0x4D00},
        {"Home", SC_HOME, 0, 0x4700},
        {"End", SC_END, 0, 0x4F00},
        {"PgUp", SC_PAGEUP, 0, 0x4900},
        {"PgDn", SC_PAGEDOWN, 0, 0x5100},
        {"Ins", SC_INSERT, 0, 0x5200},
        {"Del", SC_DELETE, 0, 0x5300},
        {"keypad 8", SC_KP_8, 0, 0x4800},
        {"keypad 8 with Num Lock", SC_KP_8, SHIFT_NUM_LOCK, 0x4838},
        {"Shift+keypad 8 with Num Lock", SC_KP_8, SHIFT_NUM_LOCK | SHIFT, 0x4800},
        {"keypad . with Num Lock", SC_KP_PERIOD, SHIFT_NUM_LOCK, 0x532E},
        {"Num Lock does not touch letters", SC_A, SHIFT_NUM_LOCK, 0x1E61},
        {"left Shift alone", SC_LSHIFT, SHIFT, -1},
        {"left Ctrl alone", SC_LCTRL, SHIFT_CTRL, -1},
        {"left Alt alone", SC_LALT, SHIFT_ALT, -1},
        {"Caps Lock alone", SC_CAPSLOCK, 0, -1},
        {"unknown scan code", 0, 0, -1},
        {"below the table", -1, 0, -1},
        {"above the table", 600, 0, -1},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t key = 0;
        // The 0 stands for no letter from the layout, so the position of the key on a US keyboard
        // decides.
        const bool translated = TranslateKey(c.scancode, 0, c.shift, &key);
        EXPECT_EQ(translated, c.expected >= 0);
        // The key is compared only when one was both expected and given; a wrong return value is
        // already reported by the line above.
        if (translated && c.expected >= 0) {
            EXPECT_EQ(key, c.expected);
        }
    }
}

TEST(KeyTranslation, EveryLetterGivesItsScanCodeAndCase)
{
    const char* row = "qwertyuiop";  // scan codes 10h to 19h
    for (int32_t i = 0; row[i]; i++) {
        uint16_t plain = 0, shifted = 0, alt = 0;
        // The usage numbers of the letters run in alphabetical order: 'q' is 16 places after 'a',
        // so 04h + 16 = 14h, which is SC_Q.
        const int32_t scancode = SC_A + (row[i] - 'a');
        ASSERT_TRUE(TranslateKey(scancode, 0, 0, &plain));
        ASSERT_TRUE(TranslateKey(scancode, 0, SHIFT, &shifted));
        ASSERT_TRUE(TranslateKey(scancode, 0, SHIFT_ALT, &alt));
        // For 'q' at i = 0 this is 1071h, with Shift 1051h and with Alt 1000h. The index in the
        // row gives the BIOS scan code because those follow the places of the keys, not the
        // alphabet.
        EXPECT_EQ(plain, (0x10 + i) << 8 | row[i]) << row[i];
        EXPECT_EQ(shifted, (0x10 + i) << 8 | (row[i] - 'a' + 'A')) << row[i];
        EXPECT_EQ(alt, (0x10 + i) << 8) << row[i];
    }
}

TEST(KeyTranslation, TheLayoutsLetterChoosesTheKey)
{
    // A German layout: the key at the US position of Z is labelled Y, the one
    // at the position of Y is labelled Z. The letter keeps its BIOS scan code
    // (15h for Y, 2Ch for Z), so Alt and Ctrl combinations name the letter.
    const struct {
        const char* name;
        int32_t scancode;
        // The letter is passed in lower case even with Shift or Caps Lock held; the translation
        // makes the capital from the shift state. 0 means that the key has no letter.
        char letter;
        uint16_t shift;
        uint16_t expected;
    } cases[] = {
        {"y", SC_Z, 'y', 0, 0x1579},          {"Shift+y", SC_Z, 'y', SHIFT, 0x1559},
        {"Ctrl+y", SC_Z, 'y', SHIFT_CTRL, 0x1519}, {"Alt+y", SC_Z, 'y', SHIFT_ALT, 0x1500},
        {"z", SC_Y, 'z', 0, 0x2C7A},          {"Ctrl+z", SC_Y, 'z', SHIFT_CTRL, 0x2C1A},
        {"Caps Lock z", SC_Y, 'z', SHIFT_CAPS_LOCK, 0x2C5A},
        {"a on an azerty Q key", SC_Q, 'a', 0, 0x1E61}, {"Alt+m on an azerty ; key", SC_SEMICOLON, 'm', SHIFT_ALT, 0x3200},
        {"no letter: the position's key", SC_SEMICOLON, 0, 0, 0x273B},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t key = 0;
        // SC_Z with the letter 'y' has to give 1579h: scan code 15h is that of Y, not the 2Ch that
        // belongs to the position.
        ASSERT_TRUE(TranslateKey(c.scancode, c.letter, c.shift, &key));
        EXPECT_EQ(key, c.expected);
    }
}

TEST(KeyTranslation, PrintableKeysTypeCharacters)
{
    const struct {
        const char* name;
        uint16_t key;
        uint16_t shift;
        // Enter, Esc, Tab and Backspace have a low byte too, but it lies below 20h, so they type
        // nothing. The space, at 20h, does.
        bool types;
    } presses[] = {
        {"a", 0x1E61, 0, true},       {"Shift+1", 0x0221, SHIFT, true}, {"space", 0x3920, 0, true},
        {"Ctrl+a", 0x1E01, SHIFT_CTRL, false}, {"Alt+x", 0x2D00, SHIFT_ALT, false}, {"Enter", 0x1C0D, 0, false},
        {"Esc", 0x011B, 0, false},    {"Tab", 0x0F09, 0, false},        {"F1", 0x3B00, 0, false},
        {"Backspace", 0x0E08, 0, false},
    };
    for (const auto& p : presses)
        EXPECT_EQ(TypesCharacter(p.key, p.shift), p.types) << p.name;
}

// The characters a layout's text gives, in code page 437, one a call; one that
// the code page lacks (or a broken sequence) gives 0 and types nothing.
TEST(KeyTranslation, TextGivesItsCharactersInTheCodePage)
{
    const struct {
        const char* name;
        // The texts are UTF-8. In the row with a word the literal is split before "b", because b
        // is a hex digit and would otherwise be taken into the escape \xA4.
        const char* text;
        // In the broken sequence only the lead byte C3h is given up, as a 0; the "(" after it is
        // read again as a character of its own.
        std::vector<uint8_t> expected;
    } texts[] = {
        {"German + on the ] key", "+", {'+'}},
        {"German - on the / key", "-", {'-'}},
        {"sharp s, E1h", "\xC3\x9F", {0xE1}},
        {"umlaut a, 84h", "\xC3\xA4", {0x84}},
        {"e acute, 82h", "\xC3\xA9", {0x82}},
        {"@ typed with AltGr+q", "@", {'@'}},
        {"euro sign: not in the code page", "\xE2\x82\xAC", {0}},
        {"a character beyond the first plane", "\xF0\x9F\x98\x80", {0}},
        {"a broken sequence", "\xC3(", {0, '('}},
        {"an input method's word", "a\xC3\xA4" "b", {'a', 0x84, 'b'}},
        {"no text", "", {}},
    };
    for (const auto& t : texts) {
        std::vector<uint8_t> got;
        const char* text = t.text;
        // FFh is in none of the expected lists, so a call that returned true without storing a
        // character would show.
        uint8_t character = 0xFF;
        // Each call moves text past what it has read, and false means the end of the text. A 0 is
        // therefore no end mark: the loop goes on after a character the code page lacks.
        while (NextTextCharacter(&text, &character))
            got.push_back(character);
        EXPECT_EQ(got, t.expected) << t.name;
    }
}

}  // namespace
