// The node builder: the partition rules on small seg lists built in code, and the
// saved node data, REJECT and BLOCKMAP compared byte for byte with the literal
// reference rebuild on generated levels and on freedoom2 levels.
#include <array>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bsp_reference.h"
#include "gfx.h"
#include "kro_run.h"
#include "level_builder.h"
#include "levels.h"
#include "memory.h"
#include "node_checks.h"
#include "nodes.h"
#include "swapmem.h"
#include "wads.h"
#include "workers.h"

namespace {

MasterDirectory LooseMarker = {nullptr, nullptr, {0, 0, {'M', 'A', 'P', '0', '1', 0, 0, 0}}};

class NodesTest : public testing::Test {
protected:
    int16_t savedSplitFactor = SplitFactor;
    int32_t savedSharedSearchSize = SharedSearchSize;
    Bool savedExpert = Expert;
    std::string dir;

    void SetUp() override {
        ClearLevel();
        Level = &LooseMarker;
        dir = MakeScratchDir();
    }

    void TearDown() override {
        ForgetNodeBuild();
        ClearLevel();
        CloseWadFiles();
        Level = nullptr;
        SplitFactor = savedSplitFactor;
        SharedSearchSize = savedSharedSearchSize;
        Expert = savedExpert;
        SetWorkerThreads(0);
    }


    // A seg over two new vertices, in the order of `list`.
    SEPtr Seg(std::vector<SEPtr>* list, int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t linedef = 0) {
        SEPtr seg = NewSeg();
        seg->start = AddVertex(x0, y0);
        seg->end = AddVertex(x1, y1);
        seg->sx = x0;
        seg->sy = y0;
        seg->ex = x1;
        seg->ey = y1;
        seg->angle = ComputeAngle(static_cast<int16_t>(x1 - x0), static_cast<int16_t>(y1 - y0));
        seg->linedef = linedef;
        if (!list->empty())
            list->back()->next = seg;
        list->push_back(seg);
        return seg;
    }

    // Saves the level as it is (a geometry change, no question) into a file of
    // its own, MAPnn.WAD, and reads the file back.
    SavedLevel Save() {
        std::string path = dir + "/" + std::string(Level->dir.name, strnlen(Level->dir.name, 8)) + ".WAD";
        Expert = 1;
        MadeChanges = 1;
        MadeMapChanges = 1;
        EXPECT_EQ(SaveLevelData(path.c_str()), 1);
        return ReadSavedLevel(path);
    }

    void ExpectSameAsReference(const std::string& what) {
        DerivedLumps expected = ReferenceRebuild();
        DerivedLumps saved = DerivedOf(Save());
        EXPECT_EQ(saved.vertexes, expected.vertexes) << what << ": VERTEXES";
        EXPECT_EQ(saved.segs, expected.segs) << what << ": SEGS";
        EXPECT_EQ(saved.ssectors, expected.ssectors) << what << ": SSECTORS";
        EXPECT_EQ(saved.nodes, expected.nodes) << what << ": NODES";
        EXPECT_EQ(saved.reject, expected.reject) << what << ": REJECT";
        EXPECT_EQ(saved.blockmap, expected.blockmap) << what << ": BLOCKMAP";
    }
};

Vertex At(int16_t v)
{
    ObjectsNeeded(OBJTYPE_VERTEX, 0);
    return Vertexes[v];
}

TEST_F(NodesTest, ASingleConvexRoomIsOneSubSector)
{
    BuildSquareRoom();
    SEPtr list = MakeInitialSegList();
    NPtr node = reinterpret_cast<NPtr>(1);
    int32_t ssector = 0;
    EXPECT_EQ(CreateNodes(&node, &ssector, list), 0);
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(ssector, SSectorBit);  // sub-sector 0
    EXPECT_EQ(NumSSectors, 1);
    EXPECT_EQ(NumSegs, 4);
    EXPECT_EQ(SSectors->num, 4);
    EXPECT_EQ(SSectors->first, 0);
}

TEST_F(NodesTest, TheInitialSegListHasOneSegPerSideInLineDefOrder)
{
    BuildTwoRooms();
    std::vector<std::pair<int16_t, int16_t>> sides;  // linedef, flip
    for (SEPtr seg = MakeInitialSegList(); seg != nullptr; seg = seg->next) {
        sides.push_back({seg->linedef, seg->flip});
        ObjectsNeeded(OBJTYPE_LINEDEF, 0);
        const LineDef& ld = LineDefs[seg->linedef];
        EXPECT_EQ(seg->start, seg->flip ? ld.end : ld.start);
        EXPECT_EQ(seg->end, seg->flip ? ld.start : ld.end);
        EXPECT_EQ(seg->dist, 0);
    }
    std::vector<std::pair<int16_t, int16_t>> expected = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {3, 0},
                                                         {4, 0}, {5, 0}, {6, 0}};
    EXPECT_EQ(sides, expected);
}

