// The editor loop offscreen, pass by pass, with scripted keys and mouse states:
// the start, zooming, the grid, mode changes and the conversion of selections,
// quitting, the pointer without a mouse, edge scrolling and Scroll Lock, the
// menu bar, marks and box selection, and which passes redraw the map.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "edit.h"
#include "keys.h"
#include "editor_screen.h"
#include "gfx.h"
#include "level_builder.h"
#include "levels.h"
#include "mouse.h"
#include "objects.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "platform/video.h"

namespace {


class EditorLoopTest : public EditorScreen {
protected:
    void TearDown() override
    {
        ForgetSelection(&st.Selected);
        EditorScreen::TearDown();
    }
    // Starts the editor and runs its first pass, which draws the screen.
    void Start()
    {
        StartEditor(&st, 1);
        EditorPass(&st);
    }
    void Press(uint16_t key, uint16_t shift = 0)
    {
        ScriptShiftState(shift);
        ScriptKey(key);
        EditorPass(&st);
        ScriptShiftState(0);
    }
    // A key pressed after one tick of the timer (1/18 s), so that edge
    // scrolling may take its step in that pass.
    void PressAfterTick(uint16_t key)
    {
        AdvanceOffscreenClock(1);
        Press(key);
    }
    void PassAfterTicks(uint32_t ticks)
    {
        AdvanceOffscreenClock(ticks);
        EditorPass(&st);
    }
    // An Alt key of the menu bar, with the keys that its menu reads.
    void Menu(uint16_t altkey, std::initializer_list<uint16_t> keys)
    {
        ScriptShiftState(SHIFT_ALT);
        ScriptKey(altkey);
        for (uint16_t key : keys)
            ScriptKey(key);
        EditorPass(&st);
        ScriptShiftState(0);
    }
    void Select(std::initializer_list<int16_t> objects)
    {
        for (int16_t n : objects)
            SelectObject(&st.Selected, n);
    }
    std::set<int16_t> Selection() const
    {
        std::set<int16_t> numbers;
        for (SelPtr cur = st.Selected; cur != nullptr; cur = cur->next)
            numbers.insert(cur->objnum);
        return numbers;
    }
    EditorState st{};
};

int ScaleDenominator()
{
    return static_cast<int>(1.0 / Scale + 0.5);
}

uint16_t ModeLetter(int16_t mode)
{
    switch (mode) {
    case OBJTYPE_THING:
        return 'T';
    case OBJTYPE_LINEDEF:
        return 'L';
    case OBJTYPE_VERTEX:
        return 'V';
    default:
        return 'S';
    }
}

// ---------------------------------------------------------------------------
// Start and zoom.

TEST_F(EditorLoopTest, InitialScaleIsClampedAndTheViewCentredOnTheLevel)
{
    struct ScaleCase {
        int16_t option;
        int16_t clamped;
    };
    const ScaleCase cases[] = {{30, 20}, {20, 20}, {8, 8}, {1, 1}, {0, 1}, {-5, 1}};
    BuildSquareRoom();
    AddVertex(-1000, 600);  // bounds (-1000, 0)-(128, 600)
    for (const ScaleCase& c : cases) {
        InitialScale = c.option;
        MadeChanges = 1;
        MadeMapChanges = 1;
        StartEditor(&st, 1);
        EXPECT_EQ(InitialScale, c.clamped) << c.option;
        EXPECT_FLOAT_EQ(Scale, static_cast<float>(1.0 / c.clamped)) << c.option;
        EXPECT_EQ(OrigX, -436) << c.option;
        EXPECT_EQ(OrigY, 300) << c.option;
        EXPECT_EQ(PointerX, ScrCenterX) << c.option;
        EXPECT_EQ(PointerY, ScrCenterY) << c.option;
        EXPECT_EQ(MadeChanges, 0);
        EXPECT_EQ(MadeMapChanges, 0);
        EXPECT_EQ(st.EditMode, OBJTYPE_THING);
        EXPECT_EQ(st.CurObject, -1);
        EXPECT_EQ(st.GridScale, 0);
        EXPECT_EQ(st.GridShown, 1);
        EXPECT_EQ(FakeCursor, 1) << "no mouse: the program draws its own pointer";
    }
}

// Opening a level again starts afresh what the passes kept for the last one:
// its undo steps, its last find and the reference point of its drag.
TEST_F(EditorLoopTest, OpeningALevelForgetsTheUndoStepsTheFindAndTheDragOfTheLastOne)
{
    BuildSquareRoom();
    AddThing(64, 64, 3004);
    Start();
    ScriptKey(KEY_F4);
    ScriptKeys("13004{Enter}N");  // things of type 3004, not changed
    EditorPass(&st);
    ASSERT_EQ(st.CurObject, 0);
    Things[0].xpos = 72;
    ASSERT_TRUE(UndoCheckpoint());
    MoveObjectsToCoords(OBJTYPE_THING, nullptr, 32000, -32000, 0);  // a drag at the map's edge
    ClearRecordedTones();
    st.CurObject = -1;
    Press(KEY_SHIFT_F4);
    ASSERT_EQ(BeepCount(), 0) << "the find is remembered while the level stays open";
    ForgetSelection(&st.Selected);  // the find's marks belong to the editor state being left

    StartEditor(&st, 1);
    EditorPass(&st);
    EXPECT_FALSE(CanUndo());
    Press(KEY_SHIFT_F4);
    EXPECT_EQ(BeepCount(), 1) << "no last find";
    SelPtr thing = nullptr;
    SelectObject(&thing, 0);
    EXPECT_EQ(MoveObjectsToCoords(OBJTYPE_THING, thing, 16, 8, 0), 1);
    EXPECT_EQ(Things[0].xpos, 72 + 16) << "moved from the reference point (0, 0)";
    EXPECT_EQ(Things[0].ypos, 64 + 8);
    ForgetSelection(&thing);
    ForgetUndoHistory();
}

TEST_F(EditorLoopTest, ZoomingOutFromAnEighthEndsAtOneTwentyFirst)
{
    Start();
    std::vector<int> seen;
    for (int i = 0; i < 14; i++) {
        Press(i % 2 ? '-' : '_');
        seen.push_back(ScaleDenominator());
    }
    EXPECT_EQ(seen, (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 21}));
    EXPECT_EQ(BeepCount(), 1) << "the last step beeps";
}

TEST_F(EditorLoopTest, ZoomingInFromAHalfEndsAtFour)
{
    Start();
    Press('2');
    EXPECT_FLOAT_EQ(Scale, 0.5f);
    std::vector<float> seen;
    for (int i = 0; i < 4; i++) {
        Press(i % 2 ? '+' : '=');
        seen.push_back(Scale);
    }
    EXPECT_EQ(seen, (std::vector<float>{1.0f, 2.0f, 4.0f, 4.0f}));
    EXPECT_EQ(BeepCount(), 1);
    Press('0');
    EXPECT_FLOAT_EQ(Scale, 0.1f);
    Press('7');
    EXPECT_FLOAT_EQ(Scale, static_cast<float>(1.0 / 7));
}

TEST_F(EditorLoopTest, ZoomingKeepsTheMapPointUnderThePointer)
{
    BuildSquareRoom();
    Start();
    // The own pointer away from the centre: 60 pixels right, 40 up, then 3 left.
    for (uint16_t key : {KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_UP, KEY_UP})
        Press(key);
    Press(' ');
    for (int i = 0; i < 3; i++)
        Press(KEY_LEFT);
    ASSERT_EQ(PointerX, ScrCenterX + 57);
    ASSERT_EQ(PointerY, ScrCenterY - 40);
    const int16_t mapx = ScreenToMapX(PointerX);
    const int16_t mapy = ScreenToMapY(PointerY);
    for (char key : std::string("++-3091=_+++++5-------")) {
        Press(static_cast<uint8_t>(key));
        EXPECT_EQ(ScreenToMapX(PointerX), mapx) << key << " at 1/" << ScaleDenominator();
        EXPECT_EQ(ScreenToMapY(PointerY), mapy) << key << " at 1/" << ScaleDenominator();
    }
}

