// Selection lists, picking (things, vertices, linedefs, the sector ray cast), box
// selection and the exclusive-or highlights, on small levels built in code. The
// picking cases run twice: with the level in memory and with every array on disk
// beforehand, so that each query must declare what it reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "gfx.h"
#include "kro.h"
#include "level_builder.h"
#include "memory.h"
#include "nodes.h"
#include "objects.h"
#include "swapmem.h"
#include "test_screen.h"
#include "things.h"
#include "platform/video.h"

namespace {

// Selection lists.

TEST(SelectionList, NewEntriesGoInFrontAndDuplicatesAreKept)
{
    // The byte count taken here is compared for equality at the end, so a single record left
    // behind by ForgetSelection fails the test.
    uint32_t before = HeapInUse();
    SelPtr list = nullptr;
    // Putting 4, 0, 9 and 4 in front one after another makes the list read backwards from its
    // head: 4, 9, 0, 4. The second 4 gets a record of its own although the number is already
    // there.
    for (int16_t n : {4, 0, 9, 4})
        SelectObject(&list, n);
    EXPECT_EQ(SelectionNumbers(list), (std::vector<int16_t>{4, 9, 0, 4}));
    EXPECT_TRUE(IsSelected(list, 0));
    EXPECT_TRUE(IsSelected(list, 9));
    EXPECT_FALSE(IsSelected(list, 5));
    // A null pointer is the empty list, so asking it for a number has to answer no instead of
    // reading a record.
    EXPECT_FALSE(IsSelected(nullptr, 0));
    ForgetSelection(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(HeapInUse(), before);
    // ForgetSelection leaves the pointer null, and a second call on that null pointer has to do
    // nothing.
    ForgetSelection(&list);
    EXPECT_EQ(list, nullptr);
}

// One removal: the list before it, the number taken out and the list expected after it. Both lists
// are written from the head, because the position of a match decides how many records go.
struct RemovalCase {
    std::vector<int16_t> list;  // from the head
    int16_t remove;
    std::vector<int16_t> left;
};

// A match at the head goes alone; further down every match goes.
const RemovalCase RemovalCases[] = {
    {{5, 3, 5}, 5, {3, 5}},
    {{3, 5, 5}, 5, {3}},
    {{3, 5, 7, 5}, 5, {3, 7}},
    {{3, 5, 7}, 7, {3, 5}},
    {{3}, 3, {}},
    {{3, 4}, 9, {3, 4}},
    {{}, 2, {}},
    {{5, 5, 5}, 5, {5, 5}},
};

// Removing 5 from {5, 3, 5} stops after the head and leaves {3, 5}. In {3, 5, 7, 5} the head does
// not match, so both later fives go and {3, 7} is left. The records that stay keep their order.
TEST(SelectionList, UnSelectObjectFollowsTheRemovalRule)
{
    for (const RemovalCase& c : RemovalCases) {
        uint32_t before = HeapInUse();
        SelPtr list = SelectionOf(c.list);
        // This count has to be read between building the list and removing from it, so that the
        // drop measured below is due to UnSelectObject alone. For {3, 5, 7, 5} that drop is two
        // records; when nothing matches it is zero.
        uint32_t full = HeapInUse();
        UnSelectObject(&list, c.remove);
        EXPECT_EQ(SelectionNumbers(list), c.left) << "removing " << c.remove << " from " << testing::PrintToString(c.list);
        EXPECT_EQ(full - HeapInUse(), (c.list.size() - c.left.size()) * sizeof(SelectionList))
            << "removed records are freed";
        ForgetSelection(&list);
        EXPECT_EQ(HeapInUse(), before);
    }
}

TEST(SelectionListDeathTest, NegativeNumbersAreBugs)
{
    // The threadsafe style starts the test program again for the child process, so the child runs
    // this test from its beginning up to the statement that must exit.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Googletest matches the pattern against the child's standard error. dup2 sends standard
    // output there too, so the message is caught whichever of the two streams it is printed on.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            SelPtr list = nullptr;
            SelectObject(&list, -1);
        },
        testing::ExitedWithCode(5), "\nProgram Error: \\*\\*\\* BUG: SelectObject called with -1 \\*\\*\\*\n");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            SelPtr list = SelectionOf({2});
            UnSelectObject(&list, -7);
        },
        testing::ExitedWithCode(5), "\nProgram Error: \\*\\*\\* BUG: UnSelectObject called with -7 \\*\\*\\*\n");
}

