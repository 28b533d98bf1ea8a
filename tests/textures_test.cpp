// Pictures, wall textures and flats drawn offscreen and compared pixel for pixel
// with a decoder of the test's own that reads the WAD file directly; damaged and
// odd picture data built in code; the choosers and the sprite viewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "gfx.h"
#include "menus.h"
#include "kro.h"
#include "kro_run.h"
#include "levels.h"
#include "editor_screen.h"
#include "keys.h"
#include "mouse.h"
#include "textures.h"
#include "wads.h"
#include "wadwriter.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "test_screen.h"

namespace {

// ---------------------------------------------------------------------------
// The test's own reading of WAD files and decoding of pictures.

uint32_t U16(const std::string& b, size_t at)
{
    // The low byte comes first. Each char goes through uint8_t because a plain char may be signed
    // and a byte such as 0xC8 would otherwise spread its sign into the upper bits. at() throws
    // when the offset lies outside the data, so a wrong offset fails the test instead of reading
    // stray memory.
    return static_cast<uint8_t>(b.at(at)) | static_cast<uint8_t>(b.at(at + 1)) << 8;
}

int32_t S16(const std::string& b, size_t at)
{
    // The same two bytes with a sign, as patch origins need: 0xFFD0 reads as 65488 through U16 and
    // as -48 here.
    return static_cast<int16_t>(U16(b, at));
}

uint32_t U32(const std::string& b, size_t at)
{
    return U16(b, at) | U16(b, at + 2) << 16;
}

std::string FieldName(const std::string& b, size_t at)
{
    // A name shorter than 8 characters is filled up with zero bytes. A full one such as BIGDOOR6
    // has no terminator; find then returns npos and substr keeps all 8 characters.
    std::string name = b.substr(at, 8);
    return name.substr(0, name.find('\0'));
}

struct RawWad {
    std::string bytes;
    std::vector<std::pair<std::string, std::string>> lumps;  // name, data in directory order