// A step of the wheel away from the user is +, one towards the user is -:
// from the same view and pointer both give the same scale and origin, and at
// the end of the ladder both beep.
TEST_F(EditorLoopTest, TheWheelZoomsAboutThePointerAsPlusAndMinusDo)
{
    BuildSquareRoom();
    UseScriptedMouse();
    Start();
    struct WheelCase {
        int16_t x, y;
        float scale;
        int16_t steps;
    };
    const WheelCase cases[] = {
        {ScrCenterX, ScrCenterY, 1.0f / 8, 1}, {100, 50, 1.0f / 8, 1},   {600, 400, 1.0f / 8, -1},
        {37, 300, 0.5f, 3},                    {500, 90, 1.0f / 3, -2}, {250, 250, 4.0f, 1},
        {300, 200, 1.0f / 21, -1},
    };
    struct View {
        float scale;
        int16_t origx, origy;
        int32_t beeps;
        bool operator==(const View&) const = default;
    };
    for (const WheelCase& c : cases) {
        const auto zoomed = [&](bool wheel) {
            Scale = c.scale;
            OrigX = 64;
            OrigY = 96;
            ScriptMouse(c.x, c.y, 0);
            EditorPass(&st);
            ClearRecordedTones();
            for (int16_t i = 0; i < (c.steps < 0 ? -c.steps : c.steps); i++) {
                if (wheel)
                    ScriptWheel(c.x, c.y, c.steps < 0 ? -1 : 1);
                else
                    ScriptKey(c.steps < 0 ? '-' : '+');
                EditorPass(&st);
            }
            return View{Scale, OrigX, OrigY, BeepCount()};
        };
        const View keys = zoomed(false);
        const View wheel = zoomed(true);
        EXPECT_EQ(wheel, keys) << c.x << "," << c.y << " at " << c.scale << ", " << c.steps << " steps";
        EXPECT_EQ(wheel.beeps, c.scale == 4.0f || c.scale < 0.05f ? 1 : 0) << c.scale;
        EXPECT_NE(keys.scale == c.scale, keys.beeps == 0) << "a step that zooms does not beep";
    }
    EXPECT_EQ(ScriptEventsLeft(), 0);
}

// ---------------------------------------------------------------------------
// Grid.

TEST_F(EditorLoopTest, GridKeysStepThroughTheSpacings)
{
    Start();
    std::vector<int16_t> finer;
    for (int i = 0; i < 7; i++) {
        Press('g');
        finer.push_back(st.GridScale);
    }
    EXPECT_EQ(finer, (std::vector<int16_t>{256, 128, 64, 32, 16, 8, 0}));
    std::vector<int16_t> coarser;
    for (int i = 0; i < 7; i++) {
        Press('G', SHIFT_LEFT);
        coarser.push_back(st.GridScale);
    }
    EXPECT_EQ(coarser, (std::vector<int16_t>{8, 16, 32, 64, 128, 256, 0}));
    Press('G', SHIFT_RIGHT);
    Press('G', SHIFT_RIGHT);
    ASSERT_EQ(st.GridScale, 16);
    Press('h');
    EXPECT_EQ(st.GridShown, 0);
    EXPECT_EQ(st.GridScale, 16);
    Press('H');
    EXPECT_EQ(st.GridShown, 1);
    Press('H', SHIFT_LEFT);
    EXPECT_EQ(st.GridScale, 0);
    EXPECT_EQ(st.GridShown, 1);
    EXPECT_EQ(BeepCount(), 0);
}

// ---------------------------------------------------------------------------
// Mode changes.

