// The drawing tool: what a drawing makes on small levels (a room in empty
// space, a sector inside a sector, a path splitting a sector, a shape across
// two sectors and their shared wall, a shape on existing vertices and
// linedefs), each checked for closed sectors, sides, flags and textures; the
// refusals; and the tool in the editor loop (F6, clicks, Backspace, Esc, Enter,
// the right button, undo), with each kind of drawing saved, loaded again and
// played by dsda-doom.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "edit.h"
#include "editobj.h"
#include "editor_screen.h"
#include "engine_run.h"
#include "gfx.h"
#include "keys.h"
#include "kro_run.h"
#include "level_builder.h"
#include "levels.h"
#include "objects.h"
#include "swapmem.h"
#include "talk.h"
#include "wads.h"
#include "wadwriter.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"

namespace {

// A drawing on a level built in code, and what it must make.
struct DrawCase {
    const char* name;
    void (*build)();
    std::vector<DrawnPoint> points;
    bool closed;
    int16_t sectors, linedefs;  // the counts afterwards
};

void SquareRoomWithStart()
{
    BuildSquareRoom();
    AddThing(16, 16, 1);
}

// The shared wall's sides as the tools make them: no normal textures, the step
// up into the right room (floor 16) on the left side's lower texture.
void TwoRoomsWithStart()
{
    BuildTwoRooms();
    ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
    StoreTextureName(SideDefs[2].tex3, "-");
    StoreTextureName(SideDefs[2].tex2, "STEP1");
    StoreTextureName(SideDefs[3].tex3, "-");
    AddThing(16, 16, 1);
}

// The room in a room, its inner walls' sides as the tools make them: no normal
// textures, the outer sides' upper and lower textures at the inner room's
// lower ceiling and higher floor.
void RoomInRoomWithStart()
{
    BuildRoomInRoom();
    ObjectsNeeded(OBJTYPE_SIDEDEF, 0);
    for (int16_t sd = 4; sd < 12; sd++) {
        StoreTextureName(SideDefs[sd].tex3, "-");
        if (sd % 2 == 1) {
            StoreTextureName(SideDefs[sd].tex1, "STARTAN3");
            StoreTextureName(SideDefs[sd].tex2, "STEP1");
        }
    }
    AddThing(16, 16, 1);
}

void EmptyLevelWithStart()
{
    ClearLevel();
    AddThing(16, 16, 1);
}

const DrawCase Cases[] = {
    {"a room in an empty level", EmptyLevelWithStart, {{0, 0}, {0, 128}, {128, 128}, {128, 0}}, true, 1, 4},
    {"a room in empty space", SquareRoomWithStart, {{256, 0}, {256, 128}, {384, 128}, {384, 0}}, true, 2, 8},
    {"a sector inside a sector", SquareRoomWithStart, {{32, 32}, {32, 96}, {96, 96}, {96, 32}}, true, 2, 8},
    {"a path splitting a sector", SquareRoomWithStart, {{64, 0}, {64, 128}}, false, 2, 7},
    // The shared wall is cut twice (two more pieces), and the four sides make
    // six new linedefs, two of them crossing the wall.
    {"a shape across two rooms and their shared wall", TwoRoomsWithStart,
     {{64, 32}, {64, 96}, {192, 96}, {192, 32}},
     true,
     4,
     15},
    {"a shape on a vertex and two linedefs", SquareRoomWithStart, {{0, 0}, {64, 0}, {64, 64}, {0, 64}}, true, 2, 8},
    {"a room around a room", SquareRoomWithStart, {{-128, -128}, {-128, 256}, {256, 256}, {256, -128}}, true, 2, 8},
    {"a shape around an inner room", RoomInRoomWithStart, {{32, 32}, {32, 224}, {224, 224}, {224, 32}}, true, 3, 12},
    // The first side passes the third point, which the second side comes back to.
    {"a path back over itself", SquareRoomWithStart, {{0, 64}, {128, 64}, {64, 64}, {64, 100}}, true, 3, 10},
};

class Drawing : public EditorScreen {
protected:
    void SetUp() override
    {
        EditorScreen::SetUp();
        savedTalk = Talk;
        Talk.notify = RecordNotice;
        Notices.clear();
        Expert = 0;
    }
    void TearDown() override
    {
        Talk = savedTalk;
        EditorScreen::TearDown();
    }
    UserTalk savedTalk{};
};

// The sector check and the cross-reference check find nothing: they read no key.
void ExpectChecksPass(const std::string& what)
{
    for (void (*check)() : {CheckSectors, CheckCrossReferences}) {
        ScriptKey(KEY_ESC);
        check();
        EXPECT_EQ(ScriptEventsLeft(), 1) << what << ": a check reported something";
        ClearScript();
    }
    EXPECT_EQ(LevelProblem(), "") << what;
    SelPtr duplicates = DuplicateLineDefs();
    EXPECT_EQ(duplicates, nullptr) << what << ": duplicate linedefs";
    ForgetSelection(&duplicates);
}

int16_t SectorOf(int16_t sd)
{
    return sd >= 0 ? SideDefs[sd].sector : static_cast<int16_t>(-1);
}

bool SameProperties(const Sector& a, const Sector& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// What the sides, flags and textures must be: a one-sided linedef is
// impassable with its wall texture; a two-sided one has flag 4 alone, no
// normal textures, and upper and lower textures exactly where heights differ.
void ExpectSidesAsTheToolsMakeThem(const std::string& what)
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_SECTOR, 0);
    for (int16_t l = 0; l < NumLineDefs; l++) {
        const LineDef& line = LineDefs[l];
        ASSERT_GE(line.sidedef1, 0) << what << ": linedef " << l;
        if (line.sidedef2 < 0) {
            EXPECT_NE(line.flags & 1, 0) << what << ": linedef " << l;
            EXPECT_NE(FieldName(SideDefs[line.sidedef1].tex3), "-") << what << ": linedef " << l;
            continue;
        }
        EXPECT_NE(SectorOf(line.sidedef1), SectorOf(line.sidedef2)) << what << ": linedef " << l;
        EXPECT_EQ(line.flags & 5, 4) << what << ": linedef " << l;
        for (int16_t sd : {line.sidedef1, line.sidedef2}) {
            const int16_t other = sd == line.sidedef1 ? line.sidedef2 : line.sidedef1;
            const Sector& own = Sectors[SectorOf(sd)];
            const Sector& across = Sectors[SectorOf(other)];
            EXPECT_EQ(FieldName(SideDefs[sd].tex3), "-") << what << ": sidedef " << sd;
            EXPECT_EQ(FieldName(SideDefs[sd].tex1) != "-", across.ceilh < own.ceilh) << what << ": sidedef " << sd;
            EXPECT_EQ(FieldName(SideDefs[sd].tex2) != "-", across.floorh > own.floorh) << what << ": sidedef " << sd;
        }
    }
}

