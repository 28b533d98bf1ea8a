// Drawing the game's pictures straight from the master directory: column-coded
// patches and sprites, composite wall textures from TEXTURE1 and PNAMES, and flats.
// Every entry is read whole and every access is bounded by its real size, so
// damaged data draws a cross or nothing, never past the entry.
#include "textures.h"

#include <cstring>
#include <vector>

#include "gfx.h"
#include "memory.h"
#include "menus.h"
#include "wads.h"
#include "platform/input.h"
#include "platform/video.h"

static constexpr int32_t PicHeaderSize = 8;
static constexpr int32_t FlatSide = 64;
static constexpr int32_t FlatSize = FlatSide * FlatSide;
static constexpr int32_t TexRecordSize = 22;  // a texture record before its placements
static constexpr int32_t PlacementSize = 10;
static constexpr int32_t NameSize = 8;
static constexpr uint8_t EndOfColumn = 255;

// One entry's data, read whole.
struct EntryData {
    uint8_t* bytes;
    int32_t size;
};

static EntryData ReadEntry(MDirPtr entry)
{
    EntryData data = {nullptr, entry->dir.size > 0 ? entry->dir.size : 0};
    data.bytes = static_cast<uint8_t*>(GetFarMemory(static_cast<uint32_t>(data.size > 0 ? data.size : 1)));
    if (data.size > 0) {
        BasicWadSeek(entry->wadfile, entry->dir.start);
        BasicWadRead(entry->wadfile, data.bytes, data.size);
    }
    return data;
}

// The named entry read whole; empty (no bytes) when the master directory has none.
static EntryData ReadNamedEntry(const char* name)
{
    MDirPtr entry = FindMasterDir(MasterDir, name);
    if (entry == nullptr)
        return {nullptr, 0};
    return ReadEntry(entry);
}

static void FreeEntry(EntryData& data)
{
    if (data.bytes != nullptr)
        FreeFarMemory(data.bytes);
    data.bytes = nullptr;
}

// True when `count` bytes from `offset` lie inside the entry.
static bool Holds(const EntryData& data, int64_t offset, int64_t count)
{
    return data.bytes != nullptr && offset >= 0 && count >= 0 && offset + count <= data.size;
}

static uint16_t Word(const EntryData& data, int32_t offset)
{
    return static_cast<uint16_t>(data.bytes[offset] | data.bytes[offset + 1] << 8);
}

static int32_t Long(const EntryData& data, int32_t offset)
{
    return static_cast<int32_t>(static_cast<uint32_t>(Word(data, offset)) |
                                static_cast<uint32_t>(Word(data, offset + 2)) << 16);
}

static void DrawCross(int16_t x0, int16_t y0, int16_t x1, int16_t y1)
{
    SetColor(DARKGRAY);
    DrawScreenLine(x0, y0, x1, y1);
    DrawScreenLine(x0, y1, x1, y0);
}

// A picture's header and column table fit and every column starts inside the
// entry after the table. A width of 0 is a picture only when nothing follows
// its header (PLAYPAL, for one, starts with two zero bytes).
static bool IsPicture(const EntryData& data)
{
    if (!Holds(data, 0, PicHeaderSize))
        return false;
    int32_t width = Word(data, 0);
    if (width == 0)
        return data.size == PicHeaderSize;
    int32_t tableend = PicHeaderSize + width * 4;
    if (!Holds(data, 0, tableend))
        return false;
    for (int32_t c = 0; c < width; c++) {
        int32_t o = Long(data, PicHeaderSize + c * 4);
        if (o < tableend || o >= data.size)
            return false;
    }
    return true;
}

// The posts of one column from byte `o`, clipped to the limits; a post runs only
// while its bytes lie inside the entry.
static void DrawColumn(const EntryData& data, int32_t o, int32_t x, int32_t y0, int32_t y1)
{
    int32_t n = o;
    while (n < data.size && data.bytes[n] != EndOfColumn && n + 1 < data.size) {
        int32_t rowstart = data.bytes[n];
        int32_t count = data.bytes[n + 1];
        for (int32_t i = 0; i < count && n + 3 + i < data.size; i++) {
            int32_t y = y0 + rowstart + i;
            if (y <= y1)
                PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), data.bytes[n + 3 + i]);
        }
        n += count + 4;
    }
}

// Draws a picture read whole with its top left corner at (x0, y0); its own
// offsets are ignored.
static void DrawPicture(const EntryData& data, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    int32_t width = Word(data, 0);
    for (int32_t c = 0; c < width && x0 + c <= x1; c++)
        DrawColumn(data, Long(data, PicHeaderSize + c * 4), x0 + c, y0, y1);
}

void DisplayPic(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const char* picname)
{
    if (KeyPending())
        return;
    EntryData data = ReadNamedEntry(picname);
    if (IsPicture(data))
        DrawPicture(data, x0, y0, x1, y1);
    else
        DrawCross(x0, y0, x1, y1);
    FreeEntry(data);
}