// Picking and box selection, with the level resident or swapped out before each query.

enum class Residence { InMemory, OnDisk };

// Googletest finds this function through the namespace of its argument, so it has to stay in the
// same namespace as Residence. Without it a failing case would show its parameter as raw bytes or
// a number.
void PrintTo(Residence r, std::ostream* out)
{
    *out << (r == Residence::InMemory ? "in memory" : "on disk");
}

// Queries go through Pick or InBox, or call Prepare themselves first. A test that skips this step
// would run the same way for both parameters and prove nothing about swapping.
class ObjectPicking : public testing::TestWithParam<Residence> {
protected:
    // As a member it outlives TearDown, so ClearLevel still finds the swap folder in place when it
    // drops arrays that are on disk.
    PrivateSwapDir swapdir;

    void TearDown() override { ClearLevel(); }

    // Called before every query: in the second run nothing of the level is in memory.
    void Prepare()
    {
        // The two assertions keep the second run from passing on a level that was still in memory.
        // They leave just this function when they fail, so the caller's query is still made.
        if (GetParam() == Residence::OnDisk) {
            SwapOutLevel();
            ASSERT_GT(ArraysSwappedOut(), 0);
            ASSERT_GT(swapdir.SwapFileCount(), 0);
        }
    }

    int16_t Pick(int objtype, int16_t x0, int16_t y0, int16_t x1, int16_t y1)
    {
        Prepare();
        return GetCurObject(objtype, x0, y0, x1, y1);
    }

    std::vector<int16_t> InBox(int objtype, int16_t x0, int16_t y0, int16_t x1, int16_t y1)
    {
        Prepare();
        // The numbers come out highest first, since objects are met in rising order and put in
        // front of the list. Expected vectors in the box tests are therefore written in falling
        // order.
        SelPtr list = SelectObjectsInBox(objtype, x0, y0, x1, y1);
        // The numbers are copied into a vector before the list is freed, which lets the tests
        // compare results without owning any records.
        std::vector<int16_t> numbers = SelectionNumbers(list);
        ForgetSelection(&list);
        return numbers;
    }
};

INSTANTIATE_TEST_SUITE_P(Residences, ObjectPicking, testing::Values(Residence::InMemory, Residence::OnDisk),
                         [](const testing::TestParamInfo<Residence>& info) {
                             // These names become part of the test names, where googletest accepts
                             // just letters, digits and underscores. The texts of PrintTo contain
                             // spaces and could not serve here.
                             return info.param == Residence::InMemory ? "InMemory" : "OnDisk";
                         });

TEST_P(ObjectPicking, GetMaxObjectNumOfEachKind)
{
    BuildRoomInRoom();
    AddThing(10, 10);
    AddThing(20, 20);
    // The three counts are set by hand with no segs, subsectors or nodes built to match, which is
    // enough for a query that answers from the count. The old values are kept for the end of the
    // test.
    int32_t oldSegs = NumSegs, oldSSectors = NumSSectors, oldNodes = NumNodes;
    NumSegs = 30;
    NumSSectors = 12;
    NumNodes = 11;
    // The answer is the count less one, so 30 segs give 29. Nodes give -1 even with NumNodes at
    // 11, as do the reject map, the blockmap and the unknown types 0 and 42.
    const struct {
        int objtype;
        int16_t max;
    } cases[] = {
        {OBJTYPE_THING, 1},    {OBJTYPE_LINEDEF, 7}, {OBJTYPE_SIDEDEF, 11}, {OBJTYPE_VERTEX, 7},
        {OBJTYPE_SEG, 29},     {OBJTYPE_SSECTOR, 11}, {OBJTYPE_NODE, -1},   {OBJTYPE_SECTOR, 1},
        {OBJTYPE_REJECT, -1},  {OBJTYPE_BLOCKMAP, -1}, {0, -1},             {42, -1},
    };
    for (const auto& c : cases) {
        Prepare();
        EXPECT_EQ(GetMaxObjectNum(c.objtype), c.max) << "type " << c.objtype;
    }
    // The counts go back before ClearLevel runs, so that it sees numbers that fit the arrays
    // really held.
    NumSegs = oldSegs;
    NumSSectors = oldSSectors;
    NumNodes = oldNodes;
    ClearLevel();
    // An empty level answers 0 - 1 = -1. Prepare is left out here because it insists on finding
    // arrays to swap out.
    EXPECT_EQ(GetMaxObjectNum(OBJTYPE_THING), -1);
    EXPECT_EQ(GetMaxObjectNum(OBJTYPE_SECTOR), -1);
}