// The problems an independent look at the level finds: a sector whose sides
// do not close (at some vertex as many of its sides must arrive as leave), and
// a side whose point just in front of it does not lie inside its own sector
// (by the parity of the sector's boundary crossings on a ray from it).
int32_t SectorShapeProblems()
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_VERTEX, 0);
    auto sector = [](int16_t sd) { return sd >= 0 ? SideDefs[sd].sector : static_cast<int16_t>(-1); };
    std::map<std::pair<int16_t, int16_t>, int32_t> balance;
    for (int16_t l = 0; l < NumLineDefs; l++) {
        const LineDef& line = LineDefs[l];
        const int16_t front = sector(line.sidedef1), back = sector(line.sidedef2);
        if (front == back)
            continue;
        for (auto [s, from, to] : {std::tuple{front, line.start, line.end}, std::tuple{back, line.end, line.start}})
            if (s >= 0) {
                balance[{s, from}]++;
                balance[{s, to}]--;
            }
    }
    int32_t problems = static_cast<int32_t>(
        std::count_if(balance.begin(), balance.end(), [](const auto& entry) { return entry.second != 0; }));
    for (int16_t l = 0; l < NumLineDefs; l++) {
        const LineDef& line = LineDefs[l];
        const Vertex a = Vertexes[line.start], b = Vertexes[line.end];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        for (int side : {1, -1}) {
            const int16_t s = sector(side == 1 ? line.sidedef1 : line.sidedef2);
            if (s < 0 || sector(line.sidedef1) == sector(line.sidedef2))
                continue;
            const double px = (a.x + b.x) / 2.0 + side * 0.05 * (b.y - a.y) / len;
            const double py = (a.y + b.y) / 2.0 - side * 0.05 * (b.x - a.x) / len;
            int32_t crossings = 0;
            for (int16_t m = 0; m < NumLineDefs; m++) {
                const LineDef& other = LineDefs[m];
                const Vertex c = Vertexes[other.start], d = Vertexes[other.end];
                if ((sector(other.sidedef1) == s) != (sector(other.sidedef2) == s) && (c.y > py) != (d.y > py) &&
                    c.x + (py - c.y) * (d.x - c.x) / (d.y - c.y) > px)
                    crossings++;
            }
            problems += crossings % 2 == 0;
        }
    }
    return problems;
}

