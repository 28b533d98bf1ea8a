// The offscreen framebuffer: drivers and modes, the drawing primitives, the
// font, the palette and PNG output.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/font.h"
#include "platform/screen.h"
#include "platform/video.h"

namespace {

// Draws through the public graphics calls, reads the screen back as one byte per pixel and
// compares it with pixels worked out by hand. The calls take no handle, so mode, colours, write
// mode and viewport are state shared by the whole process. The fixture therefore opens 640x480 in
// 16 colours before a test and closes it afterwards, while the plain tests open and close modes
// themselves. Colour 0 counts as unlit, which lets a cleared screen serve as the blank starting
// point. The palette and PNG tests go one step further and check the RGB values that colour
// numbers turn into.
constexpr int16_t Width = 640;
constexpr int16_t Height = 480;

// A null name picks the built-in driver without installing anything. For an unknown name the error
// code from InstallGraphicsDriver is passed on as the driver number, and the failure then shows up
// in GraphicsResult, which the caller has to check.
void OpenMode(const char* driverName, int16_t mode)
{
    int16_t driver = driverName ? InstallGraphicsDriver(driverName) : DRIVER_VGA;
    OpenGraphics(&driver, &mode);
}

std::vector<uint8_t> WholeScreen()
{
    // GetMaxX and GetMaxY give the last coordinate, not the size, hence the + 1: in mode 2 this is
    // 640 * 480 = 307200 bytes, stored row after row.
    std::vector<uint8_t> pixels(static_cast<size_t>(GetMaxX() + 1) * (GetMaxY() + 1));
    GetImage(0, 0, static_cast<int16_t>(GetMaxX() + 1), static_cast<int16_t>(GetMaxY() + 1), pixels.data());
    return pixels;
}

struct Point {
    int32_t x, y;
    // Lets EXPECT_EQ compare whole vectors of points, position by position.
    bool operator==(const Point&) const = default;
};

// Every pixel that is not 0, in row order.
std::vector<Point> LitPixels()
{
    std::vector<Point> lit;
    const std::vector<uint8_t> pixels = WholeScreen();
    // The bounds are inclusive because GetMaxX and GetMaxY are themselves valid coordinates.
    for (int32_t y = 0; y <= GetMaxY(); y++)
        for (int32_t x = 0; x <= GetMaxX(); x++)
            if (pixels[static_cast<size_t>(y) * (GetMaxX() + 1) + x] != 0)
                lit.push_back({x, y});
    return lit;
}

// Both corners belong to the box, and the points come in the same row order as in LitPixels, so
// the two lists compare directly. Box(10, 9, 13, 11) gives 4 * 3 = 12 points. The first corner
// must be the upper left one, otherwise the list is empty.
std::vector<Point> Box(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    std::vector<Point> points;
    for (int32_t y = y0; y <= y1; y++)
        for (int32_t x = x0; x <= x1; x++)
            points.push_back({x, y});
    return points;
}

class VideoTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The font is chosen from KRO_FONT when graphics open, so a value inherited from the
        // environment has to go before OpenMode.
        unsetenv("KRO_FONT");
        OpenMode(nullptr, 2);
        // A fatal failure in SetUp makes googletest skip the test body, so no test draws without
        // an open screen.
        ASSERT_EQ(GraphicsResult(), GR_OK);
    }
    void TearDown() override
    {
        // Closes whatever mode is open now, which need not be the one SetUp opened: some tests
        // switch modes, and one arrives here already closed.
        CloseGraphics();
        // The environment belongs to the process, so a font path set by one test would otherwise
        // reach the next.
        unsetenv("KRO_FONT");
    }
};

// ---- drivers and modes ----

struct ModeCase {
    const char* driver;  // none: the built-in VGA driver
    int16_t mode;
    int16_t result;
    // Last valid coordinates, not sizes. They are compared only when result is GR_OK, so failing
    // rows hold 0.
    int16_t maxX, maxY;
};

