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

class EditingActions : public EditorScreen {
protected:
    void TearDown() override
    {
        ExpectNoStaleNumbers();
        ForgetSelection(&st.Selected);
        EditorScreen::TearDown();
    }
    // Starts the editor in `mode` at scale 1 with the map origin at the screen centre.
    void Start(int16_t mode = OBJTYPE_THING)
    {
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
    // The key, then the keys its dialogs read.
    void Press(uint16_t key, uint16_t shift = 0, std::initializer_list<uint16_t> answers = {})
    {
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
        ScriptMouse(MapToScreenX(x), MapToScreenY(y), buttons);
        EditorPass(&st);
    }
    void Select(std::initializer_list<int16_t> objects)
    {
        for (int16_t n : objects)
            SelectObject(&st.Selected, n);
    }
    std::set<int16_t> Selection() const
    {
        std::vector<int16_t> numbers = SelectionNumbers(st.Selected);
        return {numbers.begin(), numbers.end()};
    }
    void ExpectNoStaleNumbers() const
    {
        const int16_t max = GetMaxObjectNum(st.EditMode);
        EXPECT_LE(st.CurObject, max);
        for (int16_t n : SelectionNumbers(st.Selected))
            EXPECT_LE(n, max) << "selected";
        EXPECT_EQ(ReloadProblem(), "");
    }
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
    PointAt(3, 2);
    Press('D');
    EXPECT_EQ(st.DragObject, 1);
    EditorPass(&st);
    EXPECT_EQ(Things[0].xpos, 3);
    EXPECT_EQ(Things[0].ypos, 2);
    PointAt(50, -20);
    EditorPass(&st);
    Press('D');
    EXPECT_EQ(st.DragObject, 0);
    EXPECT_EQ(Things[0].xpos, 50);
    EXPECT_EQ(Things[0].ypos, -20);
    EXPECT_EQ(Things[1].xpos, 100);
    EXPECT_EQ(st.Selected, nullptr) << "a selection made for the step alone is forgotten";
}

TEST_F(EditingActions, DraggedLineDefsMoveInWholeGridStepsAndEscMergesNothing)
{
    BuildSquareRoom();
    AddVertex(128, 192);  // where the top right corner is dragged over
    Start(OBJTYPE_LINEDEF);
    st.GridScale = 64;
    Select({1});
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
    Expert = 0;
    Start(OBJTYPE_VERTEX);
    MouseAt(160, 0, 0);
    EXPECT_EQ(st.CurObject, 4);
    MouseAt(160, 0, 2);
    EXPECT_EQ(st.DragObject, 1);
    MouseAt(128, 0, 2);
    EXPECT_EQ(Vertexes[4].x, 128);
    ScriptMouse(MapToScreenX(128), MapToScreenY(0), 0);
    ScriptKey('Y');
    EditorPass(&st);
    EXPECT_EQ(st.DragObject, 0);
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
    MouseAt(128, 64, 2);
    MouseAt(128, 64, 0);
    EXPECT_EQ(st.DragObject, 0);
    EXPECT_EQ(NumLineDefs, 7) << "the dragged wall merged into room A's right wall";
    EXPECT_EQ(st.Selected, nullptr);
    EXPECT_EQ(st.CurObject, -1);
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
    EditorPass(&st);
    EXPECT_EQ(st.DragObject, 0);
    EXPECT_EQ(BeepCount(), 1);
}

// ---------------------------------------------------------------------------
// Copying and deleting.

TEST_F(EditingActions, CopyingAThingDragsTheCopy)
{
    AddThing(0, 0, 3004, 90);
    Start();
    PointAt(0, 0);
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
        PointAt(c.mode == OBJTYPE_THING ? 64 : 0, 64);
        ScriptKey(KEY_DEL);
        for (uint16_t key : c.answers)
            ScriptKey(key);
        EditorPass(&st);
        EXPECT_EQ(NumThings, c.thingsleft) << c.mode;
        EXPECT_EQ(NumLineDefs, c.linedefsleft) << c.mode;
        EXPECT_EQ(st.CurObject, c.answers.empty() || c.answers[0] != 'N' ? -1 : 0) << c.mode;
    }
}

TEST_F(EditingActions, DeletingTheSelectionDeletesEveryObjectOfIt)
{
    BuildTwoRooms();
    Start(OBJTYPE_SECTOR);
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
    PointAt(37, -41);
    Press(KEY_INS, SHIFT_LEFT);  // Shift keeps thing 0 current
    ASSERT_EQ(NumThings, 2);
    EXPECT_EQ(st.CurObject, 1);
    EXPECT_EQ(Things[1].xpos, 32);
    EXPECT_EQ(Things[1].ypos, -48);
    EXPECT_EQ(Things[1].type, 2001);
    EXPECT_EQ(Things[1].when, 3);
}

TEST_F(EditingActions, JoiningVertexes5_8_9_10OnALevelOfFourLineDefs)
{
    struct Case {
        uint16_t shift;
        std::set<int16_t> selected;
        int16_t current;
    };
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
    Sectors[0].floorh = 24;
    Sectors[0].light = 160;
    Start(OBJTYPE_LINEDEF);
    Select({2});
    Press(KEY_INS);
    ASSERT_EQ(NumSectors, 2);
    const LineDef& wall = LineDefs[2];
    EXPECT_EQ(wall.flags, 4);
    EXPECT_EQ(SideDefs[wall.sidedef2].sector, 1);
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
    static std::vector<Entry> EntriesOf(const char* marker)
    {
        std::vector<Entry> entries;
        MDirPtr entry = FindMasterDir(MasterDir, marker);
        for (int n = 0; n < 11; n++, entry = entry->next)
            entries.push_back({entry->wadfile, entry->dir});
        return entries;
    }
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
    EXPECT_EQ(std::string(Level->dir.name, strnlen(Level->dir.name, 8)), "MAP05");
    EXPECT_EQ(st.mission, 5);
    EXPECT_EQ(MadeChanges, 0);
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

}  // namespace