// Orthogonal H and diagonal D both leave one seg on the left and none split; the
// diagonal pays SplitFactor for it, and with 0 the earlier candidate wins the tie.
TEST_F(NodesTest, AnOrthogonalPartitionBeatsADiagonalOfEqualBalance)
{
    struct Case {
        int16_t splitfactor;
        int expected;  // index in the list
    };
    for (Case c : {Case{8, 1}, Case{0, 0}, Case{1, 1}}) {
        ClearLevel();
        std::vector<SEPtr> list;
        Seg(&list, 0, 0, 64, 64);          // D
        Seg(&list, 200, 100, 300, 100);    // H
        Seg(&list, 10, 200, 20, 210);      // A, left of both
        SplitFactor = c.splitfactor;
        ForgetLastNodeLine();
        EXPECT_EQ(FindNodeLine(list[0]), list[static_cast<size_t>(c.expected)]) << "SplitFactor " << c.splitfactor;
    }
}

// The partition from (0, 0) to (100, 0) against segs crossing it between two
// whole x: the point is rounded, halves away from zero, also near the ends.
TEST_F(NodesTest, TheIntersectionIsRoundedToTheNearestPoint)
{
    struct Case {
        int16_t x0, y0, x1, y1;  // the crossing seg
        int16_t x;               // where it is expected to meet the partition line
    };
    const Case cases[] = {
        {10, 1, 11, -1, 11},     // 10.5
        {-10, 1, -11, -1, -11},  // -10.5
        {10, 1, 11, -3, 10},     // 10.25
        {10, 3, 11, -1, 11},     // 10.75
        {10, 2, 11, -1, 11},     // 10.67
        {95, 50, 96, -50, 96},   // 95.5, within 7 units of the partition's end
        {0, 3, 1, -1, 1},        // 0.75, by the partition's start
        {40, 70, 40, -30, 40},   // at a whole x
    };
    for (const Case& c : cases) {
        ClearLevel();
        std::vector<SEPtr> list;
        SEPtr p = Seg(&list, 0, 0, 100, 0);
        SEPtr s = Seg(&list, c.x0, c.y0, c.x1, c.y1);
        int16_t x = -1, y = -1;
        EXPECT_EQ(ComputeIntersection(&x, &y, p, s), 1) << "x " << c.x0;
        EXPECT_EQ(x, c.x) << "x " << c.x0;
        EXPECT_EQ(y, 0) << "x " << c.x0;
    }
}

TEST_F(NodesTest, ParallelSegsHaveNoIntersection)
{
    std::vector<SEPtr> list;
    SEPtr p = Seg(&list, 0, 0, 100, 0);
    SEPtr s = Seg(&list, 0, 50, 100, 50);
    int16_t x, y;
    EXPECT_EQ(ComputeIntersection(&x, &y, p, s), 0);
}

