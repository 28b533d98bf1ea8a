// The graphics layer offscreen: mode choice and switches, the palette, colour
// translation, the view transform, map and screen drawing read back as pixels,
// and the geometry helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "gfx.h"
#include "kro.h"
#include "mouse.h"
#include "wads.h"
#include "wadwriter.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/video.h"
#include "test_screen.h"

namespace {

void OpenVga16()
{
    // SetUp opens this 16-colour screen before a test body runs; tests that need another mode
    // close it first and then call OpenVesa.
    OpenTestVga16();
}

// Opens a 256-colour screen directly, without InitGfx. The third argument is the negated mode
// number, following the sign rule the colour test relies on: a negative GfxMode means 256 colours,
// a positive one 16.
void OpenVesa(int16_t mode)
{
    OpenTestScreen(InstallGraphicsDriver("VESA"), mode, static_cast<int16_t>(-mode));
}

void FillScreen(int16_t color)
{
    SetFillColor(color);
    // GetMaxX and GetMaxY are the last valid coordinates, so the inclusive bar reaches the right
    // and bottom edges.
    FillBar(0, 0, GetMaxX(), GetMaxY());
}

// Gives a test an open 640 by 480 screen in 16 colours and known view globals. The code under test
// reads OrigX, OrigY, Scale and GfxMode as globals, so a value left by one test would change the
// pixels of the next.
class GfxScreen : public testing::Test {
protected:
    void SetUp() override
    {
        OpenVga16();
        // With a zero origin and scale 1, map point (0, 0) lands on pixel (319, 239) and one map
        // unit is one pixel. Map y grows upward, screen y downward.
        OrigX = 0;
        OrigY = 0;
        Scale = 1.0f;
        UseMouse = 0;
        ClearScript();
    }
    void TearDown() override
    {
        // Closes whichever screen the test ended with, which may be a VESA one. GfxMode is reset
        // by hand because SetUp did not go through InitGfx, so the test does not end with TermGfx
        // either.
        CloseGraphics();
        GfxMode = 0;
    }
};

// ---------------------------------------------------------------------------
// The view transform.

struct TransformCase {
    // Printed with a failed comparison, since the numbers alone do not tell which rule was broken.
    const char* what;
    float scale;
    int16_t origx, origy;
    // One of the four transforms. They share this signature, so a single table can cover both axes
    // and both directions.
    int16_t (*transform)(int16_t);
    int16_t in, out;
};

// Map to screen is 319 + (x - OrigX) * Scale, with 239 minus the scaled difference for y; the way
// back divides by Scale. Results are cut toward zero: -3 at half scale is -1.5, becomes -1 and
// gives pixel 318.
TEST_F(GfxScreen, TransformsTruncateTowardZeroAndWrapIn16Bits)
{
    // The wrapping cases, worked out: -30000 - 30000 is -60000, which wraps to 5536, halves to
    // 2768 and gives 3087 after adding 319. In the other place, 10000 * 4 + 319 is 40319, which
    // wraps to -25217.
    const TransformCase cases[] = {
        {"map x 100 at half scale", 0.5f, 0, 0, MapToScreenX, 100, 369},
        {"map y 100 at half scale", 0.5f, 0, 0, MapToScreenY, 100, 189},
        {"pixel x 0 back to the map", 0.5f, 0, 0, ScreenToMapX, 0, -638},
        {"pixel y 0 back to the map", 0.5f, 0, 0, ScreenToMapY, 0, 478},
        {"negative product truncates toward zero", 0.5f, 0, 0, MapToScreenX, -3, 318},
        {"negative quotient truncates toward zero", 3.0f, 0, 0, ScreenToMapX, 318, 0},
        {"positive quotient truncates", 3.0f, 0, 0, ScreenToMapX, 325, 2},
        {"origin shifts the map", 2.0f, 1000, -1000, MapToScreenY, -990, 219},
        {"x difference wraps before scaling", 0.5f, 30000, 0, MapToScreenX, -30000, 3087},
        {"y difference wraps before scaling", 0.5f, 0, -30000, MapToScreenY, 30000, 3007},
        {"scaled result wraps into 16 bits", 4.0f, 0, 0, MapToScreenX, 10000, -25217},
        {"map result wraps into 16 bits", 0.5f, 32500, 0, ScreenToMapX, 639, -32396},
    };
    for (const TransformCase& c : cases) {
        // The transforms take no view argument, so the globals must be set before the call. SetUp
        // puts them back for the next test.
        Scale = c.scale;
        OrigX = c.origx;
        OrigY = c.origy;
        EXPECT_EQ(c.transform(c.in), c.out) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Colours.

TEST_F(GfxScreen, ColoursTranslateOnlyInA256ColourMode)
{
    // Indexed by the 16-colour number; the value is the palette index expected in 256-colour mode,
    // for example 4 for WHITE, which is 15.
    constexpr int16_t doom[16] = {0, 202, 118, 194, 183, 253, 144, 88, 96, 197, 112, 193, 176, 250, 231, 4};
    // The range runs past both ends of 0 to 15, because numbers outside it must come back
    // unchanged instead of indexing a table.
    for (int16_t c = -2; c < 20; c++) {
        // Just the variable changes here, not the open screen: the translation is expected to
        // follow the sign of GfxMode.
        GfxMode = 2;
        EXPECT_EQ(TranslateToDoomColor(c), c) << "16 colours, colour " << c;
        GfxMode = -1;
        int16_t expected = c >= 0 && c < 16 ? doom[c] : c;
        EXPECT_EQ(TranslateToDoomColor(c), expected) << "256 colours, colour " << c;
    }
    CloseGraphics();
    OpenVesa(2);
    SetColor(WHITE);
    EXPECT_EQ(GetDrawColor(), 4);
    // 300 is no 16-colour number, so it passes through untranslated. Comparing low bytes, 44 here,
    // leaves open whether the driver keeps more than eight bits of a colour.
    SetColor(300);
    EXPECT_EQ(GetDrawColor() & 0xFF, 300 & 0xFF);
    // The screen is still the 256-colour one, yet WHITE now stays 15. That shows SetColor goes by
    // GfxMode and not by the driver that is open.
    GfxMode = 2;
    SetColor(WHITE);
    EXPECT_EQ(GetDrawColor(), 15);
}

// ---------------------------------------------------------------------------
// Screen boxes, meter and text.

struct PixelCase {
    int16_t x, y;
    int16_t color;
};

// The size compared with 20 is the difference of the corners, so 100 to 120 counts as 20 and gets
// a single border. Both differences must exceed 20 before the second border line appears at 101
// and 120.
TEST_F(GfxScreen, RaisedBoxHasATwoPixelBorderOnlyWhenOver20PixelsBothWays)
{
    struct BoxCase {
        const char* what;
        int16_t x0, y0, x1, y1;
        std::vector<PixelCase> pixels;
    };
    // The top right and bottom left corner pixels belong to the white edges in the first case,
    // which fixes the order in which the edges overlap. The blue pixel at x 121 shows that nothing
    // is drawn past the right edge.
    const BoxCase cases[] = {
        {"20 wide", 100, 100, 120, 140,
         {{100, 100, WHITE}, {110, 100, WHITE}, {100, 120, WHITE}, {120, 100, WHITE}, {100, 140, WHITE},
          {120, 120, DARKGRAY}, {110, 140, DARKGRAY}, {120, 140, DARKGRAY}, {101, 101, LIGHTGRAY},
          {119, 139, LIGHTGRAY}, {121, 120, BLUE}}},
        {"21 by 21", 100, 100, 121, 121,
         {{100, 100, WHITE}, {101, 101, WHITE}, {101, 120, WHITE}, {120, 101, WHITE}, {120, 110, DARKGRAY},
          {110, 120, DARKGRAY}, {121, 121, DARKGRAY}, {120, 120, DARKGRAY}, {102, 102, LIGHTGRAY},
          {119, 119, LIGHTGRAY}}},
        {"21 wide, 20 high", 100, 100, 121, 120,
         {{101, 101, LIGHTGRAY}, {120, 110, LIGHTGRAY}, {121, 110, DARKGRAY}, {100, 110, WHITE}}},
    };
    for (const BoxCase& c : cases) {
        // Repainting between cases keeps a larger box from leaving pixels that a smaller one would
        // be credited with.
        FillScreen(BLUE);
        // A colour the box does not use, so the BLACK found afterwards must have been set by
        // DrawScreenBox3D itself. Callers that draw text straight after a box depend on that
        // colour.
        SetColor(YELLOW);
        DrawScreenBox3D(c.x0, c.y0, c.x1, c.y1);
        for (const PixelCase& p : c.pixels)
            EXPECT_EQ(GetPixel(p.x, p.y), p.color) << c.what << " at " << p.x << "," << p.y;
        EXPECT_EQ(GetDrawColor(), BLACK) << c.what;
    }
}

// The reverse of the raised box: dark edges at the top left, white ones at the bottom right, and
// here the dark lines own the two shared corners. The draw colour left behind is WHITE, which
// shows up on the black inside.
TEST_F(GfxScreen, HollowBoxIsBlackInsideWithADarkTopLeftAndLeavesWhite)
{
    FillScreen(BLUE);
    DrawScreenBoxHollow(200, 200, 230, 230);
    // With 30 pixels between the corners the border is two thick: 200 and 201 are dark, 229 and
    // 230 are white, and 202 is already inside. Pixel 231 keeps the blue background.
    const PixelCase pixels[] = {
        {215, 215, BLACK}, {202, 202, BLACK}, {200, 200, DARKGRAY}, {201, 201, DARKGRAY}, {230, 200, DARKGRAY},
        {200, 230, DARKGRAY}, {230, 230, WHITE}, {229, 215, WHITE}, {215, 229, WHITE}, {231, 215, BLUE},
    };
    for (const PixelCase& p : pixels)
        EXPECT_EQ(GetPixel(p.x, p.y), p.color) << p.x << "," << p.y;
    EXPECT_EQ(GetDrawColor(), WHITE);
}

// The inside runs from x 11 to 109. The bar ends at 11 plus the value times 98, and both ends are
// drawn, so 0.5 gives 49 + 1 = 50 green pixels.
TEST_F(GfxScreen, MeterFillsItsInsideToTheClampedFraction)
{
    struct MeterCase {
        float value;
        int32_t green;  // green pixels on one row of the 98-pixel inside
    };
    // Even at 0 one green column remains, because the bar includes its starting column. Values
    // below 0 and above 1 give the same counts as 0 and 1.
    const MeterCase cases[] = {{-0.5f, 1}, {0.0f, 1}, {0.5f, 50}, {1.0f, 99}, {1.5f, 99}};
    for (const MeterCase& c : cases) {
        FillScreen(BLUE);
        DrawScreenMeter(10, 10, 110, 20, c.value);
        EXPECT_EQ(CountPixels(11, 15, 109, 15, LIGHTGREEN), c.green) << c.value;
        // Green and black together must make up the 99 pixels of the row, so a gap or a stray
        // colour between them fails.
        EXPECT_EQ(CountPixels(11, 15, 109, 15, BLACK), 99 - c.green) << c.value;
        EXPECT_EQ(GetPixel(11, 15), LIGHTGREEN) << c.value;
        // The inside has nine rows, 11 to 19, and each must hold the same green length as the
        // sampled one.
        EXPECT_EQ(CountPixels(11, 11, 109, 19, LIGHTGREEN), 9 * c.green) << c.value;
        // The meter leaves the outline of its rectangle untouched, so a caller that wants a frame
        // has to draw it separately.
        EXPECT_EQ(CountPixels(10, 10, 110, 10, BLUE), 101) << "no frame, value " << c.value;
        EXPECT_EQ(CountPixels(110, 10, 110, 20, BLUE), 11) << "no frame, value " << c.value;
    }
}

// A coordinate of -1 continues from the previous text: x is kept and y moves down by ten. After
// (10, 20) the call with (-1, -1) lands on (10, 30), and (100, -1) after y 60 lands on (100, 70).
TEST_F(GfxScreen, TextIsFormattedAndContinuesTenPixelsLower)
{
    ClearScreen();
    SetColor(WHITE);
    // This call gives both coordinates explicitly, so the -1 calls below have a known position to
    // continue from.
    DrawScreenText(10, 20, "%s", "A");
    DrawScreenText(-1, -1, "%d", 42);
    DrawScreenText(-1, 60, "C");
    DrawScreenText(100, -1, "D");
    std::vector<uint8_t> drawn = Snapshot(0, 0, 200, 100);
    ClearScreen();
    // The reference picture uses the plain calls at positions worked out by hand. It sets the
    // driver colour directly, which matches SetColor because colours are not translated in
    // 16-colour mode.
    SetDrawColor(WHITE);
    DrawText(10, 20, "A");
    DrawText(10, 30, "42");
    DrawText(10, 60, "C");
    DrawText(100, 70, "D");
    EXPECT_EQ(drawn, Snapshot(0, 0, 200, 100));
    // Two blank pictures would compare equal too, so this makes sure the second text left ink
    // where its two characters belong.
    EXPECT_GT(CountPixels(10, 30, 25, 37, WHITE), 0);
}

TEST_F(GfxScreen, TextIsCutAt119Characters)
{
    CloseGraphics();
    // Characters are 8 pixels wide and this mode has 1024 pixels, or 128 columns. At 640 pixels
    // the screen edge would end the text at column 80 and hide the cut at 119.
    OpenVesa(4);
    ClearScreen();
    SetColor(WHITE);
    // The 130 characters exceed both the limit and the screen width, so the blank columns 119 to
    // 127 can only come from the cut.
    DrawScreenText(0, 0, "%s", std::string(130, 'X').c_str());
    // Counting from zero, the 119th character starts at 118 * 8 = 944. The colour searched for is
    // 4, the palette index that WHITE becomes in 256-colour mode.
    EXPECT_GT(CountPixels(118 * 8, 0, 118 * 8 + 7, 7, 4), 0) << "character 119";
    // From x 952 to 1023 there are 72 columns of 8 rows, and all 576 pixels must still be
    // background.
    EXPECT_EQ(CountPixels(119 * 8, 0, 1023, 7, 0), (1024 - 119 * 8) * 8) << "nothing after it";
}

// ---------------------------------------------------------------------------
// Drawing in map coordinates and the pointer.

TEST_F(GfxScreen, MapLinesAndCirclesLandWhereTheTransformSays)
{
    Scale = 0.5f;
    ClearScreen();
    SetColor(WHITE);
    DrawMapLine(0, 0, 100, 0);
    // 100 units at half scale are 50 pixels, from 319 to 369; counting both end points gives 51.
    // The whole row is counted, so a line running too far is caught as well.
    EXPECT_EQ(CountPixels(0, 239, 639, 239, WHITE), 51);
    EXPECT_EQ(GetPixel(319, 239), WHITE);
    EXPECT_EQ(GetPixel(369, 239), WHITE);
    ClearScreen();
    // 101 * 0.5 is 50.5 and is cut to 50, so the rightmost pixel is 319 + 50 = 369 and the topmost
    // is 239 - 50 = 189.
    DrawMapCircle(0, 0, 101);
    EXPECT_EQ(GetPixel(369, 239), WHITE) << "radius truncated to 50 pixels";
    EXPECT_EQ(GetPixel(370, 239), BLACK);
    EXPECT_EQ(GetPixel(319, 189), WHITE);
}

// At scale 1 the two head lines end 16 pixels behind the tip and 8 to either side; at 0.5 this
// becomes 8 and 4. For the tip at (369, 239) that gives (361, 235) and (361, 243).
TEST_F(GfxScreen, VectorHeadPointsAtTheEndAndShrinksWithTheScale)
{
    struct VectorCase {
        float scale;
        int16_t x0, y0, x1, y1;
        std::vector<PixelCase> lit;  // head ends and the end point
        int16_t endx, endy;
    };
    // The last case has a negative map y, so the vector runs down the screen: 239 + 100 = 339,
    // with the head ends above the tip at 323.
    const VectorCase cases[] = {
        {1.0f, 0, 0, 100, 0, {{403, 231, WHITE}, {403, 247, WHITE}, {419, 239, WHITE}}, 419, 239},
        {0.5f, 0, 0, 100, 0, {{361, 235, WHITE}, {361, 243, WHITE}, {369, 239, WHITE}}, 369, 239},
        {1.0f, 0, 0, 0, -100, {{311, 323, WHITE}, {327, 323, WHITE}, {319, 339, WHITE}}, 319, 339},
    };
    for (const VectorCase& c : cases) {
        Scale = c.scale;
        ClearScreen();
        SetColor(WHITE);
        DrawMapVector(c.x0, c.y0, c.x1, c.y1);
        for (const PixelCase& p : c.lit)
            EXPECT_EQ(GetPixel(p.x, p.y), p.color) << c.scale << " at " << p.x << "," << p.y;
        // Moves one pixel on in the direction of the vector. Each comparison counts as 0 or 1, and
        // the y signs are swapped because map y grows upward: from y 0 to -100 the pixel checked
        // is 340.
        int16_t beyondx = c.endx + (c.x1 > c.x0) - (c.x1 < c.x0);
        int16_t beyondy = c.endy + (c.y1 < c.y0) - (c.y1 > c.y0);
        EXPECT_EQ(GetPixel(beyondx, beyondy), BLACK) << c.scale << ": nothing past the end";
    }
}

TEST_F(GfxScreen, VectorWithinOnePixelIsADot)
{
    Scale = 0.5f;
    ClearScreen();
    SetColor(WHITE);
    // Both 0 and 1 scale to 0 after truncation, so the two ends share pixel (319, 239). Without a
    // direction there is nothing to aim a head at.
    DrawMapVector(0, 0, 1, 1);
    EXPECT_EQ(GetPixel(319, 239), WHITE);
    // Counts over the full screen, since a head drawn anyway could fall to any side of the dot.
    EXPECT_EQ(CountPixels(0, 0, 639, 479, WHITE), 1);
}

TEST_F(GfxScreen, ArrowIs50MapUnitsLongInItsDirection)
{
    struct ArrowCase {
        // A full circle is 65536 units, so 16384 is a quarter turn counterclockwise. On screen
        // that points up, to y 239 - 50 = 189.
        uint16_t angle;
        // The tip must be lit and the next pixel in the same direction must not be, which pins the
        // length to exactly 50 at scale 1.
        int16_t endx, endy, beyondx, beyondy;
    };
    const ArrowCase cases[] = {
        {0, 369, 239, 370, 239},
        {16384, 319, 189, 319, 188},
        {32768, 269, 239, 268, 239},
        {49152, 319, 289, 319, 290},
    };
    for (const ArrowCase& c : cases) {
        ClearScreen();
        SetColor(WHITE);
        DrawMapArrow(0, 0, c.angle);
        EXPECT_EQ(GetPixel(319, 239), WHITE) << c.angle;
        EXPECT_EQ(GetPixel(c.endx, c.endy), WHITE) << c.angle;
        EXPECT_EQ(GetPixel(c.beyondx, c.beyondy), BLACK) << c.angle;
    }
}

// The pointer is drawn in exclusive-or mode, so a second call with the same position, scale and
// rulers erases it. Changing one of these between the two calls would leave traces on the screen.
TEST_F(GfxScreen, PointerDrawnTwiceRestoresTheScreen)
{
    struct PointerCase {
        Bool rulers;
        float scale;
        PixelCase mark;     // a pixel the pointer alone sets on black
        PixelCase outside;  // just past its reach
    };
    // Without rulers the pointer reaches 15 pixels left and 13 up from its position. With rulers
    // at scale 0.125 the reach checked is 128 pixels, which is 1024 map units.
    const PointerCase cases[] = {
        {0, 1.0f, {300 - 15, 200 - 13, YELLOW}, {300 - 16, 200 - 14, BLACK}},
        {1, 0.125f, {300 + 128, 200, MAGENTA}, {300 + 129, 200, BLACK}},
        {1, 0.125f, {300, 200 - 128, MAGENTA}, {300, 200 - 129, BLACK}},
    };
    for (const PointerCase& c : cases) {
        Scale = c.scale;
        PointerX = 300;
        PointerY = 200;
        ClearScreen();
        // The mark has to be black beforehand, otherwise the colour found after drawing would
        // prove nothing.
        EXPECT_EQ(GetPixel(c.mark.x, c.mark.y), BLACK);
        DrawPointer(c.rulers);
        EXPECT_EQ(GetPixel(c.mark.x, c.mark.y), c.mark.color) << "rulers " << c.rulers;
        EXPECT_EQ(GetPixel(c.outside.x, c.outside.y), c.outside.color) << "rulers " << c.rulers;
        DrawPointer(c.rulers);
        EXPECT_EQ(CountPixels(0, 0, 639, 479, BLACK), 640 * 480) << "rulers " << c.rulers;

        // Over a busy picture as well, and drawing goes on in copy mode.
        for (int16_t i = 0; i < 16; i++) {
            SetColor(i);
            // Sixteen columns of 40 pixels cover the 640-pixel width, one for each colour, so
            // erasing is tried over many background values.
            DrawScreenBox(i * 40, 0, i * 40 + 39, 479);
        }
        std::vector<uint8_t> before = Snapshot(0, 0, 640, 480);
        DrawPointer(c.rulers);
        // Guards the next comparison: a pointer that drew nothing would also leave the picture
        // unchanged.
        EXPECT_NE(Snapshot(0, 0, 640, 480), before);
        DrawPointer(c.rulers);
        EXPECT_EQ(Snapshot(0, 0, 640, 480), before);
        SetColor(WHITE);
        // The same one-pixel line is drawn twice. In exclusive-or mode the second would cancel the
        // first and the pixel would not end up white.
        DrawScreenLine(0, 0, 0, 0);
        DrawScreenLine(0, 0, 0, 0);
        EXPECT_EQ(GetPixel(0, 0), WHITE) << "copy mode after the pointer";
    }
}

// ---------------------------------------------------------------------------
// Geometry.

TEST(GfxGeometry, AnglesAndDistances)
{
    struct AngleCase {
        int16_t dx, dy;
        // Both results are unsigned: angles use the full range of 65536 units per circle, and the
        // longest distance here, 46341, does not fit a signed 16-bit number.
        uint16_t angle, dist;
    };
    // The values fit rounding by adding a half and then cutting toward zero. For a negative angle
    // that lands one unit higher: straight down, -16384 + 0.5 is cut to -16383, which wraps to
    // 49153. The distance 46340.95 becomes 46341, and a zero vector gives 0 for both.
    const AngleCase cases[] = {
        {1, 0, 0, 1},      {0, 1, 16384, 1},       {-1, 0, 32768, 1},   {0, -1, 49153, 1},
        {1, -1, 57345, 1}, {3, 4, 9672, 5},        {-5, 12, 20502, 13}, {100, 100, 8192, 141},
        {0, 0, 0, 0},      {-32768, -32768, 40961, 46341},
    };
    for (const AngleCase& c : cases) {
        EXPECT_EQ(ComputeAngle(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
        EXPECT_EQ(ComputeDist(c.dx, c.dy), c.dist) << c.dx << "," << c.dy;
    }
}

// Adding a half before truncating rounds positive results to the nearest number but moves negative
// ones toward zero: -10 becomes -9.5 and then -9. Half a turn at scale 0.5 takes 100 to -50, which
// ends as -49 in the same way.
TEST(GfxGeometry, RotateAndScaleRoundsByAddingAHalfThenTruncating)
{
    struct RotateCase {
        int16_t x, y;
        double angle, scale;
        int16_t outx, outy;
    };
    const RotateCase cases[] = {
        {100, 0, std::numbers::pi / 2, 1.0, 0, 100},
        {100, 0, std::numbers::pi, 0.5, -49, 0},
        {3, 4, 0.0, 2.0, 6, 8},
        {-10, -10, 0.0, 1.0, -9, -9},
        {0, 0, 1.0, 3.0, 0, 0},
    };
    for (const RotateCase& c : cases) {
        // RotateAndScaleCoords writes its results through the pointers, so it works on copies and
        // the case keeps its input for the failure message.
        int16_t x = c.x;
        int16_t y = c.y;
        RotateAndScaleCoords(&x, &y, c.angle, c.scale);
        EXPECT_EQ(x, c.outx) << c.x << "," << c.y << " by " << c.angle;
        EXPECT_EQ(y, c.outy) << c.x << "," << c.y << " by " << c.angle;
    }
}

// ---------------------------------------------------------------------------
// The palette.

// A temporary file name, removed when the test ends.
struct TempFile {
    char path[512];
    // A failed EXPECT in a constructor is recorded but does not stop the test, so the code after
    // it still runs.
    TempFile() { EXPECT_TRUE(MakeTempFileName("{KRO}gfx", path, sizeof path)); }
    // Also runs when an ASSERT leaves the test early. A copy of this struct would remove the same
    // file again, so it is kept as a local variable and not passed by value.
    ~TempFile() { RemoveFile(path); }
};

// The colours of palette indices 0 to 255, as the screen shows them.
std::vector<uint32_t> ShownPalette()
{
    // Overwrites the first 256 pixels of the top row, so call it after the picture itself has been
    // checked. It needs a 256-colour mode to tell the indices apart.
    for (int16_t i = 0; i < 256; i++)
        PutPixel(i, 0, i);
    std::vector<uint32_t> rgb(static_cast<size_t>(ScreenWidth()) * ScreenHeight());
    ScreenToRgb(rgb.data(), ScreenWidth());
    // Rows are ScreenWidth pixels long, so the first 256 entries are exactly the pixels just
    // placed, in index order.
    rgb.resize(256);
    return rgb;
}

// What the screen shows for 768 bytes of 8-bit components loaded as 6-bit ones.
std::vector<uint32_t> ExpectedPalette(const std::string& bytes, size_t offset)
{
    std::vector<uint32_t> rgb;
    for (size_t i = 0; i < 256; i++) {
        uint32_t pixel = 0;
        // Red comes first and ends up in the highest of the three bytes. A component of 200 is
        // divided to 50 and shown as 50 * 255 / 63 = 202, while 255 becomes 63 and is shown as 255
        // again. The string must hold 768 bytes from the offset on.
        for (size_t c = 0; c < 3; c++)
            pixel = pixel << 8 | (static_cast<uint8_t>(bytes[offset + i * 3 + c]) / 4) * 255 / 63;
        rgb.push_back(pixel);
    }
    return rgb;
}

TEST_F(GfxScreen, PaletteComesFromTheLastPlaypalDividedByFour)
{
    // Palettes follow one another at 768 bytes each, 256 colours of three components, so palette n
    // starts at n * 768.
    const std::string palettes = PatternBytes(14 * 768, 7);
    const std::string patchpal = PatternBytes(768, 9);
    TempFile withpal, nopal, patch;
    TestWad main = SmallIwad();
    // Relies on the first entry of SmallIwad being PLAYPAL; if the helper's order changed, the
    // palette would go into another entry.
    main.entries[0].data = palettes;
    WriteWad(withpal.path, main);
    // A main wad with level entries but no PLAYPAL, for the case where the lookup finds nothing.
    TestWad bare;
    bare.type = "IWAD";
    bare.entries = LevelEntries(1, 3, 10);
    WriteWad(nopal.path, bare);
    WriteWad(patch.path, TestWad{"PWAD", {{"PLAYPAL", patchpal}}});

    CloseGraphics();
    OpenVesa(2);
    // The colours of a freshly opened mode, taken before a palette is loaded. The cases that
    // should do nothing are compared with these.
    const std::vector<uint32_t> standard = ShownPalette();
    struct PaletteCase {
        const char* what;
        const char* mainwad;
        const char* patchwad;
        int16_t playpalnum;
        std::vector<uint32_t> expected;
    };
    // Numbers 0 to 13 are valid for 14 palettes, so 14 and -1 are the first values past either
    // end. In the last case both files have a PLAYPAL and the one opened later is used.
    const PaletteCase cases[] = {
        {"palette 0", withpal.path, nullptr, 0, ExpectedPalette(palettes, 0)},
        {"palette 1", withpal.path, nullptr, 1, ExpectedPalette(palettes, 768)},
        {"palette 13", withpal.path, nullptr, 13, ExpectedPalette(palettes, 13 * 768)},
        {"palette 14 does nothing", withpal.path, nullptr, 14, standard},
        {"palette -1 does nothing", withpal.path, nullptr, -1, standard},
        {"no PLAYPAL does nothing", nopal.path, nullptr, 0, standard},
        {"the patch's PLAYPAL wins", withpal.path, patch.path, 0, ExpectedPalette(patchpal, 0)},
    };
    for (const PaletteCase& c : cases) {
        // Reopening brings back the standard colours. Otherwise a case that does nothing would
        // still show the palette of the case before.
        CloseGraphics();
        OpenVesa(2);
        OpenMainWad(c.mainwad);
        if (c.patchwad != nullptr)
            OpenPatchWad(c.patchwad);
        SetDoomPalette(c.playpalnum);
        EXPECT_EQ(ShownPalette(), c.expected) << c.what;
        // Closed inside the loop, so that the next case does not find a PLAYPAL from these files.
        CloseWadFiles();
    }
}

TEST_F(GfxScreen, PaletteOfTheRealIwad)
{
    const char* iwad = "/usr/share/games/doom/freedoom2.wad";
    std::FILE* file = std::fopen(iwad, "rb");
    // The test needs this file installed and fails, rather than being skipped, when it is absent.
    ASSERT_NE(file, nullptr) << iwad;
    std::string image;
    char buf[65536];
    for (size_t got; (got = std::fread(buf, 1, sizeof buf, file)) > 0;)
        image.append(buf, got);
    std::fclose(file);
    // The expected bytes come from the test's own reader, not from the wad code that
    // SetDoomPalette uses, so an error in one is not hidden by the other.
    const ReadBackWad wad = ReadWadImage(image);
    std::string playpal;
    // The loop runs to the end, so with several entries of that name the last one is kept, as in
    // the patch case above.
    for (const WadRecord& entry : wad.entries)
        if (entry.name == "PLAYPAL")
            playpal = entry.data;
    // Checked before ExpectedPalette indexes the string, which does no bounds check of its own.
    ASSERT_EQ(playpal.size(), 14u * 768u);

    CloseGraphics();
    OpenVesa(2);
    OpenMainWad(iwad);
    SetDoomPalette(0);
    const std::vector<uint32_t> shown = ShownPalette();
    EXPECT_EQ(shown, ExpectedPalette(playpal, 0));
    EXPECT_EQ(shown[TranslateToDoomColor(BLACK)], 0x000000u);
    // Ties the colour table to real data: WHITE translates to index 4, and that entry must show as
    // full white.
    EXPECT_EQ(shown[TranslateToDoomColor(WHITE)], 0xFFFFFFu);
    CloseWadFiles();
}

// ---------------------------------------------------------------------------
// Entering graphics and switching modes. InitGfx and SwitchToVGA256 keep their
// first choice for the whole run, so each scenario runs in a newly started copy
// of the test program and reports what it saw on the error stream.

void ExpectFreshRun(const std::function<std::string()>& scenario, const std::string& expected)
{
    // In this style the child starts the test program anew instead of continuing a fork, so the
    // choices kept in static variables are unmade. The child runs the test from its beginning up
    // to this statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The scenario returns before std::exit runs, so its local objects, such as a TempFile, are
    // destroyed first. The expected text is matched as a regular expression within the error
    // output, and the closing word stops a longer report from passing.
    EXPECT_EXIT(
        {
            std::string report = scenario();
            std::fprintf(stderr, "report: %s end\n", report.c_str());
            std::exit(0);
        },
        testing::ExitedWithCode(0), "report: " + expected + " end");
}

// Reads the globals at the moment of the call, so it has to come after the switch being reported
// and before TermGfx clears GfxMode.
std::string ModeReport()
{
    return "GfxMode=" + std::to_string(GfxMode) + " max=" + std::to_string(ScrMaxX) + "," +
           std::to_string(ScrMaxY) + " centre=" + std::to_string(ScrCenterX) + "," + std::to_string(ScrCenterY);
}

TEST(GfxModes, VideoModeZeroOrNegativeUsesVga)
{
    // A valid 256-colour driver is named as well, which shows that VideoMode alone decides here.
    for (int16_t mode : {0, -1}) {
        ExpectFreshRun(
            [mode] {
                BGIDriver = "VESA";
                VideoMode = mode;
                InitGfx();
                // Stored before TermGfx, because closing sets GfxMode back to 0 and the report has
                // to show both states.
                std::string report = ModeReport() + " open=" + std::to_string(GraphicsOpen());
                TermGfx();
                return report + " after=" + std::to_string(GfxMode) + " open=" + std::to_string(GraphicsOpen());
            },
            "GfxMode=2 max=639,479 centre=319,239 open=1 after=0 open=0");
    }
}

TEST(GfxModes, FailingDriverFallsBackToVgaForTheWholeRun)
{
    struct DriverCase {
        const char* driver;
        int16_t mode;
    };
    // Two ways to fail: a driver that cannot be found, and a known driver asked for a mode it does
    // not open.
    for (DriverCase c : {DriverCase{"NOSUCH", 2}, DriverCase{"VESA", 9}}) {
        ExpectFreshRun(
            [c] {
                BGIDriver = c.driver;
                VideoMode = c.mode;
                InitGfx();
                std::string report = ModeReport();
                TermGfx();
                // These settings would work in a fresh run and give a GfxMode of -2. The expected
                // 2 shows that the earlier failure is remembered.
                BGIDriver = "VESA";
                VideoMode = 2;
                InitGfx();
                return report + " then " + ModeReport();
            },
            "GfxMode=2 max=639,479 centre=319,239 then GfxMode=2 max=639,479 centre=319,239");
    }
}

TEST(GfxModes, UserDriverIsChosenOnceAndReused)
{
    ExpectFreshRun(
        [] {
            // The driver name is accepted in lower case too.
            BGIDriver = "vesa";
            VideoMode = 4;
            InitGfx();
            std::string report = ModeReport();
            TermGfx();
            // The second InitGfx ignores this new value and reuses mode 4, as the unchanged 1024
            // by 768 report shows. A changed setting takes effect in the next run.
            VideoMode = 1;
            InitGfx();
            return report + " then " + ModeReport() + " white=" + std::to_string(TranslateToDoomColor(WHITE));
        },
        "GfxMode=-4 max=1023,767 centre=511,383 then GfxMode=-4 max=1023,767 centre=511,383 white=4");
}

TEST(GfxModes, InitGfxSaysSoOnTheTextScreen)
{
    // Runs in a child because the message goes to its output, which is compared as a whole:
    // TermGfx must add nothing to it.
    ChildRun run = RunInChild([] {
        VideoMode = 0;
        InitGfx();
        TermGfx();
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "Switching to graphics mode...\n");
}

TEST(GfxModes, BrowserSwitchesFromAndBackToSixteenColours)
{
    ExpectFreshRun(
        [] {
            TempFile wad;
            const std::string playpal = PatternBytes(768, 5);
            TestWad iwad = SmallIwad();
            iwad.entries[0].data = playpal;
            WriteWad(wad.path, iwad);
            // The wad must be open before the first switch to 256 colours, since that switch loads
            // palette 0 from it.
            OpenMainWad(wad.path);
            VideoMode = 0;
            InitGfx();
            ScriptMousePresent(true);
            CheckMouseDriver();
            ShowMousePointer();
            // Remembered so that the switches can be checked for balance: however often they hide
            // the pointer, they must show it again as often.
            int32_t shown = MouseShowCount();
            std::string report;
            // The switch is an argument and so is done before the body runs, which means
            // ModeReport describes the mode after it. The number is the switch's return value, 1
            // for a real change and 0 when the mode was already right.
            auto step = [&report](const char* name, int16_t switched) {
                report += std::string(name) + "=" + std::to_string(switched) + " " + ModeReport() + " ";
            };
            step("to16", SwitchToVGA16());
            step("to256", SwitchToVGA256());
            report += "palette=" + std::to_string(ShownPalette() == ExpectedPalette(playpal, 0)) + " ";
            // Already in 256 colours, so the call returns 0 and leaves the mode as it is.
            step("again", SwitchToVGA256());
            report += "mouse=" + std::to_string(MouseShowCount() == shown) + " ";
            step("to16", SwitchToVGA16());
            step("to16", SwitchToVGA16());
            step("to256", SwitchToVGA256());
            CloseWadFiles();
            return report;
        },
        "to16=0 GfxMode=2 max=639,479 centre=319,239 to256=1 GfxMode=-1 max=639,479 centre=319,239 palette=1 "
        "again=0 GfxMode=-1 max=639,479 centre=319,239 mouse=1 to16=1 GfxMode=2 max=639,479 centre=319,239 "
        "to16=0 GfxMode=2 max=639,479 centre=319,239 to256=1 GfxMode=-1 max=639,479 centre=319,239 ");
}

TEST(GfxModes, EditorInAUserModeKeepsItForTheBrowsers)
{
    ExpectFreshRun(
        [] {
            BGIDriver = "VESA";
            VideoMode = 3;
            InitGfx();
            // The two switches are separate statements because their order matters. Both return 0:
            // a 256-colour user mode already suits the browsers, and going back must not drop the
            // editor to 16 colours.
            std::string report = "to256=" + std::to_string(SwitchToVGA256());
            report += " to16=" + std::to_string(SwitchToVGA16());
            return report + " " + ModeReport();
        },
        "to256=0 to16=0 GfxMode=-3 max=799,599 centre=399,299");
}

}  // namespace