// One query by box and its expected answer. The corners may come in any order and may coincide,
// which makes the box a point; -1 in picked means that nothing is found.
struct PickCase {
    int objtype;
    int16_t x0, y0, x1, y1;
    int16_t picked;
    const char* why;
};

TEST_P(ObjectPicking, ThingsAndVertexesByNumberWithinTheBorders)
{
    ClearLevel();
    AddThing(10, 0);   // 0
    AddThing(2, 0);    // 1
    AddThing(-40, 7);  // 2
    AddVertex(100, 100);  // 0
    AddVertex(96, 100);   // 1
    AddVertex(-8, -8);    // 2
    // The first box has its centre at (4, 0), two units from thing 1 and six from thing 0, and
    // still gives 0. In the swapped case (-30, 10)-(-50, 7) the box becomes x -50 to -30 and y 7
    // to 10, so thing 2 at (-40, 7) lies on its bottom border.
    const PickCase cases[] = {
        {OBJTYPE_THING, -4, -4, 12, 4, 0, "the lower number wins over the nearer thing"},
        {OBJTYPE_THING, 2, 0, 9, 0, 1, "left border"},
        {OBJTYPE_THING, 3, 0, 10, 0, 0, "right border"},
        {OBJTYPE_THING, 3, 1, 9, 5, -1, "between the two"},
        {OBJTYPE_THING, -40, 7, -40, 7, 2, "a point box"},
        {OBJTYPE_THING, -39, 7, -30, 8, -1, "one unit right of it"},
        {OBJTYPE_THING, -30, 10, -50, 7, 2, "corners given the other way round, bottom border"},
        {OBJTYPE_THING, -50, 8, -30, 10, -1, "one unit above it"},
        {OBJTYPE_VERTEX, 90, 90, 110, 110, 0, "both in the box: the lower number"},
        {OBJTYPE_VERTEX, 99, 100, 90, 104, 1, "corners swapped, bottom border"},
        {OBJTYPE_VERTEX, -8, -12, -4, -8, 2, "top border"},
        {OBJTYPE_VERTEX, -7, -12, -4, -8, -1, "one unit right of it"},
        {OBJTYPE_SIDEDEF, -100, -100, 100, 100, -1, "not a kind that is picked"},
    };
    for (const PickCase& c : cases)
        EXPECT_EQ(Pick(c.objtype, c.x0, c.y0, c.x1, c.y1), c.picked) << c.why;
}

TEST_P(ObjectPicking, LineDefsThroughEndsAndBorders)
{
    ClearLevel();
    int16_t s = AddSector();
    AddLineDef(AddVertex(50, -100), AddVertex(50, 100), AddSideDef(s), -1);    // 0 vertical
    AddLineDef(AddVertex(-100, 300), AddVertex(100, 300), AddSideDef(s), -1);  // 1 horizontal
    AddLineDef(AddVertex(-500, -500), AddVertex(-300, -300), AddSideDef(s), -1);  // 2 diagonal
    // Touching a border counts as a hit. The diagonal passes through (-400, -400), the middle of
    // the box from -404 to -396, though its ends are about 100 units away. In the box beside it
    // the line is at y = -396 at most, below the bottom border at -380.
    const PickCase cases[] = {
        {OBJTYPE_LINEDEF, 40, -10, 60, 10, 0, "vertical, through both horizontal borders"},
        {OBJTYPE_LINEDEF, 50, -10, 60, 10, 0, "vertical, on the left border"},
        {OBJTYPE_LINEDEF, 40, -10, 50, 10, 0, "vertical, on the right border"},
        {OBJTYPE_LINEDEF, 51, -10, 60, 10, -1, "vertical, one unit left of the box"},
        {OBJTYPE_LINEDEF, 45, 96, 55, 104, 0, "vertical, its end point in the box"},
        {OBJTYPE_LINEDEF, 45, 101, 55, 104, -1, "vertical, beyond its end"},
        {OBJTYPE_LINEDEF, -10, 290, 10, 310, 1, "horizontal, through both vertical borders"},
        {OBJTYPE_LINEDEF, -10, 300, 10, 310, 1, "horizontal, on the bottom border"},
        {OBJTYPE_LINEDEF, -10, 290, 10, 299, -1, "horizontal, one unit above the box"},
        {OBJTYPE_LINEDEF, 100, 296, 104, 304, 1, "horizontal, its end on the left border"},
        {OBJTYPE_LINEDEF, -404, -396, -396, -404, 2, "diagonal through a box, both ends far outside"},
        {OBJTYPE_LINEDEF, -404, -380, -396, -372, -1, "beside the diagonal"},
        {OBJTYPE_LINEDEF, 1000, 1000, 1010, 1010, -1, "nothing there"},
    };
    for (const PickCase& c : cases)
        EXPECT_EQ(Pick(c.objtype, c.x0, c.y0, c.x1, c.y1), c.picked) << c.why;
}