TEST_F(EditorLoopTest, TabAndShiftTabConvertTheSelection)
{
    struct ConvertCase {
        const char* what;
        void (*build)();
        int16_t from;
        uint16_t key;
        std::initializer_list<int16_t> selected;
        int16_t to;
        std::set<int16_t> converted;
    };
    const ConvertCase cases[] = {
        {"three things", BuildSquareRoom, OBJTYPE_THING, KEY_TAB, {0, 1, 2}, OBJTYPE_VERTEX, {}},
        {"the four sides of a room", BuildSquareRoom, OBJTYPE_LINEDEF, KEY_TAB, {0, 1, 2, 3}, OBJTYPE_SECTOR, {0}},
        {"three sides of a room", BuildSquareRoom, OBJTYPE_LINEDEF, KEY_TAB, {0, 1, 2}, OBJTYPE_SECTOR, {}},
        {"the inner room's sides", BuildRoomInRoom, OBJTYPE_LINEDEF, KEY_TAB, {4, 5, 6, 7}, OBJTYPE_SECTOR, {1}},
        {"the outer walls around an inner room", BuildRoomInRoom, OBJTYPE_LINEDEF, KEY_TAB, {0, 1, 2, 3},
         OBJTYPE_SECTOR, {}},
        {"a shared wall and one room", BuildTwoRooms, OBJTYPE_LINEDEF, KEY_TAB, {0, 1, 2, 3}, OBJTYPE_SECTOR, {0}},
        {"the inner room", BuildRoomInRoom, OBJTYPE_SECTOR, KEY_SHIFT_TAB, {1}, OBJTYPE_LINEDEF, {4, 5, 6, 7}},
        {"the ring", BuildRoomInRoom, OBJTYPE_SECTOR, KEY_SHIFT_TAB, {0}, OBJTYPE_LINEDEF,
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {"two walls", BuildSquareRoom, OBJTYPE_LINEDEF, KEY_SHIFT_TAB, {0, 1}, OBJTYPE_VERTEX, {0, 1, 2}},
        {"three corners", BuildSquareRoom, OBJTYPE_VERTEX, KEY_TAB, {0, 1, 2}, OBJTYPE_LINEDEF, {0, 1}},
        {"vertices to things", BuildSquareRoom, OBJTYPE_VERTEX, KEY_SHIFT_TAB, {0, 1}, OBJTYPE_THING, {}},
        {"sectors to things", BuildSquareRoom, OBJTYPE_SECTOR, KEY_TAB, {0}, OBJTYPE_THING, {}},
        {"things to sectors", BuildSquareRoom, OBJTYPE_THING, KEY_SHIFT_TAB, {0}, OBJTYPE_SECTOR, {}},
    };
    for (const ConvertCase& c : cases) {
        c.build();
        for (int i = 0; i < 3; i++)
            AddThing(static_cast<int16_t>(i * 40), 40);
        Start();
        Press(ModeLetter(c.from));
        ASSERT_EQ(st.EditMode, c.from);
        Select(c.selected);
        Press(c.key);
        EXPECT_EQ(st.EditMode, c.to) << c.what;
        EXPECT_EQ(Selection(), c.converted) << c.what;
        EXPECT_EQ(st.CurObject, -1) << c.what << ": without select0 no object is current";
        EXPECT_EQ(st.OldObject, -1) << c.what;
        EXPECT_EQ(st.RedrawMap, 1) << c.what;
        ForgetSelection(&st.Selected);
    }
}

TEST_F(EditorLoopTest, ModeCyclesAndLettersForgetTheSelection)
{
    BuildSquareRoom();
    AddThing(10, 10);
    Start();
    std::vector<int16_t> forward;
    for (int i = 0; i < 4; i++) {
        Press(KEY_TAB);
        forward.push_back(st.EditMode);
    }
    EXPECT_EQ(forward, (std::vector<int16_t>{OBJTYPE_VERTEX, OBJTYPE_LINEDEF, OBJTYPE_SECTOR, OBJTYPE_THING}));
    std::vector<int16_t> backward;
    for (int i = 0; i < 4; i++) {
        Press(KEY_SHIFT_TAB);
        backward.push_back(st.EditMode);
    }
    EXPECT_EQ(backward, (std::vector<int16_t>{OBJTYPE_SECTOR, OBJTYPE_LINEDEF, OBJTYPE_VERTEX, OBJTYPE_THING}));
    struct LetterCase {
        char key;
        int16_t mode;
    };
    for (LetterCase c : {LetterCase{'v', OBJTYPE_VERTEX}, LetterCase{'L', OBJTYPE_LINEDEF},
                         LetterCase{'l', OBJTYPE_LINEDEF}, LetterCase{'s', OBJTYPE_SECTOR},
                         LetterCase{'T', OBJTYPE_THING}}) {
        Select({0});
        Press(static_cast<uint8_t>(c.key));
        EXPECT_EQ(st.EditMode, c.mode) << c.key;
        EXPECT_EQ(st.Selected, nullptr) << c.key;
    }
    EXPECT_EQ(BeepCount(), 0);
}

TEST_F(EditorLoopTest, ModeChangeMakesObjectZeroCurrentOnlyWithSelect0)
{
    BuildSquareRoom();
    Start();
    ASSERT_EQ(Select0, 0) << "off by default";
    Press('V');
    EXPECT_EQ(st.CurObject, -1);
    Select0 = 1;
    Press('L');
    EXPECT_EQ(st.CurObject, 0);
    Press('T');
    EXPECT_EQ(st.CurObject, -1) << "the level has no things";
}

// ---------------------------------------------------------------------------
// Quitting.

TEST_F(EditorLoopTest, QuitWithoutChangesLeavesWhenTheStartCheckAgrees)
{
    Expert = 0;
    BuildSquareRoom();
    AddThing(64, 64, 1);  // only player 1: the check asks about player 2
    Start();
    // "Press Y to return to the editor": Y keeps the editor open.
    ScriptKey('Q');
    ScriptKey('y');
    EditorPass(&st);
    EXPECT_EQ(st.Quit, 0);
    EXPECT_EQ(st.RedrawMap, 1);
    Select({0});
    ScriptKey('q');
    ScriptKey('n');
    ScriptKey('x');  // left unread: no file name is asked for
    EditorPass(&st);
    EXPECT_EQ(st.Quit, 1);
    EXPECT_EQ(st.Selected, nullptr);
    EXPECT_EQ(ScriptEventsLeft(), 1);
    ClearScript();
}

TEST_F(EditorLoopTest, QuitWithChangesAsksForTheFileAndStaysWhenCancelled)
{
    BuildSquareRoom();
    AddThing(64, 64, 1);
    UseScriptedMouse();  // no own pointer over the dialog
    Start();
    MadeChanges = 1;
    ScriptKey('Q');
    ScriptKey(KEY_ESC);  // leaves the file name dialog
    EditorPass(&st);
    EXPECT_EQ(st.Quit, 0);
    EXPECT_EQ(st.RedrawMap, 1);
    EXPECT_TRUE(ShowsText(static_cast<int16_t>((ScrMaxX - 26 - 25 * 8) / 2 + 10),
                          static_cast<int16_t>((ScrMaxY - 50) / 2 + 8), "Name of the new WAD file:", WHITE,
                          LIGHTGRAY));
    ScriptKey(0x3C00);  // F2 asks the same, with or without changes
    ScriptKey(KEY_ESC);
    EditorPass(&st);
    EXPECT_EQ(st.Quit, 0);
    EXPECT_EQ(MadeChanges, 1);
}

TEST_F(EditorLoopTest, EscAsksOnlyWithChanges)
{
    BuildSquareRoom();
    UseScriptedMouse();  // no own pointer over the question
    Start();
    MadeChanges = 1;
    ScriptKey(KEY_ESC);
    ScriptKey('n');
    EditorPass(&st);
    EXPECT_EQ(st.Quit, 0);
    EXPECT_EQ(st.RedrawMap, 1);
    // The question stays on the screen until the next pass redraws it.
    const char* question = "You have unsaved changes.  Do you really want to quit?";
    const int16_t x0 = static_cast<int16_t>((ScrMaxX - 22 - std::strlen(question) * 8) / 2);
    const int16_t y0 = static_cast<int16_t>((ScrMaxY - 43) / 2);
    EXPECT_TRUE(ShowsText(x0 + 10, y0 + 8, question, WHITE, LIGHTGRAY));
    ScriptKey(KEY_ESC);
    ScriptKey('Y');
    EditorPass(&st);
    EXPECT_EQ(st.Quit, 1);
    EXPECT_EQ(MadeChanges, 1) << "left without saving";

    MadeChanges = 0;
    Start();
    Press(KEY_ESC);
    EXPECT_EQ(st.Quit, 1) << "no question without changes";
}

TEST_F(EditorLoopTest, EscFirstDropsTheSelectionBox)
{
    BuildSquareRoom();
    Start();
    Press('M', SHIFT_LEFT);
    ASSERT_EQ(st.StretchSelBox, 1);
    Press(KEY_ESC);
    EXPECT_EQ(st.StretchSelBox, 0);
    EXPECT_EQ(st.Quit, 0);
    Press(KEY_ESC);
    EXPECT_EQ(st.Quit, 1);
}

// ---------------------------------------------------------------------------
// The pointer without a mouse, edge scrolling and Scroll Lock.

TEST_F(EditorLoopTest, MouselessPointerMovesByMoveSpeedAndScrollsAtTheEdge)
{
    BuildSquareRoom();  // bounds (0,0)-(128,128), view centre (64,64)
    Start();
    EXPECT_EQ(PointerX, ScrCenterX);
    EXPECT_EQ(PointerY, ScrCenterY);
    // The own pointer: a yellow X drawn in exclusive-or over the map.
    EXPECT_EQ(GetPixel(PointerX - 15, PointerY - 13), YELLOW);
    Press(KEY_RIGHT);
    EXPECT_EQ(PointerX, ScrCenterX + 20);
    Press(' ');
    EXPECT_EQ(MoveSpeed, 1);
    Press(KEY_RIGHT);
    EXPECT_EQ(PointerX, ScrCenterX + 21);
    EXPECT_EQ(GetPixel(PointerX - 15, PointerY - 13), YELLOW);
    EXPECT_EQ(GetPixel(PointerX - 16, PointerY - 13), BLACK) << "the old pointer is erased";
    Press(' ');
    EXPECT_EQ(MoveSpeed, 20);
    // Up until the pointer is within 20 pixels of the top: 239 - 11 * 20 = 19.
    for (int i = 0; i < 10; i++)
        PressAfterTick(KEY_UP);
    ASSERT_EQ(PointerY, 39);
    EXPECT_EQ(OrigY, 64);
    PressAfterTick(KEY_UP);
    EXPECT_EQ(PointerY, 39) << "moved back by MoveSpeed";
    EXPECT_EQ(OrigY, 64 + 40 * 8) << "scrolled by MoveSpeed * 2 / Scale";
    PressAfterTick(KEY_UP);
    EXPECT_EQ(PointerY, 39);
    EXPECT_EQ(OrigY, 64 + 40 * 8) << "the view centre is past the level's top";
    // Left edge: from 340, the 16th step reaches 20 and is pushed back to 40.
    for (int i = 0; i < 16; i++)
        PressAfterTick(KEY_LEFT);
    EXPECT_EQ(PointerX, 40);
    EXPECT_EQ(OrigX, 64 - 320);
    PressAfterTick(KEY_LEFT);
    EXPECT_EQ(OrigX, 64 - 320) << "past the level's left edge";
    EXPECT_EQ(BeepCount(), 0);
}

TEST_F(EditorLoopTest, ArrowKeysBeepAtTheScreenEdge)
{
    BuildSquareRoom();
    Start();
    PointerY = 10;  // inside the edge margin: the next step pushes it back down
    PressAfterTick(KEY_UP);
    EXPECT_EQ(BeepCount(), 1) << "10 - 20 < 0";
    EXPECT_EQ(PointerY, 30);
}

TEST_F(EditorLoopTest, ScrollLockStopsEdgeScrolling)
{
    BuildSquareRoom();
    Start();
    PointerX = 5;
    PointerY = ScrMaxY - 5;
    ScriptShiftState(SHIFT_SCROLL_LOCK);
    for (int i = 0; i < 3; i++)
        PassAfterTicks(1);
    EXPECT_EQ(OrigX, 64);
    EXPECT_EQ(OrigY, 64);
    EXPECT_EQ(PointerX, 5);
    EXPECT_EQ(PointerY, ScrMaxY - 5);
    ScriptShiftState(0);
    PassAfterTicks(1);
    EXPECT_EQ(OrigX, 64 - 320) << "a corner scrolls both ways";
    EXPECT_EQ(OrigY, 64 - 320);
    EXPECT_EQ(PointerX, 25);
    EXPECT_EQ(PointerY, ScrMaxY - 25);
}

TEST_F(EditorLoopTest, MouseAtTheEdgeScrollsWithoutMovingThePointer)
{
    BuildSquareRoom();
    UseScriptedMouse();
    Start();
    EXPECT_EQ(FakeCursor, 0);
    EXPECT_EQ(MouseShowCount(), 0) << "the pointer is shown";
    struct EdgeCase {
        int x, y;
        int dx, dy;  // view movement in steps of 320
    };
    const EdgeCase cases[] = {
        {ScrCenterX, 2, 0, 1},      {ScrCenterX, 3, 0, 0},  {ScrCenterX, ScrMaxY - 8, 0, -1},
        {ScrCenterX, ScrMaxY - 9, 0, 0}, {8, ScrCenterY, -1, 0}, {9, ScrCenterY, 0, 0},
        {ScrMaxX - 8, ScrCenterY, 1, 0}, {ScrMaxX - 9, ScrCenterY, 0, 0},
    };
    for (const EdgeCase& c : cases) {
        OrigX = 64;
        OrigY = 64;
        ScriptMouse(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), 0);
        PassAfterTicks(1);
        EXPECT_EQ(OrigX, 64 + 320 * c.dx) << c.x << "," << c.y;
        EXPECT_EQ(OrigY, 64 + 320 * c.dy) << c.x << "," << c.y;
        EXPECT_EQ(PointerX, c.x);
        EXPECT_EQ(PointerY, c.y);
    }
    ScriptShiftState(SHIFT_SCROLL_LOCK);
    ScriptMouse(1, 1, 0);
    PassAfterTicks(1);
    EXPECT_EQ(OrigX, 64);
    EXPECT_EQ(OrigY, 64);
}

