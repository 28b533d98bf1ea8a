// Topology operations on small levels built in code: the free tag, flipping,
// joining linedefs at a vertex, merging vertices, the clean-up after a move with
// its questions, splitting linedefs and sectors (and where the boundary walk must
// give up), merging sectors and deleting linedefs between sectors. Every result
// is checked to leave a level whose references all hold. Also the limits every
// adding or moving edit respects: the count of each array and the coordinate range.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editor_screen.h"
#include "kro.h"
#include "level_builder.h"
#include "levels.h"
#include "objects.h"
#include "platform/input.h"
#include "swapmem.h"

namespace {

using Segment = std::pair<std::pair<int16_t, int16_t>, std::pair<int16_t, int16_t>>;

class Topology : public EditorScreen {
protected:
    void TearDown() override
    {
        EXPECT_EQ(ReloadProblem(), "");
        EditorScreen::TearDown();
    }
    // Each linedef as the positions of its start and end.
    static std::multiset<Segment> Segments()
    {
        std::multiset<Segment> segments;
        for (int16_t n = 0; n < NumLineDefs; n++) {
            const Vertex s = Vertexes[LineDefs[n].start];
            const Vertex e = Vertexes[LineDefs[n].end];
            segments.insert({{s.x, s.y}, {e.x, e.y}});
        }
        return segments;
    }
    static int16_t SectorOfSide(int16_t sd) { return sd < 0 ? -1 : SideDefs[sd].sector; }
};

Segment Seg(int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    return {{x0, y0}, {x1, y1}};
}

std::string Texture(const char* field)
{
    return std::string(field, strnlen(field, 8));
}

TEST_F(Topology, FreeTagSkipsTheTagsOfLineDefsAndSectors)
{
    EXPECT_EQ(FindFreeTag(), 1);
    BuildSquareRoom();
    EXPECT_EQ(FindFreeTag(), 1);
    LineDefs[0].tag = 1;
    LineDefs[2].tag = 2;
    Sectors[0].tag = 3;
    EXPECT_EQ(FindFreeTag(), 4);
    Sectors[0].tag = 5;
    EXPECT_EQ(FindFreeTag(), 3);
    Sectors[0].tag = -3;  // negative tags leave every positive one free
    LineDefs[1].tag = 32767;
    EXPECT_EQ(FindFreeTag(), 3);
}

TEST_F(Topology, NoFreeTagIsLeftWhenEveryTagUpTo32767IsUsed)
{
    // Sectors tagged 1 to 32766 and a linedef tagged 32767: the count must not
    // wrap to -32768.
    BuildSquareRoom();
    for (int32_t tag = 1; tag <= 32766; tag++)
        AddSector(0, 128, static_cast<int16_t>(tag));
    LineDefs[0].tag = 32767;
    EXPECT_EQ(FindFreeTag(), -1);
    LineDefs[0].tag = 0;
    EXPECT_EQ(FindFreeTag(), 32767);
}

TEST_F(Topology, FlippingSwapsTheSidesAndOnRequestTheEnds)
{
    BuildTwoRooms();
    SelPtr list = SelectionOf({2});
    FlipLineDefs(list, 0);
    EXPECT_EQ(LineDefs[2].sidedef1, 3);
    EXPECT_EQ(LineDefs[2].sidedef2, 2);
    EXPECT_EQ(LineDefs[2].start, 2);
    FlipLineDefs(list, 1);
    EXPECT_EQ(LineDefs[2].sidedef1, 2);
    EXPECT_EQ(LineDefs[2].start, 3);
    EXPECT_EQ(LineDefs[2].end, 2);
    EXPECT_EQ(MadeMapChanges, 1);
    ForgetSelection(&list);
}

TEST_F(Topology, JoiningAtCornersFollowsTheRenumberedVertexes)
{
    BuildSquareRoom();
    SelPtr list = SelectionOf({1, 3});
    DeleteVerticesJoinLineDefs(list);
    ForgetSelection(&list);
    EXPECT_EQ(NumVertexes, 2);
    EXPECT_EQ(NumLineDefs, 2);
    EXPECT_EQ(NumSideDefs, 2);
    EXPECT_EQ(Segments(), (std::multiset<Segment>{Seg(0, 0, 128, 128), Seg(128, 128, 0, 0)}));
    EXPECT_EQ(BeepCount(), 0);
}

TEST_F(Topology, JoiningRefusesAVertexOfTwoStartsAndGoesOn)
{
    BuildTwoRooms();  // linedefs 2 and 4 both start at vertex 2
    Expert = 0;
    ScriptKey(' ');
    SelPtr list = SelectionOf({2, 1});
    DeleteVerticesJoinLineDefs(list);
    ForgetSelection(&list);
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_EQ(NumVertexes, 5);
    EXPECT_EQ(NumLineDefs, 6);
    EXPECT_EQ(Segments().count(Seg(0, 0, 128, 128)), 1u);  // joined at vertex 1
}

TEST_F(Topology, JoiningRefusesALineDefFromAVertexToItself)
{
    AddVertex(0, 0);
    AddVertex(64, 0);
    AddLineDef(0, 1, -1, -1);
    AddLineDef(1, 0, -1, -1);
    ScriptKey(' ');
    SelPtr list = SelectionOf({1});
    DeleteVerticesJoinLineDefs(list);
    ForgetSelection(&list);
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_EQ(NumLineDefs, 2);
    EXPECT_EQ(NumVertexes, 2);
}

TEST_F(Topology, MergingTheList2_0_5KeepsVertex2)
{
    BuildTwoRooms();
    SelPtr list = SelectionOf({2, 0, 5});
    MergeVertices(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(NumVertexes, 4);
    EXPECT_EQ(NumLineDefs, 7);
    const std::multiset<Segment> expected = {Seg(128, 128, 0, 128), Seg(0, 128, 128, 128), Seg(128, 128, 128, 0),
                                             Seg(128, 0, 128, 128), Seg(128, 128, 256, 128),
                                             Seg(256, 128, 128, 128), Seg(128, 128, 128, 0)};
    EXPECT_EQ(Segments(), expected);
    EXPECT_EQ(MadeMapChanges, 1);
}

TEST_F(Topology, MergingDeletesTheLineDefsBetweenMergedVertexes)
{
    BuildSquareRoom();
    SelPtr list = SelectionOf({0, 1, 0});  // a repeated entry is taken once
    MergeVertices(&list);
    EXPECT_EQ(NumVertexes, 3);
    EXPECT_EQ(NumLineDefs, 3);
    EXPECT_EQ(NumSideDefs, 3);
    EXPECT_EQ(Segments(), (std::multiset<Segment>{Seg(0, 0, 128, 128), Seg(128, 128, 128, 0), Seg(128, 0, 0, 0)}));
}

TEST_F(Topology, MergingOneVertexIsRefused)
{
    BuildSquareRoom();
    ScriptKey(' ');
    SelPtr list = SelectionOf({3});
    MergeVertices(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_EQ(NumVertexes, 4);
}

// Two rooms side by side, each with vertices of its own: the right room's left
// corners (vertices 4 and 5) lie on the left room's right corners (3 and 2).
void BuildTwoLooseRooms()
{
    AddRoom(0, 0, 128, 128, AddSector());
    AddRoom(128, 0, 256, 128, AddSector(8, 120));
}

TEST_F(Topology, CleanUpAsksOncePerPhaseAndMergesTheLines)
{
    for (Bool expert : {0, 1}) {
        ClearLevel();
        BuildTwoLooseRooms();
        Expert = expert;
        if (!expert) {
            ScriptKey('Y');  // merge the vertices
            ScriptKey('Y');  // merge the superimposed linedefs
        }
        SelPtr list = SelectionOf({4, 5});
        EXPECT_EQ(AutoMergeVertices(&list), 1);
        EXPECT_EQ(ScriptEventsLeft(), 0);
        const std::vector<int16_t> numbers = SelectionNumbers(list);
        EXPECT_EQ((std::set<int16_t>(numbers.begin(), numbers.end())), (std::set<int16_t>{2, 3}));
        ForgetSelection(&list);
        EXPECT_EQ(NumVertexes, 6);
        EXPECT_EQ(NumLineDefs, 7);
        const LineDef& shared = LineDefs[2];  // the left room's right wall, from 2 down to 3
        EXPECT_EQ(shared.flags, 4);
        EXPECT_EQ(SectorOfSide(shared.sidedef1), 0);
        EXPECT_EQ(SectorOfSide(shared.sidedef2), 1);
        EXPECT_EQ(NumSideDefs, 8);
        EXPECT_EQ(LevelProblem(), "");
    }
}

TEST_F(Topology, CleanUpDeclinedChangesNothing)
{
    BuildTwoLooseRooms();
    Expert = 0;
    LevelCopy before = CopyLevel();
    ScriptKey('N');
    SelPtr list = SelectionOf({4, 5});
    EXPECT_EQ(AutoMergeVertices(&list), 1);
    EXPECT_EQ(SelectionNumbers(list), (std::vector<int16_t>{4, 5}));
    ForgetSelection(&list);
    EXPECT_TRUE(CopyLevel() == before);
}

TEST_F(Topology, CleanUpSplitsALineDefAVertexLiesNear)
{
    BuildSquareRoom();
    const int16_t v = AddVertex(64, 130);
    SelPtr list = SelectionOf({v});
    EXPECT_EQ(AutoMergeVertices(&list), 1);
    ForgetSelection(&list);
    EXPECT_EQ(NumLineDefs, 5);
    EXPECT_EQ(NumSideDefs, 5);
    EXPECT_EQ(LineDefs[1].end, v);
    EXPECT_EQ(LineDefs[4].start, v);
    EXPECT_EQ(LineDefs[4].end, 2);
    EXPECT_EQ(SectorOfSide(LineDefs[4].sidedef1), 0);
    EXPECT_EQ(Texture(SideDefs[LineDefs[4].sidedef1].tex3), "STARTAN3");
}

// Within 3 units of a corner but past the ends of both its linedefs: splitting
// there would fold each linedef back over itself, so nothing is split or asked.
TEST_F(Topology, CleanUpLeavesALineDefAVertexLiesBeyond)
{
    BuildSquareRoom();
    Expert = 0;
    const int16_t v = AddVertex(130, 130);
    SelPtr list = SelectionOf({v});
    EXPECT_EQ(AutoMergeVertices(&list), 0);
    ForgetSelection(&list);
    EXPECT_EQ(NumLineDefs, 4);
    EXPECT_EQ(ScriptEventsLeft(), 0);
}

TEST_F(Topology, CleanUpWithNothingToDoAsksNothing)
{
    BuildSquareRoom();
    Expert = 0;
    SelPtr list = SelectionOf({0, 1});
    EXPECT_EQ(AutoMergeVertices(&list), 0);
    ForgetSelection(&list);
    EXPECT_EQ(NumLineDefs, 4);
    EXPECT_EQ(MadeChanges, 0);
}

TEST_F(Topology, CleanUpMergesALineLaidThreeTimesIntoOne)
{
    BuildTwoLooseRooms();
    const int16_t extra = AddSideDef(1);
    AddLineDef(5, 4, extra, -1);  // once more over the right room's left wall
    SelPtr list = SelectionOf({4, 5});
    AutoMergeVertices(&list);
    ForgetSelection(&list);
    EXPECT_EQ(NumLineDefs, 7);
    std::multiset<Segment> segments = Segments();
    EXPECT_EQ(segments.count(Seg(128, 128, 128, 0)) + segments.count(Seg(128, 0, 128, 128)), 1u);
}

TEST_F(Topology, SplittingLineDefsAtTheirMiddles)
{
    BuildSquareRoom();
    SelPtr list = SelectionOf({1, 1});
    SplitLineDefs(list);
    ForgetSelection(&list);
    EXPECT_EQ(NumVertexes, 5);
    EXPECT_EQ(NumLineDefs, 5);
    EXPECT_EQ(Vertexes[4].x, 64);
    EXPECT_EQ(Vertexes[4].y, 128);
    EXPECT_EQ(Segments().count(Seg(0, 128, 64, 128)), 1u);
    EXPECT_EQ(Segments().count(Seg(64, 128, 128, 128)), 1u);
    EXPECT_EQ(MadeMapChanges, 1);
}

TEST_F(Topology, LineDefsTooShortToSplitAreRefused)
{
    struct Case {
        int16_t x0, x1;
        bool splits;
    };
    // The split point is the middle rounded down to a multiple of 8: from 1 to 7
    // it would be 0, outside the linedef, and from -2 to -1 it would be -8.
    for (Case c : {Case{0, 8, false}, Case{-8, 0, false}, Case{1, 7, false}, Case{-2, -1, false},
                   Case{0, 16, true}, Case{0, 24, true}, Case{-11, -3, true}}) {
        ClearLevel();
        ClearScript();
        AddVertex(c.x0, 0);
        AddVertex(c.x1, 0);
        AddLineDef(0, 1, AddSideDef(AddSector()), -1);
        if (!c.splits)
            ScriptKey(' ');
        SelPtr list = SelectionOf({0});
        SplitLineDefs(list);
        ForgetSelection(&list);
        EXPECT_EQ(NumLineDefs, c.splits ? 2 : 1) << c.x0 << ".." << c.x1;
        EXPECT_EQ(LevelProblem(), "") << c.x0 << ".." << c.x1;
        EXPECT_EQ(ScriptEventsLeft(), 0);
    }
}

TEST_F(Topology, SplittingASquareBetweenOppositeCorners)
{
    BuildSquareRoom();
    Sectors[0].light = 144;
    SplitSector(0, 2);
    ASSERT_EQ(NumSectors, 2);
    EXPECT_EQ(Sectors[1].light, 144);
    EXPECT_EQ(Sectors[1].ceilh, Sectors[0].ceilh);
    ASSERT_EQ(NumLineDefs, 5);
    const LineDef& line = LineDefs[4];
    EXPECT_EQ(line.start, 0);
    EXPECT_EQ(line.end, 2);
    EXPECT_EQ(line.flags, 4);
    for (int16_t sd : {line.sidedef1, line.sidedef2}) {
        EXPECT_EQ(Texture(SideDefs[sd].tex1), "-");
        EXPECT_EQ(Texture(SideDefs[sd].tex2), "-");
        EXPECT_EQ(Texture(SideDefs[sd].tex3), "-");
    }
    EXPECT_EQ(SectorOfSide(line.sidedef1), 0);
    EXPECT_EQ(SectorOfSide(line.sidedef2), 1);
    // The walk went up the left wall and along the top: those walls changed sector.
    EXPECT_EQ(SectorOfSide(LineDefs[0].sidedef1), 1);
    EXPECT_EQ(SectorOfSide(LineDefs[1].sidedef1), 1);
    EXPECT_EQ(SectorOfSide(LineDefs[2].sidedef1), 0);
    EXPECT_EQ(SectorOfSide(LineDefs[3].sidedef1), 0);
}

TEST_F(Topology, APillarOfTheSplitOffPartMovesToTheNewSector)
{
    AddRoom(0, 0, 256, 256, AddSector());
    // A pillar in the upper left half, its walls facing out into sector 0.
    const int16_t bl = AddVertex(16, 160), tl = AddVertex(16, 192), tr = AddVertex(48, 192), br = AddVertex(48, 160);
    AddLineDef(bl, br, AddSideDef(0), -1);
    AddLineDef(br, tr, AddSideDef(0), -1);
    AddLineDef(tr, tl, AddSideDef(0), -1);
    AddLineDef(tl, bl, AddSideDef(0), -1);
    SplitSector(0, 2);
    for (int16_t l = 4; l < 8; l++)
        EXPECT_EQ(SectorOfSide(LineDefs[l].sidedef1), 1) << "pillar wall " << l;
}

TEST_F(Topology, SplitSectorRefusals)
{
    Expert = 0;
    // Vertices of different rooms: the walk comes back to the first one.
    BuildTwoRooms();
    LevelCopy before = CopyLevel();
    ScriptKey(' ');
    SplitSector(0, 4);
    EXPECT_TRUE(CopyLevel() == before);
    // The same vertex twice would give a linedef of no length.
    ScriptKey(' ');
    SplitSector(3, 3);
    EXPECT_TRUE(CopyLevel() == before);
    // No sector around the middle of the two vertices.
    const int16_t far1 = AddVertex(1000, 1000), far2 = AddVertex(1100, 1100);
    before = CopyLevel();
    ScriptKey(' ');
    SplitSector(far1, far2);
    EXPECT_TRUE(CopyLevel() == before);
    EXPECT_EQ(BeepCount(), 3);
}

// Two vertices that a wall already joins: the new linedef would lie on the wall
// and cut off a sector of no area.
TEST_F(Topology, SplitSectorRefusesVerticesAWallJoins)
{
    Expert = 0;
    BuildSquareRoom();
    const LevelCopy before = CopyLevel();
    for (auto [v1, v2] : {std::pair<int16_t, int16_t>{0, 1}, {1, 0}, {3, 0}}) {
        ScriptKey(' ');
        SplitSector(v1, v2);
        EXPECT_TRUE(CopyLevel() == before) << v1 << " to " << v2;
        EXPECT_EQ(ScriptEventsLeft(), 0);
    }
    EXPECT_EQ(BeepCount(), 3);
}

// One sector of two squares touching at the corner (128, 128), the upper one's
// linedefs numbered first, so that the walk turns into it there.
void BuildFigureEight()
{
    const int16_t s = AddSector();
    const int16_t x = AddVertex(128, 128);
    const int16_t b1 = AddVertex(128, 256), b2 = AddVertex(256, 256), b3 = AddVertex(256, 128);
    AddLineDef(x, b1, AddSideDef(s), -1);
    AddLineDef(b1, b2, AddSideDef(s), -1);
    AddLineDef(b2, b3, AddSideDef(s), -1);
    AddLineDef(b3, x, AddSideDef(s), -1);
    const int16_t a0 = AddVertex(0, 0), a1 = AddVertex(0, 128), a3 = AddVertex(128, 0);
    AddLineDef(a0, a1, AddSideDef(s), -1);
    AddLineDef(a1, x, AddSideDef(s), -1);
    AddLineDef(x, a3, AddSideDef(s), -1);
    AddLineDef(a3, a0, AddSideDef(s), -1);
}

TEST_F(Topology, TheWalkStopsWhereTheBoundaryTouchesItself)
{
    BuildFigureEight();
    LevelCopy before = CopyLevel();
    ScriptKey(' ');
    SplitSector(4, 6);  // from (0, 0) to (128, 0)
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_TRUE(CopyLevel() == before);
}

TEST_F(Topology, TheWalkStopsOnALineDefWithTheSectorOnBothSides)
{
    const int16_t s = AddSector();
    const int16_t bl = AddVertex(0, 0), tl = AddVertex(0, 128), tr = AddVertex(128, 128), br = AddVertex(128, 0);
    const int16_t inside = AddVertex(64, 64);
    AddLineDef(bl, inside, AddSideDef(s), AddSideDef(s));
    AddLineDef(bl, tl, AddSideDef(s), -1);
    AddLineDef(tl, tr, AddSideDef(s), -1);
    AddLineDef(tr, br, AddSideDef(s), -1);
    AddLineDef(br, bl, AddSideDef(s), -1);
    LevelCopy before = CopyLevel();
    ScriptKey(' ');
    SplitSector(bl, tr);
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_TRUE(CopyLevel() == before);
}

TEST_F(Topology, SplittingTwoOppositeWallsAndTheRoom)
{
    BuildSquareRoom();
    SplitLineDefsAndSector(0, 2);
    EXPECT_EQ(NumSectors, 2);
    EXPECT_EQ(NumVertexes, 6);
    EXPECT_EQ(NumLineDefs, 7);
    const LineDef& divider = LineDefs[6];
    EXPECT_EQ(Vertexes[divider.start].x, 0);    // the middle of linedef 0, the newest vertex
    EXPECT_EQ(Vertexes[divider.end].x, 128);    // the middle of linedef 2
    EXPECT_EQ(Vertexes[divider.start].y, 64);
}

TEST_F(Topology, SplittingTwoWallsIsRefusedBeforeAnythingChanges)
{
    Expert = 0;
    struct Case {
        const char* what;
        std::function<void()> build;
        int16_t l1, l2;
    };
    const std::vector<Case> cases = {
        {"two separate rooms", [] { AddRoom(0, 0, 128, 128, AddSector()); AddRoom(200, 0, 328, 128, AddSector()); }, 0, 6},
        {"one wall 8 units long", [] { AddRoom(0, 0, 8, 128, AddSector()); }, 0, 1},
        {"one linedef twice", [] { BuildSquareRoom(); }, 1, 1},
    };
    for (const Case& c : cases) {
        ClearLevel();
        ClearScript();
        c.build();
        LevelCopy before = CopyLevel();
        ScriptKey(' ');
        SplitLineDefsAndSector(c.l1, c.l2);
        EXPECT_TRUE(CopyLevel() == before) << c.what;
        EXPECT_EQ(ScriptEventsLeft(), 0) << c.what;
    }
}

TEST_F(Topology, MergingSectorsKeepsTheFirstUnderItsNewNumber)
{
    BuildTwoRooms();
    AddRoom(400, 0, 528, 128, AddSector());  // sector 2
    SelPtr list = SelectionOf({2, 0, 2});
    MergeSectors(&list);
    EXPECT_EQ(SelectionNumbers(list), (std::vector<int16_t>{1}));
    ForgetSelection(&list);
    EXPECT_EQ(NumSectors, 2);
    EXPECT_EQ(SectorOfSide(LineDefs[0].sidedef1), 1);
    EXPECT_EQ(SectorOfSide(LineDefs[2].sidedef1), 1);
    EXPECT_EQ(SectorOfSide(LineDefs[2].sidedef2), 0);  // sector 1 moved down to 0
}

TEST_F(Topology, DeletingLineDefsJoinsTheSectorsOnTheirSides)
{
    BuildRoomInRoom();
    SelPtr list = SelectionOf({4, 5, 4});
    DeleteLineDefsJoinSectors(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(NumSectors, 1);
    EXPECT_EQ(NumLineDefs, 6);
    for (int16_t l = 0; l < NumLineDefs; l++)
        EXPECT_EQ(SectorOfSide(LineDefs[l].sidedef1), 0);
}

TEST_F(Topology, DeletingALineDefWithOneSectorOnBothSidesRemovesOnlyIt)
{
    BuildTwoRooms();
    SideDefs[3].sector = 0;
    SelPtr list = SelectionOf({2});
    DeleteLineDefsJoinSectors(&list);
    EXPECT_EQ(NumSectors, 2);
    EXPECT_EQ(NumLineDefs, 6);
}

TEST_F(Topology, DeletingOneSidedLineDefsIsRefused)
{
    Expert = 0;
    BuildTwoRooms();
    LevelCopy before = CopyLevel();
    ScriptKey(' ');
    SelPtr list = SelectionOf({2, 0});
    DeleteLineDefsJoinSectors(&list);
    EXPECT_TRUE(CopyLevel() == before);
    EXPECT_EQ(BeepCount(), 1);
    ForgetSelection(&list);
}

TEST_F(Topology, OperationsThatWouldPassTheCountLimitAreRefused)
{
    BuildSquareRoom();
    for (int16_t n = 4; n < 32767; n++)
        AddVertex(static_cast<int16_t>(1000 + n % 100), static_cast<int16_t>(1000 + n / 100));
    LevelCopy before = CopyLevel();
    ScriptKey(' ');
    SelPtr list = SelectionOf({1});
    SplitLineDefs(list);
    ForgetSelection(&list);
    EXPECT_TRUE(CopyLevel() == before);
    EXPECT_EQ(BeepCount(), 1);
}

TEST_F(Topology, MovesThatWouldLeaveTheMapAreRefusedAndMovesWidenTheBounds)
{
    BuildSquareRoom();
    SelPtr list = SelectionOf({0, 1});
    MoveObjectsToCoords(OBJTYPE_LINEDEF, nullptr, 0, 0, 0);
    EXPECT_EQ(MoveObjectsToCoords(OBJTYPE_LINEDEF, list, -500, 300, 0), 1);
    EXPECT_EQ(MapMinX, -500);
    EXPECT_EQ(MapMaxY, 428);
    LevelCopy before = CopyLevel();
    ScriptKey(' ');
    EXPECT_EQ(MoveObjectsToCoords(OBJTYPE_LINEDEF, list, 32700, 300, 0), 0);
    EXPECT_EQ(MoveRefused, 1);
    EXPECT_TRUE(CopyLevel() == before);
    EXPECT_EQ(BeepCount(), 1);
    ForgetSelection(&list);
}

TEST_F(Topology, GridSnappingNearTheEdgeStaysInRange)
{
    AddThing(0, 0);
    SelPtr list = SelectionOf({0});
    MoveObjectsToCoords(OBJTYPE_THING, nullptr, 0, 0, 0);
    EXPECT_EQ(MoveObjectsToCoords(OBJTYPE_THING, list, 32760, -32760, 64), 1);
    EXPECT_EQ(Things[0].xpos, 32704);
    EXPECT_EQ(Things[0].ypos, -32768);
    ForgetSelection(&list);
}

}  // namespace