TEST_F(Drawing, EachKindOfDrawingMakesClosedSectorsAndNoDuplicateOrEmptyLineDef)
{
    for (const DrawCase& c : Cases) {
        c.build();
        const LevelCopy before = CopyLevel();
        ASSERT_TRUE(DrawLineDefs(c.points.data(), static_cast<int16_t>(c.points.size()), c.closed)) << c.name;
        EXPECT_EQ(Notices, std::vector<std::string>{}) << c.name;
        EXPECT_EQ(NumSectors, c.sectors) << c.name << "\n" << Describe(CopyLevel());
        EXPECT_EQ(NumLineDefs, c.linedefs) << c.name << "\n" << Describe(CopyLevel());
        EXPECT_EQ(MadeMapChanges, 1) << c.name;
        ExpectChecksPass(c.name);
        EXPECT_EQ(SectorShapeProblems(), 0) << c.name;
        ExpectSidesAsTheToolsMakeThem(c.name);
        // The old sectors keep their numbers and properties.
        ObjectsNeeded(OBJTYPE_SECTOR, 0);
        for (size_t s = 0; s < before.sectors.size(); s++)
            EXPECT_TRUE(SameProperties(Sectors[s], before.sectors[s])) << c.name << ": sector " << s;
    }
}

// The room takes the Preferences' values and one-sided walls facing in; the
// sector inside a sector copies it, its walls facing out towards it.
TEST_F(Drawing, ANewRoomTakesThePreferencesAndAnInnerSectorCopiesTheOuterOne)
{
    const char* savedfloor = DefaultFloorTexture;
    const int16_t savedheight = DefaultCeilingHeight;
    DefaultFloorTexture = "FLAT5_4";
    DefaultCeilingHeight = 200;
    Cases[1].build();
    const DrawnPoint room[] = {{256, 0}, {384, 0}, {384, 128}, {256, 128}};  // counter-clockwise
    ASSERT_TRUE(DrawLineDefs(room, 4, 1));
    DefaultFloorTexture = savedfloor;
    DefaultCeilingHeight = savedheight;
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_VERTEX, OBJTYPE_SECTOR, 0);
    EXPECT_EQ(FieldName(Sectors[1].floort), "FLAT5_4");
    EXPECT_EQ(Sectors[1].ceilh, 200);
    for (int16_t l = 4; l < 8; l++) {
        const LineDef& line = LineDefs[l];
        EXPECT_EQ(line.sidedef2, -1) << l;
        EXPECT_EQ(SectorOf(line.sidedef1), 1) << l;
        // Facing in: the room's centre lies on the right of the linedef.
        const Vertex a = Vertexes[line.start], b = Vertexes[line.end];
        EXPECT_LT((b.x - a.x) * (64 - a.y) - (b.y - a.y) * (320 - a.x), 0) << l;
    }

    Cases[2].build();
    ObjectsNeeded(OBJTYPE_SECTOR, 0);
    Sectors[0].light = 144;
    Sectors[0].tag = 7;
    ASSERT_TRUE(DrawLineDefs(Cases[2].points.data(), 4, 1));
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, OBJTYPE_SECTOR, 0);
    EXPECT_TRUE(SameProperties(Sectors[1], Sectors[0]));
    for (int16_t l = 4; l < 8; l++) {
        EXPECT_EQ(SectorOf(LineDefs[l].sidedef1), 0) << l << ": the first side faces the outer sector";
        EXPECT_EQ(SectorOf(LineDefs[l].sidedef2), 1) << l;
    }
}

// A room drawn against an existing one, on higher ground: the wall between
// becomes two-sided with the lower texture on the old room's side.
TEST_F(Drawing, ARoomAgainstAnOldWallMakesItTwoSidedWithTexturesWhereHeightsDiffer)
{
    const int16_t savedfloor = DefaultFloorHeight;
    DefaultFloorHeight = 24;
    SquareRoomWithStart();
    const DrawnPoint room[] = {{128, 32}, {256, 32}, {256, 96}, {128, 96}};
    const bool made = DrawLineDefs(room, 4, 1);
    DefaultFloorHeight = savedfloor;
    ASSERT_TRUE(made);
    EXPECT_EQ(NumSectors, 2);
    ExpectChecksPass("a room against a wall");
    ExpectSidesAsTheToolsMakeThem("a room against a wall");
    int16_t twosided = 0;
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
    for (int16_t l = 0; l < NumLineDefs; l++)
        if (LineDefs[l].sidedef2 >= 0) {
            twosided++;
            const int16_t low = SectorOf(LineDefs[l].sidedef1) == 0 ? LineDefs[l].sidedef1 : LineDefs[l].sidedef2;
            EXPECT_EQ(FieldName(SideDefs[low].tex2), FieldName(DefaultLowerTexture));
        }
    EXPECT_EQ(twosided, 1) << "the piece of the old wall between (128, 32) and (128, 96)";
}

