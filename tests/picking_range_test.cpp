// Picking at the ends of the coordinate range, where the crossing's 32-bit
// product wraps: the results are those of 32-bit arithmetic, never undefined.
#include <gtest/gtest.h>

#include "level_builder.h"
#include "objects.h"

namespace {

TEST(PickingRange, CrossingsOfALineAcrossTheWholeMapWrapIn32Bits)
{
    ClearLevel();
    int16_t a = AddVertex(-32768, -32768);
    int16_t b = AddVertex(32767, 32767);
    int16_t ld = AddLineDef(a, b, -1, -1);
    // Near the centre the products fit: the box around (0, 0) is crossed.
    EXPECT_EQ(IsLineDefInside(ld, -10, -10, 10, 10), 1);
    // Near the far corner 65535 x 64758 wraps to -51051766, so the crossing of
    // y = 31990 comes out at x = -33547, outside the box, as 32-bit arithmetic gives.
    EXPECT_EQ(IsLineDefInside(ld, 31990, 31990, 32010, 32010), 0);
    ClearLevel();
}

TEST(PickingRange, OfSeveralLineDefsInTheBoxTheLowestNumberIsPicked)
{
    ClearLevel();
    int16_t a = AddVertex(0, 0);
    int16_t b = AddVertex(64, 0);
    int16_t c = AddVertex(0, 8);
    int16_t d = AddVertex(64, 8);
    AddLineDef(c, d, -1, -1);  // 0: y = 8, outside the box below
    AddLineDef(b, a, -1, -1);  // 1: y = 0
    AddLineDef(a, b, -1, -1);  // 2: the same line the other way
    EXPECT_EQ(GetCurObject(OBJTYPE_LINEDEF, 28, 4, 36, -4), 1);
    ClearLevel();
}

}  // namespace
