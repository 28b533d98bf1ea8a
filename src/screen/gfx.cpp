// The graphics layer over the platform's framebuffer: modes, palette, colours,
// the view transform, map and screen drawing, and geometry helpers.
#include "gfx.h"
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include "levels.h"
#include "memory.h"
#include "mouse.h"
#include "objects.h"
#include "wads.h"
#include "platform/console.h"
#include "platform/system.h"
#include "platform/video.h"

int16_t GfxMode = 0;
int16_t ScrMaxX = 0;
int16_t ScrMaxY = 0;
int16_t ScrCenterX = 0;
int16_t ScrCenterY = 0;
int16_t OrigX = 0;
int16_t OrigY = 0;
float Scale = 1.0f;
int16_t PointerX = 0;
int16_t PointerY = 0;
int16_t MapTop = 0;
int16_t MapBottom = 0;

// Game palette indices of the sixteen logical colours.
static constexpr int16_t DoomColors[16] = {
    0, 202, 118, 194, 183, 253, 144, 88, 96, 197, 112, 193, 176, 250, 231, 4,
};

static constexpr int16_t VGAMode = 2;          // the standard driver's 640x480 16-colour mode
static constexpr double AngleUnits = 10430.37835;  // 65536 units per turn / 2 pi
static constexpr int32_t PaletteBytes = 768;

// First-call choice of InitGfx, reused by every later call.
static Bool firsttime = 1;
static int16_t gdriver = DRIVER_VGA;
static int16_t gmode = VGAMode;
// The browsers' driver: -1 until installed, DRIVER_VGA once it failed.
static int16_t vga256driver = -1;
// Where DrawScreenText continues.
static int16_t lastX = 0;
static int16_t lastY = 0;

// Truncates toward zero and wraps into 16 bits as the 16-bit arithmetic does
// (an infinite value or one that is not a number gives 0).
static int16_t Trunc16(double value)
{
    if (!std::isfinite(value))
        return 0;
    double wrapped = std::fmod(std::trunc(value), 65536.0);
    return static_cast<int16_t>(static_cast<int32_t>(wrapped));
}

static int16_t Wrap16(int32_t value)
{
    return static_cast<int16_t>(value);
}

static void OpenGraphicsOrDie(int16_t* driver, int16_t* mode)
{
    OpenGraphics(driver, mode);
    int16_t code = GraphicsResult();
    if (code != GR_OK)
        ProgError("graphics error: %s", GraphicsErrorText(code));
}

static void ReadScreenSize()
{
    ScrMaxX = GetMaxX();
    ScrMaxY = GetMaxY();
    ScrCenterX = ScrMaxX / 2;
    ScrCenterY = ScrMaxY / 2;
    MapTop = 0;
    MapBottom = ScrMaxY;
}

// On the first call: the user's 256-colour driver when VideoMode asks for it and
// it opens, else standard VGA. The choice holds for the rest of the run.
static void ChooseDriverFirstTime()
{
    int16_t errorcode = GR_NOT_INITIALISED;
    if (VideoMode > 0) {
        gdriver = InstallGraphicsDriver(BGIDriver);
        gmode = VideoMode;
        OpenGraphics(&gdriver, &gmode);
        errorcode = GraphicsResult();
    }
    if (errorcode != GR_OK) {
        gdriver = DRIVER_VGA;
        gmode = VGAMode;
    }
}

// A fatal end closes the screen first, so that its message is seen on the
// console; after an error the user sees the screen it came from for a second.
static void CloseScreenOnFatalEnd(FatalEnd how)
{
    if (GfxMode == 0)
        return;
    if (how != END_SIGNAL && !OffscreenMode())
        SleepMs(1000);
    TermGfx();
}

void InitGfx()
{
    AtFatalEnd(STAGE_SCREEN, CloseScreenOnFatalEnd);
    ConPrintf("Switching to graphics mode...\n");
    Bool first = firsttime;
    if (first)
        ChooseDriverFirstTime();
    if (gdriver == DRIVER_VGA || !first)
        OpenGraphicsOrDie(&gdriver, &gmode);
    if (gdriver == DRIVER_VGA) {
        GfxMode = 2;
    } else {
        GfxMode = static_cast<int16_t>(-gmode);
        SetDoomPalette(0);
    }
    SetThickLines(false);
    SetBackColor(TranslateToDoomColor(BLACK));
    firsttime = 0;
    ReadScreenSize();
}

