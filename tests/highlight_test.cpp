// The exclusive-or highlights of things, vertices, linedefs and sectors, drawn
// offscreen and read back as pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx.h"
#include "kro.h"
#include "level_builder.h"
#include "objects.h"
#include "swapmem.h"
#include "things.h"
#include "platform/video.h"

namespace {

// A list reading `numbers` from its head.
SelPtr ListOf(const std::vector<int16_t>& numbers)
{
    SelPtr list = nullptr;
    // SelectObject puts a new number at the head of the list, so adding from the back makes the
    // list read in the given order.
    for (auto n = numbers.rbegin(); n != numbers.rend(); ++n)
        SelectObject(&list, *n);
    return list;
}

// Opens graphics through InitGfx, unlike a bare driver call, so ScrMaxX, ScrMaxY and the centre
// are set for the map transform that the highlights use.
class Highlight : public testing::Test {
protected:
    void SetUp() override
    {
        // Zero selects the 16-colour mode, where colour numbers are not translated and BLACK is 0,
        // so exclusive-or over black gives the plain colour.
        VideoMode = 0;
        InitGfx();
        OrigX = 0;
        OrigY = 0;
        Scale = 1.0f;
        // Highlights draw in exclusive-or mode; the background has to be laid down in copy mode to
        // be a known black.
        SetWriteMode(WRITE_COPY);
        SetFillColor(TranslateToDoomColor(BLACK));
        FillBar(0, 0, ScrMaxX, ScrMaxY);
    }

    void TearDown() override
    {
        // The level is global, so objects left here would shift the numbers that the next test
        // expects.
        ClearLevel();
        TermGfx();
    }

    static std::vector<uint8_t> Screen()
    {
        // One byte for each pixel. ScrMaxX and ScrMaxY are last coordinates, hence the added 1 for
        // width and height.
        std::vector<uint8_t> pixels(static_cast<size_t>(ScrMaxX + 1) * (ScrMaxY + 1));
        GetImage(0, 0, static_cast<int16_t>(ScrMaxX + 1), static_cast<int16_t>(ScrMaxY + 1), pixels.data());
        return pixels;
    }

    static size_t Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        size_t count = 0;
        // Runs over the length of the first picture, so both must be taken in the same mode.
        for (size_t n = 0; n < a.size(); n++)
            count += a[n] != b[n];
        return count;
    }

    // Lets the tests name points in map units; at scale 1 and origin 0, map (50, 64) is pixel
    // (369, 175).
    static int16_t PixelAtMap(int16_t x, int16_t y) { return GetPixel(MapToScreenX(x), MapToScreenY(y)); }
};

TEST_F(Highlight, DrawingTwiceRestoresTheScreen)
{
    BuildRoomInRoom();
    // Makes linedefs and sectors available together before both arrays are accessed directly; the
    // 0 ends the list of types.
    ObjectsNeeded(OBJTYPE_LINEDEF, OBJTYPE_SECTOR, 0);
    // The shared tag makes the yellow highlights of linedef 5 and sector 1 draw their partner too,
    // so erasing is tested for the linked drawing as well.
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
    for (const auto& c : cases) {
        const std::vector<uint8_t> before = Screen();
        HighlightObject(c.objtype, c.objnum, c.color);
        // Without this check a highlight that drew nothing would pass the erase test below.
        EXPECT_GT(Differences(before, Screen()), 20u) << "type " << c.objtype << " drew something";
        HighlightObject(c.objtype, c.objnum, c.color);
        EXPECT_EQ(Differences(before, Screen()), 0u) << "type " << c.objtype << " erased itself";
    }
    const std::vector<uint8_t> before = Screen();
    // These kinds have no highlight of their own, and the call must leave the picture untouched.
    HighlightObject(OBJTYPE_SIDEDEF, 0, YELLOW);
    HighlightObject(OBJTYPE_NODE, 0, YELLOW);
    EXPECT_EQ(Differences(before, Screen()), 0u) << "other kinds draw nothing";
}

