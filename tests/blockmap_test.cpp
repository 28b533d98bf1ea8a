// The BLOCKMAP build: on small levels of linedefs of every slope, and on levels
// more than 32767 units across, the same words as a plain build that tests every
// linedef against every block; the tests it makes grow with the blocks along the
// linedefs, not with the grid; a grid whose offsets alone pass word 32767 is
// refused before any block is tested.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "level_builder.h"
#include "levels.h"
#include "memory.h"
#include "objects.h"

namespace {

// Every block against every linedef, the lists in block order, each its own.
std::vector<int16_t> PlainBlockMap()
{
    int32_t xorig = std::max((MapMinX / 8 - 8) * 8, -32768);
    int32_t yorig = std::max((MapMinY / 8 - 8) * 8, -32768);
    int32_t columns = MapMaxX / 128 - xorig / 128 + 2;
    int32_t rows = MapMaxY / 128 - yorig / 128 + 2;
    std::vector<int16_t> words = {static_cast<int16_t>(xorig), static_cast<int16_t>(yorig),
                                  static_cast<int16_t>(columns), static_cast<int16_t>(rows)};
    std::vector<int16_t> lists;
    int32_t next = 4 + columns * rows;
    for (int32_t r = 0; r < rows; r++) {
        for (int32_t i = 0; i < columns; i++) {
            words.push_back(static_cast<int16_t>(next + lists.size()));
            lists.push_back(0);
            int32_t x0 = xorig + 128 * i, y0 = yorig + 128 * r;
            for (int16_t n = 0; n < NumLineDefs && x0 <= 32767 && y0 <= 32767; n++)
                if (IsLineDefInside(n, static_cast<int16_t>(x0), static_cast<int16_t>(y0),
                                    static_cast<int16_t>(std::min(x0 + 127, 32767)),
                                    static_cast<int16_t>(std::min(y0 + 127, 32767))))
                    lists.push_back(n);
            lists.push_back(-1);
        }
    }
    words.insert(words.end(), lists.begin(), lists.end());
    return words;
}

std::vector<int16_t> BuiltBlockMap()
{
    BlockMap map = BuildBlockMap();
    std::vector<int16_t> words;
    if (map.words != nullptr) {
        words.assign(map.words, map.words + map.count);
        FreeFarMemory(map.words);
    }
    return words;
}

int16_t Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    static int16_t side = -1;
    if (NumSectors == 0)
        side = AddSideDef(AddSector());
    return AddLineDef(AddVertex(static_cast<int16_t>(x0), static_cast<int16_t>(y0)),
                      AddVertex(static_cast<int16_t>(x1), static_cast<int16_t>(y1)), side, -1);
}

// `count` linedefs of random slopes and lengths up to `length` in the box from
// (x0, y0), `width` by `height`, and some horizontal, vertical and 45-degree ones.
void RandomLines(uint32_t seed, int32_t count, int32_t x0, int32_t y0, int32_t width, int32_t height, int32_t length)
{
    std::mt19937 random(seed);
    ClearLevel();
    auto coord = [&](int32_t from, int32_t size) { return from + static_cast<int32_t>(random() % size); };
    for (int32_t n = 0; n < count; n++) {
        int32_t ax = coord(x0, width), ay = coord(y0, height);
        int32_t dx = static_cast<int32_t>(random() % (2 * length + 1)) - length;
        int32_t dy = static_cast<int32_t>(random() % (2 * length + 1)) - length;
        switch (n % 5) {
        case 0: dy = 0; break;
        case 1: dx = 0; break;
        case 2: dy = dx; break;
        default: break;
        }
        int32_t bx = std::clamp(ax + dx, x0, x0 + width - 1), by = std::clamp(ay + dy, y0, y0 + height - 1);
        if (bx == ax && by == ay)
            bx = ax == x0 ? ax + 1 : ax - 1;
        Line(ax, ay, bx, by);
    }
}

class BlockMapTest : public testing::Test {
protected:
    void TearDown() override { ClearLevel(); }
};

