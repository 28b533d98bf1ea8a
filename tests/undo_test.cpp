// The undo history: each kind of edit taken back and done again to the byte,
// the change flags on either side of a save, the redo chain cut by a new
// change, the memory bound, swapped-out arrays, and Ctrl+Z, Ctrl+Y and the
// Edit menu in the editor loop.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "edit.h"
#include "editor_screen.h"
#include "gfx.h"
#include "keys.h"
#include "level_builder.h"
#include "levels.h"
#include "memory.h"
#include "mouse.h"
#include "objects.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "swapmem.h"

namespace {

// The five arrays alone: the map bounds may stay widened after an undo.
struct Arrays {
    std::vector<Thing> things;
    std::vector<LineDef> linedefs;
    std::vector<SideDef> sidedefs;
    std::vector<Vertex> vertexes;
    std::vector<Sector> sectors;
};

// Takes a full copy of the level and keeps the object arrays alone. The result owns its data, so
// later edits do not alter it.
Arrays ArraysNow()
{
    const LevelCopy c = CopyLevel();
    return {c.things, c.linedefs, c.sidedefs, c.vertexes, c.sectors};
}

bool operator==(const Arrays& a, const Arrays& b)
{
    return SameBytes(a.things, b.things) && SameBytes(a.linedefs, b.linedefs) && SameBytes(a.sidedefs, b.sidedefs) &&
           SameBytes(a.vertexes, b.vertexes) && SameBytes(a.sectors, b.sectors);
}

// The fixture for the history and the editor keys. Each test begins with two rooms and two things,
// numbered 0 and 1, and with both change flags clear, as if the level had just been loaded.
class UndoTest : public EditorScreen {
protected:
    void SetUp() override
    {
        EditorScreen::SetUp();
        savedLimit = UndoHistoryLimit;
        savedExpert = Expert;
        BuildTwoRooms();
        AddThing(64, 64, 1);
        AddThing(192, 64, 3001);
        // The flags are cleared after the building, so that the history begins from a level
        // without unsaved changes.
        MadeChanges = 0;
        MadeMapChanges = 0;
    }
    void TearDown() override
    {
        // A test may stop at a failed ASSERT, so the history and the selection are dropped here,
        // before the level goes. The base class comes last, the reverse of SetUp.
        ForgetUndoHistory();
        ForgetSelection(&st.Selected);
        UndoHistoryLimit = savedLimit;
        Expert = savedExpert;
        ClearScript();
        ClearLevel();
        EditorScreen::TearDown();
    }
    void Start()
    {
        StartEditor(&st, 1);
        EditorPass(&st);
    }
    // Feeds one key through one pass of the editor loop. The shift state is set before the pass
    // that reads the key and put back to 0, so that it does not affect the next one.
    void Press(uint16_t key, uint16_t shift = 0)
    {
        ScriptShiftState(shift);
        ScriptKey(key);
        EditorPass(&st);
        ScriptShiftState(0);
    }
    EditorState st{};

private:
    uint32_t savedLimit = 0;
    Bool savedExpert = 0;
};

// ---------------------------------------------------------------------------
// The history itself.

TEST_F(UndoTest, EveryKindOfEditIsUndoneAndRedoneToTheByte)
{
    // One edit to be undone and redone. An edit that touches the map's geometry is expected to
    // bring MadeMapChanges back with the redo, and the others leave it 0.
    struct Case {
        const char* name;
        std::function<void()> edit;
        Bool mapchange;  // the edit sets MadeMapChanges
    };
    const Case cases[] = {
        {"insert a thing", [] { InsertObject(OBJTYPE_THING, 0, 100, 100); }, 0},
        {"insert a vertex", [] { InsertObject(OBJTYPE_VERTEX, -1, 300, 300); }, 1},
        {"delete a linedef",
         [] {
             // DeleteObjects is given the address of the list, and the case does not forget the
             // list itself. The moving and copying calls below take the list by value, and there
             // the case frees it afterwards.
             SelPtr list = SelectionOf({2});
             DeleteObjects(OBJTYPE_LINEDEF, &list);
         },
         1},
        {"delete a sector",
         [] {
             SelPtr list = SelectionOf({1});
             DeleteObjects(OBJTYPE_SECTOR, &list);
         },
         1},
        {"move two vertices",
         [] {
             // The call without a list sets the reference point and the next one moves the list by
             // the difference: from (256, 0) to (320, 16) is 64 across and 16 up.
             SelPtr list = SelectionOf({4, 5});
             MoveObjectsToCoords(OBJTYPE_VERTEX, nullptr, 256, 0, 0);
             MoveObjectsToCoords(OBJTYPE_VERTEX, list, 320, 16, 0);
             ForgetSelection(&list);
         },
         1},
        {"copy the linedefs of room 1",
         [] {
             SelPtr list = SelectionOf({4, 5, 6});
             CopyObjects(OBJTYPE_LINEDEF, list);
             ForgetSelection(&list);
         },
         1},
        {"rotate the things",
         [] {
             SelPtr list = SelectionOf({0, 1});
             RotateAndScaleObjects(OBJTYPE_THING, list, 1.0, 1.5);
             ForgetSelection(&list);
         },
         0},
        {"a property edit",
         [] {
             // Texture names fill eight bytes, so BROWN1 is copied with two zeros after it. The
             // byte comparison would see leftovers of an older name.
             std::memcpy(SideDefs[3].tex3, "BROWN1\0\0", 8);
             Sectors[1].light = 96;
             // A direct write to the arrays passes no editing function, so the case raises the
             // change flag itself.
             MadeChanges = 1;
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds the level anew and clears the flags, so that the object numbers in the
        // lists mean the same in every case.
        BuildTwoRooms();
        AddThing(64, 64, 1);
        AddThing(192, 64, 3001);
        MadeChanges = 0;
        MadeMapChanges = 0;
        // The history takes the present level as its starting point, so this comes after the
        // building. Otherwise the first checkpoint would count the building as an edit.
        StartUndoHistory();
        const Arrays before = ArraysNow();
        c.edit();
        if (c.mapchange)
            MadeMapChanges = 1;
        // A checkpoint compares the level with the last state noted and returns true when it
        // records a step.
        ASSERT_TRUE(UndoCheckpoint());
        const Arrays after = ArraysNow();
        // Without this check an edit that did nothing would make the comparisons after it pass for
        // no reason.
        ASSERT_FALSE(after == before) << "the edit changed nothing";
        EXPECT_FALSE(UndoCheckpoint()) << "a second look finds no new step";
        ASSERT_TRUE(UndoLevelChange());
        EXPECT_TRUE(ArraysNow() == before);
        // The flags go back with the arrays: they were 0 before the edit, so they are 0 again
        // after the undo.
        EXPECT_EQ(MadeChanges, 0);
        EXPECT_EQ(MadeMapChanges, 0);
        EXPECT_FALSE(CanUndo());
        ASSERT_TRUE(RedoLevelChange());
        EXPECT_TRUE(ArraysNow() == after);
        EXPECT_EQ(MadeChanges, 1);
        EXPECT_EQ(MadeMapChanges, c.mapchange);
        EXPECT_FALSE(CanRedo());
        ForgetUndoHistory();
    }
}

TEST_F(UndoTest, OnlyTheArraysAStepChangedAreCopied)
{
    StartUndoHistory();
    InsertObject(OBJTYPE_THING, 0, 100, 100);
    ASSERT_TRUE(UndoCheckpoint());
    // The step holds the old THINGS only (two things), not the other arrays.
    EXPECT_LT(UndoHistoryBytes(), 2 * sizeof(Thing) + 128);
    // The two bounds together show that one THINGS copy is held. The 128 bytes above it leave room
    // for the step's own bookkeeping.
    EXPECT_GE(UndoHistoryBytes(), 2 * sizeof(Thing));
}

// Undoing past a save marks the level changed again and its nodes stale; doing
// the step again comes back to what the file holds, whose nodes are stale too
// when that save declined the rebuild (until a later save rebuilds them).
TEST_F(UndoTest, UndoingPastASaveMarksTheLevelChangedAgain)
{
    struct SaveCase {
        const char* what;
        Bool declined;      // the save kept the old nodes
        Bool rebuiltLater;  // a save at the same state then rebuilt them
        Bool staleAtSave;   // MadeMapChanges back at the saved state
    };
    const SaveCase cases[] = {
        {"a save that rebuilt the nodes", 0, 0, 0},
        {"a save that declined the rebuild", 1, 0, 1},
        {"a declined rebuild, then a save that rebuilt", 1, 1, 0},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        BuildTwoRooms();
        MadeChanges = 0;
        MadeMapChanges = 0;
        StartUndoHistory();
        SelPtr list = SelectionOf({3});
        MoveObjectsToCoords(OBJTYPE_VERTEX, nullptr, 128, 0, 0);
        MoveObjectsToCoords(OBJTYPE_VERTEX, list, 128, -32, 0);
        ForgetSelection(&list);
        MadeChanges = 1;
        MadeMapChanges = 1;
        ASSERT_TRUE(UndoCheckpoint());
        // A save clears the first flag, and the second when it rebuilt the
        // nodes; the next look notes that the file holds this state.
        MadeChanges = 0;
        MadeMapChanges = c.declined;
        EXPECT_FALSE(UndoCheckpoint());
        if (c.rebuiltLater) {
            MadeMapChanges = 0;
            EXPECT_FALSE(UndoCheckpoint());
        }
        ASSERT_TRUE(UndoLevelChange());
        EXPECT_EQ(MadeChanges, 1) << "the level now differs from the file";
        EXPECT_EQ(MadeMapChanges, 1) << "and its nodes must be built again";
        ASSERT_TRUE(RedoLevelChange());
        EXPECT_EQ(MadeChanges, 0) << "back at what was saved";
        EXPECT_EQ(MadeMapChanges, c.staleAtSave);
        ForgetUndoHistory();
    }
}

TEST_F(UndoTest, ANewChangeAfterAnUndoDropsTheRedoSteps)
{
    StartUndoHistory();
    InsertObject(OBJTYPE_THING, 0, 100, 100);
    ASSERT_TRUE(UndoCheckpoint());
    InsertObject(OBJTYPE_THING, 0, 110, 110);
    ASSERT_TRUE(UndoCheckpoint());
    ASSERT_TRUE(UndoLevelChange());
    ASSERT_TRUE(CanRedo());
    // The undo leaves three things. This new step takes the place of the second insertion, which
    // can then no longer be redone.
    Things[0].angle = 90;
    ASSERT_TRUE(UndoCheckpoint());
    EXPECT_FALSE(CanRedo());
    EXPECT_FALSE(RedoLevelChange());
    // Two steps remain: the first undo takes back the angle and the second the first insertion,
    // which leaves the two things of SetUp. A third finds nothing.
    ASSERT_TRUE(UndoLevelChange());
    ASSERT_TRUE(UndoLevelChange());
    EXPECT_EQ(NumThings, 2);
    EXPECT_EQ(Things[0].angle, 0);
    EXPECT_FALSE(UndoLevelChange());
}

TEST_F(UndoTest, TheOldestStepsGoPastTheLimitAndTheUserIsToldOnce)
{
    // Each step keeps one THINGS copy of 2 to 41 things; the limit holds a few.
    UndoHistoryLimit = 1500;
    StartUndoHistory();
    // One key is queued for the whole run. The check after the loop finds it gone, which shows
    // that the notice came up and read it.
    ScriptKey(' ');  // the notice's key, read once only
    int made = 0;
    for (int16_t n = 0; n < 40; n++, made++) {
        InsertObject(OBJTYPE_THING, 0, static_cast<int16_t>(n * 4), 300);
        ASSERT_TRUE(UndoCheckpoint());
        // The bound holds after each checkpoint and not just at the end, so old steps have to go
        // as soon as a new one needs their room.
        EXPECT_LE(UndoHistoryBytes(), UndoHistoryLimit);
    }
    EXPECT_EQ(ScriptEventsLeft(), 0) << "the notice was shown";
    int undone = 0;
    while (UndoLevelChange())
        undone++;
    EXPECT_GT(undone, 0);
    EXPECT_LT(undone, made);
    // Undo walks back from the newest step, one thing at a time. If 3 of the 40 steps were left, 2
    // + 40 - 3 = 39 things would remain. Losing newer steps instead would break this sum.
    EXPECT_EQ(NumThings, 2 + made - undone) << "the oldest steps are the ones gone";
}

TEST_F(UndoTest, SwappedOutArraysAreReadBackForTheLookAndTheUndo)
{
    PrivateSwapDir swapdir;
    StartUndoHistory();
    const Arrays before = ArraysNow();
    Sectors[0].floorh = 24;
    MadeChanges = 1;
    SwapOutLevel();
    // Makes sure that something really was swapped out, or the test would say nothing about
    // reading back.
    ASSERT_GT(ArraysSwappedOut(), 0);
    ASSERT_TRUE(UndoCheckpoint());
    // Swapped out a second time, so that the undo also has to fetch the arrays and cannot rely on
    // the checkpoint having done so.
    SwapOutLevel();
    ASSERT_TRUE(UndoLevelChange());
    // The copy reads the arrays directly, so they are all brought into memory first. The list of
    // types ends with 0, and the call with 0 alone afterwards asks for none.
    ObjectsNeeded(OBJTYPE_THING, OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_VERTEX, OBJTYPE_SECTOR, 0);
    EXPECT_TRUE(ArraysNow() == before);
    ObjectsNeeded(0);
}

// ---------------------------------------------------------------------------
// The editor's keys and menu.

TEST_F(UndoTest, MovingZoomingAndMarkingMakeNoStep)
{
    Start();
    for (uint16_t key : {KEY_UP, KEY_RIGHT, static_cast<uint16_t>('+'), static_cast<uint16_t>('-'),
                         static_cast<uint16_t>('M'), static_cast<uint16_t>('C'), static_cast<uint16_t>('G'),
                         static_cast<uint16_t>('L'), static_cast<uint16_t>('N'), static_cast<uint16_t>('T')})
        Press(key);
    EXPECT_FALSE(CanUndo());
    // Tones from the keys above are dropped, so that the count covers just the two presses that
    // follow.
    ClearRecordedTones();
    Press(KEY_CTRL_Z);
    Press(KEY_CTRL_Y);
    EXPECT_EQ(BeepCount(), 2) << "nothing to undo or redo";
}

TEST_F(UndoTest, CtrlZTakesBackARepairAndCtrlYDoesItAgain)
{
    // The cross-reference check with Expert deletes the unused sector 2 and
    // vertex 6; with the selection and current object on them, Ctrl+Z brings
    // them back and Ctrl+Y deletes them again, leaving no stale number.
    AddSector();
    AddVertex(900, 900);
    const Arrays before = ArraysNow();
    Expert = 1;
    Start();
    // Both keys are queued before the pass, because the menu opened by F10 reads its choice within
    // that same pass.
    ScriptKey(KEY_F10);
    ScriptKey('3');
    EditorPass(&st);
    ASSERT_EQ(NumSectors, 2);
    ASSERT_EQ(NumVertexes, 6);
    const Arrays repaired = ArraysNow();
    ASSERT_TRUE(CanUndo());
    Press(KEY_CTRL_Z);
    EXPECT_TRUE(ArraysNow() == before);
    EXPECT_EQ(MadeChanges, 0);
    // Sector 2 exists again only through the undo. Selecting it and making it current sets up
    // numbers that the redo turns stale.
    st.EditMode = OBJTYPE_SECTOR;
    SelectObject(&st.Selected, 2);
    st.CurObject = 2;
    Press(KEY_CTRL_Y, SHIFT_LEFT);
    EXPECT_TRUE(ArraysNow() == repaired);
    EXPECT_EQ(MadeChanges, 1);
    EXPECT_EQ(st.Selected, nullptr) << "the selection named a sector that is gone";
    // Sectors 0 and 1 are left, so the current object has to come down from 2 to 1.
    EXPECT_EQ(st.CurObject, 1);
}

TEST_F(UndoTest, TheEditMenuOffersUndoAndRedoWhenThereIsSomething)
{
    // The Edit menu of Things mode: Undo and Redo are its fifth and sixth lines
    // at (76, 67) and (76, 77), greyed while there is nothing behind them.
    AddSector();
    Expert = 1;
    Start();
    // The menu reads its keys inside one editor pass, so they are all queued beforehand. None may
    // be left over, since it would go to the next menu opened.
    const auto openMenu = [this](std::initializer_list<uint16_t> keys) {
        ScriptShiftState(SHIFT_ALT);
        ScriptKey(KEY_ALT_E);
        for (uint16_t key : keys)
            ScriptKey(key);
        EditorPass(&st);
        ScriptShiftState(0);
        EXPECT_EQ(ScriptEventsLeft(), 0);
    };
    // Escape leaves the menu without a choice, and its lines can still be read from the screen
    // afterwards.
    openMenu({KEY_ESC});
    EXPECT_TRUE(ShowsText(76, 67, "Undo          Ctrl+Z", DARKGRAY, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(76, 77, "Redo          Ctrl+Y", DARKGRAY, LIGHTGRAY));
    ClearRecordedTones();
    openMenu({'U'});
    EXPECT_EQ(BeepCount(), 1) << "nothing to undo yet";
    ScriptKey(KEY_F10);
    ScriptKey('3');
    EditorPass(&st);
    ASSERT_EQ(NumSectors, 2);
    EditorPass(&st);
    openMenu({KEY_ESC});
    // A normal line has its key letter in white, so the text is checked in two parts: the rest
    // starts one character of 8 pixels further right, at 76 + 8 = 84. A greyed line has a single
    // colour and is checked whole.
    EXPECT_TRUE(ShowsText(84, 67, "ndo          Ctrl+Z", BLACK, LIGHTGRAY)) << "Undo is a normal line now";
    EXPECT_TRUE(ShowsText(76, 67, "U", WHITE, LIGHTGRAY));
    EXPECT_TRUE(ShowsText(76, 77, "Redo          Ctrl+Y", DARKGRAY, LIGHTGRAY));
    EditorPass(&st);
    openMenu({'U'});
    EXPECT_EQ(NumSectors, 3) << "Undo from the menu";
    openMenu({'R'});
    EXPECT_EQ(NumSectors, 2) << "Redo from the menu";
}


// ---------------------------------------------------------------------------
// The editing actions through the loop: each is one step, whatever passes and
// questions it took.

class EditingUndo : public EditorScreen {
protected:
    void TearDown() override
    {
        ForgetUndoHistory();
        ForgetSelection(&st.Selected);
        ClearScript();
        ClearLevel();
        EditorScreen::TearDown();
    }
    void Start(int16_t mode)
    {
        // StartEditor comes first, so that the mode, scale and origin set here stay in force. They
        // have to be set before PointAt, which converts map to screen coordinates with them. The
        // pointer then starts away from the places that the cases use.
        StartEditor(&st, 1);
        st.EditMode = mode;
        Scale = 1.0f;
        OrigX = 0;
        OrigY = 0;
        PointAt(-200, -200);
        EditorPass(&st);
    }
    static void PointAt(int16_t x, int16_t y)
    {
        PointerX = MapToScreenX(x);
        PointerY = MapToScreenY(y);
    }
    // The answers are queued behind the key, because a question asked by the action reads them
    // before the pass returns.
    void Press(uint16_t key, std::initializer_list<uint16_t> answers = {})
    {
        ScriptKey(key);
        for (uint16_t answer : answers)
            ScriptKey(answer);
        EditorPass(&st);
    }
    void MouseAt(int16_t x, int16_t y, int16_t buttons)
    {
        // One mouse state for each pass: a drag is a row of these calls with the button held, and
        // the loop sees every stop on the way.
        ScriptMouse(MapToScreenX(x), MapToScreenY(y), buttons);
        EditorPass(&st);
    }
    EditorState st{};
};

TEST_F(EditingUndo, EachActionIsOneStepUndoneAndRedoneToTheByte)
{
    struct Case {
        const char* name;
        int16_t mode;
        void (*build)();
        Bool expert;
        std::function<void()> act;
    };
    const auto twoRooms = [] {
        BuildTwoRooms();
        AddThing(64, 64, 3004);
    };
    // Adds to the editor's own selection, so the action finds the objects as if the user had
    // marked them.
    const auto select = [this](std::initializer_list<int16_t> objects) {
        for (int16_t n : objects)
            SelectObject(&st.Selected, n);
    };
    const Case cases[] = {
        {"a vertex dragged onto another and merged", OBJTYPE_VERTEX, twoRooms, 0,
         [this] {
             UseScriptedMouse();
             MouseAt(128, 0, 0);
             MouseAt(128, 0, 2);
             MouseAt(100, 20, 2);
             MouseAt(0, 0, 2);
             // The release and the answer go into the same pass, since letting go asks whether to
             // merge. MouseAt would run the pass before the Y was queued.
             ScriptMouse(MapToScreenX(0), MapToScreenY(0), 0);
             ScriptKey('Y');
             EditorPass(&st);
         }},
        {"a thing copied and the copy dragged", OBJTYPE_THING, twoRooms, 0,
         [this] {
             PointAt(64, 64);
             Press('O');
             // The copy follows the pointer in the pass after this move, and D then ends the drag.
             // All of it has to count as one step.
             PointAt(90, 40);
             EditorPass(&st);
             Press('D');
         }},
        {"the selected sectors deleted", OBJTYPE_SECTOR, twoRooms, 0,
         [this, select] {
             select({0, 1});
             PointAt(64, 64);
             Press(KEY_DEL, {'Y'});
         }},
        {"a thing inserted at the pointer", OBJTYPE_THING, twoRooms, 0,
         [this] {
             PointAt(40, 96);
             Press(KEY_INS);
         }},
        {"two vertices joined by a linedef", OBJTYPE_VERTEX, twoRooms, 0,
         [this, select] {
             select({0, 2});
             Press(KEY_INS);
         }},
        {"a thing's angle set in its property menu", OBJTYPE_THING, twoRooms, 0,
         [this] {
             PointAt(64, 64);
             // A pass after moving the pointer makes the thing under it the current object, before
             // the keys for its menu arrive.
             EditorPass(&st);
             ScriptShiftState(SHIFT_LEFT);
             ScriptKeys("{Enter}27");
             EditorPass(&st);
             ScriptShiftState(0);
         }},
        {"a linedef split", OBJTYPE_LINEDEF, twoRooms, 0,
         [this, select] {
             select({1});
             Press(KEY_F8, {'3'});
         }},
        {"a linedef flipped", OBJTYPE_LINEDEF, twoRooms, 0,
         [this, select] {
             select({0});
             Press(KEY_F8, {'6'});
         }},
        {"two sectors merged by deleting the linedef between them", OBJTYPE_LINEDEF, twoRooms, 0,
         [this, select] {
             select({2});
             Press(KEY_F8, {'5'});
         }},
        {"a door made of the inner room", OBJTYPE_SECTOR, BuildRoomInRoom, 1,
         [this, select] {
             select({1});
             Press(KEY_F8, {'3'});
         }},
        {"a rectangle inserted outside every sector", OBJTYPE_THING, twoRooms, 0,
         [this] {
             PointAt(600, 600);
             ScriptKey(KEY_F9);
             ScriptKeys("1{Enter}{Enter}");
             EditorPass(&st);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLevel();
        ForgetSelection(&st.Selected);
        ClearScript();
        UseMouse = 0;  // the mouse of an earlier case would hold the pointer
        c.build();
        Expert = c.expert;
        Start(c.mode);
        // Taken after the start and its first pass, so that whatever they do to the level is not
        // counted as part of the action.
        const Arrays before = ArraysNow();
        c.act();
        // A key left over would mean that an expected question was not asked, and a drag still
        // going on would mean that the action had not ended.
        ASSERT_EQ(ScriptEventsLeft(), 0);
        ASSERT_EQ(st.DragObject, 0);
        const Arrays after = ArraysNow();
        ASSERT_FALSE(after == before) << "the action changed nothing";
        Press(KEY_CTRL_Z);
        EXPECT_TRUE(ArraysNow() == before);
        // One Ctrl+Z has to empty the history. An action split over several passes would leave an
        // earlier step here if the loop recorded it halfway.
        EXPECT_FALSE(CanUndo()) << "the action was one step";
        EXPECT_EQ(MadeChanges, 0);
        Press(KEY_CTRL_Y);
        EXPECT_TRUE(ArraysNow() == after);
        EXPECT_EQ(MadeChanges, 1);
        ForgetUndoHistory();
    }
}

// A drag that ends because a move is refused, and whose clean-up then merges
// vertices, is a step of its own: Ctrl+Z takes back the drag, then the step
// before it. Were the drag no step, Ctrl+Z would take back the flip before it
// and bring back LINEDEFS of eight linedefs against the seven VERTEXES the
// merge left.
TEST_F(EditingUndo, ADragEndedByARefusedMoveIsAStepOfItsOwn)
{
    BuildTwoRooms();
    const int16_t far1 = AddVertex(-32600, 300);
    const int16_t far2 = AddVertex(-32600, 400);
    AddLineDef(far1, far2, AddSideDef(0), -1);
    Start(OBJTYPE_LINEDEF);
    const Arrays loaded = ArraysNow();
    SelectObject(&st.Selected, 0);
    Press(KEY_F8, {'6'});  // flip linedef 0: a step that changes LINEDEFS alone
    ASSERT_TRUE(CanUndo());
    Press('V');
    const Arrays flipped = ArraysNow();
    SelectObject(&st.Selected, 4);
    SelectObject(&st.Selected, far1);
    PointAt(256, 128);
    EditorPass(&st);  // draws the panel that the typed-ahead key postponed
    EditorPass(&st);
    ASSERT_EQ(st.CurObject, 4);
    Press('D');
    PointAt(128, 128);  // vertex 4 onto vertex 2, the far vertex to x -32728
    EditorPass(&st);
    PointAt(64, 128);  // the far vertex would go to x -32792: refused
    ScriptKey(' ');
    EditorPass(&st);
    ASSERT_EQ(st.DragObject, 0) << "the refusal ended the drag";
    ASSERT_EQ(NumVertexes, 7) << "and its clean-up merged vertex 4 into vertex 2";
    const Arrays dragged = ArraysNow();
    Press(KEY_CTRL_Z);
    EXPECT_EQ(LevelProblem(), "");
    EXPECT_TRUE(ArraysNow() == flipped) << "the drag taken back";
    Press(KEY_CTRL_Z);
    EXPECT_TRUE(ArraysNow() == loaded) << "then the flip";
    Press(KEY_CTRL_Y);
    Press(KEY_CTRL_Y);
    EXPECT_TRUE(ArraysNow() == dragged);
    EXPECT_EQ(LevelProblem(), "");
}

// A change that no key recorded yet is made a step before Ctrl+Z takes one
// back, so that no step is ever taken back over it.
TEST_F(EditingUndo, CtrlZFirstRecordsAChangeNotYetAStep)
{
    BuildTwoRooms();
    Start(OBJTYPE_VERTEX);
    const Arrays loaded = ArraysNow();
    SelPtr merged = SelectionOf({4, 2});
    MergeVertices(&merged);  // as a clean-up that ran outside any key would
    ASSERT_EQ(NumVertexes, 5);
    ASSERT_FALSE(CanUndo());
    Press(KEY_CTRL_Z);
    EXPECT_TRUE(ArraysNow() == loaded);
    EXPECT_EQ(LevelProblem(), "");
}

}  // namespace