TEST(VideoModes, OpenEachModeOrFailWithItsCode)
{
    // A mode number means something only together with its driver: 0 is invalid for the built-in
    // driver, 320x200 for VESA and 640x480 for VGA256.
    const ModeCase cases[] = {
        {nullptr, 2, GR_OK, 639, 479},         {nullptr, 0, GR_INVALID_MODE, 0, 0},
        {nullptr, 3, GR_INVALID_MODE, 0, 0},   {"VESA", 0, GR_OK, 319, 199},
        {"VESA", 1, GR_OK, 639, 399},          {"VESA", 2, GR_OK, 639, 479},
        {"VESA", 3, GR_OK, 799, 599},          {"VESA", 4, GR_OK, 1023, 767},
        {"VESA", 5, GR_INVALID_MODE, 0, 0},    {"VESA", -1, GR_INVALID_MODE, 0, 0},
        {"VGA256", 0, GR_OK, 639, 479},        {"vga256", 0, GR_OK, 639, 479},
        {"VGA256", 1, GR_INVALID_MODE, 0, 0},  {"SVGA256", 0, GR_DRIVER_NOT_FOUND, 0, 0},
        {"", 0, GR_DRIVER_NOT_FOUND, 0, 0},
    };
    for (const ModeCase& c : cases) {
        // A std::string cannot be built from a null pointer, so the built-in driver is given a
        // printable name here.
        SCOPED_TRACE(std::string(c.driver ? c.driver : "VGA") + " mode " + std::to_string(c.mode));
        OpenMode(c.driver, c.mode);
        EXPECT_EQ(GraphicsResult(), c.result);
        EXPECT_EQ(GraphicsOpen(), c.result == GR_OK);
        if (c.result == GR_OK) {
            EXPECT_EQ(GetMaxX(), c.maxX);
            EXPECT_EQ(GetMaxY(), c.maxY);
        }
        // Runs after failed openings too, so the next row starts with graphics closed.
        CloseGraphics();
    }
}

TEST(VideoModes, DriverNamesGiveDistinctNumbersIgnoringCase)
{
    const int16_t vesa = InstallGraphicsDriver("VESA");
    const int16_t vga256 = InstallGraphicsDriver("VGA256");
    EXPECT_GT(vesa, 0);
    EXPECT_GT(vga256, 0);
    EXPECT_NE(vesa, vga256);
    EXPECT_NE(vesa, DRIVER_VGA);
    EXPECT_NE(vga256, DRIVER_VGA);
    // Installing a driver again, in whatever case, has to return its first number and not hand out
    // a new one.
    EXPECT_EQ(InstallGraphicsDriver("vesa"), vesa);
    EXPECT_EQ(InstallGraphicsDriver("Vga256"), vga256);
    // The built-in driver is reached by its constant and cannot be installed by name.
    EXPECT_EQ(InstallGraphicsDriver("VGA"), GR_DRIVER_NOT_FOUND);
    // A known name followed by extra characters is no match.
    EXPECT_EQ(InstallGraphicsDriver("VESA2"), GR_DRIVER_NOT_FOUND);
    // Skips InstallGraphicsDriver and gives OpenGraphics a number directly, so the check on the
    // number itself is exercised.
    int16_t unknown = 42, mode = 0;
    OpenGraphics(&unknown, &mode);
    EXPECT_EQ(GraphicsResult(), GR_DRIVER_NOT_FOUND);
    EXPECT_FALSE(GraphicsOpen());
}

TEST(VideoModes, ErrorTexts)
{
    EXPECT_STREQ(GraphicsErrorText(GR_OK), "No error");
    EXPECT_STREQ(GraphicsErrorText(GR_NOT_INITIALISED), "Graphics not initialised");
    EXPECT_STREQ(GraphicsErrorText(GR_DRIVER_NOT_FOUND), "Graphics driver not found");
    EXPECT_STREQ(GraphicsErrorText(GR_INVALID_MODE), "Invalid graphics mode");
    EXPECT_STREQ(GraphicsErrorText(GR_ERROR), "Cannot open the graphics window");
    // A code outside the table still yields a printable text.
    EXPECT_STREQ(GraphicsErrorText(-99), "Unknown graphics error");
}