TEST_F(EditorLoopTest, EdgeScrollingTakesOneStepPerTickWhateverThePasses)
{
    // A level wide enough for many steps: bounds (0,0)-(128,128) and a vertex far right.
    BuildSquareRoom();
    AddVertex(20000, 64);
    UseScriptedMouse();
    Start();
    OrigX = 64;
    ScriptMouse(ScrMaxX, ScrCenterY, 0);
    const struct {
        uint32_t ticks;  // before the pass
        int32_t passes;
        int16_t origx;   // after them, in steps of 320
    } steps[] = {
        {0, 20, 64},           // no time has passed: no step however many passes
        {1, 1, 64 + 320},      {0, 50, 64 + 320},      {1, 5, 64 + 640},
        {4, 1, 64 + 960},      // a slow pass takes one step, it does not jump
        {0, 1, 64 + 960},      {1, 1, 64 + 1280},
    };
    for (const auto& step : steps) {
        AdvanceOffscreenClock(step.ticks);
        for (int32_t i = 0; i < step.passes; i++)
            EditorPass(&st);
        EXPECT_EQ(OrigX, step.origx) << step.ticks << " ticks, " << step.passes << " passes";
    }
    EXPECT_EQ(OrigY, 64);
}

TEST_F(EditorLoopTest, APointerOutsideTheWindowNeverScrolls)
{
    BuildSquareRoom();
    UseScriptedMouse();
    Start();
    // Each position reads as a point of the screen's border (the limits clamp
    // it), which would be an edge; outside the window it does not scroll.
    const struct {
        int32_t x, y;
    } outside[] = {{-1, ScrCenterY}, {-300, -300}, {ScrMaxX + 1, ScrCenterY}, {ScrCenterX, -1},
                   {ScrCenterX, ScrMaxY + 40}, {ScrMaxX + 5, ScrMaxY + 5}};
    for (const auto& p : outside) {
        OrigX = 64;
        OrigY = 64;
        ScriptMouse(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y), 0);
        for (int i = 0; i < 3; i++)
            PassAfterTicks(1);
        EXPECT_EQ(OrigX, 64) << p.x << "," << p.y;
        EXPECT_EQ(OrigY, 64) << p.x << "," << p.y;
        EXPECT_TRUE(PointerX == 0 || PointerX == ScrMaxX || PointerY == 0 || PointerY == ScrMaxY)
            << "clamped to the border: " << PointerX << "," << PointerY;
    }
    ScriptMouse(0, ScrCenterY, 0);  // back inside, on the left edge
    PassAfterTicks(1);
    EXPECT_EQ(OrigX, 64 - 320);
}

// ---------------------------------------------------------------------------
// The view keys.

TEST_F(EditorLoopTest, PageKeysMoveHalfAScreenInsideTheBounds)
{
    BuildSquareRoom();
    Start();
    struct PageCase {
        uint16_t key;
        int16_t origx, origy;
        Bool beep;
    };
    // Half a screen at 1/8: 239 * 8 = 1912 up or down, 319 * 8 = 2552 sideways.
    const PageCase cases[] = {
        {KEY_PGUP, 64, 64 + 1912, 0},  {KEY_PGUP, 64, 64 + 1912, 1}, {KEY_PGDN, 64, 64, 0},
        {KEY_PGDN, 64, 64 - 1912, 0},  {KEY_PGDN, 64, 64 - 1912, 1}, {KEY_END, 64 + 2552, 64 - 1912, 0},
        {KEY_END, 64 + 2552, 64 - 1912, 1}, {KEY_HOME, 64, 64 - 1912, 0}, {KEY_HOME, 64 - 2552, 64 - 1912, 0},
        {KEY_HOME, 64 - 2552, 64 - 1912, 1},
    };
    for (const PageCase& c : cases) {
        ClearRecordedTones();
        Press(c.key);
        EXPECT_EQ(OrigX, c.origx);
        EXPECT_EQ(OrigY, c.origy);
        EXPECT_EQ(BeepCount(), c.beep);
    }
}

// ---------------------------------------------------------------------------
// The menu bar.

TEST_F(EditorLoopTest, LeftClickOnTheMenuBarOpensTheMenuBelowIt)
{
    UseScriptedMouse();
    Start();
    struct ClickCase {
        int16_t x;
        int16_t menux;  // left edge of the menu box, -1 when the click beeps (Check's
                        // menu at 354 is moved left to stay on the screen)
        int16_t width;
    };
    const ClickCase cases[] = {
        {5, -1, 0},    {11, -1, 0},   {12, 18, 147},  {30, 18, 147},  {59, 18, 147},  {60, 66, 195},
        {107, 66, 195}, {108, 114, 179}, {171, 114, 179}, {172, 178, 203}, {227, 178, 203}, {228, 234, 261},
        {275, 234, 261}, {276, 282, 309}, {347, 282, 309}, {348, 338, 301}, {405, 338, 301}, {406, -1, 0},
        {595, -1, 0},    {596, 444, 195}, {639, 444, 195},
    };
    for (const ClickCase& c : cases) {
        ClearRecordedTones();
        EditorPass(&st);  // redraws the screen
        ScriptMouse(c.x, 5, 1);
        // The menu sees the button held and released on the bar above its
        // lines, and stays open; a second click on the bar closes it with
        // nothing chosen.
        const int16_t x = c.menux >= 0 ? static_cast<int16_t>(c.menux + 5) : c.x;
        if (c.menux >= 0) {
            ScriptMouse(x, 5, 1);
            ScriptMouse(x, 5, 0);
            ScriptMouse(x, 5, 1);
        }
        ScriptMouse(x, 5, 0);
        EditorPass(&st);
        if (c.menux < 0) {
            EXPECT_EQ(BeepCount(), 1) << c.x;
            EXPECT_EQ(GetPixel(18, 19), BLACK) << c.x;
            EditorPass(&st);  // the release
        } else {
            EXPECT_EQ(BeepCount(), 0) << c.x;
            EXPECT_EQ(GetPixel(c.menux, 19), WHITE) << c.x;
            EXPECT_EQ(GetPixel(c.menux - 1, 19), BLACK) << c.x;
            EXPECT_EQ(GetPixel(c.menux + c.width, 19 + 20), DARKGRAY) << c.x;
            EXPECT_EQ(st.RedrawMap, 1) << c.x;
        }
        EXPECT_EQ(ScriptEventsLeft(), 0) << c.x;
        EXPECT_EQ(st.Quit, 0) << c.x;
    }
}

