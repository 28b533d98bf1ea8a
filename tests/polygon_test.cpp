// The corners of a regular polygon inserted as vertices.
#include <gtest/gtest.h>

#include "gfx.h"
#include "level_builder.h"

namespace {

TEST(InsertPolygonVertices, CornersFollowCounterClockwiseFromTheEast)
{
    ClearLevel();
    AddVertex(500, 500);
    InsertPolygonVertices(0, 0, 4, 100);
    ASSERT_EQ(NumVertexes, 5);
    // Truncated corners (100, 0), (0, 99), (-99, 0), (0, -99), then rounded down to multiples of 8.
    const Vertex expected[] = {{96, 0}, {0, 96}, {-104, 0}, {0, -104}};
    for (int n = 0; n < 4; n++) {
        EXPECT_EQ(Vertexes[n + 1].x, expected[n].x) << n;
        EXPECT_EQ(Vertexes[n + 1].y, expected[n].y) << n;
    }
    EXPECT_EQ(MadeMapChanges, 1);
    ClearLevel();
}

TEST(InsertPolygonVertices, TheAngleStepIsTheRoundedFullTurn)
{
    ClearLevel();
    InsertPolygonVertices(0, 0, 4, 96);
    ASSERT_EQ(NumVertexes, 4);
    // 6.2832 / 4 is a hair past a right angle: sin gives 95.99999, truncated to
    // 95 and rounded down to 88 (an exact right angle would give 96).
    EXPECT_EQ(Vertexes[1].x, 0);
    EXPECT_EQ(Vertexes[1].y, 88);
    ClearLevel();
}

TEST(InsertPolygonVertices, OctagonAroundAnOffCentre)
{
    ClearLevel();
    InsertPolygonVertices(1000, -2000, 8, 256);
    ASSERT_EQ(NumVertexes, 8);
    // Corner 1 at 45 degrees: 256 * 0.7071 = 181 on both axes, before rounding down.
    EXPECT_EQ(Vertexes[0].x, 1256);
    EXPECT_EQ(Vertexes[0].y, -2000);
    EXPECT_EQ(Vertexes[1].x, (1000 + 181) & ~7);
    EXPECT_EQ(Vertexes[1].y, (-2000 + 181) & ~7);
    EXPECT_EQ(Vertexes[4].x, (1000 - 255) & ~7);
    ClearLevel();
}

}  // namespace