// A pillar inside the half of a room that a path cuts off goes with that half.
TEST_F(Drawing, APillarInTheCutOffPartFacesThatPart)
{
    ClearLevel();
    const int16_t s = AddSector();
    AddRoom(0, 0, 256, 256, s);
    // A pillar: walls facing out into the room, counter-clockwise.
    const int16_t a = AddVertex(160, 96), b = AddVertex(224, 96), c = AddVertex(224, 160), d = AddVertex(160, 160);
    for (auto [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, d}, std::pair{d, a}})
        AddLineDef(from, to, AddSideDef(s), -1);
    AddThing(16, 16, 1);
    const DrawnPoint cut[] = {{128, 0}, {128, 256}};
    ASSERT_TRUE(DrawLineDefs(cut, 2, 0));
    ASSERT_EQ(NumSectors, 2);
    ExpectChecksPass("a pillar in the cut-off part");
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SIDEDEF, 0);
    const int16_t east = SectorOf(LineDefs[4].sidedef1);
    for (int16_t l = 5; l < 8; l++)
        EXPECT_EQ(SectorOf(LineDefs[l].sidedef1), east) << l;
}

// Drawn pieces that run along existing linedefs use them; points on one spot,
// or a drawing of too few points, make nothing.
TEST_F(Drawing, PiecesOnExistingLineDefsUseThem)
{
    SquareRoomWithStart();
    // Along the bottom wall, then up through the room and back to the start.
    const DrawnPoint path[] = {{0, 0}, {128, 0}, {64, 64}};
    ASSERT_TRUE(DrawLineDefs(path, 3, 1));
    EXPECT_EQ(NumLineDefs, 6) << Describe(CopyLevel());
    EXPECT_EQ(NumSectors, 2);
    ExpectChecksPass("along an existing wall");
}

// A room beside a sliver: two walls leave vertex 4 at (256, 0) a tenth of a
// unit apart (towards (1256, 0) and (1256, 1)).
void SquareRoomAndSliver()
{
    SquareRoomWithStart();
    const int16_t s = AddSector();
    const int16_t j = AddVertex(256, 0), p = AddVertex(1256, 0), q = AddVertex(1256, 1);
    AddLineDef(j, q, AddSideDef(s), -1);
    AddLineDef(q, p, AddSideDef(s), -1);
    AddLineDef(p, j, AddSideDef(s), -1);
}

TEST_F(Drawing, RefusalsChangeNothing)
{
    struct Refusal {
        const char* name;
        void (*build)();
        int16_t extravertexes, extrasides;  // unused ones added first
        std::vector<DrawnPoint> points;
        bool closed;
        const char* notice;
    };
    const char* noroom = "There is no room for more objects of this kind | (a level holds at most 32767 of each)";
    const Refusal cases[] = {
        {"a point beyond the map", SquareRoomWithStart, 0, 0, {{256, 0}, {40000, 0}, {256, 128}}, true,
         "The object would leave the map's coordinate range"},
        {"one vertex too many", SquareRoomWithStart, static_cast<int16_t>(32767 - 4 - 3), 0,
         {{256, 0}, {384, 0}, {384, 128}, {256, 128}}, true, noroom},
        // Splitting the room: two walls split (a sidedef each), the new linedef's two.
        {"one sidedef too many", SquareRoomWithStart, 0, static_cast<int16_t>(32767 - 4 - 3), {{64, 0}, {64, 128}},
         false, noroom},
        {"no sidedef left for a split wall", SquareRoomWithStart, 0, static_cast<int16_t>(32767 - 4),
         {{64, 0}, {64, 128}}, false, noroom},
        // Across the sliver 100 units from its point: the crossing of the lower
        // wall lies on the upper one too, and both would run from there to the
        // same vertex.
        {"across walls a tenth of a unit apart", SquareRoomAndSliver, 0, 0, {{356, -50}, {356, 50}}, false,
         "The drawing runs too close to where linedefs meet | (draw it a unit or two away)"},
    };
    for (const Refusal& c : cases) {
        c.build();
        for (int16_t n = 0; n < c.extravertexes; n++)
            AddVertex(0, 0);
        for (int16_t n = 0; n < c.extrasides; n++)
            AddSideDef(0);
        const LevelCopy before = CopyLevel();
        Notices.clear();
        EXPECT_FALSE(DrawLineDefs(c.points.data(), static_cast<int16_t>(c.points.size()), c.closed)) << c.name;
        EXPECT_EQ(Notices, std::vector<std::string>{c.notice}) << c.name;
        EXPECT_TRUE(CopyLevel() == before) << c.name << ": nothing changed";
    }
    // Across the sliver where its walls are most of a unit apart it is cut.
    SquareRoomAndSliver();
    const DrawnPoint across[] = {{1156, -50}, {1156, 50}};
    EXPECT_TRUE(DrawLineDefs(across, 2, 0));
    EXPECT_EQ(NumSectors, 3);
    // Three vertices fit exactly.
    SquareRoomWithStart();
    for (int16_t n = 0; n < 32767 - 4 - 3; n++)
        AddVertex(0, 0);
    const DrawnPoint triangle[] = {{256, 0}, {384, 0}, {384, 128}};
    EXPECT_TRUE(DrawLineDefs(triangle, 3, 1));
    EXPECT_EQ(NumVertexes, 32767);
    // Four sidedefs fit exactly.
    SquareRoomWithStart();
    for (int16_t n = 0; n < 32767 - 4 - 4; n++)
        AddSideDef(0);
    const DrawnPoint split[] = {{64, 0}, {64, 128}};
    EXPECT_TRUE(DrawLineDefs(split, 2, 0));
    EXPECT_EQ(NumSideDefs, 32767);
}