TEST_F(EditorLoopTest, ChoosingQuitInTheFileMenuWithTheMouse)
{
    AddThing(0, 0, 1);
    UseScriptedMouse();
    Start();
    ScriptMouse(30, 5, 1);
    ScriptMouse(30, 5, 1);
    ScriptMouse(30, 19 + 8 + 30 + 2, 1);  // the fourth line, "Quit"
    ScriptMouse(30, 19 + 8 + 30 + 2, 0);
    EditorPass(&st);
    EXPECT_EQ(st.Quit, 1);
}

TEST_F(EditorLoopTest, AReleaseOnTheMenuBarKeepsTheMenuOpen)
{
    BuildSquareRoom();
    UseScriptedMouse();
    Start();
    const int16_t modes = 200;                  // the Modes title
    const int16_t sectors = 19 + 8 + 30 + 2;    // its fourth line
    const float scale = Scale;
    // Clicked (pressed and released on the title): keys choose in the open
    // menu. The digit 2 there is its second line, LineDefs; in the editor it
    // would have set the zoom to 1/2.
    ScriptMouse(modes, 5, 1);
    ScriptMouse(modes, 5, 0);
    ScriptKey('2');
    EditorPass(&st);
    EXPECT_EQ(st.EditMode, OBJTYPE_LINEDEF);
    EXPECT_EQ(Scale, scale);
    // Clicked, then a second click on a line chooses it.
    ScriptMouse(modes, 5, 1);
    ScriptMouse(modes, 5, 0);
    ScriptMouse(modes, sectors, 1);
    ScriptMouse(modes, sectors, 0);
    EditorPass(&st);
    EXPECT_EQ(st.EditMode, OBJTYPE_SECTOR);
    // Clicked, then a click on the map beside the menu closes it.
    ScriptMouse(modes, 5, 1);
    ScriptMouse(modes, 5, 0);
    ScriptMouse(500, 300, 1);
    ScriptMouse(500, 300, 0);
    EditorPass(&st);
    EXPECT_EQ(st.EditMode, OBJTYPE_SECTOR);
    EXPECT_EQ(ScriptEventsLeft(), 0);
    // Pressed on the title and released on a line: chosen at once.
    ScriptMouse(modes, 5, 1);
    ScriptMouse(modes, sectors - 20, 1);  // the second line, LineDefs
    ScriptMouse(modes, sectors - 20, 0);
    EditorPass(&st);
    EXPECT_EQ(st.EditMode, OBJTYPE_LINEDEF);
    EXPECT_EQ(BeepCount(), 0);
    EXPECT_EQ(st.Quit, 0);
}

TEST_F(EditorLoopTest, AButtonHeldOnTheMenuBarDoesNotStarveTheKeyboard)
{
    // Left of File and between Check and Help the bar has no menu and beeps:
    // the bar's key comes again in every pass while the button is held, yet
    // keys are still read.
    BuildSquareRoom();
    UseScriptedMouse();
    Start();
    for (int16_t title : {5, 500}) {
        ScriptMouse(title, 5, 1);
        EditorPass(&st);
        EditorPass(&st);
        EXPECT_EQ(BeepCount(), 2) << "a beep in every pass while the button is held";
        ScriptKey('l');
        for (int i = 0; i < 5 && st.EditMode != OBJTYPE_LINEDEF; i++)
            EditorPass(&st);
        EXPECT_EQ(st.EditMode, OBJTYPE_LINEDEF) << title;
        EXPECT_EQ(BeepCount(), 3) << "the pass with a key beeps for the button and handles the key";
        ScriptKey('t');
        for (int i = 0; i < 5 && st.EditMode != OBJTYPE_THING; i++)
            EditorPass(&st);
        EXPECT_EQ(st.EditMode, OBJTYPE_THING) << title;
        ScriptMouse(title, 5, 0);
        EditorPass(&st);
        ClearRecordedTones();
    }
    ScriptMouse(500, 5, 1);
    ScriptKey(KEY_ESC);
    for (int i = 0; i < 5 && !st.Quit; i++)
        EditorPass(&st);
    EXPECT_EQ(st.Quit, 1);
    EXPECT_EQ(ScriptEventsLeft(), 0);
}

TEST_F(EditorLoopTest, EachKeyActsWithTheShiftStateOfItsOwnPress)
{
    // Shift+G, g, Shift+G typed ahead while Shift is no longer held: coarser,
    // finer, coarser, as pressed.
    Start();
    const struct {
        uint16_t key, shift;
    } typed[] = {{0x2247, SHIFT_LEFT}, {0x2267, 0}, {0x2247, SHIFT_RIGHT}, {0x2247, SHIFT_LEFT}};
    for (const auto& t : typed) {
        ScriptShiftState(t.shift);
        ScriptKey(t.key);
    }
    ScriptShiftState(0);
    const int16_t grids[] = {8, 0, 8, 16};
    for (int16_t grid : grids) {
        EditorPass(&st);
        EXPECT_EQ(st.GridScale, grid);
    }
}

TEST_F(EditorLoopTest, MenuChoicesActAsTheirKeys)
{
    BuildSquareRoom();
    AddThing(0, 0, 1);
    Start();
    Menu(0x3200, {KEY_ESC});  // Modes, left with Esc
    EXPECT_EQ(st.EditMode, OBJTYPE_THING);
    EXPECT_EQ(st.RedrawMap, 1) << "redrawn after every menu";
    Menu(0x3200, {'v'});  // the shortcut V
    EXPECT_EQ(st.EditMode, OBJTYPE_VERTEX);
    Menu(0x3200, {'3'});  // digits choose by position: the third line, Vertexes
    EXPECT_EQ(st.EditMode, OBJTYPE_VERTEX);
    Menu(0x3200, {'2'});
    EXPECT_EQ(st.EditMode, OBJTYPE_LINEDEF);
    ClearRecordedTones();
    const float scale = Scale;
    Menu(0x3200, {KEY_END, KEY_ENTER, ' '});  // 3D Preview runs F7: refused, the test's WAD has no palette
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_FLOAT_EQ(Scale, scale) << "no longer the digit 3";
    Menu(0x3200, {'n'});  // Next mode: Tab
    EXPECT_EQ(st.EditMode, OBJTYPE_SECTOR);
    Menu(0x3200, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});  // Last mode: Shift+Tab
    EXPECT_EQ(st.EditMode, OBJTYPE_LINEDEF);

    Menu(0x2300, {'i'});  // Help: Info bar
    EXPECT_EQ(InfoShown, 0);
    Menu(0x2300, {'k', ' '});  // Help: Keyboard & mouse shows the help panel
    EXPECT_TRUE(ShowsText(147, 410, "Press any key to return to the editor...", YELLOW, LIGHTGRAY));

    st.CurObject = 2;
    Menu(0x1F00, {'n'});  // Search: Next object
    EXPECT_EQ(st.CurObject, 3);
    Menu(0x1F00, {'P'});
    EXPECT_EQ(st.CurObject, 2);

    ClearRecordedTones();
    Menu(0x2300, {KEY_END, KEY_ENTER, ' '});  // Help: About KRO... has nothing behind it
    EXPECT_EQ(BeepCount(), 1) << "only the notice's own beep";
    EXPECT_TRUE(ShowsText(150, 230, "This function is not implemented... Yet!", RED, LIGHTGRAY));
    Menu(0x1200, {'a', KEY_ESC});  // Edit: Add object, Ins: the new linedef's dialog, cancelled
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_EQ(NumLineDefs, 4) << "a cancelled linedef is taken away";
    EXPECT_EQ(MadeChanges, 0) << "and File: Quit has nothing to save";
    EXPECT_EQ(st.CurObject, -1);

    Menu(0x2100, {'q'});  // File: Quit
    EXPECT_EQ(st.Quit, 1);
}