// Moves the drawing state away from its defaults, reopens, and then tells from the pixels drawn
// whether each setting went back.
TEST_F(VideoTest, OpeningResetsTheDrawingState)
{
    SetDrawColor(3);
    SetBackColor(5);
    SetFillColor(6);
    SetWriteMode(WRITE_XOR);
    SetThickLines(true);
    SetViewport(100, 100, 200, 200, true);
    // Relative to the viewport, so this lights (100, 100) and gives the reopened screen something
    // to have cleared.
    PutPixel(0, 0, 9);
    CloseGraphics();
    OpenMode(nullptr, 2);
    ASSERT_EQ(GraphicsResult(), GR_OK);
    EXPECT_EQ(GetDrawColor(), 15);
    EXPECT_TRUE(LitPixels().empty());  // cleared, nothing left of the old screen
    DrawLine(300, 10, 302, 10);        // copy mode, thin, full viewport at the origin
    // The second pass is the test of copy mode: under a leftover WRITE_XOR it would erase the
    // first.
    DrawLine(300, 10, 302, 10);
    // An exact match also rules out thick lines, which would light rows 9 and 11, and a viewport
    // origin that is still shifted.
    EXPECT_EQ(LitPixels(), (std::vector<Point>{{300, 10}, {301, 10}, {302, 10}}));
    EXPECT_EQ(GetPixel(301, 10), 15);
    // A bar of one pixel shows the fill colour: 15 again, not the 6 set above.
    FillBar(0, 0, 0, 0);
    EXPECT_EQ(GetPixel(0, 0), 15);
    // Clears to the background colour, so 0 here means that the 5 set above is gone.
    ClearDevice();
    EXPECT_EQ(GetPixel(0, 0), 0);
}

// ---- lines ----

struct LineCase {
    const char* name;
    int16_t x0, y0, x1, y1;
    bool thick;
    // Has to be listed in row order, since it is compared with LitPixels element by element.
    std::vector<Point> expected;
};