TEST_F(Highlight, ShapesAndTagsOnABlackScreen)
{
    BuildRoomInRoom();
    const int16_t yellow = TranslateToDoomColor(YELLOW);
    const int16_t lightred = TranslateToDoomColor(LIGHTRED);
    const int16_t black = TranslateToDoomColor(BLACK);

    // Vertex 4 gets a square reaching 14 units to each side: 64 - 14 = 50 and 64 + 14 = 78. The
    // point at 49 must stay black.
    HighlightObject(OBJTYPE_VERTEX, 4, YELLOW);  // (64, 64)
    EXPECT_EQ(PixelAtMap(50, 64), black ^ yellow) << "left side 14 units away";
    EXPECT_EQ(PixelAtMap(78, 70), black ^ yellow) << "right side";
    EXPECT_EQ(PixelAtMap(70, 50), black ^ yellow) << "bottom side";
    EXPECT_EQ(PixelAtMap(49, 70), black) << "nothing beyond";
    // Erased before the next shape, so that overlapping lines do not cancel each other and falsify
    // later readings.
    HighlightObject(OBJTYPE_VERTEX, 4, YELLOW);
    EXPECT_EQ(PixelAtMap(50, 64), black);

    AddThing(250, 150, 3004, 0);
    // Multiplied before dividing, so the integer result is the radius times 1.5 cut down.
    const int16_t r = static_cast<int16_t>(GetThingRadius(3004) * 3 / 2);
    HighlightObject(OBJTYPE_THING, 0, YELLOW);
    EXPECT_EQ(PixelAtMap(static_cast<int16_t>(250 - r), 155), black ^ yellow) << "left side at 3/2 of the radius";
    EXPECT_EQ(PixelAtMap(static_cast<int16_t>(250 - r - 1), 155), black);
    HighlightObject(OBJTYPE_THING, 0, YELLOW);

    // Linedef 4 runs up the inner room's west wall at x = 64; its tick points east,
    // to its first side, a third of its length (128 / 3 = 42) long.
    HighlightObject(OBJTYPE_LINEDEF, 4, YELLOW);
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
    // The roles are now swapped: the sector's own walls are yellow and the tagged linedef is light
    // red.
    HighlightObject(OBJTYPE_SECTOR, 1, YELLOW);
    EXPECT_EQ(PixelAtMap(192, 128), black ^ yellow);
    EXPECT_EQ(PixelAtMap(0, 200), black ^ lightred) << "the tagged linedef";
    HighlightObject(OBJTYPE_SECTOR, 1, YELLOW);
    // Starting in light red draws the sector alone. This is what ends the chain, since two objects
    // sharing a tag would otherwise lead back to each other.
    HighlightObject(OBJTYPE_SECTOR, 1, LIGHTRED);
    EXPECT_EQ(PixelAtMap(0, 200), black) << "light red does not follow tags";
    HighlightObject(OBJTYPE_SECTOR, 1, LIGHTRED);
}

TEST_F(Highlight, SelectionIsDrawnInGreen)
{
    // Starts from an empty level, so the vertices added next get the numbers 0, 1 and 2.
    ClearLevel();
    AddVertex(0, 0);
    AddVertex(100, 0);
    AddVertex(200, 0);
    // Leaves out vertex 1 and is not in ascending order, so the drawing has to follow the list and
    // not a range of numbers.
    SelPtr list = ListOf({2, 0});
    HighlightSelection(OBJTYPE_VERTEX, list);
    const int16_t green = TranslateToDoomColor(GREEN);
    const int16_t black = TranslateToDoomColor(BLACK);
    // The left sides of the squares lie 14 units from their vertices: 0 - 14 = -14 and 200 - 14 =
    // 186. For the unselected vertex it would be 86.
    EXPECT_EQ(PixelAtMap(-14, 0), black ^ green);
    EXPECT_EQ(PixelAtMap(186, 0), black ^ green);
    EXPECT_EQ(PixelAtMap(86, 0), black) << "vertex 1 is not selected";
    HighlightSelection(OBJTYPE_VERTEX, list);
    EXPECT_EQ(PixelAtMap(-14, 0), black);
    // The list belongs to the test; HighlightSelection is called twice with it and leaves it
    // usable, so it is released here.
    ForgetSelection(&list);
}

}  // namespace