// ---------------------------------------------------------------------------
// The tool in the editor loop.

class DrawingSession : public Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        dir = MakeScratchDir();
        ASSERT_TRUE(GetCurrentDir(cwd, sizeof cwd));
        ASSERT_TRUE(ChangeDir(dir.c_str()));
        UseScriptedMouse();
    }
    void TearDown() override
    {
        ForgetSelection(&st.Selected);
        ForgetUndoHistory();
        Drawing::TearDown();
        CloseWadFiles();
        ChangeDir(cwd);
    }
    // The level built in code, written as MAP01 of a patch WAD and loaded from
    // there over freedoom2, then the editor started on it at scale 1 around (x, y).
    void Open(void (*build)(), int16_t x, int16_t y)
    {
        build();
        WriteWad(dir + "/FIXTURE.WAD", TestWad{"PWAD", EntriesOfLevel(1)});
        ClearLevel();
        Load("FIXTURE.WAD");
        StartEditor(&st, 1);
        Scale = 1.0f;
        OrigX = x;
        OrigY = y;
        st.RedrawMap = 1;
        MouseAt(x, y, 0);
    }
    void Load(const std::string& patch)
    {
        OpenMainWad(FreedoomPath);
        MainWad = FreedoomPath;
        OpenPatchWad((dir + "/" + patch).c_str());
        ReadLevelData(1);
    }
    void MouseAt(int32_t x, int32_t y, int16_t buttons)
    {
        ScriptMouse(MapToScreenX(static_cast<int16_t>(x)), MapToScreenY(static_cast<int16_t>(y)), buttons);
        EditorPass(&st);
    }
    void Click(DrawnPoint p, int16_t button = 1)
    {
        MouseAt(p.x, p.y, button);
        MouseAt(p.x, p.y, 0);
    }
    void Press(uint16_t key)
    {
        ScriptKey(key);
        EditorPass(&st);
    }
    // F6, a click on each point, then a click on the first one to close the
    // shape or the right button on the last one to end the path.
    void Draw(const std::vector<DrawnPoint>& points, bool closed)
    {
        Press(KEY_F6);
        for (const DrawnPoint& p : points)
            Click(p);
        if (closed)
            Click(points.front());
        else
            Click(points.back(), 2);
    }
    EditorState st{};
    std::string dir;
    char cwd[4096] = "";
};

// Each kind of drawing made with the mouse, saved with F2, loaded again from
// the saved file, checked, and walked through by dsda-doom.
TEST_F(DrawingSession, EachKindOfDrawingIsSavedLoadedAgainAndPlayedByDsdaDoom)
{
    constexpr int32_t tics = 140;
    WriteFileBytes(dir + "/WALK.LMP", WalkDemo(1, tics));
    for (const DrawCase& c : Cases) {
        Open(c.build, 128, 64);
        const int16_t before = NumLineDefs;
        Draw(c.points, c.closed);
        EXPECT_EQ(st.Drawing, 0) << c.name;
        EXPECT_EQ(NumSectors, c.sectors) << c.name;
        ASSERT_EQ(NumLineDefs, c.linedefs) << c.name << " (" << before << " before)";
        const LevelCopy drawn = CopyLevel();
        Expert = 1;  // no question about the missing starts of players 2 to 4
        ScriptKey(KEY_F2);
        for (char ch : std::string("DRAWN.WAD"))
            ScriptKey(static_cast<uint8_t>(ch));
        ScriptKey(KEY_ENTER);
        EditorPass(&st);
        Expert = 0;
        ASSERT_EQ(MadeChanges, 0) << c.name << ": saved";
        ForgetUndoHistory();
        ForgetLevelData();
        CloseWadFiles();
        Load("DRAWN.WAD");
        const LevelCopy loaded = CopyLevel();
        EXPECT_EQ(loaded.linedefs.size(), drawn.linedefs.size()) << c.name;
        EXPECT_EQ(loaded.sidedefs.size(), drawn.sidedefs.size()) << c.name;
        EXPECT_EQ(loaded.sectors.size(), drawn.sectors.size()) << c.name;
        ExpectChecksPass(std::string(c.name) + ", loaded again");
        ForgetLevelData();
        CloseWadFiles();
        KroRun dsda = PlayDemo("/usr/games/dsda-doom", "-fastdemo", dir, dir + "/DRAWN.WAD", dir + "/WALK.LMP");
        EXPECT_EQ(dsda.exitCode, 0) << c.name << "\n" << dsda.output;
        EXPECT_NE(dsda.output.find("Timed " + std::to_string(tics) + " gametics"), std::string::npos)
            << c.name << "\n" << dsda.output;
        ExpectNoTrouble(dsda.output);
    }
}