void TermGfx()
{
    if (GfxMode != 0) {
        CloseGraphics();
        GfxMode = 0;
    }
}

int16_t SwitchToVGA256()
{
    if (GfxMode <= 0 || vga256driver == DRIVER_VGA)
        return 0;
    if (vga256driver == -1)
        vga256driver = InstallGraphicsDriver("VGA256");
    HidePointerIfUsed();
    CloseGraphics();
    int16_t driver = vga256driver;
    int16_t mode = 0;
    OpenGraphics(&driver, &mode);
    if (GraphicsResult() != GR_OK) {
        vga256driver = DRIVER_VGA;
        driver = DRIVER_VGA;
        mode = VGAMode;
        OpenGraphicsOrDie(&driver, &mode);
    }
    ShowPointerIfUsed();
    GfxMode = -1;
    SetDoomPalette(0);
    ReadScreenSize();
    return 1;
}

int16_t SwitchToVGA16()
{
    if (GfxMode != -1)
        return 0;
    HidePointerIfUsed();
    CloseGraphics();
    int16_t driver = DRIVER_VGA;
    int16_t mode = VGAMode;
    OpenGraphicsOrDie(&driver, &mode);
    ShowPointerIfUsed();
    GfxMode = 2;
    ReadScreenSize();
    return 1;
}

static char PaletteMessage[160];

const char* PaletteRefusal()
{
    MDirPtr dir = FindMasterDir(MasterDir, "PLAYPAL");
    if (dir == nullptr || dir->dir.size >= PaletteBytes)
        return nullptr;
    std::snprintf(PaletteMessage, sizeof PaletteMessage,
                  "The entry PLAYPAL of \"%s\" is %ld bytes long; a palette needs %ld.", dir->wadfile->filename,
                  static_cast<long>(dir->dir.size), static_cast<long>(PaletteBytes));
    return PaletteMessage;
}

// Reads no further than the entry: a palette it does not hold whole leaves the
// current one.
void SetDoomPalette(int16_t playpalnum)
{
    if (playpalnum < 0 || playpalnum > 13)
        return;
    MDirPtr dir = FindMasterDir(MasterDir, "PLAYPAL");
    if (dir == nullptr || dir->dir.size < (playpalnum + 1) * PaletteBytes)
        return;
    uint8_t* dpal = static_cast<uint8_t*>(GetFarMemory(PaletteBytes));
    BasicWadSeek(dir->wadfile, dir->dir.start);
    for (int16_t n = 0; n <= playpalnum; n++)
        BasicWadRead(dir->wadfile, dpal, PaletteBytes);
    for (int32_t i = 0; i < PaletteBytes; i++)
        dpal[i] /= 4;
    SetPalette(dpal);
    FreeFarMemory(dpal);
}

KeptScreen KeepScreen()
{
    KeptScreen kept{{}, static_cast<int16_t>(GetMaxX() + 1), static_cast<int16_t>(GetMaxY() + 1)};
    kept.pixels.resize(static_cast<size_t>(kept.w) * static_cast<size_t>(kept.h));
    GetImage(0, 0, kept.w, kept.h, kept.pixels.data());
    return kept;
}

void PutBackScreen(const KeptScreen& kept)
{
    PutImage(0, 0, kept.w, kept.h, kept.pixels.data());
}

void ClearScreen()
{
    ClearDevice();
}

void SetColor(int16_t color)
{
    SetDrawColor(TranslateToDoomColor(color));
}

int16_t TranslateToDoomColor(int16_t color)
{
    if (GfxMode < 0 && color >= 0 && color <= 15)
        return DoomColors[color];
    return color;
}

// The transforms compute in single precision, the precision of Scale, so that a
// scale such as 1/5 (0.2000000030) still maps 4 pixels to exactly 20 map units.
int16_t MapToScreenX(int16_t x)
{
    int16_t diff = Wrap16(x - OrigX);
    return Wrap16(ScrCenterX + Trunc16(static_cast<float>(diff) * Scale));
}

int16_t MapToScreenY(int16_t y)
{
    int16_t diff = Wrap16(OrigY - y);
    return Wrap16(ScrCenterY + Trunc16(static_cast<float>(diff) * Scale));
}

int16_t ScreenToMapX(int16_t x)
{
    int16_t diff = Wrap16(x - ScrCenterX);
    return Wrap16(OrigX + Trunc16(static_cast<float>(diff) / Scale));
}