TEST_F(EditorLoopTest, MenusShowTheirCheckMarks)
{
    BuildSquareRoom();
    Start();
    Press('S');
    Menu(0x3200, {KEY_ESC});
    // Lines at y 19 + 8 + 10 * line with their text from x 178 + 10; the check
    // mark FBh replaces the first character of the current mode's line.
    const std::vector<uint8_t> check = TextPicture("\xFB", BLACK, LIGHTGRAY);
    EXPECT_EQ(Snapshot(188, 57, 8, 8), check) << "Sectors";
    EXPECT_NE(Snapshot(188, 27, 8, 8), TextPicture("\xFB", WHITE, LIGHTGRAY)) << "Things";
    EXPECT_NE(Snapshot(188, 37, 8, 8), check) << "Linedefs";
    // The Help menu at the right edge: the Info bar line is checked while shown.
    const int16_t helpx = static_cast<int16_t>(ScrMaxX - 195 + 10);
    Menu(0x2300, {KEY_ESC});
    EXPECT_EQ(Snapshot(helpx, 37, 8, 8), check);
    InfoShown = 0;
    Menu(0x2300, {KEY_ESC});
    EXPECT_NE(Snapshot(helpx, 37, 8, 8), check);
}

TEST_F(EditorLoopTest, AltKeysWithoutAMenuBeep)
{
    Start();
    for (uint16_t key : {0x2D00, 0x1000}) {
        ClearRecordedTones();
        Press(key, SHIFT_ALT);
        EXPECT_EQ(BeepCount(), 1) << std::hex << key;
    }
}

// ---------------------------------------------------------------------------
// Keys bound later, and unbound keys.

TEST_F(EditorLoopTest, KeysOfLaterEditingActionsBeepForNow)
{
    BuildSquareRoom();
    AddThing(64, 64, 1);
    Start();
    st.CurObject = 0;
    const uint16_t keys[] = {'z'};
    for (uint16_t key : keys) {
        ClearRecordedTones();
        const float scale = Scale;
        Press(key);
        EXPECT_EQ(BeepCount(), 1) << std::hex << key;
        EXPECT_EQ(st.Quit, 0);
        EXPECT_EQ(st.EditMode, OBJTYPE_THING);
        EXPECT_EQ(Scale, scale);
        EXPECT_EQ(MadeChanges, 0);
    }
}

// ---------------------------------------------------------------------------
// Objects, marks and box selection.

TEST_F(EditorLoopTest, NextAndPreviousObjectWrapAround)
{
    BuildSquareRoom();  // four linedefs
    Start();
    Press('L');
    std::vector<int16_t> seen;
    for (char key : std::string("nnnn>pp<pp")) {
        Press(static_cast<uint8_t>(key));
        seen.push_back(st.CurObject);
    }
    // From no current object: N gives 0, and each choice stays while the pointer does.
    EXPECT_EQ(seen, (std::vector<int16_t>{0, 1, 2, 3, 0, 3, 2, 1, 0, 3}));
    Press('T');
    Press('N');
    EXPECT_EQ(st.CurObject, -1) << "no things";
    Press('P');
    EXPECT_EQ(st.CurObject, -1);
}

TEST_F(EditorLoopTest, MarkTogglesTheCurrentObject)
{
    AddThing(0, 0, 1);
    AddThing(500, 0, 1);
    Start();
    OrigX = 0;
    OrigY = 0;
    EditorPass(&st);
    ASSERT_EQ(st.CurObject, 0) << "the thing under the pointer";
    ClearRecordedTones();
    Press('m');
    EXPECT_EQ(Selection(), (std::set<int16_t>{0}));
    ASSERT_EQ(RecordedToneCount(), 1);
    EXPECT_EQ(RecordedTone(0).freq, 440);
    Press('M');
    EXPECT_EQ(st.Selected, nullptr);
    EXPECT_EQ(RecordedToneCount(), 1) << "no tone when the selection becomes empty";
    Press('M');
    Press('c');
    EXPECT_EQ(st.Selected, nullptr);
    EXPECT_EQ(st.RedrawMap, 1);
    ClearLevel();
    st.CurObject = -1;
    st.OldObject = -1;
    ClearRecordedTones();
    Press('M');
    EXPECT_EQ(BeepCount(), 1) << "nothing to mark";
}

// The own pointer at a map point (even coordinates at scale 1/2 map back exactly).
void PointAt(int16_t x, int16_t y)
{
    PointerX = MapToScreenX(x);
    PointerY = MapToScreenY(y);
}

TEST_F(EditorLoopTest, BoxSelectionWithTheKeyboard)
{
    for (int16_t i = 0; i < 5; i++)
        AddThing(static_cast<int16_t>(i * 100), 0, 1);
    Start();
    OrigX = 0;
    OrigY = 0;
    Scale = 0.5f;
    PointAt(-10, 10);
    Press('M', SHIFT_LEFT);
    ASSERT_EQ(st.StretchSelBox, 1);
    EXPECT_EQ(st.SelBoxX, -10);
    EXPECT_EQ(st.SelBoxY, 10);
    PointAt(250, -10);  // things 0 to 2
    ClearRecordedTones();
    Press('M');
    EXPECT_EQ(st.StretchSelBox, 0);
    EXPECT_EQ(Selection(), (std::set<int16_t>{0, 1, 2}));
    EXPECT_EQ(st.CurObject, 2) << "the first entry, the last one added";
    ASSERT_EQ(RecordedToneCount(), 1);
    EXPECT_EQ(RecordedTone(0).freq, 440);

    // Without AdditiveSelBox a new box replaces the selection; with it, adds to it.
    struct BoxCase {
        Bool additive;
        std::set<int16_t> selected;
    };
    for (BoxCase c : {BoxCase{0, {3, 4}}, BoxCase{1, {0, 1, 2, 3, 4}}}) {
        ForgetSelection(&st.Selected);
        Select({0, 1, 2});
        AdditiveSelBox = c.additive;
        PointAt(250, -10);
        Press('M', SHIFT_RIGHT);
        PointAt(450, 10);
        Press('M');
        EXPECT_EQ(Selection(), c.selected) << c.additive;
    }
    ForgetSelection(&st.Selected);
    Press('M', SHIFT_LEFT);
    PointAt(450, 100);  // an empty box
    Press('M');
    EXPECT_EQ(st.Selected, nullptr);
    EXPECT_EQ(st.CurObject, -1);
}

// Zoomed out to 1/16 with x 31167 at the centre: a box closed 150 pixels right
// of the centre reaches x 33567, past the map's edge. It ends at x 32767; wrapped
// round to x -31969 it would take in thing 0 at the map's centre instead.
TEST_F(EditorLoopTest, ASelectionBoxPastTheMapsEdgeEndsAtTheEdge)
{
    AddThing(0, 0, 1);
    AddThing(31000, 0, 1);
    Start();
    Scale = 1.0f / 16;
    OrigX = 31167;
    OrigY = 0;
    PointerX = static_cast<int16_t>(ScrCenterX - 50);
    PointerY = static_cast<int16_t>(ScrCenterY - 50);
    Press('M', SHIFT_LEFT);
    ASSERT_EQ(st.StretchSelBox, 1);
    PointerX = static_cast<int16_t>(ScrCenterX + 150);
    PointerY = static_cast<int16_t>(ScrCenterY + 50);
    EditorPass(&st);
    Press('M');
    EXPECT_EQ(Selection(), (std::set<int16_t>{1}));
}