// A click adds the point of a vertex within the pick distance, else of the
// linedef under the pointer, else of the grid when it is on, else the pointer's.
TEST_F(DrawingSession, APointGoesOntoAVertexALineDefTheGridOrThePointer)
{
    struct Case {
        const char* name;
        int32_t x, y;
        int16_t grid;
        DrawnPoint expected;
    };
    const Case cases[] = {
        {"near a vertex", 2, 125, 16, {0, 128}},
        {"on a linedef", 61, 1, 16, {61, 0}},
        {"on the grid", 51, 45, 16, {48, 48}},
        {"at the pointer", 51, 45, 0, {51, 45}},
    };
    Open(SquareRoomWithStart, 64, 64);
    for (const Case& c : cases) {
        st.GridScale = c.grid;
        MouseAt(c.x, c.y, 0);
        const DrawnPoint p = DrawingPointAtPointer(&st);
        EXPECT_EQ(p.x, c.expected.x) << c.name;
        EXPECT_EQ(p.y, c.expected.y) << c.name;
    }
}

// Esc after three points, and Backspace down to no point then Enter, leave the
// level as it was to the byte; so does Ctrl+Z after a drawing.
TEST_F(DrawingSession, EscBackspaceAndUndoLeaveTheLevelUnchanged)
{
    Open(SquareRoomWithStart, 64, 64);
    const LevelCopy before = CopyLevel();
    const std::vector<DrawnPoint> path = {{64, 0}, {64, 64}, {100, 100}};
    Press(KEY_F6);
    for (const DrawnPoint& p : path)
        Click(p);
    EXPECT_EQ(st.DrawCount, 3);
    Press(KEY_ESC);
    EXPECT_EQ(st.Drawing, 0);
    EXPECT_EQ(st.Quit, 0) << "Esc ends the drawing, not the editor";
    EXPECT_TRUE(CopyLevel() == before) << "after Esc";

    Press(KEY_F6);
    for (const DrawnPoint& p : path)
        Click(p);
    for (size_t n = 0; n < path.size(); n++)
        Press(KEY_BACKSPACE);
    EXPECT_EQ(st.DrawCount, 0);
    Press(KEY_ENTER);
    EXPECT_EQ(st.Drawing, 0);
    EXPECT_TRUE(CopyLevel() == before) << "after Backspace";

    Draw({{64, 0}, {64, 128}}, false);
    EXPECT_EQ(NumSectors, 2);
    Press(KEY_CTRL_Z);
    EXPECT_TRUE(CopyLevel() == before) << "after Ctrl+Z";
    Press(KEY_CTRL_Y);
    EXPECT_EQ(NumSectors, 2) << "Ctrl+Y makes it again";
}

// Backspace takes the last point back: the drawing goes on from the one before;
// Ins adds a point as a click does.
TEST_F(DrawingSession, BackspaceTakesTheLastPointBack)
{
    Open(SquareRoomWithStart, 128, 64);
    Press(KEY_F6);
    for (DrawnPoint p : {DrawnPoint{256, 0}, DrawnPoint{256, 128}, DrawnPoint{320, 200}})
        Click(p);
    Press(KEY_BACKSPACE);
    Click({384, 128});
    MouseAt(384, 0, 0);
    Press(KEY_INS);  // as a click
    Click({256, 0});
    const LevelCopy clicked = CopyLevel();
    SquareRoomWithStart();
    ASSERT_TRUE(DrawLineDefs(Cases[1].points.data(), 4, 1));
    const LevelCopy direct = CopyLevel();
    EXPECT_EQ(Describe(clicked), Describe(direct));
}