// The partition line from (0, 0) through (100, 1) meets x = 50 at y 0.5, which
// rounds to (50, 1): a seg from or to (50, 1) across the line is not split but
// goes whole to the side of its other end, (50, -10), right of the line, or
// left of it when the partition runs the other way.
TEST_F(NodesTest, ACrossingWhoseIntersectionIsItsOwnEndGoesWholeToTheSideOfItsOtherEnd)
{
    struct Case {
        bool reversed;    // the partition runs from (100, 1) to (0, 0)
        bool fromtheend;  // the seg runs from (50, 1) to (50, -10), else the other way
        bool right;       // where the seg is expected
    };
    const Case cases[] = {{false, true, true}, {false, false, true}, {true, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        ClearLevel();
        std::vector<SEPtr> list;
        SEPtr p = c.reversed ? Seg(&list, 100, 1, 0, 0) : Seg(&list, 0, 0, 100, 1);
        SEPtr s = c.fromtheend ? Seg(&list, 50, 1, 50, -10) : Seg(&list, 50, -10, 50, 1);
        Seg(&list, 20, 50, 30, 50);  // above the line, across it from (50, -10)
        int16_t start = s->start, end = s->end;
        int16_t x, y;
        ASSERT_EQ(ComputeIntersection(&x, &y, p, s), 1);
        ASSERT_EQ(x, 50);
        ASSERT_EQ(y, 1);
        NPtr node = nullptr;
        int32_t child = -1;
        ForgetLastNodeLine();
        // Counted as a split, the seg would cost the partition seg 8 more and
        // make the seg itself the cheaper partition.
        ASSERT_EQ(FindNodeLine(list[0]), p);
        ForgetLastNodeLine();
        ASSERT_EQ(CreateNodes(&node, &child, list[0]), 1);
        Nodes = node;
        std::string what =
            std::string(c.reversed ? "reversed" : "forwards") + (c.fromtheend ? ", from (50, 1)" : ", to (50, 1)");
        // Whole: no split of the seg, here or further down (the lines through
        // the pieces of the partition seg meet it at (50, 1) again).
        EXPECT_EQ(s->start, start) << what;
        EXPECT_EQ(s->end, end) << what;
        EXPECT_EQ(c.right ? node->miny1 : node->miny2, -10) << what << ": on its side";
        EXPECT_GE(c.right ? node->miny2 : node->miny1, 0) << what << ": not on the other side";
        ForgetNodeBuild();
    }
}

TEST_F(NodesTest, ACrossingIsSplitWhereTheLinesMeetAndTheSecondPieceContinuesTheDistance)
{
    for (int16_t x : {92, 95, 103, 50}) {
        ClearLevel();
        std::vector<SEPtr> list;
        Seg(&list, 0, 0, 100, 0);
        SEPtr s = Seg(&list, x, 50, x, -50, 7);
        s->flip = 1;
        s->dist = 30;
        int16_t oldend = s->end;
        uint16_t angle = s->angle;
        int16_t vertexes = NumVertexes;
        NPtr node = nullptr;
        int32_t child = -1;
        ForgetLastNodeLine();
        ASSERT_EQ(CreateNodes(&node, &child, list[0]), 1) << "x " << x;
        Nodes = node;
        ASSERT_GT(NumVertexes, vertexes) << "x " << x;
        EXPECT_EQ(At(vertexes).x, x);
        EXPECT_EQ(At(vertexes).y, 0);
        EXPECT_EQ(s->end, vertexes) << "x " << x;
        SEPtr piece = Segs;
        while (piece != nullptr && piece->start != vertexes)
            piece = piece->next;
        ASSERT_NE(piece, nullptr) << "x " << x;
        EXPECT_EQ(piece->end, oldend);
        EXPECT_EQ(piece->angle, angle);
        EXPECT_EQ(piece->linedef, 7);
        EXPECT_EQ(piece->flip, 1);
        EXPECT_EQ(piece->dist, 30 + 50);
        // The partition seg and the second piece below the line, the first piece above it.
        EXPECT_EQ(node->miny1, -50) << "x " << x;
        EXPECT_EQ(node->maxy1, 0) << "x " << x;
        EXPECT_EQ(node->miny2, 0) << "x " << x;
        EXPECT_EQ(node->maxy2, 50) << "x " << x;
        EXPECT_EQ(node->minx2, x) << "x " << x;
        EXPECT_EQ(node->maxx2, x) << "x " << x;
        ForgetNodeBuild();
    }
}

TEST_F(NodesTest, SegsOnThePartitionLineGoRightWhenRunningTheSameWay)
{
    std::vector<SEPtr> list;
    SEPtr p = Seg(&list, 0, 0, 100, 0);
    SEPtr same = Seg(&list, 200, 0, 300, 0);
    SEPtr opposite = Seg(&list, 150, 0, 120, 0);
    NPtr node = nullptr;
    int32_t child = -1;
    ForgetLastNodeLine();
    ASSERT_EQ(CreateNodes(&node, &child, list[0]), 1);
    Nodes = node;
    ASSERT_EQ(NumSSectors, 2);
    EXPECT_EQ(SSectors->num, 2);
    EXPECT_EQ(Segs, p);
    EXPECT_EQ(Segs->next, same);
    EXPECT_EQ(Segs->next->next, opposite);
    EXPECT_EQ(node->dx, 100);
    EXPECT_EQ(node->dy, 0);
}

// Rooms of random sizes on a grid, some joined by two-sided walls, with slanted
// two-sided lines across them so that partitions split segs.
void BuildRandomLevel(uint32_t seed, int16_t cell, int16_t grid = 3, int16_t originx = 0)
{
    std::mt19937 random(seed);
    ClearLevel();
    int16_t outside = AddSector(0, 256);
    for (int16_t row = 0; row < grid; row++) {
        for (int16_t col = 0; col < grid; col++) {
            int16_t x0 = static_cast<int16_t>(originx + col * cell + static_cast<int16_t>(random() % 40));
            int16_t y0 = static_cast<int16_t>(row * cell + static_cast<int16_t>(random() % 40));
            int16_t x1 = static_cast<int16_t>(x0 + cell / 2 + static_cast<int16_t>(random() % (cell / 3)));
            int16_t y1 = static_cast<int16_t>(y0 + cell / 2 + static_cast<int16_t>(random() % (cell / 3)));
            int16_t sector = AddSector(static_cast<int16_t>(random() % 64), 200);
            AddRoom(x0, y0, x1, y1, sector, random() % 2 ? outside : -1);
            int16_t a = AddVertex(static_cast<int16_t>(x0 + 3), static_cast<int16_t>(y0 + (y1 - y0) / 3));
            int16_t b = AddVertex(static_cast<int16_t>(x1 - 3), static_cast<int16_t>(y1 - (y1 - y0) / 4));
            AddLineDef(a, b, AddSideDef(sector), AddSideDef(sector));
        }
    }
}

TEST_F(NodesTest, GeneratedLevelsMatchTheReferenceForEverySplitFactor)
{
    for (int16_t splitfactor : {8, 0, 1, 17, 1000, -2}) {
        for (uint32_t seed : {1u, 2u, 3u}) {
            BuildRandomLevel(seed, 600);
            SplitFactor = splitfactor;
            ExpectSameAsReference("seed " + std::to_string(seed) + ", SplitFactor " + std::to_string(splitfactor));
            CloseWadFiles();
        }
    }
}

// Enough segs for the search to settle whole spatial groups of them at once.
TEST_F(NodesTest, ALargerGeneratedLevelMatchesTheReference)
{
    BuildRandomLevel(9, 300, 12);
    ExpectSameAsReference("12 by 12 rooms");
}

// `rooms` rooms of 400 units from x = `x0`, `step` apart, each with a slanted
// two-sided line across it.
void BuildRoomsInARow(int16_t rooms, int16_t x0, int16_t step)
{
    ClearLevel();
    for (int16_t n = 0; n < rooms; n++) {
        auto x = static_cast<int16_t>(x0 + n * step);
        int16_t sector = AddSector(static_cast<int16_t>(n % 64), 200);
        AddRoom(x, static_cast<int16_t>(n % 7 * 30), static_cast<int16_t>(x + 400), static_cast<int16_t>(400 + n % 5 * 20), sector);
        int16_t a = AddVertex(static_cast<int16_t>(x + 3), 150);
        int16_t b = AddVertex(static_cast<int16_t>(x + 397), static_cast<int16_t>(250 + n % 3 * 40));
        AddLineDef(a, b, AddSideDef(sector), AddSideDef(sector));
    }
}

// The partition search shares the candidates of long lists among threads, and
// the second side of a node with a long list is built on another thread while
// the first side is built: the bytes are the reference's with any count, on the
// grouped path (split factors 8 and 0), the ordered path (a level wider than
// 32767 units) and with a negative split factor, whose long lists are searched
// on one thread whatever the count.
TEST_F(NodesTest, EveryThreadCountGivesTheReferenceBytes)
{
    struct Case {
        const char* what;
        int16_t splitfactor;
        bool wide;
        bool shared;  // whether long lists are searched on several threads
    };
    const Case cases[] = {
        {"grouped, SplitFactor 8", 8, false, true},
        {"grouped, SplitFactor 0", 0, false, true},
        {"ordered, SplitFactor 8", 8, true, true},
        {"SplitFactor -2", -2, false, false},
    };
    SharedSearchSize = 256;  // these levels' longest lists
    for (const Case& c : cases) {
        for (int32_t threads : {1, 2, 3, 8}) {
            if (c.wide) {
                BuildRoomsInARow(60, -17000, 570);
            } else {
                BuildRandomLevel(9, 300, 12);
            }
            SplitFactor = c.splitfactor;
            SetWorkerThreads(threads);
            int32_t before = SharedSearches, queuedbefore = QueuedSubtrees;
            ExpectSameAsReference(std::string(c.what) + ", " + std::to_string(threads) + " threads");
            EXPECT_EQ(SharedSearches > before, c.shared && threads > 1) << c.what << ", " << threads << " threads";
            EXPECT_EQ(QueuedSubtrees > queuedbefore, threads > 1) << c.what << ", " << threads << " threads";
            CloseWadFiles();
        }
    }
}

// A forked child has only the thread that forked: its node build makes threads
// of its own instead of waiting for the parent's, saves the same bytes, and its
// end does not wait for the parent's threads either.
TEST_F(NodesTest, AForkedChildBuildsNodesOnThreadsOfItsOwn)
{
    BuildRandomLevel(9, 300, 12);
    SetWorkerThreads(4);
    DerivedLumps parent = DerivedOf(Save());
    ASSERT_GT(QueuedSubtrees, 0);
    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        BuildRandomLevel(9, 300, 12);
        std::string path = dir + "/CHILD.WAD";
        Expert = 1;
        MadeChanges = MadeMapChanges = 1;
        bool same = SaveLevelData(path.c_str()) == 1 && DerivedOf(ReadSavedLevel(path)).nodes == parent.nodes;
        std::exit(same ? 0 : 1);
    }
    int status = 0;
    pid_t ended = 0;
    for (int tries = 0; tries < 600 && ended == 0; tries++) {  // a hang is given a minute
        ended = waitpid(pid, &status, WNOHANG);
        if (ended == 0)
            usleep(100000);
    }
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the child's node build did not end";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child saved other nodes, or could not save";
}