TEST_F(VideoTest, LinePixels)
{
    // A thick line is three pixels wide across its direction and gets no longer at its ends: the
    // horizontal one from 10 to 13 fills rows 9 to 11 but still columns 10 to 13. The diagonal is
    // widened vertically, so column 2 has rows 1 to 3, column 3 rows 2 to 4 and column 4 rows 3 to
    // 5, nine pixels in all.
    const LineCase cases[] = {
        {"horizontal", 10, 10, 14, 10, false, Box(10, 10, 14, 10)},
        {"horizontal backwards", 14, 10, 10, 10, false, Box(10, 10, 14, 10)},
        {"vertical", 7, 3, 7, 6, false, Box(7, 3, 7, 6)},
        {"diagonal", 2, 2, 5, 5, false, {{2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {"anti-diagonal", 5, 2, 2, 5, false, {{5, 2}, {4, 3}, {3, 4}, {2, 5}}},
        {"single point", 9, 9, 9, 9, false, {{9, 9}}},
        {"thick horizontal", 10, 10, 13, 10, true, Box(10, 9, 13, 11)},
        {"thick vertical", 20, 5, 20, 7, true, Box(19, 5, 21, 7)},
        {"thick diagonal", 2, 2, 4, 4, true,
         {{2, 1}, {2, 2}, {3, 2}, {2, 3}, {3, 3}, {4, 3}, {3, 4}, {4, 4}, {4, 5}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearDevice();
        // Thickness persists between calls, so it is set for thin cases as well.
        SetThickLines(c.thick);
        DrawLine(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(LitPixels(), c.expected);
    }
}

TEST_F(VideoTest, ShallowAndSteepLinesFollowTheIdealLine)
{
    // End point as an offset from the common start (100, 100).
    struct Slope {
        int16_t x1, y1;
    };
    for (const Slope s : {Slope{40, 13}, Slope{13, 40}, Slope{-37, 5}, Slope{6, -29}}) {
        SCOPED_TRACE(std::to_string(s.x1) + "," + std::to_string(s.y1));
        ClearDevice();
        DrawLine(100, 100, static_cast<int16_t>(100 + s.x1), static_cast<int16_t>(100 + s.y1));
        const std::vector<Point> lit = LitPixels();
        const bool shallow = std::abs(s.x1) >= std::abs(s.y1);
        // One pixel per step along the longer axis, both ends included: the offset (40, 13) gives
        // 41 pixels and (6, -29) gives 30.
        EXPECT_EQ(lit.size(), static_cast<size_t>(shallow ? std::abs(s.x1) + 1 : std::abs(s.y1) + 1));
        for (const Point p : lit) {
            const double dx = p.x - 100, dy = p.y - 100;
            // Distance along the minor axis from the ideal line: at most half a pixel.
            const double off = shallow ? dy - dx * s.y1 / s.x1 : dx - dy * s.x1 / s.y1;
            // The limit includes 0.5 because a tie may round either way: for the offset (40, 13),
            // dx = 20 puts the ideal line at 6.5, and both 6 and 7 pass.
            EXPECT_LE(std::fabs(off), 0.5) << p.x << "," << p.y;
        }
        EXPECT_EQ(GetPixel(100, 100), 15);
        EXPECT_EQ(GetPixel(static_cast<int16_t>(100 + s.x1), static_cast<int16_t>(100 + s.y1)), 15);
    }
}

TEST_F(VideoTest, LinesAreClippedToTheScreen)
{
    DrawLine(-1000, 5, 2000, 5);
    // The ends are 65535 apart on both axes, which does not fit in 16 bits, so clipping has to
    // calculate in a wider type. What remains is the diagonal from (0, 0) to (479, 479).
    DrawLine(-32768, -32768, 32767, 32767);
    // Lies wholly off the screen and must add no pixel, not even one pulled in to the corner.
    DrawLine(-5, -5, -1, -1);
    const std::vector<Point> lit = LitPixels();
    size_t onRow5 = 0, onDiagonal = 0;
    for (const Point p : lit) {
        onRow5 += p.y == 5;
        onDiagonal += p.x == p.y;
    }
    EXPECT_EQ(onRow5, 640u);
    EXPECT_EQ(onDiagonal, 480u);
    // Row 5 and the diagonal share the pixel (5, 5), which is lit only once: 640 + 480 - 1 = 1119.
    EXPECT_EQ(lit.size(), 640u + 480u - 1u);
}

// ---- circles ----

TEST_F(VideoTest, CircleIsSymmetricAndOnTheRadius)
{
    constexpr int32_t cx = 200, cy = 150;
    for (const int16_t r : {1, 2, 7, 50, 100}) {
        SCOPED_TRACE(r);
        ClearDevice();
        DrawCircle(cx, cy, r);
        const std::vector<Point> lit = LitPixels();
        ASSERT_FALSE(lit.empty());
        for (const Point p : lit) {
            const int32_t dx = p.x - cx, dy = p.y - cy;
            // Pixels may be off the true radius by less than one pixel to either side.
            EXPECT_LT(std::fabs(std::hypot(dx, dy) - r), 1.0);
            // Mirrors left to right, top to bottom and across the diagonal. Since this is asked of
            // each lit pixel, the three together tie all eight octants to one another.
            for (const Point mirror : {Point{-dx, dy}, Point{dx, -dy}, Point{dy, dx}})
                EXPECT_EQ(GetPixel(static_cast<int16_t>(cx + mirror.x), static_cast<int16_t>(cy + mirror.y)), 15);
        }
        for (const Point extreme : {Point{cx + r, cy}, Point{cx - r, cy}, Point{cx, cy + r}, Point{cx, cy - r}})
            EXPECT_EQ(GetPixel(static_cast<int16_t>(extreme.x), static_cast<int16_t>(extreme.y)), 15);
        EXPECT_EQ(GetPixel(cx, cy), 0);
    }
    ClearDevice();
    // Radius 0 is valid and gives a single pixel, the centre.
    DrawCircle(cx, cy, 0);
    EXPECT_EQ(LitPixels(), (std::vector<Point>{{cx, cy}}));
}

// On a blank screen XOR with 0 gives the colour itself, so both modes must produce the same
// picture. A pixel plotted twice, as can happen where octants meet, would cancel back to 0 and
// show up as a difference.
TEST_F(VideoTest, XorCirclePlotsEachPixelOnce)
{
    for (const int16_t r : {1, 3, 10, 71}) {
        SCOPED_TRACE(r);
        ClearDevice();
        // The previous round left WRITE_XOR on, so the reference circle needs copy mode set again.
        SetWriteMode(WRITE_COPY);
        DrawCircle(300, 200, r);
        const std::vector<uint8_t> copied = WholeScreen();
        ClearDevice();
        SetWriteMode(WRITE_XOR);
        DrawCircle(300, 200, r);
        EXPECT_EQ(WholeScreen(), copied);
    }
}

// ---- bars ----

TEST_F(VideoTest, BarsIncludeTheirCornersInEitherOrder)
{
    SetFillColor(4);
    const std::vector<Point> expected = Box(5, 6, 9, 8);
    // The same two rows and columns given from the upper left, the lower right and the upper right
    // corner.
    for (const auto& corners : {std::vector<int16_t>{5, 6, 9, 8}, {9, 8, 5, 6}, {9, 6, 5, 8}}) {
        ClearDevice();
        FillBar(corners[0], corners[1], corners[2], corners[3]);
        EXPECT_EQ(LitPixels(), expected);
        EXPECT_EQ(GetPixel(5, 6), 4);
        EXPECT_EQ(GetPixel(9, 8), 4);
    }
    ClearDevice();
    FillBar(-100, -100, 1000, 1000);
    EXPECT_EQ(LitPixels().size(), static_cast<size_t>(Width) * Height);
}

// ---- text and font ----

TEST_F(VideoTest, TextDrawsTheGlyphAndLeavesTheBackground)
{
    SetFillColor(2);
    // Puts colour 2 under both character cells and around them, so that pixels the text leaves
    // alone can be told from pixels set to 0.
    FillBar(0, 0, 40, 20);
    SetDrawColor(14);
    DrawText(16, 8, "AB");
    const uint8_t* a = FontGlyph('A');
    const uint8_t* b = FontGlyph('B');
    for (int16_t row = 0; row < 8; row++) {
        for (int16_t col = 0; col < 8; col++) {
            // The top bit of a row byte is the leftmost pixel. For a row of 0x38, column 2 shifts
            // right by 5 and gives 1, a lit pixel, while column 1 shifts by 6 and gives 0.
            EXPECT_EQ(GetPixel(16 + col, 8 + row), (a[row] >> (7 - col) & 1) ? 14 : 2) << row << "," << col;
            EXPECT_EQ(GetPixel(24 + col, 8 + row), (b[row] >> (7 - col) & 1) ? 14 : 2) << row << "," << col;
        }
    }
    // The text position is the upper left corner of the first cell, so the pixels just left of it
    // and above it keep the bar's colour.
    EXPECT_EQ(GetPixel(15, 8), 2);
    EXPECT_EQ(GetPixel(16, 7), 2);
}

TEST_F(VideoTest, ConsoleFontGlyphsOfCodePage437)
{
    // The VGA 8x8 font's letter A, and block characters whose shape is fixed.
    const uint8_t letterA[8] = {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00};
    const uint8_t fullBlock[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const uint8_t upperHalf[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    const uint8_t lowerHalf[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(memcmp(FontGlyph('A'), letterA, 8), 0);
    EXPECT_EQ(memcmp(FontGlyph(0xDB), fullBlock, 8), 0);
    EXPECT_EQ(memcmp(FontGlyph(0xDF), upperHalf, 8), 0);
    EXPECT_EQ(memcmp(FontGlyph(0xDC), lowerHalf, 8), 0);
    // The smiley, the check mark and the sharp s are glyphs of their own, not "?".
    for (const uint8_t code : {0x01, 0xFB, 0xE1, 0x7F, 0xC4})
        EXPECT_NE(memcmp(FontGlyph(code), FontGlyph('?'), 8), 0) << int(code);
    EXPECT_EQ(Cp437ToUnicode(0x01), 0x263A);
    EXPECT_EQ(Cp437ToUnicode(0x7F), 0x2302);
    EXPECT_EQ(Cp437ToUnicode(0xE1), 0x00DF);
    EXPECT_EQ(Cp437ToUnicode(0xFB), 0x221A);
    // Printable ASCII maps to itself.
    EXPECT_EQ(Cp437ToUnicode('x'), 'x');
}

// A PSF1 font of 256 glyphs whose glyph g has every row equal to g, with a
// Unicode table given per glyph (empty lists for the rest).
std::string WriteTestFont(const std::vector<std::vector<uint16_t>>& table)
{
    // PSF1 header: two magic bytes, a mode byte saying 256 glyphs with a Unicode table, and 8
    // bytes per glyph.
    std::vector<uint8_t> bytes = {0x36, 0x04, 0x02, 0x08};
    // With all rows equal to the glyph number, a single byte of a result tells which glyph was
    // picked.
    for (int32_t g = 0; g < 256; g++)
        bytes.insert(bytes.end(), 8, static_cast<uint8_t>(g));
    for (size_t g = 0; g < 256; g++) {
        if (g < table.size())
            for (const uint16_t unit : table[g]) {
                // Low byte first: 0x263A is written as 3A 26.
                bytes.push_back(static_cast<uint8_t>(unit));
                bytes.push_back(static_cast<uint8_t>(unit >> 8));
            }
        // 0xFFFF ends a glyph's list. Empty lists need it too, or the entries after them would
        // count for the wrong glyph.
        bytes.push_back(0xFF);
        bytes.push_back(0xFF);
    }
    const std::string path = testing::TempDir() + "kro_test_font.psf.gz";
    gzFile file = gzopen(path.c_str(), "wb");
    // The ASSERT macros need a function returning void, so this one can only record the failure.
    EXPECT_NE(file, nullptr);
    gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size()));
    gzclose(file);
    return path;
}

TEST_F(VideoTest, FontGlyphsArePickedThroughTheUnicodeTable)
{
    const std::string path = WriteTestFont({
        {0x0041},                  // glyph 0: A
        {0x263A, 0x0061},          // glyph 1: the smiley and a
        {0xFFFE, 0x0042, 0x0301},  // glyph 2: only a sequence with B, which does not count
        {0x003F},                  // glyph 3: ?
        {0x0041, 0x2588},          // glyph 4: A again (the first one wins) and the full block
    });
    setenv("KRO_FONT", path.c_str(), 1);
    // The font is loaded on opening, so the new path takes effect only after closing and opening
    // again.
    CloseGraphics();
    OpenMode(nullptr, 2);
    ASSERT_EQ(GraphicsResult(), GR_OK);
    EXPECT_EQ(FontGlyph('A')[0], 0);
    EXPECT_EQ(FontGlyph(0x01)[0], 1);
    EXPECT_EQ(FontGlyph('a')[0], 1);
    EXPECT_EQ(FontGlyph(0xDB)[7], 4);
    EXPECT_EQ(FontGlyph('B')[0], 3);  // no glyph: "?"
    EXPECT_EQ(FontGlyph('z')[5], 3);
    EXPECT_EQ(FontGlyph('?')[0], 3);
}

TEST_F(VideoTest, MissingOrBrokenFontIsFatal)
{
    // The death tests open graphics themselves, in a child process, so they start from a closed
    // state.
    CloseGraphics();
    setenv("KRO_FONT", "/nonexistent/font.psf.gz", 1);
    EXPECT_DEATH(OpenMode(nullptr, 2),
                 "cannot read the console font \"/nonexistent/font.psf.gz\" \\(install console-setup-linux\\)");
    // A proper gzip file with the wrong contents, so it unpacks and the font check is what has to
    // refuse it.
    const std::string notAFont = testing::TempDir() + "kro_not_a_font.gz";
    gzFile file = gzopen(notAFont.c_str(), "wb");
    gzwrite(file, "hello, world", 12);
    gzclose(file);
    setenv("KRO_FONT", notAFont.c_str(), 1);
    EXPECT_DEATH(OpenMode(nullptr, 2), "cannot read the console font");
}

// ---- write modes ----

void DrawFigures()
{
    // Sets the colours it uses but leaves the write mode to the caller. It expects thin lines on
    // entry and leaves them thin, so two calls in a row draw the same pixels.
    SetDrawColor(13);
    DrawLine(0, 0, 639, 479);
    DrawLine(600, 3, 20, 400);
    SetThickLines(true);
    DrawLine(10, 300, 500, 310);
    DrawLine(320, 0, 330, 479);
    SetThickLines(false);
    DrawCircle(320, 240, 100);
    DrawCircle(5, 5, 30);
    SetFillColor(6);
    FillBar(100, 100, 200, 150);
    // Octal \333 is 0xDB, the full block, and \001 the smiley. The text starts left of the bar and
    // runs over it, so figures overlap.
    DrawText(90, 120, "XOR \333\001 text");
    PutPixel(50, 60, 11);
    PutPixel(639, 479, 1);
}

TEST_F(VideoTest, XorDrawnTwiceRestoresTheScreen)
{
    SetFillColor(9);
    FillBar(50, 50, 400, 300);
    SetDrawColor(12);
    DrawText(60, 60, "background");
    DrawCircle(250, 250, 40);
    const std::vector<uint8_t> before = WholeScreen();
    SetWriteMode(WRITE_XOR);
    DrawFigures();
    // Without this check, figures that drew nothing would pass the comparison below.
    EXPECT_NE(WholeScreen(), before);
    DrawFigures();
    // Holds for overlapping figures too, since p ^ a ^ b ^ a ^ b is p in whatever order they were
    // drawn.
    EXPECT_EQ(WholeScreen(), before);
}

TEST_F(VideoTest, XorCombinesWithThePixelBelow)
{
    PutPixel(10, 10, 6);
    SetWriteMode(WRITE_XOR);
    PutPixel(10, 10, 3);
    EXPECT_EQ(GetPixel(10, 10), 6 ^ 3);
    SetDrawColor(15);
    DrawLine(10, 10, 11, 10);
    // Worked out: 6 ^ 3 is 5, and 5 ^ 15 is 10.
    EXPECT_EQ(GetPixel(10, 10), 6 ^ 3 ^ 15);
    EXPECT_EQ(GetPixel(11, 10), 15);
}

// ---- viewport ----

TEST_F(VideoTest, ViewportMovesTheOriginAndClips)
{
    // Both corners are inside, so the viewport is 100 by 100 pixels.
    SetViewport(100, 50, 199, 149, true);
    PutPixel(0, 0, 7);
    EXPECT_EQ(GetPixel(0, 0), 7);
    // GetPixel is relative to the viewport as well, so screen coordinates can be read only after
    // this.
    ResetViewport();
    EXPECT_EQ(GetPixel(100, 50), 7);
    ClearDevice();

    SetViewport(100, 50, 199, 149, true);
    DrawLine(-50, 10, 300, 10);
    DrawCircle(0, 0, 20);
    SetFillColor(5);
    FillBar(90, 90, 200, 200);
    // The first letter covers screen columns 195 to 202, so the edge at 199 cuts through a glyph.
    DrawText(95, 0, "ABC");
    ResetViewport();
    for (const Point p : LitPixels()) {
        EXPECT_GE(p.x, 100);
        EXPECT_LE(p.x, 199);
        EXPECT_GE(p.y, 50);
        EXPECT_LE(p.y, 149);
    }
    EXPECT_EQ(GetPixel(100, 60), 15);  // the line starts at the viewport's left edge
    EXPECT_EQ(GetPixel(199, 60), 15);
    EXPECT_EQ(GetPixel(199, 149), 5);  // the bar is cut at the corner
    EXPECT_EQ(GetPixel(120, 50), 15);  // the circle's lower right quarter
}

TEST_F(VideoTest, ViewportWithoutClippingOnlyMovesTheOrigin)
{
    SetViewport(100, 50, 199, 149, false);
    DrawLine(-50, 10, 300, 10);
    ResetViewport();
    EXPECT_EQ(GetPixel(50, 60), 15);
    EXPECT_EQ(GetPixel(400, 60), 15);
    EXPECT_EQ(GetPixel(49, 60), 0);
    EXPECT_EQ(GetPixel(401, 60), 0);
    SetViewport(600, 400, 700, 500, false);
    SetFillColor(3);
    FillBar(0, 0, 100, 100);  // still cut at the screen's edge
    ResetViewport();
    // The line covers columns 50 to 400, 351 pixels. The bar starts at (600, 400), which leaves
    // 640 - 600 = 40 columns and 480 - 400 = 80 rows.
    EXPECT_EQ(LitPixels().size(), 351u + 40u * 80u);
}

// ---- colours, images, palette ----

TEST(VideoColours, SixteenColourModeKeepsTheLowFourBits)
{
    OpenMode(nullptr, 2);
    // 0x1C keeps only its low four bits, 0x0C. Lines and images are cut the same way, while the
    // 256-colour mode below stores the whole byte.
    PutPixel(1, 1, 0x1C);
    SetDrawColor(0x3F);
    DrawLine(2, 2, 2, 2);
    const uint8_t image[2] = {0xF3, 0x27};
    PutImage(3, 3, 2, 1, image);
    EXPECT_EQ(GetPixel(1, 1), 0x0C);
    EXPECT_EQ(GetPixel(2, 2), 0x0F);
    EXPECT_EQ(GetPixel(3, 3), 0x03);
    EXPECT_EQ(GetPixel(4, 3), 0x07);
    CloseGraphics();
    OpenMode("VESA", 2);
    PutPixel(1, 1, 0x1C);
    PutImage(3, 3, 2, 1, image);
    EXPECT_EQ(GetPixel(1, 1), 0x1C);
    EXPECT_EQ(GetPixel(3, 3), 0xF3);
    CloseGraphics();
}

TEST_F(VideoTest, BlockImagesRoundTripAndClip)
{
    std::vector<uint8_t> image(6 * 4);
    for (size_t i = 0; i < image.size(); i++)
        image[i] = static_cast<uint8_t>(i % 16);
    SetWriteMode(WRITE_XOR);  // images are always copied
    PutImage(20, 30, 6, 4, image.data());
    // A second copy changes nothing, whereas XOR would bring the area back to 0.
    PutImage(20, 30, 6, 4, image.data());
    std::vector<uint8_t> back(image.size());
    GetImage(20, 30, 6, 4, back.data());
    EXPECT_EQ(back, image);
    PutImage(637, 478, 6, 4, image.data());
    EXPECT_EQ(GetPixel(637, 478), image[0]);
    // Only three columns and two rows fit. The corner shows row 1, column 2 of the image, so the
    // source must advance by its full width of 6 even when a row is cut.
    EXPECT_EQ(GetPixel(639, 479), image[6 + 2]);
    // Reads columns 638 to 641. The buffer still holds 2 at index 2 from the round trip, so the 0
    // must be written, not just skipped.
    GetImage(638, 0, 4, 1, back.data());
    EXPECT_EQ(back[2], 0);  // off the screen reads as 0
}

TEST_F(VideoTest, ClearDeviceUsesTheBackgroundColour)
{
    SetBackColor(1);
    SetViewport(10, 10, 20, 20, true);
    ClearDevice();  // the whole screen, whatever the viewport
    ResetViewport();
    EXPECT_EQ(GetPixel(0, 0), 1);
    EXPECT_EQ(GetPixel(639, 479), 1);
}

// Converts the whole screen and picks one pixel, given as 0xRRGGBB.
uint32_t RgbOf(int16_t x, int16_t y)
{
    std::vector<uint32_t> rgb(static_cast<size_t>(ScreenWidth()) * ScreenHeight());
    ScreenToRgb(rgb.data(), ScreenWidth());
    return rgb[static_cast<size_t>(y) * ScreenWidth() + x];
}

TEST_F(VideoTest, StandardPaletteAndPaletteChanges)
{
    const uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                   0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (int16_t c = 0; c < 16; c++) {
        PutPixel(c, 0, c);
        EXPECT_EQ(RgbOf(c, 0), expected[c]) << c;
    }
    uint8_t palette[768] = {};
    palette[7 * 3 + 0] = 63;
    palette[7 * 3 + 1] = 1;
    palette[7 * 3 + 2] = 0xFF;  // only 6 bits count
    SetPalette(palette);
    // The pixel was not redrawn: it holds the number 7, and the palette is applied on conversion.
    // Six bits scale to eight as v * 255 / 63, so 63 gives FF and 1 gives 04, while 0xFF is first
    // cut to 63.
    EXPECT_EQ(RgbOf(7, 0), 0xFF04FFu);
    EXPECT_EQ(RgbOf(15, 0), 0x000000u);
}

// ---- PNG ----

TEST_F(VideoTest, SavesTheScreenAsPng)
{
    CloseGraphics();
    OpenMode("VESA", 0);
    uint8_t palette[768] = {};
    palette[200 * 3 + 0] = 10;
    palette[200 * 3 + 1] = 20;
    palette[200 * 3 + 2] = 63;
    SetPalette(palette);
    PutPixel(319, 199, 200);
    const std::string path = testing::TempDir() + "kro_screen.png";
    ASSERT_TRUE(SaveScreenPng(path.c_str()));

    png_image image;
    memset(&image, 0, sizeof image);
    // libpng's simplified interface wants the structure zeroed and the version set before the
    // first call.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.width, 320u);
    EXPECT_EQ(image.height, 200u);
    // Chosen between the two read calls, this makes libpng deliver three bytes per pixel however
    // the file stores them.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    const size_t last = (199 * 320 + 319) * 3;
    // The division drops the fraction: 2550 / 63 gives 40, and 5100 / 63 on the next line gives
    // 80.
    EXPECT_EQ(rgb[last], 10 * 255 / 63);
    EXPECT_EQ(rgb[last + 1], 20 * 255 / 63);
    EXPECT_EQ(rgb[last + 2], 255);
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0);
    EXPECT_FALSE(SaveScreenPng("/nonexistent/dir/screen.png"));
}

}  // namespace