struct InsideCase {
    int16_t x0, y0, x1, y1;
    Bool inside;
    const char* why;
};

// The linedef (0, 0)-(100, 50) against normalised boxes.
TEST_P(ObjectPicking, IsLineDefInsideUsesEveryBorder)
{
    ClearLevel();
    // The linedef has no sidedefs, since the query looks at its geometry alone. ClearLevel before
    // it makes this linedef number 0, the number used in the loop.
    AddLineDef(AddVertex(0, 0), AddVertex(100, 50), -1, -1);
    // The line follows y = x / 2. For the box from (40, 31) to (60, 40) it is at y = 30 on the
    // right border and reaches y = 31 at x = 62, so both crossings miss. In the last case the
    // endless line would be at y = 50.5 at x = 101, inside the box, but the linedef stops at x =
    // 100.
    const InsideCase cases[] = {
        {-5, -5, 5, 5, 1, "start point in the box"},
        {95, 45, 105, 55, 1, "end point in the box"},
        {40, 10, 60, 30, 1, "crosses the box, ends outside"},
        {40, 25, 60, 40, 1, "crosses the bottom border only at x=50"},
        {40, 31, 60, 40, 0, "above the line, every crossing outside the box"},
        {20, 0, 30, 10, 1, "enters through the left border at y=10"},
        {20, 11, 30, 20, 1, "leaves through the top border"},
        {20, 16, 30, 30, 0, "above the line"},
        {101, 0, 120, 60, 0, "right of its end"},
    };
    for (const InsideCase& c : cases) {
        // IsLineDefInside is called directly, so it has to bring in the linedefs and vertexes it
        // reads by itself when they are on disk.
        Prepare();
        EXPECT_EQ(IsLineDefInside(0, c.x0, c.y0, c.x1, c.y1), c.inside) << c.why;
    }
}

TEST_P(ObjectPicking, SectorUnderTheBoxCentre)
{
    BuildRoomInRoom();
    // The ray runs east from the centre to the nearest wall, and the side facing the centre names
    // the sector. A wall counts at its lower end but not at its upper one: at (32, 64) the inner
    // west wall is hit and gives 0, while at y = 256 the outer east wall no longer counts and the
    // answer is -1. Horizontal walls give no crossing.
    const PickCase cases[] = {
        {OBJTYPE_SECTOR, 100, 100, 100, 100, 1, "inside the inner room"},
        {OBJTYPE_SECTOR, 20, 20, 40, 40, 0, "in the outer ring"},
        {OBJTYPE_SECTOR, 220, 100, 230, 110, 0, "in the outer ring east of the inner room"},
        {OBJTYPE_SECTOR, -50, 100, -50, 100, -1, "west of the level: the first wall has no side there"},
        {OBJTYPE_SECTOR, 300, 100, 300, 100, -1, "east of the level: no crossing at all"},
        {OBJTYPE_SECTOR, 32, 64, 32, 64, 0, "level with the inner room's bottom vertices, in the ring"},
        {OBJTYPE_SECTOR, 128, 64, 128, 64, 1, "on the inner bottom wall: only the wall above counts"},
        {OBJTYPE_SECTOR, 96, 60, 104, 68, 1, "the centre of a box is (100, 64)"},
        {OBJTYPE_SECTOR, 100, 250, 100, 250, 0, "just below the outer top wall"},
        {OBJTYPE_SECTOR, 100, 256, 100, 256, -1, "level with the outer top wall: no crossing"},
    };
    for (const PickCase& c : cases)
        EXPECT_EQ(Pick(c.objtype, c.x0, c.y0, c.x1, c.y1), c.picked) << c.why;
}