    explicit RawWad(const std::string& path) : bytes(ReadFileBytes(path))
    {
        // The header holds the number of entries at byte 4 and the directory's offset at byte 8.
        // Each directory entry takes 16 bytes: data offset, data size and an 8-byte name.
        const uint32_t count = U32(bytes, 4), dir = U32(bytes, 8);
        for (uint32_t i = 0; i < count; i++) {
            const size_t at = dir + 16 * i;
            // The data is copied out of the file. An offset past the end throws, while a size that
            // runs past the end is silently shortened by substr.
            lumps.emplace_back(FieldName(bytes, at + 8), bytes.substr(U32(bytes, at), U32(bytes, at + 4)));
        }
    }
    // Returns the first entry of that exact name in directory order, so a name that occurs again
    // later is not reached. The reference lives as long as this object.
    const std::string& Lump(const std::string& name) const
    {
        for (const auto& lump : lumps)
            if (lump.first == name)
                return lump.second;
        // Throwing ends the calling test with a failure, so callers can use the result without
        // testing it.
        throw std::runtime_error("no lump " + name);
    }
};

const RawWad& Freedoom()
{
    // The file is read at the first call and kept until the program ends, so references to its
    // lumps stay valid across tests.
    static const RawWad wad(FreedoomPath);
    return wad;
}

// An image whose pixels are palette indices, -1 where nothing was drawn.
struct Image {
    int32_t w = 0, h = 0;
    std::vector<int32_t> px;
    Image(int32_t width, int32_t height) : w(width), h(height), px(static_cast<size_t>(width) * height, -1) {}
    // Row by row, with no check of the range: the caller must have tested x and y against w and h.
    // A reference is returned so that decoders can write through it.
    int32_t& At(int32_t x, int32_t y) { return px[static_cast<size_t>(y) * w + x]; }
};

// A patch or sprite: per column a list of posts ended by 255; each post is its
// top row, its length, a padding byte, the pixels and a padding byte.
Image DecodePicture(const std::string& lump)
{
    // Width and height are the first two 16-bit fields. The two that follow are the picture's own
    // offsets, which are left out because the expected image starts at its top left corner.
    Image img(static_cast<int32_t>(U16(lump, 0)), static_cast<int32_t>(U16(lump, 2)));
    for (int32_t x = 0; x < img.w; x++) {
        // The table of column offsets starts at byte 8, with 4 bytes per column, and the offsets
        // count from the start of the lump.
        size_t p = U32(lump, 8 + 4 * static_cast<size_t>(x));
        while (static_cast<uint8_t>(lump.at(p)) != 255) {
            const int32_t top = static_cast<uint8_t>(lump.at(p));
            const int32_t len = static_cast<uint8_t>(lump.at(p + 1));
            for (int32_t i = 0; i < len; i++) {
                // A post that reaches below the picture fails the test, but the loop goes on and
                // leaves the pixel out, since At would write outside the row range.
                EXPECT_LT(top + i, img.h) << "a post below the picture";
                if (top + i < img.h)
                    img.At(x, top + i) = static_cast<uint8_t>(lump.at(p + 3 + i));
            }
            // Four bytes surround the pixels: top, length and one padding byte on either side. A
            // post of 2 pixels therefore takes 6 bytes, and the next post or the 255 follows.
            p += len + 4;
        }
    }
    return img;
}

// A wall texture of TEXTURE1: its patches pasted in order, cut at its edges.
Image ComposeTexture(const RawWad& wad, const std::string& name)
{
    // TEXTURE1 holds a count, then one 32-bit offset per texture counted from the start of the
    // lump. PNAMES holds a count, then names of 8 bytes, so name n starts at 4 + 8 * n.
    const std::string& tex = wad.Lump("TEXTURE1");
    const std::string& pnames = wad.Lump("PNAMES");
    for (uint32_t i = 0; i < U32(tex, 0); i++) {
        const size_t rec = U32(tex, 4 + 4 * i);
        // The comparison is exact, so the caller must pass the name in the case in which the lump
        // stores it.
        if (FieldName(tex, rec) != name)
            continue;
        // Within a record the width is at byte 12, the height at 14, the number of patches at 20
        // and the first placement at 22. A placement takes 10 bytes: x, y, the index into PNAMES,
        // and two fields that play no part here.
        Image img(S16(tex, rec + 12), S16(tex, rec + 14));
        for (uint32_t p = 0; p < U16(tex, rec + 20); p++) {
            const size_t at = rec + 22 + 10 * p;
            const Image patch = DecodePicture(wad.Lump(FieldName(pnames, 4 + 8 * U16(tex, at + 4))));
            for (int32_t y = 0; y < patch.h; y++)
                for (int32_t x = 0; x < patch.w; x++) {
                    // The origin is signed, so a patch may start left of the texture or above it:
                    // with x -48 its column 50 lands in column 2 and its first 48 columns are
                    // dropped.
                    const int32_t tx = S16(tex, at) + x, ty = S16(tex, at + 2) + y;
                    const int32_t v = patch.px[static_cast<size_t>(y) * patch.w + x];
                    // A hole in the patch (-1) leaves what an earlier patch put there, while a
                    // drawn pixel replaces it. The order of the placements therefore decides what
                    // is seen.
                    if (v >= 0 && tx >= 0 && tx < img.w && ty >= 0 && ty < img.h)
                        img.At(tx, ty) = v;
                }
        }
        return img;
    }
    throw std::runtime_error("no texture " + name);
}

Image DecodeFlat(const std::string& lump)
{
    // A flat has no header: its first 4096 bytes are the pixels, row by row. A shorter lump throws
    // at at(), and bytes beyond 4096 are ignored.
    Image img(64, 64);
    for (size_t i = 0; i < 4096; i++)
        img.px[i] = static_cast<uint8_t>(lump.at(i));
    return img;
}

// ---------------------------------------------------------------------------
// The screen.

constexpr int16_t Background = 0xC3;  // a palette index the tests fill the screen with

// Pixels of the rectangle (x, y, w, h) that differ from `img` placed at (ix, iy)
// and cut to cw by ch pixels; everywhere else the rectangle must hold `back`.
int32_t Differences(const Image& img, int16_t ix, int16_t iy, int32_t cw, int32_t ch, int16_t x, int16_t y,
                    int16_t w, int16_t h, std::string* first, int32_t back = Background)
{
    const std::vector<uint8_t> shot = Snapshot(x, y, w, h);
    int32_t differ = 0;
    for (int16_t r = 0; r < h; r++)
        for (int16_t c = 0; c < w; c++) {
            // Turns the screen position into a position in the image. With the image at x 200 and
            // a rectangle starting at 180, column 25 of the snapshot is column 5 of the image, and
            // columns 0 to 19 lie left of it.
            const int32_t px = x + c - ix, py = y + r - iy;
            int32_t want = back;
            // An image pixel is expected only inside the image, inside the cut and where the image
            // is not a hole; anywhere else the background must still be there. The range tests
            // come first because they guard the index into px.
            if (px >= 0 && py >= 0 && px < img.w && py < img.h && px < cw && py < ch && img.px[py * img.w + px] >= 0)
                want = img.px[static_cast<size_t>(py) * img.w + px];
            const int32_t got = shot[static_cast<size_t>(r) * w + c];
            // The counter goes up only for a pixel that differs, and its old value 0 marks the
            // first one, the one described. When nothing differs, the caller's string is left as
            // it was.
            if (got != want && differ++ == 0)
                *first = "at " + std::to_string(x + c) + "," + std::to_string(y + r) + ": " +
                         std::to_string(got) + " instead of " + std::to_string(want);
        }
    return differ;
}

void FillBackground()
{
    SetFillColor(Background);
    FillBar(0, 0, GetMaxX(), GetMaxY());
}

// What the dark grey cross over the rectangle looks like on the background.
std::vector<uint8_t> CrossPicture(int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    // The cross is drawn with the program's own line routine so that the result can be compared
    // byte by byte with the whole screen. This wipes the screen before and after, so take the
    // picture before drawing what is to be compared.
    FillBackground();
    SetColor(DARKGRAY);
    DrawLine(x0, y0, x1, y1);
    DrawLine(x0, y1, x1, y0);
    std::vector<uint8_t> picture = Snapshot(0, 0, 640, 480);
    FillBackground();
    return picture;
}

class Pictures : public testing::Test {
protected:
    void SetUp() override
    {
        // Scripted events and the mouse flag are shared by the whole test program, so leftovers of
        // an earlier test are dropped before the screen opens.
        ClearScript();
        UseMouse = 0;
        ASSERT_TRUE(OpenTestScreen(InstallGraphicsDriver("VGA256"), 0, -1));
        FillBackground();
    }
    void TearDown() override
    {
        ClearScript();
        CloseGraphics();
        // GfxMode is a plain variable that OpenTestScreen has set; it is put back here so that the
        // next test does not inherit -1 or -2 with no screen open.
        GfxMode = 0;
        CloseWadFiles();
    }
    // The preview rectangle of the 256x128 browsers.
    static constexpr int16_t X0 = 200, Y0 = 100, X1 = X0 + 255, Y1 = Y0 + 127;
    // Compares the whole 640x480 screen, so a stray pixel far from the picture also fails. The
    // screen must have been filled with Background before the picture was drawn.
    void ExpectPicture(const Image& img, int16_t ix, int16_t iy, int32_t cw, int32_t ch, const char* what)
    {
        std::string first;
        EXPECT_EQ(Differences(img, ix, iy, cw, ch, 0, 0, 640, 480, &first), 0) << what << " " << first;
    }
};

// ---------------------------------------------------------------------------
// Freedoom's pictures.

TEST_F(Pictures, WallTexturesMatchTheirPatchesPastedInOrder)
{
    // BIGDOOR6 has a patch at x -48 and patches past its right edge; SW1EXIT is
    // 72 high with a patch at x -2; P-SKY3 (512 wide) is cut at the preview's
    // 256 pixels; STONE has 40 patches.
    OpenMainWad(FreedoomPath);
    for (const char* name : {"BIGDOOR6", "SW1EXIT", "P-SKY3", "STONE", "bigdoor7"}) {
        FillBackground();
        // The test's decoder compares names exactly, so it gets the upper-case form, while the
        // program gets the name as listed. The entry bigdoor7 thereby shows that the program
        // ignores case.
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        const Image want = ComposeTexture(Freedoom(), upper);
        DisplayWallTexture(X0, Y0, X1, Y1, name);
        // The size label sits in the chooser's box, left of the preview.
        const std::string label = std::to_string(want.w) + "x" + std::to_string(want.h);
        EXPECT_TRUE(ShowsText(X0 - 171, Y0 + 40, label, TranslateToDoomColor(BLACK), TranslateToDoomColor(LIGHTGRAY)))
            << name;
        std::string first;
        // The rectangle reaches 20 pixels beyond the preview on each side, so drawing over an edge
        // is noticed. The size label, which starts 171 pixels to the left, stays outside it.
        EXPECT_EQ(Differences(want, X0, Y0, 256, 128, X0 - 20, Y0 - 20, 256 + 40, 128 + 40, &first), 0)
            << name << " " << first;
        int16_t w = 0, h = 0;
        GetWallTextureSize(&w, &h, name);
        // The size is that of the whole texture, not of the part that fits the preview: P-SKY3
        // must report 512 although 256 columns are shown.
        EXPECT_EQ(w, want.w) << name;
        EXPECT_EQ(h, want.h) << name;
    }
}

TEST_F(Pictures, SpritesAreDrawnFromTheirTopLeftCornerAndClipped)
{
    OpenMainWad(FreedoomPath);
    for (const char* name : {"POSSA1", "CYBRA1", "AMMOA0"}) {
        FillBackground();
        const std::string& lump = Freedoom().Lump(name);
        // With both offsets zero, a drawing routine that applied them would pass as well, so the
        // test insists on sprites that have some.
        ASSERT_TRUE(S16(lump, 4) != 0 || S16(lump, 6) != 0) << name << " has offsets";
        DisplayPic(X0, Y0, X1, Y1, name);
        ExpectPicture(DecodePicture(lump), X0, Y0, 256, 128, name);
    }
}

TEST_F(Pictures, PictureLargerThanOneReadIsDrawnWhole)
{
    // TITLEPIC's 68168 bytes put its last columns past 61440 bytes.
    OpenMainWad(FreedoomPath);
    const std::string& lump = Freedoom().Lump("TITLEPIC");
    // Column 319 is the last of the 320, and its table entry is at byte 8 + 4 * 319 = 1284. The
    // check makes sure that the lump still has a column starting beyond 61440 bytes, without which
    // the test would prove nothing.
    ASSERT_GT(U32(lump, 8 + 4 * 319), 61440u);
    // The limits are the screen's edge, far beyond the 320x200 pixels, so nothing of the picture
    // may be cut.
    DisplayPic(10, 20, 639, 479, "TITLEPIC");
    ExpectPicture(DecodePicture(lump), 10, 20, 320, 200, "TITLEPIC");
}

TEST_F(Pictures, FlatsAre64By64InEither256ColourMode)
{
    OpenMainWad(FreedoomPath);
    for (int16_t mode : {-1, -2}) {
        // Only the variable changes; the screen stays the one SetUp opened. The drawing must come
        // out the same for both values.
        GfxMode = mode;
        FillBackground();
        DisplayFloorTexture(X0, Y0, X0 + 63, Y0 + 63, "FLOOR0_1");
        ExpectPicture(DecodeFlat(Freedoom().Lump("FLOOR0_1")), X0, Y0, 64, 64, "FLOOR0_1");
    }
}

TEST_F(Pictures, WhatIsNotAPictureShowsTheCross)
{
    // Not in the directory, a level marker, the palette (which begins with two
    // zero bytes), a level lump, a flat typed into the sprite viewer; a texture
    // name shown as a flat.
    OpenMainWad(FreedoomPath);
    // One picture serves both loops, since the flats below are given the same 256x128 rectangle as
    // the pictures.
    const std::vector<uint8_t> cross = CrossPicture(X0, Y0, X1, Y1);
    for (const char* name : {"NOSUCH", "MAP01", "PLAYPAL", "THINGS", "FLOOR0_1", "ENDOOM"}) {
        DisplayPic(X0, Y0, X1, Y1, name);
        EXPECT_EQ(Snapshot(0, 0, 640, 480), cross) << name;
        // The next name must draw its own cross; without the fill, the one left from this name
        // would satisfy the comparison.
        FillBackground();
    }
    for (const char* name : {"NOSUCH", "MAP01", "F_START"}) {
        DisplayFloorTexture(X0, Y0, X1, Y1, name);
        EXPECT_EQ(Snapshot(0, 0, 640, 480), cross) << name;
        FillBackground();
    }
}

TEST_F(Pictures, UnknownWallTextureLeavesThePreviewAndTheLabelEmpty)
{
    OpenMainWad(FreedoomPath);
    for (const char* name : {"NOSUCH", "-", "PLAYPAL", ""}) {
        DisplayWallTexture(X0, Y0, X1, Y1, name);
        // The label's box is 62 by 11 pixels with both corners counted. All of it being light grey
        // means that the box was drawn but no text was put in it.
        EXPECT_EQ(CountPixels(X0 - 171, Y0 + 40, X0 - 110, Y0 + 50, TranslateToDoomColor(LIGHTGRAY)), 62 * 11)
            << name;
        EXPECT_EQ(CountPixels(X0, Y0, X1, Y1, Background), 256 * 128) << name;
        int16_t w = 0, h = 0;
        GetWallTextureSize(&w, &h, name);
        // An unknown name is told by -1 in both sizes, which differs from a texture whose stored
        // width is 0.
        EXPECT_EQ(w, -1) << name;
        EXPECT_EQ(h, -1) << name;
    }
}

TEST_F(Pictures, PreviewsGiveUpWhileAKeyWaits)
{
    OpenMainWad(FreedoomPath);
    // The key is never taken during this test: each of the three calls must notice it and return.
    // That one event is still left at the end shows that they look at the key without reading it.
    ScriptKey(KEY_ESC);
    DisplayPic(X0, Y0, X1, Y1, "POSSA1");
    DisplayPic(X0, Y0, X1, Y1, "NOSUCH");
    DisplayWallTexture(X0, Y0, X1, Y1, "BIGDOOR6");
    // Not one pixel may change, which covers the cross for NOSUCH and the size label of the wall
    // texture as well.
    EXPECT_EQ(CountPixels(0, 0, 639, 479, Background), 640 * 480);
    EXPECT_EQ(ScriptEventsLeft(), 1);
}

// ---------------------------------------------------------------------------
// Pictures and textures built in code.

struct Post {
    // The number of pixels is written as one byte, so a post can hold at most 255 of them. A top
    // of 255 would read as the end of the column.
    uint8_t top;
    std::string pixels;
};
using Column = std::vector<Post>;

std::string Le16(uint32_t v)
{
    // Bits above the lowest 16 are dropped. Negative values arrive here through a cast to
    // uint16_t: -30 becomes 0xFFE2 and is stored as E2 FF.
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
}

std::string Le32(uint32_t v)
{
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

std::string ColumnBytes(const Column& column)
{
    // Each post adds its pixels and 4 bytes, and the end marker adds one more. An empty column is
    // therefore the single byte 255, and two posts of one pixel make 11 bytes.
    std::string bytes;
    for (const Post& post : column)
        bytes += std::string(1, static_cast<char>(post.top)) + static_cast<char>(post.pixels.size()) + '\0' +
                 post.pixels + '\0';
    return bytes + '\xFF';
}

std::string PictureBytes(uint16_t height, const std::vector<Column>& columns, int16_t xofs = 0, int16_t yofs = 0)
{
    std::string head = Le16(static_cast<uint32_t>(columns.size())) + Le16(height) + Le16(static_cast<uint16_t>(xofs)) +
                       Le16(static_cast<uint16_t>(yofs));
    std::string data;
    // The column data follows the 8-byte header and the table of 4 bytes per column, so with one
    // column it starts at byte 12.
    uint32_t at = static_cast<uint32_t>(8 + 4 * columns.size());
    for (const Column& column : columns) {
        // The offset must be taken before the column is appended, while the size of data still
        // marks where that column will start. Two empty columns get offsets 16 and 17.
        head += Le32(at + static_cast<uint32_t>(data.size()));
        data += ColumnBytes(column);
    }
    return head + data;
}

// The origin is relative to the texture's top left corner and may be negative; patch is an index
// into PNAMES, counted from 0.
struct Placement {
    int16_t x, y;
    uint16_t patch;
};
struct TextureDef {
    std::string name;
    int16_t w, h;
    std::vector<Placement> patches;
};

std::string TextureRecord(const TextureDef& t)
{
    std::string name = t.name;
    // Fills a short name with zero bytes up to 8 and cuts a longer one, so that the fields after
    // it keep their places.
    name.resize(8, '\0');
    // The zero bytes put the width at byte 12, the height at 14 and the number of patches at 20,
    // where ComposeTexture reads them too. With no patches the record is 22 bytes long, and each
    // placement adds 10.
    std::string rec = name + std::string(4, '\0') + Le16(static_cast<uint16_t>(t.w)) +
                      Le16(static_cast<uint16_t>(t.h)) + std::string(4, '\0') +
                      Le16(static_cast<uint32_t>(t.patches.size()));
    for (const Placement& p : t.patches)
        rec += Le16(static_cast<uint16_t>(p.x)) + Le16(static_cast<uint16_t>(p.y)) + Le16(p.patch) + Le16(1) + Le16(0);
    return rec;
}

std::string Texture1(const std::vector<TextureDef>& textures)
{
    std::string head = Le32(static_cast<uint32_t>(textures.size()));
    std::string data;
    // The records start after the count and the offsets, so the first one of a single texture is
    // at byte 8. As in PictureBytes, each offset is taken before its record is appended.
    const uint32_t at = static_cast<uint32_t>(4 + 4 * textures.size());
    for (const TextureDef& t : textures) {
        head += Le32(at + static_cast<uint32_t>(data.size()));
        data += TextureRecord(t);
    }
    return head + data;
}

std::string Pnames(const std::vector<std::string>& names)
{
    std::string bytes = Le32(static_cast<uint32_t>(names.size()));
    // The names are copied one by one because the padding changes them.
    for (std::string name : names) {
        name.resize(8, '\0');
        bytes += name;
    }
    return bytes;
}

// A column of `n` one-pixel posts on every second row, pixel value 1 + row / 2.
Column Dotted(int32_t n)
{
    Column column;
    // At most 128 posts fit: the last one has top 254 and value 128. One more would have top 256,
    // which wraps to 0 in a byte.
    for (int32_t i = 0; i < n; i++)
        column.push_back({static_cast<uint8_t>(2 * i), std::string(1, static_cast<char>(1 + i))});
    return column;
}

class BuiltPictures : public WadDirectoryTest {
protected:
    void SetUp() override
    {
        // The base class sets up first and tears down last, so its part is in place during the
        // whole life of the screen and the WAD files opened here.
        WadDirectoryTest::SetUp();
        ClearScript();
        UseMouse = 0;
        ASSERT_TRUE(OpenTestScreen(InstallGraphicsDriver("VGA256"), 0, -1));
        FillBackground();
    }
    void TearDown() override
    {
        ClearScript();
        CloseGraphics();
        GfxMode = 0;
        WadDirectoryTest::TearDown();
    }
    // MAIN.WAD with a patch WAD of these entries.
    void Open(const std::vector<TestEntry>& entries, const char* mainwad = "MAIN.WAD")
    {
        TestWad pwad;
        pwad.entries = entries;
        // The same file name is written each time, so a test that calls this repeatedly closes the
        // WAD files first. The patch WAD is opened after the main one, which it adds to.
        WriteWad("PICS.WAD", pwad);
        OpenMainWad(mainwad);
        OpenPatchWad("PICS.WAD");
    }
    std::vector<uint8_t> Screen() { return Snapshot(0, 0, 640, 480); }
    static constexpr int16_t X0 = 200, Y0 = 100, X1 = X0 + 255, Y1 = Y0 + 127;
};

// What a picture entry should draw from (X0, Y0): these pixels, or the cross.
struct Pixel {
    int16_t dx, dy;
    uint8_t value;
};
// When cross is set, the whole cross is expected and the list of pixels is not looked at.
struct PictureCase {
    const char* what;
    std::string entry;
    std::vector<Pixel> drawn;
    bool cross;
};

TEST_F(BuiltPictures, DamagedOrOddPicturesDrawWhatLiesInsideTheEntry)
{
    // This entry has 23 bytes: 12 of header and table, two posts of 5 and the end marker. The case
    // that cuts off 5 bytes keeps 18, so the second post has its top but no length, and the first
    // must still be drawn.
    const std::string twoPosts = PictureBytes(8, {{{0, "\x01"}, {2, "\x02"}}});
    std::string pastEnd = PictureBytes(8, {{{0, "\x01"}}});  // column offset past the entry
    // The entry is 18 bytes long, so offset 18 points to the first byte after it.
    pastEnd.replace(8, 4, Le32(static_cast<uint32_t>(pastEnd.size())));
    std::string intoTable = PictureBytes(8, {{{0, "\x01"}}});  // column offset into the header
    intoTable.replace(8, 4, Le32(4));
    // A post of 200 pixels of which the entry holds 3.
    const std::string longPost = PictureBytes(8, {{}}).substr(0, 12) + std::string("\x00\xC8\x00\x01\x02\x03", 6);
    std::vector<Pixel> dots;
    // The pixels of Dotted(128): value 1 in row 0, value 2 in row 2, up to value 128 in row 254.
    // The preview is made 300 rows high so that none of them is cut off.
    for (int16_t i = 0; i < 128; i++)
        dots.push_back({0, static_cast<int16_t>(2 * i), static_cast<uint8_t>(1 + i)});
    const PictureCase cases[] = {
        {"two posts", twoPosts, {{0, 0, 1}, {0, 2, 2}}, false},
        {"a 641-byte column of 128 posts", PictureBytes(256, {Dotted(128)}), dots, false},
        {"a column of only its end marker", PictureBytes(8, {{}}), {}, false},
        {"zero width", PictureBytes(8, {}), {}, false},
        {"column offset past the entry", pastEnd, {}, true},
        {"column offset into the header", intoTable, {}, true},
        {"a post running past the entry", longPost, {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}}, false},
        {"a post cut in its header", twoPosts.substr(0, twoPosts.size() - 5), {{0, 0, 1}}, false},
        {"header cut short", std::string("\x01\x00\x08\x00", 4), {}, true},
        {"column table cut short", PictureBytes(8, {{}, {}, {}}).substr(0, 16), {}, true},
        {"empty", "", {}, true},
    };
    // Guards the case's description: 128 posts of 5 bytes and the end marker make 641.
    ASSERT_EQ(ColumnBytes(Dotted(128)).size(), 641u);
    std::vector<TestEntry> entries;
    // The entries are named after their place in the table, PIC0 and on, and the drawing loop
    // builds the same names.
    for (size_t i = 0; i < std::size(cases); i++)
        entries.push_back({"PIC" + std::to_string(i), cases[i].entry});
    Open(entries);
    const std::vector<uint8_t> cross = CrossPicture(X0, Y0, X1, Y0 + 299);
    for (size_t i = 0; i < std::size(cases); i++) {
        const PictureCase& c = cases[i];
        FillBackground();
        DisplayPic(X0, Y0, X1, Y0 + 299, ("PIC" + std::to_string(i)).c_str());
        // The expected screen is background apart from the listed pixels, so a case with an empty
        // list demands that nothing at all is drawn, not even a cross.
        std::vector<uint8_t> want(640 * 480, Background);
        for (Pixel p : c.drawn)
            want[static_cast<size_t>(Y0 + p.dy) * 640 + X0 + p.dx] = p.value;
        EXPECT_EQ(Screen(), c.cross ? cross : want) << c.what;
    }
}

TEST_F(BuiltPictures, PicturesAreClippedToTheirLimits)
{
    // A 4x4 square of value 7; limits cut it to 3 columns and 2 rows.
    const Column full = {{0, std::string(4, '\x07')}};
    // The offsets -30 and 99 would move the square away from its corner if they were applied.
    Open({{"SQUARE", PictureBytes(4, {full, full, full, full}, -30, 99)}});
    DisplayPic(10, 20, 12, 21, "SQUARE");
    // The limits are inclusive: columns 10 to 12 and rows 20 to 21 make 6 pixels. The same count
    // over the whole screen and inside the limits means that nothing was drawn outside.
    EXPECT_EQ(CountPixels(0, 0, 639, 479, 7), 6);
    EXPECT_EQ(CountPixels(10, 20, 12, 21, 7), 6);
}

// A width of -1 stands for a texture that is refused, for which no size label is expected. A width
// of 0 is still a size and is shown.
struct TextureCase {
    const char* what;
    std::vector<TestEntry> entries;
    const char* texname;
    int16_t w, h;                 // GetWallTextureSize's answer
    int32_t patchPixels;          // pixels of value 9 in the preview
    bool crossInPreview;          // a dark grey cross for a missing patch
};

TEST_F(BuiltPictures, TexturesFromDamagedOrOddLumps)
{
    const Column nine = {{0, std::string(8, '\x09')}};
    const std::string patch = PictureBytes(8, {nine, nine, nine, nine});  // 4x8 of value 9
    // The lump is 40 bytes: 8 of count and offset, a 22-byte record head and one placement of 10.
    // The 4x8 patch at x 2 fits in the 16x8 texture and gives 32 pixels.
    const std::string good = Texture1({{"WALL", 16, 8, {{2, 0, 0}}}});
    // Takes off the last 4 bytes, the two fields after the patch index. Position and index are
    // still there, yet the texture must be refused as a whole.
    std::string cutRecord = good.substr(0, good.size() - 4);       // the placement runs past the lump
    // Keeps 16 of the record's 22 bytes, so it ends after width and height but before the number
    // of patches.
    std::string cutHeader = Texture1({{"WALL", 16, 8, {}}}).substr(0, 8 + 16);  // record past the lump
    std::string farOffset = good;
    farOffset.replace(4, 4, Le32(1000));
    // The counts follow from the overlap with the texture. At x -3 one of the 4 columns remains,
    // giving 1 * 8 pixels; at (3, 2) in a 5x6 texture 2 columns and 4 rows remain, giving 8. A
    // patch that cannot be found gives a cross while the others are still drawn, but a lump
    // without a usable record or without PNAMES gives no texture.
    const TextureCase cases[] = {
        {"a good texture", {{"TEXTURE1", good}, {"PNAMES", Pnames({"P1"})}, {"P1", patch}}, "WALL", 16, 8, 32, false},
        {"found ignoring case, lower-case PNAMES",
         {{"TEXTURE1", good}, {"PNAMES", Pnames({"p1"})}, {"P1", patch}}, "wall", 16, 8, 32, false},
        {"negative origin cut at the left edge",
         {{"TEXTURE1", Texture1({{"WALL", 16, 8, {{-3, 0, 0}}}})}, {"PNAMES", Pnames({"P1"})}, {"P1", patch}}, "WALL",
         16, 8, 8, false},
        {"patch over the right and bottom edges",
         {{"TEXTURE1", Texture1({{"WALL", 5, 6, {{3, 2, 0}}}})}, {"PNAMES", Pnames({"P1"})}, {"P1", patch}}, "WALL",
         5, 6, 8, false},
        {"patch index outside PNAMES",
         {{"TEXTURE1", Texture1({{"WALL", 16, 8, {{2, 0, 0}, {8, 0, 5}}}})}, {"PNAMES", Pnames({"P1"})},
          {"P1", patch}},
         "WALL", 16, 8, 32, true},
        {"patch missing from the directory",
         {{"TEXTURE1", Texture1({{"WALL", 16, 8, {{2, 0, 0}, {8, 0, 1}}}})}, {"PNAMES", Pnames({"P1", "GONE"})},
          {"P1", patch}},
         "WALL", 16, 8, 32, true},
        {"placements past the lump", {{"TEXTURE1", cutRecord}, {"PNAMES", Pnames({"P1"})}, {"P1", patch}}, "WALL",
         -1, -1, 0, false},
        {"record past the lump", {{"TEXTURE1", cutHeader}, {"PNAMES", Pnames({"P1"})}, {"P1", patch}}, "WALL", -1,
         -1, 0, false},
        {"offset past the lump", {{"TEXTURE1", farOffset}, {"PNAMES", Pnames({"P1"})}, {"P1", patch}}, "WALL", -1,
         -1, 0, false},
        {"count past the lump", {{"TEXTURE1", Le32(1000) + good.substr(4)}, {"PNAMES", Pnames({"P1"})}}, "WALL", -1,
         -1, 0, false},
        {"no PNAMES", {{"TEXTURE1", good}, {"P1", patch}}, "WALL", -1, -1, 0, false},
        {"PNAMES count past the lump", {{"TEXTURE1", good}, {"PNAMES", Le32(90) + "P1"}, {"P1", patch}}, "WALL", 16,
         8, 0, true},
        {"zero width", {{"TEXTURE1", Texture1({{"WALL", 0, 8, {{0, 0, 0}}}})}, {"PNAMES", Pnames({"P1"})},
                        {"P1", patch}},
         "WALL", 0, 8, 0, false},
    };
    for (const TextureCase& c : cases) {
        // Open writes PICS.WAD anew for each case, so the files of the case before are closed
        // first.
        CloseWadFiles();
        Open(c.entries);
        FillBackground();
        DisplayWallTexture(X0, Y0, X1, Y1, c.texname);
        EXPECT_EQ(CountPixels(0, 0, 639, 479, 9), c.patchPixels) << c.what;
        // Subtracting the background left inside the preview gives the background left around it.
        // Of the 274432 pixels there, the label's box may take 682, whether or not a size is
        // written in it.
        const int32_t outside = CountPixels(0, 0, 639, 479, Background) - CountPixels(X0, Y0, X1, Y1, Background);
        EXPECT_EQ(outside, 640 * 480 - 256 * 128 - 62 * 11) << c.what << ": only the label box beside the preview";
        if (c.w > 0 && c.h > 0) {
            // The first strip lies right of the texture and runs on to the screen's edge; the
            // second lies below it within the preview. For a 16x8 texture these are 424 * 128 and
            // 256 * 120 pixels. Their shared corner is counted twice on both sides of the
            // comparison.
            EXPECT_EQ(CountPixels(X0 + c.w, Y0, 639, Y1, Background) + CountPixels(X0, Y0 + c.h, X1, Y1, Background),
                      (640 - X0 - c.w) * 128 + 256 * (128 - c.h))
                << c.what << ": nothing beyond the texture's size";
        }
        // The 16x8 pixels at the preview's corner are the area of the largest texture in the
        // table, so a cross for a missing patch must show there.
        EXPECT_EQ(CountPixels(X0, Y0, X0 + 15, Y0 + 7, TranslateToDoomColor(DARKGRAY)) > 0, c.crossInPreview)
            << c.what;
        const std::string label = std::to_string(c.w) + "x" + std::to_string(c.h);
        // The zero-width texture must be labelled 0x8, while for a refused one the text -1x-1 must
        // not appear.
        EXPECT_EQ(ShowsText(X0 - 171, Y0 + 40, label, TranslateToDoomColor(BLACK), TranslateToDoomColor(LIGHTGRAY)),
                  c.w != -1)
            << c.what;
        int16_t w = 0, h = 0;
        GetWallTextureSize(&w, &h, c.texname);
        EXPECT_EQ(w, c.w) << c.what;
        EXPECT_EQ(h, c.h) << c.what;
    }
}

TEST_F(BuiltPictures, PatchWadPatchesAndFlatsTakeThePlaceOfTheMainWads)
{
    // BIGDOOR6 places one patch three times, at x -48, 32 and 5; the patch WAD
    // replaces it with a 4x8 square of value 9, so the preview shows two squares.
    const RawWad& doom = Freedoom();
    const std::string& tex = doom.Lump("TEXTURE1");
    // 0 can mean not found, because the lump begins with its count and no record starts there. It
    // also ends the search at the first match.
    size_t rec = 0;
    for (uint32_t i = 0; i < U32(tex, 0) && rec == 0; i++)
        if (FieldName(tex, U32(tex, 4 + 4 * i)) == "BIGDOOR6")
            rec = U32(tex, 4 + 4 * i);
    // The expected pixels below hold only for three placements of one and the same patch, so the
    // WAD's data is checked before it is relied on.
    ASSERT_EQ(U16(tex, rec + 20), 3u);
    const std::string patchname = FieldName(doom.Lump("PNAMES"), 4 + 8 * U16(tex, rec + 22 + 4));
    for (uint32_t p = 0; p < 3; p++)
        ASSERT_EQ(FieldName(doom.Lump("PNAMES"), 4 + 8 * U16(tex, rec + 22 + 10 * p + 4)), patchname);
    const Column nine = {{0, std::string(8, '\x09')}};
    // The replacement flat is one value throughout, which tells it from the flat of the same name
    // in the main WAD. The second flat has 4095 bytes and is there to be refused.
    Open({{patchname, PictureBytes(8, {nine, nine, nine, nine})}, {"FLOOR0_1", std::string(4096, '\x06')},
          {"FLOOR0_3", std::string(4095, '\x05')}},
         FreedoomPath);
    DisplayWallTexture(X0, Y0, X1, Y1, "BIGDOOR6");
    // The squares at x 5 and 32 are wholly visible with 32 pixels each; the one at -48 ends at -45
    // and falls outside. The last count allows for these 64 pixels and nothing more, so no part of
    // the main WAD's larger patch is left.
    EXPECT_EQ(CountPixels(X0 + 5, Y0, X0 + 8, Y0 + 7, 9), 32);
    EXPECT_EQ(CountPixels(X0 + 32, Y0, X0 + 35, Y0 + 7, 9), 32);
    EXPECT_EQ(CountPixels(X0, Y0, X1, Y1, Background), 256 * 128 - 64);
    FillBackground();
    DisplayFloorTexture(X0, Y0, X0 + 63, Y0 + 63, "FLOOR0_1");
    EXPECT_EQ(CountPixels(X0, Y0, X0 + 63, Y0 + 63, 6), 64 * 64);
    FillBackground();
    const std::vector<uint8_t> cross = CrossPicture(X0, Y0, X0 + 63, Y0 + 63);
    DisplayFloorTexture(X0, Y0, X0 + 63, Y0 + 63, "FLOOR0_3");  // one byte short
    EXPECT_EQ(Screen(), cross);
}

// ---------------------------------------------------------------------------
// The browsers.

// The sprites of freedoom2 in byte order, as the test reads them.
std::vector<std::string> SortedSprites()
{
    std::vector<std::string> names;
    bool inside = false;
    for (const auto& lump : Freedoom().lumps) {
        if (lump.first == "S_END")
            break;
        // The flag is tested before this entry's name can set it, so S_START itself is not listed.
        if (inside)
            names.push_back(lump.first);
        inside = inside || lump.first == "S_START";
    }
    std::sort(names.begin(), names.end());
    return names;
}

void TypeText(const std::string& text)
{
    // The cast keeps a char from being extended with its sign into a different key code. Every
    // character becomes one event, in the order of the text.
    for (char c : text)
        ScriptKey(static_cast<uint8_t>(c));
}

// A mouse state in the script before a key lets the chooser draw its preview:
// the previews give up only while a key waits.
void SettleThenKey(uint16_t key)
{
    ScriptMouse(0, 0, 0);
    ScriptKey(key);
}

class Browsers : public Pictures {
protected:
    // The editor in the user's 640x480 256-colour mode, which the browsers keep.
    void OpenUserMode()
    {
        // SetUp has already opened a screen for the picture tests, so that one is closed before
        // the other mode is opened.
        CloseGraphics();
        ASSERT_TRUE(OpenTestScreen(InstallGraphicsDriver("VESA"), 2, -2));
        FillBackground();
    }
    // The name field and the list lines of a chooser whose box is at (x0, y0).
    static bool FieldShows(int16_t x0, int16_t y0, const std::string& name)
    {
        // White text stands for a complete name from the list; the sprite viewer's test expects
        // light grey for a partial one.
        return ShowsText(x0 + 13, y0 + 31, name, TranslateToDoomColor(WHITE), TranslateToDoomColor(BLACK));
    }
    // `width`: the longest name of the list.
    static bool LineShows(int16_t x0, int16_t y0, int16_t line, const std::string& name, size_t width = 8)
    {
        // The lines are compared with their trailing blanks, so remains of a longer name behind a
        // short one are noticed. The width has to match the list, for it is part of the text
        // looked for.
        std::string padded = name;
        padded.resize(width, ' ');
        return ShowsText(x0 + 110, y0 + 30 + line * 10, padded, TranslateToDoomColor(BLACK),
                         TranslateToDoomColor(LIGHTGRAY));
    }
};

TEST_F(Browsers, WallTextureChooserReturnsTheTypedNameWithItsPicture)
{
    // At the caller's position in the user's mode: the box at (20, 30), the
    // preview 177 pixels right of it (8-character names) and 11 below.
    OpenUserMode();
    OpenMainWad(FreedoomPath);
    // Fills WTexture and NumWTexture from the open WAD files, so it comes after OpenMainWad.
    ReadWTextureNames();
    char name[9] = "BIGDOOR6";
    TypeText("stone");
    SettleThenKey(KEY_ENTER);
    // The buffer carries the starting name in and the choice out, and holds 8 characters and the
    // terminator. The typed text takes the place of BIGDOOR6 and comes back as the list spells it,
    // in upper case.
    ChooseWallTexture(20, 30, "Texture", NumWTexture, WTexture, name);
    EXPECT_STREQ(name, "STONE");
    EXPECT_EQ(GfxMode, -2);
    // The chooser's last drawing is still on the screen after it returns, because the mode did not
    // change; the checks from here on read it.
    EXPECT_TRUE(FieldShows(20, 30, "STONE"));
    EXPECT_TRUE(LineShows(20, 30, 0, "STONE"));
    EXPECT_TRUE(ShowsText(26, 81, "256x128", TranslateToDoomColor(BLACK), TranslateToDoomColor(LIGHTGRAY)));
    std::string first;
    // The preview's corner is (20 + 177, 30 + 11), that is (197, 41).
    EXPECT_EQ(Differences(ComposeTexture(Freedoom(), "STONE"), 197, 41, 256, 128, 197, 41, 256, 128, &first), 0)
        << first;

    std::strcpy(name, "BIGDOOR6");
    ScriptKey(KEY_DOWN);
    ScriptKey(KEY_ESC);
    ChooseWallTexture(20, 30, "Texture", NumWTexture, WTexture, name);
    // Escape empties the buffer; the starting name is not kept, so a caller that wants it back
    // needs its own copy.
    EXPECT_STREQ(name, "") << "cancelled";
    ForgetWTextureNames();
}

// The size label sits below the name field whatever the prompt's length, which
// moves the list's right edge and the preview but not the field: with the
// prompt of find and change it used to cover the list's third line.
TEST_F(Browsers, TheSizeLabelStaysBelowTheNameFieldWhateverThePrompt)
{
    OpenUserMode();
    OpenMainWad(FreedoomPath);
    ReadWTextureNames();
    for (const char* prompt : {"Texture", "Choose a wall texture", "Find which name? (* and ? match any)"}) {
        FillBackground();
        char name[9] = "STONE";
        SettleThenKey(KEY_ENTER);
        ChooseWallTexture(20, 30, prompt, NumWTexture, WTexture, name);
        EXPECT_STREQ(name, "STONE") << prompt;
        int16_t n = 0;
        // Finds the place of STONE in the list, since the chooser shows the chosen name in its top
        // line and the following names below it.
        while (n < NumWTexture && std::strcmp(WTexture[n], "STONE") != 0)
            n++;
        // Three lines are compared, so two more names must follow STONE or the loop would read
        // past the list.
        ASSERT_LT(n + 2, NumWTexture);
        for (int16_t line = 0; line < 3; line++)
            EXPECT_TRUE(LineShows(20, 30, line, WTexture[n + line])) << prompt << ", line " << line;
        // The label at y 81 is almost level with the third line at 30 + 30 + 2 * 10 = 80, so it
        // must stay left of the list, which starts at x 130.
        EXPECT_TRUE(ShowsText(26, 81, "256x128", TranslateToDoomColor(BLACK), TranslateToDoomColor(LIGHTGRAY)))
            << prompt;
    }
    // With a longer prompt the preview moves and the label does not, so the distance between them
    // changes inside the chooser. Afterwards it must be back at the values that the picture tests
    // use as X0 - 171 and Y0 + 40.
    EXPECT_EQ(PreviewNoteX, -171) << "outside a chooser the note is where it was";
    EXPECT_EQ(PreviewNoteY, 40);
    ForgetWTextureNames();
}

TEST_F(Browsers, TypedNamesThatAreNoTextureDrawNothingAndCannotBeChosen)
{
    OpenUserMode();
    OpenMainWad(FreedoomPath);
    ReadWTextureNames();
    ReadFTextureNames();
    char name[9] = "BIGDOOR6";
    TypeText("PLAYPAL");
    // The first Enter must leave the chooser open, which is why a second key follows to end it.
    // PLAYPAL exists in the WAD but is a palette.
    SettleThenKey(KEY_ENTER);  // refused with a beep: not in the list
    SettleThenKey(KEY_ESC);
    // Tones recorded before this point are dropped, so the count below belongs to this chooser
    // alone.
    ClearRecordedTones();
    ChooseWallTexture(20, 30, "Texture", NumWTexture, WTexture, name);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(BeepCount(), 1);
    // Inside a chooser the empty preview is black, not the background of the picture tests, and no
    // cross is drawn for a wall texture.
    EXPECT_EQ(CountPixels(197, 41, 197 + 255, 41 + 127, TranslateToDoomColor(BLACK)), 256 * 128);

    std::strcpy(name, "FLOOR0_1");
    TypeText("MAP01");
    SettleThenKey(KEY_ESC);
    ChooseFloorTexture(20, 30, "Flat", NumFTexture, FTexture, name);
    EXPECT_STREQ(name, "");
    const int16_t px = 197, py = 41;  // the 64x64 preview: a dark grey cross
    // Three corners belong to the two diagonals. The point (32, 10) lies on neither, as they pass
    // row 10 at columns 10 and 53, so it must still be black.
    EXPECT_EQ(GetPixel(px, py), TranslateToDoomColor(DARKGRAY));
    EXPECT_EQ(GetPixel(px + 63, py + 63), TranslateToDoomColor(DARKGRAY));
    EXPECT_EQ(GetPixel(px + 63, py), TranslateToDoomColor(DARKGRAY));
    EXPECT_EQ(GetPixel(px + 32, py + 10), TranslateToDoomColor(BLACK));
    ForgetWTextureNames();
    ForgetFTextureNames();
}

TEST_F(Browsers, FloorChooserShowsTheFlat)
{
    OpenUserMode();
    OpenMainWad(FreedoomPath);
    ReadFTextureNames();
    char name[9] = "FLOOR0_1";
    SettleThenKey(KEY_ENTER);
    // A position of -1, -1 asks for a box in the middle of the screen.
    ChooseFloorTexture(-1, -1, "Flat", NumFTexture, FTexture, name);
    EXPECT_STREQ(name, "FLOOR0_1");
    // Centred: 8-character names and a 64-pixel preview make a box 248 by 85.
    const int16_t x0 = (639 - 248) / 2, y0 = (479 - 85) / 2;
    // The box comes to (195, 197) and the preview inside it to (372, 208).
    EXPECT_TRUE(FieldShows(x0, y0, "FLOOR0_1"));
    std::string first;
    EXPECT_EQ(Differences(DecodeFlat(Freedoom().Lump("FLOOR0_1")), x0 + 177, y0 + 11, 64, 64, x0 + 177, y0 + 11, 64,
                          64, &first),
              0)
        << first;
    ForgetFTextureNames();
}

TEST_F(Browsers, SpriteViewerListsTheSortedSpritesFromTheFirst)
{
    OpenUserMode();
    OpenMainWad(FreedoomPath);
    const std::vector<std::string> sprites = SortedSprites();
    // A check on the test's own reading: the comparisons below index the first 11 names and would
    // be worthless with a wrong list.
    ASSERT_EQ(sprites.size(), 1461u);
    SettleThenKey(KEY_ESC);
    // Without a starting name the viewer begins at the first sprite.
    ChooseSprite(0, 20, "Sprite viewer", nullptr);
    EXPECT_TRUE(FieldShows(0, 20, sprites[0]));
    for (int16_t line = 0; line < 11; line++)
        EXPECT_TRUE(LineShows(0, 20, line, sprites[line])) << line;
    std::string first;
    // Holes in the sprite show the chooser's black, so black is passed as the background in place
    // of the tests' fill colour.
    EXPECT_EQ(Differences(DecodePicture(Freedoom().Lump(sprites[0])), 177, 31, 256, 128, 177, 31, 256, 128, &first,
                          TranslateToDoomColor(BLACK)),
              0)
        << first;

    FillBackground();
    TypeText("TROO");
    SettleThenKey(KEY_ESC);
    ChooseSprite(0, 20, "Sprite viewer", "POSSA1");
    // TROO is no complete name, so the list must move to the first sprite that does not sort
    // before it.
    const auto troo = std::lower_bound(sprites.begin(), sprites.end(), "TROO");
    EXPECT_TRUE(ShowsText(13, 51, "TROO", TranslateToDoomColor(LIGHTGRAY), TranslateToDoomColor(BLACK)))
        << "not a whole name: grey";
    EXPECT_TRUE(LineShows(0, 20, 0, *troo));
    // Every scripted event must have been used up, the Escape included.
    EXPECT_EQ(ScriptEventsLeft(), 0);
}

TEST_F(Browsers, SpriteViewerWithoutSpritesSaysSo)
{
    // Without S_START: a beep and a notice. With S_START and no S_END the
    // sprites run to the end of the directory.
    const std::string dir = MakeScratchDir();
    WriteWad(dir + "/MAIN.WAD", SmallIwad());
    OpenMainWad((dir + "/MAIN.WAD").c_str());
    ClearRecordedTones();
    // One key closes the notice. That no event is left afterwards shows that the notice waited for
    // it and that no list was opened behind it.
    ScriptKey(KEY_ESC);
    ChooseSprite(-1, -1, "Sprite viewer", nullptr);
    EXPECT_EQ(BeepCount(), 1);
    EXPECT_EQ(ScriptEventsLeft(), 0);

    const std::string sprite = PictureBytes(1, {{{0, "\x05"}}});
    TestWad pwad;
    // The sprites are given out of order, and S_ENDX sorts between the other two, so the list
    // shows both the sorting and the exact match of the end marker.
    pwad.entries = {{"S_START", ""}, {"TROOA1", sprite}, {"BOSSA1", sprite}, {"S_ENDX", sprite}};
    WriteWad(dir + "/SPR.WAD", pwad);
    OpenPatchWad((dir + "/SPR.WAD").c_str());
    OpenUserMode();
    SettleThenKey(KEY_ESC);
    ChooseSprite(0, 20, "Sprite viewer", nullptr);
    EXPECT_TRUE(FieldShows(0, 20, "BOSSA1"));
    EXPECT_TRUE(LineShows(0, 20, 0, "BOSSA1", 6));
    EXPECT_TRUE(LineShows(0, 20, 1, "S_ENDX", 6)) << "only S_END ends the sprites";
    EXPECT_TRUE(LineShows(0, 20, 2, "TROOA1", 6));
    // Names of 6 characters instead of 8 make the list 16 pixels narrower, which moves the preview
    // from x 177 to 161. The sprite is a single pixel of value 5.
    EXPECT_EQ(GetPixel(161, 31), 5) << "the preview, right of a list of 6-character names";
    // The WAD files lie in the scratch directory, so they are closed before it is removed;
    // TearDown would do so too late.
    CloseWadFiles();
    std::filesystem::remove_all(dir);
}

TEST_F(Browsers, FromSixteenColoursTheBrowsersSwitchAndComeBack)
{
    CloseGraphics();
    ASSERT_TRUE(OpenTestVga16());
    OpenMainWad(FreedoomPath);
    ReadWTextureNames();
    ReadFTextureNames();
    ScriptMousePresent(true);
    CheckMouseDriver();
    ShowMousePointer();
    // The count is compared after the three browsers: each hiding of the pointer must have been
    // matched by a showing, across the changes of mode as well.
    const int32_t shown = MouseShowCount();
    char name[9] = "BIGDOOR6";
    // The key is scripted without a mouse state before it, because the preview is not examined
    // here.
    ScriptKey(KEY_ENTER);
    ChooseWallTexture(20, 30, "Texture", NumWTexture, WTexture, name);
    EXPECT_STREQ(name, "BIGDOOR6");
    // The mode must be back after Enter, and below after Escape too, so neither way out may skip
    // the return to 16 colours.
    EXPECT_EQ(GfxMode, 2);
    std::strcpy(name, "FLOOR0_1");
    ScriptKey(KEY_ESC);
    ChooseFloorTexture(20, 30, "Flat", NumFTexture, FTexture, name);
    EXPECT_EQ(GfxMode, 2);
    ScriptKey(KEY_ESC);
    ChooseSprite(-1, -1, "Sprite viewer", "POSSA1");
    EXPECT_EQ(GfxMode, 2);
    EXPECT_EQ(MouseShowCount(), shown);
    // Undoes what this test did to the pointer and the mouse flag, which outlive it.
    HideMousePointer();
    UseMouse = 0;
    ForgetWTextureNames();
    ForgetFTextureNames();
}

// ---------------------------------------------------------------------------
// The shell's V and VIEW commands.

TEST(ShellView, VAndViewOpenTheSpriteViewer)
{
    const std::string dir = MakeScratchDir();
    // The script has two lines because the commands below open the viewer twice.
    WriteFileBytes(dir + "/keys.txt", "011B\n011B\n");
    KroRun run = RunKro(dir, {}, "v\nview possa1\nq\n", {"KRO_KEYSCRIPT=keys.txt"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The message must appear once for V and once for VIEW, which proves that both commands
    // reached the graphics part and not just that the program ended normally.
    EXPECT_EQ(CountOccurrences(run.output, "Switching to graphics mode...\n"), 2) << run.output;
    EXPECT_EQ(run.output.find("not available"), std::string::npos);
    EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
    std::filesystem::remove_all(dir);
}

}  // namespace