// A map wider than 32767 units, where the search takes its ordered path.
TEST_F(NodesTest, ALevelWiderThanHalfTheCoordinateRangeMatchesTheReference)
{
    for (int16_t splitfactor : {8, 0}) {
        BuildRandomLevel(4, 12000, 3, -17000);
        // Flattened to an eighth of its height, so that its BLOCKMAP still fits.
        for (int16_t n = 0; n < NumVertexes; n++)
            Vertexes[n].y = static_cast<int16_t>(Vertexes[n].y / 8);
        MapMinY = static_cast<int16_t>(MapMinY / 8);
        MapMaxY = static_cast<int16_t>(MapMaxY / 8);
        ASSERT_GT(MapMaxX - MapMinX, 32767);
        SplitFactor = splitfactor;
        ExpectSameAsReference("34000 units wide, SplitFactor " + std::to_string(splitfactor));
        CloseWadFiles();
    }
}

// A level across nearly the whole coordinate range both ways: the short
// candidates are costed by their groups' boxes, the long diagonal lines, whose
// box tests could overflow, seg by seg; the tree is the reference's either way.
TEST_F(NodesTest, ALevelAcrossTheWholeRangeBothWaysMatchesTheReference)
{
    ClearLevel();
    int16_t outside = AddSector(0, 256);
    // The outer wall in eight linedefs, none longer than the nodes can hold.
    constexpr int16_t Corners[8][2] = {{-32000, -32000}, {-32000, 0}, {-32000, 32000}, {0, 32000},
                                       {32000, 32000},   {32000, 0},  {32000, -32000}, {0, -32000}};
    int16_t first = NumVertexes;
    for (const auto& c : Corners)
        AddVertex(c[0], c[1]);
    for (int16_t k = 0; k < 8; k++)
        AddLineDef(static_cast<int16_t>(first + k), static_cast<int16_t>(first + (k + 1) % 8), AddSideDef(outside), -1);
    for (int16_t row = 0; row < 4; row++)
        for (int16_t col = 0; col < 4; col++) {
            auto x = static_cast<int16_t>(-28000 + col * 15000), y = static_cast<int16_t>(-28000 + row * 15000);
            AddRoom(x, y, static_cast<int16_t>(x + 6000 + row * 500), static_cast<int16_t>(y + 5000 + col * 700),
                    AddSector(static_cast<int16_t>(8 * row), 200), outside);
        }
    for (auto [x0, y0, x1, y1] : {std::array<int16_t, 4>{-31000, -31000, -1500, -2000},
                                  std::array<int16_t, 4>{-29000, 30500, 1000, 1200},
                                  std::array<int16_t, 4>{2000, -30000, 31000, -1000}})
        AddLineDef(AddVertex(x0, y0), AddVertex(x1, y1), AddSideDef(outside), AddSideDef(outside));
    Target = TARGET_BOOM;  // the BLOCKMAP of so wide a level is saved empty
    DerivedLumps expected = ReferenceRebuild();
    DerivedLumps saved = DerivedOf(Save());
    Target = TARGET_VANILLA;
    ASSERT_EQ(SaveRefusal, nullptr) << SaveRefusal;
    EXPECT_EQ(saved.vertexes, expected.vertexes);
    EXPECT_EQ(saved.segs, expected.segs);
    EXPECT_EQ(saved.ssectors, expected.ssectors);
    EXPECT_EQ(saved.nodes, expected.nodes);
    EXPECT_FALSE(saved.nodes.empty());
}