int16_t ScreenToMapY(int16_t y)
{
    int16_t diff = Wrap16(ScrCenterY - y);
    return Wrap16(OrigY + Trunc16(static_cast<float>(diff) / Scale));
}

// Drawing in map coordinates stays within the map's rows; the clip is set only
// when they are not the whole screen.
static bool ClipToMap()
{
    if (MapTop <= 0 && MapBottom >= ScrMaxY)
        return false;
    SetClipRect(0, MapTop, ScrMaxX, MapBottom);
    return true;
}

static void EndMapClip(bool clipped)
{
    if (clipped)
        ResetViewport();
}

void DrawMapLine(int16_t mapXstart, int16_t mapYstart, int16_t mapXend, int16_t mapYend)
{
    const bool clipped = ClipToMap();
    DrawLine(MapToScreenX(mapXstart), MapToScreenY(mapYstart), MapToScreenX(mapXend), MapToScreenY(mapYend));
    EndMapClip(clipped);
}

void DrawMapCircle(int16_t mapXcenter, int16_t mapYcenter, int16_t mapRadius)
{
    const bool clipped = ClipToMap();
    DrawCircle(MapToScreenX(mapXcenter), MapToScreenY(mapYcenter), Trunc16(static_cast<float>(mapRadius) * Scale));
    EndMapClip(clipped);
}

// The line, then a head of two strokes meeting at the end point; its size follows
// the scale, and a vector shorter than a pixel gets no head.
void DrawMapVector(int16_t mapXstart, int16_t mapYstart, int16_t mapXend, int16_t mapYend)
{
    int16_t sx = MapToScreenX(mapXstart);
    int16_t sy = MapToScreenY(mapYstart);
    int16_t ex = MapToScreenX(mapXend);
    int16_t ey = MapToScreenY(mapYend);
    int16_t ux = Wrap16(sx - ex);
    int16_t uy = Wrap16(sy - ey);
    double r = std::hypot(static_cast<double>(ux), static_cast<double>(uy));
    int16_t ox = 0;
    int16_t oy = 0;
    if (r >= 1.0) {
        ox = Trunc16(ux * 8.0 / r * Scale);
        oy = Trunc16(uy * 8.0 / r * Scale);
    }
    const bool clipped = ClipToMap();
    DrawLine(sx, sy, ex, ey);
    int16_t bx = Wrap16(ex + 2 * ox);
    int16_t by = Wrap16(ey + 2 * oy);
    DrawLine(Wrap16(bx - oy), Wrap16(by + ox), ex, ey);
    DrawLine(Wrap16(bx + oy), Wrap16(by - ox), ex, ey);
    EndMapClip(clipped);
}

void DrawMapArrow(int16_t mapXstart, int16_t mapYstart, uint16_t angle)
{
    double a = angle / AngleUnits;
    int16_t mapXend = Wrap16(mapXstart + Trunc16(50.0 * std::cos(a)));
    int16_t mapYend = Wrap16(mapYstart + Trunc16(50.0 * std::sin(a)));
    DrawMapVector(mapXstart, mapYstart, mapXend, mapYend);
}

void DrawScreenLine(int16_t Xstart, int16_t Ystart, int16_t Xend, int16_t Yend)
{
    DrawLine(Xstart, Ystart, Xend, Yend);
}

void DrawScreenBox(int16_t Xstart, int16_t Ystart, int16_t Xend, int16_t Yend)
{
    SetFillColor(GetDrawColor());
    FillBar(Xstart, Ystart, Xend, Yend);
}

// A filled panel with a light edge at the top and left and a dark one at the
// bottom and right; the edges are two pixels wide on a panel over 20 pixels.
static void DrawBevelBox(int16_t Xstart, int16_t Ystart, int16_t Xend, int16_t Yend, int16_t inside,
                         int16_t light, int16_t dark)
{
    SetColor(inside);
    DrawScreenBox(Xstart + 1, Ystart + 1, Xend - 1, Yend - 1);
    SetColor(dark);
    DrawLine(Xstart, Yend, Xend, Yend);
    DrawLine(Xend, Ystart, Xend, Yend);
    if (Xend - Xstart > 20 && Yend - Ystart > 20) {
        DrawLine(Xstart + 1, Yend - 1, Xend - 1, Yend - 1);
        DrawLine(Xend - 1, Ystart + 1, Xend - 1, Yend - 1);
        SetColor(light);
        DrawLine(Xstart + 1, Ystart + 1, Xstart + 1, Yend - 1);
        DrawLine(Xstart + 1, Ystart + 1, Xend - 1, Ystart + 1);
    }
    SetColor(light);
    DrawLine(Xstart, Ystart, Xend, Ystart);
    DrawLine(Xstart, Ystart, Xstart, Yend);
}

