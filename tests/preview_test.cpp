// The 3D preview: views of small levels built in code, compared pixel for pixel
// with pictures the test works out from the geometry (a wall at a known
// distance and light, the floor below it, the sky above), the stand-in for a
// missing texture, the level left untouched, the refusals, and the shell's
// P <level> <file> 3D on freedoom2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "edit.h"
#include "editor_screen.h"
#include "gfx.h"
#include "keys.h"
#include "kro_run.h"
#include "level_builder.h"
#include "levels.h"
#include "mouse.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "preview.h"
#include "test_screen.h"
#include "wads.h"
#include "wadwriter.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

std::string Le16(int32_t v)
{
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

std::string Le32(int32_t v)
{
    return Le16(v & 0xFFFF) + Le16((v >> 16) & 0xFFFF);
}

std::string Name8(const std::string& name)
{
    return (name + std::string(8, '\0')).substr(0, 8);
}

// A picture of w x h whose every column is one post of `pixel(x, y)`, or
// empty where `pixel(x, 0)` is below 0; its origin `left` and `top` from its
// top left corner.
template <typename F>
std::string Patch(int32_t w, int32_t h, F pixel, int32_t left = 0, int32_t top = 0)
{
    std::string head = Le16(w) + Le16(h) + Le16(left) + Le16(top);
    std::string columns;
    const int32_t tableend = 8 + 4 * w;
    for (int32_t x = 0; x < w; x++) {
        head += Le32(tableend + static_cast<int32_t>(columns.size()));
        if (pixel(x, 0) < 0) {
            columns += static_cast<char>(255);
            continue;
        }
        columns += std::string{static_cast<char>(0), static_cast<char>(h), static_cast<char>(0)};
        for (int32_t y = 0; y < h; y++)
            columns += static_cast<char>(pixel(x, y));
        columns += std::string{static_cast<char>(0), static_cast<char>(255)};
    }
    return head + columns;
}

// TEXTURE1 of textures made of one patch each, placed at (0, 0).
struct OnePatchTexture {
    std::string name;
    int32_t width, height, patch;
};
std::string Texture1(const std::vector<OnePatchTexture>& textures)
{
    std::string records;
    std::string head = Le32(static_cast<int32_t>(textures.size()));
    const int32_t start = 4 + 4 * static_cast<int32_t>(textures.size());
    for (const OnePatchTexture& t : textures) {
        head += Le32(start + static_cast<int32_t>(records.size()));
        records += Name8(t.name) + Le32(0) + Le16(t.width) + Le16(t.height) + Le32(0) + Le16(1);
        records += Le16(0) + Le16(0) + Le16(t.patch) + Le16(1) + Le16(0);
    }
    return head + records;
}

// Light map m turns colour c (0-7) into 8 m + c, so a pixel tells both.
std::string ColorMap()
{
    std::string map;
    for (int32_t m = 0; m < 34; m++)
        for (int32_t c = 0; c < 256; c++)
            map += static_cast<char>(m * 8 + (c & 7));
    return map;
}

// The wall texture: 16 columns of colour 1, 2, 3, 4 each across its 64.
int32_t WallColour(int32_t u)
{
    return 1 + (u & 63) / 16;
}
// The sky: colour by quarter of its 256 columns, 4 more in rows 16-31.
int32_t SkyColour(int32_t c, int32_t r)
{
    return (c & 255) / 64 + 4 * ((r & 31) / 16);
}
// The grate: colour 5 in the first, third ... band of 16 columns, nothing between.
int32_t GrateColour(int32_t u)
{
    return ((u & 63) / 16) % 2 == 0 ? 5 : -1;
}
// The floor: squares of 16 of colours 1-4.
int32_t FlatColour(int32_t fx, int32_t fy)
{
    return 1 + ((fx / 16 + fy / 16) & 3);
}

// The fixture's sprites: a picture of w x h with its origin at (left, top),
// each column of one colour of 5-7 by bands of 4 columns.
struct SpritePicture {
    const char* name;
    int32_t w, h, left, top;
};
constexpr SpritePicture BarrelPicture{"BAR1A0", 16, 48, 8, 46};   // taller than the eye
constexpr SpritePicture CandlesPicture{"POL3A0", 8, 12, 4, 12};   // a full bright frame
constexpr SpritePicture HangingPicture{"GOR1A0", 12, 40, 6, 40};  // hangs 68 below the ceiling
int32_t SpriteColour(int32_t column)
{
    return 5 + (column / 4) % 3;
}
// The imp's rotations 1-5, 16 x 32 with the origin at the middle of its foot:
// the left half of rotation r in colour r, the right half in 7; 6-8 are 4-2
// mirrored, as the names say.
constexpr const char* ImpRotations[] = {"TROOA1", "TROOA2A8", "TROOA3A7", "TROOA4A6", "TROOA5"};

TestWad PreviewIwad()
{
    TestWad wad;
    wad.type = "IWAD";
    wad.entries.push_back({"PLAYPAL", PatternBytes(768 * 14, 1)});
    wad.entries.push_back({"COLORMAP", ColorMap()});
    for (TestEntry& entry : LevelEntries(1, 16, 40))
        wad.entries.push_back(entry);
    wad.entries.push_back(
        {"TEXTURE1", Texture1({{"WALL", 64, 128, 0}, {"SKY1", 256, 128, 1}, {"GRATE", 64, 32, 2}})});
    wad.entries.push_back({"PNAMES", Le32(3) + Name8("WALLP") + Name8("SKYP") + Name8("GRATEP")});
    wad.entries.push_back({"GRATEP", Patch(64, 32, [](int32_t x, int32_t) { return GrateColour(x); })});
    wad.entries.push_back({"WALLP", Patch(64, 128, [](int32_t x, int32_t) { return WallColour(x); })});
    wad.entries.push_back({"SKYP", Patch(256, 128, SkyColour)});
    std::string flat;
    for (int32_t fy = 0; fy < 64; fy++)
        for (int32_t fx = 0; fx < 64; fx++)
            flat += static_cast<char>(FlatColour(fx, fy));
    wad.entries.push_back({"F_START", ""});
    wad.entries.push_back({"FLAT", flat});
    wad.entries.push_back({"F_SKY1", std::string(4096, '\7')});
    wad.entries.push_back({"F_END", ""});
    wad.entries.push_back({"S_START", ""});
    for (const SpritePicture& p : {BarrelPicture, CandlesPicture, HangingPicture})
        wad.entries.push_back(
            {p.name, Patch(p.w, p.h, [](int32_t x, int32_t) { return SpriteColour(x); }, p.left, p.top)});
    for (int32_t r = 1; r <= 5; r++)
        wad.entries.push_back(
            {ImpRotations[r - 1], Patch(16, 32, [r](int32_t x, int32_t) { return x < 8 ? r : 7; }, 8, 32)});
    wad.entries.push_back({"PLAYA0", Patch(16, 48, [](int32_t, int32_t) { return 3; }, 8, 46)});
    wad.entries.push_back({"SARGA0", Patch(16, 48, [](int32_t, int32_t) { return 3; }, 8, 46)});
    wad.entries.push_back({"POL5A0", "\x10\0"});  // damaged: shorter than a header
    wad.entries.push_back({"S_END", ""});
    return wad;
}

class Preview : public WadDirectoryTest {
protected:
    void SetUp() override
    {
        WadDirectoryTest::SetUp();
        WriteWad("MAIN.WAD", PreviewIwad());
        OpenMainWad("MAIN.WAD");
        ClearLevel();
    }
    void TearDown() override
    {
        ClosePreview();
        ClearLevel();
        CloseWadFiles();
        WadDirectoryTest::TearDown();
    }
    // The room from x -512 to 512 and y -64 to `north`, floor 0, ceiling 96,
    // walls of WALL, floor FLAT, the sky above.
    static void BuildRoom(int16_t north, int16_t light, const char* wall = "WALL")
    {
        const int16_t sector = AddSector(0, 96);
        std::memcpy(Sectors[sector].floort, "FLAT\0\0\0\0", 8);
        std::memcpy(Sectors[sector].ceilt, "F_SKY1\0\0", 8);
        Sectors[sector].light = light;
        const int16_t first = AddRoom(-512, -64, 512, north, sector);
        for (int16_t n = 0; n < 4; n++)
            std::strncpy(SideDefs[LineDefs[first + n].sidedef1].tex3, wall, 8);
    }
    static std::vector<uint8_t> View(int16_t x, int16_t y, double degrees)
    {
        PreviewCamera cam{};
        EXPECT_TRUE(CameraAt(x, y, degrees, &cam));
        std::vector<uint8_t> pixels(static_cast<size_t>(PreviewWidth) * PreviewHeight);
        RenderPreview(cam, pixels.data());
        return pixels;
    }
};

// Distance from v to the nearest multiple of `step`.
double OffGrid(double v, double step)
{
    double r = std::fmod(std::fabs(v), step);
    return std::min(r, step - r);
}

// What the game draws at (x, y) looking north from (cx, cy) at eye height 41
// on the room of BuildRoom with its north wall `dist` away; -1 where the exact
// value lies so near a rounding step that either neighbour is right.
int32_t Expected(int32_t x, int32_t y, double dist, int16_t light, double cx, double cy)
{
    const double scale = 160.0 / dist;
    const double top = 100 - 55 * scale, bottom = 100 + 41 * scale;
    const double lateral = (x - 160) / 160.0;  // tangent of the column's angle, to the right
    if (OffGrid(top, 1) < 0.01 || OffGrid(bottom, 1) < 0.01 || OffGrid(scale * 16, 1) < 0.01)
        return -1;
    if (y < std::ceil(top)) {
        const double c = 256 + 1024 * std::atan(-lateral) / (2 * Pi);
        return OffGrid(c, 64) < 0.7 ? -1 : SkyColour(static_cast<int32_t>(std::floor(c)), y);
    }
    if (y <= std::floor(bottom)) {
        const double u = cx + lateral * dist + 512;
        if (OffGrid(u, 16) < 0.6 * dist / 160 + 0.1)
            return -1;
        const int32_t level = std::clamp((light >> 4) - 1, 0, 15);
        const int32_t j = std::min(static_cast<int32_t>(scale * 16), 47);
        const int32_t map = std::clamp((15 - level) * 4 - j / 2, 0, 31);
        return map * 8 + WallColour(static_cast<int32_t>(std::floor(u)));
    }
    const double d = 41 * 160 / (y - 99.5);
    const double wx = cx + d * lateral, wy = cy + d;
    if (OffGrid(wx, 16) < 0.02 * d + 0.1 || OffGrid(wy, 16) < 0.02 * d + 0.1 || OffGrid(d, 16) < 0.05)
        return -1;
    const int32_t idx = std::min(static_cast<int32_t>(d / 16), 127);
    const int32_t map = std::clamp((15 - std::clamp(light >> 4, 0, 15)) * 4 - 160 / (idx + 1) / 2, 0, 31);
    const int32_t fx = static_cast<int32_t>(std::floor(wx)) & 63;
    const int32_t fy = static_cast<int32_t>(std::floor(-wy)) & 63;
    return map * 8 + FlatColour(fx, fy);
}

TEST_F(Preview, AWallFloorAndSkyAsTheGameDrawsThem)
{
    struct Case {
        int16_t dist, light, cx, cy;
    };
    for (const Case& c : {Case{120, 160, 0, 0}, Case{96, 255, 17, 24}, Case{190, 100, -40, -8}, Case{300, 48, 5, 0}}) {
        SCOPED_TRACE("wall " + std::to_string(c.dist) + " away, light " + std::to_string(c.light));
        ClearLevel();
        BuildRoom(static_cast<int16_t>(c.cy + c.dist), c.light);
        ASSERT_EQ(OpenPreview(), nullptr);
        const std::vector<uint8_t> pixels = View(c.cx, c.cy, 90);
        int32_t checked = 0, wrong = 0;
        std::string first;
        for (int32_t y = 0; y < PreviewHeight; y++)
            for (int32_t x = 0; x < PreviewWidth; x++) {
                const int32_t want = Expected(x, y, c.dist, c.light, c.cx, c.cy);
                if (want < 0)
                    continue;
                checked++;
                const int32_t got = pixels[static_cast<size_t>(y * PreviewWidth + x)];
                if (got != want && wrong++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(got) +
                            ", not " + std::to_string(want);
            }
        EXPECT_EQ(wrong, 0) << first;
        EXPECT_GT(checked, PreviewWidth * PreviewHeight * 6 / 10) << "too few pixels away from rounding steps";
        ClosePreview();
    }
}

// A two-sided line across the room `near` north of the camera carries the
// grate as its middle texture, hanging from the ceiling (rows 96 down to 64):
// its bands cover what lies behind, the room shows between them.
TEST_F(Preview, ATwoSidedMiddleTextureShowsTheRoomBetweenItsPosts)
{
    constexpr int16_t Far = 300, Near = 120, Light = 160;
    BuildRoom(Far, Light);
    const int16_t a = AddVertex(-512, Near), b = AddVertex(512, Near);
    const int16_t front = AddSideDef(0, "GRATE"), back = AddSideDef(0, "-");
    AddLineDef(a, b, front, back);
    ASSERT_EQ(OpenPreview(), nullptr);
    const std::vector<uint8_t> pixels = View(0, 0, 90);
    const double scale = 160.0 / Near;
    const double top = 100 - 55 * scale, bottom = 100 - 23 * scale;
    // The grate's light: a horizontal line of level 10 - 1 at this scale.
    const int32_t map = (15 - 9) * 4 - std::min(static_cast<int32_t>(scale * 16), 47) / 2;
    int32_t grate = 0, behind = 0, wrong = 0;
    std::string first;
    for (int32_t y = 0; y < PreviewHeight; y++)
        for (int32_t x = 0; x < PreviewWidth; x++) {
            const double u = (x - 160) / 160.0 * Near + 512;
            const bool onrows = y >= std::ceil(top) && y < std::ceil(bottom);
            if (OffGrid(u, 16) < 0.6 * Near / 160 + 0.1 || OffGrid(top, 1) < 0.01 || OffGrid(bottom, 1) < 0.01)
                continue;
            const bool covered = onrows && GrateColour(static_cast<int32_t>(std::floor(u))) >= 0;
            const int32_t want = covered ? map * 8 + 5 : Expected(x, y, Far, Light, 0, 0);
            if (want < 0)
                continue;
            (covered ? grate : behind)++;
            const int32_t got = pixels[static_cast<size_t>(y * PreviewWidth + x)];
            if (got != want && wrong++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(got) + ", not " +
                        std::to_string(want);
        }
    EXPECT_EQ(wrong, 0) << first;
    EXPECT_GT(grate, 320 * 40 / 3) << "the grate's posts";
    EXPECT_GT(behind, 320 * 200 / 2) << "the room around and behind it";
}

// The crosshair's surface, at the centre of the view: the wall ahead, or the
// lower texture of a step up that stands above the eye.
TEST_F(Preview, TheCentreOfTheViewNamesTheSurfaceAimedAt)
{
    BuildRoom(300, 160);
    ASSERT_EQ(OpenPreview(), nullptr);
    View(0, 0, 90);
    char text[64];
    DescribeAim(PreviewAimed(), text, sizeof text);
    EXPECT_STREQ(text, "LineDef #1 front middle WALL");
    View(0, 0, 0);
    DescribeAim(PreviewAimed(), text, sizeof text);
    EXPECT_STREQ(text, "LineDef #2 front middle WALL") << "facing east";
    ClosePreview();
    const int16_t step = AddSector(64, 96);
    const int16_t a = AddVertex(-512, 100), b = AddVertex(512, 100);
    const int16_t front = AddSideDef(0, "-"), back = AddSideDef(step, "-");
    std::memcpy(SideDefs[front].tex2, "WALL\0\0\0\0", 8);
    const int16_t line = AddLineDef(a, b, front, back);
    ASSERT_EQ(OpenPreview(), nullptr);
    View(0, 0, 90);
    const PreviewAim aim = PreviewAimed();
    EXPECT_EQ(aim.kind, AIM_WALL);
    EXPECT_EQ(aim.linedef, line);
    DescribeAim(aim, text, sizeof text);
    EXPECT_EQ(std::string(text), "LineDef #" + std::to_string(line) + " front lower WALL");
}

// ---------------------------------------------------------------------------
// Things.

// Seen from (0, 0) facing north at eye height 41, a thing `dist` ahead and `x`
// to the right, its picture's origin on the thing, is drawn as the game
// projects it: at scale 160 / dist, columns from 160 + (x - left) * scale over
// w * scale, rows from 100 - (foot + top - 41) * scale over h * scale, lit by
// its sector at that scale (full bright: light map 0). Distance and offset
// are taken along the view as the game's tables give it: they sample the
// sine at half steps, so a quarter turn has cosine -25/65536, sine 65535/65536.
struct SpriteCase {
    const char* what;
    int16_t type, x, dist;
    SpritePicture pic;
    int32_t foot;
    int16_t light;
    bool bright;
};

struct SpriteBox {
    double left, right, top, bottom, scale;
    int32_t x1, x2, y1, y2, map;
};

SpriteBox ProjectedBox(const SpriteCase& c)
{
    constexpr double Cos = -25 / 65536.0, Sin = 65535 / 65536.0;
    const double ahead = c.x * Cos + c.dist * Sin, right = c.x * Sin - c.dist * Cos;
    SpriteBox b{};
    b.scale = 160.0 / ahead;
    b.left = 160 + (right - c.pic.left) * b.scale;
    b.right = 160 + (right - c.pic.left + c.pic.w) * b.scale;
    b.top = 100 - (c.foot + c.pic.top - 41) * b.scale;
    b.bottom = b.top + c.pic.h * b.scale;
    b.x1 = static_cast<int32_t>(std::floor(b.left));
    b.x2 = static_cast<int32_t>(std::floor(b.right)) - 1;
    b.y1 = static_cast<int32_t>(std::ceil(b.top));
    b.y2 = static_cast<int32_t>(std::ceil(b.bottom)) - 1;
    const int32_t j = std::min(static_cast<int32_t>(b.scale * 16), 47);
    b.map = c.bright ? 0 : std::clamp((15 - (c.light >> 4)) * 4 - j / 2, 0, 31);
    return b;
}

// The sprite's pixels in columns from..to and rows down to `last` of its
// box, the view without it everywhere else; pixels at a band's edge, and the
// rows next to `last` when it cuts the box, are left out. The count checked.
int32_t ExpectSprite(const std::vector<uint8_t>& with, const std::vector<uint8_t>& without, const SpriteCase& c,
                     int32_t from, int32_t to, int32_t last = PreviewHeight - 1)
{
    const SpriteBox b = ProjectedBox(c);
    EXPECT_FALSE(OffGrid(b.left, 1) < 0.01 || OffGrid(b.right, 1) < 0.01 || OffGrid(b.top, 1) < 0.01 ||
                 OffGrid(b.bottom, 1) < 0.01 || OffGrid(b.scale * 16, 1) < 0.01)
        << "a case on a rounding step";
    int32_t wrong = 0, sprite = 0;
    std::string first;
    for (int32_t y = 0; y < PreviewHeight; y++)
        for (int32_t x = 0; x < PreviewWidth; x++) {
            const size_t at = static_cast<size_t>(y * PreviewWidth + x);
            int32_t want = without[at];
            if (last < PreviewHeight - 1 && y >= last - 1 && y <= last + 2)
                continue;
            if (x >= std::max(b.x1, from) && x <= std::min(b.x2, to) && y >= b.y1 && y <= std::min(b.y2, last)) {
                const double column = (x - b.x1) / b.scale;
                if (OffGrid(column, 4) < 0.05)
                    continue;
                want = b.map * 8 + SpriteColour(static_cast<int32_t>(column));
                sprite++;
            }
            if (with[at] != want && wrong++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(with[at]) +
                        ", not " + std::to_string(want);
        }
    EXPECT_EQ(wrong, 0) << first;
    return sprite;
}

TEST_F(Preview, AThingIsDrawnWhereAndAsBigAsTheGameProjectsIt)
{
    const SpriteCase cases[] = {
        {"a barrel ahead", 2035, 0, 96, BarrelPicture, 0, 160, false},
        {"a barrel far to the right", 2035, 40, 250, BarrelPicture, 0, 208, false},
        {"candles, full bright in a dim room", 29, -20, 70, CandlesPicture, 0, 100, true},
        {"a body hanging 68 below the ceiling", 63, 10, 125, HangingPicture, 96 - 68, 160, false},
    };
    for (const SpriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClearLevel();
        BuildRoom(300, c.light);
        ASSERT_EQ(OpenPreview(), nullptr);
        const std::vector<uint8_t> without = View(0, 0, 90);
        ClosePreview();
        AddThing(c.x, c.dist, c.type, 90, 4);
        ASSERT_EQ(OpenPreview(), nullptr);
        const SpriteBox b = ProjectedBox(c);
        EXPECT_GT(ExpectSprite(View(0, 0, 90), without, c, 0, PreviewWidth - 1), (b.x2 - b.x1) * (b.y2 - b.y1) / 2);
        ClosePreview();
    }
}

// A pillar of one-sided walls from x = -64 to `east` between y = 100 and 120.
void AddPillar(int16_t east)
{
    const int16_t sector = 0;
    const int16_t sw = AddVertex(-64, 100), se = AddVertex(east, 100), ne = AddVertex(east, 120), nw = AddVertex(-64, 120);
    for (auto [a, b] : {std::pair{sw, se}, {se, ne}, {ne, nw}, {nw, sw}})
        AddLineDef(a, b, AddSideDef(sector, "WALL"), -1);
}

// The pillar in front hides the columns of the barrel behind it, and all of
// it when it is wider; the crosshair then names the pillar, not the thing.
TEST_F(Preview, AThingBehindAWallIsHiddenWhereTheWallIsInFront)
{
    const SpriteCase barrel{"a barrel behind the pillar's edge", 2035, 4, 210, BarrelPicture, 0, 160, false};
    BuildRoom(300, 160);
    AddPillar(0);  // its edge on column 160
    ASSERT_EQ(OpenPreview(), nullptr);
    const std::vector<uint8_t> without = View(0, 0, 90);
    ClosePreview();
    AddThing(barrel.x, barrel.dist, barrel.type, 90, 4);
    ASSERT_EQ(OpenPreview(), nullptr);
    const std::vector<uint8_t> with = View(0, 0, 90);
    const SpriteBox b = ProjectedBox(barrel);
    ASSERT_LT(b.x1, 159);
    EXPECT_GT(ExpectSprite(with, without, barrel, 161, PreviewWidth - 1), 5 * (b.y2 - b.y1));
    for (int32_t y = 0; y < PreviewHeight; y++)
        for (int32_t x = 0; x <= 159; x++)
            ASSERT_EQ(with[static_cast<size_t>(y * PreviewWidth + x)], without[static_cast<size_t>(y * PreviewWidth + x)])
                << "the pillar hides (" << x << ", " << y << ")";
    ClosePreview();

    ClearLevel();
    BuildRoom(300, 160);
    AddPillar(16);
    const int16_t pillarface = static_cast<int16_t>(NumLineDefs - 4);
    ASSERT_EQ(OpenPreview(), nullptr);
    const std::vector<uint8_t> pillar = View(0, 0, 90);
    ClosePreview();
    AddThing(0, 210, 2035, 90, 4);
    ASSERT_EQ(OpenPreview(), nullptr);
    EXPECT_TRUE(View(0, 0, 90) == pillar) << "nothing of the barrel shows";
    char text[64];
    DescribeAim(PreviewAimed(), text, sizeof text);
    EXPECT_EQ(std::string(text), "LineDef #" + std::to_string(pillarface) + " front middle WALL");
}

// A barrel in a pit 24 deep beyond y = 100: the near edge of the pit, on row
// 100 + 41 * 1.6 = 165.6, hides its lower part.
TEST_F(Preview, AThingInAPitIsHiddenBelowThePitsNearEdge)
{
    const SpriteCase barrel{"a barrel in the pit", 2035, 0, 130, BarrelPicture, -24, 160, false};
    BuildRoom(300, 160);
    const int16_t pit = AddSector(-24, 96);
    std::memcpy(Sectors[pit].floort, "FLAT\0\0\0\0", 8);
    std::memcpy(Sectors[pit].ceilt, "F_SKY1\0\0", 8);
    Sectors[pit].light = 160;
    const int16_t sw = AddVertex(-100, 100), se = AddVertex(100, 100), ne = AddVertex(100, 160), nw = AddVertex(-100, 160);
    for (auto [a, b] : {std::pair{sw, se}, {se, ne}, {ne, nw}, {nw, sw}}) {
        const int16_t inside = AddSideDef(pit, "-");
        std::memcpy(SideDefs[inside].tex2, "WALL\0\0\0\0", 8);
        AddLineDef(a, b, AddSideDef(0, "-"), inside);
    }
    ASSERT_EQ(OpenPreview(), nullptr);
    const std::vector<uint8_t> without = View(0, 0, 90);
    ClosePreview();
    AddThing(barrel.x, barrel.dist, barrel.type, 90, 4);
    ASSERT_EQ(OpenPreview(), nullptr);
    const SpriteBox b = ProjectedBox(barrel);
    ASSERT_LT(b.y1, 140);
    ASSERT_GT(b.y2, 175);
    EXPECT_GT(ExpectSprite(View(0, 0, 90), without, barrel, 0, PreviewWidth - 1, 165), 10 * (165 - b.y1));
}

// A patch WAD's sprites between SS_START and SS_END: a new one (the
// zombieman the main WAD lacks) and one taking the place of the main WAD's
// barrel, drawn in colour 3.
TEST_F(Preview, APatchWadAddsAndReplacesSprites)
{
    TestWad patch;
    patch.entries = {{"SS_START", ""},
                     {"POSSA0", Patch(16, 48, [](int32_t, int32_t) { return 2; }, 8, 46)},
                     {"BAR1A0", Patch(16, 48, [](int32_t, int32_t) { return 3; }, 8, 46)},
                     {"SS_END", ""}};
    WriteWad("SPRITES.WAD", patch);
    OpenPatchWad("SPRITES.WAD");
    BuildRoom(300, 160);
    ASSERT_EQ(OpenPreview(), nullptr);
    const uint8_t room = View(0, 0, 90)[130 * PreviewWidth + 160];
    ClosePreview();
    const int16_t thing = AddThing(0, 96, 3004, 90, 4);
    for (const auto [type, colour] : {std::pair<int16_t, int32_t>{3004, 2}, {2035, 3}}) {
        SCOPED_TRACE(type);
        Things[thing].type = type;
        ASSERT_EQ(OpenPreview(), nullptr);
        const uint8_t pixel = View(0, 0, 90)[130 * PreviewWidth + 160];
        EXPECT_NE(pixel, room);
        EXPECT_EQ(pixel % 8, colour);
        ClosePreview();
    }
}

// The original game draws at most 128 sprites in a view. A sector's things
// are projected from the last spawned, so with 128 barrels spawned after it
// the barrel ahead comes 129th and is left out; a port target draws it.
TEST_F(Preview, TheVanillaTargetDrawsNoMoreThan128Sprites)
{
    struct Case {
        GameTarget target;
        int16_t others;
        bool drawn;
    };
    for (const Case& c : {Case{TARGET_VANILLA, 127, true}, Case{TARGET_VANILLA, 128, false}, Case{TARGET_BOOM, 128, true}}) {
        SCOPED_TRACE(std::string(TargetName(c.target)) + ", " + std::to_string(c.others) + " barrels behind");
        ClearLevel();
        BuildRoom(300, 160);
        ASSERT_EQ(OpenPreview(), nullptr);
        const uint8_t room = View(0, 0, 90)[130 * PreviewWidth + 160];
        ClosePreview();
        AddThing(0, 96, 2035, 90, 4);
        for (int16_t i = 0; i < c.others; i++)
            AddThing(static_cast<int16_t>(-254 + 4 * i), 280, 2035, 90, 4);
        TargetScope scope(c.target);
        ASSERT_EQ(OpenPreview(), nullptr);
        EXPECT_EQ(View(0, 0, 90)[130 * PreviewWidth + 160] != room, c.drawn);
        ClosePreview();
    }
}

// The spectre is drawn as the game draws a shadow: each pixel of its shape is
// the pixel a row above (as already drawn) or below it, through light map 6.
TEST_F(Preview, TheSpectreIsAShadowOfWhatLiesBehindIt)
{
    BuildRoom(300, 160);
    ASSERT_EQ(OpenPreview(), nullptr);
    const std::vector<uint8_t> without = View(0, 0, 90);
    ClosePreview();
    const int16_t spectre = AddThing(0, 96, 58, 90, 4);
    ASSERT_EQ(OpenPreview(), nullptr);
    const std::vector<uint8_t> with = View(0, 0, 90);
    // Its picture, 16 x 48 from (8, 46), covers columns 146.7-173.3 and rows 91.7-171.7.
    for (int32_t y = 93; y <= 170; y++)
        for (int32_t x = 148; x <= 171; x++) {
            const auto at = [](int32_t px, int32_t py) { return static_cast<size_t>(py * PreviewWidth + px); };
            const int32_t got = with[at(x, y)];
            ASSERT_EQ(got / 8, 6) << x << ", " << y;
            ASSERT_TRUE(got % 8 == with[at(x, y - 1)] % 8 || got % 8 == without[at(x, y + 1)] % 8) << x << ", " << y;
        }
    char text[64];
    DescribeAim(PreviewAimed(), text, sizeof text);
    EXPECT_EQ(std::string(text), "Thing #" + std::to_string(spectre) + " Spector");
}

TEST_F(Preview, TheCrosshairOnASpriteNamesTheThing)
{
    BuildRoom(300, 160);
    AddThing(0, -32, 1, 90);
    const int16_t barrel = AddThing(0, 96, 2035, 90, 4);
    ASSERT_EQ(OpenPreview(), nullptr);
    View(0, 0, 90);
    EXPECT_EQ(PreviewAimed().kind, AIM_THING);
    char text[64];
    DescribeAim(PreviewAimed(), text, sizeof text);
    EXPECT_EQ(std::string(text), "Thing #" + std::to_string(barrel) + " Barrel");
    View(0, 0, 0);
    DescribeAim(PreviewAimed(), text, sizeof text);
    EXPECT_STREQ(text, "LineDef #2 front middle WALL") << "facing east, past the barrel";
}

// Seen from the south, an imp facing `angle` shows the rotation the game
// picks; rotations 6-8 are the pictures of 4-2 mirrored.
TEST_F(Preview, ARotatingSpriteShowsTheSideFacingTheCameraMirroredAsNamed)
{
    struct Case {
        int16_t angle;
        int32_t rotation;  // the picture drawn, 1-5
        bool mirrored;
    };
    const Case cases[] = {{270, 1, false}, {225, 2, false}, {180, 3, false}, {135, 4, false},
                          {90, 5, false},  {45, 4, true},   {0, 3, true},    {315, 2, true}};
    BuildRoom(300, 160);
    const int16_t imp = AddThing(0, 130, 3001, 0, 4);
    // At scale 160 / 130 its columns run from 150.2 to 169.8, its rows from 111.1 to 150.5.
    for (const Case& c : cases) {
        SCOPED_TRACE("facing " + std::to_string(c.angle));
        Things[imp].angle = c.angle;
        ASSERT_EQ(OpenPreview(), nullptr);
        const std::vector<uint8_t> pixels = View(0, 0, 90);
        const int32_t left = pixels[130 * PreviewWidth + 155] % 8, right = pixels[130 * PreviewWidth + 165] % 8;
        EXPECT_EQ(left, c.mirrored ? 7 : c.rotation);
        EXPECT_EQ(right, c.mirrored ? c.rotation : 7);
        ClosePreview();
    }
}

TEST_F(Preview, OnlyWhatTheGameSpawnsAtSkill4InSinglePlayerIsDrawn)
{
    struct Case {
        const char* what;
        int16_t type, when;
        bool drawn;
    };
    const Case cases[] = {
        {"a barrel on skills 4 and 5", 2035, 4, true},
        {"a barrel on every skill", 2035, 7, true},
        {"a barrel on skills 1 to 3", 2035, 3, false},
        {"a barrel in multi-player only", 2035, 4 | 16, false},
        {"player 1's start", 1, 7, false},
        {"player 2's start", 2, 7, false},
        {"a deathmatch start", 11, 7, false},
        {"a type the game does not know", 4000, 7, false},
        {"a zombieman, whose sprite the WAD lacks", 3004, 7, false},
        {"a pool of blood, whose picture is damaged", 24, 7, false},
    };
    BuildRoom(300, 160);
    ASSERT_EQ(OpenPreview(), nullptr);
    const std::vector<uint8_t> empty = View(0, 0, 90);
    ClosePreview();
    const int16_t thing = AddThing(0, 96, 1, 90);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Things[thing].type = c.type;
        Things[thing].when = c.when;
        ASSERT_EQ(OpenPreview(), nullptr);
        EXPECT_EQ(View(0, 0, 90) != empty, c.drawn);
        EXPECT_EQ(PreviewAimed().kind == AIM_THING, c.drawn);
        ClosePreview();
    }
}

TEST_F(Preview, AMissingTextureDrawsTheStandInNeverAnythingElse)
{
    BuildRoom(128, 255, "NOSUCH");
    ASSERT_EQ(OpenPreview(), nullptr);
    const std::vector<uint8_t> pixels = View(0, 0, 90);
    // The wall's rows at scale 1.25: 32 to 151, in the stand-in's two colours 176 and 0.
    for (int32_t y = 40; y <= 140; y++)
        for (int32_t x = 0; x < PreviewWidth; x++)
            ASSERT_EQ(pixels[static_cast<size_t>(y * PreviewWidth + x)] % 8, 0) << x << ", " << y;
}

TEST_F(Preview, OpeningAndViewingLeaveTheLevelAsItWas)
{
    BuildTwoRooms();
    MadeChanges = 1;
    const LevelCopy before = CopyLevel();
    ASSERT_EQ(OpenPreview(), nullptr);
    View(64, 64, 0);
    View(192, 64, 180);
    EXPECT_EQ(PreviewSectorAt(64, 64), 0);
    EXPECT_EQ(PreviewSectorAt(192, 64), 1);
    ClosePreview();
    EXPECT_TRUE(CopyLevel() == before) << Describe(CopyLevel());
}

TEST_F(Preview, RefusesLevelsItCannotViewAndPointsOutsideAnySector)
{
    struct Case {
        const char* what;
        void (*build)();
        const char* reason;
    };
    const Case cases[] = {
        {"no linedefs", [] {}, "The level has no LineDefs: there is nothing to see."},
        {"a linedef too long along x", [] { BuildLineDefLongAlong(true); }, "32767"},
        {"splits past the vertex limit", [] { BuildGridBehindUnusedVertices(); }, "Vertices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearLevel();
        c.build();
        const char* reason = OpenPreview();
        ASSERT_NE(reason, nullptr);
        EXPECT_NE(std::string(reason).find(c.reason), std::string::npos) << reason;
        PreviewCamera cam{};
        EXPECT_FALSE(PlayerStartCamera(&cam));
    }
    ClearLevel();
    BuildSquareRoom();
    ASSERT_EQ(OpenPreview(), nullptr);
    PreviewCamera cam{};
    EXPECT_TRUE(CameraAt(64, 64, 0, &cam));
    EXPECT_EQ(cam.z, (0 + EyeHeight) * 65536);
    EXPECT_FALSE(CameraAt(300, 64, 0, &cam)) << "outside the room";
    EXPECT_FALSE(CameraAt(-5, -5, 0, &cam));
}

// The preview in the editor, on the offscreen 640x480 screen, with the
// pointer over map point (x, 0) at scale 1 and the view centred on (0, 0).
class PreviewInEditor : public Preview {
protected:
    void SetUp() override
    {
        Preview::SetUp();
        ClearScript();
        UseMouse = 0;
        ASSERT_TRUE(OpenTestVga16());
        ClearRecordedTones();
        BuildRoom(300, 160);
        AddThing(0, -32, 1, 90);
        OrigX = 0;
        OrigY = 0;
        Scale = 1;
        PointerY = ScrCenterY;
    }
    void TearDown() override
    {
        ClearScript();
        CloseGraphics();
        GfxMode = 0;
        Preview::TearDown();
    }
    EditorState PressKeys(int16_t pointerx, bool fromstart, const std::vector<uint16_t>& keys,
                          int16_t mode = OBJTYPE_THING, SelPtr selected = nullptr)
    {
        PointerX = static_cast<int16_t>(ScrCenterX + pointerx);
        for (uint16_t key : keys)
            ScriptKey(key);
        EditorState st{};
        st.EditMode = mode;
        st.CurObject = -1;
        st.Selected = selected;
        PreviewKey(&st, fromstart);
        EXPECT_EQ(st.RedrawMap, 1) << "the map is drawn again";
        return st;
    }
};

TEST_F(PreviewInEditor, WalkingTurningAndFlyingEndWhereTheCameraStoodWithTheLevelUnchanged)
{
    MadeChanges = 0;
    const LevelCopy before = CopyLevel();
    // North 32, turn a quarter to the right (east), 16 east, fly, gravity back,
    // a step to each side, Esc.
    PressKeys(10, false, {KEY_UP, KEY_UP, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT,
                          KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT,
                          KEY_RIGHT, KEY_RIGHT, KEY_UP, KEY_PGUP, 'g', ',', '.', KEY_ESC});
    EXPECT_EQ(OrigX, 10 + 16);
    EXPECT_EQ(OrigY, 32);
    EXPECT_EQ(BeepCount(), 0);
    EXPECT_TRUE(CopyLevel() == before) << "moving never changes the level";
    EXPECT_EQ(GfxMode, 2) << "back in the editor's mode";
    // Walking into the north wall stops at the room's edge; F7 leaves too.
    std::vector<uint16_t> walk(40, KEY_UP);
    walk.push_back(KEY_F7);
    OrigX = 0;
    OrigY = 0;
    PressKeys(0, false, walk);
    EXPECT_EQ(OrigX, 0);
    EXPECT_GT(OrigY, 300 - 16);
    EXPECT_LE(OrigY, 300);
    EXPECT_TRUE(CopyLevel() == before);
}

// The mouse moved 128 pixels to the right of the centre turns the camera a
// quarter turn clockwise: Up then walks east.
TEST_F(PreviewInEditor, TheMouseTurnsTheCamera)
{
    ScriptMousePresent(true);
    CheckMouseDriver();
    ASSERT_EQ(UseMouse, 1);
    ScriptMouse(static_cast<int16_t>(ScrCenterX + 128), ScrCenterY, 0);
    PressKeys(0, false, {KEY_UP, KEY_ESC});
    EXPECT_EQ(OrigX, 16);
    EXPECT_EQ(OrigY, 0);
}

TEST_F(PreviewInEditor, TheLineDefAimedAtBecomesCurrentInLineDefsModeOnly)
{
    // Facing north at the room's north wall, linedef 1.
    EXPECT_EQ(PressKeys(0, false, {KEY_ESC}, OBJTYPE_LINEDEF).CurObject, 1);
    OrigX = 0;
    OrigY = 0;
    EXPECT_EQ(PressKeys(0, false, {KEY_ESC}, OBJTYPE_VERTEX).CurObject, -1);
    OrigX = 0;
    OrigY = 0;
    EXPECT_EQ(PressKeys(0, false, {KEY_ESC}, OBJTYPE_SECTOR).CurObject, -1) << "a wall is no sector";
}

TEST_F(PreviewInEditor, ShiftF7StartsAtPlayerOneAndOutsideAnySectorF7Beeps)
{
    PressKeys(10, true, {KEY_ESC});
    EXPECT_EQ(OrigX, 0);
    EXPECT_EQ(OrigY, -32);
    EXPECT_EQ(BeepCount(), 0);
    OrigX = 0;
    OrigY = 0;
    PressKeys(1000, false, {' '});  // the notice's key
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_EQ(OrigX, 0) << "the view stays";
}

// Del deletes the thing aimed at, one undo step each, and the view is drawn
// again at once: the second Del takes the barrel that was behind the first.
// Esc in Things mode makes the thing aimed at current.
TEST_F(PreviewInEditor, DelDeletesTheThingAimedAtAsOneUndoStepEach)
{
    const int16_t back = AddThing(0, 200, 2035, 0, 4);
    const int16_t front = AddThing(0, 96, 2035, 0, 4);
    EXPECT_EQ(PressKeys(0, false, {KEY_ESC}, OBJTYPE_THING).CurObject, front);
    OrigX = 0;
    OrigY = 0;
    EXPECT_EQ(PressKeys(0, false, {KEY_ESC}, OBJTYPE_LINEDEF).CurObject, -1) << "a thing is no linedef";
    OrigX = 0;
    OrigY = 0;
    MadeChanges = 0;
    MadeMapChanges = 0;
    StartUndoHistory();
    const LevelCopy before = CopyLevel();
    PressKeys(0, false, {KEY_DEL, KEY_DEL, KEY_ESC}, OBJTYPE_THING);
    EXPECT_EQ(BeepCount(), 0);
    EXPECT_EQ(NumThings, back) << "both barrels gone, the player start left";
    EXPECT_EQ(MadeChanges, 1);
    EXPECT_EQ(MadeMapChanges, 0);
    const LevelCopy after = CopyLevel();
    ASSERT_TRUE(UndoLevelChange());
    ASSERT_EQ(NumThings, back + 1);
    EXPECT_EQ(Things[back].ypos, 200) << "the first step took the front barrel";
    ASSERT_TRUE(UndoLevelChange());
    EXPECT_TRUE(CopyLevel() == before);
    EXPECT_EQ(MadeChanges, 0);
    EXPECT_FALSE(UndoLevelChange());
    ASSERT_TRUE(RedoLevelChange());
    ASSERT_TRUE(RedoLevelChange());
    EXPECT_TRUE(CopyLevel() == after);
    // With a wall aimed at, Del beeps and deletes nothing.
    OrigX = 0;
    OrigY = 0;
    PressKeys(0, false, {KEY_DEL, KEY_ESC}, OBJTYPE_THING);
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_TRUE(CopyLevel() == after);
    ForgetUndoHistory();
}

// The things marked in Things mode keep their marks across a Del in the
// preview: the deleted one's goes, those after it follow their new numbers.
TEST_F(PreviewInEditor, TheMarkedThingsFollowADeletion)
{
    const int16_t front = AddThing(0, 96, 2035, 0, 4);
    const int16_t back = AddThing(0, 200, 2035, 0, 4);
    StartUndoHistory();
    SelPtr marked = nullptr;
    for (int16_t n : {int16_t{0}, front, back})
        SelectObject(&marked, n);
    EditorState st = PressKeys(0, false, {KEY_DEL, KEY_ESC}, OBJTYPE_THING, marked);
    std::vector<int16_t> left;
    for (SelPtr cur = st.Selected; cur != nullptr; cur = cur->next)
        left.push_back(cur->objnum);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<int16_t>{0, static_cast<int16_t>(back - 1)}));
    EXPECT_EQ(st.CurObject, back - 1) << "the barrel behind, aimed at last";
    ForgetSelection(&st.Selected);
    ForgetUndoHistory();
}

TEST(PreviewSky, FollowsTheLevelNumber)
{
    const std::pair<int16_t, const char*> cases[] = {{1, "SKY1"}, {11, "SKY1"}, {12, "SKY2"},
                                                     {20, "SKY2"}, {21, "SKY3"}, {32, "SKY3"}};
    for (const auto& [level, sky] : cases)
        EXPECT_STREQ(SkyTextureName(level), sky) << level;
}

TEST(PreviewShell, PictureCommandWritesTheViewAndRefusesWhatItShould)
{
    const std::string dir = MakeScratchDir();
    // freedoom2's MAP01 has its player 1 start at (-192, -160) facing east.

    const KroRun run = RunKro(dir, {"-main", FreedoomPath},
                              "p 1 start.png 3d\np 1 same.png 3d -192 -160 0\np 1 north.png 3d -192 -160 90\n"
                              "p 1 half.png 3d 5\np 1 out.png 3d 30000 30000 0\nq\n");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Saving a 3D view of MAP01 to \"START.PNG\".\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[The camera needs X, Y and ANGLE.]\n"), std::string::npos);
    EXPECT_NE(run.output.find("[The point (30000, 30000) is outside any Sector.]\n"), std::string::npos) << run.output;
    const PngPicture start = ReadPngPicture(dir + "/START.PNG");
    const PngPicture same = ReadPngPicture(dir + "/SAME.PNG");
    const PngPicture north = ReadPngPicture(dir + "/NORTH.PNG");
    EXPECT_EQ(start.width, 320u);
    EXPECT_EQ(start.height, 200u);
    EXPECT_TRUE(start.rgb == same.rgb) << "the default camera is player 1's start";
    EXPECT_FALSE(start.rgb == north.rgb) << "turning changes the view";
    EXPECT_EQ(FilesIn(dir).size(), 3u) << "nothing written for the refusals";
    const KroRun help = RunKro(dir, {"-main", FreedoomPath}, "?\nq\n");
    EXPECT_NE(help.output.find("3D [X Y ANGLE]"), std::string::npos) << help.output;
}

// Chocolate Doom's own screenshot at the start of MAP01 against P 1 VIEW.PNG 3D.
TEST(PreviewChocolate, TheViewOfMap01AgreesWithTheGameOutsideTheWeapon)
{
    const std::string dir = MakeScratchDir();
    const std::string command = std::string("bash '") + KRO_SOURCE_DIR + "/tests/preview_chocolate_test.sh' '" +
                                KRO_BINARY + "' > '" + dir + "/script.out' 2>&1";
    const int status = std::system(command.c_str());
    const std::string output = ReadFileBytes(dir + "/script.out");
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("pixels outside the weapon agree"), std::string::npos) << output;
}

}  // namespace