// While drawing the view keys act and the others beep; the band runs from the
// last point to the pointer, its length and angle in the status bar.
TEST_F(DrawingSession, TheViewKeysActTheOthersBeepAndTheBandShowsItsLengthAndAngle)
{
    Open(SquareRoomWithStart, 64, 64);
    Press(KEY_F6);
    Click({0, 64});
    MouseAt(100, 164, 0);
    EXPECT_TRUE(ScreenShowsText("141 units at 45\xF8", BLACK, LIGHTGRAY));
    EXPECT_EQ(GetPixel(MapToScreenX(50), MapToScreenY(114)), YELLOW) << "the band";
    MouseAt(0, 164, 0);
    EXPECT_TRUE(ScreenShowsText("100 units at 90\xF8", BLACK, LIGHTGRAY));
    EXPECT_EQ(GetPixel(MapToScreenX(50), MapToScreenY(114)), BLACK) << "the old band is gone";

    ClearRecordedTones();
    const float scale = Scale;
    Press('+');
    EXPECT_GT(Scale, scale) << "zoom";
    Press('G');
    Press(KEY_PGUP);
    EXPECT_EQ(BeepCount(), 0);
    for (uint16_t key : {uint16_t{'Q'}, uint16_t{'T'}, uint16_t{KEY_DEL}, uint16_t{KEY_F9}, uint16_t{KEY_ALT_E}}) {
        if (key == KEY_ALT_E)
            ScriptShiftState(SHIFT_ALT);
        Press(key);
        ScriptShiftState(0);
    }
    EXPECT_EQ(BeepCount(), 5);
    EXPECT_EQ(st.Drawing, 1);
    EXPECT_EQ(st.Quit, 0);
    EXPECT_EQ(st.EditMode, OBJTYPE_THING);
    EXPECT_EQ(st.DrawCount, 1);
}

// A click within the pick distance of the first point closes the shape, with
// the grid off and nothing else there; one near an earlier point goes onto it.
TEST_F(DrawingSession, AClickNearTheFirstPointClosesTheShape)
{
    Open(SquareRoomWithStart, 128, 64);
    Press(KEY_F6);
    for (DrawnPoint p : {DrawnPoint{256, 0}, DrawnPoint{256, 128}, DrawnPoint{384, 128}})
        Click(p);
    MouseAt(253, 127, 0);
    const DrawnPoint p = DrawingPointAtPointer(&st);
    EXPECT_EQ(p.x, 256);
    EXPECT_EQ(p.y, 128);
    Click({384, 0});
    Click({259, -3});
    EXPECT_EQ(st.Drawing, 0);
    EXPECT_EQ(NumSectors, 2);
    EXPECT_EQ(NumLineDefs, 8);
}

// A point beyond the map's edge is refused with a beep and a message.
TEST_F(DrawingSession, APointBeyondTheMapIsRefused)
{
    Open(SquareRoomWithStart, 32760, 0);
    const LevelCopy before = CopyLevel();
    Press(KEY_F6);
    Click({32700, 0});
    ClearRecordedTones();
    ScriptMouse(MapToScreenX(32760) + 40, MapToScreenY(0), 1);
    ScriptKey(' ');  // the message's key
    EditorPass(&st);
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_EQ(st.DrawCount, 1);
    Press(KEY_ESC);
    EXPECT_TRUE(CopyLevel() == before);
}

// ---------------------------------------------------------------------------
// On a real level.

// How many reports the sector check makes, each answered "N".
int32_t SectorCheckReports()
{
    constexpr int32_t answers = 2000;
    for (int32_t i = 0; i < answers; i++)
        ScriptKey('N');
    CheckSectors();
    const int32_t asked = answers - ScriptEventsLeft();
    ClearScript();
    return asked;
}

// Whether a vertex lies within 4 units of the row (or the column) at c,
// between lo and hi along it.
bool VertexNear(bool row, int32_t c, double lo, double hi)
{
    for (int16_t v = 0; v < NumVertexes; v++) {
        const int32_t across = row ? Vertexes[v].y : Vertexes[v].x, along = row ? Vertexes[v].x : Vertexes[v].y;
        if (std::abs(across - c) < 4 && along >= lo - 8 && along <= hi + 8)
            return true;
    }
    return false;
}

bool VertexNearRow(int32_t y, double x0, double x1)
{
    return VertexNear(true, y, x0, x1);
}