// Levels more than 32767 units across, none of whose linedefs is that long: the
// side tests do not wrap, so every split point lies on its seg's linedef and every
// seg on its side of the partitions above it. With 16-bit differences a seg of
// the four linedefs seemed to cross a partition and was split at a point far off
// its linedef, outside the level, and the two walls could not be divided at all.
TEST_F(NodesTest, LevelsWiderThanHalfTheCoordinateRangeAreDividedCorrectly)
{
    struct Case {
        const char* what;
        void (*build)();
    };
    const Case cases[] = {
        {"four linedefs from x -52 to 32760",
         [] {
             ClearLevel();
             int16_t inside = AddSideDef(AddSector());
             int16_t a = AddVertex(-52, 11109), b = AddVertex(16527, 4647), c = AddVertex(32760, 6912);
             int16_t d = AddVertex(23409, 8859);
             AddLineDef(a, b, inside, -1);
             AddLineDef(b, c, inside, -1);
             AddLineDef(c, d, inside, -1);
             AddLineDef(d, a, inside, -1);
         }},
        {"two walls 34000 units apart", BuildWallsTooFarApart},
        {"rooms over 34000 units",
         [] {
             BuildRandomLevel(4, 12000, 3, -17000);
             for (int16_t n = 0; n < NumVertexes; n++)
                 Vertexes[n].y = static_cast<int16_t>(Vertexes[n].y / 8);
             MapMinY = static_cast<int16_t>(MapMinY / 8);
             MapMaxY = static_cast<int16_t>(MapMaxY / 8);
         }},
    };
    for (const Case& c : cases) {
        c.build();
        ASSERT_GT(MapMaxX - MapMinX, 32767) << c.what;
        SavedLevel saved = Save();
        ASSERT_EQ(saved.count, 11) << c.what << ": " << (SaveRefusal != nullptr ? SaveRefusal : "");
        ASSERT_GT(saved.lumps[7].size(), 0u) << c.what << ": the level needs a node";
        ExpectTreeHoldsItsSegs(saved, c.what);
        ExpectSegsCoverEverySide(saved, c.what);
        ExpectSegsOnTheirSideOfEveryPartition(saved, c.what);
        CloseWadFiles();
    }
}