// The diagonal wall's crossing needs 32-bit products: 1000 x 500 does not fit in 16 bits.
TEST_P(ObjectPicking, SectorRayCastComputesCrossingsIn32Bits)
{
    ClearLevel();
    int16_t s = AddSector();
    int16_t a = AddVertex(0, 0), b = AddVertex(0, 1000), c = AddVertex(1000, 0);
    // A linedef's first side is on its right, so going round a, b, c clockwise turns the three
    // first sides to the inside of the triangle.
    AddLineDef(a, b, AddSideDef(s), -1);
    AddLineDef(b, c, AddSideDef(s), -1);
    AddLineDef(c, a, AddSideDef(s), -1);
    // The diagonal lies at x = 1000 - y. At y = 500 it is crossed at 500, so 499 is inside and 501
    // has no wall to its east. At y = 9 it is crossed at 991, which separates 990 from 992.
    EXPECT_EQ(Pick(OBJTYPE_SECTOR, 400, 500, 400, 500), s);
    EXPECT_EQ(Pick(OBJTYPE_SECTOR, 499, 500, 499, 500), s);
    EXPECT_EQ(Pick(OBJTYPE_SECTOR, 501, 500, 501, 500), -1);
    EXPECT_EQ(Pick(OBJTYPE_SECTOR, 990, 9, 990, 9), s);
    EXPECT_EQ(Pick(OBJTYPE_SECTOR, 992, 9, 992, 9), -1);
}

// Two linedefs crossing each other on the ray: the lower-numbered one is taken.
TEST_P(ObjectPicking, SectorRayCastKeepsTheLowerNumberOnEqualCrossings)
{
    ClearLevel();
    int16_t first = AddSector(), second = AddSector();
    // Both linedefs run upward, so their second sides face west, where the ray comes from. Both
    // cross y = 50 at x = 110, and from x = 111 neither lies ahead.
    AddLineDef(AddVertex(100, 0), AddVertex(120, 100), -1, AddSideDef(first));
    AddLineDef(AddVertex(120, 0), AddVertex(100, 100), -1, AddSideDef(second));
    EXPECT_EQ(Pick(OBJTYPE_SECTOR, 0, 50, 0, 50), first);
    EXPECT_EQ(Pick(OBJTYPE_SECTOR, 111, 50, 111, 50), -1);
}

// The centre is halved toward zero: (-3 + 0) / 2 is -1, east of the room's west
// wall at x = -2; halving downwards would put it on that wall, seen from outside.
TEST_P(ObjectPicking, SectorCentreTruncatesTowardZero)
{
    ClearLevel();
    int16_t s = AddSector();
    AddRoom(-2, -100, 100, 100, s);
    EXPECT_EQ(Pick(OBJTYPE_SECTOR, -3, 0, 0, 0), s);
    // (-4 + 0) / 2 is exactly -2, on the west wall. A crossing at the starting point still counts,
    // and that wall has no sector on its west side, hence -1.
    EXPECT_EQ(Pick(OBJTYPE_SECTOR, -4, 0, 0, 0), -1);
}

TEST_P(ObjectPicking, BoxSelectionOfThingsVertexesAndLineDefs)
{
    BuildTwoRooms();
    AddThing(10, 10);   // 0
    AddThing(200, 10);  // 1
    AddThing(20, 128);  // 2
    AddThing(-5, 0);    // 3
    EXPECT_EQ(InBox(OBJTYPE_THING, 0, 0, 128, 128), (std::vector<int16_t>{2, 0}));
    // The corners are swapped in both directions and thing 3 lies exactly on the corner (-5, 0),
    // so this covers both the reordering and the inclusive borders.
    EXPECT_EQ(InBox(OBJTYPE_THING, 256, 128, -5, 0), (std::vector<int16_t>{3, 2, 1, 0}));
    EXPECT_EQ(InBox(OBJTYPE_THING, 300, 300, 400, 400), std::vector<int16_t>{});
    EXPECT_EQ(InBox(OBJTYPE_VERTEX, 0, 0, 128, 128), (std::vector<int16_t>{3, 2, 1, 0}));
    EXPECT_EQ(InBox(OBJTYPE_VERTEX, 128, 0, 256, 0), (std::vector<int16_t>{5, 3}));
    EXPECT_EQ(InBox(OBJTYPE_LINEDEF, 0, 0, 128, 128), (std::vector<int16_t>{3, 2, 1, 0}));
    EXPECT_EQ(InBox(OBJTYPE_LINEDEF, 120, -10, 260, 130), (std::vector<int16_t>{6, 5, 4, 2}));
    // Box selection wants both ends of a linedef inside, unlike picking, where crossing the box is
    // enough. With the right border at 127, the walls that reach x = 128 drop out and just the
    // west wall is left.
    EXPECT_EQ(InBox(OBJTYPE_LINEDEF, 0, 0, 127, 128), (std::vector<int16_t>{0}));
    EXPECT_EQ(InBox(OBJTYPE_SIDEDEF, -1000, -1000, 1000, 1000), std::vector<int16_t>{});
}

