// The editor's editing actions, pass by pass offscreen: dragging with D and the
// right button (with the grid, Esc, and the vertex clean-up when it stops),
// copying, deleting with its questions, the three kinds of insertion, and saving
// under another level number, accepted and refused. After each, the current
// object and the selection name objects that exist.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "edit.h"
#include "editor_screen.h"
#include "gfx.h"
#include "keys.h"
#include "kro_run.h"
#include "level_builder.h"
#include "levels.h"
#include "objects.h"
#include "swapmem.h"
#include "bsp_reference.h"
#include "wads.h"
#include "wadwriter.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/sound.h"

namespace {

// Fixture for tests that drive the editor one EditorPass at a time. The level lives in globals
// such as Things, Vertexes and LineDefs, while the mode, current object, selection and drag live
// in `st`. One `st` serves the whole test, so a test that rebuilds the level in a loop has to drop
// the old selection itself, or its numbers would refer to the previous level.
class EditingActions : public EditorScreen {
protected:
    // The check comes first, while the level and the selection still exist; the selection is then
    // released, and the base class cleans up last. It covers the tests that never call
    // ExpectNoStaleNumbers themselves.
    void TearDown() override
    {
        ExpectNoStaleNumbers();
        ForgetSelection(&st.Selected);
        EditorScreen::TearDown();
    }
    // Starts the editor in `mode` at scale 1 with the map origin at the screen centre.
    void Start(int16_t mode = OBJTYPE_THING)
    {
        // Scale and origin are set before PointAt, which converts map points to pixels through the
        // current view. The closing pass lets the editor settle with the pointer at (-200, -200),
        // clear of the objects in most of these tests, so usually nothing is current afterwards. A
        // test that wants another view, grid or pointer sets it after Start.
        StartEditor(&st, 1);
        st.EditMode = mode;
        Scale = 1.0f;
        OrigX = 0;
        OrigY = 0;
        PointAt(-200, -200);
        EditorPass(&st);
    }
    // Writes the pointer variables and runs no pass, so the editor notices the move in the next
    // EditorPass or Press.
    static void PointAt(int16_t x, int16_t y)
    {
        PointerX = MapToScreenX(x);
        PointerY = MapToScreenY(y);
    }
    // The key, then the keys its dialogs read.
    void Press(uint16_t key, uint16_t shift = 0, std::initializer_list<uint16_t> answers = {})
    {
        // The key and its answers are queued together because a dialog opened by the key reads its
        // input inside the same EditorPass. The shift state goes back to 0 afterwards so that it
        // can't leak into later passes.
        ScriptShiftState(shift);
        ScriptKey(key);
        for (uint16_t answer : answers)
            ScriptKey(answer);
        EditorPass(&st);
        ScriptShiftState(0);
    }
    // One pass with the scripted mouse at the map point.
    void MouseAt(int16_t x, int16_t y, int16_t buttons)
    {
        // The buttons are a state, not a click: 2 holds the right button down and 0 releases it,
        // so a drag takes one call to grab, more to move and one with 0 to drop. Tests call
        // UseScriptedMouse first.
        ScriptMouse(MapToScreenX(x), MapToScreenY(y), buttons);
        EditorPass(&st);
    }
    // Adds to what is already marked. The order matters when vertexes are joined: marking 5, 8, 9,
    // 10 makes the linedef from 9 to 10 first, working back from the last mark.
    void Select(std::initializer_list<int16_t> objects)
    {
        for (int16_t n : objects)
            SelectObject(&st.Selected, n);
    }
    // Returned as a set, so a comparison ignores the order of marking.
    std::set<int16_t> Selection() const
    {
        std::vector<int16_t> numbers = SelectionNumbers(st.Selected);
        return {numbers.begin(), numbers.end()};
    }
    // Measured against the mode the editor is in now, which an action may have changed: numbers of
    // vertexes left marked after a switch to linedefs would show up here. Only the upper bound is
    // tested, so the -1 of no current object passes.
    void ExpectNoStaleNumbers() const
    {
        const int16_t max = GetMaxObjectNum(st.EditMode);
        EXPECT_LE(st.CurObject, max);
        for (int16_t n : SelectionNumbers(st.Selected))
            EXPECT_LE(n, max) << "selected";
        EXPECT_EQ(ReloadProblem(), "");
    }
    // Zeroed, so Selected is a null list even before the first Start.
    EditorState st{};
};

// Room A from (0, 0) to (128, 128), linedefs 0-3 and vertices 0-3 (3 at (128, 0),
// 2 at (128, 128)); room B from (160, 0) to (288, 128) built with its left wall
// (160, 0) to (160, 128) last: linedef 7 on vertices 4 and 5.
void BuildRoomAndLooseRoom()
{
    AddRoom(0, 0, 128, 128, AddSector());
    const int16_t s = AddSector();
    const int16_t bl = AddVertex(160, 0), tl = AddVertex(160, 128);
    const int16_t tr = AddVertex(288, 128), br = AddVertex(288, 0);
    // Vertexes 4 to 7 are bottom left, top left, top right and bottom right, and linedefs 4 to 7
    // run 5-6, 6-7, 7-4 and 4-5. The merging tests depend on these numbers.
    AddLineDef(tl, tr, AddSideDef(s), -1);
    AddLineDef(tr, br, AddSideDef(s), -1);
    AddLineDef(br, bl, AddSideDef(s), -1);
    AddLineDef(bl, tl, AddSideDef(s), -1);
}

// ---------------------------------------------------------------------------
// Dragging.

TEST_F(EditingActions, DraggingAThingPutsItUnderThePointer)
{
    AddThing(0, 0);
    AddThing(100, 100);
    Start();
    // The pointer is a little off the thing at (0, 0), near enough to pick it. The first step then
    // brings the thing to (3, 2) exactly, so the drag doesn't keep the initial distance.
    PointAt(3, 2);
    Press('D');
    EXPECT_EQ(st.DragObject, 1);
    // The pass that reads D only starts the drag; the thing moves in a later pass.
    EditorPass(&st);
    EXPECT_EQ(Things[0].xpos, 3);
    EXPECT_EQ(Things[0].ypos, 2);
    PointAt(50, -20);
    EditorPass(&st);
    // The same key drops what it picked up.
    Press('D');
    EXPECT_EQ(st.DragObject, 0);
    EXPECT_EQ(Things[0].xpos, 50);
    EXPECT_EQ(Things[0].ypos, -20);
    EXPECT_EQ(Things[1].xpos, 100);
    EXPECT_EQ(st.Selected, nullptr) << "a selection made for the step alone is forgotten";
}

// Linedef 1 is the top wall between vertexes 1 and 2, so moving it moves both of them, from (0,
// 128) and (128, 128).
TEST_F(EditingActions, DraggedLineDefsMoveInWholeGridStepsAndEscMergesNothing)
{
    BuildSquareRoom();
    AddVertex(128, 192);  // where the top right corner is dragged over
    Start(OBJTYPE_LINEDEF);
    st.GridScale = 64;
    Select({1});
    // The start point snaps too, to (0, 128). Steps are differences between snapped points, so the
    // 10 units by which the pointer was off the grid never enter the vertexes' coordinates.
    PointAt(10, 128);
    Press('D');
    PointAt(40, 150);  // snaps to (64, 128): one grid step to the right
    EditorPass(&st);
    EXPECT_EQ(Vertexes[1].x, 64);
    EXPECT_EQ(Vertexes[2].x, 192);
    EXPECT_EQ(Vertexes[2].y, 128);
    PointAt(-20, 170);  // snaps to (0, 192): back, and one step up
    EditorPass(&st);
    EXPECT_EQ(Vertexes[2].x, 128);
    // Vertex 2 now lies exactly on the loose vertex 4 at (128, 192). Dropping the wall here would
    // bring up the merge, which is what makes Esc with five vertexes left a meaningful check.
    EXPECT_EQ(Vertexes[2].y, 192);
    Press(KEY_ESC);
    EXPECT_EQ(st.DragObject, 0);
    EXPECT_EQ(NumVertexes, 5) << "Esc merges nothing";
    EXPECT_EQ(Selection(), (std::set<int16_t>{1}));
}

TEST_F(EditingActions, DroppingAVertexOnAnotherMergesItWithOneQuestion)
{
    BuildRoomAndLooseRoom();
    UseScriptedMouse();
    // Outside expert mode the merge asks before it is done, hence the scripted Y below.
    Expert = 0;
    Start(OBJTYPE_VERTEX);
    // A pass without a button makes vertex 4 current before the right button goes down on it.
    MouseAt(160, 0, 0);
    EXPECT_EQ(st.CurObject, 4);
    MouseAt(160, 0, 2);
    EXPECT_EQ(st.DragObject, 1);
    MouseAt(128, 0, 2);
    EXPECT_EQ(Vertexes[4].x, 128);
    // The release and the answer are queued before one pass, because the drop, the clean-up and
    // its question all happen within that pass.
    ScriptMouse(MapToScreenX(128), MapToScreenY(0), 0);
    ScriptKey('Y');
    EditorPass(&st);
    EXPECT_EQ(st.DragObject, 0);
    // Eight vertexes become seven. Linedef 6, which ended at vertex 4, has to be redirected to
    // vertex 3, and the current object has to follow the merge instead of keeping the number 4.
    EXPECT_EQ(NumVertexes, 7);
    EXPECT_EQ(st.CurObject, 3) << "the vertex it went into";
    EXPECT_EQ(LineDefs[6].end, 3);
}

TEST_F(EditingActions, ALineDefDraggedOntoAWallAndDeletedIsNoLongerSelected)
{
    BuildRoomAndLooseRoom();
    UseScriptedMouse();
    Start(OBJTYPE_LINEDEF);
    MouseAt(160, 64, 0);
    ASSERT_EQ(st.CurObject, 7);
    Select({7});
    MouseAt(160, 64, 2);
    // The wall moves 32 units left, from x 160 to x 128, where its two ends meet the ends of
    // linedef 2.
    MouseAt(128, 64, 2);
    MouseAt(128, 64, 0);
    EXPECT_EQ(st.DragObject, 0);
    EXPECT_EQ(NumLineDefs, 7) << "the dragged wall merged into room A's right wall";
    // The marked linedef 7 was the highest number and no longer exists with seven linedefs left.
    // Both the selection and the current object must let go of it in the same pass as the drop.
    EXPECT_EQ(st.Selected, nullptr);
    EXPECT_EQ(st.CurObject, -1);
    // The same flags value that a wall gets in the test further down where a sector is made on its
    // other side: linedef 2 now separates the two rooms.
    EXPECT_EQ(LineDefs[2].flags, 4);
    MouseAt(128, 64, 0);  // the next passes pick and highlight as usual
    EXPECT_EQ(st.CurObject, 2);
}

TEST_F(EditingActions, DraggingNothingBeepsAndStops)
{
    AddThing(0, 0);
    Start();
    st.CurObject = -1;
    PointAt(-200, -200);
    Press('D');
    // The extra pass shows that the attempt is over: the count stays at one beep.
    EditorPass(&st);
    EXPECT_EQ(st.DragObject, 0);
    EXPECT_EQ(BeepCount(), 1);
}

// A drag whose pointer passes the map's edge is refused, as any move out of
// -32768..32767: the objects stay where they were and the drag ends.
TEST_F(EditingActions, ADragPastTheMapsEdgeIsRefusedAndNothingWraps)
{
    struct Case {
        const char* what;
        int16_t mode;
        int16_t x, y;    // where the dragged object is, the view centred on it
        int16_t stepx;   // pixels the pointer moves at scale 1
    };
    // Twenty pixels are 20 units at scale 1. The right end goes from 32760 to 32780, which would
    // turn into -32756 in 16 bits; the thing goes from -32760 to -32780, which would turn into
    // 32756. The linedef is grabbed at its middle, (32700 + 32760) / 2 = 32730, so the pointer
    // itself stays in range at 32750 and only the wall's end leaves it.
    const Case cases[] = {
        {"a vertex one step right of x 32760", OBJTYPE_VERTEX, 32760, 32512, 20},
        {"a linedef one step right", OBJTYPE_LINEDEF, 32730, 32512, 20},
        {"a thing one step left of x -32760", OBJTYPE_THING, -32760, 0, -20},
    };
    for (const Case& c : cases) {
        ClearLevel();
        const int16_t s = AddSector();
        const int16_t left = AddVertex(32700, 32512);
        const int16_t right = AddVertex(32760, 32512);
        AddLineDef(left, right, AddSideDef(s), -1);
        AddThing(-32760, 0);
        Start(c.mode);
        // Start puts the origin back to 0, so the view is centred on the object after it and
        // before PointAt, which depends on it.
        OrigX = c.x;
        OrigY = c.y;
        PointAt(c.x, c.y);
        EditorPass(&st);
        // Vertex 1 is the right end, the one near the edge; the linedef and the thing are number
        // 0.
        ASSERT_EQ(st.CurObject, c.mode == OBJTYPE_VERTEX ? 1 : 0) << c.what;
        const LevelCopy before = CopyLevel();
        Press('D');
        ASSERT_EQ(st.DragObject, 1) << c.what;
        ClearRecordedTones();
        // Moved in pixels because the target, 32780 in the first case, doesn't fit PointAt's
        // 16-bit map coordinates.
        PointerX = static_cast<int16_t>(PointerX + c.stepx);
        ScriptKey(' ');  // for the message
        EditorPass(&st);
        EXPECT_EQ(ScriptEventsLeft(), 0) << c.what << ": the refusal was shown";
        EXPECT_EQ(BeepCount(), 1) << c.what;
        EXPECT_EQ(st.DragObject, 0) << c.what;
        const LevelCopy after = CopyLevel();
        EXPECT_TRUE(SameBytes(after.vertexes, before.vertexes) && SameBytes(after.things, before.things))
            << c.what << "\n" << Describe(after);
    }
}

// ---------------------------------------------------------------------------
// The current object: with nothing under the pointer there is none.

// Thing 0 is a monster away from the pointer, thing 1 player 1's start.
void BuildRoomWithThings()
{
    BuildSquareRoom();
    AddThing(200, -100, 3001);
    AddThing(64, 64, 1);
}

// There are two ways to end up with no current object, and each key is tried after both: the
// pointer leaves an object that was current, or the mode changes while the pointer is over
// nothing. A number kept from either would let the key act on an object far from the pointer.
TEST_F(EditingActions, WithNothingUnderThePointerTheKeysOnTheCurrentObjectBeep)
{
    struct Case {
        const char* what;
        int16_t mode;
        uint16_t key;
    };
    const Case cases[] = {
        {"Del deletes no thing", OBJTYPE_THING, KEY_DEL},
        {"D drags no vertex", OBJTYPE_VERTEX, 'D'},
        {"O copies no thing", OBJTYPE_THING, 'O'},
        {"M marks no linedef", OBJTYPE_LINEDEF, 'M'},
        {"Enter opens no menu of a sector", OBJTYPE_SECTOR, KEY_ENTER},
    };
    for (const Case& c : cases) {
        for (bool pointedfirst : {false, true}) {
            ClearLevel();
            BuildRoomWithThings();
            Start();
            if (pointedfirst) {
                int16_t x = 0, y = 0;
                GetObjectCoords(c.mode, 0, &x, &y);
                // The mode is set directly, so this branch doesn't go through the mode key that
                // the other branch tests.
                st.EditMode = c.mode;
                PointAt(x, y);
                EditorPass(&st);
                ASSERT_EQ(st.CurObject, 0) << c.what;
                PointAt(-200, -200);
                EditorPass(&st);
            } else {
                Press(c.mode == OBJTYPE_THING ? 'T' : c.mode == OBJTYPE_VERTEX ? 'V'
                                                : c.mode == OBJTYPE_LINEDEF  ? 'L'
                                                                             : 'S');
            }
            ASSERT_EQ(st.CurObject, -1) << c.what << (pointedfirst ? ", pointed at first" : ", after a mode change");
            const LevelCopy before = CopyLevel();
            ClearRecordedTones();
            ScriptKey(c.key);
            ScriptKey(KEY_ESC);  // what a dialog opened by mistake would read
            EditorPass(&st);
            EXPECT_EQ(BeepCount(), 1) << c.what;
            // Two keys were queued and the editor took one. The Esc left over proves that no
            // dialog or message waited for input, and it is cleared so that the next case doesn't
            // read it.
            EXPECT_EQ(ScriptEventsLeft(), 1) << c.what << ": no dialog read a key";
            ClearScript();
            EXPECT_TRUE(CopyLevel() == before) << c.what;
            EXPECT_EQ(st.DragObject, 0) << c.what;
            EXPECT_EQ(st.Selected, nullptr) << c.what;
        }
    }
}

TEST_F(EditingActions, InsertingOnNothingCopiesNoObject)
{
    BuildRoomWithThings();
    Start();
    PointAt(64, 64);
    EditorPass(&st);
    ASSERT_EQ(st.CurObject, 1) << "player 1's start under the pointer";
    PointAt(-40, 96);
    // The pointer has left the start, but no pass has run since. The pass that reads Ins must
    // therefore pick again before acting on the key, or the old current object would be copied.
    Press(KEY_INS);
    ASSERT_EQ(NumThings, 3);
    EXPECT_EQ(Things[2].type, 3004) << "a new thing of the default type, not a second player 1 start";
    EXPECT_EQ(Things[2].xpos, -40);
}

TEST_F(EditingActions, WithSelect0ObjectZeroIsCurrentAfterAModeChangeWhereverThePointerIs)
{
    BuildRoomWithThings();
    Select0 = 1;
    Start();
    Press('T');
    PointAt(-200, -200);
    EditorPass(&st);
    EXPECT_EQ(st.CurObject, 0);
    Press(KEY_DEL);
    // Deleting thing 0 moves player 1's start down from number 1 to 0, so its type tells which of
    // the two was removed.
    ASSERT_EQ(NumThings, 1);
    EXPECT_EQ(Things[0].type, 1) << "thing 0 far from the pointer went";
}

// Marks take the place of the current object: with the pointer on nothing, the keys that beep in
// the test above work on the marked thing 0 instead.
TEST_F(EditingActions, TheMarksAreActedOnWithoutACurrentObject)
{
    struct Case {
        const char* what;
        uint16_t key;
        std::initializer_list<uint16_t> answers;
        int16_t things;  // afterwards
    };
    const Case cases[] = {
        {"Del deletes the marked thing", KEY_DEL, {}, 1},
        {"O copies it", 'O', {}, 3},
        {"Enter opens its menu", KEY_ENTER, {KEY_ESC}, 2},
        {"D drags it", 'D', {}, 2},
    };
    for (const Case& c : cases) {
        ClearLevel();
        // `st` still holds the marks of the previous case, made for a level that has just been
        // cleared.
        ForgetSelection(&st.Selected);
        BuildRoomWithThings();
        Start();
        Select({0});
        ASSERT_EQ(st.CurObject, -1);
        ClearRecordedTones();
        Press(c.key, 0, c.answers);
        EXPECT_EQ(BeepCount(), 0) << c.what;
        EXPECT_EQ(ScriptEventsLeft(), 0) << c.what;
        EXPECT_EQ(NumThings, c.things) << c.what;
        // Del and Enter are finished after their one pass; D and O leave a drag running that has
        // to be moved and dropped.
        if (c.key != 'D' && c.key != 'O')
            continue;
        // The marked thing (or its copy) moves by the pointer's travel.
        const int16_t moved = c.key == 'O' ? 2 : 0;
        PointAt(-150, -180);
        EditorPass(&st);
        Press('D');
        EXPECT_EQ(st.DragObject, 0) << c.what;
        // The pointer travels from (-200, -200) to (-150, -180), which is (50, 20). The dragged
        // thing goes from (200, -100) to (250, -80), while the copy ends at the pointer itself,
        // not beside its original.
        EXPECT_EQ(Things[moved].xpos, c.key == 'D' ? 250 : -150) << c.what;
        EXPECT_EQ(Things[moved].ypos, c.key == 'D' ? -80 : -180) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Copying and deleting.

TEST_F(EditingActions, CopyingAThingDragsTheCopy)
{
    AddThing(0, 0, 3004, 90);
    Start();
    PointAt(0, 0);
    // O copies and starts the drag in one go, with the copy both marked and current, so the D
    // further down is a drop and not a new pick-up.
    Press('O');
    ASSERT_EQ(NumThings, 2);
    EXPECT_EQ(Selection(), (std::set<int16_t>{1}));
    EXPECT_EQ(st.CurObject, 1);
    EXPECT_EQ(st.DragObject, 1);
    PointAt(30, 20);
    EditorPass(&st);
    Press('D');
    EXPECT_EQ(Things[1].xpos, 30);
    EXPECT_EQ(Things[1].ypos, 20);
    EXPECT_EQ(Things[1].angle, 90);
    EXPECT_EQ(Things[0].xpos, 0);
}

// A closed room of five walls, one of them (from (121, 129) to (126, 134))
// shorter than the grid of 8: both its ends lie in the same cell of 8.
void BuildRoomWithAShortWall()
{
    const int16_t s = AddSector();
    // Cut down to multiples of 8, (121, 129) and (126, 134) both become (120, 128). Snapping a
    // copy corner by corner could thus squeeze this wall to no length, whereas one offset for the
    // whole shape cannot.
    const int16_t corners[5][2] = {{0, 0}, {0, 129}, {121, 129}, {126, 134}, {200, 0}};
    int16_t v[5];
    for (int k = 0; k < 5; k++)
        v[k] = AddVertex(corners[k][0], corners[k][1]);
    // The remainder closes the ring: the last wall runs from vertex 4 back to vertex 0.
    for (int k = 0; k < 5; k++)
        AddLineDef(v[k], v[(k + 1) % 5], AddSideDef(s), -1);
}

// Runs once for a marked sector and once for its five marked walls, since both ways of copying
// must give the same shape. The drop lands well clear of the original, x 512 to 712 against 0 to
// 200, so the clean-up has nothing to merge between the two.
TEST_F(EditingActions, ACopyKeepsItsShapeAndMovesByOneGridAlignedOffset)
{
    struct Case {
        int16_t mode;
        std::initializer_list<int16_t> marked;
    };
    for (const Case& c : {Case{OBJTYPE_SECTOR, {0}}, Case{OBJTYPE_LINEDEF, {0, 1, 2, 3, 4}}}) {
        ClearLevel();
        ForgetSelection(&st.Selected);
        BuildRoomWithAShortWall();
        const LevelCopy original = CopyLevel();
        Start(c.mode);
        st.GridScale = 64;
        Select(c.marked);
        PointAt(50, 50);
        Press('O');
        ASSERT_EQ(st.DragObject, 1) << c.mode;
        PointAt(570, -200);  // from (64, 64) on the grid to (576, -192): 8 and 4 grid steps
        EditorPass(&st);
        Press('D');
        // Five new vertexes for five new walls: a corner shared by two walls is copied once, so
        // the copy stays closed.
        ASSERT_EQ(NumLineDefs, 10) << c.mode;
        EXPECT_EQ(NumVertexes, 10) << c.mode;
        for (int16_t l = 0; l < 5; l++) {
            const Vertex& s0 = original.vertexes[original.linedefs[l].start];
            const Vertex& e0 = original.vertexes[original.linedefs[l].end];
            const LineDef& copy = LineDefs[5 + l];
            // The copies are searched because their order isn't promised. Start is compared with
            // start and end with end, so a wall copied the wrong way round isn't accepted.
            bool found = false;
            for (int16_t k = 0; k < 5; k++) {
                const Vertex& s1 = Vertexes[LineDefs[5 + k].start];
                const Vertex& e1 = Vertexes[LineDefs[5 + k].end];
                found = found || (s1.x == s0.x + 512 && s1.y == s0.y - 256 && e1.x == e0.x + 512 && e1.y == e0.y - 256);
            }
            EXPECT_TRUE(found) << "wall " << l << " has its copy, moved by (512, -256), mode " << c.mode;
            EXPECT_NE(copy.start, copy.end);
        }
        EXPECT_EQ(LevelProblem(), "") << c.mode;
        for (int16_t n = 0; n < 5; n++)
            EXPECT_TRUE(Vertexes[n].x == original.vertexes[n].x && Vertexes[n].y == original.vertexes[n].y);
    }
}

TEST_F(EditingActions, DeletingAsksOutsideThingsMode)
{
    struct Case {
        int16_t mode;
        std::vector<uint16_t> answers;
        int16_t thingsleft, linedefsleft;
    };
    const Case cases[] = {
        {OBJTYPE_THING, {}, 1, 4},
        {OBJTYPE_LINEDEF, {'N'}, 2, 4},
        {OBJTYPE_LINEDEF, {'y'}, 2, 3},
    };
    for (const Case& c : cases) {
        ClearLevel();
        ForgetSelection(&st.Selected);
        BuildSquareRoom();
        AddThing(64, 64);
        AddThing(32, 32);
        Expert = 0;
        Start(c.mode);
        // At (64, 64) the pointer is on thing 0, and at (0, 64) on the middle of the left wall,
        // linedef 0.
        PointAt(c.mode == OBJTYPE_THING ? 64 : 0, 64);
        ScriptKey(KEY_DEL);
        for (uint16_t key : c.answers)
            ScriptKey(key);
        EditorPass(&st);
        EXPECT_EQ(NumThings, c.thingsleft) << c.mode;
        EXPECT_EQ(NumLineDefs, c.linedefsleft) << c.mode;
        // After a deletion nothing is current. After N the wall still exists under the pointer and
        // stays current.
        EXPECT_EQ(st.CurObject, c.answers.empty() || c.answers[0] != 'N' ? -1 : 0) << c.mode;
    }
}

TEST_F(EditingActions, DeletingTheSelectionDeletesEveryObjectOfIt)
{
    BuildTwoRooms();
    Start(OBJTYPE_SECTOR);
    // Once one sector is deleted the numbers above it shift, so the deletion must not use the
    // other mark as it stood. The sidedefs go with their sectors, while the seven linedefs stay.
    Select({0, 1});
    st.CurObject = 0;
    PointAt(64, 64);
    Press(KEY_DEL);
    EXPECT_EQ(NumSectors, 0);
    EXPECT_EQ(NumSideDefs, 0);
    EXPECT_EQ(NumLineDefs, 7);
    EXPECT_EQ(st.Selected, nullptr);
}

// ---------------------------------------------------------------------------
// Inserting.

TEST_F(EditingActions, AnInsertedVertexMergedAwayLeavesTheVertexItWentInto)
{
    // Vertex 4 is created on top of vertex 1 and merged into it, so the count is back at four and
    // the current object must be 1. Expert mode merges without asking; otherwise the Y is read
    // within the pass of the Ins key.
    for (Bool expert : {1, 0}) {
        ClearLevel();
        BuildSquareRoom();
        Expert = expert;
        Start(OBJTYPE_VERTEX);
        st.GridScale = 64;
        PointAt(10, 120);  // snaps onto vertex 1 at (0, 128)
        if (expert)
            Press(KEY_INS);
        else
            Press(KEY_INS, 0, {'Y'});
        EXPECT_EQ(NumVertexes, 4);
        EXPECT_EQ(st.CurObject, 1);
        ExpectNoStaleNumbers();
    }
}

TEST_F(EditingActions, InsertingAtThePointerCopiesTheCurrentObject)
{
    AddThing(0, 0, 2001, 180, 3);
    Start();
    st.GridScale = 16;
    PointAt(0, 0);
    EditorPass(&st);
    // On the grid of 16 the nearest point to (37, -41) is (32, -48): 37 is 5 from 32, and -41 is 7
    // from -48 but 9 from -32.
    PointAt(37, -41);
    Press(KEY_INS, SHIFT_LEFT);  // Shift keeps thing 0 current
    ASSERT_EQ(NumThings, 2);
    EXPECT_EQ(st.CurObject, 1);
    EXPECT_EQ(Things[1].xpos, 32);
    EXPECT_EQ(Things[1].ypos, -48);
    EXPECT_EQ(Things[1].type, 2001);
    EXPECT_EQ(Things[1].when, 3);
}

// Zoomed out to 1/16, the pointer 100 pixels from the view centre is 1600
// units from it: just at the map's edge; 101 pixels are beyond it. (The
// pointer keeps off the message box, whose text the test reads.)
TEST_F(EditingActions, InsertingPastTheMapsEdgeIsRefused)
{
    struct Case {
        const char* what;
        int16_t mode;
        uint16_t key;
        int16_t origx, origy;
        int16_t dx, dy;  // the pointer's offset from the centre in pixels
        int16_t x, y;    // where the new object lies; refused when x is 1
    };
    // At 16 units a pixel, 31167 + 100 * 16 = 32767 still fits and one pixel more gives 32783.
    // Downwards, -31168 - 1600 = -32768 fits and the next pixel gives -32784. Screen y grows
    // downwards, so dy -150 means y 2400 on the map.
    const Case cases[] = {
        {"a thing at x 32767", OBJTYPE_THING, KEY_INS, 31167, 0, 100, -150, 32767, 2400},
        {"a thing past x 32767", OBJTYPE_THING, KEY_INS, 31167, 0, 101, -150, 1, 0},
        {"a vertex at y -32768", OBJTYPE_VERTEX, KEY_INS, 0, -31168, -200, 100, -3200, -32768},
        {"a vertex past y -32768", OBJTYPE_VERTEX, KEY_INS, 0, -31168, -200, 101, 1, 0},
        {"a standard shape past x 32767", OBJTYPE_THING, KEY_F9, 31167, 0, 101, -150, 1, 0},
    };
    for (const Case& c : cases) {
        ClearLevel();
        BuildSquareRoom();
        Start(c.mode);
        // Set after Start, which resets the scale to 1 and the origin to 0.
        Scale = 1.0f / 16;
        OrigX = c.origx;
        OrigY = c.origy;
        PointerX = static_cast<int16_t>(ScrCenterX + c.dx);
        PointerY = static_cast<int16_t>(ScrCenterY + c.dy);
        EditorPass(&st);
        const LevelCopy before = CopyLevel();
        ClearRecordedTones();
        ScriptKey(c.key);
        ScriptKey(' ');  // for the message, or a menu
        EditorPass(&st);
        if (c.x == 1) {
            EXPECT_EQ(BeepCount(), 1) << c.what;
            EXPECT_TRUE(ShowsNotice("The object would leave the map's coordinate range")) << c.what;
            // The space was read by the message. For F9 this also shows that the refusal itself
            // came up, with nothing left waiting in the script.
            EXPECT_EQ(ScriptEventsLeft(), 0) << c.what;
            EXPECT_TRUE(CopyLevel() == before) << c.what;
            continue;
        }
        // An accepted insertion may leave the space unread; it must not reach the next case.
        ClearScript();
        EXPECT_EQ(BeepCount(), 0) << c.what;
        if (c.mode == OBJTYPE_THING) {
            ASSERT_EQ(NumThings, 1) << c.what;
            EXPECT_EQ(Things[0].xpos, c.x) << c.what;
            EXPECT_EQ(Things[0].ypos, c.y) << c.what;
        } else {
            ASSERT_EQ(NumVertexes, 5) << c.what;
            EXPECT_EQ(Vertexes[4].x, c.x) << c.what;
            EXPECT_EQ(Vertexes[4].y, c.y) << c.what;
        }
    }
}

// The marks are vertex numbers, but the action ends in linedefs mode with at most eight linedefs,
// 0 to 7. Marks 8, 9 and 10 carried over would name linedefs that don't exist, so the selection
// has to be replaced by the new linedefs.
TEST_F(EditingActions, JoiningVertexes5_8_9_10OnALevelOfFourLineDefs)
{
    struct Case {
        uint16_t shift;
        std::set<int16_t> selected;
        int16_t current;
    };
    // Four marked vertexes give three linedefs in an open chain, 4 to 6. With Shift a fourth,
    // number 7, closes it from vertex 10 back to 5. The last one made is current.
    for (Case c : {Case{0, {4, 5, 6}, 6}, Case{SHIFT_RIGHT, {4, 5, 6, 7}, 7}}) {
        ClearLevel();
        ForgetSelection(&st.Selected);
        BuildSquareRoom();
        for (int16_t n = 4; n <= 10; n++)
            AddVertex(static_cast<int16_t>(200 + 16 * n), static_cast<int16_t>(n % 2 == 0 ? 0 : 64));
        Start(OBJTYPE_VERTEX);
        Select({5, 8, 9, 10});
        Press(KEY_INS, c.shift);
        EXPECT_EQ(st.EditMode, OBJTYPE_LINEDEF);
        EXPECT_EQ(Selection(), c.selected) << c.shift;
        EXPECT_EQ(st.CurObject, c.current) << c.shift;
        ASSERT_EQ(NumLineDefs, 4 + static_cast<int16_t>(c.selected.size()));
        EXPECT_EQ(LineDefs[4].start, 9);
        EXPECT_EQ(LineDefs[4].end, 10);
        EXPECT_EQ(LineDefs[5].start, 8);
        EXPECT_EQ(LineDefs[6].start, 5);
        EXPECT_EQ(LineDefs[6].end, 8);
        if (c.shift) {
            EXPECT_EQ(LineDefs[7].start, 10);
            EXPECT_EQ(LineDefs[7].end, 5);
        }
        ExpectNoStaleNumbers();
    }
}

TEST_F(EditingActions, JoiningTwoVertexesGivesOneLineDefWithShiftOrWithout)
{
    // With only two vertexes, closing the chain would lay a second linedef over the first, so
    // Shift must make no difference.
    for (uint16_t shift : {uint16_t{0}, SHIFT_LEFT}) {
        ClearLevel();
        ForgetSelection(&st.Selected);
        BuildSquareRoom();
        Start(OBJTYPE_VERTEX);
        Select({0, 2});
        Press(KEY_INS, shift);
        ASSERT_EQ(NumLineDefs, 5) << shift;
        EXPECT_EQ(LineDefs[4].start, 0);
        EXPECT_EQ(LineDefs[4].end, 2);
        EXPECT_EQ(Selection(), (std::set<int16_t>{4}));
        ExpectNoStaleNumbers();
    }
}

// The vertexes already share wall 0. No second linedef is laid over it; the existing one becomes
// the result, marked and current as a new one would be.
TEST_F(EditingActions, JoiningVertexesAnExistingLineDefConnectsSelectsIt)
{
    BuildSquareRoom();
    Start(OBJTYPE_VERTEX);
    Select({1, 0});
    Press(KEY_INS);
    EXPECT_EQ(NumLineDefs, 4);
    EXPECT_EQ(Selection(), (std::set<int16_t>{0}));
    EXPECT_EQ(st.CurObject, 0);
}

TEST_F(EditingActions, ASectorFromSelectedLineDefs)
{
    const int16_t v0 = AddVertex(0, 0), v1 = AddVertex(0, 64), v2 = AddVertex(64, 64), v3 = AddVertex(64, 0);
    // The linedefs start without sidedefs and run clockwise, so the inside is on the right of
    // each, the side of sidedef1. That is why the new sector is expected there and sidedef2 stays
    // -1.
    AddLineDef(v0, v1, -1, -1);
    AddLineDef(v1, v2, -1, -1);
    AddLineDef(v2, v3, -1, -1);
    AddLineDef(v3, v0, -1, -1);
    Start(OBJTYPE_LINEDEF);
    Select({0, 1, 2, 3});
    Press(KEY_INS);
    EXPECT_EQ(st.EditMode, OBJTYPE_SECTOR);
    ASSERT_EQ(NumSectors, 1);
    EXPECT_EQ(Selection(), (std::set<int16_t>{0}));
    EXPECT_EQ(st.CurObject, 0);
    for (int16_t l = 0; l < 4; l++) {
        ASSERT_GE(LineDefs[l].sidedef1, 0);
        EXPECT_EQ(SideDefs[LineDefs[l].sidedef1].sector, 0);
        EXPECT_EQ(LineDefs[l].sidedef2, -1);
    }
}

TEST_F(EditingActions, ASectorOnTheOtherSideOfAWallTakesItsNeighboursLook)
{
    BuildSquareRoom();
    // Distinct values set by hand, so that a new sector with default heights and light would fail
    // the checks below.
    Sectors[0].floorh = 24;
    Sectors[0].light = 160;
    Start(OBJTYPE_LINEDEF);
    Select({2});
    Press(KEY_INS);
    ASSERT_EQ(NumSectors, 2);
    const LineDef& wall = LineDefs[2];
    EXPECT_EQ(wall.flags, 4);
    EXPECT_EQ(SideDefs[wall.sidedef2].sector, 1);
    // A '-' in a texture name means no texture in the WAD format. Both sides need it, because the
    // wall is now an opening between two sectors.
    EXPECT_EQ(SideDefs[wall.sidedef1].tex3[0], '-');
    EXPECT_EQ(SideDefs[wall.sidedef2].tex3[0], '-');
    EXPECT_EQ(Sectors[1].floorh, 24);
    EXPECT_EQ(Sectors[1].light, 160);
}

TEST_F(EditingActions, InsInLineDefsModeAsksForTheNewLineDefsVertices)
{
    struct VertexCase {
        std::initializer_list<uint16_t> answers;
        int16_t start, end;  // of the new linedef 4; -1: no new linedef
        int32_t beeps;
    };
    // Tab leads from the first number to the second just as Enter does. A trailing space dismisses
    // the message of a refusal, which beeps; a plain cancel with Esc is silent.
    const VertexCase cases[] = {
        {{'2', KEY_ENTER, '0', KEY_ENTER}, 2, 0, 0},
        {{'3', KEY_TAB, '1', KEY_ENTER}, 3, 1, 0},
        {{'1', KEY_ENTER, KEY_ESC}, -1, -1, 0},
        {{KEY_ESC}, -1, -1, 0},
        // The same vertex twice would make a linedef of no length: refused.
        {{'1', KEY_ENTER, '1', KEY_ENTER, ' '}, -1, -1, 1},
        // So would two vertices at the same spot (vertex 4 lies on vertex 1).
        {{'4', KEY_ENTER, '1', KEY_ENTER, ' '}, -1, -1, 1},
    };
    for (const VertexCase& c : cases) {
        BuildSquareRoom();
        ObjectsNeeded(OBJTYPE_VERTEX, 0);
        AddVertex(Vertexes[1].x, Vertexes[1].y);
        Start(OBJTYPE_LINEDEF);
        const LevelCopy before = CopyLevel();
        ClearRecordedTones();
        Press(KEY_INS, 0, c.answers);
        EXPECT_EQ(BeepCount(), c.beeps);
        if (c.start < 0) {
            EXPECT_EQ(NumLineDefs, 4);
            // A linedef given up halfway must not leave a new sidedef behind either.
            EXPECT_EQ(CopyLevel().sidedefs.size(), before.sidedefs.size());
            EXPECT_EQ(MadeChanges, 0) << "nothing to save after a cancel";
            EXPECT_EQ(MadeMapChanges, 0);
            EXPECT_EQ(st.CurObject, -1);
            continue;
        }
        ASSERT_EQ(NumLineDefs, 5);
        EXPECT_EQ(st.CurObject, 4);
        ObjectsNeeded(OBJTYPE_LINEDEF, 0);
        EXPECT_EQ(LineDefs[4].start, c.start);
        EXPECT_EQ(LineDefs[4].end, c.end);
    }
}

TEST_F(EditingActions, NoSectorFromALineDefWithTwoSides)
{
    BuildTwoRooms();
    Start(OBJTYPE_LINEDEF);
    // One of the marked walls already has both sides in use. The refusal must come before the
    // other is touched, so the whole level is compared and not just the number of sectors.
    Select({0, 2});
    LevelCopy before = CopyLevel();
    Press(KEY_INS, 0, {' '});
    EXPECT_TRUE(CopyLevel() == before);
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_EQ(st.EditMode, OBJTYPE_LINEDEF);
}

// ---------------------------------------------------------------------------
// Saving under another level number, with a main WAD on disk.

class SaveAsOtherLevel : public EditingActions {
protected:
    void SetUp() override
    {
        EditingActions::SetUp();
        dir = MakeScratchDir();
        ASSERT_TRUE(GetCurrentDir(cwd, sizeof cwd));
        ASSERT_TRUE(ChangeDir(dir.c_str()));
        WriteWad("MAIN.WAD", SmallIwad());
        OpenMainWad("MAIN.WAD");
        MainWad = "MAIN.WAD";
        Level = FindMasterDir(MasterDir, "MAP01");
    }
    // The base class goes first, as its checks still need the level. Level points into the master
    // directory, so it is cleared before the WAD files are closed, and the old folder is restored
    // last.
    void TearDown() override
    {
        EditingActions::TearDown();
        Level = nullptr;
        CloseWadFiles();
        ChangeDir(cwd);
    }
    // F3 with the file name proposed and level `map` chosen by typing it, then
    // the keys the save reads.
    void PressF3(const char* map, std::initializer_list<uint16_t> then = {})
    {
        ScriptKey(KEY_F3);
        ScriptKey(KEY_ENTER);
        // The cast to an unsigned byte keeps a character from being sign-extended into a different
        // key code.
        for (const char* c = map; *c != '\0'; c++)
            ScriptKey(static_cast<uint8_t>(*c));
        ScriptKey(KEY_ENTER);
        for (uint16_t key : then)
            ScriptKey(key);
        EditorPass(&st);
    }
    struct Entry {
        WadPtr wadfile;
        Directory dir;
    };
    // Copies a level's marker and the ten entries after it by value, since a save may rewrite the
    // directory entries in place and pointers would then show the new contents on both sides. The
    // marker must exist.
    static std::vector<Entry> EntriesOf(const char* marker)
    {
        std::vector<Entry> entries;
        MDirPtr entry = FindMasterDir(MasterDir, marker);
        for (int n = 0; n < 11; n++, entry = entry->next)
            entries.push_back({entry->wadfile, entry->dir});
        return entries;
    }
    // Expects lists of equal length, as EntriesOf returns. The WAD is compared by pointer and the
    // directory entry byte for byte.
    static bool Same(const std::vector<Entry>& a, const std::vector<Entry>& b)
    {
        for (size_t n = 0; n < a.size(); n++)
            if (a[n].wadfile != b[n].wadfile || std::memcmp(&a[n].dir, &b[n].dir, sizeof a[n].dir) != 0)
                return false;
        return true;
    }
    std::string dir;
    char cwd[4096] = "";
};

TEST_F(SaveAsOtherLevel, TheLevelIsSavedAsTheChosenLevel)
{
    BuildTwoRooms();
    AddThing(64, 64, 1);
    Start();
    MadeChanges = 1;
    MadeMapChanges = 1;
    const std::vector<Entry> map01 = EntriesOf("MAP01");
    PressF3("MAP05");
    EXPECT_EQ(ScriptEventsLeft(), 0);
    SavedLevel saved = ReadSavedLevel(dir + "/MAP01.WAD");
    ASSERT_EQ(saved.count, 11);
    EXPECT_EQ(saved.names[0], "MAP05");
    // A directory name has eight bytes and no terminating zero when it fills them, so the length
    // is bounded.
    EXPECT_EQ(std::string(Level->dir.name, strnlen(Level->dir.name, 8)), "MAP05");
    EXPECT_EQ(st.mission, 5);
    EXPECT_EQ(MadeChanges, 0);
    // The file keeps the proposed name MAP01.WAD although the level inside is MAP05; the two are
    // chosen separately.
    EXPECT_EQ(std::string(Level->wadfile->filename), "MAP01.WAD");
    EXPECT_TRUE(Same(EntriesOf("MAP01"), map01)) << "MAP01 still reads the main WAD's level";
}

TEST_F(SaveAsOtherLevel, ARefusedSaveRestoresTheEntriesAndKeepsTheChanges)
{
    BuildLineDefLongAlong(true);  // the save is refused
    AddThing(64, 64, 1);
    Start();
    MadeChanges = 1;
    MadeMapChanges = 1;
    // Taken before the save, which may already have redirected MAP05 to the new file when it
    // fails. Level, the mission number and the change mark must likewise be as they were, so that
    // the user can try again.
    const std::vector<Entry> map05 = EntriesOf("MAP05");
    MDirPtr map01 = Level;
    PressF3("MAP05");
    EXPECT_EQ(ScriptEventsLeft(), 0);
    EXPECT_EQ(Level, map01);
    EXPECT_EQ(st.mission, 1);
    EXPECT_TRUE(Same(EntriesOf("MAP05"), map05));
    EXPECT_EQ(MadeChanges, 1);
    EXPECT_EQ(NumThings, 1);
    EXPECT_FALSE(Exists("MAP01.WAD"));
}

TEST_F(SaveAsOtherLevel, CancellingTheFileNameSavesNothing)
{
    BuildTwoRooms();
    AddThing(64, 64, 1);
    Start();
    MadeChanges = 1;
    Press(KEY_F3, 0, {KEY_ESC});
    EXPECT_FALSE(Exists("MAP01.WAD"));
    EXPECT_EQ(st.mission, 1);
}

TEST_F(SaveAsOtherLevel, SavingPlayingAndQuittingBeepDuringADragOrASelectionBox)
{
    BuildTwoRooms();
    AddThing(64, 64, 1);
    const char* savedPath = DoomPath;
    DoomPath = "/no-such-folder";  // should F12 get through after all, no game runs
    for (bool box : {false, true}) {
        Start();
        MadeChanges = 1;
        PointAt(64, 64);
        EditorPass(&st);
        // Shift with M starts a selection box, and D picks up the thing under the pointer.
        Press(box ? 'M' : 'D', box ? SHIFT_LEFT : 0);
        ASSERT_EQ(box ? st.StretchSelBox : st.DragObject, 1);
        for (uint16_t key : {KEY_F2, KEY_F3, KEY_F12, KEY_SHIFT_F12, uint16_t{'Q'}}) {
            ClearRecordedTones();
            ScriptKey(key);
            ScriptKey(KEY_ESC);  // what a file name, a question or a message would read
            EditorPass(&st);
            EXPECT_EQ(BeepCount(), 1) << std::hex << key << (box ? " with a box" : " in a drag");
            EXPECT_EQ(ScriptEventsLeft(), 1) << std::hex << key << ": nothing asked";
            ClearScript();
            EXPECT_EQ(st.Quit, 0);
            // The refused key must not end the drag or the box either, since the next key in the
            // list is tried in the same state.
            EXPECT_EQ(box ? st.StretchSelBox : st.DragObject, 1) << std::hex << key;
        }
        // A second M, now without Shift, closes the box, and D drops the thing, so the next round
        // starts clean.
        Press(box ? 'M' : 'D');
        EXPECT_FALSE(Exists("MAP01.WAD"));
    }
    DoomPath = savedPath;
    Press(KEY_F2, 0, {KEY_ENTER});  // once the drop is done, F2 saves
    EXPECT_EQ(ScriptEventsLeft(), 0);
    EXPECT_TRUE(Exists("MAP01.WAD"));
}

}  // namespace