// A rectangle of about 1600 by 1200 around the level's centre, each side clear
// of vertices as the paths are, drawn clockwise.
std::vector<DrawnPoint> ClearRectangle()
{
    int32_t x0 = (MapMinX + MapMaxX) / 2 - 800, x1 = x0 + 1600;
    int32_t y0 = (MapMinY + MapMaxY) / 2 - 600, y1 = y0 + 1200;
    for (bool moved = true; moved;) {
        moved = false;
        for (auto [c, row, lo, hi, step] : {std::tuple{&y0, true, &x0, &x1, -1}, std::tuple{&y1, true, &x0, &x1, 1},
                                            std::tuple{&x0, false, &y0, &y1, -1}, std::tuple{&x1, false, &y0, &y1, 1}})
            while (VertexNear(row, *c, *lo, *hi)) {
                *c += step;
                moved = true;
            }
    }
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

// A row of the level that crosses more than `count` + 1 linedefs, with no
// vertex near it, from between its first two crossings to between the
// crossings after the count: the two points of a path that crosses exactly
// `count` linedefs.
bool PathAcross(int32_t count, DrawnPoint path[2])
{
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_VERTEX, 0);
    for (int32_t y = MapMinY + 1; y < MapMaxY; y++) {
        std::vector<double> xs;
        for (int16_t l = 0; l < NumLineDefs; l++) {
            const Vertex a = Vertexes[LineDefs[l].start], b = Vertexes[LineDefs[l].end];
            if ((a.y < y) != (b.y < y))
                xs.push_back(a.x + static_cast<double>(y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        if (xs.size() <= static_cast<size_t>(count) + 1 || xs[1] - xs[0] < 8 || xs[count + 1] - xs[count] < 8 ||
            VertexNearRow(y, xs[0], xs[count + 1]))
            continue;
        path[0] = {static_cast<int32_t>((xs[0] + xs[1]) / 2), y};
        path[1] = {static_cast<int32_t>((xs[count] + xs[count + 1]) / 2), y};
        return true;
    }
    return false;
}

// Paths across MAP12 that cross 10 to 100 linedefs split each of them, and a
// rectangle around the level's middle cuts every sector it meets; the
// sector check reports nothing it did not report before.
TEST_F(Drawing, DrawingsAcrossMap12LeaveItsSectorsAsClosedAsTheyWere)
{
    OpenMainWad(FreedoomPath);
    ReadLevelData(12);
    const int32_t reports = SectorCheckReports();
    for (int32_t count : {10, 37, 64, 100}) {
        ForgetLevelData();
        ReadLevelData(12);
        DrawnPoint path[2];
        ASSERT_TRUE(PathAcross(count, path)) << count;
        const int16_t lines = NumLineDefs;
        ASSERT_TRUE(DrawLineDefs(path, 2, 0)) << count;
        EXPECT_EQ(NumLineDefs, lines + 2 * count + 1) << count << ": each crossed linedef split, one more piece";
        EXPECT_EQ(SectorCheckReports(), reports) << count;
        EXPECT_EQ(LevelProblem(), "") << count;
        SelPtr duplicates = DuplicateLineDefs();
        EXPECT_EQ(duplicates, nullptr) << count;
        ForgetSelection(&duplicates);
    }
    // The rectangle goes over the last path too.
    const std::vector<DrawnPoint> shape = ClearRectangle();
    const int16_t sectors = NumSectors;
    ASSERT_TRUE(DrawLineDefs(shape.data(), 4, 1));
    EXPECT_GT(NumSectors, sectors + 10);
    EXPECT_EQ(SectorCheckReports(), reports);
    EXPECT_EQ(LevelProblem(), "");
    ForgetLevelData();
    CloseWadFiles();
}

// Random drawings of two to six points on the grid of 8 on freedoom2 levels,
// open and closed, many crossing themselves: every one leaves each sector
// closed and each side inside its sector, or is refused with nothing changed.
TEST_F(Drawing, RandomDrawingsOnFreedoomLevelsKeepEverySectorWhole)
{
    OpenMainWad(FreedoomPath);
    std::mt19937 random(23);
    int32_t made = 0;
    for (int16_t map : {1, 7, 30, 31}) {
        ReadLevelData(map);
        const int32_t problems = SectorShapeProblems();
        for (int32_t round = 0; round < 25; round++) {
            const LevelCopy before = CopyLevel();
            std::vector<DrawnPoint> points(2 + random() % 5);
            const int32_t cx = MapMinX + static_cast<int32_t>(random() % (MapMaxX - MapMinX));
            const int32_t cy = MapMinY + static_cast<int32_t>(random() % (MapMaxY - MapMinY));
            for (DrawnPoint& p : points)
                p = {(cx + static_cast<int32_t>(random() % 1024) - 512) & ~7,
                     (cy + static_cast<int32_t>(random() % 1024) - 512) & ~7};
            const bool closed = points.size() >= 3 && random() % 2 == 0;
            Notices.clear();
            const std::string what = "MAP" + std::to_string(map) + " drawing " + std::to_string(round);
            if (!DrawLineDefs(points.data(), static_cast<int16_t>(points.size()), closed)) {
                EXPECT_EQ(Notices, std::vector<std::string>{"The drawing runs too close to where linedefs meet | "
                                                            "(draw it a unit or two away)"})
                    << what;
                EXPECT_TRUE(CopyLevel() == before) << what;
                continue;
            }
            made++;
            EXPECT_EQ(SectorShapeProblems(), problems) << what;
            EXPECT_EQ(LevelProblem(), "") << what;
            SelPtr duplicates = DuplicateLineDefs();
            EXPECT_EQ(duplicates, nullptr) << what;
            ForgetSelection(&duplicates);
            ForgetLevelData();
            ReadLevelData(map);
        }
        ForgetLevelData();
    }
    EXPECT_GT(made, 90) << "most drawings are made";
    CloseWadFiles();
}

}  // namespace