TEST_F(EditorLoopTest, MouseButtonsActAsKeys)
{
    AddThing(0, 0, 1);
    AddThing(100, 0, 1);
    UseScriptedMouse();
    Start();
    OrigX = 0;
    OrigY = 0;
    Scale = 1.0f;
    // Left button on thing 0: mark it; release: nothing.
    ScriptMouse(ScrCenterX, ScrCenterY, 1);
    EditorPass(&st);
    EXPECT_EQ(Selection(), (std::set<int16_t>{0}));
    ScriptMouse(ScrCenterX, ScrCenterY, 0);
    EditorPass(&st);
    EXPECT_EQ(Selection(), (std::set<int16_t>{0}));
    EXPECT_EQ(BeepCount(), 0);
    // Right button: D starts dragging, its release ends it.
    ScriptMouse(ScrCenterX, ScrCenterY, 2);
    EditorPass(&st);
    EXPECT_EQ(st.DragObject, 1);
    ScriptMouse(ScrCenterX, ScrCenterY, 0);
    EditorPass(&st);
    EXPECT_EQ(st.DragObject, 0);
    EXPECT_EQ(BeepCount(), 0);
    // The middle button, both buttons and, with SwapButtons, the left one are
    // Enter: the thing's menu opens, left with Esc (a right button still held
    // leaves it at once).
    for (int16_t buttons : {4, 3, 1}) {
        SwapButtons = buttons == 1;
        ClearRecordedTones();
        ClearScreen();
        ScriptMouse(ScrCenterX, ScrCenterY, buttons);
        if (buttons == 3)
            ScriptMouse(ScrCenterX, ScrCenterY, buttons);  // read by the menu
        else
            ScriptKey(KEY_ESC);
        ScriptMouse(ScrCenterX, ScrCenterY, 0);
        EditorPass(&st);
        EXPECT_TRUE(ShowsText(10, 38, "Edit Thing #0", YELLOW, LIGHTGRAY)) << buttons;
        EditorPass(&st);
        EXPECT_EQ(BeepCount(), 0) << buttons;
    }
    SwapButtons = 1;
    EXPECT_EQ(Selection(), (std::set<int16_t>{0}));
    // With SwapButtons the middle button marks.
    ScriptMouse(ScrCenterX, ScrCenterY, 4);
    ScriptMouse(ScrCenterX, ScrCenterY, 0);
    EditorPass(&st);
    EditorPass(&st);
    EXPECT_EQ(st.Selected, nullptr);
    SwapButtons = 0;
    // Shift and the left button open a box, releasing the button closes it.
    ForgetSelection(&st.Selected);
    ScriptShiftState(SHIFT_LEFT);
    ScriptMouse(ScrCenterX - 10, ScrCenterY - 10, 1);
    EditorPass(&st);
    EXPECT_EQ(st.StretchSelBox, 1);
    ScriptMouse(ScrCenterX + 110, ScrCenterY + 10, 1);
    EditorPass(&st);
    ScriptShiftState(0);
    ScriptMouse(ScrCenterX + 110, ScrCenterY + 10, 0);
    EditorPass(&st);
    EXPECT_EQ(st.StretchSelBox, 0);
    EXPECT_EQ(Selection(), (std::set<int16_t>{0, 1}));
}

// A button change acts with the Shift of its own moment, as a key does with
// that of its press, and after the keys typed before it.
TEST_F(EditorLoopTest, ClicksActInTheirOrderWithTheShiftStateOfTheirPress)
{
    AddThing(0, 0, 1);
    AddThing(100, 0, 1);
    UseScriptedMouse();
    Start();
    OrigX = 0;
    OrigY = 0;
    Scale = 1.0f;
    // Shift held at the press and let go before the pass reads it: a box.
    ScriptShiftState(SHIFT_LEFT);
    ScriptMouse(ScrCenterX - 10, ScrCenterY - 10, 1);
    ScriptShiftState(0);
    EditorPass(&st);
    EXPECT_EQ(st.StretchSelBox, 1);
    ScriptMouse(ScrCenterX + 110, ScrCenterY + 10, 0);
    EditorPass(&st);
    EXPECT_EQ(st.StretchSelBox, 0);
    EXPECT_EQ(Selection(), (std::set<int16_t>{0, 1}));
    // A press without Shift while Shift is held at the pass: a mark.
    ScriptKey('c');
    ScriptMouse(ScrCenterX + 100, ScrCenterY, 0);
    // The key's pass, the pointer's pass (no pick while the key's highlight is
    // redrawn) and the pass that picks thing 1 under the pointer.
    EditorPass(&st);
    EditorPass(&st);
    EditorPass(&st);
    ASSERT_EQ(st.Selected, nullptr);
    ASSERT_EQ(st.CurObject, 1);
    ScriptMouse(ScrCenterX + 100, ScrCenterY, 1);
    ScriptShiftState(SHIFT_LEFT);
    EditorPass(&st);
    ScriptShiftState(0);
    EXPECT_EQ(st.StretchSelBox, 0);
    EXPECT_EQ(Selection(), (std::set<int16_t>{1}));
    ScriptMouse(ScrCenterX + 100, ScrCenterY, 0);
    EditorPass(&st);
    // C typed before a click on thing 0 clears the marks first.
    ScriptKey('c');
    ScriptMouse(ScrCenterX, ScrCenterY, 1);
    ScriptMouse(ScrCenterX, ScrCenterY, 0);
    for (int i = 0; i < 3; i++)
        EditorPass(&st);
    EXPECT_EQ(Selection(), (std::set<int16_t>{0}));
    EXPECT_EQ(ScriptEventsLeft(), 0);
}

// ---------------------------------------------------------------------------
// What a pass draws.

TEST_F(EditorLoopTest, APassThatOnlyMovesThePointerDoesNotRedrawTheMap)
{
    BuildSquareRoom();
    UseScriptedMouse();
    Start();
    PutPixel(600, 300, LIGHTMAGENTA);  // a mark that only a redraw clears
    ScriptMouse(200, 100, 0);
    EditorPass(&st);
    EXPECT_EQ(GetPixel(600, 300), LIGHTMAGENTA);
    const std::string position = std::to_string(ScreenToMapX(200)) + ", " + std::to_string(ScreenToMapY(100));
    EXPECT_TRUE(ShowsText(ScrMaxX - 170, 4, position, BLUE, LIGHTGRAY)) << position;
    ScriptMouse(ScrCenterX, ScrCenterY, 0);  // onto the room: picks and highlights a line
    Press('L');
    EXPECT_EQ(GetPixel(600, 300), LIGHTMAGENTA) << "the key's pass only asks for the redraw";
    EditorPass(&st);
    EXPECT_EQ(GetPixel(600, 300), BLACK) << "a mode change redraws";
    PutPixel(600, 300, LIGHTMAGENTA);
    for (int i = 0; i < 3; i++)
        EditorPass(&st);
    EXPECT_EQ(GetPixel(600, 300), LIGHTMAGENTA) << "idle passes draw nothing";
    Press('g');
    EXPECT_EQ(GetPixel(600, 300), LIGHTMAGENTA) << "the key's pass only asks for the redraw";
    EditorPass(&st);
    EXPECT_EQ(GetPixel(600, 300), BLACK);
}