TEST_P(ObjectPicking, BoxSelectionOfSectors)
{
    BuildRoomInRoom();
    // A sector is taken unless a linedef facing it reaches outside the box. The inner room fits
    // exactly; the ring shares its walls but also has the outer ones, which do not fit.
    EXPECT_EQ(InBox(OBJTYPE_SECTOR, 64, 64, 192, 192), (std::vector<int16_t>{1}));
    EXPECT_EQ(InBox(OBJTYPE_SECTOR, 0, 0, 256, 256), (std::vector<int16_t>{1, 0}));
    EXPECT_EQ(InBox(OBJTYPE_SECTOR, 64, 64, 191, 192), std::vector<int16_t>{});
    // No sidedef refers to this sector, so there is no wall to rule it out and it is selected by
    // whatever box is given, even the far point (500, 500).
    int16_t lonely = AddSector();
    EXPECT_EQ(InBox(OBJTYPE_SECTOR, 64, 64, 192, 192), (std::vector<int16_t>{lonely, 1}));
    EXPECT_EQ(InBox(OBJTYPE_SECTOR, 500, 500, 500, 500), (std::vector<int16_t>{lonely}));
    BuildTwoRooms();
    // The shared wall at x = 128 lies on the border of both boxes, so it excludes neither room
    // from its own box.
    EXPECT_EQ(InBox(OBJTYPE_SECTOR, 0, 0, 128, 128), (std::vector<int16_t>{0}));
    EXPECT_EQ(InBox(OBJTYPE_SECTOR, 128, 0, 256, 128), (std::vector<int16_t>{1}));
    // A sector faced only by second sides goes when one of them reaches outside.
    ClearLevel();
    int16_t front = AddSector(), back = AddSector();
    AddRoom(64, 64, 192, 192, front, back);
    EXPECT_EQ(InBox(OBJTYPE_SECTOR, 64, 64, 192, 192), (std::vector<int16_t>{1, 0}));
    EXPECT_EQ(InBox(OBJTYPE_SECTOR, 64, 64, 191, 192), std::vector<int16_t>{});
}

// Highlights, drawn offscreen and read back as pixels.

class ObjectHighlight : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenTestVga16());
        // With the origin at 0 and a scale of 1, one map unit is one pixel, which is what lets the
        // tests probe shapes to the exact unit.
        OrigX = 0;
        OrigY = 0;
        Scale = 1.0f;
        // Copy mode has to be set before the fill, so that the bar replaces what is on the screen
        // instead of being combined with it.
        SetWriteMode(WRITE_COPY);
        SetFillColor(TranslateToDoomColor(BLACK));
        FillBar(0, 0, ScrMaxX, ScrMaxY);
    }

    void TearDown() override
    {
        ClearLevel();
        TermGfx();
    }

    static std::vector<uint8_t> Screen()
    {
        // ScrMaxX and ScrMaxY are the last valid coordinates, so the size is one more each way,
        // with one byte for a pixel.
        std::vector<uint8_t> pixels(static_cast<size_t>(ScrMaxX + 1) * (ScrMaxY + 1));
        GetImage(0, 0, static_cast<int16_t>(ScrMaxX + 1), static_cast<int16_t>(ScrMaxY + 1), pixels.data());
        return pixels;
    }

    static size_t Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        // Both pictures must have the same size, since the loop is bounded by the first one.
        size_t count = 0;
        for (size_t n = 0; n < a.size(); n++)
            count += a[n] != b[n];
        return count;
    }

    static int16_t PixelAtMap(int16_t x, int16_t y) { return GetPixel(MapToScreenX(x), MapToScreenY(y)); }
};