// A map at the top of the coordinate range, where block boxes leave 16 bits.
TEST_F(NodesTest, ALevelAtTheEdgeOfTheCoordinatesMatchesTheReference)
{
    ClearLevel();
    int16_t inside = AddSector();
    int16_t middle = AddSector();
    AddRoom(32000, 100, 32700, 900, inside);
    AddRoom(32100, 300, 32400, 600, middle, inside);
    ExpectSameAsReference("edge");
}

TEST_F(NodesTest, TheBuildLeavesTheVertexCountAndClearsTheChangeFlags)
{
    BuildRandomLevel(1, 600);
    SplitFactor = 0;
    int16_t before = NumVertexes;
    SavedLevel saved = Save();
    EXPECT_EQ(NumVertexes, before);
    EXPECT_GT(static_cast<int16_t>(saved.lumps[4].size() / 4), before) << "the level had no split";
    EXPECT_EQ(MadeChanges, 0);
    EXPECT_EQ(MadeMapChanges, 0);
    EXPECT_EQ(NumSegs, 0);
    EXPECT_EQ(NumSSectors, 0);
    EXPECT_EQ(NumNodes, 0);
}

class FreedoomNodesTest : public NodesTest {
protected:
    void SetUp() override {
        NodesTest::SetUp();
        Level = nullptr;
        std::fflush(stdout);
        OpenMainWad(FreedoomPath);
    }
};

// Small levels only: the reference is quadratic in blocks and linedefs too. On
// MAP21 (as on most levels) the plain search would pick the previous seg again;
// MAP07, MAP30 and MAP32 never come to that.
TEST_F(FreedoomNodesTest, SmallLevelsMatchTheReference)
{
    for (int16_t map : {21, 7, 30, 32}) {
        ReadLevelData(map);
        ExpectSameAsReference("MAP" + std::to_string(map));
        ForgetLevelData();
    }
}

// A real level searched on one thread and on several gives the reference's bytes.
TEST_F(FreedoomNodesTest, ALevelMatchesTheReferenceWithAnyThreadCount)
{
    SharedSearchSize = 256;  // the level's longest lists
    for (int32_t threads : {1, 4}) {
        SetWorkerThreads(threads);
        int32_t before = SharedSearches, queuedbefore = QueuedSubtrees;
        ReadLevelData(7);
        ExpectSameAsReference("MAP07, " + std::to_string(threads) + " threads");
        ForgetLevelData();
        EXPECT_EQ(SharedSearches > before, threads > 1);
        EXPECT_EQ(QueuedSubtrees > queuedbefore, threads > 1);
    }
}

}  // namespace
