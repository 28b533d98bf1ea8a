// The graphics screen: drivers and modes, the 8-bit framebuffer with its
// drawing primitives and palette, and saving it as a PNG file.
#include "platform/video.h"

#include <png.h>

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/font.h"
#include "platform/sound.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "platform/window.h"

// The add-on drivers, installed by name.
struct AddOnDriver {
    const char* name;
    int16_t number;
};
// DriverKnown tells drivers apart by number alone, so these must differ from each other and from
// DRIVER_VGA, which is 9.
static constexpr int16_t DRIVER_VESA = 10;
static constexpr int16_t DRIVER_VGA256 = 11;
static constexpr AddOnDriver AddOnDrivers[] = {{"VESA", DRIVER_VESA}, {"VGA256", DRIVER_VGA256}};
static constexpr int32_t AddOnDriverCount = sizeof AddOnDrivers / sizeof AddOnDrivers[0];

// One row of the mode table. FindScreenMode looks rows up by driver and mode together, so each
// pair may appear only once; sixteenColours decides whether OpenGraphics sets ColourMask to 0x0F
// or 0xFF.
struct ScreenMode {
    int16_t driver;
    int16_t mode;
    int16_t width;
    int16_t height;
    bool sixteenColours;
};
static constexpr ScreenMode ScreenModes[] = {
    {DRIVER_VGA, 2, 640, 480, true},      {DRIVER_VESA, 0, 320, 200, false},
    {DRIVER_VESA, 1, 640, 400, false},    {DRIVER_VESA, 2, 640, 480, false},
    {DRIVER_VESA, 3, 800, 600, false},    {DRIVER_VESA, 4, 1024, 768, false},
    {DRIVER_VGA256, 0, 640, 480, false},
};

