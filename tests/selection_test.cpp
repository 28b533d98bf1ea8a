// Selection lists, picking (things, vertices, linedefs, the sector ray cast) and
// box selection, on small levels built in code. The
// picking cases run twice: with the level in memory and with every array on disk
// beforehand, so that each query must declare what it reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kro.h"
#include "level_builder.h"
#include "memory.h"
#include "nodes.h"
#include "objects.h"
#include "swapmem.h"

namespace {

std::vector<int16_t> Numbers(SelPtr list)
{
    std::vector<int16_t> numbers;
    for (SelPtr cur = list; cur != nullptr; cur = cur->next)
        numbers.push_back(cur->objnum);
    return numbers;
}

// A list reading `numbers` from its head.
SelPtr ListOf(const std::vector<int16_t>& numbers)
{
    SelPtr list = nullptr;
    for (auto n = numbers.rbegin(); n != numbers.rend(); ++n)
        SelectObject(&list, *n);
    return list;
}

// Selection lists.

TEST(SelectionList, NewEntriesGoInFrontAndDuplicatesAreKept)
{
    uint32_t before = HeapInUse();
    SelPtr list = nullptr;
    for (int16_t n : {4, 0, 9, 4})
        SelectObject(&list, n);
    EXPECT_EQ(Numbers(list), (std::vector<int16_t>{4, 9, 0, 4}));
    EXPECT_TRUE(IsSelected(list, 0));
    EXPECT_TRUE(IsSelected(list, 9));
    EXPECT_FALSE(IsSelected(list, 5));
    EXPECT_FALSE(IsSelected(nullptr, 0));
    ForgetSelection(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(HeapInUse(), before);
    ForgetSelection(&list);
    EXPECT_EQ(list, nullptr);
}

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

TEST(SelectionList, UnSelectObjectFollowsTheRemovalRule)
{
    for (const RemovalCase& c : RemovalCases) {
        uint32_t before = HeapInUse();
        SelPtr list = ListOf(c.list);
        uint32_t full = HeapInUse();
        UnSelectObject(&list, c.remove);
        EXPECT_EQ(Numbers(list), c.left) << "removing " << c.remove << " from " << testing::PrintToString(c.list);
        EXPECT_EQ(full - HeapInUse(), (c.list.size() - c.left.size()) * sizeof(SelectionList))
            << "removed records are freed";
        ForgetSelection(&list);
        EXPECT_EQ(HeapInUse(), before);
    }
}

TEST(SelectionListDeathTest, NegativeNumbersAreBugs)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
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
            SelPtr list = ListOf({2});
            UnSelectObject(&list, -7);
        },
        testing::ExitedWithCode(5), "\nProgram Error: \\*\\*\\* BUG: UnSelectObject called with -7 \\*\\*\\*\n");
}

// Picking and box selection, with the level resident or swapped out before each query.

enum class Residence { InMemory, OnDisk };

class Picking : public testing::TestWithParam<Residence> {
protected:
    PrivateSwapDir swapdir;

    void TearDown() override { ClearLevel(); }

    // Called before every query: in the second run nothing of the level is in memory.
    void Prepare()
    {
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
        SelPtr list = SelectObjectsInBox(objtype, x0, y0, x1, y1);
        std::vector<int16_t> numbers = Numbers(list);
        ForgetSelection(&list);
        return numbers;
    }
};

INSTANTIATE_TEST_SUITE_P(Residences, Picking, testing::Values(Residence::InMemory, Residence::OnDisk),
                         [](const testing::TestParamInfo<Residence>& info) {
                             return info.param == Residence::InMemory ? "InMemory" : "OnDisk";
                         });

TEST_P(Picking, GetMaxObjectNumOfEachKind)
{
    BuildRoomInRoom();
    AddThing(10, 10);
    AddThing(20, 20);
    int16_t oldSegs = NumSegs, oldSSectors = NumSSectors, oldNodes = NumNodes;
    NumSegs = 30;
    NumSSectors = 12;
    NumNodes = 11;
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
    NumSegs = oldSegs;
    NumSSectors = oldSSectors;
    NumNodes = oldNodes;
    ClearLevel();
    EXPECT_EQ(GetMaxObjectNum(OBJTYPE_THING), -1);
    EXPECT_EQ(GetMaxObjectNum(OBJTYPE_SECTOR), -1);
}

struct PickCase {
    int objtype;
    int16_t x0, y0, x1, y1;
    int16_t picked;
    const char* why;
};