// With no input a pass neither searches the level under the pointer nor draws
// anything, in every edit mode, with the system's pointer, the rulers, and the
// own pointer of a mouseless session; a key, a moved pointer or a change of the
// view searches again. The pointer rests at (124, 4) at scale 1, where each mode
// finds an object: thing 0, vertex 3 (128, 0), a wall, sector 0.
TEST_F(EditorLoopTest, IdlePassesSearchAndDrawNothing)
{
    enum PointerKind { SYSTEM_POINTER, RULERS, OWN_POINTER };
    const int16_t modes[] = {OBJTYPE_THING, OBJTYPE_LINEDEF, OBJTYPE_VERTEX, OBJTYPE_SECTOR};
    for (PointerKind kind : {SYSTEM_POINTER, RULERS, OWN_POINTER}) {
        for (int16_t mode : modes) {
            const std::string what = "pointer kind " + std::to_string(kind) + ", mode " + std::to_string(mode);
            BuildTwoRooms();
            AddThing(124, 4);
            UseMouse = 0;
            FakeCursor = 0;
            if (kind != OWN_POINTER)
                UseScriptedMouse();
            Start();
            Press(ModeLetter(mode));
            if (kind == RULERS)
                Press('R');
            Scale = 1.0f;
            CenterMapAroundCoords(124, 4);
            if (kind != OWN_POINTER)
                ScriptMouse(PointerX, PointerY, 0);
            EditorPass(&st);  // the new view: redrawn and searched
            EditorPass(&st);
            ASSERT_GE(st.CurObject, 0) << what;
            const int16_t current = st.CurObject;
            const uint32_t searches = PointerSearchCount();
            const uint64_t drawings = ScreenDrawCount();
            for (int i = 0; i < 5; i++)
                EditorPass(&st);
            EXPECT_EQ(PointerSearchCount(), searches) << what;
            EXPECT_EQ(ScreenDrawCount(), drawings) << what;
            EXPECT_EQ(st.CurObject, current) << what;
            Press('g');  // the grid: the pass after the key redraws and searches once
            EditorPass(&st);
            EXPECT_EQ(PointerSearchCount(), searches + 1) << what;
            EXPECT_GT(ScreenDrawCount(), drawings) << what;
            EXPECT_EQ(st.CurObject, current) << what;
            OrigX = static_cast<int16_t>(OrigX + 1000);  // the view moved away under a resting pointer
            EditorPass(&st);
            EXPECT_EQ(PointerSearchCount(), searches + 2) << what;
            EXPECT_EQ(st.CurObject, -1) << what << ": nothing under the pointer";
            if (kind != OWN_POINTER) {
                ScriptMouse(static_cast<int16_t>(PointerX + 10), PointerY, 0);
                EditorPass(&st);
                EXPECT_EQ(PointerSearchCount(), searches + 3) << what << ": the pointer moved";
            }
            ForgetSelection(&st.Selected);
        }
    }
}

TEST_F(EditorLoopTest, InfoPanelIsPostponedWhileKeysWait)
{
    BuildSquareRoom();
    StartEditor(&st, 1);
    ScriptKey('g');
    EditorPass(&st);
    EXPECT_EQ(st.RedrawObj, 1) << "a key was waiting when the panel was due";
    EditorPass(&st);
    EXPECT_EQ(st.RedrawObj, 0);
}

TEST_F(EditorLoopTest, ChangingTheCurrentObjectClicks)
{
    // The pointer's steps, in pixels right of the centre: thing 0 lies at 0 and
    // thing 1 at 200, nothing at 100.
    struct Step {
        int16_t dx;
        uint16_t shift;
    };
    const Step steps[] = {{0, 0}, {100, 0}, {200, SHIFT_RIGHT}, {200, 0}, {0, 0}};
    struct Case {
        Bool select0;
        std::vector<int16_t> current;  // after each step
    };
    const Case cases[] = {
        {1, {0, 0, 0, 1, 0}},    // on nothing thing 0 stays current; Shift freezes it
        {0, {0, -1, -1, 1, 0}},  // on nothing there is no current object; Shift freezes that
    };
    AddThing(0, 0, 1);
    AddThing(200, 0, 1);
    UseScriptedMouse();
    for (const Case& c : cases) {
        Select0 = c.select0;
        Start();
        OrigX = 0;
        OrigY = 0;
        Scale = 1.0f;
        ClearRecordedTones();
        int16_t before = st.CurObject;
        int32_t changes = 0;
        std::vector<int16_t> current;
        for (const Step& step : steps) {
            ScriptShiftState(step.shift);
            ScriptMouse(static_cast<int16_t>(ScrCenterX + step.dx), ScrCenterY, 0);
            EditorPass(&st);
            current.push_back(st.CurObject);
            changes += st.CurObject != before;
            before = st.CurObject;
        }
        ScriptShiftState(0);
        EXPECT_EQ(current, c.current) << "select0 " << c.select0;
        int32_t clicks = 0;
        for (int32_t i = 0; i < RecordedToneCount(); i++)
            clicks += RecordedTone(i).freq == 50;
        EXPECT_EQ(clicks, changes) << "one click for each change, select0 " << c.select0;
        EXPECT_GE(clicks, 2);
    }
}

// Zoomed out to 1/16 near the bottom edge of the map: the pick box reaches past
// y -32768 and is cut there, never wrapped round to the top of the map, where
// it would span the whole map and pick vertex 0 far away.
TEST_F(EditorLoopTest, ThePickBoxAtTheMapsEdgeIsCutNotWrapped)
{
    AddVertex(0, 0);
    AddVertex(0, -32760);
    Start();
    Press('V');
    Scale = 1.0f / 16;
    OrigX = 0;
    OrigY = -31168;
    struct Case {
        int16_t dy;  // pixels below the centre: 100 is y -32768, 104 y -32832
        int16_t picked;
    };
    for (Case c : {Case{100, 1}, Case{104, -1}, Case{200, -1}}) {
        st.CurObject = -1;
        PointerX = ScrCenterX;
        PointerY = static_cast<int16_t>(ScrCenterY + c.dy);
        EditorPass(&st);
        EXPECT_EQ(st.CurObject, c.picked) << c.dy;
    }
}

TEST_F(EditorLoopTest, RulersAndInfoBarToggle)
{
    Start();
    ASSERT_EQ(FakeCursor, 1);
    Press('r');
    EXPECT_EQ(st.ShowRulers, 1);
    // The ruler pointer in magenta: lines reaching 1024 map units (128 pixels
    // at 1/8) to each side, and circles of 512 map units and less.
    EXPECT_EQ(GetPixel(ScrCenterX + 100, ScrCenterY), MAGENTA);
    EXPECT_EQ(GetPixel(ScrCenterX + 129, ScrCenterY), BLACK);
    EXPECT_EQ(GetPixel(ScrCenterX, ScrCenterY - 100), MAGENTA);
    EXPECT_EQ(GetPixel(ScrCenterX - 15, ScrCenterY - 13), BLACK) << "the cross is erased";
    Press('R');
    EXPECT_EQ(st.ShowRulers, 0);
    EXPECT_EQ(GetPixel(ScrCenterX + 100, ScrCenterY), BLACK);
    EXPECT_EQ(GetPixel(ScrCenterX - 15, ScrCenterY - 13), YELLOW);
    Press('i');
    EXPECT_EQ(InfoShown, 0);
    Press('I');
    EXPECT_EQ(InfoShown, 1);
}

TEST_F(EditorLoopTest, EditorLoopRunsUntilQuitAndHidesThePointer)
{
    BuildSquareRoom();
    AddThing(10, 10, 1);
    UseScriptedMouse();
    for (uint16_t key : {uint16_t{'L'}, uint16_t{'+'}, KEY_TAB, uint16_t{'G'}, uint16_t{'q'}})
        ScriptKey(key);
    EditorLoop(1);
    EXPECT_EQ(ScriptEventsLeft(), 0);
    EXPECT_EQ(MouseShowCount(), -1);
    EXPECT_FLOAT_EQ(Scale, static_cast<float>(1.0 / 7));
}

}  // namespace