// Compares an 8-byte name field with a name over at most 8 characters, ignoring case.
static bool SameName(const uint8_t* field, const char* name)
{
    for (int32_t i = 0; i < NameSize; i++) {
        uint8_t a = field[i];
        uint8_t b = static_cast<uint8_t>(name[i]);
        if (a >= 'a' && a <= 'z')
            a = static_cast<uint8_t>(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z')
            b = static_cast<uint8_t>(b - 'a' + 'A');
        if (a != b)
            return false;
        if (a == 0)
            return true;
    }
    return true;
}

// The offset in TEXTURE1 of the record named `texname`, checked to hold its
// placements; -1 when there is none or it runs past the lump.
static int32_t FindTextureRecord(const EntryData& tex1, const char* texname)
{
    if (!Holds(tex1, 0, 4))
        return -1;
    int32_t count = Long(tex1, 0);
    if (count < 0 || !Holds(tex1, 4, static_cast<int64_t>(count) * 4))
        return -1;
    for (int32_t i = 0; i < count; i++) {
        int32_t o = Long(tex1, 4 + i * 4);
        if (!Holds(tex1, o, NameSize) || !SameName(tex1.bytes + o, texname))
            continue;
        if (!Holds(tex1, o, TexRecordSize))
            return -1;
        int32_t patches = Word(tex1, o + 20);
        return Holds(tex1, o + TexRecordSize, static_cast<int64_t>(patches) * PlacementSize) ? o : -1;
    }
    return -1;
}

// TEXTURE1 and PNAMES read whole, and the record of one texture in TEXTURE1.
struct TextureData {
    EntryData tex1, pnames;
    int32_t record;  // -1: no such texture
};

static TextureData ReadTexture(const char* texname)
{
    TextureData t = {ReadNamedEntry("TEXTURE1"), ReadNamedEntry("PNAMES"), -1};
    if (Holds(t.pnames, 0, 4))
        t.record = FindTextureRecord(t.tex1, texname);
    return t;
}

static void FreeTexture(TextureData& t)
{
    FreeEntry(t.tex1);
    FreeEntry(t.pnames);
}

void GetWallTextureSize(int16_t* xsize_r, int16_t* ysize_r, const char* texname)
{
    TextureData t = ReadTexture(texname);
    *xsize_r = t.record < 0 ? -1 : static_cast<int16_t>(Word(t.tex1, t.record + 12));
    *ysize_r = t.record < 0 ? -1 : static_cast<int16_t>(Word(t.tex1, t.record + 14));
    FreeTexture(t);
}

// The upper-case name of patch `number` of PNAMES; false when PNAMES has none.
static bool PatchName(const EntryData& pnames, int32_t number, char* name)
{
    int32_t count = Long(pnames, 0);
    if (number < 0 || number >= count || !Holds(pnames, 4 + static_cast<int64_t>(number) * NameSize, NameSize))
        return false;
    for (int32_t i = 0; i < NameSize; i++) {
        char ch = static_cast<char>(pnames.bytes[4 + number * NameSize + i]);
        name[i] = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    }
    name[NameSize] = '\0';
    return true;
}

// The patches in placement order, in viewport coordinates whose limits are
// (xmax, ymax); a patch number outside PNAMES shows as a missing picture.
static void DrawPatches(const TextureData& t, int16_t xmax, int16_t ymax)
{
    int32_t patches = Word(t.tex1, t.record + 20);
    for (int32_t p = 0; p < patches; p++) {
        int32_t o = t.record + TexRecordSize + p * PlacementSize;
        int16_t xorig = static_cast<int16_t>(Word(t.tex1, o));
        int16_t yorig = static_cast<int16_t>(Word(t.tex1, o + 2));
        char name[NameSize + 1];
        if (PatchName(t.pnames, Word(t.tex1, o + 4), name))
            DisplayPic(xorig, yorig, xmax, ymax, name);
        else if (!KeyPending())
            DrawCross(xorig, yorig, xmax, ymax);
    }
}

void DisplayWallTexture(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const char* texname)
{
    if (KeyPending())
        return;
    TextureData t = ReadTexture(texname);
    const auto notex = static_cast<int16_t>(x0 + PreviewNoteX);
    const auto notey = static_cast<int16_t>(y0 + PreviewNoteY);
    SetColor(LIGHTGRAY);
    DrawScreenBox(notex, notey, static_cast<int16_t>(notex + 61), static_cast<int16_t>(notey + 10));
    int32_t width = t.record < 0 ? 0 : static_cast<int16_t>(Word(t.tex1, t.record + 12));
    int32_t height = t.record < 0 ? 0 : static_cast<int16_t>(Word(t.tex1, t.record + 14));
    if (t.record >= 0) {
        SetColor(BLACK);
        DrawScreenText(notex, notey, "%dx%d", width, height);
    }
    if (t.record >= 0 && width >= 1 && height >= 1 && !KeyPending()) {
        if (width - 1 < x1 - x0)
            x1 = static_cast<int16_t>(x0 + width - 1);
        if (height - 1 < y1 - y0)
            y1 = static_cast<int16_t>(y0 + height - 1);
        SetViewport(x0, y0, x1, y1, true);
        DrawPatches(t, static_cast<int16_t>(x1 - x0), static_cast<int16_t>(y1 - y0));
        ResetViewport();
    }
    FreeTexture(t);
}

void DisplayFloorTexture(int16_t x0, int16_t y0, int16_t x1, int16_t y1, const char* texname)
{
    EntryData data = ReadNamedEntry(texname);
    if (Holds(data, 0, FlatSize))
        PutImage(x0, y0, FlatSide, FlatSide, data.bytes);
    else
        DrawCross(x0, y0, x1, y1);
    FreeEntry(data);
}

// ---------------------------------------------------------------------------
// Pixels for the 3D preview.

// Pastes the posts of one patch column into column x of a composed texture,
// cut at the texture's top and bottom, marking the pixels it covers.
static void PasteColumn(const EntryData& data, int32_t o, int32_t x, int32_t yorig, int32_t height,
                        std::vector<uint8_t>* pixels, std::vector<uint8_t>* opaque)
{
    int32_t n = o;
    while (n < data.size && data.bytes[n] != EndOfColumn && n + 1 < data.size) {
        int32_t rowstart = data.bytes[n];
        int32_t count = data.bytes[n + 1];
        for (int32_t i = 0; i < count && n + 3 + i < data.size; i++) {
            int32_t y = yorig + rowstart + i;
            if (y >= 0 && y < height) {
                (*pixels)[static_cast<size_t>(x) * height + y] = data.bytes[n + 3 + i];
                if (opaque != nullptr)
                    (*opaque)[static_cast<size_t>(x) * height + y] = 1;
            }
        }
        n += count + 4;
    }
}

// How many patches cover each column of the texture.
static void CountCover(const EntryData& data, int32_t xorig, std::vector<int32_t>* cover)
{
    int32_t width = Word(data, 0);
    for (int32_t c = 0; c < width; c++)
        if (xorig + c >= 0 && xorig + c < static_cast<int32_t>(cover->size()))
            (*cover)[static_cast<size_t>(xorig + c)]++;
}

// A column only one patch covers is that patch's column as the game reads it
// for a solid wall: the bytes from its first post's pixels on, whatever the
// patch's placement in height.
static void CopyRawColumn(const EntryData& data, int32_t o, int32_t x, WallPixels* out)
{
    for (int32_t y = 0; y < out->height && o + 3 + y < data.size; y++)
        out->pixels[static_cast<size_t>(x) * out->height + y] = data.bytes[o + 3 + y];
}

static void PastePatch(const EntryData& data, int32_t xorig, int32_t yorig, const std::vector<int32_t>& cover,
                       WallPixels* out)
{
    int32_t width = Word(data, 0);
    for (int32_t c = 0; c < width; c++) {
        int32_t x = xorig + c;
        if (x < 0 || x >= out->width)
            continue;
        int32_t o = Long(data, PicHeaderSize + c * 4);
        PasteColumn(data, o, x, yorig, out->height, &out->masked, &out->opaque);
        if (cover[static_cast<size_t>(x)] == 1)
            CopyRawColumn(data, o, x, out);
        else
            PasteColumn(data, o, x, yorig, out->height, &out->pixels, nullptr);
    }
}

bool ComposeWallTexture(const char* texname, WallPixels* out)
{
    TextureData t = ReadTexture(texname);
    int32_t width = t.record < 0 ? 0 : static_cast<int16_t>(Word(t.tex1, t.record + 12));
    int32_t height = t.record < 0 ? 0 : static_cast<int16_t>(Word(t.tex1, t.record + 14));
    if (width < 1 || height < 1) {
        FreeTexture(t);
        return false;
    }
    out->width = width;
    out->height = height;
    out->pixels.assign(static_cast<size_t>(width) * height, 0);
    out->masked.assign(static_cast<size_t>(width) * height, 0);
    out->opaque.assign(static_cast<size_t>(width) * height, 0);
    std::vector<int32_t> cover(static_cast<size_t>(width), 0);
    int32_t patches = Word(t.tex1, t.record + 20);
    for (int32_t pass = 0; pass < 2; pass++)
        for (int32_t p = 0; p < patches; p++) {
            int32_t o = t.record + TexRecordSize + p * PlacementSize;
            char name[NameSize + 1];
            if (!PatchName(t.pnames, Word(t.tex1, o + 4), name))
                continue;
            EntryData patch = ReadNamedEntry(name);
            int32_t xorig = static_cast<int16_t>(Word(t.tex1, o));
            if (IsPicture(patch) && pass == 0)
                CountCover(patch, xorig, &cover);
            else if (IsPicture(patch))
                PastePatch(patch, xorig, static_cast<int16_t>(Word(t.tex1, o + 2)), cover, out);
            FreeEntry(patch);
        }
    FreeTexture(t);
    return true;
}

bool ReadEntryBytes(const char* name, int32_t size, uint8_t* bytes)
{
    EntryData data = ReadNamedEntry(name);
    bool whole = Holds(data, 0, size);
    if (whole)
        std::memcpy(bytes, data.bytes, static_cast<size_t>(size));
    FreeEntry(data);
    return whole;
}