TEST_F(ObjectHighlight, DrawingTwiceRestoresTheScreen)
{
    BuildRoomInRoom();
    // The linedefs and sectors have to be brought into memory before their tags are written
    // directly. The 0 ends the argument list.
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SECTOR, 0);
    LineDefs[5].tag = 3;
    Sectors[1].tag = 3;
    AddThing(-100, -100, 3004, 90);
    // A background that is not uniform, so that exclusive-or shows on every pixel.
    for (int16_t y = 0; y <= ScrMaxY; y += 7)
        for (int16_t x = 0; x <= ScrMaxX; x++)
            PutPixel(x, y, static_cast<int16_t>((x / 5) % 16));
    const struct {
        int objtype;
        int16_t objnum;
        int16_t color;
    } cases[] = {
        {OBJTYPE_THING, 0, YELLOW},    {OBJTYPE_VERTEX, 3, YELLOW},   {OBJTYPE_LINEDEF, 5, YELLOW},
        {OBJTYPE_LINEDEF, 5, LIGHTRED}, {OBJTYPE_SECTOR, 1, YELLOW},  {OBJTYPE_SECTOR, 0, GREEN},
    };
    // The snapshot is taken anew for each case, and the second call repeats the same kind, number
    // and colour, because exclusive-or cancels only an identical drawing.
    for (const auto& c : cases) {
        const std::vector<uint8_t> before = Screen();
        HighlightObject(c.objtype, c.objnum, c.color);
        EXPECT_GT(Differences(before, Screen()), 20u) << "type " << c.objtype << " drew something";
        HighlightObject(c.objtype, c.objnum, c.color);
        EXPECT_EQ(Differences(before, Screen()), 0u) << "type " << c.objtype << " erased itself";
    }
    const std::vector<uint8_t> before = Screen();
    HighlightObject(OBJTYPE_SIDEDEF, 0, YELLOW);
    HighlightObject(OBJTYPE_NODE, 0, YELLOW);
    EXPECT_EQ(Differences(before, Screen()), 0u) << "other kinds draw nothing";
}

TEST_F(ObjectHighlight, ShapesAndTagsOnABlackScreen)
{
    BuildRoomInRoom();
    const int16_t yellow = TranslateToDoomColor(YELLOW);
    const int16_t lightred = TranslateToDoomColor(LIGHTRED);
    const int16_t black = TranslateToDoomColor(BLACK);

    HighlightObject(OBJTYPE_VERTEX, 4, YELLOW);  // (64, 64)
    EXPECT_EQ(PixelAtMap(50, 64), black ^ yellow) << "left side 14 units away";
    EXPECT_EQ(PixelAtMap(78, 70), black ^ yellow) << "right side";
    EXPECT_EQ(PixelAtMap(70, 50), black ^ yellow) << "bottom side";
    EXPECT_EQ(PixelAtMap(49, 70), black) << "nothing beyond";
    // Each shape is erased before the next is drawn, since two overlapping exclusive-or shapes
    // would cancel where they meet and spoil the probes.
    HighlightObject(OBJTYPE_VERTEX, 4, YELLOW);
    EXPECT_EQ(PixelAtMap(50, 64), black);

    AddThing(250, 150, 3004, 0);
    // The product is formed before the halving, so an odd radius loses its fraction once; a radius
    // of 20 would give 30.
    const int16_t r = static_cast<int16_t>(GetThingRadius(3004) * 3 / 2);
    HighlightObject(OBJTYPE_THING, 0, YELLOW);
    EXPECT_EQ(PixelAtMap(static_cast<int16_t>(250 - r), 155), black ^ yellow) << "left side at 3/2 of the radius";
    EXPECT_EQ(PixelAtMap(static_cast<int16_t>(250 - r - 1), 155), black);
    HighlightObject(OBJTYPE_THING, 0, YELLOW);

    // Linedef 4 runs up the inner room's west wall at x = 64; its tick points east,
    // to its first side, a third of its length (128 / 3 = 42) long.
    HighlightObject(OBJTYPE_LINEDEF, 4, YELLOW);
    // The wall runs from y = 64 to 192, so its middle, where the tick starts, is at 128. The probe
    // at x = 94 lies before the tick's end at 64 + 42 = 106.
    EXPECT_EQ(PixelAtMap(64 + 30, 128), black ^ yellow) << "the tick";
    EXPECT_EQ(PixelAtMap(64 - 30, 128), black) << "no tick on the second side";
    HighlightObject(OBJTYPE_LINEDEF, 4, YELLOW);

    // A tag links linedef 0 (outer west wall) and sector 1: each highlight shows
    // the other in light red, one step only.
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SECTOR, 0);
    LineDefs[0].tag = 7;
    Sectors[1].tag = 7;
    HighlightObject(OBJTYPE_LINEDEF, 0, YELLOW);
    EXPECT_EQ(PixelAtMap(192, 128), black ^ lightred) << "the tagged sector's east wall";
    HighlightObject(OBJTYPE_LINEDEF, 0, YELLOW);
    HighlightObject(OBJTYPE_SECTOR, 1, YELLOW);
    EXPECT_EQ(PixelAtMap(192, 128), black ^ yellow);
    EXPECT_EQ(PixelAtMap(0, 200), black ^ lightred) << "the tagged linedef";
    HighlightObject(OBJTYPE_SECTOR, 1, YELLOW);
    HighlightObject(OBJTYPE_SECTOR, 1, LIGHTRED);
    EXPECT_EQ(PixelAtMap(0, 200), black) << "light red does not follow tags";
    HighlightObject(OBJTYPE_SECTOR, 1, LIGHTRED);
}