// The standard VGA 16-colour palette in 6-bit components.
static constexpr uint8_t StandardColours[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

// Both corners belong to the rectangle, in absolute screen coordinates. It is empty when x1 < x0
// or y1 < y0.
struct ClipRect {
    int32_t x0, y0, x1, y1;
};

// Runs parallel to AddOnDrivers by index. An entry once set stays set, also across CloseGraphics.
static bool DriverInstalled[AddOnDriverCount];
static bool IsOpen = false;
// Outcome of the latest OpenGraphics call; drawing and closing leave it alone.
static int16_t Result = GR_OK;
// One palette index per pixel, row by row without padding: pixel (x, y) is at y * Width + x. The
// size must equal Width * Height whenever Clip is not empty, because the drawing code relies on
// Clip alone to stay inside.
static std::vector<uint8_t> Screen;
static int32_t Width = 0;
static int32_t Height = 0;
static uint8_t ColourMask = 0xFF;
static uint8_t Palette[768];
// Tells the window code that a repaint is due. It is kept apart from DrawnSinceLook because the
// two have different readers, and one clearing its flag must not hide the change from the other.
static bool Changed = false;
static uint64_t DrawCount = 0;  // calls of MarkScreenChanged
// Whether the screen was drawn on since ScreenShowsNewPicture looked, the
// picture it compares with, and when that picture was taken.
static constexpr int64_t PictureKeepMs = 100;
static bool DrawnSinceLook = false;
static std::vector<uint8_t> PictureLookedAt;
// Starts one full interval in the past, so the first look stores a picture even if the clock still
// reads 0: 0 - (-100) >= 100.
static int64_t PictureTakenAt = -PictureKeepMs;

static int16_t DrawColour = 15;
static int16_t BackColour = 0;
static int16_t FillColour = 15;
static bool ThickLines = false;
static WriteMode Writing = WRITE_COPY;
static int32_t OriginX = 0;
static int32_t OriginY = 0;
// Starts empty, so drawing before a screen is open touches no pixel.
static ClipRect Clip = {0, 0, -1, -1};

// Marks the driver as usable so that OpenGraphics accepts its number. Case is ignored, a null name
// gives GR_DRIVER_NOT_FOUND, and installing the same driver twice changes nothing.
int16_t InstallGraphicsDriver(const char* name)
{
    for (int32_t i = 0; i < AddOnDriverCount; i++) {
        if (name && strcasecmp(name, AddOnDrivers[i].name) == 0) {
            DriverInstalled[i] = true;
            return AddOnDrivers[i].number;
        }
    }
    return GR_DRIVER_NOT_FOUND;
}

static bool DriverKnown(int16_t driver)
{
    if (driver == DRIVER_VGA)
        return true;
    for (int32_t i = 0; i < AddOnDriverCount; i++)
        if (AddOnDrivers[i].number == driver)
            return DriverInstalled[i];
    return false;
}

// The mode's description, or none with the reason in `result`.
static const ScreenMode* FindScreenMode(int16_t driver, int16_t mode, int16_t* result)
{
    if (!DriverKnown(driver)) {
        *result = GR_DRIVER_NOT_FOUND;
        return nullptr;
    }
    for (const ScreenMode& m : ScreenModes)
        if (m.driver == driver && m.mode == mode)
            return &m;
    *result = GR_INVALID_MODE;
    return nullptr;
}

// Fills the first 16 entries (48 bytes) and leaves entries 16 to 255 black until SetPalette is
// called.
static void LoadStandardPalette()
{
    memset(Palette, 0, sizeof Palette);
    memcpy(Palette, StandardColours, sizeof StandardColours);
}

// Width and Height must be set before this call, since ResetViewport derives the clip from them.
static void ResetDrawingState()
{
    DrawColour = 15;
    BackColour = 0;
    FillColour = 15;
    ThickLines = false;
    Writing = WRITE_COPY;
    ResetViewport();
}

// The request is checked before anything is touched, so an unknown driver or mode leaves an
// already open screen as it was. If the window cannot be made, the earlier screen is gone by then
// and graphics stay closed. Both pointers are only read and must not be null.
void OpenGraphics(int16_t* driver, int16_t* mode)
{
    int16_t result = GR_OK;
    const ScreenMode* m = FindScreenMode(*driver, *mode, &result);
    if (!m) {
        Result = result;
        return;
    }
    if (IsOpen)
        CloseGraphics();
    LoadFont();
    if (!OffscreenMode() && !OpenWindow(m->width, m->height)) {
        Result = GR_ERROR;
        return;
    }
    Width = m->width;
    Height = m->height;
    Screen.assign(static_cast<size_t>(Width) * Height, 0);
    ColourMask = m->sixteenColours ? 0x0F : 0xFF;
    LoadStandardPalette();
    ResetDrawingState();
    IsOpen = true;
    // The cleared screen counts as a change, so the window paints it even if nothing is drawn
    // afterwards.
    MarkScreenChanged();
    Result = GR_OK;
}

// With Width and Height at 0, ResetViewport yields the empty clip 0..-1, so later drawing calls
// fall through without reaching the emptied framebuffer. GetMaxX and GetMaxY then return -1.
void CloseGraphics()
{
    if (WindowIsOpen())
        CloseWindow();
    IsOpen = false;
    Width = 0;
    Height = 0;
    Screen.clear();
    ResetViewport();
}

int16_t GraphicsResult()
{
    return Result;
}

const char* GraphicsErrorText(int16_t code)
{
    switch (code) {
    case GR_OK:
        return "No error";
    case GR_NOT_INITIALISED:
        return "Graphics not initialised";
    case GR_DRIVER_NOT_FOUND:
        return "Graphics driver not found";
    case GR_INVALID_MODE:
        return "Invalid graphics mode";
    case GR_ERROR:
        return "Cannot open the graphics window";
    default:
        return "Unknown graphics error";
    }
}

bool GraphicsOpen()
{
    return IsOpen;
}

int16_t GetMaxX()
{
    return static_cast<int16_t>(Width - 1);
}

int16_t GetMaxY()
{
    return static_cast<int16_t>(Height - 1);
}

void SetDrawColor(int16_t color)
{
    DrawColour = color;
}

int16_t GetDrawColor()
{
    return DrawColour;
}

void SetBackColor(int16_t color)
{
    BackColour = color;
}

void SetFillColor(int16_t color)
{
    FillColour = color;
}

void SetThickLines(bool thick)
{
    ThickLines = thick;
}

void SetWriteMode(WriteMode mode)
{
    Writing = mode;
}

static int32_t Min32(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

static int32_t Max32(int32_t a, int32_t b)
{
    return a > b ? a : b;
}

// Moves the origin and always replaces the clip. Without `clip` only the origin follows the
// viewport and the whole screen stays writable. On a 640x480 screen, (-10, 5, 700, 100) with
// `clip` gives origin (-10, 5) and clip 0..639 by 5..100. Cutting the clip to the screen is what
// lets the raster functions write without a bounds check of their own.
void SetViewport(int16_t x0, int16_t y0, int16_t x1, int16_t y1, bool clip)
{
    OriginX = x0;
    OriginY = y0;
    Clip = {0, 0, Width - 1, Height - 1};
    if (clip)
        Clip = {Max32(x0, 0), Max32(y0, 0), Min32(x1, Width - 1), Min32(y1, Height - 1)};
}

void ResetViewport()
{
    SetViewport(0, 0, static_cast<int16_t>(Width - 1), static_cast<int16_t>(Height - 1), true);
}

// Takes absolute coordinates, not ones relative to the origin, and cuts them to the screen as
// SetViewport does.
void SetClipRect(int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    Clip = {Max32(x0, 0), Max32(y0, 0), Min32(x1, Width - 1), Min32(y1, Height - 1)};
}

// Reduces a colour to what the mode can hold: the low byte, then the mask. In a 16-colour mode 17
// becomes 1.
static uint8_t Stored(int16_t color)
{
    return static_cast<uint8_t>(color) & ColourMask;
}

// One pixel at absolute screen coordinates, in the write mode, inside the clip.
static void Plot(int32_t x, int32_t y, uint8_t colour)
{
    // This is also the bounds check for the array access below, as Clip never reaches beyond the
    // screen.
    if (x < Clip.x0 || x > Clip.x1 || y < Clip.y0 || y > Clip.y1)
        return;
    uint8_t& pixel = Screen[static_cast<size_t>(y) * Width + x];
    // Exclusive-or restores the old pixel when the same colour is plotted a second time, so the
    // shapes below must not visit a pixel twice within one call.
    pixel = Writing == WRITE_XOR ? pixel ^ colour : colour;
}

// True when no pixel of the box (grown by `margin`) lies inside the clip.
static bool OutsideClip(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t margin)
{
    // The corners may come in either order. A false result is no promise that something shows: a
    // diagonal can miss the clip although its box overlaps it, and the per-pixel test then drops
    // it.
    return Max32(x0, x1) + margin < Clip.x0 || Min32(x0, x1) - margin > Clip.x1 ||
           Max32(y0, y1) + margin < Clip.y0 || Min32(y0, y1) - margin > Clip.y1;
}

// Bresenham's line at absolute coordinates, with pixels also `offset` away
// across the main direction on both sides when offset is non-zero.
static void RasterLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t offset, uint8_t colour)
{
    // dy is kept negative so that one error term serves both axes. From (0,0) to (4,2), dx = 4, dy
    // = -2 and err starts at 2; the loop plots (0,0), (1,1), (2,1), (3,2), (4,2).
    const int32_t dx = abs(x1 - x0);
    const int32_t dy = -abs(y1 - y0);
    const int32_t sx = x0 < x1 ? 1 : -1;
    const int32_t sy = y0 < y1 ? 1 : -1;
    // The extra pixels go above and below a flat line, left and right of a steep one. The main
    // axis advances on every step, so the three pixels of one step never coincide with those of
    // another, which exclusive-or drawing needs. An exact diagonal counts as horizontal.
    const bool mostlyHorizontal = dx >= -dy;
    int32_t err = dx + dy;
    for (;;) {
        Plot(x0, y0, colour);
        if (offset != 0 && mostlyHorizontal) {
            Plot(x0, y0 - offset, colour);
            Plot(x0, y0 + offset, colour);
        } else if (offset != 0) {
            Plot(x0 - offset, y0, colour);
            Plot(x0 + offset, y0, colour);
        }
        if (x0 == x1 && y0 == y1)
            return;
        // Doubled once before both tests, because the first branch changes err and the second must
        // still judge the old value.
        const int32_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Pixels x0..x1 (clipped) of row y, in the write mode.
static void RasterRow(int32_t y, int32_t x0, int32_t x1, uint8_t colour)
{
    if (y < Clip.y0 || y > Clip.y1)
        return;
    // The ends may come in either order. When the span lies wholly outside the clip, left ends up
    // greater than right and the loop does not run.
    const int32_t left = Max32(Min32(x0, x1), Clip.x0);
    const int32_t right = Min32(Max32(x0, x1), Clip.x1);
    uint8_t* row = &Screen[static_cast<size_t>(y) * Width];
    for (int32_t x = left; x <= right; x++)
        row[x] = Writing == WRITE_XOR ? row[x] ^ colour : colour;
}

// Pixels y0..y1 (clipped) of column x, in the write mode.
static void RasterColumn(int32_t x, int32_t y0, int32_t y1, uint8_t colour)
{
    if (x < Clip.x0 || x > Clip.x1)
        return;
    const int32_t top = Max32(Min32(y0, y1), Clip.y0);
    const int32_t bottom = Min32(Max32(y0, y1), Clip.y1);
    for (int32_t y = top; y <= bottom; y++) {
        uint8_t& pixel = Screen[static_cast<size_t>(y) * Width + x];
        pixel = Writing == WRITE_XOR ? pixel ^ colour : colour;
    }
}

void DrawLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    const int32_t offset = ThickLines ? 1 : 0;
    const int32_t ax0 = OriginX + x0, ay0 = OriginY + y0, ax1 = OriginX + x1, ay1 = OriginY + y1;
    if (OutsideClip(ax0, ay0, ax1, ay1, offset))
        return;
    // Marked only after the clip test, so a line that is wholly out of view causes no repaint.
    MarkScreenChanged();
    const uint8_t colour = Stored(DrawColour);
    // Thin straight lines, the edges of every box, are drawn a row or column at a time.
    if (offset == 0 && ay0 == ay1)
        RasterRow(ay0, ax0, ax1, colour);
    else if (offset == 0 && ax0 == ax1)
        RasterColumn(ax0, ay0, ay1, colour);
    else
        RasterLine(ax0, ay0, ax1, ay1, offset, colour);
}

// The points of one step of the midpoint circle, each plotted once.
static void CirclePoints(int32_t cx, int32_t cy, int32_t x, int32_t y, uint8_t colour)
{
    // At x == 0, and again at x == y, the eight mirrored points coincide in pairs. Plotting all
    // eight would draw those pixels twice, and in exclusive-or mode they would vanish.
    if (x == 0) {
        Plot(cx, cy + y, colour);
        Plot(cx, cy - y, colour);
        Plot(cx + y, cy, colour);
        Plot(cx - y, cy, colour);
        return;
    }
    Plot(cx + x, cy + y, colour);
    Plot(cx - x, cy + y, colour);
    Plot(cx + x, cy - y, colour);
    Plot(cx - x, cy - y, colour);
    if (x == y)
        return;
    Plot(cx + y, cy + x, colour);
    Plot(cx - y, cy + x, colour);
    Plot(cx + y, cy - x, colour);
    Plot(cx - y, cy - x, colour);
}

void DrawCircle(int16_t x, int16_t y, int16_t radius)
{
    const int32_t cx = OriginX + x, cy = OriginY + y, r = radius;
    // A negative radius draws nothing.
    if (r < 0 || OutsideClip(cx - r, cy - r, cx + r, cy + r, 0))
        return;
    const uint8_t colour = Stored(DrawColour);
    MarkScreenChanged();
    // Radius 0 is handled apart because CirclePoints would plot the centre four times, which
    // cancels out under exclusive-or.
    if (r == 0) {
        Plot(cx, cy, colour);
        return;
    }
    // Walks one eighth of the circle and lets CirclePoints mirror it. d tells whether the next
    // midpoint lies inside the circle (negative, keep py) or not (step py inwards). For r = 3, d
    // starts at -2 and the steps are (0,3), (1,3), (2,2); then px = 3 exceeds py = 1 and the loop
    // ends.
    int32_t px = 0, py = r, d = 1 - r;
    while (px <= py) {
        CirclePoints(cx, cy, px, py, colour);
        if (d < 0) {
            d += 2 * px + 3;
        } else {
            d += 2 * (px - py) + 5;
            py--;
        }
        px++;
    }
}

void FillBar(int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    // Corners may be given in any order; they are sorted first, then moved by the origin and cut
    // to the clip.
    const int32_t left = Max32(OriginX + Min32(x0, x1), Clip.x0);
    const int32_t right = Min32(OriginX + Max32(x0, x1), Clip.x1);
    const int32_t top = Max32(OriginY + Min32(y0, y1), Clip.y0);
    const int32_t bottom = Min32(OriginY + Max32(y0, y1), Clip.y1);
    const uint8_t colour = Stored(FillColour);
    MarkScreenChanged();
    // Must come before the row loop: a negative width converted to size_t would become a huge
    // count for memset.
    if (left > right)
        return;
    // The bar is clipped already, so each row is filled in one pass.
    for (int32_t y = top; y <= bottom; y++) {
        uint8_t* row = &Screen[static_cast<size_t>(y) * Width + left];
        const size_t count = static_cast<size_t>(right - left + 1);
        if (Writing == WRITE_XOR) {
            for (size_t n = 0; n < count; n++)
                row[n] ^= colour;
        } else {
            memset(row, colour, count);
        }
    }
    // Lets a long stretch of drawing without input polls still reach the window. PresentIfStale
    // paints only if the last paint is at least 100 ms old, so a series of bars is not slowed by a
    // paint for each one.
    PresentIfStale();
}

// The eight pixels of a glyph row as a mask of bytes, 0xFF where the font's bit
// is set; bit 7 is the leftmost pixel, the first byte in memory.
static constexpr uint64_t GlyphRowMask(uint32_t bits)
{
    // Column 0 goes to the lowest byte, which is the first in memory on a little-endian machine.
    // For bits 0x81 the mask is 0xFF000000000000FF: the leftmost and rightmost pixels.
    uint64_t mask = 0;
    for (int32_t col = 0; col < 8; col++)
        if (bits & (0x80u >> col))
            mask |= uint64_t{0xFF} << (8 * col);
    return mask;
}

struct GlyphRowMasks {
    uint64_t mask[256];
};

static constexpr GlyphRowMasks MakeGlyphRowMasks()
{
    GlyphRowMasks masks{};
    for (uint32_t bits = 0; bits < 256; bits++)
        masks.mask[bits] = GlyphRowMask(bits);
    return masks;
}

// Built at compile time, one mask for each possible row byte, so drawing a glyph row needs a
// lookup and no loop over bits.
static constexpr GlyphRowMasks RowMasks = MakeGlyphRowMasks();

// A glyph wholly inside the clip, the eight pixels of each row written at once.
static void DrawGlyphInside(uint8_t* pixels, const uint8_t* rows, uint8_t colour)
{
    // The multiplication copies the colour into all eight bytes: 0x0F becomes 0x0F0F0F0F0F0F0F0F.
    const uint64_t fill = colour * uint64_t{0x0101010101010101};
    const bool xorWrite = Writing == WRITE_XOR;
    for (int32_t row = 0; row < FONT_HEIGHT; row++, pixels += Width) {
        const uint64_t mask = RowMasks.mask[rows[row]];
        uint64_t line;
        // Copied through memcpy because a glyph may start at any x, and the address need not be
        // aligned for a 64-bit access.
        memcpy(&line, pixels, sizeof line);
        // Pixels outside the mask keep their value in both modes, so text has a transparent
        // background.
        line = xorWrite ? line ^ (mask & fill) : (line & ~mask) | (mask & fill);
        memcpy(pixels, &line, sizeof line);
    }
}

static void DrawGlyph(int32_t x, int32_t y, uint8_t code, uint8_t colour)
{
    const uint8_t* rows = FontGlyph(code);
    // The fast path reads and writes eight full bytes in every row, even where the glyph is blank,
    // so the entire cell must lie inside the clip. A glyph cut by an edge goes pixel by pixel
    // through Plot instead.
    if (x >= Clip.x0 && x + 7 <= Clip.x1 && y >= Clip.y0 && y + FONT_HEIGHT - 1 <= Clip.y1) {
        DrawGlyphInside(&Screen[static_cast<size_t>(y) * Width + x], rows, colour);
        return;
    }
    for (int32_t row = 0; row < FONT_HEIGHT; row++)
        for (int32_t col = 0; col < 8; col++)
            if (rows[row] & (0x80 >> col))
                Plot(x + col, y + row, colour);
}

void DrawText(int16_t x, int16_t y, const char* text)
{
    const uint8_t colour = Stored(DrawColour);
    int32_t left = OriginX + x;
    const int32_t top = OriginY + y;
    // Every byte up to the terminating zero is drawn as a glyph, control codes such as newline
    // included. `left` is 32 bits wide, so a long string runs off the right edge and does not wrap
    // round to the left. The cast below keeps codes above 127 from turning negative.
    for (const char* c = text; *c; c++, left += 8)
        if (!OutsideClip(left, top, left + 7, top + FONT_HEIGHT - 1, 0))
            DrawGlyph(left, top, static_cast<uint8_t>(*c), colour);
    MarkScreenChanged();
}

void PutPixel(int16_t x, int16_t y, int16_t color)
{
    Plot(OriginX + x, OriginY + y, Stored(color));
    MarkScreenChanged();
}

static bool OnScreen(int32_t x, int32_t y)
{
    return x >= 0 && x < Width && y >= 0 && y < Height;
}

// Relative to the origin but not limited by the clip; a point off the screen reads as 0.
int16_t GetPixel(int16_t x, int16_t y)
{
    const int32_t ax = OriginX + x, ay = OriginY + y;
    return OnScreen(ax, ay) ? Screen[static_cast<size_t>(ay) * Width + ax] : 0;
}

// Pixels outside the clip are skipped without shifting the rest, as the source index is computed
// from row and column. `pixels` must hold w * h bytes; a zero or negative size draws nothing.
void PutImage(int16_t x, int16_t y, int16_t w, int16_t h, const uint8_t* pixels)
{
    const WriteMode saved = Writing;  // images are always copied
    Writing = WRITE_COPY;
    for (int32_t row = 0; row < h; row++)
        for (int32_t col = 0; col < w; col++)
            Plot(OriginX + x + col, OriginY + y + row, pixels[row * w + col] & ColourMask);
    Writing = saved;
    MarkScreenChanged();
}

void GetImage(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t* pixels)
{
    for (int32_t row = 0; row < h; row++)
        for (int32_t col = 0; col < w; col++)
            pixels[row * w + col] = static_cast<uint8_t>(GetPixel(static_cast<int16_t>(x + col),
                                                                  static_cast<int16_t>(y + row)));
}

// Fills the entire framebuffer regardless of viewport, clip and write mode.
void ClearDevice()
{
    std::fill(Screen.begin(), Screen.end(), Stored(BackColour));
    MarkScreenChanged();
}

void SetPalette(const uint8_t* rgb6)
{
    // Reads 768 bytes. The mask keeps each component at 63 or below, the range Component8 needs
    // for its result to fit in a byte.
    for (int32_t i = 0; i < 768; i++)
        Palette[i] = rgb6[i] & 0x3F;
    // No pixel changes here, but the same indices now show other colours, so the window must be
    // repainted.
    MarkScreenChanged();
}

// Stretches 0..63 over 0..255 so that full intensity stays full: 21 gives 85, 42 gives 170, 63
// gives 255. The product is computed as int and does not overflow the byte.
static uint8_t Component8(uint8_t sixBits)
{
    return static_cast<uint8_t>(sixBits * 255 / 63);
}

// Writes w x h pixels of 8-bit RGB triples as a PNG; a failed write leaves no file.
static bool WriteRgbPng(const char* path, int32_t w, int32_t h, const uint8_t* rgb)
{
    png_image image;
    // libpng's simplified interface expects the structure zeroed before its fields are set.
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGB;
    FILE* file = OpenFile(path, "wb");
    if (file == nullptr)
        return false;
    // The first 0 asks for no conversion to 8 bits, as the samples are 8-bit already; the second
    // is the row stride, where 0 means tightly packed rows.
    bool written = png_image_write_to_stdio(&image, file, 0, rgb, 0, nullptr) != 0;
    png_image_free(&image);
    // fclose stands first so that it runs even after a failed write. Its result counts too,
    // because buffered data may reach the disk only here and a full disk shows up at this point.
    written = std::fclose(file) == 0 && written;
    if (!written)
        RemoveFile(path);
    return written;
}

bool SaveScreenPng(const char* path)
{
    if (Width <= 0 || Height <= 0)
        return false;
    // Indices are turned into RGB through the current palette. While a canvas is in use, Screen,
    // Width and Height are the canvas's, so the canvas is what gets saved.
    std::vector<uint8_t> rgb(static_cast<size_t>(Width) * Height * 3);
    for (size_t i = 0; i < Screen.size(); i++)
        for (int32_t c = 0; c < 3; c++)
            rgb[i * 3 + c] = Component8(Palette[Screen[i] * 3 + c]);
    return WriteRgbPng(path, Width, Height, rgb.data());
}

bool SaveIndexedPng(const char* path, int32_t w, int32_t h, const uint8_t* pixels, const uint8_t* rgb8)
{
    if (w <= 0 || h <= 0)
        return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; i++)
        for (int32_t c = 0; c < 3; c++)
            rgb[i * 3 + c] = rgb8[pixels[i] * 3 + c];
    return WriteRgbPng(path, w, h, rgb.data());
}

// The screen set aside while a canvas takes its place.
struct SetAside {
    std::vector<uint8_t> screen;
    int32_t width, height;
    uint8_t mask;
    uint8_t palette[768];
    int16_t draw, back, fill;
    bool thick;
    WriteMode writing;
    int32_t originx, originy;
    ClipRect clip;
    bool changed;
};
// Holds one saved screen only, hence canvases do not nest; CanvasInUse guards it.
static SetAside Aside;
static bool CanvasInUse = false;
static constexpr int32_t MaxCanvasSide = 4096;

bool BeginCanvas(int32_t w, int32_t h)
{
    if (CanvasInUse || w < 1 || h < 1 || w > MaxCanvasSide || h > MaxCanvasSide)
        return false;
    // The values are matched to the fields of SetAside by position, so a field added or moved
    // there must be added or moved here. The pixels and the palette start empty and are filled in
    // just below.
    Aside = {{}, Width, Height, ColourMask, {}, DrawColour, BackColour, FillColour,
             ThickLines, Writing, OriginX, OriginY, Clip, Changed};
    // Swapping hands the pixels over without copying them and leaves Screen free for the canvas.
    Aside.screen.swap(Screen);
    memcpy(Aside.palette, Palette, sizeof Palette);
    if (!IsOpen) {
        LoadStandardPalette();
        ColourMask = 0x0F;
    }
    Width = w;
    Height = h;
    Screen.assign(static_cast<size_t>(w) * h, 0);
    // Comes after the new Width and Height, so that the clip covers the canvas and not the old
    // screen.
    ResetDrawingState();
    CanvasInUse = true;
    return true;
}

// Calling this with no canvas in use does nothing, so the screen cannot be overwritten with stale
// values.
void EndCanvas()
{
    if (!CanvasInUse)
        return;
    Screen.swap(Aside.screen);
    Aside.screen.clear();
    Width = Aside.width;
    Height = Aside.height;
    ColourMask = Aside.mask;
    memcpy(Palette, Aside.palette, sizeof Palette);
    DrawColour = Aside.draw;
    BackColour = Aside.back;
    FillColour = Aside.fill;
    ThickLines = Aside.thick;
    Writing = Aside.writing;
    OriginX = Aside.originx;
    OriginY = Aside.originy;
    Clip = Aside.clip;
    // Puts back the screen's own flag, so drawing on the canvas causes no repaint, while a repaint
    // that was due before BeginCanvas is still due.
    Changed = Aside.changed;
    CanvasInUse = false;
}

void PresentScreen()
{
    if (WindowIsOpen())
        PresentIfChanged();
}

void HideScreen()
{
    ReleaseSoundDevice();
    HideTheWindow();
}

void ShowScreen()
{
    ShowTheWindow();
}

int32_t ScreenWidth()
{
    return Width;
}

int32_t ScreenHeight()
{
    return Height;
}

// The window never shows a canvas.
bool ScreenChanged()
{
    return Changed && !CanvasInUse;
}

uint64_t ScreenDrawCount()
{
    return DrawCount;
}

// Everything that alters pixels or palette for the window to show has to come through here, since
// the repaint flag, the draw counter and the new-picture check all depend on it.
void MarkScreenChanged()
{
    DrawCount++;
    Changed = true;
    DrawnSinceLook = true;
}

// Compared only after drawing, so a picture drawn and erased again (an
// exclusive-or flash) is no new picture. The picture kept for the comparison is
// taken again at most every PictureKeepMs, so that a program drawing all the
// time pays for a comparison that stops at the first difference, not a copy.
bool ScreenShowsNewPicture()
{
    if (!DrawnSinceLook)
        return false;
    DrawnSinceLook = false;
    // Comparing vectors compares their sizes first, so a screen of a different size is found to
    // differ without looking at the pixels.
    if (PictureLookedAt == Screen)
        return false;
    const int64_t now = MonotonicMs();
    // With a picture kept at 1000 ms, a differing screen at 1050 returns true but leaves the kept
    // one in place; at 1100 it is replaced. Until then, looks compare with the older picture.
    if (now - PictureTakenAt >= PictureKeepMs) {
        PictureLookedAt = Screen;
        PictureTakenAt = now;
    }
    return true;
}

void ClearScreenChanged()
{
    Changed = false;
}

// `pitch` counts 32-bit pixels, not bytes, and must be at least Width; `out` needs room for Height
// rows of that pitch.
void ScreenToRgb(uint32_t* out, int32_t pitch)
{
    // Each palette entry is converted once, so the loop over the pixels is a plain lookup. The
    // layout is 0x00RRGGBB: the entry 42, 21, 0 becomes 0xAA5500.
    uint32_t colours[256];
    for (int32_t i = 0; i < 256; i++)
        colours[i] = static_cast<uint32_t>(Component8(Palette[i * 3])) << 16 |
                     static_cast<uint32_t>(Component8(Palette[i * 3 + 1])) << 8 | Component8(Palette[i * 3 + 2]);
    for (int32_t y = 0; y < Height; y++) {
        const uint8_t* row = Screen.data() + static_cast<size_t>(y) * Width;
        uint32_t* dest = out + static_cast<size_t>(y) * pitch;
        for (int32_t x = 0; x < Width; x++)
            dest[x] = colours[row[x]];
    }
}
