// An editing session on freedoom2's MAP01 driven pass by pass with keys and
// mouse states: a vertex dragged onto its neighbour and merged, a sector split,
// a room copied and dragged out of the map, the copy's sector deleted and made
// again from its linedefs, a thing inserted, and F3 saving the level as MAP05.
// The saved file passes the node checks, loads again as it was left, and plays
// in both engines to the end of a walking demo without a warning.
#include <gtest/gtest.h>

#include <string>

#include "edit.h"
#include "editor_screen.h"
#include "engine_run.h"
#include "gfx.h"
#include "keys.h"
#include "kro_run.h"
#include "level_builder.h"
#include "levels.h"
#include "node_checks.h"
#include "objects.h"
#include "swapmem.h"
#include "wads.h"
#include "platform/files.h"
#include "platform/input.h"

namespace {

struct Box {
    int16_t minx, miny, maxx, maxy;
};

class EditingSession : public EditorScreen {
protected:
    void SetUp() override
    {
        EditorScreen::SetUp();
        dir = MakeScratchDir();
        ASSERT_TRUE(GetCurrentDir(cwd, sizeof cwd));
        ASSERT_TRUE(ChangeDir(dir.c_str()));
        OpenMainWad(FreedoomPath);
        MainWad = FreedoomPath;
        ReadLevelData(1);
        UseScriptedMouse();
        Expert = 0;
    }
    void TearDown() override
    {
        ForgetSelection(&st.Selected);
        EditorScreen::TearDown();
        CloseWadFiles();
        ChangeDir(cwd);
    }
    // One pass with the mouse at the map point (and a key its dialog reads).
    void MouseAt(int16_t x, int16_t y, int16_t buttons, uint16_t answer = 0)
    {
        ScriptMouse(MapToScreenX(x), MapToScreenY(y), buttons);
        if (answer != 0)
            ScriptKey(answer);
        EditorPass(&st);
    }
    // The pointer rests on the map point: the pass after a key draws the info
    // panel it postponed, the next one picks.
    void PointAt(int16_t x, int16_t y)
    {
        MouseAt(x, y, 0);
        MouseAt(x, y, 0);
    }
    // The view at scale 1 with the map point at the screen centre.
    static void View(int16_t x, int16_t y)
    {
        Scale = 1.0f;
        OrigX = x;
        OrigY = y;
    }
    // The key, then the keys its dialogs read, with the mouse resting at the map point.
    void Press(uint16_t key, int16_t x, int16_t y, uint16_t shift = 0, std::initializer_list<uint16_t> answers = {})
    {
        ScriptMouse(MapToScreenX(x), MapToScreenY(y), 0);
        ScriptShiftState(shift);
        ScriptKey(key);
        for (uint16_t answer : answers)
            ScriptKey(answer);
        EditorPass(&st);
        ScriptShiftState(0);
    }
    EditorState st{};
    std::string dir;
    char cwd[4096] = "";
};

// The bounds of the sector's sides when it has exactly four linedefs, all
// one-sided or two-sided, that make an upright rectangle of at most 256 units,
// with no other linedef inside; else a box with minx > maxx.
Box RectangleOf(int16_t s)
{
    Box box = {32767, 32767, -32768, -32768};
    int32_t lines = 0;
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_VERTEX, 0);
    for (int16_t l = 0; l < NumLineDefs; l++) {
        const LineDef& line = LineDefs[l];
        const bool faces = (line.sidedef1 >= 0 && SideDefs[line.sidedef1].sector == s) ||
                           (line.sidedef2 >= 0 && SideDefs[line.sidedef2].sector == s);
        if (!faces)
            continue;
        lines++;
        const Vertex a = Vertexes[line.start], b = Vertexes[line.end];
        if (a.x != b.x && a.y != b.y)
            return {1, 0, 0, 0};
        box = {std::min({box.minx, a.x, b.x}), std::min({box.miny, a.y, b.y}), std::max({box.maxx, a.x, b.x}),
               std::max({box.maxy, a.y, b.y})};
    }
    if (lines != 4 || box.maxx - box.minx > 256 || box.maxy - box.miny > 256 || box.maxx - box.minx < 32 ||
        box.maxy - box.miny < 32)
        return {1, 0, 0, 0};
    return box;
}