TEST_P(Picking, ThingsAndVertexesByNumberWithinTheBorders)
{
    ClearLevel();
    AddThing(10, 0);   // 0
    AddThing(2, 0);    // 1
    AddThing(-40, 7);  // 2
    AddVertex(100, 100);  // 0
    AddVertex(96, 100);   // 1
    AddVertex(-8, -8);    // 2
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

TEST_P(Picking, LineDefsThroughEndsAndBorders)
{
    ClearLevel();
    int16_t s = AddSector();
    AddLineDef(AddVertex(50, -100), AddVertex(50, 100), AddSideDef(s), -1);    // 0 vertical
    AddLineDef(AddVertex(-100, 300), AddVertex(100, 300), AddSideDef(s), -1);  // 1 horizontal
    AddLineDef(AddVertex(-500, -500), AddVertex(-300, -300), AddSideDef(s), -1);  // 2 diagonal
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
TEST_P(Picking, IsLineDefInsideUsesEveryBorder)
{
    ClearLevel();
    AddLineDef(AddVertex(0, 0), AddVertex(100, 50), -1, -1);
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
        Prepare();
        EXPECT_EQ(IsLineDefInside(0, c.x0, c.y0, c.x1, c.y1), c.inside) << c.why;
    }
}

TEST_P(Picking, SectorUnderTheBoxCentre)
{
    BuildRoomInRoom();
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
TEST_P(Picking, SectorRayCastComputesCrossingsIn32Bits)
{
    ClearLevel();
    int16_t s = AddSector();
    int16_t a = AddVertex(0, 0), b = AddVertex(0, 1000), c = AddVertex(1000, 0);
    AddLineDef(a, b, AddSideDef(s), -1);
    AddLineDef(b, c, AddSideDef(s), -1);
    AddLineDef(c, a, AddSideDef(s), -1);
    EXPECT_EQ(Pick(OBJTYPE_SECTOR, 400, 500, 400, 500), s);
    EXPECT_EQ(Pick(OBJTYPE_SECTOR, 499, 500, 499, 500), s);
    EXPECT_EQ(Pick(OBJTYPE_SECTOR, 501, 500, 501, 500), -1);
    EXPECT_EQ(Pick(OBJTYPE_SECTOR, 990, 9, 990, 9), s);
    EXPECT_EQ(Pick(OBJTYPE_SECTOR, 992, 9, 992, 9), -1);
}

// Two linedefs crossing each other on the ray: the lower-numbered one is taken.
TEST_P(Picking, SectorRayCastKeepsTheLowerNumberOnEqualCrossings)
{
    ClearLevel();
    int16_t first = AddSector(), second = AddSector();
    AddLineDef(AddVertex(100, 0), AddVertex(120, 100), -1, AddSideDef(first));
    AddLineDef(AddVertex(120, 0), AddVertex(100, 100), -1, AddSideDef(second));
    EXPECT_EQ(Pick(OBJTYPE_SECTOR, 0, 50, 0, 50), first);
    EXPECT_EQ(Pick(OBJTYPE_SECTOR, 111, 50, 111, 50), -1);
}

// The centre is halved toward zero: (-3 + 0) / 2 is -1, east of the room's west
// wall at x = -2; halving downwards would put it on that wall, seen from outside.
TEST_P(Picking, SectorCentreTruncatesTowardZero)
{
    ClearLevel();
    int16_t s = AddSector();
    AddRoom(-2, -100, 100, 100, s);
    EXPECT_EQ(Pick(OBJTYPE_SECTOR, -3, 0, 0, 0), s);
    EXPECT_EQ(Pick(OBJTYPE_SECTOR, -4, 0, 0, 0), -1);
}

TEST_P(Picking, BoxSelectionOfThingsVertexesAndLineDefs)
{
    BuildTwoRooms();
    AddThing(10, 10);   // 0
    AddThing(200, 10);  // 1
    AddThing(20, 128);  // 2
    AddThing(-5, 0);    // 3
    EXPECT_EQ(InBox(OBJTYPE_THING, 0, 0, 128, 128), (std::vector<int16_t>{2, 0}));
    EXPECT_EQ(InBox(OBJTYPE_THING, 256, 128, -5, 0), (std::vector<int16_t>{3, 2, 1, 0}));
    EXPECT_EQ(InBox(OBJTYPE_THING, 300, 300, 400, 400), std::vector<int16_t>{});
    EXPECT_EQ(InBox(OBJTYPE_VERTEX, 0, 0, 128, 128), (std::vector<int16_t>{3, 2, 1, 0}));
    EXPECT_EQ(InBox(OBJTYPE_VERTEX, 128, 0, 256, 0), (std::vector<int16_t>{5, 3}));
    EXPECT_EQ(InBox(OBJTYPE_LINEDEF, 0, 0, 128, 128), (std::vector<int16_t>{3, 2, 1, 0}));
    EXPECT_EQ(InBox(OBJTYPE_LINEDEF, 120, -10, 260, 130), (std::vector<int16_t>{6, 5, 4, 2}));
    EXPECT_EQ(InBox(OBJTYPE_LINEDEF, 0, 0, 127, 128), (std::vector<int16_t>{0}));
    EXPECT_EQ(InBox(OBJTYPE_SIDEDEF, -1000, -1000, 1000, 1000), std::vector<int16_t>{});
}

TEST_P(Picking, BoxSelectionOfSectors)
{
    BuildRoomInRoom();
    EXPECT_EQ(InBox(OBJTYPE_SECTOR, 64, 64, 192, 192), (std::vector<int16_t>{1}));
    EXPECT_EQ(InBox(OBJTYPE_SECTOR, 0, 0, 256, 256), (std::vector<int16_t>{1, 0}));
    EXPECT_EQ(InBox(OBJTYPE_SECTOR, 64, 64, 191, 192), std::vector<int16_t>{});
    int16_t lonely = AddSector();
    EXPECT_EQ(InBox(OBJTYPE_SECTOR, 64, 64, 192, 192), (std::vector<int16_t>{lonely, 1}));
    EXPECT_EQ(InBox(OBJTYPE_SECTOR, 500, 500, 500, 500), (std::vector<int16_t>{lonely}));
    BuildTwoRooms();
    EXPECT_EQ(InBox(OBJTYPE_SECTOR, 0, 0, 128, 128), (std::vector<int16_t>{0}));
    EXPECT_EQ(InBox(OBJTYPE_SECTOR, 128, 0, 256, 128), (std::vector<int16_t>{1}));
    // A sector faced only by second sides goes when one of them reaches outside.
    ClearLevel();
    int16_t front = AddSector(), back = AddSector();
    AddRoom(64, 64, 192, 192, front, back);
    EXPECT_EQ(InBox(OBJTYPE_SECTOR, 64, 64, 192, 192), (std::vector<int16_t>{1, 0}));
    EXPECT_EQ(InBox(OBJTYPE_SECTOR, 64, 64, 191, 192), std::vector<int16_t>{});
}

}  // namespace