void DrawScreenBox3D(int16_t Xstart, int16_t Ystart, int16_t Xend, int16_t Yend)
{
    DrawBevelBox(Xstart, Ystart, Xend, Yend, LIGHTGRAY, WHITE, DARKGRAY);
    SetColor(BLACK);
}

void DrawScreenBoxHollow(int16_t Xstart, int16_t Ystart, int16_t Xend, int16_t Yend)
{
    DrawBevelBox(Xstart, Ystart, Xend, Yend, BLACK, DARKGRAY, WHITE);
    SetColor(WHITE);
}

void DrawScreenMeter(int16_t Xstart, int16_t Ystart, int16_t Xend, int16_t Yend, float value)
{
    if (value < 0.0f)
        value = 0.0f;
    if (value > 1.0f)
        value = 1.0f;
    int16_t w = Trunc16((Xend - Xstart - 2) * static_cast<double>(value));
    SetColor(BLACK);
    DrawScreenBox(Xstart + 1 + w, Ystart + 1, Xend - 1, Yend - 1);
    SetColor(LIGHTGREEN);
    DrawScreenBox(Xstart + 1, Ystart + 1, Xstart + 1 + w, Yend - 1);
}

void DrawScreenText(int16_t Xstart, int16_t Ystart, const char* msg, ...)
{
    char temp[120];
    va_list args;
    va_start(args, msg);
    std::vsnprintf(temp, sizeof temp, msg, args);
    va_end(args);
    if (Xstart < 0)
        Xstart = lastX;
    if (Ystart < 0)
        Ystart = lastY;
    DrawText(Xstart, Ystart, temp);
    lastX = Xstart;
    lastY = Wrap16(Ystart + 10);
}

static void DrawRulers()
{
    SetColor(MAGENTA);
    int16_t r = Trunc16(512 * static_cast<double>(Scale));
    for (int16_t shift = 0; shift < 4; shift++)
        DrawCircle(PointerX, PointerY, static_cast<int16_t>(r >> shift));
    int16_t reach = Trunc16(1024 * static_cast<double>(Scale));
    DrawLine(Wrap16(PointerX - reach), PointerY, Wrap16(PointerX + reach), PointerY);
    DrawLine(PointerX, Wrap16(PointerY - reach), PointerX, Wrap16(PointerY + reach));
}

static void DrawCross()
{
    SetColor(YELLOW);
    DrawLine(PointerX - 15, PointerY - 13, PointerX + 15, PointerY + 13);
    DrawLine(PointerX - 15, PointerY + 13, PointerX + 15, PointerY - 13);
}

// The rulers measure the map, so they stay on it; the cross is the pointer
// itself and shows wherever it is.
void DrawPointer(Bool rulers)
{
    SetWriteMode(WRITE_XOR);
    if (rulers) {
        const bool clipped = ClipToMap();
        DrawRulers();
        EndMapClip(clipped);
    } else {
        DrawCross();
    }
    SetWriteMode(WRITE_COPY);
}

void RotateAndScaleCoords(int16_t* x, int16_t* y, double angle, double scale)
{
    double r = std::hypot(static_cast<double>(*x), static_cast<double>(*y));
    double t = std::atan2(static_cast<double>(*y), static_cast<double>(*x));
    *x = Trunc16(r * scale * std::cos(t + angle) + 0.5);
    *y = Trunc16(r * scale * std::sin(t + angle) + 0.5);
}

void PolygonCorner(int16_t centerx, int16_t centery, int16_t sides, int16_t radius, int16_t n, int32_t* x,
                   int32_t* y)
{
    const double a = n * 6.2832 / sides;
    *x = centerx + static_cast<int32_t>(std::trunc(radius * std::cos(a)));
    *y = centery + static_cast<int32_t>(std::trunc(radius * std::sin(a)));
}

void InsertPolygonVertices(int16_t centerx, int16_t centery, int16_t sides, int16_t radius)
{
    for (int16_t n = 0; n < sides; n++) {
        int32_t x = 0, y = 0;
        PolygonCorner(centerx, centery, sides, radius, n, &x, &y);
        InsertObject(OBJTYPE_VERTEX, -1, static_cast<int16_t>(x), static_cast<int16_t>(y));
    }
}