TEST_F(BlockMapTest, TheSameWordsAsTestingEveryLineDefAgainstEveryBlock)
{
    struct Case {
        const char* what;
        void (*build)();
    };
    const Case cases[] = {
        {"short lines of every slope", [] { RandomLines(1, 400, -3000, -2000, 6000, 5000, 300); }},
        {"long lines across the map", [] { RandomLines(2, 60, 0, 0, 9000, 9000, 9000); }},
        {"lines on block borders",
         [] {
             RandomLines(3, 40, 0, 0, 2000, 2000, 500);
             for (int32_t k = 0; k < 12; k++) {
                 Line(128 * k - 64, 0, 128 * k - 64, 1500);                 // on a column border
                 Line(0, 128 * k - 64, 1500, 128 * k - 64 + 1);             // almost on a row border
                 Line(128 * k - 64, 128 * k - 64, 128 * k + 64, 128 * k + 64);  // through block corners
             }
         }},
        {"at the top of the coordinates", [] { RandomLines(4, 200, 29000, 29000, 3768, 3768, 2000); }},
        {"at the bottom of the coordinates", [] { RandomLines(5, 200, -32768, -32768, 3000, 3000, 2000); }},
        {"34000 units wide and 700 high", [] { RandomLines(6, 300, -17000, 0, 34000, 700, 12000); }},
        {"34000 units high and 700 wide", [] { RandomLines(7, 300, 0, -17000, 700, 34000, 12000); }},
    };
    for (const Case& c : cases) {
        c.build();
        std::vector<int16_t> expected = PlainBlockMap();
        ASSERT_LE(expected[4 + expected[2] * expected[3] - 1], 32767) << c.what << ": the plain layout must fit";
        EXPECT_TRUE(BuiltBlockMap() == expected) << c.what;
    }
}

// A linedef from corner to corner of a grid of 96 by 96 blocks is tested
// against the few blocks of each row it passes, not all 8,836 of its box.
TEST_F(BlockMapTest, ALineDefIsTestedAgainstTheBlocksAlongItOnly)
{
    ClearLevel();
    Line(0, 0, 12000, 12000);
    Line(0, 12000, 12000, 0);
    Line(0, 6000, 12000, 6000);
    int64_t before = BlockMapBoxTests;
    std::vector<int16_t> words = BuiltBlockMap();
    ASSERT_FALSE(words.empty());
    int64_t columns = words[2], rows = words[3];
    EXPECT_LE(BlockMapBoxTests - before, 3 * 4 * (columns + rows));
    EXPECT_TRUE(words == PlainBlockMap());
}

// Past 32767 units both ways the offsets alone (one word per block) pass the
// word the game's offsets reach: the level is refused before any block is tested.
TEST_F(BlockMapTest, AGridWhoseOffsetsAlonePassTheReachIsRefusedBeforeAnyTest)
{
    ClearLevel();
    for (int32_t k = 0; k < 88; k++) {  // tiny rooms along the sides of 33,570 units
        int16_t sector = AddSector();
        auto a = static_cast<int16_t>(-16785 + 381 * k);
        AddRoom(a, -16785, static_cast<int16_t>(a + 16), -16769, sector);
        AddRoom(-16785, a, -16769, static_cast<int16_t>(a + 16), sector);
        AddRoom(static_cast<int16_t>(a + 100), 16769, static_cast<int16_t>(a + 116), 16785, sector);
    }
    ASSERT_GT(MapMaxX - MapMinX, 32767);
    int64_t before = BlockMapBoxTests;
    BlockMap map = BuildBlockMap();
    EXPECT_EQ(map.words, nullptr);
    EXPECT_EQ(map.count, 0);
    EXPECT_EQ(BlockMapBoxTests, before);
    EXPECT_EQ(std::string(BlockMapRefusal).rfind("BLOCKMAP too large: 261 columns by 264 rows need 68904 offsets", 0),
              0u)
        << BlockMapRefusal;
}

}  // namespace