TEST_F(ObjectHighlight, SelectionIsDrawnInGreen)
{
    ClearLevel();
    AddVertex(0, 0);
    AddVertex(100, 0);
    AddVertex(200, 0);
    // The left sides of the vertex squares lie 14 units west of x = 0, 100 and 200, which gives
    // the probes -14, 86 and 186.
    SelPtr list = SelectionOf({2, 0});
    HighlightSelection(OBJTYPE_VERTEX, list);
    const int16_t green = TranslateToDoomColor(GREEN);
    const int16_t black = TranslateToDoomColor(BLACK);
    EXPECT_EQ(PixelAtMap(-14, 0), black ^ green);
    EXPECT_EQ(PixelAtMap(186, 0), black ^ green);
    EXPECT_EQ(PixelAtMap(86, 0), black) << "vertex 1 is not selected";
    HighlightSelection(OBJTYPE_VERTEX, list);
    EXPECT_EQ(PixelAtMap(-14, 0), black);
    ForgetSelection(&list);
}

// Sectors are highlighted in one pass; the picture is that of highlighting them
// one by one: the wall between two selected sectors is drawn twice (so erased),
// a sector's own tagged linedef is shown too.
TEST_F(ObjectHighlight, ASelectionOfSectorsIsTheirHighlightsOneByOne)
{
    BuildRoomInRoom();
    // This becomes sector 2, set apart from the other two so that it shares no wall with them and
    // is tied to linedef 0 by the tag alone.
    AddRoom(512, 0, 640, 128, AddSector());
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SECTOR, 0);
    LineDefs[0].tag = 7;
    Sectors[2].tag = 7;
    for (int16_t y = 0; y <= ScrMaxY; y += 3)
        for (int16_t x = 0; x <= ScrMaxX; x++)
            PutPixel(x, y, static_cast<int16_t>((x / 3) % 16));
    const std::vector<uint8_t> background = Screen();
    for (std::vector<int16_t> sectors : {std::vector<int16_t>{1, 0}, {2}, {0, 2, 1}}) {
        for (int16_t n : sectors)
            HighlightObject(OBJTYPE_SECTOR, n, GREEN);
        const std::vector<uint8_t> onebyone = Screen();
        // Highlighting the same sectors again brings the background back, which the one-pass
        // drawing needs as its starting point. The assertion stops the test if it is not restored.
        for (int16_t n : sectors)
            HighlightObject(OBJTYPE_SECTOR, n, GREEN);
        ASSERT_EQ(Differences(background, Screen()), 0u);
        SelPtr list = nullptr;
        // SelectObject turns the order round, but exclusive-or gives the same picture in any
        // order, so the comparison holds.
        for (int16_t n : sectors)
            SelectObject(&list, n);
        HighlightSelection(OBJTYPE_SECTOR, list);
        // This makes sure that something was drawn at all; two untouched screens would also be
        // equal.
        EXPECT_GT(Differences(background, onebyone), 100u);
        EXPECT_EQ(Differences(onebyone, Screen()), 0u) << sectors.size() << " sectors";
        HighlightSelection(OBJTYPE_SECTOR, list);
        EXPECT_EQ(Differences(background, Screen()), 0u);
        ForgetSelection(&list);
    }
}

}  // namespace