// The vertex at exactly (x, y); -1 for none.
int16_t VertexAt(int16_t x, int16_t y)
{
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    for (int16_t v = 0; v < NumVertexes; v++)
        if (Vertexes[v].x == x && Vertexes[v].y == y)
            return v;
    return -1;
}

TEST_F(EditingSession, Map01EditedAndSavedAsMap05PlaysInBothEngines)
{
    StartEditor(&st, 1);
    EditorPass(&st);
    // Two rectangular rooms: one to split, one to copy.
    int16_t split = -1, copied = -1;
    for (int16_t s = 0; s < NumSectors && copied < 0; s++) {
        const Box box = RectangleOf(s);
        if (box.minx > box.maxx || GetCurObject(OBJTYPE_SECTOR, box.minx, box.miny, box.maxx, box.maxy) != s)
            continue;
        (split < 0 ? split : copied) = s;
    }
    ASSERT_GE(copied, 0) << "two rectangular rooms in MAP01";

    // The west end of the wall from (256, 32) to (256, 48) dragged onto its east
    // end with the right button: one question, and the wall is gone.
    ASSERT_EQ(VertexAt(256, 32), 137);
    ASSERT_EQ(VertexAt(256, 48), 158);
    const int16_t vertexes = NumVertexes, linedefs = NumLineDefs;
    View(256, 40);
    Press('V', 256, 40);
    PointAt(256, 32);
    ASSERT_EQ(st.CurObject, 137);
    MouseAt(256, 32, 2);
    MouseAt(256, 48, 2);
    MouseAt(256, 48, 0, 'Y');
    EXPECT_EQ(st.DragObject, 0);
    EXPECT_EQ(NumVertexes, vertexes - 1);
    EXPECT_EQ(NumLineDefs, linedefs - 1);
    EXPECT_EQ(st.CurObject, 157) << "the vertex it went into, renumbered";
    EXPECT_EQ(LevelProblem(), "");

    // The first room split between opposite corners (the construction menu that
    // offers this comes later; the operation is called as it will call it).
    const Box a = RectangleOf(split);
    const int16_t sectors = NumSectors;
    SplitSector(VertexAt(a.minx, a.miny), VertexAt(a.maxx, a.maxy));
    EXPECT_EQ(NumSectors, sectors + 1);
    EXPECT_EQ(LevelProblem(), "");

    // The second room copied with O and dragged east of the map, then dropped.
    const Box b = RectangleOf(copied);
    const auto cx = static_cast<int16_t>((b.minx + b.maxx) / 2), cy = static_cast<int16_t>((b.miny + b.maxy) / 2);
    const auto dx = static_cast<int16_t>(((MapMaxX - b.minx + 512) / 64) * 64);
    View(cx, cy);
    Press('S', cx, cy);
    PointAt(cx, cy);
    ASSERT_EQ(st.CurObject, copied);
    Press('O', cx, cy);
    ASSERT_EQ(NumSectors, sectors + 2);
    EXPECT_EQ(st.CurObject, NumSectors - 1);
    View(static_cast<int16_t>(cx + dx), cy);
    MouseAt(static_cast<int16_t>(cx + dx), cy, 0);
    Press('D', static_cast<int16_t>(cx + dx), cy);
    EXPECT_EQ(st.DragObject, 0);
    EXPECT_GE(VertexAt(static_cast<int16_t>(b.minx + dx), b.miny), 0);
    EXPECT_GE(VertexAt(static_cast<int16_t>(b.maxx + dx), b.maxy), 0);
    const int16_t copy = NumSectors - 1;

    // The copy's sector deleted (with the question), then made again from its
    // four linedefs, selected with a box.
    PointAt(static_cast<int16_t>(cx + dx), cy);
    ASSERT_EQ(st.CurObject, copy);
    Press(KEY_DEL, static_cast<int16_t>(cx + dx), cy, 0, {'Y'});
    EXPECT_EQ(NumSectors, copy);
    EXPECT_EQ(st.CurObject, -1);
    Press('L', cx, cy);
    Press('M', static_cast<int16_t>(b.minx + dx - 16), static_cast<int16_t>(b.miny - 16), SHIFT_LEFT);
    Press('M', static_cast<int16_t>(b.maxx + dx + 16), static_cast<int16_t>(b.maxy + 16));
    ASSERT_EQ(SelectionNumbers(st.Selected).size(), 4u);
    Press(KEY_INS, static_cast<int16_t>(cx + dx), cy);
    EXPECT_EQ(st.EditMode, OBJTYPE_SECTOR);
    EXPECT_EQ(NumSectors, copy + 1);
    EXPECT_EQ(LevelProblem(), "");

    // A thing inserted beside the first one that is not a start: a copy of it.
    ObjectsNeeded(OBJTYPE_THING, 0);
    int16_t item = 0;
    while (item < NumThings && (Things[item].type <= 4 || Things[item].type == 11))
        item++;
    ASSERT_LT(item, NumThings);
    const Thing model = Things[item];
    View(model.xpos, model.ypos);
    Press('T', model.xpos, model.ypos);
    PointAt(model.xpos, model.ypos);
    ObjectsNeeded(OBJTYPE_THING, 0);
    const int16_t type = Things[st.CurObject].type;
    const int16_t things = NumThings;
    Press(KEY_INS, static_cast<int16_t>(model.xpos + 24), model.ypos, SHIFT_LEFT);
    ASSERT_EQ(NumThings, things + 1);
    ObjectsNeeded(OBJTYPE_THING, 0);
    EXPECT_EQ(Things[things].type, type);
    EXPECT_EQ(Things[things].xpos, model.xpos + 24);

    // F3: the proposed file, then MAP05. The old node lumps no longer fit the
    // edited level, so they are rebuilt without a question.
    const int16_t savedlines = NumLineDefs, savedsides = NumSideDefs, savedsectors = NumSectors;
    ScriptKey(KEY_F3);
    ScriptKey(KEY_ENTER);
    for (char c : std::string("MAP05"))
        ScriptKey(static_cast<uint8_t>(c));
    ScriptKey(KEY_ENTER);
    EditorPass(&st);
    ASSERT_EQ(ScriptEventsLeft(), 0);
    EXPECT_EQ(st.mission, 5);
    EXPECT_EQ(MadeChanges, 0);

    const SavedLevel saved = ReadSavedLevel(dir + "/MAP01.WAD");
    ASSERT_EQ(saved.count, 11);
    EXPECT_EQ(saved.names[0], "MAP05");
    ExpectTreeHoldsItsSegs(saved, "MAP05");
    ExpectSegsCoverEverySide(saved, "MAP05");
    ForgetLevelData();
    ReadLevelData(5);
    EXPECT_EQ(std::string(Level->wadfile->filename), "MAP01.WAD");
    EXPECT_EQ(NumLineDefs, savedlines);
    EXPECT_EQ(NumSideDefs, savedsides);
    EXPECT_EQ(NumSectors, savedsectors);
    EXPECT_EQ(NumThings, things + 1);
    EXPECT_EQ(LevelProblem(), "");
    ExpectBlockMapAndReject(saved, "MAP05");

    const int32_t tics = 700;
    WriteFileBytes(dir + "/WALK.LMP", WalkDemo(5, tics));
    KroRun dsda = PlayDemo("/usr/games/dsda-doom", "-fastdemo", dir, dir + "/MAP01.WAD", dir + "/WALK.LMP");
    EXPECT_EQ(dsda.exitCode, 0) << dsda.output;
    EXPECT_NE(dsda.output.find("Timed " + std::to_string(tics) + " gametics"), std::string::npos) << dsda.output;
    ExpectNoTrouble(dsda.output);
    KroRun chocolate =
        PlayDemo("/usr/games/chocolate-doom", "-nogui -timedemo", dir, dir + "/MAP01.WAD", dir + "/WALK.LMP");
    EXPECT_NE(chocolate.output.find("timed " + std::to_string(tics) + " gametics"), std::string::npos)
        << chocolate.output;
    ExpectNoTrouble(chocolate.output);
}

}  // namespace
